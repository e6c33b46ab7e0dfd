// The file names of a world folder, and the one-time move of a world made with the first
// release's names to today's. The formats did not change, only the names.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qv {

// The file that marks a folder as a world (game id, backend).
inline constexpr const char* kWorldConfFile = "world.conf";

// Written into a map installed from the online catalogue, and removed by the first start of a
// server on it: until then the map has not been played here, so an empty database file its
// archive carries has nobody's data to lose.
inline constexpr const char* kInstalledMapFile = "installed_map.txt";

// True when the folder holds a world, under today's names or the first release's.
bool is_world_folder(const std::filesystem::path& folder);

// True when the folder holds a file under a first-release name (migrate_world_file_names moves it).
bool has_first_release_names(const std::filesystem::path& folder);

// Renames the first release's world files to today's names, once: a file is moved only when
// the new name is still free, so nothing is ever replaced. Answers one line per file moved and
// per file that could not be moved, for the log.
std::vector<std::string> migrate_world_file_names(const std::filesystem::path& folder);

}  // namespace qv
