// The record of a clean stop: the world's databases as the last commit of a server that stopped
// cleanly left them, so that the next start can tell whether a file changed since and skip
// reading every page of one that did not (about 10 s a GB from a cold disk).
//
// The record, "clean_stop.txt", holds one line a database: its name, size, modification time in
// nanoseconds, inode and SQLite's file change counter (header bytes 24..27, moved on by every
// commit). It is written atomically after the final save of a clean stop and removed when a
// server opens the databases for writing, so a crash never leaves one that still counts: a start
// without it, with an older one, or with a file whose values differ (a commit since, a copy put
// back, a journal left beside it) runs the full check.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv {

inline constexpr const char* kCleanStopFile = "clean_stop.txt";

struct DatabaseFileStamp {
  uintmax_t size = 0;
  int64_t mtime_ns = 0;
  uint64_t inode = 0;
  uint32_t change_counter = 0;
  bool operator==(const DatabaseFileStamp&) const = default;
};

// The file's stamp; none when it cannot be read or is shorter than SQLite's header.
std::optional<DatabaseFileStamp> stamp_database_file(const std::filesystem::path& path);

// Writes the record of the named databases of the world folder; false when a file has no stamp
// or the record cannot be written (the next start then checks every page).
bool write_clean_stop_record(const std::filesystem::path& world, const std::vector<std::string>& databases);

// True when the record names the database with the values it has now and no journal lies beside it.
bool unchanged_since_clean_stop(const std::filesystem::path& world, const std::string& database);

// Removes the record; true when none is left.
bool forget_clean_stop(const std::filesystem::path& world);

}  // namespace qv
