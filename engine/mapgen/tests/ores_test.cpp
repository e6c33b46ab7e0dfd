/*
 * Runs one ore definition at a time over an in-memory box and compares the count generate_ore
 * reports with bounds worked out from the definition. OreBox registers, resolves and generates in
 * a single run call, so a definition dropped while resolving shows up as a count of 0 plus a
 * warning in the world's log capture. A box keeps its cells between runs, so tests that compare
 * results start from fresh ones. The last test drives ore placement through the generation queue
 * on a map instead.
 */
#include "engine/mapgen/ores.h"

#include <gtest/gtest.h>

#include "engine/mapgen/tests/fixture.h"

namespace qv::mgtest {
namespace {

// A 64³ box of stone with its top half air, ores resolved against the test registry.
struct OreBox {
  World w;
  // Must stay declared above content and param2: members initialise in declaration order, and both
  // vectors take their length from area.volume().
  VoxelBox area{{0, 0, 0}, {63, 63, 63}};
  std::vector<ContentId> content;
  std::vector<uint8_t> param2;

  OreBox() : content(area.volume(), kContentAir), param2(area.volume(), 0) {
    for (size_t i = 0; i < content.size(); ++i)
      if (area.position(i).y < 32) content[i] = w.id("test:stone");
  }
  // Replaces the registered ores with def, so ores[0] is the one under test. Content is not reset:
  // a second call on the same box works on what the first left.
  size_t run(OreDef def, uint64_t seed = 7) {
    w.mapgen.clear_registered_ores();
    w.mapgen.register_ore(std::move(def));
    const ResolvedMapgen& res = w.mapgen.resolve(w.reg, w.cap.log);
    if (res.ores.empty()) return 0;
    OreArea t{area, content, param2, nullptr};
    return generate_ore(res.ores[0], seed, t, area.min, area.max);
  }
  size_t count(const std::string& name) const {
    return static_cast<size_t>(std::count(content.begin(), content.end(), w.id(name)));
  }
};

TEST(Ores, ScatterCountFollowsScarcityAndStaysInWherein) {
  // 64³ volume / 8³ scarcity = 512 clusters of 27 cells with 8 ores expected each; half the
  // box is stone, so about 512 * 8 / 2 ore nodes.
  OreBox box;
  size_t placed = box.run({.ore = "test:coal", .wherein = {"test:stone"}, .clust_scarcity = 512});
  EXPECT_EQ(placed, box.count("test:coal"));
  EXPECT_GT(placed, 1500u);
  EXPECT_LT(placed, 2600u);
  for (size_t i = 0; i < box.content.size(); ++i)
    if (box.content[i] == box.w.id("test:coal")) {
      ASSERT_LT(box.area.position(i).y, 32);
    }
}

TEST(Ores, YRangeAndSeedMatter) {
  OreBox a, b, c;
  OreDef def{.ore = "test:coal", .wherein = {"group:stone"}, .clust_scarcity = 200, .y_min = 10, .y_max = 20};
  a.run(def, 1);
  b.run(def, 1);
  c.run(def, 2);
  EXPECT_TRUE(a.content == b.content);
  EXPECT_FALSE(a.content == c.content);
  for (size_t i = 0; i < a.content.size(); ++i)
    if (a.content[i] == a.w.id("test:coal")) {
      const int y = a.area.position(i).y;
      ASSERT_GE(y, 10);
      ASSERT_LE(y, 22);  // a cluster started at y 20 reaches two nodes up
    }
}

TEST(Ores, StratumFillsItsBandExactly) {
  OreBox box;
  // Both ends of the range count: y 5, 6 and 7 give three full layers of 64 * 64, 12288 nodes.
  size_t placed = box.run({.ore_type = "stratum", .ore = "test:iron", .wherein = {"test:stone"}, .y_min = 5, .y_max = 7});
  EXPECT_EQ(placed, 64u * 64u * 3u);
}

TEST(Ores, EveryTypeRunsAndPlacesOnlyIntoWherein) {
  // A scale of 0 leaves only the offset, so this noise is 1 everywhere and beats the sheet's
  // threshold of 0.5 in every column. That makes the sheet and puff counts exact, with min equal
  // to max. For the puff, 2 up, 1 down and the middle node make 4 per column.
  NoiseParams flat_noise{.offset = 1, .scale = 0, .octaves = 1};
  NoiseParams vein_noise{.offset = 0, .scale = 1, .spread = {16, 16, 16}, .seed = 3, .octaves = 2};
  struct Case {
    OreDef def;
    size_t min, max;
  } cases[] = {
      {{.ore_type = "sheet", .ore = "test:iron", .wherein = {"test:stone"}, .y_min = 10, .y_max = 20,
        .noise_threshold = 0.5f, .noise_params = flat_noise, .column_height_min = 2, .column_height_max = 2},
       64u * 64 * 2, 64u * 64 * 2},
      {{.ore_type = "puff", .ore = "test:iron", .wherein = {"test:stone"}, .y_min = 10, .y_max = 20,
        .noise_params = flat_noise, .np_puff_top = NoiseParams{.offset = 2, .scale = 0},
        .np_puff_bottom = NoiseParams{.offset = 1, .scale = 0}},
       64u * 64 * 4, 64u * 64 * 4},
      {{.ore_type = "blob", .ore = "test:iron", .wherein = {"test:stone"}, .clust_scarcity = 4096, .clust_size = 5},
       50, 3000},
      {{.ore_type = "vein", .ore = "test:iron", .wherein = {"test:stone"}, .noise_threshold = 0.1f,
        .noise_params = vein_noise},
       20, 20000},
  };
  for (auto& c : cases) {
    OreBox box;
    size_t placed = box.run(c.def);
    EXPECT_GE(placed, c.min) << c.def.ore_type;
    EXPECT_LE(placed, c.max) << c.def.ore_type;
    EXPECT_EQ(placed, box.count("test:iron")) << c.def.ore_type;
  }
}

TEST(Ores, UnknownOreOrTypeIsDroppedWithAWarning) {
  OreBox box;
  EXPECT_EQ(box.run({.ore = "test:missing", .wherein = {"test:stone"}}), 0u);
  EXPECT_TRUE(box.w.cap.contains(LogLevel::Warning, "test:missing"));
  EXPECT_EQ(box.run({.ore_type = "spiral", .ore = "test:coal", .wherein = {"test:stone"}}), 0u);
  EXPECT_TRUE(box.w.cap.contains(LogLevel::Warning, "spiral"));
}

TEST(Ores, ServiceRunsEveryOreOverAVoxelBuffer) {
  World w;
  w.generation_queue->settings().set("mg_name", "flat");
  w.mapgen.register_ore({.ore_type = "stratum", .ore = "test:iron", .wherein = {"test:stone"}, .y_min = 0, .y_max = 0});
  // Keeps chunk generation from placing the stratum, so the first check sees plain stone before
  // generate_ores replaces it.
  w.generation_queue->settings().set("mg_flags", "noores");
  w.prepare();
  w.generation_queue->generate_chunk({{0, 0, 0}});
  EXPECT_EQ(w.name_at({0, 0, 0}), "test:stone");
  VoxelBuffer vm;
  vm.read_from_map(*w.map, {0, 0, 0}, {15, 15, 15});
  w.generation_queue->generate_ores(vm, {0, 0, 0}, {15, 15, 15});
  // The ores reach the map only here; until then they exist in vm alone.
  vm.write_to_map(*w.map);
  EXPECT_EQ(w.name_at({0, 0, 0}), "test:iron");
  EXPECT_EQ(w.name_at({0, 1, 0}), "test:stone");
}

}  // namespace
}  // namespace qv::mgtest
