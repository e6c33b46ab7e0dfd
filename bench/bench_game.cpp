// Whole servers with the server layer.
//
// An idle Ashenvael server: one player standing still in a forest of a fresh "v7" world with the
// base mod's periodic handlers (leaf decay, grass, lava, plants). Target: one hour of game time
// (36,000 steps of 0.1 s) in at most 15 s, that is at most 0.4 ms a step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

#include "builtin/game/server_layer.h"
#include "bench/bench_server_world.h"
#include "engine/server/server.h"
#include "builtin/game/item.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/random/pcg.h"
#include "engine/world/search.h"
#include "games/Ashenvael/game.h"

namespace {

// The biomes where trees stand close.
constexpr std::string_view kForestBiomes[] = {"deciduous_forest", "rainforest", "coniferous_forest",
                                              "wild_forest",      "magic_forest", "lost_woods"};

// Whether the generator puts the column's ground in a forest biome (estimated from the noise:
// nothing is generated).
bool forest_column(qv::GenerationQueue& gen, int x, int z) {
  const auto y = gen.get_spawn_level(x, z);
  if (!y) return false;
  const std::string biome = gen.get_biome_name(gen.get_biome_data({x, *y, z}).biome);
  return std::find(std::begin(kForestBiomes), std::end(kForestBiomes), biome) != std::end(kForestBiomes);
}

// The centre of the widest forest on a grid of candidates: the one with the most forest columns
// among the 9 × 9 columns, 16 nodes apart, of the area a player there keeps active (fixed seed:
// the same place every run).
qv::Vec3s forest_centre(qv::Server& server) {
  qv::GenerationQueue& gen = server.generation_queue();
  qv::Vec3s best{0, 0, 0};
  int most = -1;
  for (int x = -2048; x <= 2048; x += 128)
    for (int z = -2048; z <= 2048; z += 128) {
      int forest = 0;
      for (int dx = -4; dx <= 4; ++dx)
        for (int dz = -4; dz <= 4; ++dz) forest += forest_column(gen, x + 16 * dx, z + 16 * dz);
      if (forest <= most) continue;
      most = forest;
      best = {x, gen.get_spawn_level(x, z).value_or(0), z};
    }
  return best;
}

// The ground beside the trunk nearest to the forest's centre.
qv::Vec3f forest_spot(qv::Server& server) {
  const qv::Vec3s centre = forest_centre(server);
  const qv::Vec3s reach{24, 24, 24};
  server.load_area(centre - reach, centre + reach);
  qv::Vec3s p = qv::find_node_near(server.map(), centre, 24, {"group:tree"}, true).value_or(centre) + qv::Vec3s{1, 0, 0};
  while (p.y < centre.y + 48 && server.node_info(p).name != "air") ++p.y;
  while (p.y > centre.y - 48 && server.node_info(p - qv::Vec3s{0, 1, 0}).name == "air") --p.y;
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

void BM_IdleServerInForest(benchmark::State& state) {
  qv::bench::BenchWorld world("game", ashenvael::game_spec(), "v7", 4);
  world.config.builtin_layer = qv::builtin::server_layer_modules();
  qv::Server server(world.config);
  if (!server.start()) {
    state.SkipWithError("server did not start");
    return;
  }
  const qv::Vec3f spot = forest_spot(server);
  if (!server.join("bench")) {
    state.SkipWithError("the player could not join");
    return;
  }
  server.player("bench")->set_pos(spot);
  // Let the world settle: generation around the player, the first handler passes, and the
  // unloading of what the search above generated (after block_unload_timeout).
  world.step(server, 600);
  for (auto _ : state) world.step(server);
  // What the handlers had to go through: the leaves of the active area.
  size_t leaves = 0;
  for (qv::BlockPos b : server.active_blocks()) {
    const qv::Vec3s o = qv::block_origin(b);
    leaves += qv::find_nodes_in_area(server.map(), o, o + qv::Vec3s{15, 15, 15}, {"group:leafdecay"}).positions.size();
  }
  state.counters["leaves"] = static_cast<double>(leaves);
  state.counters["active_blocks"] = static_cast<double>(server.active_blocks().size());
  server.shutdown();
}
BENCHMARK(BM_IdleServerInForest)->Unit(benchmark::kMillisecond)->Iterations(10000);

}  // namespace

namespace {

void init_floor(qv::ModContext& ctx) {
  ctx.registry().register_node("bench:stone", qv::NodeDef{});
  ctx.registry().register_tool("bench:pick", qv::ItemDef{});  // tools do not stack: no two merge
}

// 5,000 dropped tools resting on a stone floor of 160 × 160 nodes: each one still looks for a
// stack to merge with every step. Target: at most 5 ms a step.
void BM_RestingDroppedItems(benchmark::State& state) {
  qv::bench::BenchWorld world("items", {"bench", "Bench", {{"bench", "", init_floor}}}, "singlenode");
  world.config.builtin_layer = qv::builtin::server_layer_modules();
  qv::Server server(world.config);
  if (!server.start()) {
    state.SkipWithError("server did not start");
    return;
  }
  constexpr int kHalf = 80;
  const qv::Node stone(*server.map().nodes().id("bench:stone"));
  for (int bx = -kHalf / 16; bx < kHalf / 16; ++bx)
    for (int bz = -kHalf / 16; bz < kHalf / 16; ++bz)
      for (int by = -1; by <= 0; ++by) {
        const qv::BlockPos b{{bx, by, bz}};
        server.load_area(qv::block_origin(b), qv::block_origin(b));
        server.set_forceloaded(b, true);
      }
  for (int x = -kHalf; x < kHalf; ++x)
    for (int z = -kHalf; z < kHalf; ++z) server.map().set_node_raw({x, -1, z}, stone);
  const qv::ItemStack pick = qv::ItemStack::from_string(server.registry(), "bench:pick");
  qv::Pcg32 rng(5);
  for (int i = 0; i < 5000; ++i) {
    const float x = static_cast<float>(rng.range(-kHalf * 10, kHalf * 10 - 1)) / 10.0f;
    const float z = static_cast<float>(rng.range(-kHalf * 10, kHalf * 10 - 1)) / 10.0f;
    qv::builtin::add_item(server, {x, 0.5f, z}, pick);
  }
  world.step(server, 50);  // let them land and stop
  for (auto _ : state) world.step(server);
  state.counters["items"] = static_cast<double>(server.objects().entity_count());
  server.shutdown();
}
BENCHMARK(BM_RestingDroppedItems)->Unit(benchmark::kMillisecond);

}  // namespace
