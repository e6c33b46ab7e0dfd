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

// 27 chunks, one at a time: chunk columns of x, z in -1..1 (shifted along x for each run) and
// the chunk rows from -113 to 126, round the surface.
void BM_RealmChunks(benchmark::State& state) {
  RealmServer rs("realm-chunks");
  if (!rs.ok) return state.SkipWithError("server did not start");
  // One chunk first, away from the measured ones: the schematics and search tables are made once.
  rs.server->generation_queue().generate_chunk(*rs.server, qv::ChunkPos{qv::Vec3s{-20, 0, -20}});
  qv::bench::ChunkPhaseTally tally(rs.server->generation_queue());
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
          total += ms, worst = std::max(worst, ms), ++chunks;
          tally.add(c, ms);
        }
    ++run;
  }
  state.counters["ms_per_chunk"] = total / chunks;
  state.counters["max_chunk_ms"] = worst;
  tally.print();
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
