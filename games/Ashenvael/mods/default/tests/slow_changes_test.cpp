// The world's slow changes (leaf decay, grass, lava, plants) over many steps under fixed seeds:
// the same world comes out, node for node, as the reference run recorded here.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "engine/world/map.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::default_::test {
namespace {

using qv::Vec3s;

constexpr Vec3s kMin{-4, -1, -4}, kMax{27, 9, 27};

// A small wood on a grass floor: two trees, a crown without a trunk, bare dirt, lava beside
// water, papyrus at the water's edge and a stone slab over part of the grass.
void build_wood(qv::testing::TestServer& ts) {
  auto put = [&ts](Vec3s p, const char* name) { ts->set_node(p, {name, 0, 0}); };
  for (int x = 0; x < 24; ++x)
    for (int z = 0; z < 24; ++z) put({x, 0, z}, (x + 2 * z) % 7 == 0 ? "default:dirt" : "default:dirt_with_grass");
  const Vec3s trunks[] = {{4, 1, 4}, {16, 1, 12}};
  for (Vec3s t : trunks) {
    for (int y = 0; y < 4; ++y) put(t + Vec3s{0, y, 0}, "default:tree");
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = 3; dy <= 5; ++dy)
        for (int dz = -2; dz <= 2; ++dz)
          if (dx || dz || dy > 3) put(t + Vec3s{dx, dy, dz}, (dx + dz + dy) % 5 ? "default:leaves" : "default:apple");
  }
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = 0; dy <= 2; ++dy)
      for (int dz = -1; dz <= 1; ++dz) put(Vec3s{10, 4, 20} + Vec3s{dx, dy, dz}, "default:leaves");
  put({20, 0, 3}, "default:lava_source");
  put({21, 0, 3}, "default:water_source");
  put({21, 0, 4}, "default:water_source");
  put({20, 1, 4}, "default:papyrus");
  put({20, 0, 4}, "default:dirt");
  for (int x = 0; x < 6; ++x)
    for (int z = 16; z < 22; ++z) put({x, 1, z}, "default:stone");
}

uint64_t digest(qv::testing::TestServer& ts, std::map<std::string, int>& counts) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  for (int z = kMin.z; z <= kMax.z; ++z)
    for (int y = kMin.y; y <= kMax.y; ++y)
      for (int x = kMin.x; x <= kMax.x; ++x) {
        const qv::NodeInfo n = ts->node_info({x, y, z});
        ++counts[n.name];
        for (char c : n.name) mix(static_cast<unsigned char>(c));
        mix(n.param2);
      }
  return h;
}

TEST(SlowChanges, AWoodChangesTheSameWayUnderFixedSeeds) {
  World w({}, {.settings = {{"time_speed", "0"}}});
  w.join_near_origin();
  w.ts.teleport("alice", {12, 1, 12});
  build_wood(w.ts);
  w.ts.step(300, 0.5f);
  std::map<std::string, int> counts;
  const uint64_t h = digest(w.ts, counts);
  // Recorded from the reference run: some leaves decayed, grass spread and died under the slab,
  // the lava cooled.
  const std::map<std::string, int> expected = {
      {"air", 10493},          {"default:apple", 30},        {"default:dirt", 53},
      {"default:dirt_with_grass", 520}, {"default:leaves", 118}, {"default:obsidian", 1},
      {"default:papyrus", 1},  {"default:stone", 36},        {"default:tree", 8},
      {"default:water_flowing", 2},     {"default:water_source", 2},
  };
  EXPECT_EQ(counts, expected);
  EXPECT_EQ(h, 3886684416304407724ull);
}

}  // namespace
}  // namespace ashenvael::default_::test
