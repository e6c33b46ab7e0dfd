/*
 * Lists, filters, creates and deletes world folders. scan_worlds() reads the disk into a sorted
 * list, which WorldList keeps whole in all_ and copies through the filter into shown_, so a new
 * filter needs no new scan. create_world() and delete_world() work on the disk alone; a WorldList
 * shows their effect after its next refresh().
 */
#include "engine/menu/world_list.h"

#include <algorithm>
#include <system_error>

#include "engine/core/fs.h"
#include "engine/core/world_layout.h"
#include "engine/core/settings.h"
#include "engine/core/text.h"
#include "engine/storage/world_lock.h"

namespace qv {
namespace fs = std::filesystem;

bool world_less(const WorldInfo& a, const WorldInfo& b) {
  std::string la = to_lower(a.name), lb = to_lower(b.name);
  // The tie-break on the exact name gives "World" and "world" a fixed order, since they are equal
  // in lower case.
  return la != lb ? la < lb : a.name < b.name;
}

std::vector<WorldInfo> scan_worlds(const fs::path& worlds_dir) {
  std::vector<WorldInfo> out;
  std::error_code ec;
  // A worlds folder that cannot be opened sets ec at once, so the result is an empty list.
  for (fs::directory_iterator it(worlds_dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_directory(ec) || it->is_symlink(ec)) continue;
    if (!is_world_folder(it->path())) continue;
    migrate_world_file_names_unless_in_use(it->path());
    fs::path mt = it->path() / kWorldConfFile;
    Settings meta;
    meta.load_file(mt);
    // A world without a game id is still listed, but a non-empty filter hides it.
    out.push_back({it->path().filename().string(), it->path(), meta.get("gameid").value_or("")});
  }
  std::sort(out.begin(), out.end(), world_less);
  return out;
}

void WorldList::refresh() {
  all_ = scan_worlds(dir_);
  apply_filter();
}

void WorldList::set_filter(std::string gameid) {
  filter_ = std::move(gameid);
  apply_filter();
}

void WorldList::apply_filter() {
  // Rebuilding shown_ ends the life of pointers from get() and may shift indexes, so callers look
  // both up again.
  shown_.clear();
  for (const auto& w : all_)
    if (filter_.empty() || w.gameid == filter_) shown_.push_back(w);
}

std::optional<size_t> WorldList::index_of(const std::string& name) const {
  for (size_t i = 0; i < shown_.size(); ++i)
    if (shown_[i].name == name) return i;
  return std::nullopt;
}

namespace {
WorldResult failed(std::string why) { return {false, std::move(why), {}}; }

// Removes the world folder, its lock file last: until then a server starting on it is refused.
bool remove_world_files(const fs::path& folder, std::error_code& ec) {
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename() != kWorldLockFile) fs::remove_all(it->path(), ec);
  if (!ec) fs::remove(folder / kWorldLockFile, ec);
  // fs::remove takes a directory only when it is empty, so anything left inside makes this fail.
  if (!ec) fs::remove(folder, ec);
  return !ec;
}
}  // namespace

WorldResult create_world(const fs::path& worlds_dir, const std::string& name, const std::string& gameid) {
  auto path = safe_path_join(worlds_dir, name);
  if (!path) return failed("invalid world name: " + name);
  if (gameid.empty()) return failed("no game chosen");
  std::error_code ec;
  if (fs::exists(*path, ec)) return failed("a world named " + name + " already exists");
  if (!make_dirs(*path)) return failed("cannot create " + path->string());
  Settings meta;
  meta.set("gameid", gameid);
  meta.set("backend", "sqlite3");
  if (!meta.save_to(*path / "world.conf")) return failed("cannot write world.conf");
  return {true, "", *path};
}

WorldResult delete_world(const fs::path& worlds_dir, const std::string& name) {
  auto path = safe_path_join(worlds_dir, name);
  if (!path) return failed("invalid world name: " + name);
  std::error_code ec;
  // A link is refused before the folder check, which could otherwise look through it at a folder
  // elsewhere.
  if (fs::is_symlink(*path, ec) || !is_world_folder(*path))
    return failed("no world named " + name);
  // Held until the folder is gone: a world another process runs is refused as Play refuses it,
  // and no server starts on the folder while it empties.
  WorldLock::Take lock = WorldLock::take(*path);
  if (!lock.lock) return failed(lock.error);
  if (!remove_world_files(*path, ec)) return failed("cannot delete " + path->string() + ": " + ec.message());
  return {true, "", *path};
}

}  // namespace qv
