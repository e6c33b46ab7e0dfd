/*
 * Renders a map picture into a temporary directory and reads its size back from the raw PNG bytes,
 * then checks node colours by comparing channels rather than fixed values.
 */
#include "engine/mapgen/overview.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/mapgen/tests/fixture.h"
#include "testing/temp_dir.h"

namespace qv::mgtest {
namespace {

// Goes through uint8_t first: where char is signed, a byte of 0x80 or more would otherwise
// sign-extend into the higher bits.
uint32_t be32(const std::string& s, size_t at) {
  return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
         (uint32_t(uint8_t(s[at + 2])) << 8) | uint8_t(s[at + 3]);
}

TEST(Overview, RendersAPictureOfTheRequestedSizeGeneratingChunks) {
  World w;
  w.generation_queue->settings().set("mg_name", "flat");
  w.mapgen.register_biome({.name = "plains", .node_top = "test:grass", .depth_top = 1});
  w.prepare();
  testing::TempDir dir("overview");
  // The corners come with x descending, 10 to -9; both ends count, so the width is 10 + 9 + 1 =
  // 20.
  ASSERT_TRUE(render_overview_png(*w.generation_queue, 10, -5, -9, 14, dir.file("map.png"), {.y_min = -20, .y_max = 40}));
  EXPECT_TRUE(w.generation_queue->is_generated({{0, 0, 0}}));
  std::string png = dir.read("map.png");
  // 33 bytes cover the 8-byte signature and the whole IHDR chunk, so the reads at 16 and 20 stay
  // in bounds.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(be32(png, 16), 20u);  // width: x -9..10
  EXPECT_EQ(be32(png, 20), 20u);  // height: z -5..14
  EXPECT_FALSE(render_overview_png(*w.map, 0, 0, 10, 10, dir.file("no/such/dir/x.png")));
}

TEST(Overview, ColoursByNameAndGroup) {
  World w;
  Rgb water = node_colour(*w.nodes, w.id("test:water"));
  Rgb grass = node_colour(*w.nodes, w.id("test:grass"));
  Rgb stone = node_colour(*w.nodes, w.id("test:stone"));
  EXPECT_GT(water.b, water.r);
  EXPECT_GT(grass.g, grass.r);
  EXPECT_EQ(stone.r, stone.g);
  EXPECT_EQ(node_colour(*w.nodes, w.id("test:iron")), node_colour(*w.nodes, w.id("test:iron")));
}

}  // namespace
}  // namespace qv::mgtest
