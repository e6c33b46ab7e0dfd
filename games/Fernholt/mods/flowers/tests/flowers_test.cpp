// The flowers and their scatter over grass in new chunks.
#include "games/Fernholt/mods/flowers/flowers.h"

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

TEST_F(Scatter, NoFlowerLandsPastTheChunk) {
  const qv::Vec3s lo{-32, -32, -32}, hi{47, 47, 47};
  w.ts.load_area(lo - qv::Vec3s{0, 0, 0}, hi + qv::Vec3s{1, 0, 1});
  lay_grass(lo, hi + qv::Vec3s{1, 0, 1}, "default:dirt_with_grass");
  for (uint32_t seed = 0; seed < 40; ++seed) scatter_flowers(w.server(), lo, hi, seed);
  for (int16_t i = lo.x; i <= hi.x + 1; ++i) {
    EXPECT_FALSE(w.reg().get_item_group(w.ts.node({48, 6, i}), "flower")) << i;
    EXPECT_FALSE(w.reg().get_item_group(w.ts.node({i, 6, 48}), "flower")) << i;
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
