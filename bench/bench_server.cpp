// Server step cost with periodic node handlers: 500 matching nodes per block over a 10×10×4
// block active area, each handler pass visiting every match. Target: at most 10 ms a step.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_server_world.h"
#include "engine/server/server.h"

namespace {

struct Bench {
  int actions = 0;
};

void init_content(qv::ModContext& ctx) {
  qv::NodeDef d;
  d.groups = {{"soil", 1}};
  ctx.registry().register_node("bench:dirt", d);
  ctx.registry().register_node("bench:moss", qv::NodeDef{});
  // Interval 0.1 s: the handler runs on every step of the benchmark.
  Bench* bench = &ctx.state<Bench>();
  ctx.server().register_periodic_handler({.label = "bench",
                             .nodenames = {"group:soil"},
                             .neighbors = {"bench:moss"},
                             .interval = 0.1f,
                             .chance = 1,
                             .action = [bench](qv::Server&, qv::Vec3s, const qv::NodeInfo&, int, int) {
                               ++bench->actions;
                             }});
}

void BM_ServerStepPeriodicHandlers(benchmark::State& state) {
  qv::bench::BenchWorld world("server", {"bench", "Bench", {{"bench", "", init_content}}}, "singlenode");
  qv::Server server(world.config);
  if (!server.start()) {
    state.SkipWithError("server did not start");
    return;
  }
  const auto dirt = *server.map().nodes().id("bench:dirt");
  const auto moss = *server.map().nodes().id("bench:moss");
  for (int bx = 0; bx < 10; ++bx)
    for (int by = 0; by < 4; ++by)
      for (int bz = 0; bz < 10; ++bz) {
        qv::BlockPos b{{bx, by, bz}};
        server.load_area(qv::block_origin(b), qv::block_origin(b));
        server.set_forceloaded(b, true);
        qv::MapBlock* block = server.map().get_block(b);
        // 500 dirt nodes, each beside a moss node: alternate columns in the lower layers.
        int placed = 0;
        for (int i = 0; i < qv::kBlockVolume && placed < 500; i += 2) {
          block->set(i, qv::Node(dirt));
          block->set(i + 1, qv::Node(moss));
          ++placed;
        }
      }
  server.step(0.1f);  // activates the area
  server.state<Bench>().actions = 0;
  for (auto _ : state) server.step(0.1f);
  state.counters["actions_per_step"] =
      benchmark::Counter(static_cast<double>(server.state<Bench>().actions) / state.iterations());
  server.shutdown();
}
BENCHMARK(BM_ServerStepPeriodicHandlers)->Unit(benchmark::kMillisecond);

}  // namespace
