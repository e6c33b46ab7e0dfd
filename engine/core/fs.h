// File helpers for saves and for paths built from outside text.
//
// Every save goes through atomic_write_file (temporary file in the same folder, flush, fsync,
// rename), so a crash leaves either the old or the new content. A file that cannot be parsed is
// moved aside with move_aside, never overwritten. Any path made from a player name or other
// outside text goes through safe_path_join, which refuses anything that could leave the folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// What a write answers: ok, or the system's reason for the call that failed ("Is a directory").
struct WriteResult {
  bool ok = false;
  std::string reason;
  explicit operator bool() const { return ok; }
};

// Replaces the file at path with bytes. Keeps the old file's permissions (0644 for a new file).
// When anything fails the old content is untouched, no temporary file is left, and the answer
// holds the reason.
WriteResult atomic_write_file(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files that interrupted atomic writes left in the folder and its
// subfolders (".<name>.tmp-XXXXXX", regular files only); answers the paths removed.
std::vector<std::filesystem::path> remove_interrupted_writes(const std::filesystem::path& dir);

// The whole content of a regular file; nullopt when it is missing, not a regular file, unreadable
// or larger than max_bytes.
std::optional<std::string> read_file(const std::filesystem::path& path,
                                     size_t max_bytes = std::numeric_limits<size_t>::max());

// Creates the folder and its parents; true when it exists afterwards.
bool make_dirs(const std::filesystem::path& path);

// base / part, where part must be one plain file or folder name: refuses "", ".", "..", '/',
// '\\', NUL and other control bytes, and names longer than 255 bytes.
std::optional<std::filesystem::path> safe_path_join(const std::filesystem::path& base, std::string_view part);

// Renames a file that could not be parsed to "<name>.corrupt-<n>", n = 1, 2, ... the first name
// that is free (an existing file is never replaced). The new path, or nullopt on failure.
std::optional<std::filesystem::path> move_aside(const std::filesystem::path& path);
// Copies such a file to the first free "<name>.corrupt-<n>" and leaves it in place, so a crash
// before it is written anew still finds it. The copy's path, or nullopt on failure.
std::optional<std::filesystem::path> copy_aside(const std::filesystem::path& path);

// Player names: ASCII letters, digits, '-' and '_', 1 to 20 characters.
bool is_valid_player_name(std::string_view name);

}  // namespace qv
