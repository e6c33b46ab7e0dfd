// SqliteBlockStore: the map database "map.db", table blocks(pos INTEGER PRIMARY KEY, data
// BLOB), pos packed from the block position (pack_db_pos). A row holds a format byte (1), the
// u32 size of the serialized block and its zlib stream. Saves run in one transaction per batch;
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
#include <string>
#include <string_view>

#include "engine/world/block_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qv {

int64_t pack_db_pos(BlockPos b);
BlockPos unpack_db_pos(int64_t packed);

// zlib helpers for the row format.
std::string compress_block_data(std::string_view data, int level = 1);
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
  StoreSave save_batch(const std::vector<std::pair<BlockPos, std::string>>& blocks) override;
  std::vector<BlockPos> list_blocks() override;

  // The pieces of save_batch, for callers that stream a save: nothing is visible to readers
  // of the file (or survives a crash) until commit().
  bool begin();
  bool put(BlockPos pos, std::string_view serialized);
  bool commit();
  void rollback();
  const std::string& last_error() const { return error_; }

  // Runs inside every save_batch transaction after its blocks are written and before the
  // commit; false (with *error set) rolls the whole batch back.
  using BeforeCommit = std::function<bool(std::string& error)>;
  void set_before_commit(BeforeCommit fn) { before_commit_ = std::move(fn); }
  // The open connection, for attaching databases that commit together with the blocks.
  sqlite3* connection() const { return db_; }

 private:
  SqliteBlockStore() = default;
  bool exec(const char* sql);
  bool fail(const char* what);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* load_ = nullptr;
  sqlite3_stmt* save_ = nullptr;
  sqlite3_stmt* list_ = nullptr;
  std::string error_;
  BeforeCommit before_commit_;
};

}  // namespace qv
