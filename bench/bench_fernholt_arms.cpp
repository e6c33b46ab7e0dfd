// Fernholt's arms and metals under load:
// - the 13 ore rows of the metals mod over an 80³ chunk of stone (at most 3 ms);
// - 300 projectiles in flight (arrows, fire bolts, axes) among 100 creatures and 10 players: their
//   steps, each a radius-2 query, a cell walk and (fire) a light trail (at most 1 ms);
// - the fire whip's disc: 89 columns × 21 cells, a protection test each (at most 0.3 ms);
// - 10,000 moon-letter nodes in active blocks: the server step whose handlers swap them all at
//   dusk (at most 8 ms), and one with nothing to swap (at most 1 ms).
#include <benchmark/benchmark.h>

#include "bench/bench_server_world.h"
#include "builtin/game/server_layer.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/mapgen/ores.h"
#include "engine/server/server.h"
#include "engine/world/voxel.h"
#include "games/Fernholt/game.h"
#include "games/Fernholt/mods/braxores/braxores.h"
#include "games/Fernholt/mods/braxthrowing/braxthrowing.h"
#include "games/Fernholt/mods/braxweapons/braxweapons.h"

namespace {

using qv::Vec3f;
using qv::Vec3s;

constexpr const char* kCreature = "benchcreatures:creature";

qv::ModSpec bench_additions() {
  return {"benchcreatures", {}, [](qv::ModContext& ctx) {
            qv::EntityDef def;
            def.initial_properties.physical = false;
            ctx.server().objects().register_entity(kCreature, std::move(def));
            ctx.server().generation_queue().settings().set("mg_name", "singlenode", true);
            // One protection test per cell, as a protection mod would ask.
            ctx.server().protection().add_check([](Vec3s pos, const std::string&) -> std::optional<bool> {
              if (pos.x > 1000) return true;
              return std::nullopt;
            });
          }};
}

struct ArmsBench {
  qv::bench::BenchWorld world;
  std::unique_ptr<qv::Server> server;

  explicit ArmsBench(const char* name) : world(name, game(), "singlenode") {
    world.config.builtin_layer = qv::builtin::server_layer_modules();
    world.config.singleplayer = false;
    world.settings.set("block_unload_timeout", "1000000");
    world.settings.set("time_speed", "0");
    server = std::make_unique<qv::Server>(world.config);
    if (!server->start()) server.reset();
  }
  ~ArmsBench() {
    if (server) server->shutdown();
  }
  static qv::GameSpec game() {
    qv::GameSpec g = fernholt::game_spec();
    g.mods.push_back(bench_additions());
    return g;
  }
  void hold(Vec3s min, Vec3s max) { qv::bench::BenchWorld::hold_area(*server, min, max); }
  void fill(Vec3s min, Vec3s max, const char* node) {
    const qv::ContentId id = *server->registry().content_id(node);
    for (int z = min.z; z <= max.z; ++z)
      for (int y = min.y; y <= max.y; ++y)
        for (int x = min.x; x <= max.x; ++x) server->map().set_node_raw({x, y, z}, qv::Node(id));
  }
};

void BM_MetalOreRows(benchmark::State& state) {
  ArmsBench b("arms-ores");
  if (!b.server) return state.SkipWithError("server did not start");
  std::vector<qv::ResolvedOre> rows;
  for (const qv::ResolvedOre& o : b.server->mapgen().resolved().ores)
    if (o.def.ore.starts_with("braxores:")) rows.push_back(o);
  if (rows.size() != 13) return state.SkipWithError("the metals mod's 13 rows are not registered");
  const Vec3s lo{0, -240, 0}, hi{79, -161, 79};
  const qv::VoxelBox area{lo, hi};
  const qv::ContentId stone = *b.server->registry().content_id("default:stone");
  std::vector<qv::ContentId> content(area.volume(), stone);
  std::vector<uint8_t> param2(area.volume(), 0);
  uint64_t seed = 1;
  size_t placed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::fill(content.begin(), content.end(), stone);
    state.ResumeTiming();
    qv::OreArea target{area, content, param2, nullptr};
    for (const qv::ResolvedOre& o : rows) placed += qv::generate_ore(o, seed, target, lo, hi);
    ++seed;
  }
  state.counters["ores per chunk"] = static_cast<double>(placed) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MetalOreRows)->Unit(benchmark::kMillisecond);

// Projectiles fly along +x through a loaded, empty area; creatures and players stand 3 nodes
// off their lines. Each iteration moves every projectile as the engine does and runs its step.
void BM_ProjectilesInFlight(benchmark::State& state) {
  ArmsBench b("arms-projectiles");
  if (!b.server) return state.SkipWithError("server did not start");
  qv::Server& s = *b.server;
  b.hold({-16, -16, -16}, {95, 47, 95});
  for (int i = 0; i < 10; ++i) {
    const std::string name = "archer" + std::to_string(i);
    s.join(name);
    s.player(name)->set_pos({static_cast<float>(8 * i), 30, 40});
  }
  for (int i = 0; i < 100; ++i)
    s.objects().add_entity(s,
                           {static_cast<float>(i % 10) * 8, static_cast<float>(3 + 10 * (i / 50)),
                            static_cast<float>((i / 10) % 5) * 16 + 3},
                           kCreature);
  const char* kinds[] = {"braxthrowing:arrow_entity", "braxthrowing:bolt_fire_entity", "braxthrowing:steel_entity"};
  std::vector<qv::ObjectHandle> shots;
  for (int i = 0; i < 300; ++i) {
    const Vec3f at{static_cast<float>(i % 60), static_cast<float>(i % 3) * 10, static_cast<float>((i / 3) % 5) * 16};
    shots.push_back(s.objects().add_entity(s, at, kinds[i % 3]));
  }
  constexpr float dt = 0.05f, speed = 20;
  for (auto _ : state) {
    for (qv::ObjectHandle r : shots) {
      qv::EntityObject* e = s.objects().get_entity(r);
      if (!e) continue;
      Vec3f p = e->get_pos() + Vec3f{speed * dt, 0, 0};
      if (p.x > 80) {
        p.x = 0;
        if (auto* d = e->data<fernholt::braxthrowing::ProjectileData>()) d->lastpos.reset();
      }
      e->set_pos(p);
      e->def().on_step(s, r, dt, nullptr);
    }
  }
  size_t alive = 0;
  for (qv::ObjectHandle r : shots) alive += s.objects().get(r) != nullptr;
  state.counters["still flying"] = static_cast<double>(alive);
}
BENCHMARK(BM_ProjectilesInFlight)->Unit(benchmark::kMicrosecond);

void BM_WhipDisc(benchmark::State& state) {
  ArmsBench b("arms-disc");
  if (!b.server) return state.SkipWithError("server did not start");
  qv::Server& s = *b.server;
  b.hold({-16, -16, -16}, {31, 31, 31});
  b.fill({-8, -1, -8}, {8, -1, 8}, "default:stone");
  const qv::ObjectHandle p = s.join("whipper");
  s.player("whipper")->set_pos({0, 0, 0});
  for (auto _ : state) {
    state.PauseTiming();
    b.fill({-8, 0, -8}, {8, 0, 8}, "air");
    state.ResumeTiming();
    benchmark::DoNotOptimize(fernholt::braxweapons::whip_disc(s, qv::ItemStack(fernholt::braxweapons::kWhip), p));
  }
}
BENCHMARK(BM_WhipDisc)->Unit(benchmark::kMicrosecond);

// 10,000 moon-letter stones in a 100 × 100 layer; each iteration one server step of 1 s, in which
// every moon-letter handler is due. Arg 1: the time of day flips, so every node swaps; arg 0:
// the time stays, nothing to swap.
void BM_MoonLetterPass(benchmark::State& state) {
  ArmsBench b("arms-moon");
  if (!b.server) return state.SkipWithError("server did not start");
  qv::Server& s = *b.server;
  b.hold({0, -16, 0}, {111, 15, 111});
  b.fill({0, 0, 0}, {99, 0, 99}, "braxores:ithildin_stonelamp_1");
  s.map().update_lighting({0, -16, 0}, {111, 15, 111});
  s.set_time_of_day(0.9f);
  for (int i = 0; i < 3; ++i) s.step(1.0f);
  const bool swap = state.range(0) == 1;
  bool day = false;
  for (auto _ : state) {
    if (swap) {
      day = !day;
      s.set_time_of_day(day ? 0.5f : 0.9f);
    }
    s.step(1.0f);
  }
}
BENCHMARK(BM_MoonLetterPass)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
