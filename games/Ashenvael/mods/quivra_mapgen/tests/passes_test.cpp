// The cave passes and the plant placers over fixture chunks: which run for a chunk's top, and
// where they put what.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/quivra_mapgen/passes.h"
#include "games/Ashenvael/mods/quivra_mapgen/tests/fixture.h"
#include "games/Ashenvael/mods/wildgrowth/placers.h"

namespace ashenvael::quivra_mapgen {
namespace {

using qv::Vec3s;
using test::RealmWorld;

// Every placer, then every pass, over the chunk box whose top is maxp.y.
void run_all(qv::Server& s, Vec3s minp, Vec3s maxp) {
  for (const auto& p : wildgrowth::placer_passes()) qv::builtin::run_chunk_pass(s, p, minp, maxp);
  for (const auto& p : cave_passes()) qv::builtin::run_chunk_pass(s, p, minp, maxp);
}

std::string repeat(const std::string& row, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? "\n" : "") + row;
  return out;
}

// A slab one node thick with air above and below, 32 rows deep, in bands along x: stone (32),
// ice (16), grassy dirt (16), sand under still water (16), jungle vines (16).
constexpr int kRows = 32;
void build_slab(qv::testing::TestServer& ts, int y) {
  ts.load_area({0, y - 4, 0}, {95, y + 4, kRows - 1});
  const std::string slab = std::string(32, 's') + std::string(16, 'i') + std::string(16, 'g') + std::string(16, 'a') +
                           std::string(16, 'v');
  const std::string water = std::string(64, ' ') + std::string(16, 'w');
  ts.set_layers({0, y, 0}, {repeat(slab, kRows), repeat(water, kRows)},
                {{'s', "default:stone"}, {'i', "default:ice"}, {'g', "default:dirt_with_grass"}, {'a', "default:sand"},
                 {'v', "wildgrowth:junglevine"}, {'w', "default:water_source"}});
}

// What stands in the layer at height y over the band [x0, x1).
bool band_has(qv::testing::TestServer& ts, int y, int x0, int x1, std::initializer_list<const char*> names) {
  for (int z = 0; z < kRows; ++z)
    for (int x = x0; x < x1; ++x) {
      const std::string n = ts.node({x, y, z});
      for (const char* want : names)
        if (n == want) return true;
    }
  return false;
}

TEST(RealmPasses, EachPassAndPlacerRunsOnlyForChunkTopsInItsWindow) {
  struct Case {
    int top;
    bool roots, stalactites, ceiling_shrooms, stalagmites, crystals, ceiling_icicles, icicles, cave_plants, seaweed,
        corals, hanging_plants, vines;
  };
  const Case cases[] = {
      {47, true, false, false, false, false, true, true, false, true, true, true, true},
      {-33, false, true, true, true, false, true, true, true, true, true, true, false},
      {-113, false, false, true, false, true, false, false, true, false, false, false, false},
      {-513, false, false, false, false, false, false, false, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    RealmWorld w;
    w.ts->set_time_of_day(0);  // night: cave plants need light below 8
    const int y = c.top - 20;
    build_slab(w.ts, y);
    run_all(w.server(), {0, c.top - 79, 0}, {95, c.top, kRows - 1});
    auto& ts = w.ts;
    SCOPED_TRACE(c.top);
    EXPECT_EQ(band_has(ts, y - 1, 48, 64, {"quivra_mapgen:roots", "quivra_mapgen:roots2"}), c.roots);
    EXPECT_EQ(band_has(ts, y - 1, 0, 32,
                       {"quivra_mapgen:stalagtite", "quivra_mapgen:stalagtite1", "quivra_mapgen:stalagtite2",
                        "quivra_mapgen:stalagtite3"}),
              c.stalactites);
    EXPECT_EQ(band_has(ts, y - 1, 32, 48, {"quivra_mapgen:chillshroom_2"}), c.ceiling_shrooms);
    EXPECT_EQ(band_has(ts, y + 1, 0, 32, {"quivra_mapgen:stalagmite0", "quivra_mapgen:stalagmite1", "quivra_mapgen:stalagmite2"}),
              c.stalagmites);
    EXPECT_EQ(band_has(ts, y + 1, 0, 32, {"quivra_mapgen:crystal_1", "quivra_mapgen:crystal_2", "quivra_mapgen:crystal_3"}),
              c.crystals);
    EXPECT_EQ(band_has(ts, y - 1, 32, 48, {"quivra_mapgen:cicicle", "quivra_mapgen:cicicle2"}), c.ceiling_icicles);
    EXPECT_EQ(band_has(ts, y + 1, 32, 48, {"quivra_mapgen:icicle"}), c.icicles);
    EXPECT_EQ(band_has(ts, y + 1, 0, 32, {"wildgrowth:firefung", "wildgrowth:bluemush", "wildgrowth:caveflower"}),
              c.cave_plants);
    EXPECT_EQ(band_has(ts, y + 1, 64, 80, {"wildgrowth:seaweed1", "wildgrowth:seaweed2", "wildgrowth:seaweed3"}), c.seaweed);
    EXPECT_EQ(band_has(ts, y + 1, 64, 80, {"wildgrowth:coral", "wildgrowth:coral1", "wildgrowth:coral2"}), c.corals);
    EXPECT_EQ(band_has(ts, y - 1, 0, 32, {"wildgrowth:hangingplant", "wildgrowth:cavefern"}), c.hanging_plants);
    EXPECT_EQ(band_has(ts, y - 1, 80, 96, {"wildgrowth:junglevine"}), c.vines);
  }
}

// Hanging roots and stalactites replace the node under a surface node, the buried layer; the air
// under a cave's ceiling stays air.
TEST(RealmPasses, HangingFormationsReplaceTheNodeUnderTheSurfaceNotTheAirUnderACeiling) {
  RealmWorld w({}, {}, {});
  auto& ts = w.ts;
  ts.load_area({0, 0, 0}, {31, 15, 31});
  // From the bottom: buried dirt and stone under grassy dirt and surface stone, a cave of air,
  // then a ceiling of dirt and stone under a cover of stone.
  const std::string row = std::string(16, 'd') + std::string(16, 's');
  const std::string top = std::string(16, 'g') + std::string(16, 's');
  ts.set_layers({0, 1, 0},
                {repeat(row, 32), repeat(top, 32), repeat(std::string(32, '.'), 32), repeat(row, 32),
                 repeat(std::string(32, 's'), 32)},
                {{'d', "default:dirt"}, {'s', "default:stone"}, {'g', "default:dirt_with_grass"}, {'.', "air"}});
  run_all(w.server(), {0, -74, 0}, {31, 5, 31});
  int roots = 0, stalactites = 0;
  for (int z = 0; z < 32; ++z)
    for (int x = 0; x < 32; ++x) {
      const std::string buried = ts.node({x, 1, z});
      roots += buried.find("roots") != std::string::npos;
      stalactites += buried.find("stalagtite") != std::string::npos;
      EXPECT_TRUE(buried == (x < 16 ? "default:dirt" : "default:stone") ||
                  buried.rfind(x < 16 ? "quivra_mapgen:roots" : "quivra_mapgen:stalagtite", 0) == 0)
          << buried;
      const std::string under_ceiling = ts.node({x, 3, z});
      EXPECT_EQ(under_ceiling.find("roots"), std::string::npos) << x << "," << z;
      EXPECT_EQ(under_ceiling.find("stalagtite"), std::string::npos) << x << "," << z;
    }
  // One surface dirt in 5 wins, and a root then comes; one surface stone in 50.
  EXPECT_NEAR(roots, 512 / 5, 40);
  EXPECT_NEAR(stalactites, 512 / 50, 12);
  EXPECT_GT(stalactites, 0);
}

struct VineCase {
  const char* name;
  std::vector<std::string> column;  // bottom-up from y 0
  std::vector<std::string> grown;   // the column where the vine's end won its draw
};

// At a vine's upper end, half the time, the node below becomes a vine, whatever it was; never
// where the node six above the end is a vine too. A longer vine thus gains nothing below.
TEST(RealmPasses, VinesReplaceTheNodeBelowTheirUpperEndHalfTheTime) {
  const std::string v = "wildgrowth:junglevine", a = "air", s = "default:stone";
  const VineCase cases[] = {
      {"a one-node vine on stone", {s, v, a}, {v, v, a}},
      {"a one-node vine over air", {a, v, a}, {v, v, a}},
      {"a two-node vine over air", {a, v, v, a}, {a, v, v, a}},
      {"a vine with another vine six above", {s, v, a, a, a, a, a, v, a}, {s, v, a, a, a, a, v, v, a}},
  };
  for (const VineCase& c : cases) {
    RealmWorld w;
    w.ts.load_area({0, 0, 0}, {31, 15, 15});
    for (int y = 0; y < static_cast<int>(c.column.size()); ++y)
      for (int x = 0; x < 32; ++x) w.server().set_node({x, y, 0}, {.name = c.column[y], .param2 = 2});
    run_all(w.server(), {0, -20, 0}, {31, 40, 15});
    int grown = 0;
    for (int x = 0; x < 32; ++x) {
      std::vector<std::string> now;
      for (int y = 0; y < static_cast<int>(c.column.size()); ++y) now.push_back(w.ts.node({x, y, 0}));
      EXPECT_TRUE(now == c.column || now == c.grown) << c.name << " at " << x;
      if (now == c.grown && now != c.column) {
        ++grown;
        for (int y = 0; y < static_cast<int>(now.size()); ++y)
          if (now[y] == v) {
            EXPECT_EQ(w.server().node_info({x, y, 0}).param2, 2) << c.name;
          }
      }
    }
    if (c.grown != c.column) {
      EXPECT_GT(grown, 4) << c.name;
      EXPECT_LT(grown, 28) << c.name;
    }
  }
}

TEST(RealmPasses, CavePlantsByLavaAreFireMushrooms) {
  RealmWorld w;
  auto& ts = w.ts;
  ts->set_time_of_day(0.5f);  // daylight: only the lava decides
  ts.load_area({0, -40, 0}, {63, -20, 63});
  ts.set_layers({0, -30, 0}, {repeat(std::string(64, 's'), 64), repeat("l" + std::string(63, ' '), 64)},
                {{'s', "default:stone"}, {'l', "default:lava_source"}});
  run_all(w.server(), {0, -79, 0}, {63, -1, 63});
  int fire = 0, other = 0;
  for (int z = 0; z < 64; ++z)
    for (int x = 1; x < 64; ++x) {
      const std::string n = ts.node({x, -29, z});
      if (n == "wildgrowth:firefung") {
        ++fire;
        EXPECT_LE(x, 3);
      }
      other += n == "wildgrowth:bluemush" || n == "wildgrowth:caveflower";
    }
  EXPECT_GT(fire, 0);
  EXPECT_EQ(other, 0);  // in daylight without lava, the spot stays empty
}

}  // namespace
}  // namespace ashenvael::quivra_mapgen
