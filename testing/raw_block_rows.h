// Rows of a world's map.db read and written directly, past the block store: damaged files for
// tests, and what a save left in them.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "engine/storage/sqlite_store.h"

namespace qv::testing {

inline void write_raw_row(const std::filesystem::path& db, BlockPos pos, const std::string& bytes) {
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

inline std::string read_raw_row(const std::filesystem::path& db, BlockPos pos) {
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

}  // namespace qv::testing
