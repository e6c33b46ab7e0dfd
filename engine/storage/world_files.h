// The world folder's own files: world.conf (game id, backend), mapgen.conf (seed, generator
// name and settings), the map database path, and paths of the files mods keep there.
// Both text files are "key = value" settings files written atomically; lines that cannot be
// read are reported and kept as they are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/settings.h"

namespace qv {

struct WorldMeta {
  std::string game_id;
  std::string backend = "sqlite3";
  Settings settings;  // every key of the file, the two above included
};

struct MapgenConf {
  uint64_t seed = 0;
  std::string mg_name = "v7";
  Settings settings;  // generator settings (mg_flags, water_level, ...), seed and mg_name included
};

// The game time kept in time.txt.
struct GameTimeFile {
  double game_time = 0;
  double time_of_day = 0.25;
  int day_count = 0;
};

template <typename T>
struct FileRead {
  std::optional<T> value;  // none when the file is missing or unreadable
  std::vector<std::string> problems;
};

class WorldFolder {
 public:
  explicit WorldFolder(std::filesystem::path root) : root_(std::move(root)) {}
  const std::filesystem::path& root() const { return root_; }
  bool create() const;
  // Makes and removes a file in the folder, as every save does; why not (the system's reason)
  // when either fails.
  std::optional<std::string> write_problem() const;

  std::filesystem::path map_db() const { return root_ / "map.db"; }
  std::filesystem::path players_db() const { return root_ / "players.db"; }
  std::filesystem::path world_conf() const { return root_ / "world.conf"; }
  std::filesystem::path mapgen_conf_file() const { return root_ / "mapgen.conf"; }
  std::filesystem::path game_time_file() const { return root_ / "time.txt"; }
  // A file a mod keeps in the world folder; none for a name that could leave it.
  std::optional<std::filesystem::path> mod_file(std::string_view name) const;

  FileRead<WorldMeta> read_world_meta() const;
  bool write_world_meta(WorldMeta meta) const;
  FileRead<MapgenConf> read_mapgen_conf() const;
  bool write_mapgen_conf(MapgenConf meta) const;
  // Problems name the file and the line: a missing or unreadable seed, a seed past 64 bits,
  // water_level or chunksize that are not whole numbers in range.
  // time.txt: game_time is required; every value must be a finite number in range.
  FileRead<GameTimeFile> read_game_time() const;

 private:
  std::filesystem::path root_;
};

}  // namespace qv
