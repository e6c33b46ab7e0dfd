// Structure writes waiting for an ungenerated chunk are kept in the world folder across runs.
#include <gtest/gtest.h>

#include "engine/mapgen/generation_queue.h"
#include "engine/mapgen/pending_file.h"
#include "engine/server/tests/test_content.h"
#include "testing/test_server.h"

namespace qv {
namespace {

TEST(MapgenPending, ASchematicIntoAnUngeneratedChunkIsWholeAfterARestart) {
  testing::TestServer ts(test_content::with_content(), {.settings = {{"map_save_interval", "1"}}});
  ts.load_area({40, 20, 0}, {47, 22, 2});  // chunk (0,0,0) only
  // 3×3×3 at x 46..48: the x = 48 layer is in chunk (1,0,0), not generated yet.
  Schematic cube{{3, 3, 3}, {"testmod:stone"}, std::vector<SchematicCell>(27), {}};
  ts->generation_queue().place_schematic({46, 20, 0}, cube, {});
  ASSERT_EQ(ts->generation_queue().pending_count(), 9u);
  ts.step(1.5);  // the periodic save writes the pending file too
  EXPECT_NE(ts.dir().read("world/" + std::string(kPendingFileName)).find("testmod:stone"), std::string::npos);

  ASSERT_TRUE(ts.restart());
  EXPECT_EQ(ts->generation_queue().pending_count(), 9u);
  ts.load_area({46, 20, 0}, {48, 22, 2});
  EXPECT_EQ(ts->generation_queue().pending_count(), 0u);
  for (int z = 0; z < 3; ++z)
    for (int y = 20; y < 23; ++y)
      for (int x = 46; x <= 48; ++x) EXPECT_EQ(ts.node({x, y, z}), "testmod:stone") << x << "," << y << "," << z;
}

}  // namespace
}  // namespace qv
