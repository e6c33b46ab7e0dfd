#include "engine/storage/world_files.h"

#include "engine/core/fs.h"
#include "engine/core/text.h"

namespace qv {

namespace {

std::vector<std::string> problem_texts(const std::filesystem::path& path, const Settings& s) {
  std::vector<std::string> out;
  for (const auto& p : s.problems()) out.push_back(path.filename().string() + ":" + std::to_string(p.line) + ": " + p.message);
  return out;
}

}  // namespace

bool WorldFolder::create() const { return make_dirs(root_); }

std::optional<std::filesystem::path> WorldFolder::mod_file(std::string_view name) const {
  return safe_path_join(root_, name);
}

FileRead<WorldMeta> WorldFolder::read_world_meta() const {
  FileRead<WorldMeta> out;
  WorldMeta meta;
  if (!meta.settings.load_file(world_conf())) return out;
  out.problems = problem_texts(world_conf(), meta.settings);
  meta.game_id = meta.settings.get("gameid").value_or("");
  meta.backend = meta.settings.get("backend").value_or("sqlite3");
  out.value = std::move(meta);
  return out;
}

bool WorldFolder::write_world_meta(WorldMeta meta) const {
  if (!meta.settings.set("gameid", meta.game_id) || !meta.settings.set("backend", meta.backend)) return false;
  return meta.settings.save_to(world_conf());
}

FileRead<MapgenConf> WorldFolder::read_mapgen_conf() const {
  FileRead<MapgenConf> out;
  MapgenConf meta;
  if (!meta.settings.load_file(mapgen_conf_file())) return out;
  out.problems = problem_texts(mapgen_conf_file(), meta.settings);
  if (auto seed = meta.settings.get("seed")) {
    std::string_view digits = trim(*seed);
    uint64_t v = 0;
    bool ok = !digits.empty();
    for (char c : digits) {
      if (c < '0' || c > '9') ok = false;
      else v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (ok) meta.seed = v;
    else out.problems.push_back("mapgen.conf: seed is not a whole number: " + *seed);
  }
  meta.mg_name = meta.settings.get("mg_name").value_or("v7");
  out.value = std::move(meta);
  return out;
}

bool WorldFolder::write_mapgen_conf(MapgenConf meta) const {
  if (!meta.settings.set("seed", std::to_string(meta.seed)) || !meta.settings.set("mg_name", meta.mg_name))
    return false;
  return meta.settings.save_to(mapgen_conf_file());
}

}  // namespace qv
