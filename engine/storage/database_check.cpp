#include "engine/storage/database_check.h"

#include <sqlite3.h>

#include <vector>

namespace qv {

namespace {

// The first column of every row of a query, or false with SQLite's message.
bool rows_of(sqlite3* db, const std::string& sql, std::vector<std::string>& out, std::string& error) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
  }
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

}  // namespace

DatabaseCheck check_database(const std::filesystem::path& path, const std::string& table) {
  DatabaseCheck out;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return out;
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE; SQLite falls back to reading alone when the file cannot be written.
  const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  auto finish = [&](DatabaseCheck::State state, std::string detail) {
    out.state = state;
    out.detail = std::move(detail);
    sqlite3_close(db);
    return out;
  };
  if (opened != SQLITE_OK) return finish(DatabaseCheck::State::Damaged, db ? sqlite3_errmsg(db) : "cannot open");
  if (sqlite3_db_readonly(db, "main") == 1)
    return finish(DatabaseCheck::State::ReadOnly, "the file cannot be written");
  std::vector<std::string> check;
  std::string error;
  if (!rows_of(db, "PRAGMA quick_check", check, error)) return finish(DatabaseCheck::State::Damaged, error);
  if (check.size() != 1 || check[0] != "ok") {
    std::string detail;
    for (size_t i = 0; i < check.size() && i < 3; ++i) detail += (i ? "; " : "") + check[i];
    return finish(DatabaseCheck::State::Damaged, detail);
  }
  std::vector<std::string> tables;
  if (!rows_of(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'", tables, error))
    return finish(DatabaseCheck::State::Damaged, error);
  if (tables.empty()) return finish(DatabaseCheck::State::Empty, {});
  std::vector<std::string> first;
  if (!rows_of(db, "SELECT 1 FROM \"" + table + "\" LIMIT 1", first, error))
    return finish(DatabaseCheck::State::Damaged, error);
  out.has_rows = !first.empty();
  return finish(DatabaseCheck::State::Ok, {});
}

}  // namespace qv
