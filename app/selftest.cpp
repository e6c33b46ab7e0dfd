// A quick check that the engine's core services behave on this machine: it exercises the
// serializer, the settings store, the generators, noise and atomic file writes, and prints one
// line per check.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "engine/core/fs.h"
#include "engine/core/serialize.h"
#include "engine/core/settings.h"
#include "engine/random/noise.h"
#include "engine/random/pcg.h"

namespace qv::app {

namespace {

struct Check {
  const char* name;
  std::function<bool()> run;
};

// The value mixes a list entry, a named number and a nested table with a negative fraction, so one
// comparison covers all of these.
bool check_serialize() {
  Value v = Value::table();
  v.push("stone");
  v.set("count", 99);
  v.at("pos").set("x", -12.5);
  auto back = deserialize(serialize(v));
  return back.ok() && *back.value == v;
}

bool check_settings() {
  Settings s;
  // The colon in the key and the comma in the value have to come back unchanged.
  s.set("mobs_animal:cow", "1,2");
  s.set_bool("creative_mode", true);
  return s.get("mobs_animal:cow") == "1,2" && s.get_bool("creative_mode") == true;
}

bool check_random() {
  // Two generators with the same seed must draw the same numbers, and both ends of the range, -3
  // and 3, are allowed.
  Pcg32 a(7), b(7);
  for (int i = 0; i < 1000; ++i) {
    int32_t x = a.range(-3, 3);
    if (x < -3 || x > 3 || x != b.range(-3, 3)) return false;
  }
  return true;
}

bool check_noise() {
  NoiseParams np;
  np.offset = 0;
  np.scale = 1;
  np.spread = {50, 50, 50};
  np.seed = 42;
  np.octaves = 3;
  np.persistence = 0.5f;
  FractalNoise a(np, 1234), b(np, 1234);
  // Compared exactly, without a tolerance: equal parameters and seeds have to give the same value.
  return a.get3d(10.5f, -3.25f, 7) == b.get3d(10.5f, -3.25f, 7);
}

bool check_files() {
  // The process id keeps the folders of two runs at the same time apart.
  auto dir = std::filesystem::temp_directory_path() / ("quorvane-selftest-" + std::to_string(::getpid()));
  if (!make_dirs(dir)) return false;
  bool ok = atomic_write_file(dir / "a.txt", "hello") && read_file(dir / "a.txt") == "hello" &&
            !safe_path_join(dir, "../escape").has_value();
  // A failed clean-up does not change the check's result.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return ok;
}

}  // namespace

int run_selftest() {
  const Check checks[] = {
      {"serialized tables round-trip", check_serialize},
      {"settings store", check_settings},
      {"random generators", check_random},
      {"noise is deterministic", check_noise},
      {"atomic files and safe paths", check_files},
  };
  int failed = 0;
  for (const auto& c : checks) {
    // A failure does not stop the run, so later checks still report. With five checks and one
    // failure the last line reads "4 passed, 1 failed" and the exit status is 1.
    bool ok = c.run();
    std::printf("%s  %s\n", ok ? "ok  " : "FAIL", c.name);
    failed += ok ? 0 : 1;
  }
  std::printf("%d passed, %d failed\n", static_cast<int>(std::size(checks)) - failed, failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace qv::app
