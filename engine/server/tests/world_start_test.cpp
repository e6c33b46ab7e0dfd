// What a server does with the world folder as it starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "engine/server/tests/test_content.h"
#include "testing/test_server.h"
#include "testing/unwritable_folder.h"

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

std::unique_ptr<Server> server_on(const std::filesystem::path& world) {
  ServerConfig cfg;
  cfg.world_path = world;
  cfg.game = GameSpec{"testgame", "Test game", test_content::with_content()};
  return std::make_unique<Server>(std::move(cfg));
}

// A second folder whose databases are links to a running world's files (a big map.db moved to
// another disk, then the folder copied) is refused and writes nothing; with the first stopped,
// it plays that world.
TEST(WorldStart, AFolderReachingARunningWorldsDatabasesIsRefused) {
  testing::TestServer ts(test_content::with_content());
  ts.set_layers({0, 0, 0}, {"s"}, {{'s', "testmod:stone"}});
  ts->wait_for_saves();
  const std::filesystem::path first = ts->world_path(), second = ts.dir().file("second");
  std::filesystem::create_directories(second);
  for (const char* file : {"world.conf", "mapgen.conf"}) std::filesystem::copy_file(first / file, second / file);
  for (const char* file : {"map.db", "players.db"}) std::filesystem::create_symlink(first / file, second / file);
  const std::string map_before = ts.dir().read("world/map.db");
  auto files_of = [](const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
  };
  const std::set<std::string> second_before = files_of(second);

  auto refused = server_on(second);
  EXPECT_FALSE(refused->start());
  EXPECT_EQ(refused->start_refusal(), "the world database " + (second / "map.db").string() + ", a link to " +
                                          (first / "map.db").string() + ", is in use by another process");
  refused.reset();
  EXPECT_EQ(ts.dir().read("world/map.db"), map_before);
  std::set<std::string> second_after = files_of(second);
  second_after.erase("world.lock");
  EXPECT_EQ(second_after, second_before);
  EXPECT_TRUE(ts->running());

  ts.stop();
  auto after = server_on(second);
  ASSERT_TRUE(after->start()) << after->start_refusal();
  after->load_area({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(after->map().get_node({0, 0, 0}).content, after->registry().content_id("testmod:stone"));
}

// world.lock is never followed through a link: a link to a file or a dangling one refuses the
// start, the file keeps its bytes and none is made.
TEST(WorldStart, AWorldLockThatIsALinkRefusesTheStartAndIsNotFollowed) {
  for (const bool target_exists : {true, false}) {
    SCOPED_TRACE(target_exists);
    testing::TestServer ts(test_content::with_content());
    ts.stop();
    const std::filesystem::path lock = ts.dir().file("world/world.lock"), target = ts.dir().file("precious.txt");
    if (target_exists) ts.dir().write("precious.txt", "keep me\n");
    std::filesystem::remove(lock);
    std::filesystem::create_symlink(target, lock);
    EXPECT_FALSE(ts.try_restart());
    EXPECT_EQ(ts->start_refusal(), "the world's lock file " + lock.string() +
                                       " is a symbolic link, which is never followed: remove the link and start again");
    EXPECT_EQ(std::filesystem::exists(target), target_exists);
    EXPECT_EQ(ts.dir().read("precious.txt"), target_exists ? "keep me\n" : "");
    std::filesystem::remove(lock);
    EXPECT_TRUE(ts.restart());
  }
}

// A world folder that takes no new file, its files writable, would fail every save: the start
// is refused, naming the folder, and the world plays again once it can be written.
TEST(WorldStart, AWorldFolderThatCannotBeWrittenRefusesTheStart) {
  testing::TestServer ts(test_content::with_content());
  ts.set_layers({0, 0, 0}, {"s"}, {{'s', "testmod:stone"}});
  ts.stop();
  const std::filesystem::path world = ts.dir().file("world");
  {
    testing::UnwritableFolder unwritable(world);
    if (!unwritable.ok()) GTEST_SKIP() << "this system lets the test make no folder unwritable";
    EXPECT_FALSE(ts.try_restart());
    const std::string refusal = ts->start_refusal();
    EXPECT_EQ(refusal.rfind("the world folder " + world.string() + " cannot be written (", 0), 0u) << refusal;
    EXPECT_NE(refusal.find("); the server does not start: make the folder writable"), std::string::npos) << refusal;
    ts.stop();
  }
  ASSERT_TRUE(ts.restart());
  ts.load_area({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(ts.node({0, 0, 0}), "testmod:stone");
}

}  // namespace
}  // namespace qv
