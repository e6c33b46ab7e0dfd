// The ground-level estimate against the terrain the generators really make.
#include "engine/mapgen/spawn_level.h"

#include <gtest/gtest.h>

#include "engine/mapgen/tests/fixture.h"

namespace qv::mgtest {
namespace {

struct Case {
  const char* generator;
  const char* seed;
  bool dry_land_near_origin;  // false: sea or mountains over the whole origin chunk
  const char* flat_ground = "8";
};

// The highest node of the column within the chunk's height that is not air, or none.
std::optional<int> highest_not_air(const World& w, int x, int z, int top, int bottom) {
  for (int y = top; y >= bottom; --y)
    if (w.map->get_node({x, y, z}).content != kContentAir) return y;
  return std::nullopt;
}

// What the terrain is made of; trees and plants stand on it.
bool ground(const std::string& name) {
  return name == "test:stone" || name == "test:dirt" || name == "test:grass" || name == "test:sand";
}

TEST(SpawnLevel, EstimatesAgreeWithTheGeneratedTerrain) {
  const Case cases[] = {
      {"v7", "1", true}, {"v7", "2", false},    {"v7", "13", false}, {"v7", "12345", false},
      {"v6", "1", true}, {"v6", "12345", true}, {"flat", "1", true}, {"flat", "2", false, "-5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.generator) + " seed " + c.seed);
    World w;
    auto& s = w.generation_queue->settings();
    s.set("mg_name", c.generator);
    s.set("seed", c.seed);
    s.set("mgflat_ground_level", c.flat_ground);
    // Terrain alone: caves, biome surfaces and plants are not part of the estimate (the v6
    // generator still lays its own grass, sand and snow).
    s.set("mg_flags", "nocaves, nodungeons, nodecorations, nobiomes, noores, light");
    w.prepare();
    const ChunkPos origin{{0, 0, 0}};
    const Vec3s lo = chunk_min(origin), hi = chunk_max(origin);
    w.generation_queue->generate_chunk(origin);
    int estimates = 0, wet = 0;  // columns with an estimate, columns under water
    for (int z = lo.z; z <= hi.z; z += 3)
      for (int x = lo.x; x <= hi.x; x += 3) {
        auto level = w.generation_queue->get_spawn_level(x, z);
        auto top = highest_not_air(w, x, z, hi.y, lo.y);
        if (top && w.map->get_node({x, *top, z}).content == w.id("test:water")) {
          ++wet;
          EXPECT_FALSE(level) << "water at (" << x << "," << z << ")";
        }
        if (!level || *level - 1 < lo.y || *level + 1 > hi.y) continue;
        ++estimates;
        const std::string below = w.name_at({x, *level - 1, z}), at = w.name_at({x, *level, z});
        EXPECT_TRUE(ground(below) && !ground(at) && at != "test:water")
            << "(" << x << "," << z << "): " << below << " under " << at;
      }
    EXPECT_EQ(estimates > 0, c.dry_land_near_origin);
    if (std::string(c.flat_ground) == "-5") {
      EXPECT_GT(wet, 0);
    }
  }
}

TEST(SpawnLevel, NoEstimateWithoutTerrainOrBeforePreparing) {
  World w;
  EXPECT_FALSE(w.generation_queue->get_spawn_level(0, 0));
  w.generation_queue->settings().set("mg_name", "singlenode");
  w.prepare();
  for (int x : {-1000, 0, 1000}) EXPECT_FALSE(w.generation_queue->get_spawn_level(x, 0));
}

}  // namespace
}  // namespace qv::mgtest
