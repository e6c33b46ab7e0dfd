#include "engine/storage/database_check.h"

#include <sqlite3.h>

#include <vector>

#include "engine/core/text.h"

namespace qv {

namespace {

// SQLite's check reports span lines ("*** in database main ***\nPage 3: ..."); a log line is one.
std::string one_line(std::string_view text) { return replace_all(replace_all(text, "\r", " "), "\n", " "); }

// The first column of every row of a query; SQLite's result code (SQLITE_DONE when all went well)
// with its message in `error`.
int rows_of(sqlite3* db, const std::string& sql, std::vector<std::string>& out, std::string& error) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    error = one_line(sqlite3_errmsg(db));
    return rc;
  }
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
  }
  if (rc != SQLITE_DONE) error = one_line(sqlite3_errmsg(db));
  sqlite3_finalize(st);
  return rc;
}

bool held_by_another(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

const char* page_check_pragma(PageCheck pages) {
  return pages == PageCheck::Full ? "PRAGMA integrity_check" : "PRAGMA quick_check";
}

}  // namespace

DatabaseCheck check_database(const std::filesystem::path& path, const std::string& table,
                             const DatabaseCheckOptions& options) {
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
  if (opened != SQLITE_OK)
    return finish(DatabaseCheck::State::Damaged, db ? one_line(sqlite3_errmsg(db)) : "cannot open");
  if (sqlite3_db_readonly(db, "main") == 1)
    return finish(DatabaseCheck::State::ReadOnly, "the file cannot be written");
  sqlite3_busy_timeout(db, options.busy_wait_ms);
  std::string error;
  // A query that failed: the file is held by another program, or it does not read.
  auto refused = [&](int rc) {
    return finish(held_by_another(rc) ? DatabaseCheck::State::InUse : DatabaseCheck::State::Damaged, error);
  };
  if (options.pages != PageCheck::None) {
    std::vector<std::string> check;
    if (int rc = rows_of(db, page_check_pragma(options.pages), check, error); rc != SQLITE_DONE) return refused(rc);
    if (check.size() != 1 || check[0] != "ok") {
      std::string detail;
      for (size_t i = 0; i < check.size() && i < 3; ++i) detail += (i ? "; " : "") + one_line(check[i]);
      return finish(DatabaseCheck::State::Damaged, detail);
    }
  }
  std::vector<std::string> tables;
  if (int rc = rows_of(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'", tables,
                       error);
      rc != SQLITE_DONE)
    return refused(rc);
  if (tables.empty()) return finish(DatabaseCheck::State::Empty, {});
  std::vector<std::string> first;
  if (int rc = rows_of(db, "SELECT 1 FROM \"" + table + "\" LIMIT 1", first, error); rc != SQLITE_DONE)
    return refused(rc);
  out.has_rows = !first.empty();
  return finish(DatabaseCheck::State::Ok, {});
}

}  // namespace qv
