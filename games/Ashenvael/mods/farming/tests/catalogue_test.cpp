// The crop catalogue through the server loop: what ripe stages drop, the recipes, the jack
// o'lantern, grass drops, the wild crops and the older names.
#include <gtest/gtest.h>

#include "engine/craft/craft.h"
#include "engine/mapgen/registry.h"
#include "games/Ashenvael/mods/farming/tests/fixture.h"

namespace ashenvael::farming::test {
namespace {

// Digs each stage many times and checks the counts from both sides: no dig may give a count
// outside the listed set, and each listed count has to turn up at least once. A set of {0} states
// that the stage does not drop the item at all.
TEST(Drops, RipeStagesGiveTheirRanges) {
  struct Case {
    const char* node;
    const char* item;
    std::set<int> counts;  // every count a dig may give
  } cases[] = {
      {"farming:wheat_8", "farming:wheat", {1, 2}},
      {"farming:wheat_8", "farming:seed_wheat", {1, 2}},
      {"farming:wheat_6", "farming:seed_wheat", {1}},
      {"farming:cotton_5", "farming:seed_cotton", {1}},
      {"farming:cotton_5", "farming:cotton", {0}},
      {"farming:cotton_6", "farming:seed_cotton", {0}},
      {"farming:cotton_8", "farming:cotton", {1, 2, 3}},
      {"farming:carrot_8", "farming:carrot", {2, 5}},
      {"farming:carrot_6", "farming:carrot", {0}},
      {"farming:potato_4", "farming:potato", {2, 5}},
      {"farming:corn_8", "farming:corn", {2, 4, 6}},
      {"farming:grapes_8", "farming:grapes", {3, 4, 5}},
      {"farming:melon_8", "farming:melon_slice", {9}},
      {"farming:pumpkin_8", "farming:pumpkin_slice", {9}},
  };
  FarmWorld w;
  w.field();
  w.ts.wield("alice", "");
  for (const Case& c : cases) {
    std::set<int> seen;
    // Forty digs make a missing count very unlikely. A drop with an even chance fails to appear in
    // all forty with a probability of 2^-40.
    for (int i = 0; i < 40; ++i) {
      // The inventory is emptied and the node set again for each dig, so the count below comes
      // from this dig alone.
      w.main().clear();
      w.ts.set_layers({0, 1, 0}, {"c"}, {{'c', c.node}});
      ASSERT_TRUE(w.ts.dig("alice", {0, 1, 0})) << c.node;
      const int n = w.count(c.item);
      EXPECT_TRUE(c.counts.contains(n)) << c.node << " gave " << n << " " << c.item;
      seen.insert(n);
    }
    // The check in the loop has already held every seen count to the set, so equal sizes mean that
    // the two sets are the same.
    EXPECT_EQ(seen.size(), c.counts.size()) << c.node << " " << c.item;
  }
}

// Recipe lookups leave the world as it is, so the tests of this suite share one that is built
// once, before the first of them runs.
class Recipes : public default_::test::SharedWorldTest<Recipes> {
 protected:
  // The glass bottle comes with the base world.
  static void SetUpTestSuite() { world_ = new default_::test::World(farming_mods()); }
  // Looks a recipe up without a player or an inventory. The cells form one flat list read row by
  // row, and width says where rows break: with width 3, index 4 is the middle of the second row
  // and index 7 the cell below it.
  qv::CraftResult craft(qv::CraftMethod method, int width, std::vector<std::string> cells) {
    std::vector<qv::ItemStack> grid;
    for (auto& c : cells) grid.emplace_back(c);
    return world_->server().crafts().get_craft_result(reg(), method, width, grid);
  }
};

// Runs a table of grids through the craft lookup. The last row lays sticks in the shape of a hoe
// and expects no result.
TEST_F(Recipes, FieldCropsMakeTheirFoodsAndMaterials) {
  const std::string w = "farming:wheat", c = "farming:cotton", e = "";
  struct Case {
    qv::CraftMethod method;
    int width;
    std::vector<std::string> grid;
    const char* output;
  } cases[] = {
      {qv::CraftMethod::Normal, 3, {w, w, w, w, w, w, w, w, w}, "farming:straw 3"},
      {qv::CraftMethod::Normal, 1, {"farming:straw"}, "farming:wheat 3"},
      {qv::CraftMethod::Normal, 2, {w, w, w, w}, "farming:flour"},
      {qv::CraftMethod::Cooking, 1, {"farming:flour"}, "farming:bread"},
      {qv::CraftMethod::Normal, 2, {c, c, c, c}, "wool:white"},
      {qv::CraftMethod::Cooking, 1, {"farming:potato"}, "farming:baked_potato"},
      {qv::CraftMethod::Cooking, 1, {"default:papyrus"}, "farming:sugar 2"},
      {qv::CraftMethod::Normal, 3, {e, e, e, e, "default:torch", e, e, "farming:pumpkin", e}, "farming:jackolantern"},
      {qv::CraftMethod::Normal, 3, {"farming:wheat", "farming:cocoa_beans", "farming:wheat"}, "farming:cookie 8"},
      {qv::CraftMethod::Normal, 3,
       {"default:stick", "default:stick", e, e, "default:stick", e, e, "default:stick", e}, ""},
  };
  for (const Case& k : cases) {
    auto r = craft(k.method, k.width, k.grid);
    // A failed lookup is compared as an empty string, which lets a row of the table demand that
    // nothing is crafted.
    EXPECT_EQ(r.ok ? r.output.to_string() : "", k.output) << k.output;
  }
  // The same shape as the last row of the table, with cobble in place of the two sticks of the
  // head, does make a hoe. The two together show that the head material decides.
  auto hoe = craft(qv::CraftMethod::Normal, 3,
                   {"default:cobble", "default:cobble", e, e, "default:stick", e, e, "default:stick", e});
  EXPECT_EQ(hoe.output.to_string(), "farming:hoe_stone");
  EXPECT_EQ(craft(qv::CraftMethod::Cooking, 1, {"farming:flour"}).time, 15);
}

// Checks the burning time and what the fuel slot holds afterwards: the emptied bottle stays behind
// instead of the slot being cleared.
TEST_F(Recipes, TheEthanolBottleBurnsAndLeavesItsBottle) {
  auto r = craft(qv::CraftMethod::Fuel, 1, {"farming:bottle_ethanol"});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.time, 240);
  // Has to stop the test here, since the next line reads the first element.
  ASSERT_FALSE(r.decremented.empty());
  EXPECT_EQ(r.decremented[0].name, "vessels:glass_bottle");
  EXPECT_EQ(craft(qv::CraftMethod::Fuel, 1, {"farming:trellis"}).time, 15);
}

// Older names have to resolve to the right node or item, or to air where nothing takes their
// place.
TEST_F(Recipes, OlderNamesStandForTheNewOnes) {
  EXPECT_EQ(reg().resolve_alias("farming_plus:carrot"), "farming:carrot_8");
  EXPECT_EQ(reg().resolve_alias("farming:big_pumpkin_top"), "air");
  EXPECT_EQ(reg().resolve_alias("farming:desert_sand_soil_wet"), "farming:soil_wet");
  EXPECT_EQ(reg().resolve_alias("farming:string"), "farming:cotton");
}

TEST(JackOLantern, APunchLightsItAndAnotherPutsItOut) {
  FarmWorld w;
  w.ts.set_layers({0, 1, 0}, {"j"}, {{'j', "farming:jackolantern"}});
  // Gives the lantern a facing other than 0, so that a punch which resets param2 would be noticed.
  w.ts->map().swap_node({0, 1, 0}, qv::Node{*w.reg().content_id("farming:jackolantern"), 0, 3});
  w.ts.punch_node("alice", {0, 1, 0});
  EXPECT_EQ(w.ts.node({0, 1, 0}), "farming:jackolantern_on");
  EXPECT_EQ(w.ts->node_info({0, 1, 0}).param2, 3);
  // The lit lantern gives 14 and light drops by one per node, which leaves 13 in the cell above. A
  // missing value counts as 0 and fails.
  EXPECT_EQ(w.ts->map().get_artificial_light({0, 2, 0}).value_or(0), 13);
  w.ts.punch_node("alice", {0, 1, 0});
  EXPECT_EQ(w.ts.node({0, 1, 0}), "farming:jackolantern");
}

TEST(Grass, DiggingGivesOneItemASeedByChance) {
  struct Case {
    const char* grass;
    const char* seed;
    const char* otherwise;
  } cases[] = {{"default:grass_3", "farming:seed_wheat", "default:grass_1"},
               {"default:junglegrass", "farming:seed_cotton", "default:junglegrass"}};
  FarmWorld w;
  w.ts.set_layers({0, 0, 0}, {"d"}, {{'d', "default:dirt"}});
  w.ts.wield("alice", "");
  for (const Case& c : cases) {
    int seeds = 0;
    for (int i = 0; i < 80; ++i) {
      w.main().clear();
      w.ts.set_layers({0, 1, 0}, {"g"}, {{'g', c.grass}});
      ASSERT_TRUE(w.ts.dig("alice", {0, 1, 0}));
      // A sum of exactly one shows that the seed takes the place of the usual drop and is not
      // added to it, and that no dig comes up empty.
      EXPECT_EQ(w.count(c.seed) + w.count(c.otherwise), 1) << c.grass;
      seeds += w.count(c.seed);
    }
    // The bounds are wide on purpose for a random draw: at least one seed, but in fewer than half
    // of the 80 digs.
    EXPECT_GT(seeds, 0) << c.grass;
    EXPECT_LT(seeds, 40) << c.grass;
  }
}

TEST(WildCrops, OneListByTheGenerator) {
  for (const char* mg : {"v6", "v7"}) {
    qv::testing::TestServerOptions o;
    o.mg_name = mg;
    // The generator is chosen by an option when the world is built, so each one needs its own
    // world.
    default_::test::World w(farming_mods(), o);
    int beside_water = 0, crops = 0;
    for (const auto& d : w.server().mapgen().decorations()) {
      // Searching backwards from position 0 can match at the start alone, which makes this a
      // prefix test.
      if (d.decoration.empty() || d.decoration[0].rfind("farming:", 0) != 0) continue;
      ++crops;
      // The comparison adds 1 or 0, counting the crops that ask for one particular neighbour to
      // spawn by. The test expects three of them under v6 and none under v7.
      beside_water += d.num_spawn_by == 1;
    }
    EXPECT_EQ(crops, 7) << mg;
    EXPECT_EQ(beside_water, std::string(mg) == "v6" ? 3 : 0) << mg;
  }
}

}  // namespace
}  // namespace ashenvael::farming::test
