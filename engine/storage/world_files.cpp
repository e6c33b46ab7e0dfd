/*
 * Reads and writes the small settings files of a world folder and probes whether the folder can be
 * written. A file that cannot be loaded gives no value, while a bad line or setting still gives a
 * value with problems beside it, so a caller has to look at both. Writing puts the typed fields
 * over their keys in the Settings that came with them and saves the whole, so the other keys of a
 * file read earlier go back with it.
 */
#include "engine/storage/world_files.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/core/fs.h"
#include "engine/core/text.h"

namespace qv {

namespace {

// Gives each problem as "file:line: message" with the bare file name, such as "world.conf:3: ...",
// not the folder's path.
std::vector<std::string> problem_texts(const std::filesystem::path& path, const Settings& s) {
  std::vector<std::string> out;
  for (const auto& p : s.problems()) out.push_back(path.filename().string() + ":" + std::to_string(p.line) + ": " + p.message);
  return out;
}

std::string line_text(std::string_view key, std::string_view value) {
  return std::string(key) + " = " + std::string(value);
}

// A whole number in [lo, hi] written in decimal digits; none otherwise.
std::optional<uint64_t> parse_digits(std::string_view digits, uint64_t hi) {
  if (digits.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<uint64_t>(c - '0');
    // Tests for overflow before multiplying. With hi = 18446744073709551615 and v =
    // 1844674407370955161, a last digit 5 gives a limit equal to v and passes, while 6 lowers the
    // limit by one and is refused. hi must be at least 9, or hi - d could wrap.
    if (v > (hi - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

// The setting as a whole number in [lo, hi]: a problem when it is set otherwise.
void check_whole_number(const Settings& s, std::string_view file, std::string_view key, double lo, double hi,
                        std::vector<std::string>& problems) {
  // An absent key is no problem: only a value that is written gets checked.
  auto text = s.get(key);
  if (!text) return;
  auto v = s.get_number(key);
  if (!v || !std::isfinite(*v) || *v != std::floor(*v) || *v < lo || *v > hi)
    problems.push_back(std::string(file) + ": " + line_text(key, *text) + ": not a whole number from " +
                       format_number(lo) + " to " + format_number(hi));
}

constexpr double kMaxGameTime = 1e15;  // seconds, far past any real world's age
constexpr int kMaxWaterLevel = 31000;
constexpr int kMaxChunkSize = 16;

}  // namespace

bool WorldFolder::create() const { return make_dirs(root_); }

std::optional<std::string> WorldFolder::write_problem() const {
  // Named as an interrupted save's temporary file, so one left by a crash is removed at start.
  std::string probe = (root_ / ".write-test.tmp-XXXXXX").string();
  // mkstemp puts the name it chose into probe itself, so the unlink below removes that very file.
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  if (::unlink(probe.c_str()) != 0) return std::strerror(errno);
  return std::nullopt;
}

std::optional<std::filesystem::path> WorldFolder::mod_file(std::string_view name) const {
  return safe_path_join(root_, name);
}

FileRead<WorldMeta> WorldFolder::read_world_meta() const {
  FileRead<WorldMeta> out;
  WorldMeta meta;
  if (!meta.settings.load_file(world_conf())) return out;
  out.problems = problem_texts(world_conf(), meta.settings);
  // A missing key is not reported here, unlike the seed in read_mapgen_conf; it takes its
  // fallback.
  meta.game_id = meta.settings.get("gameid").value_or("");
  meta.backend = meta.settings.get("backend").value_or("sqlite3");
  out.value = std::move(meta);
  return out;
}

bool WorldFolder::write_world_meta(WorldMeta meta) const {
  // The typed fields win over what the settings held. If either is refused, nothing is saved and
  // the file on disk stays as it was.
  if (!meta.settings.set("gameid", meta.game_id) || !meta.settings.set("backend", meta.backend)) return false;
  return meta.settings.save_to(world_conf());
}

FileRead<MapgenConf> WorldFolder::read_mapgen_conf() const {
  FileRead<MapgenConf> out;
  MapgenConf meta;
  if (!meta.settings.load_file(mapgen_conf_file())) return out;
  out.problems = problem_texts(mapgen_conf_file(), meta.settings);
  // A missing or bad seed leaves meta.seed at 0 and the value is still returned, so only the
  // problems tell it from a real seed of 0.
  if (auto seed = meta.settings.get("seed")) {
    // Read digit by digit because a double would round large seeds: 9007199254740993 would become
    // 9007199254740992.
    if (auto v = parse_digits(trim(*seed), UINT64_MAX))
      meta.seed = *v;
    else
      out.problems.push_back("mapgen.conf: " + line_text("seed", *seed) + ": the seed is not a whole number of 64 bits");
  } else {
    out.problems.push_back("mapgen.conf: no line \"seed = ...\": the world's seed is missing");
  }
  // These checks only report. A value out of range is not clamped and stays in the settings as
  // written.
  check_whole_number(meta.settings, "mapgen.conf", "water_level", -kMaxWaterLevel, kMaxWaterLevel, out.problems);
  check_whole_number(meta.settings, "mapgen.conf", "chunksize", 1, kMaxChunkSize, out.problems);
  meta.mg_name = meta.settings.get("mg_name").value_or("v7");
  out.value = std::move(meta);
  return out;
}

FileRead<GameTimeFile> WorldFolder::read_game_time() const {
  FileRead<GameTimeFile> out;
  Settings s;
  if (!s.load_file(game_time_file())) return out;
  out.problems = problem_texts(game_time_file(), s);
  GameTimeFile t;
  if (!s.exists("game_time")) out.problems.push_back("time.txt: no line \"game_time = ...\"");
  struct Field {
    const char* key;
    double lo, hi;
    bool whole;
  };
  const Field kFields[] = {{"game_time", 0, kMaxGameTime, false},
                           {"time_of_day", 0, 1, false},
                           {"day_count", 0, static_cast<double>(INT_MAX), true}};
  // A bad value is reported and its field keeps the default: time_of_day = 1.5 leaves 0.25.
  for (const Field& f : kFields) {
    auto text = s.get(f.key);
    if (!text) continue;
    auto v = s.get_number(f.key);
    if (!v || !std::isfinite(*v) || *v < f.lo || *v > f.hi || (f.whole && *v != std::floor(*v))) {
      out.problems.push_back("time.txt: " + line_text(f.key, *text) + ": not a " + (f.whole ? "whole " : "") +
                             "number from " + format_number(f.lo) + " to " + format_number(f.hi));
      continue;
    }
    if (f.key == std::string_view("game_time")) t.game_time = *v;
    if (f.key == std::string_view("time_of_day")) t.time_of_day = *v;
    // The limits above make this cast valid: a value past INT_MAX would be undefined behaviour
    // here.
    if (f.key == std::string_view("day_count")) t.day_count = static_cast<int>(*v);
  }
  out.value = t;
  return out;
}

bool WorldFolder::write_mapgen_conf(MapgenConf meta) const {
  // The seed is written in plain decimal digits, the form parse_digits reads back exactly.
  if (!meta.settings.set("seed", std::to_string(meta.seed)) || !meta.settings.set("mg_name", meta.mg_name))
    return false;
  return meta.settings.save_to(mapgen_conf_file());
}

}  // namespace qv
