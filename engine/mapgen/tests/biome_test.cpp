/*
 * Checks how a biome is picked for a position and how its layers replace the generator's stone.
 * The selection tests call select_biome on hand-built lists, where the returned id is an index
 * into the list. The layer tests go through a World: settings and biomes first, then prepare, then
 * chunk (0,0,0), and last the node names read back from the map. Flat terrain keeps the surface at
 * a known y, so whole columns can be compared.
 */
#include "engine/mapgen/biome.h"

#include <gtest/gtest.h>

#include "engine/mapgen/tests/fixture.h"

namespace qv::mgtest {
namespace {

// The position box is opened to the full ±31000 on all axes, so only climate distance and
// y_min..y_max decide between the biomes built here.
ResolvedBiome biome(std::string name, float heat, float humidity, int y_min = -31000, int y_max = 31000) {
  ResolvedBiome b;
  b.name = std::move(name);
  b.heat = heat;
  b.humidity = humidity;
  b.y_min = y_min;
  b.y_max = y_max;
  b.min_pos = {-31000, -31000, -31000};
  b.max_pos = {31000, 31000, 31000};
  return b;
}

TEST(BiomeSelection, NearestClimatePointWithinTheYRange) {
  const std::vector<ResolvedBiome> set = {
      biome("tundra", 0, 40),          // 0
      biome("desert", 90, 10),         // 1
      biome("rainforest", 90, 90),     // 2
      biome("grassland", 50, 50),      // 3
      biome("ocean", 50, 50, -200, 0), // 4: same point as grassland, below it
      biome("twin", 50, 50),           // 5: ties with grassland, registered later
      biome("cave", 50, 50, -31000, -201),
  };
  // At (55, 45) grassland, ocean and twin are all 5 off in heat and 5 in humidity, so the lowest
  // index, 3, wins. At y -500 the cave biome fits the climate exactly, but grassland covers that
  // height too and comes first.
  struct Case {
    float heat, humidity;
    int y;
    const char* want;
  } cases[] = {
      {5, 35, 10, "tundra"},   {85, 20, 10, "desert"},   {80, 95, 10, "rainforest"},
      {55, 45, 10, "grassland"},  // grassland and twin tie: the earlier wins
      {55, 45, -5, "grassland"},  // ocean covers y -5 as well, but grassland is earlier and as near
      {90, 10, -5, "desert"},     {50, 50, -500, "grassland"},
  };
  for (const auto& c : cases) {
    uint8_t id = select_biome(set, c.heat, c.humidity, {0, c.y, 0});
    // The test has to stop here on kNoBiome, since set[id] is read next.
    ASSERT_NE(id, kNoBiome);
    EXPECT_EQ(set[id].name, c.want) << c.heat << "," << c.humidity << " y " << c.y;
  }
  // Only the y range decides when biomes share a climate point.
  const std::vector<ResolvedBiome> layered = {biome("sky", 50, 50, 100, 200), biome("land", 50, 50, -50, 99)};
  // A climate of (0, 0) is far from (50, 50), yet distance alone rules nothing out: y 150 falls in
  // 100..200, y 0 in -50..99, and y 500 in neither.
  EXPECT_EQ(layered[select_biome(layered, 0, 0, {0, 150, 0})].name, "sky");
  EXPECT_EQ(layered[select_biome(layered, 0, 0, {0, 0, 0})].name, "land");
  EXPECT_EQ(select_biome(layered, 0, 0, {0, 500, 0}), kNoBiome);
}

TEST(BiomeSelection, ClimateStaysWithinZeroToHundred) {
  Climate climate(99);
  for (int x = -3000; x <= 3000; x += 250) {
    float h = climate.heat(x, x * 3), m = climate.humidity(-x, x);
    EXPECT_GE(h, 0.0f);
    EXPECT_LE(h, 100.0f);
    EXPECT_GE(m, 0.0f);
    EXPECT_LE(m, 100.0f);
  }
}

// One column of the flat world (ground at y = 8) as names from y = 10 down to y = 2.
std::vector<std::string> column(World& w) {
  std::vector<std::string> out;
  // Entry i is y = 10 - i, so the surface node at y = 8 is entry 2 of nine.
  for (int y = 10; y >= 2; --y) out.push_back(w.name_at({3, y, 3}));
  return out;
}

TEST(BiomeLayers, TopFillerStoneAndDustInOrder) {
  World w;
  w.generation_queue->settings().set("mg_name", "flat");
  w.mapgen.register_biome({.name = "snowy", .node_top = "test:grass", .depth_top = 1, .node_filler = "test:dirt",
                           .depth_filler = 2, .node_stone = "test:sandstone", .node_dust = "test:snow"});
  w.prepare();
  w.generation_queue->generate_chunk({{0, 0, 0}});
  // Dust takes the air node at y 9 instead of replacing the surface. Below it come one top node at
  // y 8, two fillers at 7 and 6, and the biome's stone from 5 down.
  EXPECT_EQ(column(w), (std::vector<std::string>{"air", "test:snow", "test:grass", "test:dirt", "test:dirt",
                                                 "test:sandstone", "test:sandstone", "test:sandstone",
                                                 "test:sandstone"}));
}

TEST(BiomeLayers, ABiomeThatSetsNothingReplacesNothing) {
  World w;
  w.generation_queue->settings().set("mg_name", "flat");
  w.mapgen.register_biome({.name = "underground", .depth_top = 3});
  w.prepare();
  w.generation_queue->generate_chunk({{0, 0, 0}});
  EXPECT_EQ(column(w), (std::vector<std::string>{"air", "air", "test:stone", "test:stone", "test:stone",
                                                 "test:stone", "test:stone", "test:stone", "test:stone"}));
}

TEST(BiomeLayers, WaterLayersAndTheSeaFloor) {
  World w;
  w.generation_queue->settings().set("mg_name", "flat");
  w.generation_queue->settings().set("mgflat_ground_level", "-3");
  w.mapgen.register_biome({.name = "sea", .node_top = "test:sand", .depth_top = 1, .node_water_top = "test:glass",
                           .depth_water_top = 1});
  w.prepare();
  w.generation_queue->generate_chunk({{0, 0, 0}});
  // Water level 1: glass on top of the water, water down to the sand floor at y = -3.
  EXPECT_EQ(w.name_at({0, 2, 0}), "air");
  EXPECT_EQ(w.name_at({0, 1, 0}), "test:glass");
  EXPECT_EQ(w.name_at({0, 0, 0}), "test:water");
  EXPECT_EQ(w.name_at({0, -2, 0}), "test:water");
  EXPECT_EQ(w.name_at({0, -3, 0}), "test:sand");
  EXPECT_EQ(w.name_at({0, -4, 0}), "test:stone");
}

TEST(BiomeLayers, UnknownNodeDropsTheBiomeWithAWarning) {
  World w;
  w.mapgen.register_biome({.name = "bad", .node_top = "test:nope"});
  w.mapgen.register_biome({.name = "good", .node_top = "test:grass"});
  w.prepare();
  EXPECT_TRUE(w.cap.contains(LogLevel::Warning, "test:nope"));
  EXPECT_FALSE(w.generation_queue->get_biome_id("bad"));
  ASSERT_TRUE(w.generation_queue->get_biome_id("good"));
  EXPECT_EQ(w.generation_queue->get_biome_name(*w.generation_queue->get_biome_id("good")), "good");
  // With the bad biome gone only one is left, so it is the answer whatever the climate is here. No
  // chunk has been generated: prepare alone is enough for this lookup.
  BiomeData d = w.generation_queue->get_biome_data({100, 10, -40});
  EXPECT_EQ(d.biome, *w.generation_queue->get_biome_id("good"));
  EXPECT_FLOAT_EQ(d.heat, w.generation_queue->get_heat({100, 10, -40}));
}

}  // namespace
}  // namespace qv::mgtest
