// Tree forms, growth by light and through the mallorn's stages, the flora spread, fireflies,
// and what players' placing does.
#include "games/Fernholt/mods/braxplants/braxplants.h"

#include "games/Fernholt/mods/default/tests/fixture.h"
#include "games/Fernholt/mods/flowers/flowers.h"
#include "games/Fernholt/mods/stairs/stairs.h"

namespace fernholt::braxplants {
namespace {

using qv::Vec3s;

qv::ModSpec stand_ins() {
  return {"stand_ins", {}, [](qv::ModContext& ctx) {
            for (const char* name : {":braxmapgen:lorien_grass", ":braxmapgen:shire_grass"})
              ctx.registry().register_node(name, {.groups = {{"soil", 1}, {"braxmapgen_grass", 1}}});
          }};
}

struct Plants : ::testing::Test {
  Plants() : w({{"stairs", {}, stairs::init}, {"flowers", {}, flowers::init}, stand_ins(), {"braxplants", {}, init}}) {
    w.join_near_origin("alice");
    w.ts.load_area({-40, -40, -40}, {40, 60, 40});
  }
  // Every chance met and every draw its lowest.
  void certain() {
    w.ts->state<PlantRandom>() = {.whole = [](int lo, int) { return lo; }, .real = [] { return 0.9999; }};
  }
  std::string at(Vec3s p) { return w.ts.node(p); }
  void set(Vec3s p, const std::string& node, uint8_t p2 = 0) { w.ts->set_node(p, {node, 0, p2}); }
  void ground(int x0, int x1, int z0, int z1, int top = -1, const char* node = "default:dirt") {
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z)
        for (int y = -8; y <= top; ++y) set({x, y, z}, node);
  }
  // The periodic handler of that label, run once at pos.
  void run_handler(const std::string& label, Vec3s pos) {
    for (const auto& def : w.ts->periodic_handler_defs())
      if (def.label == label) return def.action(w.server(), pos, w.ts->node_info(pos), 0, 0);
    FAIL() << "no handler " << label;
  }
  int count(Vec3s lo, Vec3s hi, const std::string& node) {
    int n = 0;
    for (int x = lo.x; x <= hi.x; ++x)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int z = lo.z; z <= hi.z; ++z) n += at({x, y, z}) == node;
    return n;
  }
  default_::test::World w;
};

TEST_F(Plants, TreeFormsOfFixedShape) {
  certain();
  ground(-30, 30, -30, 30);
  struct Case {
    void (*builder)(qv::Server&, Vec3s);
    Vec3s pos;
    std::vector<std::pair<Vec3s, std::string>> holds;  // offsets from pos
  };
  const Case cases[] = {
      {braxplants_lebethrontree,
       {-20, 0, -20},
       {{{0, -3, 0}, "braxplants:lebethrontree"},
        {{0, 4, 0}, "braxplants:lebethrontree"},
        {{0, 5, 0}, "air"},
        {{2, 2, 2}, "braxplants:lebethronleaf"},
        {{2, 4, -2}, "braxplants:lebethronleaf"},
        {{2, 3, 2}, "air"}}},
      {braxplants_young_mallorn,
       {-10, 0, -20},
       {{{0, 0, 0}, "braxplants:mallorntree_young_grower"},
        {{0, 7, 0}, "braxplants:mallorntree_young"},
        {{0, -1, 0}, "default:dirt"},
        {{1, 5, 1}, "braxplants:mallornleaf"}}},
      // The plum's trunk ends below its top crown, which carries a plum on the column.
      {braxplants_plumtree,
       {0, 0, -20},
       {{{0, 3, 0}, "default:tree"},
        {{0, 4, 0}, "braxplants:plum"},
        {{1, 4, 0}, "braxplants:plum"},
        {{1, 4, 1}, "braxplants:plumleaf"}}},
      {braxplants_smallmirktree,
       {10, 0, -20},
       {{{0, 5, 0}, "default:jungletree"},
        {{1, 6, 1}, "default:jungletree"},
        {{2, 7, -2}, "default:jungletree"},
        {{0, 6, 0}, "air"},
        {{0, 7, 0}, "braxplants:mirkleaf"}}},
      {braxplants_whitetree,
       {20, 0, -20},
       {{{0, 6, 0}, "default:tree"},
        {{2, 6, 0}, "default:tree"},
        {{0, 6, -2}, "default:tree"},
        {{3, 7, 3}, "braxplants:whiteleaf"}}},
  };
  for (const Case& c : cases) {
    c.builder(w.server(), c.pos);
    for (const auto& [d, node] : c.holds)
      EXPECT_EQ(at(c.pos + d), node) << qv::to_string(c.pos) << " + " << qv::to_string(d);
  }
  // The white tree's cross lies along its axes: param2 16 along x, 10 along z, upright centre.
  EXPECT_EQ(w.ts->node_info({22, 6, -20}).param2, 16);
  EXPECT_EQ(w.ts->node_info({20, 6, -18}).param2, 10);
  EXPECT_EQ(w.ts->node_info({20, 6, -20}).param2, 0);
}

// The builders set every cell of their form whatever it holds: roots replace planks below the
// sapling, the crown a chest.
TEST_F(Plants, BuildersSetEveryCellOfTheirForm) {
  certain();
  ground(-5, 5, -5, 5);
  set({0, -2, 0}, "default:wood");  // under the sapling
  set({1, 5, 1}, "default:chest");  // in the lower crown (t is 7, every leaf lifted by 0)
  braxplants_aldertree(w.server(), {0, 0, 0});
  EXPECT_EQ(at({0, -1, 0}), "braxplants:aldertree");
  EXPECT_EQ(at({0, -2, 0}), "braxplants:aldertree");
  EXPECT_EQ(at({1, 5, 1}), "braxplants:alderleaf");
  EXPECT_EQ(at({0, 7, 0}), "braxplants:aldertree");
}

TEST_F(Plants, GrowthByLight) {
  std::vector<int> draws;
  w.ts->state<PlantRandom>().whole = [&](int lo, int hi) {
    draws.push_back(hi);
    return lo;
  };
  const struct {
    int light;
    bool grows;
    int draw_max;  // 0: no draw
  } cases[] = {{7, false, 0}, {8, true, 51}, {12, true, 3}, {13, true, 0}, {15, true, 0}};
  for (const auto& c : cases) {
    draws.clear();
    EXPECT_EQ(light_allows_growth(w.server(), c.light), c.grows) << c.light;
    EXPECT_EQ(draws, c.draw_max ? std::vector<int>{c.draw_max} : std::vector<int>{}) << c.light;
  }
  w.ts->state<PlantRandom>().whole = [](int, int hi) { return hi; };
  EXPECT_FALSE(light_allows_growth(w.server(), 8)) << "a draw other than 1 at light 8";
}

TEST_F(Plants, AMallornGrowsThroughThreeStagesIntoTheGiant) {
  ground(-4, 4, -4, 4, -1, "default:stone");
  set({0, 0, 0}, "braxplants:mallornsapling");
  w.ts->set_time_of_day(0.5f);
  run_handler("braxplants:mallornsapling growth", {0, 0, 0});
  EXPECT_EQ(at({0, 0, 0}), "braxplants:mallorntree_young_grower");
  EXPECT_EQ(at({0, 7, 0}), "braxplants:mallorntree_young");
  run_handler("braxplants:mallorntree_young_grower growth", {0, 0, 0});
  EXPECT_EQ(at({0, 0, 0}), "braxplants:mallorntree_grower");
  EXPECT_EQ(at({0, 15, 0}), "braxplants:mallorntree");
  EXPECT_EQ(at({0, -3, 0}), "braxplants:mallorntree");
  run_handler("braxplants:mallorntree_grower growth", {0, 0, 0});
  // The giant: a 2 × 2 trunk from −5 up to at least level 25, the grower now trunk.
  for (Vec3s d : {Vec3s{0, 0, 0}, Vec3s{1, 0, -1}, Vec3s{0, 25, -1}, Vec3s{1, -5, 0}})
    EXPECT_EQ(at(d), "braxplants:mallorntree") << qv::to_string(d);
  EXPECT_GT(count({-6, 20, -8}, {8, 32, 6}, "braxplants:mallornleaf"), 20);
}

TEST_F(Plants, AGrowerBlockedByANodeInItsRootWindowWaits) {
  ground(-4, 4, -4, 4, -1, "default:stone");
  braxplants_smallmallorntree(w.server(), {0, 0, 0});
  set({2, 0, 2}, "default:wood");
  w.ts->set_time_of_day(0.5f);
  run_handler("braxplants:mallorntree_grower growth", {0, 0, 0});
  EXPECT_EQ(at({0, 0, 0}), "braxplants:mallorntree_grower");
}

TEST_F(Plants, TheFloraSpreadSeedsOntoDirtWithGrassAndTurnsToBramblesOnSand) {
  // The last grass found is picked: the one beside the plant, not the one under it.
  w.ts->state<PlantRandom>().whole = [](int, int hi) { return hi; };
  w.ts->set_time_of_day(0.5f);
  const struct {
    const char* below;
    const char* becomes;
    bool seeds;
  } cases[] = {{"default:dirt_with_grass", "braxplants:iris", true},
               {"default:desert_sand", "braxplants:brambles_of_mordor", true},
               {"braxmapgen:lorien_grass", "braxplants:iris", false},
               {"default:stone", "braxplants:iris", false}};
  int x = -30;
  for (const auto& c : cases) {
    set({x, 0, 0}, c.below);
    set({x + 2, 0, 2}, "default:dirt_with_grass");
    set({x, 1, 0}, "braxplants:iris");
    run_handler("Flora spread", {x, 1, 0});
    EXPECT_EQ(at({x, 1, 0}), c.becomes) << c.below;
    EXPECT_EQ(count({x - 4, -3, -4}, {x + 4, 5, 4}, "braxplants:iris"),
              (c.seeds ? 1 : 0) + (c.becomes == std::string("braxplants:iris") ? 1 : 0))
        << c.below;
    x += 12;
  }
}

// Through the server's handler runs: regional grass is neither ground nor target of the spread,
// so a flower on painted land stays alone, while one on dirt with grass seeds copies.
TEST_F(Plants, AFlowerOnRegionalGrassNeverSpreads) {
  const struct {
    int x;
    const char* grass;
    bool spreads;
  } cases[] = {{-9, "braxmapgen:shire_grass", false}, {9, "default:dirt_with_grass", true}};
  for (const auto& c : cases) {
    for (int x = c.x - 4; x <= c.x + 4; ++x)
      for (int z = -4; z <= 4; ++z) set({x, 0, z}, c.grass);
    set({c.x, 1, 0}, "braxplants:iris");
  }
  w.ts.step(50 * 120, 1.0f);  // 120 runs of the handler, each trying the flower 1 time in 25
  for (const auto& c : cases) {
    const int flora = count({c.x - 4, 1, -4}, {c.x + 4, 1, 4}, "braxplants:iris");
    EXPECT_EQ(flora > 1, c.spreads) << c.grass << ": " << flora;
  }
}

TEST_F(Plants, FirefliesComeAtNightBesideTheirFlowersOnly) {
  // No dig groups: no tool digs them, not even the hand.
  set({2, 1, 0}, "braxplants:fireflies");
  EXPECT_FALSE(w.ts.dig("alice", {2, 1, 0}).ok);
  EXPECT_EQ(at({2, 1, 0}), "braxplants:fireflies");
  set({2, 1, 0}, "air");
  set({0, 0, 0}, "braxplants:elanor");
  const struct {
    float time;
    bool appear;
  } cases[] = {{0.5f, false}, {0.22f, false}, {0.74f, false}, {0.8f, true}, {0.1f, true}};
  for (const auto& c : cases) {
    set({1, 0, 0}, "air");
    w.ts->set_time_of_day(c.time);
    run_handler("Fireflies", {1, 0, 0});
    EXPECT_EQ(at({1, 0, 0}) == "braxplants:fireflies", c.appear) << c.time;
  }
  // Not within 3 nodes of other fireflies.
  run_handler("Fireflies", {0, 1, 0});
  EXPECT_EQ(at({0, 1, 0}), "air");
}

TEST_F(Plants, WhatPlayersPlaceAndDig) {
  set({0, 0, 1}, "default:dirt");
  w.ts.wield("alice", "braxplants:alderleaf");
  ASSERT_TRUE(w.ts.place("alice", {0, 0, 1}, {0, 1, 1}).ok);
  EXPECT_EQ(w.ts->node_info({0, 1, 1}).param2, 0) << "placed leaves decay like generated ones";
  set({-1, 0, 1}, "default:dirt");
  w.ts.wield("alice", "braxplants:plum");
  ASSERT_TRUE(w.ts.place("alice", {-1, 0, 1}, {-1, 1, 1}).ok);
  EXPECT_EQ(w.ts->node_info({-1, 1, 1}).param2, 1) << "a placed fruit never decays";
  set({1, 0, 1}, "default:dirt");
  w.ts.wield("alice", "braxplants:lorien_grass_1");
  ASSERT_TRUE(w.ts.place("alice", {1, 0, 1}, {1, 1, 1}).ok);
  EXPECT_TRUE(w.ts.player("alice").get_wielded_item().empty());
  EXPECT_EQ(at({1, 1, 1}).rfind("braxplants:lorien_grass_", 0), 0u);
  EXPECT_EQ(w.ts->node_info({1, 1, 1}).param2, 40);
  EXPECT_EQ(w.reg().node_def("braxplants:lorien_grass_3")->drop.item, "braxplants:lorien_grass_1");
  EXPECT_EQ(w.reg().resolve_alias("braxplants:iris_fake"), "braxplants:iris");
  EXPECT_EQ(w.reg().resolve_alias("braxmapgen:mirkleaves"), "braxplants:mirkleaf");
  // The base set's flowers yield honey now and then.
  const qv::NodeDef* rose = w.reg().node_def("flowers:rose");
  ASSERT_EQ(rose->drop.items.size(), 2u);
  EXPECT_EQ(rose->drop.items[0].items.front(), "braxplants:honey");
  EXPECT_EQ(rose->drop.items[0].rarity, 20);
}

}  // namespace
}  // namespace fernholt::braxplants
