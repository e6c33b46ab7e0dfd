// The world's overview drawn through the server: structures from every neighbouring chunk are
// in the picture, across the bands it is drawn in too, and the blocks drawn leave memory saved
// as it goes.
#include "engine/server/world_overview.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <vector>

#include "engine/mapgen/chunk.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/server/tests/test_content.h"
#include "testing/test_server.h"

namespace qv {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool lit(int col, int row) const {
    const size_t i = (static_cast<size_t>(row) * width + col) * 3;
    return rgb[i] != 0 || rgb[i + 1] != 0 || rgb[i + 2] != 0;
  }
};

Picture read_png(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture p;
  if (!png_image_begin_read_from_file(&image, path.string().c_str())) return p;
  image.format = PNG_FORMAT_RGB;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return {};
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  return p;
}

// Every chunk holding y = 0 draws a line of stone just past its north and its west border,
// into chunks that the picture reaches after (north) or before (west) it.
void border_lines(ModContext& ctx) {
  ctx.server().register_on_generated([](Server& s, Vec3s minp, Vec3s maxp, uint32_t) {
    if (minp.y > 0 || maxp.y < 0) return;
    const Node stone{*s.registry().content_id("testmod:stone")};
    for (int i = 0; i < kChunkSize; ++i) {
      s.generation_queue().write_node({static_cast<int16_t>(minp.x + i), 0, static_cast<int16_t>(maxp.z + 1)}, stone, true);
      s.generation_queue().write_node({static_cast<int16_t>(minp.x - 1), 0, static_cast<int16_t>(minp.z + i)}, stone, true);
    }
  });
}

TEST(WorldOverview, DrawsWhatNeighbouringChunksWroteHoldingAFewColumnsOfChunks) {
  testing::TestServer ts(test_content::with_content(border_lines));
  size_t most_loaded = 0;
  ts->generation_queue().register_on_generated(
      [&](Server& s, Vec3s, Vec3s, uint32_t) { most_loaded = std::max(most_loaded, s.map().block_count()); });
  const auto file = ts.dir().file("overview.png");
  // Eleven strips of chunks from north to south: more than one band.
  const int x1 = -40, z1 = -40, x2 = 140, z2 = 780;
  ASSERT_TRUE(render_world_overview(ts.server(), x1, z1, x2, z2, file, {.y_min = -32, .y_max = 47}));
  EXPECT_EQ(ts->map().block_count(), 0u);
  // A chunk column of a band is its 4 strips and the rows north and south, 125 blocks a chunk:
  // the column made, the one read and the one west of it at most, where 6 columns of 13 are made.
  EXPECT_LE(most_loaded, 3u * 6 * 125);

  const Picture pic = read_png(file);
  ASSERT_EQ(pic.width, x2 - x1 + 1);
  ASSERT_EQ(pic.height, z2 - z1 + 1);
  auto is_line = [](int v, int at) { return ((v - at) % kChunkSize + kChunkSize) % kChunkSize == 0; };
  int wrong = 0;
  for (int z = z1; z <= z2; ++z)
    for (int x = x1; x <= x2; ++x) {
      const bool want = is_line(z, 48) || is_line(x, 47);
      wrong += pic.lit(x - x1, z2 - z) != want;  // north at the top
    }
  EXPECT_EQ(wrong, 0);

  // What was drawn was saved: the lines read back from the store.
  ts.load_area({47, 0, 5}, {47, 0, 5});
  EXPECT_EQ(ts.node({47, 0, 5}), "testmod:stone");
}

}  // namespace
}  // namespace qv
