/*
 * Runs the block store on real database files in temporary directories: position packing, blocks
 * saved through a Map and read after a reopen, both row formats, batch reads, damaged rows and a
 * process that exits before its commit. Round trips load into a second TestWorld, so what they
 * check has to come from the file and not from blocks still in memory. Rows that a save would not
 * write are put straight into the table, and compared byte for byte where they must stay
 * untouched.
 */
#include "engine/storage/sqlite_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "engine/world/block_serial.h"
#include "engine/world/map.h"
#include "engine/world/tests/ascii_world.h"
#include "testing/raw_block_rows.h"

namespace qv {
namespace {

using testing_world::TestWorld;

// mkdtemp fills in the X's in place, so the template is a local array and not a pointer to a
// literal. Tests declare the directory before their stores, so that it is destroyed last, after
// the database is closed.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char tmpl[] = "/tmp/qv_storage_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

// EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
// function that returns one. A failed open gives the caller null.
std::unique_ptr<SqliteBlockStore> open_store(const std::filesystem::path& p) {
  auto opened = SqliteBlockStore::open(p);
  EXPECT_TRUE(opened.store) << opened.error;
  return std::move(opened.store);
}


TEST(SqliteStore, PackedPositionsRoundTripAtTheLimits) {
  // 2047 and -2048 are the ends of a 12-bit axis: the last position becomes the fields 4095, 0 and
  // 2055, packed as 0xFFF000807.
  for (BlockPos b : {BlockPos{{0, 0, 0}}, BlockPos{{-1932, 1932, -1}}, BlockPos{{2047, -2048, 7}}})
    EXPECT_EQ(unpack_db_pos(pack_db_pos(b)), b) << to_string(b.p);
  // Swapping two axes must change the key: 0x801800800 against 0x800801800.
  EXPECT_NE(pack_db_pos({{1, 0, 0}}), pack_db_pos({{0, 1, 0}}));
}

TEST(SqliteStore, MapBlocksSurviveAReopen) {
  TempDir dir;
  auto db = dir.path / "map.db";
  {
    TestWorld w;
    auto store = open_store(db);
    w.map.set_store(store.get());
    // x from -16 to 15 covers two blocks of 16 nodes, hence the two rows expected below although
    // only the block at x = -1 gets a changed node.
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
  // The time is the 50 given to save, not the 60 given to load_block.
  EXPECT_EQ(w.map.get_block(block_of({-3, 2, 1}))->timestamp, 50);
}

// Saves compress their blocks on several threads: each row must still be its own block's.
TEST(SqliteStore, ManyChangedBlocksSavedTogetherReadBackEachAsItWas) {
  TempDir dir;
  auto db = dir.path / "map.db";
  TestWorld w;
  const int kBlocks = 300;
  // Blocks i and i + 256 share a spot, but their last node value, i % 251, differs (0 and 5 for
  // blocks 0 and 256). Within 300 blocks no two have both the same, so a row stored under another
  // block's position shows.
  auto spot = [](int i) { return Vec3s{static_cast<int16_t>(i % 16), static_cast<int16_t>(i / 16 % 16), 3}; };
  {
    auto store = open_store(db);
    w.map.set_store(store.get());
    for (int i = 0; i < kBlocks; ++i) {
      MapBlock* b = w.map.create_block({{i, 0, 0}}, Node{kContentAir});
      b->set(block_index(spot(i)), Node(w.id("t:sand"), 0, static_cast<uint8_t>(i % 251)));
    }
    SaveResult saved = w.map.save(7);
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(saved.saved, static_cast<size_t>(kBlocks));
    // The world outlives this store, so its plain pointer is cleared before the store goes.
    w.map.set_store(nullptr);
  }
  auto store = open_store(db);
  TestWorld after;
  after.map.set_store(store.get());
  int wrong = 0;
  for (int i = 0; i < kBlocks; ++i) {
    const BlockPos b{{i, 0, 0}};
    if (after.map.load_block(b, 8) != LoadStatus::Loaded) {
      ++wrong;
      continue;
    }
    wrong +=
        after.map.get_node(block_origin(b) + spot(i)) != Node(after.id("t:sand"), 0, static_cast<uint8_t>(i % 251));
    wrong += after.map.get_block(b)->timestamp != 7;
  }
  EXPECT_EQ(wrong, 0);
}

// A row as saves wrote it before blocks were compressed with zstd: format byte 1, the u32 size,
// a zlib stream.
std::string zlib_row(std::string_view serialized) {
  // compressBound gives the worst case; compress2 then puts the real length into `bound`, and the
  // resize below cuts the row to it.
  uLongf bound = compressBound(static_cast<uLong>(serialized.size()));
  std::string row(5 + bound, '\0');
  row[0] = 1;
  for (int i = 0; i < 4; ++i) row[1 + i] = static_cast<char>((serialized.size() >> (8 * i)) & 0xff);
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(row.data() + 5), &bound,
                      reinterpret_cast<const Bytef*>(serialized.data()), static_cast<uLong>(serialized.size()), 1),
            Z_OK);
  row.resize(5 + bound);
  return row;
}

TEST(SqliteStore, OldZlibRowsLoadBesideNewZstdRows) {
  TempDir dir;
  auto db = dir.path / "map.db";
  TestWorld w;
  const BlockPos old_pos{{-2, 0, 3}}, new_pos{{6, 1, -4}};
  MapBlock old_block(old_pos, Node{kContentAir});
  old_block.set(block_index({1, 2, 3}), Node(w.id("t:sand"), 0, 7));
  old_block.generated = true;
  {
    auto store = open_store(db);
    // Written straight into the table, since the store's own encoder makes only format 2.
    testing::write_raw_row(db, old_pos, zlib_row(serialize_block(old_block, w.nodes)));
    w.map.set_store(store.get());
    w.map.create_block(new_pos, Node{w.id("t:stone")})->generated = true;
    ASSERT_TRUE(w.map.save(5).ok);
    w.map.set_store(nullptr);
  }
  EXPECT_EQ(testing::read_raw_row(db, new_pos)[0], 2) << "new blocks are written as zstd rows";

  auto store = open_store(db);
  TestWorld after;
  after.map.set_store(store.get());
  ASSERT_EQ(after.map.load_block(old_pos, 10), LoadStatus::Loaded);
  ASSERT_EQ(after.map.load_block(new_pos, 10), LoadStatus::Loaded);
  EXPECT_EQ(after.map.get_node(block_origin(old_pos) + Vec3s{1, 2, 3}), Node(after.id("t:sand"), 0, 7));
  EXPECT_EQ(after.map.get_node(block_origin(old_pos)).content, kContentAir);
  EXPECT_TRUE(after.map.get_block(old_pos)->generated);
  EXPECT_EQ(after.map.get_node(block_origin(new_pos) + Vec3s{15, 15, 15}).content, after.id("t:stone"));
}

// A batch over rows of both formats, damaged rows and missing ones answers each position as a
// load of it alone does, and a map loads the same blocks from it.
TEST(SqliteStore, ABatchReadAnswersEachRowAsItsOwnLoad) {
  TempDir dir;
  auto db = dir.path / "map.db";
  TestWorld w;
  auto store = open_store(db);
  // Forty zstd rows (more than one thread's share), each with its own sand, then the odd rows.
  std::vector<BlockPos> positions;
  for (int i = 0; i < 40; ++i) {
    MapBlock b({{i, 2, -3}}, Node{kContentAir});
    b.set(i, Node(w.id("t:sand"), 0, static_cast<uint8_t>(i)));
    ASSERT_TRUE(store->put_row(b.pos(), compress_block_data(serialize_block(b, w.nodes))));
    positions.push_back(b.pos());
  }
  MapBlock old_block({{-7, 0, 0}}, Node{w.id("t:stone")});
  const BlockPos zlib_pos = old_block.pos(), missing{{50, 2, -3}}, damaged{{51, 2, -3}};
  ASSERT_TRUE(store->put_row(zlib_pos, zlib_row(serialize_block(old_block, w.nodes))));
  // The four bytes after the format, " not", read as the size 0x746F6E20, far above the 64 MiB
  // limit, so the row is refused before zstd sees it.
  ASSERT_TRUE(store->put_row(damaged, "\x02 not a frame"));
  // Puts the odd rows at indexes 20, 21 and 22, which the checks below use. They sit mid-list, so
  // answers that slipped by one after a missing or damaged row would show.
  positions.insert(positions.begin() + 20, {zlib_pos, missing, damaged});

  std::vector<StoreLoad> alone;
  for (BlockPos b : positions) alone.push_back(store->load(b));
  const std::vector<StoreLoad> batch = store->load_batch(positions);
  std::mutex mu;
  std::map<size_t, std::string> handed;
  // The callback runs on several threads, hence the mutex. emplace makes a string of its own from
  // the view, whose bytes are reused after the callback returns.
  const std::vector<StoreLoad> streamed = store->load_batch(positions, [&](size_t i, std::string_view data) {
    std::lock_guard lock(mu);
    EXPECT_TRUE(handed.emplace(i, data).second) << "each block once";
  });
  ASSERT_EQ(batch.size(), positions.size());
  ASSERT_EQ(streamed.size(), positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    SCOPED_TRACE(to_string(positions[i].p));
    EXPECT_EQ(batch[i].status, alone[i].status);
    EXPECT_EQ(batch[i].data, alone[i].data);
    EXPECT_EQ(streamed[i].status, alone[i].status);
    // With a callback the bytes go only there, and the answer carries just the status.
    EXPECT_TRUE(streamed[i].data.empty());
    if (alone[i].status == StoreStatus::Ok) {
      EXPECT_EQ(handed[i], alone[i].data);
    }
  }
  // The 40 zstd rows and the zlib row; the missing and the damaged one are never handed on.
  EXPECT_EQ(handed.size(), 41u);
  EXPECT_EQ(alone[21].status, StoreStatus::Missing);
  EXPECT_EQ(alone[22].status, StoreStatus::Corrupt);

  auto sink = std::make_shared<MemorySink>();
  Log log;
  log.add_sink(sink);
  Map map(w.nodes, &log);
  map.set_store(store.get());
  const std::vector<LoadStatus> loaded = map.load_blocks(positions, 5);
  for (size_t i = 0; i < positions.size(); ++i) {
    const LoadStatus want = i == 21 ? LoadStatus::NotStored : i == 22 ? LoadStatus::Corrupt : LoadStatus::Loaded;
    EXPECT_EQ(loaded[i], want) << to_string(positions[i].p);
  }
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(map.get_node(block_origin({{i, 2, -3}}) + index_offset(i)),
              Node(w.id("t:sand"), 0, static_cast<uint8_t>(i)));
  EXPECT_EQ(map.get_node(block_origin(zlib_pos) + Vec3s{9, 9, 9}).content, w.id("t:stone"));
  EXPECT_TRUE(sink->contains(LogLevel::Error, to_string(damaged.p)));
  // The map that met the damaged row now saves; the row must still hold its old bytes afterwards.
  ASSERT_TRUE(map.save(6, true).ok);
  EXPECT_EQ(testing::read_raw_row(db, damaged), "\x02 not a frame");
}

TEST(SqliteStore, CorruptRowIsReportedAndLeftAsItWas) {
  TempDir dir;
  auto db = dir.path / "map.db";
  auto store = open_store(db);
  TestWorld w;
  const std::string zstd_row = compress_block_data(serialize_block(MapBlock({{0, 0, 0}}), w.nodes));
  std::string cut_zstd = zstd_row.substr(0, zstd_row.size() / 2);
  std::string unknown_format = zstd_row;
  // Neither 1 nor 2, so decoding ends in the default case although the frame behind it is intact.
  unknown_format[0] = 3;
  // The cases fail at different depths. "not zlib at all" has 'n' as its format byte, but its next
  // four bytes, "ot z", already give a size over the limit. The two "too short" rows decompress
  // well and are refused only when their bytes are read as a block.
  const struct {
    const char* what;
    BlockPos pos;
    std::string row;
  } cases[] = {
      {"not compressed at all", {{4, -2, 9}}, "not zlib at all"},
      {"decompresses, but is not a block", {{5, 0, 0}}, compress_block_data("\x01 too short")},
      {"an old zlib row that is not a block", {{5, 1, 0}}, zlib_row("\x01 too short")},
      {"a zstd frame cut short", {{5, 2, 0}}, cut_zstd},
      {"a format byte no save writes", {{5, 3, 0}}, unknown_format},
  };
  for (const auto& c : cases) testing::write_raw_row(db, c.pos, c.row);

  auto sink = std::make_shared<MemorySink>();
  Log log;
  log.add_sink(sink);
  Map map(w.nodes, &log);
  map.set_store(store.get());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(map.load_block(c.pos, 0), LoadStatus::Corrupt);
    EXPECT_TRUE(sink->contains(LogLevel::Error, to_string(c.pos.p)));
    EXPECT_EQ(map.get_node(block_origin(c.pos)).content, kContentIgnore);
    // No block may be created over a corrupt row, as saving it would replace the stored bytes.
    EXPECT_EQ(map.create_block(c.pos), nullptr);
  }
  // Gives the save a block to write at a position none of the cases uses.
  map.create_block({{0, 0, 0}}, Node{kContentAir});
  ASSERT_TRUE(map.save(1, true).ok);
  for (const auto& c : cases) EXPECT_EQ(testing::read_raw_row(db, c.pos), c.row) << c.what;
}

TEST(SqliteStore, KilledSaveLosesNothingOlderThanTheLastSave) {
  TempDir dir;
  auto db = dir.path / "map.db";
  TestWorld w;
  {
    auto store = open_store(db);
    w.map.set_store(store.get());
    // Four blocks, x = 0 to 3, the same four that the child overwrites.
    w.load_area({0, 0, 0}, {63, 15, 15});
    w.map.set_node({1, 1, 1}, w.node("t:stone"));
    ASSERT_TRUE(w.map.save(10).ok);
    w.map.set_store(nullptr);
  }
  // A second process starts saving changed blocks and dies before it commits.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child opens its own connection, because an SQLite connection must not be carried across
    // a fork; the parent's was closed with the scope above.
    auto opened = SqliteBlockStore::open(db);
    if (!opened.store || !opened.store->begin()) _exit(2);
    MapBlock changed({{0, 0, 0}}, Node{*w.nodes.id("t:sand")});
    for (int x = 0; x < 4; ++x) opened.store->put({{x, 0, 0}}, serialize_block(changed, w.nodes));
    // _exit skips destructors and exit handlers, so the transaction is neither committed nor
    // rolled back by this process.
    _exit(0);  // no commit, no clean close
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // Status 2 means the child never got its transaction, and the checks below would then prove
  // nothing.
  ASSERT_EQ(WEXITSTATUS(status), 0);

  auto store = open_store(db);
  TestWorld after;
  after.map.set_store(store.get());
  for (int x = 0; x < 4; ++x) ASSERT_EQ(after.map.load_block({{x, 0, 0}}, 20), LoadStatus::Loaded) << x;
  // Had the child's rows gone in, both nodes would be sand, the second one in block x = 1.
  EXPECT_EQ(after.map.get_node({1, 1, 1}).content, after.id("t:stone"));
  EXPECT_EQ(after.map.get_node({20, 1, 1}).content, kContentAir);
}

}  // namespace
}  // namespace qv
