// Saplings, lava cooling, cactus and papyrus by light, and leaf decay with its trunk cache and
// search budget, through the handlers the mod registers.
#include <gtest/gtest.h>

#include "engine/world/search.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::default_::test {
namespace {

// The world member is built before the constructor body runs, so alice can join there. googletest
// makes a new fixture for each test, and no nodes or cache entries carry over from one to the
// next.
struct Growth : ::testing::Test {
  Growth() { w.join_near_origin("alice"); }
  void set(Vec3s p, const std::string& name, uint8_t param2 = 0) { w.ts->set_node(p, {name, 0, param2}); }
  std::string at(Vec3s p) { return w.ts.node(p); }
  // Runs the registered handler's action once on the node at pos.
  void run(std::string_view label, Vec3s pos) {
    // Looks the handler up by its exact label and calls it directly, past any interval or chance
    // the server loop would apply. Renaming a label in the mod therefore breaks the tests that use
    // it.
    for (const auto& d : w.server().periodic_handler_defs())
      if (d.label == label) return d.action(w.server(), pos, w.server().node_info(pos), 0, 0);
    // This failure is not fatal: the test goes on, and its later checks may fail as a consequence.
    ADD_FAILURE() << "no handler " << label;
  }
  LeafDecayState& decay() { return w.server().state<DefaultState>().leafdecay; }
  // Sets the search budget anew before the run, so that a long series of calls never runs dry. A
  // test about the budget itself has to set it once and use `run` instead.
  void decay_run(Vec3s pos, int budget = 100) {
    decay().trunk_find_allow_accumulator = budget;
    run("Leaf decay", pos);
  }
  World w;
};

TEST_F(Growth, ASaplingGrowsOnSoilOnly) {
  const struct {
    const char* ground;
    bool grows;
  } cases[] = {{"default:dirt", true}, {"default:dirt_with_grass", true}, {"default:stone", false}, {"default:sand", false}};
  for (const auto& c : cases) {
    set({0, 0, 0}, c.ground);
    set({0, 1, 0}, "default:sapling");
    run("Sapling growth", {0, 1, 0});
    // The lowest trunk takes the place of the sapling, so this one position tells whether it grew.
    EXPECT_EQ(at({0, 1, 0}), c.grows ? "default:tree" : "default:sapling") << c.ground;
    // Clears the tree, or the sapling that stayed, before the next ground is tried. The ground at
    // y = 0 is simply overwritten.
    for (int y = 1; y <= 7; ++y)
      for (int x = -2; x <= 2; ++x)
        for (int z = -2; z <= 2; ++z) set({x, y, z}, "air");
  }
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action, "A sapling grows into a tree at (0,1,0)"));
}

TEST_F(Growth, AJungleSaplingGrowsATallTree) {
  set({0, 0, 0}, "default:dirt");
  set({0, 1, 0}, "default:junglesapling");
  run("Jungle sapling growth", {0, 1, 0});
  // Counts upwards from where the sapling stood and ends at the first node that is not jungle
  // trunk. The height is random, hence a range of 8 to 12.
  int trunk = 0;
  while (at({0, 1 + trunk, 0}) == "default:jungletree") ++trunk;
  EXPECT_GE(trunk, 8);
  EXPECT_LE(trunk, 12);
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action, "A jungle sapling grows into a tree at (0,1,0)"));
}

TEST_F(Growth, LavaBesideWaterHardensThroughTheServerLoop) {
  set({0, 0, 0}, "default:stone");
  set({1, 0, 0}, "default:stone");
  set({0, 1, 0}, "default:lava_source");
  set({1, 1, 0}, "default:water_source");
  // Flowing lava fed from a source above, on a stone floor, beside water.
  set({0, 2, 0}, "default:stone");
  set({0, 2, 1}, "default:stone");
  set({0, 4, 0}, "default:lava_source");
  set({0, 3, 0}, "default:lava_flowing");
  set({0, 3, 1}, "default:water_source");
  // No handler is called by hand here: a little over a second of server time must be enough for
  // both kinds of cooling to run.
  w.ts.step(1.1);
  EXPECT_EQ(at({0, 1, 0}), "default:obsidian");
  EXPECT_EQ(at({0, 3, 0}), "default:stone");
  int heard = 0;
  // Adds 1 for each matching sound. Two lava nodes cool, so alice must hear at least two.
  for (const auto& e : w.ts.sounds("alice")) heard += e.spec.name == "default_cool_lava";
  EXPECT_GE(heard, 2);
}

TEST_F(Growth, AnotherModMayReplaceTheLavaCooling) {
  // The handler looks up the cooling function in the mod's state when it runs, so a replacement
  // put there after loading still takes effect.
  w.server().state<DefaultState>().cool_lava_source = [](Server& s, Vec3s pos) { s.set_node(pos, {"default:cobble"}); };
  set({0, 1, 0}, "default:lava_source");
  set({1, 1, 0}, "default:water_source");
  run("Lava source cooling", {0, 1, 0});
  EXPECT_EQ(at({0, 1, 0}), "default:cobble");
}

TEST_F(Growth, TheLightRule) {
  const struct {
    int light;
    int min_grown, max_grown;  // of 3000 runs
  } cases[] = {{0, 0, 0}, {7, 0, 0}, {8, 30, 90}, {11, 280, 400}, {12, 900, 1100}, {13, 3000, 3000}, {15, 3000, 3000}};
  // Growth is a matter of chance between light 8 and 12, so the bounds leave room: 30 to 90 of
  // 3000 is 1 to 3 percent, 900 to 1100 about 30 to 37. At 7 and below nothing grows, and from 13
  // up every run does.
  for (const auto& c : cases) {
    int grown = 0;
    for (int i = 0; i < 3000; ++i) grown += grows_at_light(w.server(), c.light);
    EXPECT_GE(grown, c.min_grown) << c.light;
    EXPECT_LE(grown, c.max_grown) << c.light;
  }
}

TEST_F(Growth, CactusAndPapyrusColumnsGrowToFour) {
  w.ts->set_time_of_day(0.5f);
  // Cactus on sand: three high, then four, never five. Papyrus beside water 3 away.
  for (int y = 1; y <= 3; ++y) set({0, y, 0}, "default:cactus");
  set({0, 0, 0}, "default:sand");
  set({5, 0, 0}, "default:dirt");
  set({5, 1, 0}, "default:papyrus", 3);
  set({8, 0, 0}, "default:water_source");
  w.ts.step(0.1);
  // The papyrus needs all three runs to get from one to four. The cactus is at four after the
  // first, and the other two must not add a fifth.
  for (int i = 0; i < 3; ++i) {
    run("Cactus growth", {0, 1, 0});
    run("Papyrus growth", {5, 1, 0});
  }
  EXPECT_EQ(at({0, 4, 0}), "default:cactus");
  EXPECT_EQ(at({0, 5, 0}), "air");
  EXPECT_EQ(at({5, 4, 0}), "default:papyrus");
  // New papyrus takes over the param2 of the plant it grows from, here 3.
  EXPECT_EQ(w.ts->map().get_node({5, 2, 0}).param2, 3);
  EXPECT_EQ(at({5, 5, 0}), "air");
  // A column that does not stand on its ground does not grow: the upper cactus never counts.
  run("Cactus growth", {0, 2, 0});
  EXPECT_EQ(at({0, 5, 0}), "air");
}

TEST_F(Growth, PapyrusNeedsWaterWithinThree) {
  w.ts->set_time_of_day(0.5f);
  set({0, 0, 0}, "default:dirt");
  set({0, 1, 0}, "default:papyrus", 3);
  set({4, 0, 0}, "default:water_source");
  w.ts.step(0.1);
  // The ground, the noon light and the plant are as in the test above, where water 3 away was
  // enough. Here it is 4 away, and that alone stops the growth.
  run("Papyrus growth", {0, 1, 0});
  EXPECT_EQ(at({0, 2, 0}), "air");
}

TEST_F(Growth, LeavesStayNearATrunkAndDecayFarFromOne) {
  const struct {
    // The reach is 3 along each axis, not a straight distance: a trunk at (3,3,3) holds the leaf
    // though it is over 5 away, one at (4,0,0) does not.
    Vec3s trunk;  // relative to the leaf; none when all zero
    uint8_t param2;
    bool stays;
  } cases[] = {
      {{3, 0, 0}, 0, true}, {{3, 3, 3}, 0, true}, {{-3, 3, -3}, 0, true},
      {{4, 0, 0}, 0, false}, {{0, 0, 0}, 0, false}, {{0, 0, 0}, 1, true},
  };
  const Vec3s leaf{0, 5, 0};
  for (const auto& c : cases) {
    // A trunk remembered from the case before could otherwise answer for this one.
    decay().trunk_cache.clear();
    set(leaf, "default:leaves", c.param2);
    const bool has_trunk = !(c.trunk == Vec3s{0, 0, 0});
    if (has_trunk) set(leaf + c.trunk, "default:tree");
    decay_run(leaf);
    EXPECT_EQ(at(leaf) == "default:leaves", c.stays) << c.trunk.x << "," << c.trunk.y << "," << c.trunk.z;
    if (has_trunk) set(leaf + c.trunk, "air");
  }
}

TEST_F(Growth, AnUnloadedNodeWithinReachKeepsTheLeaf) {
  // A search 3 nodes wide from x = 14 reaches x = 17, which lies in the next block, the one
  // unloaded below. No trunk stands anywhere near, so only the unknown nodes can save the leaf.
  const Vec3s leaf{14, 5, 0};
  set(leaf, "default:leaves");
  ASSERT_TRUE(w.ts->map().unload_block({{1, 0, 0}}, w.ts->game_time()));
  decay_run(leaf);
  EXPECT_EQ(at(leaf), "default:leaves");
}

TEST_F(Growth, ACachedTrunkThatIsCutLetsTheLeafDecay) {
  const Vec3s leaf{0, 5, 0}, trunk{2, 5, 0};
  set(leaf, "default:leaves");
  set(trunk, "default:tree");
  decay_run(leaf);
  EXPECT_EQ(decay().cached_entries(), 1u);
  // While the trunk stands the leaf costs no search.
  decay_run(leaf, 0);
  EXPECT_EQ(at(leaf), "default:leaves");
  set(trunk, "air");
  // The remembered position no longer holds a trunk, so the leaf has to search again. It finds
  // nothing and decays, and the stale entry goes too.
  decay_run(leaf);
  EXPECT_EQ(at(leaf), "air");
  EXPECT_EQ(decay().cached_entries(), 0u);
}

TEST_F(Growth, TheBudgetLeavesTheRestForLaterRuns) {
  set({0, 5, 0}, "default:leaves");
  set({0, 8, 0}, "default:leaves");
  // Set once for both runs. The first leaf uses up the single search and decays; the second has
  // none left and stays, though it has no trunk either.
  decay().trunk_find_allow_accumulator = 1;
  run("Leaf decay", {0, 5, 0});
  run("Leaf decay", {0, 8, 0});
  EXPECT_EQ(at({0, 5, 0}), "air");
  EXPECT_EQ(at({0, 8, 0}), "default:leaves");
  // Each step sets the budget anew from its length: 500 searches for 0.1 s.
  w.ts.step(0.1);
  EXPECT_EQ(decay().trunk_find_allow_accumulator, 500);
}

TEST(LeafDecayCache, TheCacheForgetsBlocksThatUnload) {
  qv::testing::TestServerOptions o;
  o.settings = {{"block_unload_timeout", "1"}};
  World w({}, o);
  w.join_near_origin();
  const Vec3s leaf{20, 5, 0}, trunk{21, 5, 0};
  w.ts->set_node(leaf, {"default:leaves"});
  w.ts->set_node(trunk, {"default:tree"});
  auto& decay = w.server().state<DefaultState>().leafdecay;
  decay.trunk_find_allow_accumulator = 10;
  // Without the fixture's helpers the handler's function is called directly, with the budget set
  // by hand just before.
  leaf_decay(w.server(), leaf, w.server().node_info(leaf));
  ASSERT_EQ(decay.cached_entries(), 1u);
  // The player walks away; the blocks round the origin unload, and their entries go with them.
  w.ts.teleport("alice", {2000, 1, 0});
  w.ts.step(4);
  // The empty cache proves something only if the leaf's block has really gone, so the test stops
  // here otherwise.
  ASSERT_FALSE(w.ts->map().is_loaded(leaf));
  EXPECT_EQ(decay.cached_entries(), 0u);
}

TEST_F(Growth, DecayingLeavesDropSaplingsAndApplesThemselves) {
  for (int x = -10; x < 10; ++x)
    for (int z = -10; z < 10; ++z) set({x, 10, z}, "default:leaves");
  set({0, 12, 0}, "default:apple");
  // 400 leaves decay, more than one budget of 100 allows. This works because `decay_run` refills
  // it for each leaf.
  for (int x = -10; x < 10; ++x)
    for (int z = -10; z < 10; ++z) decay_run({x, 10, z});
  decay_run({0, 12, 0});
  // Saplings drop by chance, so the test accepts 6 to 39 from the 400 leaves. No leaf drops as
  // itself, while the apple does.
  EXPECT_GT(dropped_items(w, "default:sapling"), 5);
  EXPECT_LT(dropped_items(w, "default:sapling"), 40);
  EXPECT_EQ(dropped_items(w, "default:leaves"), 0);
  EXPECT_EQ(dropped_items(w, "default:apple"), 1);
}

TEST_F(Growth, AFelledTreeLosesItsLeavesThroughTheServerLoop) {
  set({0, 0, 0}, "default:dirt");
  set({0, 1, 0}, "default:sapling");
  run("Sapling growth", {0, 1, 0});
  // The trunk is removed by setting air and not by digging, so no trunk slides down to keep the
  // leaves alive.
  for (int y = 1; y <= 5; ++y) set({0, y, 0}, "air");
  w.ts.step(120, 1.0f);
  const auto left = qv::find_nodes_in_area(w.ts->map(), {-3, 0, -3}, {3, 9, 3}, {"group:leafdecay"});
  EXPECT_TRUE(left.positions.empty()) << left.positions.size() << " leaves left";
}

}  // namespace
}  // namespace fernholt::default_::test
