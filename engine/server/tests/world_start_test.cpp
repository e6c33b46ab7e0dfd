// What a server does with the world folder as it starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/server/tests/test_content.h"
#include "testing/test_server.h"

namespace qv {
namespace {

TEST(WorldStart, RemovesTemporaryFilesOfInterruptedSavesAndNothingElse) {
  testing::TestServer ts(test_content::with_content());
  ts.set_layers({0, 0, 0}, {"s"}, {{'s', "testmod:stone"}});
  ts.stop();
  const struct {
    const char* file;
    bool removed;
  } kCases[] = {
      {"world/.map.db.tmp-a1B2c3", true},
      {"world/.time.txt.tmp-Zz9y8x", true},
      {"world/modstore/.data.txt.tmp-000000", true},  // a mod's own folder
      {"world/.map.db.tmp-ab", false},                // not what a save leaves
      {"world/notes.tmp-abcdef", false},
      {"world/.notes.tmp-abc!ef", false},
      {"world/.hidden", false},
  };
  for (const auto& c : kCases) ts.dir().write(c.file, "left over");
  ASSERT_TRUE(ts.restart());
  for (const auto& c : kCases) EXPECT_EQ(!std::filesystem::exists(ts.dir().file(c.file)), c.removed) << c.file;
  ts.load_area({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(ts.node({0, 0, 0}), "testmod:stone");
}

// One process, or one server, at a time on a world: a second is refused at once and touches
// nothing; once the first is gone, the world starts again.
TEST(WorldStart, AWorldInUseIsRefusedUntilItsServerStops) {
  testing::TestServer ts(test_content::with_content());
  ts.set_layers({0, 0, 0}, {"s"}, {{'s', "testmod:stone"}});
  ts->wait_for_saves();
  const std::filesystem::path world = ts->world_path();
  auto second = [&] {
    ServerConfig cfg;
    cfg.world_path = world;
    cfg.game = GameSpec{"testgame", "Test game", test_content::with_content()};
    return std::make_unique<Server>(std::move(cfg));
  };
  const std::string map_before = ts.dir().read("world/map.db");
  auto refused = second();
  EXPECT_FALSE(refused->start());
  EXPECT_EQ(refused->start_refusal(),
            "world " + world.string() + " is in use by another process (pid " + std::to_string(getpid()) + ")");
  refused.reset();
  EXPECT_EQ(ts.dir().read("world/map.db"), map_before);
  EXPECT_TRUE(ts->running());

  ts.stop();
  auto after = second();
  ASSERT_TRUE(after->start());
  after->load_area({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(after->map().get_node({0, 0, 0}).content, after->registry().content_id("testmod:stone"));
}

}  // namespace
}  // namespace qv
