// The look at a world database before the server opens it for good: whether it is there, can be
// written, reads whole and holds the table the server keeps in it. The look writes nothing, so a
// database refused here is left exactly as it was found.
#pragma once

#include <filesystem>
#include <string>

namespace qv {

struct DatabaseCheck {
  enum class State {
    Missing,   // no file: a new database is made
    Ok,        // the table is there (with rows or none)
    Empty,     // a file of no bytes, or one without the table
    Damaged,   // SQLite cannot read it whole, or it is no database
    ReadOnly,  // the process cannot write it
    InUse,     // another program held it locked for longer than the wait
  };
  State state = State::Missing;
  std::string detail;  // Damaged, ReadOnly, InUse: what SQLite said, on one line
  bool has_rows = false;  // Ok: the table holds a row
};

// How much of the file the look reads.
enum class PageCheck {
  None,   // the pages are not read (the file is known unchanged since it was last found whole)
  Quick,  // every page and its structure (SQLite's quick_check)
  Full,   // that, and every index compared with its table (integrity_check): a damaged index
          // would answer "no such row" for a row that is there
};

struct DatabaseCheckOptions {
  PageCheck pages = PageCheck::Quick;
  // How long to wait while another program holds the file locked before answering InUse.
  int busy_wait_ms = 5000;
};

// `table` is the table the database must hold ("blocks" in map.db, "player" in players.db).
DatabaseCheck check_database(const std::filesystem::path& path, const std::string& table,
                             const DatabaseCheckOptions& options = {});

}  // namespace qv
