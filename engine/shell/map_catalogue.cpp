/*
 * Reads a JSON list of maps, serves it page by page and copies chosen map archives into the worlds
 * folder. load() fills the list and shows the first page, next_page() widens the shown part, and
 * records() turns that part into tables for the menu. A download goes through check() twice:
 * start_download() only puts its mid on the pending list, and finish_downloads() later does the
 * copying through download_now(). The copy is built in a temporary folder and renamed into place
 * as the last step.
 */
#include "engine/shell/map_catalogue.h"

#include <algorithm>
#include <system_error>

#include "engine/core/fs.h"
#include "engine/core/world_layout.h"
#include "engine/core/json.h"
#include "engine/core/text.h"

namespace qv {
namespace fs = std::filesystem;
namespace {

// 4 * 2^20 = 4,194,304 bytes, the limit load() hands to read_file.
constexpr size_t kMaxCatalogueBytes = size_t{4} << 20;
const char* const kCodeFolders[] = {"worldmods", "mods", "game"};
const char* const kCodeExtensions[] = {".lua", ".so", ".dll", ".dylib", ".exe", ".sh", ".py", ".bat", ".cmd", ".js"};

// Folder names count only as the first part of the path: "mods/readme.txt" is left out,
// "textures/mods/a.png" is not. The path must not be empty, since its first part is read
// unconditionally.
bool is_code(const fs::path& relative, bool is_dir) {
  std::string first = relative.begin()->string();
  for (const char* folder : kCodeFolders)
    if (first == folder) return true;
  // A folder is judged by its place alone, so one named "notes.lua" is still copied.
  if (is_dir) return false;
  // Lower case first, so "Start.SH" matches ".sh".
  std::string ext = to_lower(relative.extension().string());
  for (const char* code : kCodeExtensions)
    if (ext == code) return true;
  return false;
}

OnlineMap read_map(const Value& v) {
  OnlineMap m;
  // A mid may be a JSON number; it becomes text because mids are compared as strings from here on.
  m.mid = v.get("mid").is_number() ? format_number(v.get("mid").as_number()) : v.get("mid").as_string();
  m.name = v.get("name").as_string();
  m.desc = v.get("desc").as_string();
  m.screenshot = v.get("screenshot").as_string();
  // Falls back to the mid, which must therefore be read before this line.
  m.archive = v.get("archive").as_string_or(m.mid);
  return m;
}

DownloadResult failed(std::string why) {
  DownloadResult r;
  r.error = std::move(why);
  return r;
}

// Copies the archive folder into target, leaving code out. False with an error on anything
// that is neither a plain file nor a folder.
bool copy_world(const fs::path& from, const fs::path& target, DownloadResult& result) {
  std::error_code ec;
  fs::create_directories(target, ec);
  if (ec) return result.error = "cannot create " + target.string(), false;
  auto it = fs::recursive_directory_iterator(from, fs::directory_options::none, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    fs::path relative = fs::relative(it->path(), from, ec);
    // Looks at the entry itself; a status that followed links would report the target's type.
    fs::file_status st = it->symlink_status(ec);
    if (ec) break;
    // Comes before the code test, so a link named "a.lua" refuses the whole copy instead of being
    // skipped.
    if (fs::is_symlink(st) || !(fs::is_directory(st) || fs::is_regular_file(st))) {
      result.error = "the archive holds a link or special file: " + relative.string();
      return false;
    }
    bool dir = fs::is_directory(st);
    if (is_code(relative, dir)) {
      result.skipped.push_back(relative.string());
      // Keeps the walk out of the folder, so it is listed once in skipped rather than with each
      // file below it.
      if (dir) it.disable_recursion_pending();
      continue;
    }
    fs::path dest = target / relative;
    if (dir) {
      // The walk meets a folder before its contents, so the place for each file exists by the time
      // it is copied.
      fs::create_directories(dest, ec);
    } else {
      fs::copy_file(it->path(), dest, ec);
      // Replaces the permissions whole: read and write for the owner, read for the others, no
      // execute bit.
      if (!ec)
        fs::permissions(dest, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::others_read, ec);
    }
    // Leaves before the loop's increment(ec), which would overwrite this error with its own
    // outcome.
    if (ec) break;
  }
  if (ec) return result.error = "copy failed: " + ec.message(), false;
  return true;
}

}  // namespace

std::optional<fs::path> MapCatalogue::archives_folder() const {
  auto folder = settings_.get(kOnlineMapsFolderSetting);
  if (!folder || folder->empty()) return std::nullopt;
  return fs::path(*folder);
}

std::optional<fs::path> MapCatalogue::world_path(const std::string& name) const {
  return safe_path_join(worlds_dir_, name);
}

// Clears the list first, so a failed load leaves no maps and loaded() false. Pending downloads
// stay, and find() looks them up in the new list when they finish.
bool MapCatalogue::load() {
  loaded_ = false;
  maps_.clear();
  shown_ = 0;
  auto file = settings_.get(kOnlineMapsCatalogueSetting);
  if (!file || file->empty()) return error_ = "no map catalogue is set", false;
  auto text = read_file(*file, kMaxCatalogueBytes);
  if (!text) return error_ = "cannot read the map catalogue " + *file, false;
  JsonParseResult parsed = parse_json(*text);
  if (!parsed.ok()) return error_ = "map catalogue: " + parsed.error, false;
  const Value& root = *parsed.value;
  const Value& list = root.get("maps").is_table() ? root.get("maps") : root;
  // A missing size or one below 1 keeps the size already in use; 2.7 becomes 2.
  if (double n = root.get("page_size").as_number(0); n >= 1) page_size_ = static_cast<size_t>(n);
  for (const auto& v : list.array_part()) {
    OnlineMap m = read_map(v);
    // Records lacking a mid or a name are dropped, as both are needed to find and place a map.
    if (!m.mid.empty() && !m.name.empty()) maps_.push_back(std::move(m));
  }
  // Must be set before next_page(), which refuses to serve while nothing is loaded.
  loaded_ = true;
  error_.clear();
  next_page();
  return true;
}

bool MapCatalogue::next_page() {
  if (!loaded_ || !has_next_page()) return false;
  // With 25 maps and pages of 10, shown_ goes 10, 20, 25, and the setting below goes true, true,
  // false.
  shown_ = std::min(maps_.size(), shown_ + page_size_);
  settings_.set_bool(kOnlineMapsNextPageSetting, has_next_page());
  return true;
}

std::string MapCatalogue::state(const OnlineMap& map) const {
  // Pending is tested first, so "2" wins whatever the worlds folder holds.
  if (std::find(pending_.begin(), pending_.end(), map.mid) != pending_.end()) return "2";
  auto path = world_path(map.name);
  std::error_code ec;
  return path && is_world_folder(*path) ? "1" : "0";
}

Value MapCatalogue::records() const {
  Value list = Value::table();
  auto folder = archives_folder();
  for (size_t i = 0; i < shown_; ++i) {
    const OnlineMap& m = maps_[i];
    Value rec = Value::table();
    rec.set("name", m.name);
    rec.set("desc", m.desc);
    rec.set("state", state(m));
    if (auto shot = folder ? safe_path_join(*folder, m.screenshot) : std::nullopt) rec.set("screenshot", shot->string());
    rec.set("mid", m.mid);
    list.push(std::move(rec));
  }
  return list;
}

// The first match wins when mids repeat. The pointer leads into maps_ and is invalid after the
// next load().
const OnlineMap* MapCatalogue::find(const std::string& mid) const {
  for (const auto& m : maps_)
    if (m.mid == mid) return &m;
  return nullptr;
}

const OnlineMap* MapCatalogue::find_by_name(const std::string& name) const {
  for (const auto& m : maps_)
    if (m.name == name) return &m;
  return nullptr;
}

// Changes nothing on disk. On success the result carries the target path, which download_now()
// uses for its rename.
DownloadResult MapCatalogue::check(const OnlineMap& map) const {
  auto folder = archives_folder();
  if (!folder) return failed("no map folder is set");
  auto source = safe_path_join(*folder, map.archive);
  if (!source) return failed("invalid archive name: " + map.archive);
  auto target = world_path(map.name);
  if (!target) return failed("invalid map name: " + map.name);
  std::error_code ec;
  // The link test is needed beside is_directory, which follows links and would accept one to a
  // folder.
  if (fs::is_symlink(*source, ec) || !fs::is_directory(*source, ec)) return failed("no archive " + map.archive);
  if (!is_world_folder(*source)) return failed("the archive " + map.archive + " holds no world");
  if (fs::exists(*target, ec)) return failed("a world named " + map.name + " already exists");
  DownloadResult ok;
  ok.ok = true;
  ok.world = *target;
  return ok;
}

DownloadResult MapCatalogue::start_download(const std::string& mid) {
  const OnlineMap* map = find(mid);
  if (!map) return failed("unknown map " + mid);
  if (std::find(pending_.begin(), pending_.end(), mid) != pending_.end()) return failed("already downloading");
  DownloadResult r = check(*map);
  if (r.ok) pending_.push_back(mid);
  return r;
}

std::vector<DownloadResult> MapCatalogue::finish_downloads() {
  std::vector<DownloadResult> out;
  std::vector<std::string> pending;
  // Empties the pending list before copying, so a failed map can be started again.
  pending.swap(pending_);
  for (const auto& mid : pending) {
    const OnlineMap* map = find(mid);
    out.push_back(map ? download_now(*map) : failed("unknown map " + mid));
  }
  return out;
}

DownloadResult MapCatalogue::download_now(const OnlineMap& map) const {
  DownloadResult r = check(map);
  if (!r.ok) return r;
  // Within the worlds folder, so the rename stays in one folder: "Castle" is built as
  // ".download-Castle".
  fs::path temp = worlds_dir_ / (".download-" + map.name);
  std::error_code ec;
  // Clears what an interrupted copy left, as copy_file refuses to write over an existing file.
  fs::remove_all(temp, ec);
  auto source = safe_path_join(*archives_folder(), map.archive);
  // The marker goes in with the copy, so the world is never in the folder without it.
  if (!make_dirs(worlds_dir_) || !copy_world(*source, temp, r) ||
      !atomic_write_file(temp / kInstalledMapFile, "mid = " + map.mid + "\n")) {
    // copy_world fills in its own error; an empty one means that making the worlds folder or
    // writing the marker failed.
    if (r.error.empty()) r.error = "cannot write " + (temp / kInstalledMapFile).string();
    fs::remove_all(temp, ec);
    r.ok = false;
    return r;
  }
  fs::rename(temp, r.world, ec);
  if (ec) {
    fs::remove_all(temp, ec);
    return failed("cannot place the world: " + ec.message());
  }
  return r;
}

}  // namespace qv
