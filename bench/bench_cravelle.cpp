// Ashenvael's furniture at work: loading `cravelle` (504 shape nodes and their aliases, then the
// 48 enchanted variants in the late registration phase; target at most 20 ms), the hives' 10 s
// pass over 200 hives counting flowers in 9 × 9 × 9 (at most 1 ms), 100 enchantment tables'
// 5 s timers with their shelf searches (at most 0.5 ms) and 200 work tables' repair pass (at
// most 0.3 ms).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_server_world.h"
#include "builtin/game/server_layer.h"
#include "engine/world/node_meta.h"
#include "games/Ashenvael/game.h"
#include "games/Ashenvael/mods/cravelle/cravelle.h"

namespace {

using Clock = std::chrono::steady_clock;

// The game's mods with the furniture mod's load timed: its init, and the late phase between a
// mark set before its callback and one after.
void BM_CravelleLoad(benchmark::State& state) {
  for (auto _ : state) {
    qv::GameSpec game = ashenvael::game_spec(ashenvael::default_games_root());
    Clock::duration init{}, late{};
    Clock::time_point late_start;
    for (size_t i = 0; i < game.mods.size(); ++i) {
      if (game.mods[i].name != "cravelle") continue;
      auto real = game.mods[i].init;
      game.mods[i].init = [real, &init](qv::ModContext& ctx) {
        const auto t0 = Clock::now();
        real(ctx);
        init = Clock::now() - t0;
      };
      game.mods.insert(game.mods.begin() + static_cast<long>(i),
                       {"late_start", "/bench/late_start", [&late_start](qv::ModContext& ctx) {
                          ctx.on(ctx.server().events().on_registration_late, [&](qv::Server&) { late_start = Clock::now(); });
                        }});
      game.mods.insert(game.mods.begin() + static_cast<long>(i) + 2,
                       {"late_end", "/bench/late_end", [&late_start, &late](qv::ModContext& ctx) {
                          ctx.on(ctx.server().events().on_registration_late,
                                 [&](qv::Server&) { late = Clock::now() - late_start; });
                        }});
      break;
    }
    qv::bench::BenchWorld world("cravelle-load", game, "singlenode");
    world.config.builtin_layer = qv::builtin::server_layer_modules();
    auto server = std::make_unique<qv::Server>(world.config);
    if (!server->start()) {
      state.SkipWithError("server did not start");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(init + late).count());
    server->shutdown();
  }
}
BENCHMARK(BM_CravelleLoad)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A server of the whole game on an empty world with a 64 × 64 floor held loaded.
struct FurnitureBench {
  qv::bench::BenchWorld world;
  std::unique_ptr<qv::Server> server;
  explicit FurnitureBench(const char* name)
      : world(name, ashenvael::game_spec(ashenvael::default_games_root()), "singlenode") {
    world.settings.set("block_unload_timeout", "1000000");
    world.config.builtin_layer = qv::builtin::server_layer_modules();
    server = std::make_unique<qv::Server>(world.config);
    if (!server->start()) {
      server.reset();
      return;
    }
    qv::bench::BenchWorld::hold_area(*server, {0, 0, 0}, {63, 15, 63});
    server->step(0);
  }
  ~FurnitureBench() {
    if (server) server->shutdown();
  }
  // Each node of the grid: every `spacing` nodes in x and z at y 1, `count` of them.
  template <typename Fn>
  void grid(int count, int spacing, Fn&& fn) {
    for (int i = 0; i < count; ++i)
      fn(qv::Vec3s{static_cast<int16_t>(2 + (i % (60 / spacing)) * spacing), 1,
                   static_cast<int16_t>(2 + (i / (60 / spacing)) * spacing)});
  }
};

// Steps of 0.1 s up to just before the pass is due, then the step that runs it, timed.
void time_due_step(benchmark::State& state, qv::Server& server, double period, double& clock) {
  while (clock + 0.1 < period - 1e-6) {
    server.step(0.1f);
    clock += 0.1;
  }
  state.ResumeTiming();
  server.step(static_cast<float>(period - clock));
  state.PauseTiming();
  clock = 0;
}

void BM_HivesTenSecondPass(benchmark::State& state) {
  FurnitureBench b("cravelle-hives");
  if (!b.server) return state.SkipWithError("server did not start");
  // Hives 4 apart: each sees one pot (so it counts its whole cube and never fills).
  b.grid(200, 4, [&](qv::Vec3s p) {
    b.server->set_node(p, {"cravelle:hive", 0, 0});
    b.server->set_node(p + qv::Vec3s{1, 0, 1}, {"cravelle:potted_rose", 0, 0});
  });
  double clock = 0;
  for (auto _ : state) {
    state.PauseTiming();
    time_due_step(state, *b.server, 10, clock);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HivesTenSecondPass)->Unit(benchmark::kMicrosecond)->Iterations(30);

void BM_EnchantmentTablesTimers(benchmark::State& state) {
  FurnitureBench b("cravelle-tables");
  if (!b.server) return state.SkipWithError("server did not start");
  // Tables 6 apart, each with a shelf on its outer ring and one nearer.
  b.grid(100, 6, [&](qv::Vec3s p) {
    b.server->set_node(p, {"cravelle:enchantment_table", 0, 0});
    b.server->set_node(p + qv::Vec3s{2, 0, 0}, {"default:bookshelf", 0, 0});
    b.server->set_node(p + qv::Vec3s{1, 1, 1}, {"default:bookshelf", 0, 0});
  });
  double clock = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.world.drain_events(*b.server);
    time_due_step(state, *b.server, 5, clock);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EnchantmentTablesTimers)->Unit(benchmark::kMicrosecond)->Iterations(30);

void BM_WorkTablesRepairPass(benchmark::State& state) {
  FurnitureBench b("cravelle-worktables");
  if (!b.server) return state.SkipWithError("server did not start");
  std::vector<qv::Vec3s> tables;
  b.grid(200, 4, [&](qv::Vec3s p) {
    b.server->set_node(p, {"cravelle:worktable", 0, 0});
    tables.push_back(p);
  });
  double clock = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (qv::Vec3s p : tables) {
      qv::Inventory& inv = b.server->map().meta(p)->inventory();
      inv.set_stack("tool", 0, qv::ItemStack("default:pick_steel", 1, 60000));
      inv.set_stack("hammer", 0, qv::ItemStack("cravelle:hammer", 1, 0));
    }
    time_due_step(state, *b.server, ashenvael::cravelle::kRepairInterval, clock);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WorkTablesRepairPass)->Unit(benchmark::kMicrosecond)->Iterations(30);

}  // namespace
