// The look at a world database before the server opens it for good: whether it is there, can be
// written, reads whole (SQLite's quick_check) and holds the table the server keeps in it. The
// look writes nothing, so a database refused here is left exactly as it was found.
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
  };
  State state = State::Missing;
  std::string detail;  // Damaged, ReadOnly: what SQLite said
  bool has_rows = false;  // Ok: the table holds a row
};

// `table` is the table the database must hold ("blocks" in map.db, "player" in players.db).
DatabaseCheck check_database(const std::filesystem::path& path, const std::string& table);

}  // namespace qv
