// The realm's generator and structures.
//
// A realm chunk generated on one core, through terrain, the 28 biomes, ores, every decoration,
// the five plant placers and the cave passes: at most 25 ms a chunk averaged over a 3×3×3 block
// around the surface, no chunk over 40 ms. A village spawner placement at most 3 ms; a sapling
// growing into its tree at most 0.5 ms. Times are processor time of the one thread that generates
// (the machine may be busy with other work).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/bench_server_world.h"
#include "builtin/game/server_layer.h"
#include "engine/mapgen/chunk.h"
#include "engine/mapgen/generation_queue.h"
#include "games/Ashenvael/game.h"
#include "games/Ashenvael/mods/quivra_mapgen/quivra_mapgen.h"

namespace {

struct RealmServer {
  explicit RealmServer(const char* name) : world(name, ashenvael::game_spec(), "v7", 3) {
    world.config.builtin_layer = qv::builtin::server_layer_modules();
    server = std::make_unique<qv::Server>(world.config);
    ok = server->start();
    if (ok) server->generation_queue().set_threads(1);
  }
  qv::bench::BenchWorld world;
  std::unique_ptr<qv::Server> server;
  bool ok = false;
};

using qv::bench::thread_ms;

// One line per phase of a chunk's making, the handlers by mod and registration number.
std::string phase_breakdown(const qv::GenerationQueue& q, const qv::ChunkPhaseTimes& t) {
  std::string out;
  char line[96];
  for (size_t i = 0; i < t.spent.size(); ++i) {
    std::snprintf(line, sizeof line, "  %-14s %7.2f ms\n", qv::chunk_phase_name(static_cast<qv::ChunkPhase>(i)),
                  t.spent[i]);
    out += line;
  }
  for (size_t i = 0; i < t.handlers.size(); ++i)
    if (t.handlers[i] >= 0.05) {
      std::snprintf(line, sizeof line, "    handler %2zu %-14s %6.2f ms\n", i, q.handler_origin(i).c_str(),
                    t.handlers[i]);
      out += line;
    }
  return out;
}

// 27 chunks, one at a time: chunk columns of x, z in -1..1 (shifted along x for each run) and
// the chunk rows from -113 to 126, round the surface.
void BM_RealmChunks(benchmark::State& state) {
  RealmServer rs("realm-chunks");
  if (!rs.ok) return state.SkipWithError("server did not start");
  // One chunk first, away from the measured ones: the schematics and search tables are made once.
  rs.server->generation_queue().generate_chunk(*rs.server, qv::ChunkPos{qv::Vec3s{-20, 0, -20}});
  qv::GenerationQueue& queue = rs.server->generation_queue();
  queue.set_phase_clock(thread_ms);
  qv::ChunkPhaseTimes sum, worst_times;
  qv::ChunkPos worst_chunk{};
  double total = 0, worst = 0;
  int chunks = 0, run = 0;
  for (auto _ : state) {
    for (int cz = -1; cz <= 1; ++cz)
      for (int cy = -1; cy <= 1; ++cy)
        for (int cx = -1; cx <= 1; ++cx) {
          const qv::ChunkPos c{qv::Vec3s{cx + 4 * run, cy, cz}};
          const double t0 = thread_ms();
          rs.server->generation_queue().generate_chunk(*rs.server, c);
          const double ms = thread_ms() - t0;
          total += ms;
          const qv::ChunkPhaseTimes& t = queue.last_times();
          for (size_t i = 0; i < t.spent.size(); ++i) sum.spent[i] += t.spent[i];
          sum.handlers.resize(t.handlers.size());
          for (size_t i = 0; i < t.handlers.size(); ++i) sum.handlers[i] += t.handlers[i];
          if (ms > worst) worst = ms, worst_times = t, worst_chunk = c;
          ++chunks;
        }
    ++run;
  }
  state.counters["ms_per_chunk"] = total / chunks;
  state.counters["max_chunk_ms"] = worst;
  for (double& v : sum.spent) v /= chunks;
  for (double& v : sum.handlers) v /= chunks;
  std::fprintf(stderr, "average chunk:\n%sworst chunk (%d, %d, %d), %.2f ms:\n%s", phase_breakdown(queue, sum).c_str(),
               worst_chunk.p.x, worst_chunk.p.y, worst_chunk.p.z, worst, phase_breakdown(queue, worst_times).c_str());
}
BENCHMARK(BM_RealmChunks)->Unit(benchmark::kMillisecond)->Iterations(3);

// The spawner used on ground already generated, a new place each time.
void BM_VillageSpawner(benchmark::State& state) {
  RealmServer rs("realm-village");
  if (!rs.ok) return state.SkipWithError("server did not start");
  qv::Server& s = *rs.server;
  s.load_area({-40, -10, -40}, {1000, 40, 40});
  int x = 0;
  for (auto _ : state) {
    const qv::Vec3s under{x, 20, 0};
    auto left = ashenvael::quivra_mapgen::place_village(s, qv::ItemStack("quivra_mapgen:village_spawner"), {},
                                                        qv::PointedThing::node(under, under + qv::Vec3s{0, 1, 0}));
    benchmark::DoNotOptimize(left);
    x = (x + 30) % 960;
  }
}
BENCHMARK(BM_VillageSpawner)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_SaplingIntoTree(benchmark::State& state) {
  RealmServer rs("realm-sapling");
  if (!rs.ok) return state.SkipWithError("server did not start");
  qv::Server& s = *rs.server;
  s.load_area({-40, 60, -40}, {1000, 90, 40});
  int x = 0;
  for (auto _ : state) {
    ashenvael::quivra_mapgen::grow_new_wild_tree(s, {x, 70, 0});
    x = (x + 6) % 960;
  }
}
BENCHMARK(BM_SaplingIntoTree)->Unit(benchmark::kMicrosecond)->Iterations(150);

}  // namespace
