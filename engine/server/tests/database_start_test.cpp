// The checks of map.db and players.db as a server starts: how much each reads, what a file in use
// or damaged in a way a quick look misses is told, and what the record of a clean stop spares.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/fs.h"
#include "engine/core/text.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/server/tests/test_content.h"
#include "engine/shell/map_catalogue.h"
#include "engine/storage/clean_stop.h"
#include "testing/raw_block_rows.h"
#include "testing/test_server.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEveryPageLine = "checking every page of map.db";
constexpr const char* kUnchangedLine = "map.db is unchanged since the server stopped cleanly";

// Every database gets the long-check notice, and a locked one is waited for briefly.
testing::TestServerOptions checked_start() {
  return {.configure = [](ServerConfig& cfg) {
    cfg.database_check_notice_bytes = 0;
    cfg.database_busy_wait_ms = 50;
  }};
}

// A world with a stone at (3,5,3) and alice holding three apples, stopped and saved.
void make_world(testing::TestServer& ts) {
  ts.join("alice");
  ts.set_layers({3, 5, 3}, {"s"}, {{'s', "testmod:stone"}});
  ts.player("alice").inventory().add_item(ts->registry(), "main", ItemStack("testmod:apple", 3));
  ts.stop();
}

int64_t query_int(const fs::path& db, const std::string& sql) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr);
  const int64_t v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  sqlite3_close(h);
  return v;
}

// Overwrites bytes of a file where they are: same inode, same size.
void overwrite_in_place(const fs::path& file, size_t at, const std::string& bytes) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(at));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Sets the file's modification time back to what it was: a change a clean stop's record cannot see.
void restore_mtime(const fs::path& file, const struct stat& before) {
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// The first line holding text, or none.
std::optional<std::string> line_with(const std::vector<std::string>& lines, std::string_view text) {
  for (const auto& line : lines)
    if (line.find(text) != std::string::npos) return line;
  return std::nullopt;
}

// The log lines from the `from`-th on: those of the last start.
std::vector<std::string> lines_since(const testing::TestServer& ts, size_t from) {
  std::vector<std::string> lines = ts.log_lines();
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())));
  return lines;
}

// A byte of the name in players.db's name index changed: the table still holds alice, but a
// lookup through the index would not find her and make her new. The start reads the whole file,
// compares the index with the table, and refuses.
TEST(DatabaseStart, ADamagedNameIndexInPlayersDbRefusesTheStart) {
  testing::TestServer ts(test_content::with_content());
  make_world(ts);
  const fs::path players = ts.dir().file("world/players.db");
  const int64_t page_size = query_int(players, "PRAGMA page_size");
  const int64_t root =
      query_int(players, "SELECT rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = 'player'");
  ASSERT_GT(root, 1);
  const std::string before = ts.dir().read("world/players.db");
  const size_t page_start = static_cast<size_t>((root - 1) * page_size);
  const size_t at = before.find("alice", page_start);
  ASSERT_LT(at, page_start + static_cast<size_t>(page_size)) << "the name is in the index's page";
  overwrite_in_place(players, at + 4, "f");
  const std::string damaged = ts.dir().read("world/players.db");

  EXPECT_FALSE(ts.try_restart());
  const auto refusal = line_with(ts.log_lines(), "players.db is damaged");
  ASSERT_TRUE(refusal) << join(ts.log_lines(), "\n");
  EXPECT_EQ(ts->start_refusal(), *refusal);
  EXPECT_EQ(ts.dir().read("world/players.db"), damaged) << "left as it was";
}

// A database another program holds locked is waited for, then told as in use, with no advice to
// restore or move it (moving players.db aside would make every player new).
TEST(DatabaseStart, ADatabaseAnotherProgramHoldsLockedIsToldAsInUse) {
  for (const char* file : {"map.db", "players.db"}) {
    SCOPED_TRACE(file);
    testing::TestServer ts(test_content::with_content(), checked_start());
    make_world(ts);
    const fs::path path = ts.dir().file(std::string("world/") + file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_FALSE(ts.try_restart());
    const std::string& why = ts->start_refusal();
    EXPECT_NE(why.find(std::string(file) + " is in use by another program"), std::string::npos) << why;
    for (const char* advice : {"damaged", "backup", "move", "aside"})
      EXPECT_EQ(why.find(advice), std::string::npos) << advice << ": " << why;

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(ts.restart()) << "once the other program lets go";
    ts.join("alice");
    EXPECT_EQ(ts.player("alice").inventory().get_list("main")->count_item("testmod:apple"), 3);
  }
}

// What SQLite's check reports spans lines; the refusal stays one log line.
TEST(DatabaseStart, TheRefusalOfADamagedDatabaseIsOneLine) {
  testing::TestServer ts(test_content::with_content());
  make_world(ts);
  const fs::path map = ts.dir().file("world/map.db");
  const int64_t page_size = query_int(map, "PRAGMA page_size");
  const int64_t root = query_int(map, "SELECT rootpage FROM sqlite_master WHERE name = 'blocks'");
  // The table's root, an interior page, marked a leaf: its child pointers read as rows out of
  // order, which SQLite reports under a heading line.
  const size_t root_at = static_cast<size_t>((root - 1) * page_size);
  ASSERT_GT(root, 1);
  ASSERT_EQ(ts.dir().read("world/map.db")[root_at], '\x05') << "an interior page";
  overwrite_in_place(map, root_at, "\x0d");
  // Written past SQLite, maybe within the clock tick of the stop: as after a crash, no record counts.
  fs::remove(ts.dir().file("world/clean_stop.txt"));
  EXPECT_FALSE(ts.try_restart());
  const auto refusal = line_with(ts.log_lines(), "map.db is damaged");
  ASSERT_TRUE(refusal) << join(ts.log_lines(), "\n");
  EXPECT_NE(refusal->find("in database main"), std::string::npos) << *refusal;
  EXPECT_EQ(refusal->find('\n'), std::string::npos) << *refusal;
  EXPECT_EQ(ts->start_refusal(), *refusal);
}

// After a clean stop the next start skips the page-by-page read of an unchanged map.db; after a
// crash, or once the file changed, the full check runs again, with a line before and after it.
TEST(DatabaseStart, OnlyAStartAfterACleanStopWithTheFileUnchangedSkipsReadingEveryPage) {
  struct Case {
    const char* what;
    std::function<void(testing::TestServer&)> between;
    bool every_page;
  };
  const Case kCases[] = {
      {"a clean stop", [](testing::TestServer&) {}, false},
      {"a crash", [](testing::TestServer& ts) {
         // A server that starts and dies without stopping.
         const pid_t child = fork();
         ASSERT_GE(child, 0);
         if (child == 0) _exit(ts.try_restart() && !fs::exists(ts.dir().file("world/clean_stop.txt")) ? 0 : 1);
         int status = 0;
         ASSERT_EQ(waitpid(child, &status, 0), child);
         ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the running server removed the record";
       }, true},
      {"a block written since", [](testing::TestServer& ts) {
         testing::write_raw_row(ts.dir().file("world/map.db"), BlockPos{{5, 5, 5}},
                                testing::read_raw_row(ts.dir().file("world/map.db"), BlockPos{{0, 0, 0}}));
       }, true},
      {"no record", [](testing::TestServer& ts) { fs::remove(ts.dir().file("world/clean_stop.txt")); }, true},
      {"a journal beside it", [](testing::TestServer& ts) { ts.dir().write("world/map.db-journal", ""); }, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    testing::TestServer ts(test_content::with_content(), checked_start());
    make_world(ts);
    ASSERT_TRUE(fs::exists(ts.dir().file("world/clean_stop.txt")));
    c.between(ts);
    const size_t before = ts.log_lines().size();
    ASSERT_TRUE(ts.restart());
    const std::vector<std::string> lines = lines_since(ts, before);
    EXPECT_EQ(line_with(lines, kEveryPageLine).has_value(), c.every_page) << join(lines, "\n");
    EXPECT_EQ(line_with(lines, "map.db reads whole").has_value(), c.every_page) << join(lines, "\n");
    EXPECT_EQ(line_with(lines, kUnchangedLine).has_value(), !c.every_page) << join(lines, "\n");
    EXPECT_TRUE(line_with(lines, "checking every page of players.db")) << "players.db is always read whole";
    EXPECT_FALSE(fs::exists(ts.dir().file("world/clean_stop.txt"))) << "a running server leaves no record";
    ts.load_area({3, 5, 3}, {3, 5, 3});
    EXPECT_EQ(ts.node({3, 5, 3}), "testmod:stone");
  }
}

// A block damaged on disk behind an unchanged stamp: the start trusts the record, so the damage
// shows only when the block is read. That block is logged, never made anew and never written over,
// however the land round it is played, generated and saved; nor is the rest of its chunk made again
// when the damaged block is the one that tells whether the chunk was generated.
TEST(DatabaseStart, ABlockThatDoesNotReadIsNeverGeneratedAgainNorWrittenOver) {
  const struct {
    const char* what;
    BlockPos block;
  } kCases[] = {{"a block inside its chunk", {{0, 0, 0}}}, {"the chunk's first block", {{-2, -2, -2}}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    testing::TestServer ts(test_content::with_content(), checked_start());
    ts.set_layers({3, 21, 3}, {"s"}, {{'s', "testmod:stone"}});  // in block (0,1,0), the same chunk
    ts.set_layers(block_origin(c.block), {"s"}, {{'s', "testmod:stone"}});  // a row like no other
    make_world(ts);
    const fs::path map = ts.dir().file("world/map.db");
    const std::string row = testing::read_raw_row(map, c.block);
    ASSERT_FALSE(row.empty());
    const std::string file = ts.dir().read("world/map.db");
    const size_t at = file.find(row);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(file.find(row, at + 1), std::string::npos) << "the row is found once";
    struct stat before {};
    ASSERT_EQ(stat(map.c_str(), &before), 0);
    overwrite_in_place(map, at, "\x7f");  // a row format no save writes
    restore_mtime(map, before);
    const std::string damaged = testing::read_raw_row(map, c.block);
    ASSERT_NE(damaged, row);

    const size_t lines_before = ts.log_lines().size();
    ASSERT_TRUE(ts.restart());
    EXPECT_TRUE(line_with(lines_since(ts, lines_before), kUnchangedLine)) << join(ts.log_lines(), "\n");
    ts.join("alice");
    const Vec3s corner = block_origin(c.block);
    ts.load_area(corner, corner);
    EXPECT_TRUE(line_with(ts.log_lines(), "could not be read")) << join(ts.log_lines(), "\n");
    EXPECT_TRUE(ts->map().is_corrupt(c.block));
    ts->generation_queue().generate_area(ts.server(), {-32, -32, -32}, {47, 47, 47});  // as the map tool asks
    EXPECT_EQ(ts->map().get_block(c.block), nullptr) << "nothing generated in its place";
    ts.load_area({3, 21, 3}, {3, 21, 3});
    EXPECT_EQ(ts.node({3, 21, 3}), "testmod:stone") << "the rest of the chunk is not made again";
    ts.set_layers({3, 100, 3}, {"s"}, {{'s', "testmod:stone"}});  // in the next chunk up
    ts.step(20);
    ts.stop();
    EXPECT_EQ(testing::read_raw_row(map, c.block), damaged) << "never written over";
    EXPECT_NE(testing::read_raw_row(map, BlockPos{{0, 6, 0}}), "") << "the land round it is saved";
    ASSERT_TRUE(ts.restart());
    ts.load_area(corner, corner);
    EXPECT_TRUE(ts->map().is_corrupt(c.block)) << "still told, still kept";
    ts.stop();
    EXPECT_EQ(testing::read_raw_row(map, c.block), damaged);
  }
}

// A map installed from the catalogue whose archive carries an empty players.db starts: nobody has
// played it here, so nobody's data can be lost. Once it has been played here, the same emptied
// file refuses the start again.
TEST(DatabaseStart, AMapInstalledFromTheCatalogueStartsWithAnEmptyDatabaseFileUntilPlayedHere) {
  testing::TempDir archives("archives");
  {
    testing::TestServer maker(test_content::with_content());
    make_world(maker);  // played where the map was made: it carries time.txt, auth.txt and blocks
    fs::copy(maker.dir().file("world"), archives.file("castle"), fs::copy_options::recursive);
  }
  archives.write("castle/players.db", "");
  archives.write("catalogue.json", R"({"maps": [{"mid": "m1", "name": "world", "archive": "castle"}]})");
  Settings settings;
  settings.set(kOnlineMapsFolderSetting, archives.path().string());
  settings.set(kOnlineMapsCatalogueSetting, archives.file("catalogue.json").string());
  testing::TestServer ts(test_content::with_content(), {.start = false});
  MapCatalogue catalogue(settings, ts.dir().path());
  ASSERT_TRUE(catalogue.load());
  const DownloadResult installed = catalogue.download_now(*catalogue.find("m1"));
  ASSERT_TRUE(installed.ok) << installed.error;
  ASSERT_EQ(installed.world, ts.dir().file("world"));

  ASSERT_TRUE(ts.start()) << join(ts.log_lines(), "\n");
  ts.load_area({3, 5, 3}, {3, 5, 3});
  EXPECT_EQ(ts.node({3, 5, 3}), "testmod:stone");
  ts.join("bob");
  ts.stop();

  ts.dir().write("world/players.db", "");
  EXPECT_FALSE(ts.try_restart());
  EXPECT_NE(ts->start_refusal().find("players.db is empty or holds no table, but the world has been played"),
            std::string::npos)
      << ts->start_refusal();
}

}  // namespace
}  // namespace qv
