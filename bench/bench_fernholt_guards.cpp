// Fernholt's guards at work on hills of the whole game: a server step with 100 wild orcs
// fighting 100 wild elf guards, beside 50 owned guards of 10 connected owners with their hunger
// records (target 3 ms on average), and the hunger step over 1,000 records of 50 connected
// owners (50 µs).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "bench/bench_server_world.h"
#include "builtin/game/server_layer.h"
#include "engine/mapgen/generation_queue.h"
#include "games/Fernholt/game.h"
#include "games/Fernholt/mods/braxmobs/braxmobs.h"
#include "games/Fernholt/mods/mobs/mobs.h"

namespace {

namespace mobs = fernholt::mobs;
namespace braxmobs = fernholt::braxmobs;

// Gives the y of a column's grass node. The two waves add at most 4.5 either way, so heights stay
// between 7 and 17, under kTop; at x = 0, z = 0 it is 12 + lround(0 + 2) = 14. Terrain and
// creature positions both come from here, which keeps them in agreement.
int ground_height(int x, int z) {
  return 12 + static_cast<int>(std::lround(2.5 * std::sin(x * 0.19) + 2 * std::cos(z * 0.23)));
}

// The game's own orc and elf guard, made hard to kill so the fight lasts the whole run.
qv::ObjectHandle add_guard(qv::Server& s, qv::Vec3f pos, const char* kind) {
  const qv::ObjectHandle ref = s.objects().add_entity(s, pos, kind);
  if (auto m = mobs::get_mob(s, ref)) {
    m->self.own.hp_max = 100000;
    m->self.health = 100000;
  }
  return ref;
}

// A hilly world of 96 × 32 × 96 nodes with its server. A failed start leaves server null, so a
// user tests it before anything else. world is declared first and so outlives the server built
// from its config.
struct GuardWorld {
  qv::bench::BenchWorld world;
  std::unique_ptr<qv::Server> server;
  static constexpr int kSide = 96, kTop = 32;

  explicit GuardWorld(const char* name) : world(name, fernholt::game_spec(fernholt::default_games_root()), "singlenode") {
    world.settings.set("enable_damage", "true");
    world.settings.set("active_block_range", "1");
    world.settings.set("block_unload_timeout", "1000000");
    // The generator is named again while mods load, because Fernholt itself switches an empty
    // world to another one; the loops below draw all the terrain.
    world.config.game.mods.push_back({"benchguards", world.root, [](qv::ModContext& ctx) {
                                        ctx.server().generation_queue().settings().set("mg_name", "singlenode", true);
                                      }});
    world.config.builtin_layer = qv::builtin::server_layer_modules();
    server = std::make_unique<qv::Server>(world.config);
    if (!server->start()) {
      server.reset();
      return;
    }
    const qv::Vec3s hi{kSide - 1, kTop - 1, kSide - 1};
    qv::bench::BenchWorld::hold_area(*server, {0, 0, 0}, hi);
    const qv::ContentId stone = *server->registry().content_id("default:stone");
    const qv::ContentId grass = *server->registry().content_id("default:dirt_with_grass");
    for (int z = 0; z < kSide; ++z)
      for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kTop; ++y) {
          const int h = ground_height(x, z);
          // With h = 14, y 0 to 13 become stone, 14 grass and 15 to 31 air.
          server->map().set_node_raw({int16_t(x), int16_t(y), int16_t(z)},
                                     qv::Node(y < h ? stone : y == h ? grass : qv::kContentAir));
        }
    server->map().update_lighting({0, 0, 0}, hi);
    // A step of zero length gets the first step's work done before anything is timed.
    server->step(0);
  }
  ~GuardWorld() {
    if (server) server->shutdown();
  }
  // The grass node is centred on its height, so its top face is 0.5 above that; adding 1.5 puts
  // the position one node over the surface.
  static qv::Vec3f ground(int x, int z) { return {float(x), float(ground_height(x, z)) + 1.5f, float(z)}; }
};

void BM_FernholtGuardsFighting(benchmark::State& state) {
  GuardWorld w("fernholt-guards");
  if (!w.server) {
    state.SkipWithError("server did not start");
    return;
  }
  qv::Server& s = *w.server;
  // Two armies facing each other across a 6-node gap, ten files of ten.
  for (int i = 0; i < 100; ++i) {
    // Orcs take x 8 to 80 and z 38 to 42, elves the same x at z 46 to 50. The row repeats after
    // 50: i = 57 gives x = 64, z = 38, the same point as i = 7.
    add_guard(s, w.ground(8 + (i % 10) * 8, 38 + (i / 10) % 5), "braxmobs:orc");
    add_guard(s, w.ground(8 + (i % 10) * 8, 46 + (i / 10) % 5), "braxmobs:elf");
  }
  // 50 owned elf guards of 10 connected owners, standing apart at the far edge.
  auto& table = braxmobs::state(s).player_guards;
  for (int o = 0; o < 10; ++o) {
    const std::string owner = "owner" + std::to_string(o);
    if (qv::PlayerObject* p = s.player(s.join(owner))) p->set_pos(w.ground(8 + o * 8, 84));
    for (int g = 0; g < 5; ++g) {
      const std::string name = "guard" + std::to_string(g);
      const qv::ObjectHandle ref = add_guard(s, w.ground(6 + o * 8 + g, 88), "braxmobs:elf");
      if (auto m = mobs::get_mob(s, ref)) {
        m->self.own.owner = owner;
        m->self.own.order = "stand";
        m->self.tamed = true;
        m->self.set_field("game_name", name);
        // The record's key is the name put in game_name. Guard names repeat from owner to owner,
        // and the outer key keeps them apart.
        table[owner][name] = {.health = m->self.health, .last_active_health = m->self.health};
      }
    }
  }
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.world.drain_events(s);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    // The world's clock does not follow the step's dtime, so both are moved by the same 0.1 s.
    w.world.clock.advance_seconds(0.1);
    s.step(0.1f);
    worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  int fighting = 0;
  // The list holds players too; get_mob yields nothing for them, so they are not counted.
  for (qv::ObjectHandle r : s.objects().all_objects())
    if (auto m = mobs::get_mob(s, r); m && m->self.state == "attack") ++fighting;
  state.counters["worst_ms"] = worst;
  state.counters["fighting"] = fighting;
  state.counters["creatures"] = static_cast<double>(s.objects().entity_count());
}
// The fixed count makes every run cover the same 60 s of game time (600 × 0.1 s) instead of a
// length chosen by the library.
BENCHMARK(BM_FernholtGuardsFighting)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_FernholtGuardHunger(benchmark::State& state) {
  GuardWorld w("fernholt-hunger");
  if (!w.server) {
    state.SkipWithError("server did not start");
    return;
  }
  qv::Server& s = *w.server;
  auto& table = braxmobs::state(s).player_guards;
  for (int o = 0; o < 50; ++o) {
    const std::string owner = "owner" + std::to_string(o);
    s.join(owner);
    // Only table entries are made, 50 × 20 = 1,000 of them, with no creature spawned for them
    // here.
    for (int g = 0; g < 20; ++g) table[owner]["guard" + std::to_string(g)] = {.health = 30, .last_active_health = 30};
  }
  for (auto _ : state) braxmobs::do_guard_hunger(s, 0.1f);
  state.counters["records"] = 1000;
}
BENCHMARK(BM_FernholtGuardHunger)->Unit(benchmark::kMicrosecond);

}  // namespace
