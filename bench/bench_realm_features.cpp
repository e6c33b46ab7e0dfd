// The realm's features on one core: a realm chunk through all ten passes with one village placed
// at most 25 ms; a hell chunk rebuilt (noise, fill, ores, write-back with
// light) at most 12 ms; a weather run with 20 players on snow beside a lake at most 2 ms; 100
// beamos runs with players in front at most 0.5 ms; a block of 500 flowers loading with capped
// butterflies at most 1 ms. Times are processor time of the thread.
#include <benchmark/benchmark.h>

#include "bench/bench_server_world.h"
#include "builtin/game/server_layer.h"
#include "engine/mapgen/generation_queue.h"
#include "games/Ashenvael/game.h"
#include "games/Ashenvael/mods/hell/hell.h"
#include "games/Ashenvael/mods/quivra_mapgen/quivra_mapgen.h"
#include "games/Ashenvael/mods/quivra_weather/quivra_weather.h"

namespace {

using qv::Vec3s;
using qv::bench::thread_ms;

struct GameServer {
  GameServer(const char* name, std::vector<std::pair<std::string, std::string>> settings = {})
      : world(name, ashenvael::game_spec(), "v7", 3) {
    for (const auto& [k, v] : settings) world.settings.set(k, v);
    world.config.builtin_layer = qv::builtin::server_layer_modules();
    server = std::make_unique<qv::Server>(world.config);
    ok = server->start();
    if (ok) server->generation_queue().set_threads(1);
  }
  qv::bench::BenchWorld world;
  std::unique_ptr<qv::Server> server;
  bool ok = false;
};

// Whole hell chunks, a new one each time: the engine's terrain, then the hell's rebuild. The
// rebuild is timed on its own between the mod's two console lines ("Hell generated at" before
// it reads the chunk, "Hell generated chunk in" after the write-back).
void BM_HellChunk(benchmark::State& state) {
  GameServer gs("realm-hell");
  if (!gs.ok) return state.SkipWithError("server did not start");
  double rebuild = 0, rebuild_started = 0;
  gs.server->state<ashenvael::hell::State>().print = [&](const std::string& line) {
    if (line.starts_with("Hell generated at"))
      rebuild_started = thread_ms();
    else
      rebuild += thread_ms() - rebuild_started;
  };
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    const double t0 = thread_ms();
    gs.server->generation_queue().generate_chunk(*gs.server, qv::ChunkPos{Vec3s{n, -313, 0}});
    total += thread_ms() - t0;
    ++n;
  }
  state.counters["ms_rebuild"] = rebuild / n;
  state.counters["ms_with_terrain"] = total / n;
}
BENCHMARK(BM_HellChunk)->Unit(benchmark::kMillisecond)->Iterations(6);

// 20 players on a snow field beside a lake, the weather "snow" by day.
void BM_WeatherRun(benchmark::State& state) {
  GameServer gs("realm-weather", {{"enable_weather", "true"}});
  if (!gs.ok) return state.SkipWithError("server did not start");
  qv::Server& s = *gs.server;
  s.load_area({-40, 0, -40}, {120, 20, 40});
  const auto snow = *s.registry().content_id("default:snowblock");
  const auto water = *s.registry().content_id("default:water_source");
  for (int z = -20; z <= 20; ++z)
    for (int x = -20; x <= 100; ++x) s.map().set_node_raw({x, 5, z}, qv::Node{x > 80 ? water : snow});
  for (int i = 0; i < 20; ++i) {
    s.join("p" + std::to_string(i));
    s.objects().get_player("p" + std::to_string(i))->set_pos({static_cast<float>(i * 4), 6, 0});
  }
  s.set_time_of_day(0.5f);
  ashenvael::quivra_weather::set_weather(s, "snow");
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    const double t0 = thread_ms();
    ashenvael::quivra_weather::apply_to_players(s);
    total += thread_ms() - t0;
    ++n;
    for (auto h : s.objects().get_connected_players())
      if (auto* ev = s.objects().events_for(s.objects().get_player(h)->name())) ev->clear();
  }
  state.counters["ms_per_run"] = total / n;
}
BENCHMARK(BM_WeatherRun)->Unit(benchmark::kMillisecond)->Iterations(50);

// 100 beamos in a row, each with a player 2.5 nodes in front: one run of their handler. After
// each run (untimed) the players step out of sight and the game steps until every call the
// volleys left waiting has run, the bolts taken away after each step, so that each run starts
// from the same server: no bolts, no pending calls, the players unhurt where they stood, their
// sent events cleared.
void BM_BeamosRun(benchmark::State& state) {
  // The players stay where they are put through the untimed steps.
  GameServer gs("realm-beamos", {{"server_player_movement", "false"}});
  if (!gs.ok) return state.SkipWithError("server did not start");
  qv::Server& s = *gs.server;
  s.load_area({-8, 10, -8}, {420, 30, 8});
  const qv::PeriodicHandlerDef* watch = nullptr;
  for (const auto& d : s.periodic_handler_defs())
    if (d.label == "beamos watch") watch = &d;
  if (!watch) return state.SkipWithError("no beamos handler");
  // dy 3.5 puts a player above every watch point of its beamos, in the same map block.
  auto place = [&s](int i, float dy = 0) {
    s.objects().get_player("p" + std::to_string(i))->set_pos({static_cast<float>(i * 4), 19.5f + dy, -2.5f});
  };
  for (int i = 0; i < 100; ++i) {
    s.set_node({i * 4, 20, 0}, {.name = "quivra_mapgen:beamos", .param2 = 0});
    s.join("p" + std::to_string(i));
    place(i);
  }
  auto remove_bolts = [&s] {
    for (auto h : s.objects().all_objects())
      if (!s.objects().get_player(h)) s.objects().remove(h);
    s.objects().flush_removals();
  };
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    const double t0 = thread_ms();
    for (int i = 0; i < 100; ++i) watch->action(s, {i * 4, 20, 0}, s.node_info({i * 4, 20, 0}), 0, 0);
    total += thread_ms() - t0;
    ++n;
    state.PauseTiming();
    for (int i = 0; i < 100; ++i) place(i, 3.5f);
    // Two long steps: the first runs the later bolts (due within 0.5 s), the second the
    // removals of every bolt (3 s after it came).
    for (float dtime : {1.0f, 4.0f}) {
      remove_bolts();
      s.step(dtime);
    }
    remove_bolts();
    for (int i = 0; i < 100; ++i) {
      place(i);
      // What the players were sent is forgotten, as a client taking its events each step does.
      if (auto* ev = s.objects().events_for("p" + std::to_string(i))) ev->clear();
    }
    state.ResumeTiming();
  }
  state.counters["ms_per_run"] = total / n;
}
BENCHMARK(BM_BeamosRun)->Unit(benchmark::kMillisecond)->Iterations(20);

// The loading of a block holding 500 roses: the butterfly handler on each, among the butterflies
// of the earlier loads (kept).
void BM_FlowerBlockLoad(benchmark::State& state) {
  GameServer gs("realm-butterflies");
  if (!gs.ok) return state.SkipWithError("server did not start");
  qv::Server& s = *gs.server;
  s.load_area({0, 0, 0}, {15, 15, 15});
  std::vector<Vec3s> roses;
  for (int y = 0; y < 16 && roses.size() < 500; y += 2)
    for (int z = 0; z < 16 && roses.size() < 500; ++z)
      for (int x = 0; x < 16 && roses.size() < 500; ++x) roses.push_back({x, y, z});
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    const double t0 = thread_ms();
    for (Vec3s p : roses) ashenvael::quivra_mapgen::spawn_ambient(s, p, "quivra_mapgen:butterfly", 3);
    total += thread_ms() - t0;
    ++n;
  }
  state.counters["ms_per_load"] = total / n;
}
BENCHMARK(BM_FlowerBlockLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

// A realm chunk round the surface through terrain, decorations and all ten passes, then one
// pine village placed on it with its creatures a tenth of a second later.
void BM_RealmChunkWithVillage(benchmark::State& state) {
  GameServer gs("realm-village-chunk");
  if (!gs.ok) return state.SkipWithError("server did not start");
  qv::Server& s = *gs.server;
  const auto village = ashenvael::quivra_mapgen::structure_passes()[1];
  // Made once, away from the measured ones: the schematics, search tables and the collision
  // shapes of every node (built at the first step that moves creatures: a village's).
  s.generation_queue().generate_chunk(s, qv::ChunkPos{Vec3s{-20, 0, -20}});
  village.action(s, qv::chunk_min(qv::ChunkPos{Vec3s{-20, 0, -20}}) + Vec3s{30, 40, 30});
  s.step(0.1f);
  s.step(0.1f);
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    const double t0 = thread_ms();
    s.generation_queue().generate_chunk(s, qv::ChunkPos{Vec3s{2 * n, 0, 3}});
    const Vec3s minp{-32 + 160 * n, -32, 208};
    village.action(s, minp + Vec3s{30, 40, 30});
    s.step(0.1f);
    total += thread_ms() - t0;
    ++n;
  }
  state.counters["ms_per_chunk"] = total / n;
}
BENCHMARK(BM_RealmChunkWithVillage)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
