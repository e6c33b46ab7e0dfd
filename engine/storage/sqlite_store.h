// SqliteBlockStore: the map database "map.db", table blocks(pos INTEGER PRIMARY KEY, data
// BLOB), pos packed from the block position (pack_db_pos). A row holds a format byte, the u32
// size of the serialized block and the compressed bytes: format 2 is a zstd frame (what saves
// write), format 1 a zlib stream (older saves, still read). Saves run in one transaction per batch;
// a killed process leaves the database as of the last committed batch (SQLite's journal). A row
// that does not decompress is answered Corrupt and left untouched.
//
// Other databases may be attached to the connection (the server attaches "players.db") and
// written in the same transaction through the before-commit hook: the rollback journal (not
// WAL) is used so that one commit over several database files is atomic.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world/block_store.h"

struct sqlite3;
struct sqlite3_stmt;
struct ZSTD_CCtx_s;
struct ZSTD_DCtx_s;

namespace qv {

int64_t pack_db_pos(BlockPos b);
BlockPos unpack_db_pos(int64_t packed);

// The zstd level of saved blocks, chosen by bench_mapgen's BM_BlockRowEncode over generated
// blocks: level -1 encodes a block in about 15 µs and decodes it in 7 µs (zlib's fastest level:
// 41 and 18 µs) into 290 bytes (zlib: 370); level 1 saves another 10 % of the bytes for a third
// more time on both sides.
constexpr int kBlockZstdLevel = -1;

// Encodes serialized blocks into rows and back, keeping zstd's contexts from call to call.
// One codec serves one thread at a time.
class BlockRowCodec {
 public:
  explicit BlockRowCodec(int level = kBlockZstdLevel);
  ~BlockRowCodec();
  BlockRowCodec(const BlockRowCodec&) = delete;
  BlockRowCodec& operator=(const BlockRowCodec&) = delete;

  // A format-2 row; empty when compression failed.
  std::string encode(std::string_view serialized);
  // The serialized block of a row of either format; none when the row is damaged.
  std::optional<std::string> decode(std::string_view row);
  // The same into `out`, reusing its room; false when the row is damaged.
  bool decode_into(std::string_view row, std::string& out);

 private:
  ZSTD_CCtx_s* cctx_ = nullptr;
  ZSTD_DCtx_s* dctx_ = nullptr;
  int level_;
  std::string room_;  // encode's output before it is cut to size
};

// One-off forms of the codec (tests, tools).
std::string compress_block_data(std::string_view data, int level = kBlockZstdLevel);
std::optional<std::string> decompress_block_data(std::string_view row);

class SqliteBlockStore final : public BlockStore {
 public:
  struct Open {
    std::unique_ptr<SqliteBlockStore> store;
    std::string error;
  };
  static Open open(const std::filesystem::path& path);
  ~SqliteBlockStore() override;

  StoreLoad load(BlockPos pos) override;
  // Reads the rows in one read transaction, then decompresses them (and runs `each`) on
  // several threads.
  std::vector<StoreLoad> load_batch(const std::vector<BlockPos>& positions, const BatchRead& each = {}) override;
  // Compresses the blocks on several threads, then writes them in one transaction.
  StoreSave save_batch(const std::vector<std::pair<BlockPos, std::string>>& blocks) override;
  // A serialized block's row; safe from several threads at once (each call borrows a codec).
  std::string encode(std::string_view serialized) const;
  std::vector<BlockPos> list_blocks() override;
  std::string encode_row(std::string_view serialized) const override { return encode(serialized); }
  // Refuses blocks whose serialized bytes pass 64 MiB, the most a row holds.
  std::optional<std::string> refuses_block(std::string_view serialized) const override;
  std::optional<std::string> decode_row(std::string_view row) const override;
  StoreSave save_rows_only(const std::vector<std::pair<BlockPos, std::string>>& rows) override;
  // One transaction: the rows, then before_commit (not the hook set below), then the commit.
  StoreSave save_rows(const std::vector<std::pair<BlockPos, std::string>>& rows,
                      const BeforeCommit& before_commit) override;
  // Another connection to the same file, without the hook or attached databases.
  std::unique_ptr<BlockStore> open_writer() override;

  // The pieces of save_batch, for callers that stream a save: nothing is visible to readers
  // of the file (or survives a crash) until commit().
  bool begin();
  bool put(BlockPos pos, std::string_view serialized) { return put_row(pos, encode(serialized)); }
  bool put_row(BlockPos pos, std::string_view row);
  bool commit();
  void rollback();
  const std::string& last_error() const { return error_; }

  // Runs inside every save_batch transaction after its blocks are written and before the
  // commit; false (with *error set) rolls the whole batch back.
  void set_before_commit(BeforeCommit fn) { before_commit_ = std::move(fn); }
  // The open connection, for attaching databases that commit together with the blocks.
  sqlite3* connection() const { return db_; }

 private:
  SqliteBlockStore() = default;
  bool exec(const char* sql);
  // One transaction of rows, with before_commit run in it when given.
  StoreSave write_rows(const std::vector<std::pair<BlockPos, std::string>>& rows, const BeforeCommit* before_commit);
  bool fail(const char* what);
  // A codec of the pool, for one thread at a time; give it back with return_codec.
  std::unique_ptr<BlockRowCodec> borrow_codec() const;
  void return_codec(std::unique_ptr<BlockRowCodec> codec) const;

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* load_ = nullptr;
  sqlite3_stmt* save_ = nullptr;
  sqlite3_stmt* list_ = nullptr;
  std::string error_;
  BeforeCommit before_commit_;
  BlockRowCodec load_codec_;
  // Codecs for encode() and load_batch(), lent to one caller at a time.
  mutable std::mutex codecs_mutex_;
  mutable std::vector<std::unique_ptr<BlockRowCodec>> codecs_;
};

}  // namespace qv
