// Damaged world files: every one is reported with its name, kept as it was (left in place or
// moved aside), never reset in silence and never written over with a guessed value.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/core/fs.h"
#include "engine/core/text.h"
#include "engine/server/tests/test_content.h"
#include "testing/test_server.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A world with a stone at (3,5,3) and alice holding three apples, stopped and saved.
void make_world(testing::TestServer& ts) {
  ts.join("alice");
  ts.set_layers({3, 5, 3}, {"s"}, {{'s', "testmod:stone"}});
  ts.player("alice").inventory().add_item(ts->registry(), "main", ItemStack("testmod:apple", 3));
  ts.stop();
}

// The damaged text is in the file now, or in one of its copies set aside.
bool kept_somewhere(const fs::path& file, const std::string& damaged) {
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(file.filename().string(), 0) != 0) continue;
    if (read_file(entry.path()).value_or("").find(damaged) != std::string::npos) return true;
  }
  return false;
}

bool any_log_line_has(const testing::TestServer& ts, std::string_view text) {
  for (const auto& line : ts.log_lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

std::string half(const std::string& s) { return s.substr(0, s.size() / 2); }

// An SQLite file with every page but the first (its header and table list) overwritten, and its
// change counter moved on, so a connection that has it open reads the new pages.
std::string with_damaged_pages(const std::string& db) {
  std::string out = db;
  size_t page = (static_cast<uint8_t>(db[16]) << 8) | static_cast<uint8_t>(db[17]);
  if (page == 1) page = 65536;
  for (size_t i = page; i < out.size(); ++i) out[i] = static_cast<char>(0xa5 ^ (i & 0x3f));
  out[27] = static_cast<char>(out[27] + 1);
  return out;
}

// A whole SQLite database holding a table of another name alone.
std::string database_without_the_table(const testing::TempDir& dir) {
  const fs::path path = dir.file("tableless.db");
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE something_else (x)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return read_file(path).value_or("");
}

TEST(DamagedWorldFiles, EachFileAndKindOfDamageIsReportedAndKept) {
  using Damage = std::function<std::string(const std::string& original)>;
  struct Case {
    const char* file;
    const char* kind;
    Damage damage;
    bool starts;
    const char* reported;  // text of the log line that names the damage; null when nothing shows it
  };
  const Damage emptied = [](const std::string&) { return std::string(); };
  const Damage truncated = [](const std::string& s) { return half(s); };
  const Damage garbled = [](const std::string& s) { return "\x01\xff garbage = = \"\"\"\n" + half(s); };
  auto text = [](std::string t) { return Damage([t](const std::string&) { return t; }); };
  testing::TempDir scratch("damaged");
  const Damage without_table = text(database_without_the_table(scratch));
  const Case kCases[] = {
      {"time.txt", "emptied", emptied, false, "time.txt"},
      {"time.txt", "truncated", text("game_time = 12.5\ntime_of_d"), false, "time.txt:2"},
      {"time.txt", "garbled", garbled, false, "time.txt"},
      {"time.txt", "not a number", text("game_time = abc\ntime_of_day = 0.5\nday_count = 1\n"), false,
       "game_time = abc"},
      {"time.txt", "dangling block", text("game_time = 5\ntime_of_day = \"\"\"\nday_count = 1\n"), false,
       "time.txt:2"},
      {"time.txt", "extreme day count", text("game_time = 5\ntime_of_day = 0.5\nday_count = 1e11\n"), false,
       "day_count = 1e11"},
      {"time.txt", "extreme game time", text("game_time = 1e400\n"), false, "game_time = 1e400"},
      {"mapgen.conf", "emptied", emptied, false, "the world's seed is missing"},
      {"mapgen.conf", "truncated", text("mg_name = singlen"), false, "mapgen.conf"},
      {"mapgen.conf", "garbled", garbled, false, "mapgen.conf"},
      {"mapgen.conf", "seed with letters", text("seed = 99x\nmg_name = singlenode\n"), false, "seed = 99x"},
      {"mapgen.conf", "seed past 64 bits", text("seed = 99999999999999999999999\nmg_name = singlenode\n"), false,
       "seed = 99999999999999999999999"},
      {"mapgen.conf", "unknown generator", text("seed = 42\nmg_name = nosuch\n"), false, "mg_name = nosuch"},
      {"mapgen.conf", "extreme water level", text("seed = 42\nmg_name = singlenode\nwater_level = 1e300\n"), false,
       "water_level = 1e300"},
      {"world.conf", "emptied", emptied, true, nullptr},
      {"world.conf", "garbled", garbled, true, "world.conf:1"},
      {"world.conf", "no game named", text("\x01\xff garbage\nbackend = sqlite3\n"), true,
       "world.conf is damaged and kept as"},
      {"auth.txt", "truncated line", text("alice::interact"), true, "auth.txt line 1"},
      {"auth.txt", "NUL in a privilege", text(std::string("alice::inter\0act:-1\n", 20)), true,
       "auth.txt line 1"},
      {"auth.txt", "garbled", garbled, true, "auth.txt line 1"},
      {"auth.txt", "extreme last login", text("alice::interact,shout:1e300\n"), true, "auth.txt line 1"},
      {"map.db", "garbled", garbled, false, "map.db is damaged"},
      {"map.db", "truncated", truncated, false, "map.db is damaged"},
      {"map.db", "damaged pages", with_damaged_pages, false, "map.db is damaged"},
      {"map.db", "emptied", emptied, false, "map.db is empty or holds no table"},
      {"map.db", "without its table", without_table, false, "map.db is empty or holds no table"},
      {"players.db", "garbled", garbled, false, "players.db is damaged"},
      {"players.db", "truncated", truncated, false, "players.db is damaged"},
      {"players.db", "damaged pages", with_damaged_pages, false, "players.db is damaged"},
      {"players.db", "emptied", emptied, false, "players.db is empty or holds no table"},
      {"players.db", "without its table", without_table, false, "players.db is empty or holds no table"},
      {"block_handlers.txt", "garbled", garbled, true, "block_handlers.txt"},
      {"mapgen_pending.txt", "garbled", garbled, true, "mapgen_pending.txt"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.file) + ", " + c.kind);
    testing::TestServer ts(test_content::with_content());
    make_world(ts);
    const std::string name = std::string("world/") + c.file;
    const fs::path file = ts.dir().file(name);
    const std::string damaged = c.damage(ts.dir().read(name));
    ts.dir().write(name, damaged);
    const std::string mapgen_before = ts.dir().read("world/mapgen.conf");

    EXPECT_EQ(ts.try_restart(), c.starts);
    if (c.reported) {
      EXPECT_TRUE(any_log_line_has(ts, c.reported)) << join(ts.log_lines(), "\n");
    }
    if (c.starts) {
      ts.join("alice");
      EXPECT_EQ(ts.node({3, 5, 3}), "testmod:stone");
      ts.stop();
    }
    if (!damaged.empty()) {
      EXPECT_TRUE(kept_somewhere(file, damaged)) << "the damaged file is kept";
    }
    if (!c.starts) {
      EXPECT_EQ(ts.dir().read(name), damaged) << "a file that stops the start is left as it was";
    }
    if (std::string(c.file) != "mapgen.conf") {
      EXPECT_EQ(ts.dir().read("world/mapgen.conf"), mapgen_before) << "the seed is never written over";
    }
  }
}

// A row of players.db whose inventory does not read: copied aside in the database, the
// player told, the log names the file; the player keeps the rest of the record.
TEST(DamagedWorldFiles, APlayerRowThatDoesNotReadIsKeptAsideAndThePlayerTold) {
  testing::TestServer ts(test_content::with_content());
  ts.join("alice");
  ts.teleport("alice", {4, 6, 4});
  ts.stop();
  const std::string db_path = (ts.dir().path() / "world" / "players.db").string();
  const std::string garbage = "List main 32\nItem \"unterminated";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(db_path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE player SET inventory = ?1 WHERE name = 'alice'", -1, &st, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(st, 1, garbage.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  ASSERT_TRUE(ts.restart());
  ts.join("alice");
  EXPECT_TRUE(any_log_line_has(ts, "players.db: the row of player alice"));
  const auto chat = ts.chat_lines("alice");
  EXPECT_NE(std::find(chat.begin(), chat.end(),
                      "Your saved inventory could not be read; it is kept for the server's operator."),
            chat.end());
  EXPECT_EQ(ts.player("alice").get_pos(), (Vec3f{4, 6, 4})) << "the rest of the record is kept";
  ts.stop();

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(db_path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT inventory FROM player_damaged WHERE name = 'alice'", -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), garbage);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// players.db damaged while the server runs: a player whose record cannot be read is refused,
// never made new, and the file is not written.
TEST(DamagedWorldFiles, APlayerWhoseRecordCannotBeReadIsRefusedAndNeverMadeNew) {
  testing::TestServer ts(test_content::with_content());
  make_world(ts);
  ASSERT_TRUE(ts.restart());
  const std::string damaged = with_damaged_pages(ts.dir().read("world/players.db"));
  ts.dir().write("world/players.db", damaged);

  std::string why;
  EXPECT_FALSE(ts->join("alice", &why));
  EXPECT_NE(why.find("the saved data of alice cannot be read"), std::string::npos) << why;
  EXPECT_TRUE(any_log_line_has(ts, "restore a backup of")) << join(ts.log_lines(), "\n");
  EXPECT_EQ(ts->player("alice"), nullptr);
  ts.step(10);
  ts.stop();
  EXPECT_EQ(ts.dir().read("world/players.db"), damaged);
}

// A database the process may not write refuses the start, rather than a session whose every
// save is refused. The start is tried in a child process; as root, one that has dropped to an
// ordinary user, for whom a file without write permission cannot be written.
TEST(DamagedWorldFiles, ADatabaseThatCannotBeWrittenRefusesTheStart) {
  for (const char* file : {"map.db", "players.db"}) {
    SCOPED_TRACE(file);
    testing::TestServer ts(test_content::with_content());
    make_world(ts);
    const std::string name = std::string("world/") + file;
    const std::string before = ts.dir().read(name);
    fs::permissions(ts.dir().path(), fs::perms::all);
    for (const auto& entry : fs::recursive_directory_iterator(ts.dir().path()))
      fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : fs::perms(0666));
    fs::permissions(ts.dir().file(name), fs::perms(0444));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      constexpr uid_t kNobody = 65534;
      if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(4);
      if (ts.try_restart()) _exit(1);
      const std::string& why = ts->start_refusal();
      _exit(why.find(std::string(file) + " cannot be written") != std::string::npos ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: started; 2: refused without naming the file";
    EXPECT_EQ(ts.dir().read(name), before);
  }
}

}  // namespace
}  // namespace qv
