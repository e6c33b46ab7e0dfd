// Fernholt's mounts under load: 100 horses on a stone field, 20 of them ridden forward in a
// circle by connected players, the rest standing; one server step of 0.05 s (at most 0.5 ms for the
// mounts: the step with 100 mounts less the same step with the 20 players standing and none).
#include <benchmark/benchmark.h>

#include "bench/bench_server_world.h"
#include "builtin/game/server_layer.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/server/server.h"
#include "games/Fernholt/game.h"
#include "games/Fernholt/mods/braxmobs/mount.h"

namespace {

using qv::Vec3f;
using qv::Vec3s;

qv::ModSpec empty_world() {
  return {"benchworld", {}, [](qv::ModContext& ctx) {
            ctx.server().generation_queue().settings().set("mg_name", "singlenode", true);
          }};
}

void BM_MountsStep(benchmark::State& state) {
  qv::GameSpec game = fernholt::game_spec();
  game.mods.push_back(empty_world());
  qv::bench::BenchWorld world("mounts", game, "singlenode");
  world.config.builtin_layer = qv::builtin::server_layer_modules();
  world.settings.set("block_unload_timeout", "1000000");
  world.settings.set("time_speed", "0");
  qv::Server server(world.config);
  if (!server.start()) return state.SkipWithError("server did not start");
  const Vec3s lo{-48, -16, -48}, hi{63, 31, 63};
  qv::bench::BenchWorld::hold_area(server, lo, hi);
  const qv::ContentId stone = *server.registry().content_id("default:stone");
  for (int z = lo.z; z <= hi.z; ++z)
    for (int x = lo.x; x <= hi.x; ++x) server.map().set_node_raw({x, 0, z}, qv::Node(stone));
  std::vector<qv::ObjectHandle> mounts;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i)
    mounts.push_back(fernholt::braxmobs::add_mount(
        server, {static_cast<float>(i % 10) * 5 - 20, 0.51f, static_cast<float>(i / 10) * 5 - 20}, "braxmobs:horseh1"));
  for (int i = 0; i < 20; ++i) {
    const std::string name = "rider" + std::to_string(i);
    qv::ObjectHandle p = server.join(name);
    if (count == 0) continue;
    server.objects().right_click(server, mounts[static_cast<size_t>(i)], p);
    server.player(p)->set_player_control({.up = true, .left = true});
  }
  world.step(server, 5);
  double ms = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    const double t0 = qv::bench::thread_ms();
    world.clock.advance_seconds(0.05);
    server.step(0.05f);
    ms += qv::bench::thread_ms() - t0;
    ++steps;
    world.drain_events(server);
  }
  state.counters["ms_per_step"] = ms / static_cast<double>(steps);
  server.shutdown();
}
BENCHMARK(BM_MountsStep)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace
