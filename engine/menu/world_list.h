// The user's worlds for the main menu: the folders of the worlds folder that hold a world.conf,
// each with the game id that world.conf names, listed by the world comparison (names compared
// without case, then as written) and filtered by game. Creating and deleting worlds, with
// names checked so that nothing outside the worlds folder is touched.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct WorldInfo {
  std::string name;  // the folder's name
  std::filesystem::path path;
  std::string gameid;  // "" when world.conf names none
};

bool world_less(const WorldInfo& a, const WorldInfo& b);
std::vector<WorldInfo> scan_worlds(const std::filesystem::path& worlds_dir);

class WorldList {
 public:
  explicit WorldList(std::filesystem::path worlds_dir) : dir_(std::move(worlds_dir)) { refresh(); }

  const std::filesystem::path& folder() const { return dir_; }
  // Reads the folder again.
  void refresh();
  // Keeps only the worlds of this game; "" keeps all.
  void set_filter(std::string gameid);
  const std::string& filter() const { return filter_; }
  const std::vector<WorldInfo>& worlds() const { return shown_; }
  size_t size() const { return shown_.size(); }
  // Indexes count from 0 in the filtered list.
  const WorldInfo* get(size_t index) const { return index < shown_.size() ? &shown_[index] : nullptr; }
  std::optional<size_t> index_of(const std::string& name) const;

 private:
  void apply_filter();

  std::filesystem::path dir_;
  std::string filter_;
  std::vector<WorldInfo> all_;
  std::vector<WorldInfo> shown_;
};

struct WorldResult {
  bool ok = false;
  std::string error;
  std::filesystem::path path;
};

// Makes "<worlds_dir>/<name>" with a world.conf naming the game. Fails for a name that is not
// one plain folder name, an existing world or an empty game id.
WorldResult create_world(const std::filesystem::path& worlds_dir, const std::string& name, const std::string& gameid);
// Removes the world folder "<worlds_dir>/<name>" and everything in it, under the world's lock;
// fails for a name that is not one plain folder name, a folder without world.conf, or a world in
// use by another process ("world W is in use by another process (pid N)", as Play answers).
WorldResult delete_world(const std::filesystem::path& worlds_dir, const std::string& name);

}  // namespace qv
