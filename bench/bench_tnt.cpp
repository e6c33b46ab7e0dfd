// Ashenvael's explosions in stone with ores, a sand pocket and a water pocket, so the blast has
// drops, falling nodes, light and liquids to deal with:
// - one `tnt::boom` of radius 3 (target: at most 1 ms) and of radius 8 (at most 6 ms);
// - 27 bombs folded into one blast of radius 9 (at most 8 ms);
// - a chain of 50 other explosives going off 0.1 s apart (target: no step above 2 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bench/bench_server_world.h"
#include "builtin/game/server_layer.h"
#include "engine/random/pcg.h"
#include "engine/server/server.h"
#include "games/Ashenvael/game.h"
#include "games/Ashenvael/mods/tnt/tnt.h"

namespace {

using qv::Vec3s;

constexpr const char* kKeg = "bench:keg";
constexpr int kChainLength = 50;
constexpr int kChainSpacing = 2;

struct Ids {
  qv::ContentId stone, coal, iron, sand, water;
};

// A box of blocks filled with stone, ores one cell in 16, a pocket of sand above the centre and
// one of water beside it.
struct Rock {
  Vec3s min, max, centre;
  void fill(qv::Server& server, const Ids& id) const {
    qv::Map& map = server.map();
    qv::LcgRandom rng(7);
    for (int z = min.z; z <= max.z; ++z)
      for (int y = min.y; y <= max.y; ++y)
        for (int x = min.x; x <= max.x; ++x) {
          const int roll = rng.next(0, 31);
          map.set_node_raw({x, y, z}, qv::Node(roll == 0 ? id.coal : roll == 1 ? id.iron : id.stone));
          map.remove_meta({x, y, z});
        }
    for (int d = -2; d <= 2; ++d) {
      map.set_node_raw(centre + Vec3s{d, 6, 0}, qv::Node(id.sand));
      map.set_node_raw(centre + Vec3s{d, 7, 0}, qv::Node(id.sand));
      map.set_node_raw(centre + Vec3s{0, 0, d} + Vec3s{7, 0, 0}, qv::Node(id.water));
    }
    map.update_lighting(min, max);
  }
};

struct TntBench {
  qv::bench::BenchWorld world;
  std::unique_ptr<qv::Server> server;
  Ids ids{};

  TntBench(const char* name, Vec3s min, Vec3s max)
      : world(name, with_keg(ashenvael::game_spec()), "singlenode") {
    world.config.builtin_layer = qv::builtin::server_layer_modules();
    world.config.singleplayer = true;
    world.settings.set("block_unload_timeout", "1000000");
    server = std::make_unique<qv::Server>(world.config);
    if (!server->start()) {
      server.reset();
      return;
    }
    qv::bench::BenchWorld::hold_area(*server, min, max);
    const qv::Registry& reg = server->registry();
    ids = {*reg.content_id("default:stone"), *reg.content_id("default:stone_with_coal"),
           *reg.content_id("default:stone_with_iron"), *reg.content_id("default:sand"),
           *reg.content_id("default:water_source")};
    server->step(0);
  }
  ~TntBench() {
    if (server) server->shutdown();
  }

  // Another mod's explosive: the chain is made of these (a bomb within 2 would be folded).
  static qv::GameSpec with_keg(qv::GameSpec game) {
    game.mods.push_back({"bench", {}, [](qv::ModContext& ctx) {
                           ashenvael::tnt::register_tnt(ctx.server(), {.name = kKeg, .description = "Keg", .radius = 3});
                         }});
    return game;
  }

  // Back to solid rock: the dropped items and falling nodes gone, liquids settled.
  void reset(const Rock& rock) {
    for (qv::ObjectHandle ref : server->objects().all_objects()) server->objects().remove(ref);
    rock.fill(*server, ids);
    for (int i = 0; i < 3; ++i) server->step(0);
  }
};

const Rock kRock{{0, 0, 0}, {47, 47, 47}, {24, 24, 24}};

void BM_BoomInStone(benchmark::State& state) {
  TntBench b("tnt-boom", kRock.min, kRock.max);
  if (!b.server) {
    state.SkipWithError("server did not start");
    return;
  }
  const float radius = static_cast<float>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    b.reset(kRock);
    state.ResumeTiming();
    ashenvael::tnt::boom(*b.server, qv::Vec3f(kRock.centre), {.radius = radius, .damage_radius = 2 * radius});
  }
}
BENCHMARK(BM_BoomInStone)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_TwentySevenBombsFolded(benchmark::State& state) {
  TntBench b("tnt-folded", kRock.min, kRock.max);
  if (!b.server) {
    state.SkipWithError("server did not start");
    return;
  }
  const qv::ContentId bomb = *b.server->registry().content_id(ashenvael::tnt::kTnt);
  for (auto _ : state) {
    state.PauseTiming();
    b.reset(kRock);
    for (int z = -1; z <= 1; ++z)
      for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) b.server->map().set_node_raw(kRock.centre + Vec3s{x, y, z}, qv::Node(bomb));
    state.ResumeTiming();
    ashenvael::tnt::boom(*b.server, qv::Vec3f(kRock.centre), {.radius = 3, .damage_radius = 6});
  }
}
BENCHMARK(BM_TwentySevenBombsFolded)->Unit(benchmark::kMillisecond);

// The slowest step of a chain of kegs 2 apart along x, each blast setting off the next 0.1 s later.
void BM_ChainOfFiftyExplosives(benchmark::State& state) {
  const Rock rock{{0, 0, 0}, {127, 31, 31}, {8, 16, 16}};
  TntBench b("tnt-chain", rock.min, rock.max);
  if (!b.server) {
    state.SkipWithError("server did not start");
    return;
  }
  const qv::ContentId keg = *b.server->registry().content_id(kKeg);
  double slowest = 0, total = 0;
  int steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.reset(rock);
    for (int i = 0; i < kChainLength; ++i)
      b.server->map().set_node_raw(rock.centre + Vec3s{i * kChainSpacing, 0, 0}, qv::Node(keg));
    ashenvael::tnt::burn(*b.server, rock.centre);
    b.world.step(*b.server, 10);  // the first keg's fuse
    state.ResumeTiming();
    for (int i = 0; i < kChainLength; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      b.world.step(*b.server);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      slowest = std::max(slowest, ms);
      total += ms;
      ++steps;
    }
  }
  state.counters["slowest_step_ms"] = slowest;
  state.counters["mean_step_ms"] = total / std::max(1, steps);
}
BENCHMARK(BM_ChainOfFiftyExplosives)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
