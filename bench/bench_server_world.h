// A world folder for a benchmark's server: fresh under the temporary folder, with a manual
// clock, fixed seeds, no periodic saving, removed afterwards.
#pragma once

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/clock.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/objects/events.h"
#include "engine/server/server.h"

namespace qv::bench {

// The calling thread's processor time in ms: what one core spends, whatever else runs on the machine.
inline double thread_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The process's peak resident memory in MiB.
inline double peak_mib() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// Runs the server through `seconds` in steps of 0.1 s, the clock moving along, and answers the
// processor time of its longest step in ms: the step in which handlers of that interval fall due.
inline double longest_step_ms(Server& server, ManualClock& clock, double seconds) {
  double worst = 0;
  for (long i = 0, n = std::lround(seconds * 10); i < n; ++i) {
    clock.advance_seconds(0.1);
    const double start = thread_ms();
    server.step(0.1f);
    worst = std::max(worst, thread_ms() - start);
  }
  return worst;
}

// Removes every object but the players (the next step lets them go): a benchmark that spawns
// creatures starts each iteration from the same world.
inline void remove_entities(Server& server) {
  for (ObjectHandle ref : server.objects().all_objects())
    if (!server.player(ref)) server.objects().remove(ref);
}

// The phases of the chunks a benchmark makes, summed, and the slowest chunk's own: set on a
// queue, it takes each chunk's times from the queue after `add`.
class ChunkPhaseTally {
 public:
  explicit ChunkPhaseTally(GenerationQueue& queue) : queue_(queue) { queue.set_phase_clock(thread_ms); }
  void add(ChunkPos c, double ms) {
    const ChunkPhaseTimes& t = queue_.last_times();
    for (size_t i = 0; i < t.spent.size(); ++i) sum_.spent[i] += t.spent[i];
    sum_.handlers.resize(std::max(sum_.handlers.size(), t.handlers.size()));
    for (size_t i = 0; i < t.handlers.size(); ++i) sum_.handlers[i] += t.handlers[i];
    if (ms > worst_) worst_ = ms, worst_times_ = t, worst_chunk_ = c;
    ++chunks_;
  }
  // The average chunk's phases and the slowest chunk's, on standard error.
  void print() const {
    if (chunks_ == 0) return;
    ChunkPhaseTimes avg = sum_;
    for (double& v : avg.spent) v /= chunks_;
    for (double& v : avg.handlers) v /= chunks_;
    std::fprintf(stderr, "average chunk:\n%sworst chunk (%d, %d, %d), %.2f ms:\n%s", breakdown(avg).c_str(),
                 worst_chunk_.p.x, worst_chunk_.p.y, worst_chunk_.p.z, worst_, breakdown(worst_times_).c_str());
  }

 private:
  // One line per phase, the handlers by mod and registration number.
  std::string breakdown(const ChunkPhaseTimes& t) const {
    std::string out;
    char line[96];
    for (size_t i = 0; i < t.spent.size(); ++i) {
      std::snprintf(line, sizeof line, "  %-14s %7.2f ms\n", chunk_phase_name(static_cast<ChunkPhase>(i)), t.spent[i]);
      out += line;
    }
    for (size_t i = 0; i < t.handlers.size(); ++i)
      if (t.handlers[i] >= 0.05) {
        std::snprintf(line, sizeof line, "    handler %2zu %-14s %6.2f ms\n", i, queue_.handler_origin(i).c_str(),
                      t.handlers[i]);
        out += line;
      }
    return out;
  }
  GenerationQueue& queue_;
  ChunkPhaseTimes sum_, worst_times_;
  ChunkPos worst_chunk_{};
  double worst_ = 0;
  int chunks_ = 0;
};

struct BenchWorld {
  BenchWorld(const std::string& name, GameSpec game, const std::string& mg_name, uint64_t seed = 1)
      : root(std::filesystem::temp_directory_path() /
             ("qv-bench-" + name + "-" + std::to_string(SystemClock().microseconds()))) {
    settings.set("mg_name", mg_name);
    settings.set("map_save_interval", "1000000");
    config.world_path = root / "world";
    config.game = std::move(game);
    config.settings = &settings;
    config.clock = &clock;
    config.seed = seed;
    config.random_seed = 1;
  }
  ~BenchWorld() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  // Steps of 0.1 s, the clock moving along.
  void step(Server& server, int steps = 1) {
    for (int i = 0; i < steps; ++i) {
      clock.advance_seconds(0.1);
      server.step(0.1f);
    }
  }

  // What a client connection does with what its player was sent (as the console session does): takes it away, so the recorded
  // events do not pile up over a benchmark's iterations.
  void drain_events(Server& server) {
    for (ObjectHandle ref : server.objects().get_connected_players())
      if (PlayerObject* p = server.player(ref))
        if (ClientEvents* e = server.objects().events_for(p->name())) e->take(taken[p->name()]);
  }

  // Loads the blocks of the node box [min, max] and keeps them loaded and active.
  static void hold_area(Server& server, Vec3s min, Vec3s max) {
    for (int bz = min.z >> 4; bz <= max.z >> 4; ++bz)
      for (int by = min.y >> 4; by <= max.y >> 4; ++by)
        for (int bx = min.x >> 4; bx <= max.x >> 4; ++bx) {
          const BlockPos b{{bx, by, bz}};
          server.load_area(block_origin(b), block_origin(b));
          server.set_forceloaded(b, true);
        }
  }

  std::filesystem::path root;
  std::map<std::string, ClientEvents> taken;  // per player, what its client last took
  ManualClock clock;
  Settings settings;
  ServerConfig config;
};

}  // namespace qv::bench
