// Farming: tilling, sowing, soil that gets wet and dries, growth by light, drops and recipes.
#include "games/Fernholt/mods/farming/farming.h"

#include "engine/craft/craft.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::farming {
namespace {

using default_::test::World;
using qv::ItemStack;
using qv::Vec3s;

// Drives the farming mod on a test server through hoe use, seed placement, direct calls of
// soil_step and grow_step, and lookups of drops and recipes. Every test starts with its own world,
// in which alice does the ordinary work and bob is the player the protection turns away. A typical
// check sets the nodes by hand, performs one action or step and reads the node and the wielded
// stack back. The table tests run all their rows in one world, so each row first restores the
// nodes and the item it depends on.
struct Farming : ::testing::Test {
  // White wool stands in for the wool mod, which string makes.
  Farming()
      : w({{"farming", {}, init},
           {"wool", {}, [](qv::ModContext& ctx) { ctx.registry().register_node("wool:white", {.description = "White Wool"}); }},
           default_::test::guard_for_bob()}) {
    w.join_near_origin("alice");
    w.ts.join("bob");
    // Puts bob beside {3, 0, 0}, the node he later tries to till and sow.
    w.ts.teleport("bob", {3.5f, 1, -2});
  }
  std::string at(Vec3s p) { return w.ts.node(p); }
  void set(Vec3s p, const char* n) { w.ts->set_node(p, {n, 0, 0}); }
  World w;
};

TEST_F(Farming, AHoeTillsDirtUnderAirOnly) {
  const struct {
    const char* ground;
    const char* above;
    const char* becomes;
  } cases[] = {
      {"default:dirt", "air", "farming:soil"},
      {"default:dirt_with_grass", "air", "farming:soil"},
      {"default:dirt", "default:torch", "default:dirt"},
      {"farming:soil", "air", "farming:soil"},
      {"default:stone", "air", "default:stone"},
  };
  for (const auto& c : cases) {
    set({0, 0, 0}, c.ground);
    set({0, 1, 0}, c.above);
    // A new hoe for each row, so the wear read below comes from this one use and not from the rows
    // before.
    w.ts.wield("alice", "farming:hoe_wood");
    w.ts.use("alice", qv::PointedThing::node({0, 0, 0}, {0, 1, 0}));
    EXPECT_EQ(at({0, 0, 0}), c.becomes) << c.ground << " under " << c.above;
    // A row counts as tilled only when its ground changes, so soil that stays soil must leave the
    // hoe at wear 0. For a tilled row the integer division 65535 / 29 gives 2259.
    const bool tilled = std::string_view(c.becomes) != c.ground;
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, tilled ? 65535 / 29 : 0) << c.ground;
  }
  bool heard = false;
  for (const auto& e : w.ts.sounds("alice")) heard |= e.spec.name == "default_dig_crumbly";
  EXPECT_TRUE(heard);
}

TEST_F(Farming, AProtectedNodeIsNotTilledNorSownAndBothAreReported) {
  std::vector<std::string> violations;
  // Only names are kept: the final comparison then checks that the hoe and the seed were each
  // reported once, both for bob.
  w.ts->protection().add_violation_callback([&](Vec3s, const std::string& name) { violations.push_back(name); });
  set({3, 0, 0}, "default:dirt");
  w.ts.wield("bob", "farming:hoe_steel");
  w.ts.use("bob", qv::PointedThing::node({3, 0, 0}, {3, 1, 0}));
  EXPECT_EQ(at({3, 0, 0}), "default:dirt");
  set({3, 0, 0}, "farming:soil");
  // Soil under air would accept the seed, so with this ground the refusal can only come from the
  // protection. The count must stay 3 as well, since a refused sowing uses nothing up.
  w.ts.wield("bob", "farming:seed_wheat 3");
  w.ts.place("bob", {3, 0, 0}, {3, 1, 0});
  EXPECT_EQ(at({3, 1, 0}), "air");
  EXPECT_EQ(w.ts.player("bob").get_wielded_item().count, 3);
  EXPECT_EQ(violations, (std::vector<std::string>{"bob", "bob"}));
}

TEST_F(Farming, SeedsSowOnlyOnTheTopOfSoil) {
  const struct {
    const char* ground;
    Vec3s above;
    const char* cover;  // put at `above` first
    bool sown;
  } cases[] = {
      {"farming:soil", {0, 1, 0}, "air", true},
      {"farming:soil_wet", {0, 1, 0}, "air", true},
      {"default:dirt", {0, 1, 0}, "air", false},
      {"farming:soil", {1, 0, 0}, "air", false},
      {"farming:soil", {0, 1, 0}, "default:stone", false},
  };
  // Both possible targets are cleared before the cover goes in, because the plant sown by one row
  // would otherwise still stand in the way of the next.
  for (const auto& c : cases) {
    set({0, 0, 0}, c.ground);
    set({0, 1, 0}, "air");
    set({1, 0, 0}, "air");
    set(c.above, c.cover);
    w.ts.wield("alice", "farming:seed_wheat 5");
    w.ts.place("alice", {0, 0, 0}, c.above);
    // The two sides are compared as truth values: an unsown row only has to lack wheat_1, so the
    // stone cover of the last row passes too.
    EXPECT_EQ(at(c.above) == "farming:wheat_1", c.sown) << c.ground;
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, c.sown ? 4 : 5) << c.ground;
  }
}

TEST_F(Farming, SoilGetsWetNearWaterAndDriesAway) {
  const struct {
    const char* soil;
    int water_x;  // 0: no water
    const char* above;
    const char* becomes;
  } cases[] = {
      {"farming:soil", 3, "air", "farming:soil_wet"},
      {"farming:soil", 4, "air", "default:dirt"},
      {"farming:soil", 4, "farming:wheat_1", "farming:soil"},
      {"farming:soil", 3, "default:dirt", "default:dirt"},
      {"farming:soil_wet", 0, "air", "farming:soil"},
      {"farming:soil_wet", 0, "default:stone", "default:dirt"},
      {"farming:soil_wet", 2, "air", "farming:soil_wet"},
  };
  for (const auto& c : cases) {
    // Clears the whole strip the water can stand in, from the soil's own place to distance 4.
    for (int16_t x = 0; x <= 4; ++x) set({x, 0, 8}, "air");
    set({0, 0, 8}, c.soil);
    set({0, 1, 8}, c.above);
    if (c.water_x) set({static_cast<int16_t>(c.water_x), 0, 8}, "default:water_source");
    // One call moves the soil by one change at most. Wet soil without water becomes soil, not
    // dirt, but under stone it goes to dirt at once; a solid cover also wins over water at
    // distance 3. Dry soil at distance 4 survives only with a plant on it.
    soil_step(w.server(), {0, 0, 8});
    EXPECT_EQ(at({0, 0, 8}), c.becomes) << c.soil << " water at " << c.water_x << " under " << c.above;
    if (c.water_x) set({static_cast<int16_t>(c.water_x), 0, 8}, "air");
  }
}

TEST_F(Farming, WheatGrowsByLightOnWetSoilOnly) {
  const Vec3s crop{0, 1, 0};
  const qv::NodeInfo stage1{"farming:wheat_1", 0, 0};
  set({0, 0, 0}, "farming:soil");
  set(crop, "farming:wheat_1");
  w.ts.step(0.1);
  grow_step(w.server(), crop, stage1, "wheat");
  EXPECT_EQ(at(crop), "farming:wheat_1") << "dry soil";
  set({0, 0, 0}, "farming:soil_wet");
  set(crop, "farming:wheat_1");
  w.ts.step(0.1);
  // A single call has to be enough here: on wet soil in daylight the plant is expected to advance
  // at the first try.
  grow_step(w.server(), crop, stage1, "wheat");
  EXPECT_EQ(at(crop), "farming:wheat_2") << "wet soil in daylight";
  set(crop, "farming:wheat_8");
  // The last stage has no successor and must stay as it is.
  grow_step(w.server(), crop, {"farming:wheat_8", 0, 0}, "wheat");
  EXPECT_EQ(at(crop), "farming:wheat_8");
  // Under a roof at midnight the light is 0.
  set({0, 2, 0}, "default:stone");
  // The soil is still wet from above, so only the missing light can hold the plant back now.
  w.ts->set_time_of_day(0.0f);
  set(crop, "farming:wheat_1");
  w.ts.step(0.1);
  // Repeated fifty times to give a growth that happens only now and then room to show.
  for (int i = 0; i < 50; ++i) grow_step(w.server(), crop, stage1, "wheat");
  EXPECT_EQ(at(crop), "farming:wheat_1");
}

TEST_F(Farming, DropsRecipesAndWildGrass) {
  const qv::NodeDef* wheat8 = w.reg().node_def("farming:wheat_8");
  ASSERT_TRUE(wheat8);
  std::vector<int> rarities;
  // Collected in the order of the definition, so the comparison fixes the order of the drops as
  // well as their values.
  for (const auto& d : wheat8->drop.items) rarities.push_back(d.rarity);
  EXPECT_EQ(rarities, (std::vector<int>{1, 2, 1, 2}));
  rarities.clear();
  for (const auto& d : w.reg().node_def("farming:cotton_1")->drop.items) rarities.push_back(d.rarity);
  EXPECT_EQ(rarities, (std::vector<int>{8, 16, 24, 8, 16, 24}));
  const auto grass = w.reg().node_def("default:grass_3")->drop;
  EXPECT_EQ(grass.max_items, 1);
  ASSERT_EQ(grass.items.size(), 3u);
  EXPECT_EQ(grass.items[0].items[0], "farming:seed_wheat");
  EXPECT_EQ(w.reg().node_def("default:junglegrass")->drop.items[0].rarity, 8);
  // Fills a grid three cells wide row by row. A short list leaves the remaining cells empty, and a
  // failed craft gives an empty string.
  auto craft = [&](std::vector<std::string> cells) {
    std::vector<ItemStack> grid(9);
    for (size_t i = 0; i < cells.size(); ++i)
      if (!cells[i].empty()) grid[i] = ItemStack(cells[i], 1);
    auto r = w.ts->crafts().get_craft_result(w.reg(), qv::CraftMethod::Normal, 3, grid);
    return r.ok ? r.output.to_string() : "";
  };
  const std::string W = "farming:wheat";
  EXPECT_EQ(craft({W, W, W, W, W, W, W, W, W}), "farming:straw 3");
  EXPECT_EQ(craft({"farming:straw"}), "farming:wheat 3");
  // The blank third cell ends the first row, so the strings fill cells 0, 1, 3 and 4: a 2 × 2
  // square.
  EXPECT_EQ(craft({"farming:string", "farming:string", "", "farming:string", "farming:string"}), "wool:white");
  // Cells 0 and 1 hold the wood, cells 4 and 7 the sticks: the handle runs down the middle column.
  EXPECT_EQ(craft({"default:wood", "default:wood", "", "", "default:stick", "", "", "default:stick"}),
            "farming:hoe_wood");
}

TEST_F(Farming, TheHoeActionIsLookedUpAtEachUse) {
  int calls = 0;
  // Replaced after the mod has registered its hoes, so the call arrives here only if the hoe reads
  // the state when it is used.
  w.ts->state<FarmingState>().hoe_on_use = [&](qv::Server&, ItemStack, qv::ObjectHandle, const qv::PointedThing&,
                                               int uses) -> std::optional<ItemStack> {
    ++calls;
    EXPECT_EQ(uses, 220);
    return std::nullopt;
  };
  set({0, 0, 0}, "default:dirt");
  w.ts.wield("alice", "farming:hoe_bronze");
  w.ts.use("alice", qv::PointedThing::node({0, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(calls, 1);
  // Dirt under air would normally be tilled; it stays dirt because the replacement does no
  // tilling.
  EXPECT_EQ(at({0, 0, 0}), "default:dirt");
}

}  // namespace
}  // namespace fernholt::farming
