// Flowers and mushrooms: spreading by light and crowding, mushrooms dying in sunlight and
// spreading in the dark, the waterlily's placing, and the decoration set of each generator.
#include "games/Ashenvael/mods/flowers/flowers.h"

#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/flowers/parts.h"

namespace ashenvael::flowers {
namespace {

using qv::Vec3s;

// Climbs from the file to tests, then flowers, then mods, so the test depends on its own place in
// the source tree.
std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

// A glow of light 5 beside a node gives it light 4 (a torch-lit cave).
void test_nodes(qv::ModContext& ctx) {
  ctx.registry().register_node(":test:glow", {.light_source = 5, .tiles = {"glow.png"}, .paramtype = "light"});
}

// Runs the mod's real init together with a small "test" mod that supplies the glow node.
struct FlowersWorld : default_::test::World {
  explicit FlowersWorld(qv::testing::TestServerOptions o = {})
      : World({{"flowers", mods_dir() / "flowers", init}, {"test", {}, test_nodes}}, std::move(o)) {}
  // Sets the node directly, without going through on_place and its checks.
  void put(Vec3s p, const std::string& name) { ts->set_node(p, {name, 0, 0}); }
  // A floor of `ground` over x, z in -r..r at y 0.
  void floor(const std::string& ground, int r) {
    for (int x = -r; x <= r; ++x)
      for (int z = -r; z <= r; ++z) put({x, 0, z}, ground);
  }
  // Both corners are included.
  int count(const std::string& name, Vec3s lo, Vec3s hi) {
    int n = 0;
    for (int x = lo.x; x <= hi.x; ++x)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int z = lo.z; z <= hi.z; ++z) n += ts.node({x, y, z}) == name;
    return n;
  }
};

// With time_speed 0 the time of day stands still, so light values cannot drift during a test.
qv::testing::TestServerOptions still_time() { return {.settings = {{"time_speed", "0"}}}; }

// At midnight a mese lamp at (0, 1, 0) lights a node d steps away to 14 - d. The rose stands at
// (plant_x, 1, 0) on its ground, and the only free grass is at (target_x, 0, 0).
TEST(FlowerSpread, GroundLightAndCrowdingDecide) {
  // plant_x and target_x set the light: one step from the lamp gives 13, just enough for
  // kSpreadLight, and two steps give 12, one too few.
  struct Case {
    const char* ground;
    int plant_x, target_x, extra_flora;
    const char* at_plant;   // what stands at the plant's place afterwards
    bool seeded;
  } cases[] = {
      {"default:dirt_with_grass", 1, -1, 0, "flowers:rose", true},
      {"default:dirt_with_dry_grass", 1, -1, 0, "flowers:rose", true},
      {"default:dirt_with_grass", 2, -1, 0, "flowers:rose", false},   // light 12 at the plant
      {"default:dirt_with_grass", 1, -2, 0, "flowers:rose", false},   // light 12 above the target
      {"default:dirt_with_grass", 1, -1, 2, "flowers:rose", true},    // 3 flora in the cube
      {"default:dirt_with_grass", 1, -1, 3, "flowers:rose", false},   // 4 flora
      {"default:desert_sand", 2, -1, 0, "default:dry_shrub", false},  // whatever the light
      {"default:dirt", 1, -1, 0, "flowers:rose", false},
  };
  for (const Case& c : cases) {
    FlowersWorld w(still_time());
    w.join_near_origin();
    // Midnight takes daylight out of the sums, leaving the lamp as the light that decides.
    w.ts->set_time_of_day(0.0f);
    // Stone is neither grass nor flora, so the floor adds no seeding places of its own.
    w.floor("default:stone", 5);
    w.put({0, 1, 0}, "default:meselamp");
    w.put({c.plant_x, 0, 0}, c.ground);
    // The grass under the rose does not count as free, because the node above it is not air. That
    // leaves this as the only candidate and makes the random pick certain.
    w.put({c.target_x, 0, 0}, "default:dirt_with_grass");
    w.put({c.plant_x, 1, 0}, "flowers:rose");
    // The grass tufts stand at (0..2, 1, 3), within 4 nodes of the plant, and count together with
    // the rose: 2 extra make 3 and pass, 3 extra make 4 and stop the seeding.
    for (int i = 0; i < c.extra_flora; ++i) w.put({static_cast<int16_t>(i), 1, 3}, "default:junglegrass");
    // Called directly, so the result doesn't hang on the handler's interval and chance.
    flower_spread(w.server(), {static_cast<int16_t>(c.plant_x), 1, 0}, {"flowers:rose", 0, 0});
    SCOPED_TRACE(std::string(c.ground) + " plant " + std::to_string(c.plant_x) + " target " +
                std::to_string(c.target_x) + " extra " + std::to_string(c.extra_flora));
    EXPECT_EQ(w.ts.node({static_cast<int16_t>(c.plant_x), 1, 0}), c.at_plant);
    EXPECT_EQ(w.ts.node({static_cast<int16_t>(c.target_x), 1, 0}), c.seeded ? "flowers:rose" : "air");
  }
}

TEST(FlowerSpread, FlowersOnLitGrassSpreadAsTimePasses) {
  FlowersWorld w({.settings = {{"time_speed", "0"}, {"active_block_range", "2"}}});
  w.join_near_origin();
  w.floor("default:dirt_with_grass", 20);
  std::vector<Vec3s> flowers;
  // Gives x and z the values -18, -9, 0, 9 and 18, which makes 25 violas. At 9 nodes apart, each
  // starts alone in its radius of 4, so crowding holds none of them back at first.
  for (int x = -18; x <= 18; x += 9)
    for (int z = -18; z <= 18; z += 9) flowers.push_back({static_cast<int16_t>(x), 1, static_cast<int16_t>(z)});
  for (Vec3s p : flowers) w.put(p, "flowers:viola");
  w.ts.step(600, 1.0f);
  // The count must exceed the number planted, so at least one new viola has to appear.
  EXPECT_GT(w.count("flowers:viola", {-20, 1, -20}, {20, 1, 20}), static_cast<int>(flowers.size()));
}

TEST(FlowerSpread, AReplacedSpreadActionRunsInstead) {
  FlowersWorld w({.settings = {{"time_speed", "0"}}});
  w.join_near_origin();
  w.floor("default:dirt_with_grass", 3);
  w.put({0, 1, 0}, "flowers:tulip");
  int calls = 0;
  // The replacement only counts its calls and places nothing. It captures calls by reference, so
  // the counter must outlive the steps below.
  set_flower_spread(w.server(), [&calls](qv::Server&, Vec3s, const qv::NodeInfo&) { ++calls; });
  // Each step is 13 seconds long, the interval of the flower handler.
  w.ts.step(13 * 200, 13.0f);
  EXPECT_GT(calls, 0);
  // The tulip stands on grass with free grass around it; a count of exactly 1 shows that the mod's
  // own action did not run as well.
  EXPECT_EQ(w.count("flowers:tulip", {-3, 1, -3}, {3, 1, 3}), 1);
}

// A closed stone room 7 × 7 with a dirt floor: dark at noon. The mushroom stands at (0, 1, 0).
void build_room(FlowersWorld& w, const std::string& floor) {
  for (int x = -4; x <= 4; ++x)
    for (int z = -4; z <= 4; ++z)
      for (int y = 0; y <= 3; ++y) {
        // The inside is x and z from -3 to 3 and y 1 to 2; the walls stand at ±4 and the roof at y
        // 3. Air is written there explicitly, so anything already in that space is cleared.
        const bool inside = std::abs(x) < 4 && std::abs(z) < 4 && y > 0 && y < 3;
        w.put({static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)},
              inside ? "air" : (y == 0 && std::abs(x) < 4 && std::abs(z) < 4 ? floor : "default:stone"));
      }
}

TEST(MushroomSpread, OnlyInTheDarkOverSoilOrTree) {
  struct Case {
    const char* floor;
    bool glow;  // light 4 at the mushroom
    bool spreads;
  } cases[] = {
      {"default:dirt", false, true},
      {"default:tree", false, true},
      {"default:stone", false, false},
      {"default:dirt", true, false},
  };
  for (const Case& c : cases) {
    FlowersWorld w(still_time());
    w.join_near_origin();
    build_room(w, c.floor);
    // The glow leaves light 4 at the mushroom, one above kMushroomMaxLight, so the parent's own
    // place stops the spreading.
    if (c.glow) w.put({1, 1, 0}, "test:glow");
    w.put({0, 1, 0}, "flowers:mushroom_brown");
    // On a good floor only the 24 other places at the mushroom's height qualify at first, out of
    // 75 offsets. One call thus succeeds about one time in three, and 60 misses in a row are next
    // to impossible.
    for (int i = 0; i < 60; ++i) mushroom_spread(w.server(), {0, 1, 0}, {"flowers:mushroom_brown", 0, 0});
    const int n = w.count("flowers:mushroom_brown", {-3, 1, -3}, {3, 2, 3});
    // The first mushroom is part of the count, so spreading shows as more than 1.
    EXPECT_EQ(n > 1, c.spreads) << c.floor << (c.glow ? " lit" : "") << ": " << n;
    EXPECT_EQ(w.ts.node({0, 1, 0}), "flowers:mushroom_brown");
  }
}

TEST(MushroomSpread, AMushroomInSunlightDies) {
  FlowersWorld w(still_time());
  w.join_near_origin();
  w.floor("default:dirt", 5);
  w.put({2, 1, 2}, "flowers:mushroom_red");
  // Confirms that the place really gets full light at noon; otherwise a mushroom that survived
  // would say nothing about the rule.
  ASSERT_EQ(w.ts->map().get_node_light({2, 1, 2}, 0.5f), 15);
  w.ts.step(11 * 300, 11.0f);
  EXPECT_EQ(w.ts.node({2, 1, 2}), "air");
  // Also rules out offspring: a mushroom that seeded a neighbour before dying would leave one
  // behind.
  EXPECT_EQ(w.count("flowers:mushroom_red", {-5, 1, -5}, {5, 2, 5}), 0);
}

TEST(Waterlily, GoesOnlyOntoWaterSources) {
  struct Case {
    const char* pointed;
    bool creative;
    bool placed;
    int left;
  } cases[] = {
      {"default:water_source", false, true, 4},
      {"default:river_water_source", false, true, 4},
      {"default:water_flowing", false, false, 5},
      {"default:stone", false, false, 5},
      {"default:water_source", true, true, 5},
  };
  // Each case starts with 5 lilies, so left is 4 after a normal placing and stays 5 after a
  // refusal or in creative mode.
  for (const Case& c : cases) {
    FlowersWorld w({.settings = {{"time_speed", "0"}, {"creative_mode", c.creative ? "true" : "false"}}});
    w.join_near_origin();
    w.floor("default:stone", 3);
    w.put({0, 1, 0}, c.pointed);
    w.ts.wield("alice", "flowers:waterlily 5");
    // Points at the node at y 1 from above, so the lily would go to y 2.
    w.ts.place("alice", {0, 1, 0}, {0, 2, 0});
    SCOPED_TRACE(std::string(c.pointed) + (c.creative ? " creative" : ""));
    EXPECT_EQ(w.ts.node({0, 2, 0}), c.placed ? "flowers:waterlily" : "air");
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, c.left);
  }
}

TEST(Waterlily, AProtectedPlaceIsRefusedWithAMessage) {
  FlowersWorld w(still_time());
  w.join_near_origin();
  // Protects only the layer at y 2. The water at y 1 stays free, so the refusal shows that the
  // lily's own place is what gets checked.
  w.ts->protection().add_check([](Vec3s p, const std::string&) -> std::optional<bool> { return p.y == 2; });
  w.floor("default:stone", 3);
  w.put({0, 1, 0}, "default:water_source");
  w.ts.wield("alice", "flowers:waterlily 5");
  w.ts.place("alice", {0, 1, 0}, {0, 2, 0});
  EXPECT_EQ(w.ts.node({0, 2, 0}), "air");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 5);
  const auto chat = w.ts.chat_lines("alice");
  EXPECT_NE(std::find(chat.begin(), chat.end(), "Node is protected"), chat.end());
}

TEST(Decorations, EachGeneratorGetsItsSet) {
  // The 10 are six flowers, the flat dandelion, two mushrooms and the lily; v6 goes without the
  // flat dandelion. "flat" stands for the generators that are neither v6 nor singlenode and share
  // the biome set.
  struct Case {
    const char* mg_name;
    size_t count;
    int32_t rose_seed;
    float rose_scale;
  } cases[] = {{"v7", 10, 436, 0.025f}, {"v6", 9, 436, 0.006f}, {"flat", 10, 436, 0.025f}, {"singlenode", 0, 0, 0}};
  for (const Case& c : cases) {
    FlowersWorld w({.mg_name = c.mg_name});
    std::vector<const qv::DecorationDef*> ours;
    // Keeps only names starting with "flowers:", since other loaded mods may register decorations
    // too.
    for (const auto& d : w.ts->mapgen().decorations())
      if (d.name.rfind("flowers:", 0) == 0) ours.push_back(&d);
    ASSERT_EQ(ours.size(), c.count) << c.mg_name;
    // singlenode has none, and ours[0] and back() below need at least one element.
    if (ours.empty()) continue;
    EXPECT_EQ(ours[0]->name, "flowers:rose");
    EXPECT_EQ(ours[0]->noise_params->seed, c.rose_seed);
    EXPECT_FLOAT_EQ(ours[0]->noise_params->scale, c.rose_scale);
    // The rose comes first and the lily last because both sets register in that order.
    EXPECT_EQ(ours.back()->name, "flowers:waterlily");
    EXPECT_EQ(ours.back()->deco_type, "schematic");
    ASSERT_TRUE(ours.back()->schematic_data);
    // The size comes from the schematic file, so this also shows that it was found and read.
    EXPECT_EQ(ours.back()->schematic_data->size, (Vec3s{1, 3, 1}));
  }
}

}  // namespace
}  // namespace ashenvael::flowers
