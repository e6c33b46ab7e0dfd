#include "engine/storage/sqlite_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/world/block_serial.h"
#include "engine/world/map.h"
#include "engine/world/tests/ascii_world.h"

namespace qv {
namespace {

using testing_world::TestWorld;

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char tmpl[] = "/tmp/qv_storage_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

std::unique_ptr<SqliteBlockStore> open_store(const std::filesystem::path& p) {
  auto opened = SqliteBlockStore::open(p);
  EXPECT_TRUE(opened.store) << opened.error;
  return std::move(opened.store);
}

// Writes a raw row, bypassing the store (a damaged file).
void write_raw_row(const std::filesystem::path& db, BlockPos pos, const std::string& bytes) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.string().c_str(), &h), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, "INSERT OR REPLACE INTO blocks (pos, data) VALUES (?, ?)", -1, &st, nullptr);
  sqlite3_bind_int64(st, 1, pack_db_pos(pos));
  sqlite3_bind_blob(st, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);
  sqlite3_close(h);
}

std::string read_raw_row(const std::filesystem::path& db, BlockPos pos) {
  sqlite3* h = nullptr;
  sqlite3_open(db.string().c_str(), &h);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, "SELECT data FROM blocks WHERE pos = ?", -1, &st, nullptr);
  sqlite3_bind_int64(st, 1, pack_db_pos(pos));
  std::string out;
  if (sqlite3_step(st) == SQLITE_ROW)
    out.assign(static_cast<const char*>(sqlite3_column_blob(st, 0)), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(h);
  return out;
}

TEST(SqliteStore, PackedPositionsRoundTripAtTheLimits) {
  for (BlockPos b : {BlockPos{{0, 0, 0}}, BlockPos{{-1932, 1932, -1}}, BlockPos{{2047, -2048, 7}}})
    EXPECT_EQ(unpack_db_pos(pack_db_pos(b)), b) << to_string(b.p);
  EXPECT_NE(pack_db_pos({{1, 0, 0}}), pack_db_pos({{0, 1, 0}}));
}

TEST(SqliteStore, MapBlocksSurviveAReopen) {
  TempDir dir;
  auto db = dir.path / "map.db";
  {
    TestWorld w;
    auto store = open_store(db);
    w.map.set_store(store.get());
    w.load_area({-16, 0, 0}, {15, 15, 15});
    w.map.set_node({-3, 2, 1}, w.node("t:sand"));
    w.map.meta({-3, 2, 1})->set_string("owner", "ann");
    ASSERT_TRUE(w.map.save(50).ok);
    EXPECT_EQ(store->list_blocks().size(), 2u);
  }
  TestWorld w;
  auto store = open_store(db);
  w.map.set_store(store.get());
  ASSERT_EQ(w.map.load_block(block_of({-3, 2, 1}), 60), LoadStatus::Loaded);
  EXPECT_EQ(w.map.get_node({-3, 2, 1}).content, w.id("t:sand"));
  EXPECT_EQ(w.map.find_meta({-3, 2, 1})->get_string("owner"), "ann");
  EXPECT_EQ(w.map.get_block(block_of({-3, 2, 1}))->timestamp, 50);
}

TEST(SqliteStore, CorruptRowIsReportedAndLeftAsItWas) {
  TempDir dir;
  auto db = dir.path / "map.db";
  auto store = open_store(db);
  BlockPos bad{{4, -2, 9}}, undecodable{{5, 0, 0}};
  write_raw_row(db, bad, "not zlib at all");
  // Decompresses, but is not a block.
  std::string not_a_block = compress_block_data("\x01 too short");
  write_raw_row(db, undecodable, not_a_block);

  TestWorld w;
  auto sink = std::make_shared<MemorySink>();
  Log log;
  log.add_sink(sink);
  Map map(w.nodes, &log);
  map.set_store(store.get());
  for (BlockPos b : {bad, undecodable}) {
    SCOPED_TRACE(to_string(b.p));
    EXPECT_EQ(map.load_block(b, 0), LoadStatus::Corrupt);
    EXPECT_TRUE(sink->contains(LogLevel::Error, to_string(b.p)));
    EXPECT_EQ(map.get_node(block_origin(b)).content, kContentIgnore);
    EXPECT_EQ(map.create_block(b), nullptr);
  }
  map.create_block({{0, 0, 0}}, Node{kContentAir});
  ASSERT_TRUE(map.save(1, true).ok);
  EXPECT_EQ(read_raw_row(db, bad), "not zlib at all");
  EXPECT_EQ(read_raw_row(db, undecodable), not_a_block);
}

TEST(SqliteStore, KilledSaveLosesNothingOlderThanTheLastSave) {
  TempDir dir;
  auto db = dir.path / "map.db";
  TestWorld w;
  {
    auto store = open_store(db);
    w.map.set_store(store.get());
    w.load_area({0, 0, 0}, {63, 15, 15});
    w.map.set_node({1, 1, 1}, w.node("t:stone"));
    ASSERT_TRUE(w.map.save(10).ok);
    w.map.set_store(nullptr);
  }
  // A second process starts saving changed blocks and dies before it commits.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto opened = SqliteBlockStore::open(db);
    if (!opened.store || !opened.store->begin()) _exit(2);
    MapBlock changed({{0, 0, 0}}, Node{*w.nodes.id("t:sand")});
    for (int x = 0; x < 4; ++x) opened.store->put({{x, 0, 0}}, serialize_block(changed, w.nodes));
    _exit(0);  // no commit, no clean close
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  auto store = open_store(db);
  TestWorld after;
  after.map.set_store(store.get());
  for (int x = 0; x < 4; ++x) ASSERT_EQ(after.map.load_block({{x, 0, 0}}, 20), LoadStatus::Loaded) << x;
  EXPECT_EQ(after.map.get_node({1, 1, 1}).content, after.id("t:stone"));
  EXPECT_EQ(after.map.get_node({20, 1, 1}).content, kContentAir);
}

}  // namespace
}  // namespace qv
