// Ashenvael's farming at work on a 100 × 100 field of wet soil with wheat, water every 7 nodes:
// the step in which the soil pass (about 2,500 picks, each searching 7 × 7 × 7 for water) and
// the 300 s backup pass over 10,000 growing crops run together (target: at most 4 ms); a plain
// step with only the crops' timers (at most 0.3 ms); and loading the field's blocks after two
// hours away, 10,000 timers catching up by Poisson draws (at most 10 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/bench_server_world.h"
#include "builtin/game/server_layer.h"
#include "engine/server/server.h"
#include "engine/world/timer_ref.h"
#include "games/Ashenvael/game.h"
#include "games/Ashenvael/mods/farming/farming.h"

namespace {

constexpr int kSide = 100;
constexpr int kBlocks = (kSide + 15) / 16;
constexpr int kWaterEvery = 7;

struct FieldIds {
  qv::ContentId air, stone, soil_wet, water, wheat_1;
};

struct FarmWorld {
  qv::bench::BenchWorld world;
  std::unique_ptr<qv::Server> server;
  FieldIds ids{};
  int crops = 0;

  explicit FarmWorld(const char* name)
      : world(name, ashenvael::game_spec(ashenvael::default_games_root()), "singlenode") {
    world.settings.set("block_unload_timeout", "1000000");
    world.config.builtin_layer = qv::builtin::server_layer_modules();
    server = std::make_unique<qv::Server>(world.config);
    if (!server->start()) {
      server.reset();
      return;
    }
    forceload(true);
    const qv::Registry& reg = server->registry();
    ids = {qv::kContentAir, *reg.content_id("default:stone"), *reg.content_id("farming:soil_wet"),
           *reg.content_id("default:water_source"), *reg.content_id("farming:wheat_1")};
    server->step(0);
  }
  ~FarmWorld() {
    if (server) server->shutdown();
    server.reset();
  }
  void forceload(bool on) {
    for (int bx = 0; bx < kBlocks; ++bx)
      for (int bz = 0; bz < kBlocks; ++bz) {
        qv::BlockPos b{{bx, 0, bz}};
        if (on) server->load_area(qv::block_origin(b), qv::block_origin(b));
        server->set_forceloaded(b, on);
      }
  }
  // Stone below, wet soil with a water source every 7 nodes, wheat 1 on the soil without timers.
  void plant() {
    qv::Map& map = server->map();
    crops = 0;
    for (int z = 0; z < kSide; ++z)
      for (int x = 0; x < kSide; ++x) {
        map.set_node_raw({x, 0, z}, qv::Node(ids.stone));
        const bool water = x % kWaterEvery == 3 && z % kWaterEvery == 3;
        map.set_node_raw({x, 1, z}, qv::Node(water ? ids.water : ids.soil_wet));
        map.set_node_raw({x, 2, z}, qv::Node(water ? ids.air : ids.wheat_1));
        map.stop_timer({x, 2, z});
        crops += !water;
      }
    map.update_lighting({0, 0, 0}, {kBlocks * 16 - 1, 15, kBlocks * 16 - 1});
  }
  void start_timers() {
    for (int z = 0; z < kSide; ++z)
      for (int x = 0; x < kSide; ++x)
        if (server->map().get_node({x, 2, z}).content == ids.wheat_1) ashenvael::farming::handle_growth(*server, {x, 2, z});
  }
};

void BM_FarmingSoilAndBackupPassesTogether(benchmark::State& state) {
  FarmWorld w("farming-passes");
  if (!w.server) {
    state.SkipWithError("server did not start");
    return;
  }
  size_t started = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.plant();
    w.server->set_time_of_day(0.5f);
    w.server->step(299);  // the backup pass is due at the next second, with one soil pass
    // A field as it stands: the crops' timers run (planted ones start them), so the backup pass
    // only checks them.
    w.plant();
    w.start_timers();
    state.ResumeTiming();
    w.server->step(1);
    state.PauseTiming();
    started += qv::NodeTimerRef(w.server->map(), {0, 2, 0}).is_started();
    state.ResumeTiming();
  }
  state.counters["crops"] = w.crops;
  state.counters["timer_started"] = static_cast<double>(started) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FarmingSoilAndBackupPassesTogether)->Unit(benchmark::kMillisecond);

void BM_FarmingPlainStepWithCropTimers(benchmark::State& state) {
  FarmWorld w("farming-timers");
  if (!w.server) {
    state.SkipWithError("server did not start");
    return;
  }
  w.plant();
  w.start_timers();
  w.server->step(300);  // aligned with every periodic pass: the next 14 s hold none
  double since = 0;
  for (auto _ : state) {
    if (since >= 14) {
      state.PauseTiming();
      w.plant();
      w.start_timers();
      w.server->step(1);  // the soil pass falls here, outside the figure
      since = 0;
      state.ResumeTiming();
    }
    w.server->step(0.1f);
    since += 0.1;
  }
  state.counters["crops"] = w.crops;
}
BENCHMARK(BM_FarmingPlainStepWithCropTimers)->Unit(benchmark::kMicrosecond);

void BM_FarmingFieldLoadsAfterTwoHoursAway(benchmark::State& state) {
  FarmWorld w("farming-load");
  if (!w.server) {
    state.SkipWithError("server did not start");
    return;
  }
  double ripe = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.forceload(true);
    w.server->step(0);
    w.plant();
    w.start_timers();
    w.forceload(false);
    w.server->step(0);
    w.server->unload_inactive_blocks();
    w.server->step(7200);
    state.ResumeTiming();
    w.forceload(true);
    w.server->step(0);
    w.server->step(0);
    state.PauseTiming();
    ripe += w.server->map().get_node({0, 2, 0}).content != w.ids.wheat_1;
    state.ResumeTiming();
  }
  state.counters["crops"] = w.crops;
  state.counters["grown"] = ripe / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FarmingFieldLoadsAfterTwoHoursAway)->Unit(benchmark::kMillisecond);

}  // namespace
