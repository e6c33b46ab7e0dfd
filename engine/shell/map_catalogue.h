// The online map catalogue, served from local files: a JSON catalogue and a folder of map
// archives, named by the settings app.onlinemaps.catalogue and app.onlinemaps.folder (no
// catalogue when unset).
//
// Catalogue file: {"page_size": 10, "maps": [{"mid": "m1", "name": "Castle", "desc": "...",
// "screenshot": "castle.png", "archive": "castle"}, ...]} (a bare array of maps works too;
// "archive" defaults to the mid). The records are served page by page: load() gives the first
// page, next_page() adds one; app.onlinemaps.can.next.page is kept true while one is left.
//
// A map archive is a folder holding a world (its world.conf) inside the archives folder.
// Downloading copies it to "<worlds folder>/<map name>": the archive name and the map name
// must each be one plain name (nothing outside either folder can be reached), symbolic links
// and special files refuse the download, and no code comes along: the folders "worldmods",
// "mods" and "game" and files such as .lua, .so, .dll, .sh, .py are left out, and nothing
// keeps an executable bit. The copy is made under a temporary name and renamed at the end, so
// the worlds folder never holds half a world. The copy carries the marker of a map not played
// here yet (kInstalledMapFile), which lets its first start accept an empty database file.
//
// State of a record: "1" when the worlds folder holds its world, "2" while its download is
// pending (start_download until finish_downloads), "0" otherwise.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/core/value.h"

namespace qv {

constexpr const char* kOnlineMapsCatalogueSetting = "app.onlinemaps.catalogue";
constexpr const char* kOnlineMapsFolderSetting = "app.onlinemaps.folder";
constexpr const char* kOnlineMapsNextPageSetting = "app.onlinemaps.can.next.page";

struct OnlineMap {
  std::string mid;
  std::string name;
  std::string desc;
  std::string screenshot;  // file name in the archives folder, "" for none
  std::string archive;
};

struct DownloadResult {
  bool ok = false;
  std::string error;
  std::vector<std::string> skipped;  // files left out, relative to the archive
  std::filesystem::path world;
};

class MapCatalogue {
 public:
  MapCatalogue(Settings& settings, std::filesystem::path worlds_dir)
      : settings_(settings), worlds_dir_(std::move(worlds_dir)) {}

  // Reads the catalogue again and serves its first page. False (with error()) when no
  // catalogue is set or it cannot be read.
  bool load();
  bool loaded() const { return loaded_; }
  const std::string& error() const { return error_; }
  bool next_page();
  bool has_next_page() const { return shown_ < maps_.size(); }

  const std::vector<OnlineMap>& all_maps() const { return maps_; }
  // The records served so far, as the menu reads them: a list of tables with name, desc,
  // state, screenshot (absent when none) and mid.
  Value records() const;
  const OnlineMap* find(const std::string& mid) const;
  const OnlineMap* find_by_name(const std::string& name) const;
  std::string state(const OnlineMap& map) const;

  // Checks the names and marks the download pending.
  DownloadResult start_download(const std::string& mid);
  // Copies every pending download; the results in the order they were started.
  std::vector<DownloadResult> finish_downloads();
  // Checks and copies at once.
  DownloadResult download_now(const OnlineMap& map) const;

  // "<worlds folder>/<name>" when name is one plain name.
  std::optional<std::filesystem::path> world_path(const std::string& name) const;
  std::optional<std::filesystem::path> archives_folder() const;

 private:
  DownloadResult check(const OnlineMap& map) const;

  Settings& settings_;
  std::filesystem::path worlds_dir_;
  std::vector<OnlineMap> maps_;
  size_t page_size_ = 10;
  size_t shown_ = 0;
  bool loaded_ = false;
  std::string error_;
  std::vector<std::string> pending_;  // mids
};

}  // namespace qv
