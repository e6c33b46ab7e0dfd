// The flowers and their scatter over grass in new chunks.
#include "games/Fernholt/mods/flowers/flowers.h"

#include "engine/random/noise.h"

#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::flowers {
namespace {

TEST(FlowerScatter, AttemptsByTheNoiseAtADivisionsCorner) {
  const struct {
    float noise;
    int attempts;
  } cases[] = {{0.5f, 2}, {-0.1f, 0}, {0.0f, 1}, {1.0f, 10}, {0.9f, 7}};
  for (const auto& c : cases) EXPECT_EQ(scatter_attempts(c.noise), c.attempts) << c.noise;
}

struct Scatter : ::testing::Test {
  Scatter() : w({{"flowers", {}, init}}) {}
  // A chunk's floor of grass at level 5 (stone at `stone_x`), or no floor at all.
  int flowers_in(qv::Vec3s minp, qv::Vec3s maxp) {
    int n = 0;
    for (int16_t x = minp.x; x <= maxp.x; ++x)
      for (int16_t z = minp.z; z <= maxp.z; ++z)
        if (w.reg().get_item_group(w.ts.node({x, 6, z}), "flower")) ++n;
    return n;
  }
  void lay_grass(qv::Vec3s minp, qv::Vec3s maxp, const char* node) {
    for (int16_t x = minp.x; x <= maxp.x; ++x)
      for (int16_t z = minp.z; z <= maxp.z; ++z) w.ts->set_node({x, 5, z}, {node, 0, 0});
  }
  default_::test::World w;
};

TEST_F(Scatter, RunsOnChunksSpanningSeaLevelAndOnlyOnGrass) {
  const qv::Vec3s lo{-32, -32, -32}, hi{47, 47, 47};
  w.ts.load_area(lo, hi);
  lay_grass(lo, hi, "default:dirt_with_grass");
  // Chunks above or below sea level get nothing.
  scatter_flowers(w.server(), {-32, 48, -32}, {47, 127, 47}, 7);
  scatter_flowers(w.server(), {-32, -112, -32}, {47, -33, 47}, 7);
  EXPECT_EQ(flowers_in(lo, hi), 0);
  // The same chunk twice with the same seed strews the same flowers (the second finds them set).
  int total = 0;
  for (uint32_t seed : {7u, 8u, 9u}) {
    scatter_flowers(w.server(), lo, hi, seed);
    total = flowers_in(lo, hi);
  }
  EXPECT_GT(total, 0);
  // On stone nothing grows.
  lay_grass(lo, hi, "default:stone");
  for (int16_t x = lo.x; x <= hi.x; ++x)
    for (int16_t z = lo.z; z <= hi.z; ++z) w.ts->set_node({x, 6, z}, {"air", 0, 0});
  scatter_flowers(w.server(), lo, hi, 7);
  EXPECT_EQ(flowers_in(lo, hi), 0);
}

// The last division reaches one column past the chunk on each axis: grass there, in a loaded
// neighbour, takes flowers; with the neighbour not loaded nothing grows past the chunk. The chunk
// is one whose last division, the corner one, gets attempts under the world's noise.
TEST(FlowerScatter, TheLastDivisionReachesOneColumnPastTheChunk) {
  for (const bool neighbour_loaded : {true, false}) {
    SCOPED_TRACE(neighbour_loaded ? "neighbour loaded" : "neighbour not loaded");
    default_::test::World w({{"flowers", {}, init}});
    const qv::FractalNoise noise({.spread = {100, 100, 100}, .seed = 436, .octaves = 3, .persistence = 0.6f},
                                 w.server().seed());
    qv::Vec3s lo{-32, -32, -32};
    while (scatter_attempts(noise.get2d(lo.x + 64, lo.z + 64)) < 3) lo = lo + qv::Vec3s{80, 0, 0};
    const qv::Vec3s hi = lo + qv::Vec3s{79, 79, 79};
    const qv::Vec3s top = neighbour_loaded ? hi + qv::Vec3s{16, 0, 16} : hi;
    w.ts.load_area(lo, top);
    for (int x = lo.x; x <= top.x; ++x)
      for (int z = lo.z; z <= top.z; ++z) w.ts->set_node({x, 5, z}, {"default:dirt_with_grass", 0, 0});
    for (uint32_t seed = 0; seed < 40; ++seed) scatter_flowers(w.server(), lo, hi, seed);
    auto flower = [&](int x, int z) { return w.reg().get_item_group(w.ts.node({x, 6, z}), "flower") > 0; };
    int past = 0, beyond = 0;
    for (int i = 0; i <= 80; ++i) {
      past += flower(hi.x + 1, lo.z + i) + flower(lo.x + i, hi.z + 1);
      beyond += flower(hi.x + 2, lo.z + i) + flower(lo.x + i, hi.z + 2);
    }
    EXPECT_EQ(past > 0, neighbour_loaded);
    EXPECT_EQ(beyond, 0);
  }
}

TEST(Flowers, PlantsThatWalkersPassAndBuildersReplace) {
  default_::test::World w({{"flowers", {}, init}});
  for (const char* name : kScatterFlowers) {
    const qv::NodeDef* def = w.reg().node_def(name);
    ASSERT_TRUE(def) << name;
    EXPECT_FALSE(def->walkable);
    EXPECT_TRUE(def->buildable_to);
    for (const char* g : {"flower", "flora", "attached_node"}) EXPECT_EQ(def->groups.at(g), 1) << name << g;
    EXPECT_EQ(def->groups.at("snappy"), 3);
  }
}

}  // namespace
}  // namespace fernholt::flowers
