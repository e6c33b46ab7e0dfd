// A new Ashenvael world seen from above and flown over.
//
// `quorvane map` of a new 512 × 512 area ("v7", the game's map-chunk handlers, 8 worker
// threads): at most 2 s of wall time; peak_MiB is the process's peak resident memory after it.
// BM_WorldMapNewArea/4096 (run it by name) maps 4096 × 4096: at most 90 s and 500 MB.
// A player flying at 20 nodes a second over new land for 60 s of game time, in steps of 0.1 s
// started every 0.1 s of wall time as `quorvane server` steps, with the blocks saved every 5.3 s:
// no step over 50 ms of wall time, with the chunks ahead of the player made by the workers before
// the player's area reaches them; chunks_per_s is the chunks made a second of game time.
// BM_FlyingPlayer/paced:0 runs the steps back to back (the flight at some 40 times its speed, the
// workers given a few milliseconds a step): a quick look, without a target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "bench/bench_server_world.h"
#include "builtin/game/server_layer.h"
#include "engine/core/parallel.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/server/world_overview.h"
#include "games/Ashenvael/game.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

struct AshenvaelWorld {
  explicit AshenvaelWorld(const char* name) : world(name, ashenvael::game_spec(), "v7", 1) {
    world.config.builtin_layer = qv::builtin::server_layer_modules();
  }
  bool start() {
    qv::limit_allocator_arenas();  // as the quorvane program does
    server = std::make_unique<qv::Server>(world.config);
    if (!server->start()) return false;
    server->generation_queue().set_threads(8);
    server->generation_queue().set_phase_clock(qv::bench::thread_ms);
    server->generation_queue().register_on_generated([this](qv::Server&, qv::Vec3s, qv::Vec3s, uint32_t) { ++chunks; });
    return true;
  }
  qv::bench::BenchWorld world;
  std::unique_ptr<qv::Server> server;
  int chunks = 0;
};

void BM_WorldMapNewArea(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  double wall_ms = 0;
  int chunks = 0;
  for (auto _ : state) {
    AshenvaelWorld w("world-map");
    if (!w.start()) return state.SkipWithError("server did not start");
    const auto t0 = Clock::now();
    const bool ok = qv::render_world_overview(*w.server, -side / 2, -side / 2, side / 2 - 1, side / 2 - 1,
                                              w.world.root / "map.png");
    wall_ms += ms_since(t0);
    chunks += w.chunks;
    if (!ok) return state.SkipWithError("the picture was not written");
  }
  state.counters["wall_s"] = wall_ms / 1e3 / static_cast<double>(state.iterations());
  state.counters["chunks"] = chunks / static_cast<double>(state.iterations());
  state.counters["peak_MiB"] = qv::bench::peak_mib();
}
BENCHMARK(BM_WorldMapNewArea)->Arg(512)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_WorldMapNewArea)->Arg(4096)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_FlyingPlayer(benchmark::State& state) {
  constexpr float kSpeed = 20;  // nodes a second
  constexpr int kSteps = 600;   // 60 s of game time
  const bool paced = state.range(0) != 0;
  double worst_ms = 0, worst_cpu_ms = 0, total_ms = 0;
  int chunks = 0;
  for (auto _ : state) {
    AshenvaelWorld w("flying");
    w.world.settings.set("map_save_interval", "5.3");
    w.world.settings.set("static_spawnpoint", "0,60,0");
    // The client tells where its player is, as a flying client does.
    w.world.settings.set("server_player_movement", "false");
    if (!w.start()) return state.SkipWithError("server did not start");
    w.server->join("flyer");
    qv::PlayerObject* p = w.server->player("flyer");
    if (!p) return state.SkipWithError("no player");
    qv::Vec3f pos{0, 60, 0};
    p->set_pos(pos);
    w.world.step(*w.server, 60);  // the first area made, and saved, before the flight
    const int before = w.chunks;
    const auto t0 = Clock::now();
    for (int i = 0; i < kSteps; ++i) {
      pos.x += kSpeed * 0.1f;
      p->set_pos(pos);
      p->set_velocity({kSpeed, 0, 0});
      const auto s0 = Clock::now();
      const double c0 = qv::bench::thread_ms();
      const int made = w.chunks;
      w.world.step(*w.server);
      const double ms = ms_since(s0), cpu = qv::bench::thread_ms() - c0;
      if (paced) std::this_thread::sleep_until(s0 + std::chrono::milliseconds(100));
      if (ms > 50)
        std::fprintf(stderr, "step %d: %.1f ms (%.1f ms processor), %d chunks\n", i, ms, cpu, w.chunks - made);
      worst_ms = std::max(worst_ms, ms);
      worst_cpu_ms = std::max(worst_cpu_ms, cpu);
      w.world.drain_events(*w.server);
    }
    total_ms += ms_since(t0);
    chunks += w.chunks - before;
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["max_step_ms"] = worst_ms;
  state.counters["max_step_cpu_ms"] = worst_cpu_ms;
  state.counters["chunks_per_s"] = chunks / runs / (kSteps * 0.1);
  state.counters["wall_s_per_60s"] = total_ms / 1e3 / runs;
}
BENCHMARK(BM_FlyingPlayer)->ArgName("paced")->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
