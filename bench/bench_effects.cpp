// Ashenvael's timed effects at work: the server step in which the once-a-second HUD refresh
// falls due for 100 players carrying 20 effects each (target: at most 1 ms), and applying 1,000
// effects to one player (at most 20 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_server_world.h"
#include "games/Ashenvael/mods/timed_effects/timed_effects.h"

namespace {

namespace te = ashenvael::timed_effects;

constexpr double kLong = 1e7;  // seconds: no effect ends while the benchmark runs

void bench_types(qv::ModContext& ctx) {
  auto plain = [](qv::Server&, qv::ObjectHandle) -> std::optional<qv::Value> { return qv::Value(); };
  te::register_effect_type(ctx.server(), "stacking", {.description = "Stacking", .groups = {}, .apply = plain});
}

struct EffectsWorld {
  qv::bench::BenchWorld world{"effects",
                              {"bench", "bench", {{"timed_effects", {}, te::init}, {"bench", {}, bench_types}}},
                              "singlenode"};
  std::unique_ptr<qv::Server> server;

  EffectsWorld() {
    world.settings.set("timed_effects_use_autosave", "false");
    // The players stand where they joined; in the empty world they would fall for ever, and the
    // terrain made and dropped under them would be what the step measures.
    world.settings.set("server_player_movement", "false");
    server = std::make_unique<qv::Server>(world.config);
    if (!server->start()) std::abort();
  }
  ~EffectsWorld() { server->shutdown(); }
  qv::ObjectHandle join(const std::string& name) { return server->join(name); }
};

void BM_HudRefreshStep100Players20Effects(benchmark::State& state) {
  EffectsWorld w;
  for (int i = 0; i < 100; ++i) {
    const qv::ObjectHandle p = w.join("p" + std::to_string(i));
    for (int e = 0; e < 20; ++e) te::apply_effect_type(*w.server, "stacking", kLong, p);
  }
  w.world.step(*w.server, 20);
  te::State& st = w.server->state<te::State>();
  for (auto _ : state) {
    st.globalstep_timer = 0.95;  // this step's 0.1 s makes the refresh due
    w.world.step(*w.server);
    state.PauseTiming();
    w.world.drain_events(*w.server);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HudRefreshStep100Players20Effects)->Unit(benchmark::kMicrosecond);

// The same step for the same 100 players without effects: what the server itself costs.
void BM_Step100PlayersWithoutEffects(benchmark::State& state) {
  EffectsWorld w;
  for (int i = 0; i < 100; ++i) w.join("p" + std::to_string(i));
  w.world.step(*w.server, 20);
  for (auto _ : state) {
    w.world.step(*w.server);
    state.PauseTiming();
    w.world.drain_events(*w.server);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Step100PlayersWithoutEffects)->Unit(benchmark::kMicrosecond);

// The refresh alone: what the effects add to that step.
void BM_HudRefresh100Players20Effects(benchmark::State& state) {
  EffectsWorld w;
  std::vector<qv::PlayerObject*> players;
  for (int i = 0; i < 100; ++i) {
    const qv::ObjectHandle p = w.join("p" + std::to_string(i));
    for (int e = 0; e < 20; ++e) te::apply_effect_type(*w.server, "stacking", kLong, p);
    players.push_back(w.server->player(p));
  }
  for (auto _ : state) {
    for (qv::PlayerObject* p : players) te::hud_update(*w.server, *p);
    state.PauseTiming();
    w.world.drain_events(*w.server);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HudRefresh100Players20Effects)->Unit(benchmark::kMicrosecond);

void BM_Apply1000Effects(benchmark::State& state) {
  EffectsWorld w;
  const qv::ObjectHandle p = w.join("alice");
  for (auto _ : state) {
    for (int e = 0; e < 1000; ++e) benchmark::DoNotOptimize(te::apply_effect_type(*w.server, "stacking", kLong, p));
    state.PauseTiming();
    for (const te::Effect& e : te::get_player_effects(*w.server, "alice")) te::cancel_effect(*w.server, e.effect_id);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Apply1000Effects)->Unit(benchmark::kMillisecond);

}  // namespace
