/*
 * Recognises a world folder by its marker file and moves its files to their current names, driven
 * by one rename table. The query has_first_release_names and the mover walk the same table, so a
 * new row serves both. File-system errors become a false answer or a log line, never an exception.
 */
#include "engine/core/world_layout.h"

#include <system_error>

namespace qv {
namespace fs = std::filesystem;

namespace {

struct Rename {
  const char* old_name;
  const char* new_name;
};

// The first release's names, in the order they are moved (the world marker last, so an
// interrupted move is finished at the next start).
constexpr Rename kRenames[] = {
    {"map.sqlite", "map.db"},
    {"map.sqlite-journal", "map.db-journal"},
    {"players.sqlite", "players.db"},
    {"players.sqlite-journal", "players.db-journal"},
    {"map_meta.txt", "mapgen.conf"},
    {"env_meta.txt", "time.txt"},
    {"lbm_introductions.txt", "block_handlers.txt"},
    {"world.mt", kWorldConfFile},
};

}  // namespace

bool is_world_folder(const fs::path& folder) {
  // The error_code overloads make a missing or unreadable folder answer false instead of throwing.
  std::error_code ec;
  return fs::is_regular_file(folder / kWorldConfFile, ec) || fs::is_regular_file(folder / "world.mt", ec);
}

bool has_first_release_names(const fs::path& folder) {
  std::error_code ec;
  for (const auto& r : kRenames)
    if (fs::exists(fs::symlink_status(folder / r.old_name, ec))) return true;
  return false;
}

std::vector<std::string> migrate_world_file_names(const fs::path& folder) {
  std::vector<std::string> lines;
  std::error_code ec;
  for (const auto& r : kRenames) {
    const fs::path from = folder / r.old_name, to = folder / r.new_name;
    if (!fs::exists(from, ec) || fs::exists(to, ec)) continue;
    // On success the call clears ec, so the test below sees this rename's outcome and nothing left
    // from an earlier row.
    fs::rename(from, to, ec);
    if (ec)
      lines.push_back("cannot rename " + from.string() + " to " + r.new_name + ": " + ec.message());
    else
      lines.push_back("renamed " + from.string() + " to " + r.new_name);
  }
  return lines;
}

}  // namespace qv
