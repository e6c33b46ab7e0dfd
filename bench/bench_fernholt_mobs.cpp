// Fernholt's creature framework at work, on hills of the whole game: a server step with 200
// creatures (100 path-finding monsters hunting four players round walls, 50 monster-hunting
// NPCs, 50 wandering animals; target 2 ms on average), one path search to an unreachable target
// (0.5 ms) and the step in which 60 spawn rules over 10 × 10 × 4 active blocks with caves fall
// due (10 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "bench/bench_server_world.h"
#include "builtin/game/server_layer.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/world/pathfind.h"
#include "games/Fernholt/game.h"
#include "games/Fernholt/mods/mobs/mobs.h"

namespace {

namespace mobs = fernholt::mobs;

// Gives the hill's shape before the world's height is added. The waves sum to at most 6 either
// way, so the result lies between 2 and 14; at x = 0, z = 0 it is 8 + 2 = 10.
int hill(int x, int z) {
  return 8 + static_cast<int>(std::lround(3 * std::sin(x * 0.21) + 2 * std::cos(z * 0.17) + std::sin((x + z) * 0.09)));
}

// A cave: a winding tunnel under the hills.
bool in_cave(int x, int y, int z) {
  // The tunnel runs along x, its centre moving between y 1 and 7 and between z 10 and 70. At x =
  // 0, z = 40 the centre is y 3.69, so nodes 2 to 5 are open there.
  const double cy = 4 + 2 * std::sin(x * 0.13) + std::cos(z * 0.11);
  const double cz = 40 + 30 * std::sin(x * 0.05);
  return std::abs(y - cy) < 2 && std::abs(z - cz) < 2;
}

void bench_kinds(qv::ModContext& ctx) {
  const std::array<float, 6> box{-0.4f, -0.5f, -0.4f, 0.4f, 1.0f, 0.4f};
  mobs::register_mob(ctx, "benchmobs:monster",
                     {.type = "monster", .attack_type = "dogfight", .damage = 1, .reach = 2, .view_range = 16,
                      .walk_chance = 30, .pathfinding = 1, .textures = {{"m.png"}}, .collisionbox = box});
  mobs::register_mob(ctx, "benchmobs:guard",
                     {.type = "npc", .attack_type = "dogfight", .attacks_monsters = true, .damage = 1, .reach = 2,
                      .view_range = 10, .textures = {{"g.png"}}, .collisionbox = box});
  mobs::register_mob(ctx, "benchmobs:animal",
                     {.type = "animal", .fear_height = 2, .follow = {"farming:wheat"}, .textures = {{"a.png"}},
                      .collisionbox = box});
  for (int i = 0; i < 10; ++i)
    ctx.registry().register_node("benchmobs:grass" + std::to_string(i),
                                 {.description = "Grass", .groups = {{"crumbly", 3}, {"soil", 1}}});
}

// A square hilly world with its server, sized in blocks of 16 nodes. As the constructor can fail
// to start the server and then leaves it null, users test server first.
struct HillWorld {
  qv::bench::BenchWorld world;
  std::unique_ptr<qv::Server> server;

  HillWorld(const char* name, int side_blocks, int height_blocks, std::function<void(qv::ModContext&)> more = {})
      : world(name, fernholt::game_spec(fernholt::default_games_root()), "singlenode") {
    world.settings.set("enable_damage", "true");
    world.settings.set("active_block_range", "1");
    world.settings.set("block_unload_timeout", "1000000");
    // The function runs later, inside start(), so it holds its own copy of more. The creature
    // kinds are registered before more runs, which lets more refer to them.
    world.config.game.mods.push_back({"benchmobs", world.root, [more](qv::ModContext& ctx) {
                                        bench_kinds(ctx);
                                        // Fernholt switches an empty world to "v7"; the benchmark draws its own.
                                        ctx.server().generation_queue().settings().set("mg_name", "singlenode", true);
                                        // Calling an empty std::function throws, and the default
                                        // argument is empty.
                                        if (more) more(ctx);
                                      }});
    world.config.builtin_layer = qv::builtin::server_layer_modules();
    server = std::make_unique<qv::Server>(world.config);
    if (!server->start()) {
      server.reset();
      return;
    }
    const int side = side_blocks * 16, top = height_blocks * 16;
    qv::bench::BenchWorld::hold_area(*server, {0, 0, 0}, {static_cast<int16_t>(side - 1), static_cast<int16_t>(top - 1),
                                                         static_cast<int16_t>(side - 1)});
    const qv::Registry& reg = server->registry();
    std::vector<qv::ContentId> grasses{*reg.content_id("default:dirt_with_grass")};
    // Together with the game's own grass this makes ten surface kinds, matching the modulus 10
    // below.
    for (int i = 0; i < 9; ++i) grasses.push_back(*reg.content_id("benchmobs:grass" + std::to_string(i)));
    const qv::ContentId stone = *reg.content_id("default:stone");
    for (int z = 0; z < side; ++z)
      for (int x = 0; x < side; ++x) {
        // Centres the hills in the world's height: 2 blocks give 8 + hill, so 10 to 22 of 32
        // nodes; 4 blocks give 24 + hill, so 26 to 38 of 64.
        const int h = top / 2 - 8 + hill(x, z);
        // Each 16 × 16 column has a single grass kind, changing along the diagonals: x = 40, z =
        // 100 gives (2 + 6) % 10 = 8, which is benchmobs:grass7.
        const qv::ContentId grass = grasses[static_cast<size_t>((x / 16 + z / 16) % 10)];
        for (int y = 0; y < top; ++y) {
          qv::ContentId c = y < h ? stone : y == h ? grass : qv::kContentAir;
          // Only stone is hollowed out, so the grass surface stays whole. The tunnel reaches y 8
          // at most, below the lowest hill.
          if (c == stone && in_cave(x, y, z)) c = qv::kContentAir;
          server->map().set_node_raw({static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)}, qv::Node(c));
        }
      }
    server->map().update_lighting({0, 0, 0}, {static_cast<int16_t>(side - 1), static_cast<int16_t>(top - 1),
                                              static_cast<int16_t>(side - 1)});
    server->step(0);
  }
  ~HillWorld() {
    if (server) server->shutdown();
  }
  // Repeats the constructor's height formula, so top_blocks must equal the world's height_blocks.
  // The default suits worlds 2 blocks high; in one of 4 it would give a point 16 nodes too low.
  qv::Vec3f ground(int x, int z, int top_blocks = 2) const {
    return {static_cast<float>(x), static_cast<float>(top_blocks * 8 - 8 + hill(x, z) + 1.5), static_cast<float>(z)};
  }
};

void BM_FernholtCreaturesStep(benchmark::State& state) {
  HillWorld w("fernholt-mobs", 6, 2);
  if (!w.server) {
    state.SkipWithError("server did not start");
    return;
  }
  qv::Server& s = *w.server;
  // Walls the hunters must go round: four stone walls 3 high across the middle.
  const qv::ContentId stone = *s.registry().content_id("default:stone");
  // The walls cover x 20 to 29, 34 to 43, 48 to 57 and 62 to 71, leaving gaps of 4 nodes between
  // them.
  for (int i = 0; i < 4; ++i)
    for (int x = 20 + i * 14; x < 30 + i * 14; ++x)
      for (int dy = 0; dy < 3; ++dy) {
        const qv::Vec3f g = w.ground(x, 48);
        // The cast drops the half in g.y: with grass at 18, g.y is 19.5 and the wall fills 19, 20
        // and 21. Each column starts from its own ground, so the wall follows the slope.
        s.map().set_node_raw({static_cast<int16_t>(x), static_cast<int16_t>(g.y + dy), 48}, qv::Node(stone));
      }
  std::vector<qv::ObjectHandle> players;
  for (int i = 0; i < 4; ++i) {
    players.push_back(s.join("hunted" + std::to_string(i)));
    // The players stand at x 24, 38, 52 and 66, each behind one of the walls as seen from the
    // monsters at z 30 to 33.
    if (qv::PlayerObject* p = s.player(players.back())) p->set_pos(w.ground(24 + i * 14, 56));
  }
  for (int i = 0; i < 100; ++i) s.objects().add_entity(s, w.ground(16 + (i % 10) * 6, 30 + (i / 10) % 4), "benchmobs:monster");
  for (int i = 0; i < 50; ++i) s.objects().add_entity(s, w.ground(10 + (i % 10) * 7, 70 + i / 10 * 3), "benchmobs:guard");
  // 37 and 53 share no factor with 80, so the 50 animals get 50 different points, scattered but
  // the same in every run: i = 3 gives x = 8 + 31 = 39, z = 8 + 79 = 87.
  for (int i = 0; i < 50; ++i) s.objects().add_entity(s, w.ground(8 + (i * 37) % 80, 8 + (i * 53) % 80), "benchmobs:animal");
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Health is restored before each step, outside the timing, so that damage does not add up over
    // the 600 steps and take the monsters' targets away.
    for (qv::ObjectHandle p : players)
      if (qv::PlayerObject* o = s.player(p)) o->set_hp_loaded(20);
    w.world.drain_events(s);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    w.world.clock.advance_seconds(0.1);
    s.step(0.1f);
    // The library reports the mean, which hides a single slow step; the longest one is therefore
    // kept separately.
    worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["worst_ms"] = worst;
  state.counters["creatures"] = static_cast<double>(s.objects().entity_count());
}
BENCHMARK(BM_FernholtCreaturesStep)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_FernholtPathSearchUnreachable(benchmark::State& state) {
  HillWorld w("fernholt-path", 4, 2);
  if (!w.server) {
    state.SkipWithError("server did not start");
    return;
  }
  qv::Server& s = *w.server;
  // The target stands on a pillar five nodes above its surroundings: no climb of 2 reaches it.
  const qv::Vec3f g = w.ground(40, 40);
  const qv::ContentId stone = *s.registry().content_id("default:stone");
  // The ground here is at 21 and g.y is 22.5, so the pillar fills 21 to 25, its first node
  // replacing the grass. The goal, 22.5 + 4 cut to 26, is the free node on top.
  for (int dy = 0; dy < 5; ++dy) s.map().set_node_raw({40, static_cast<int16_t>(g.y - 1 + dy), 40}, qv::Node(stone));
  const qv::Vec3f from = w.ground(30, 30);
  // Taking off 0.5 turns the spawn height into the node just above the ground, 17.5 to 17 here,
  // and avoids rounding a half. The goal is 10 nodes away on x and on z, inside the search
  // distance of 16.
  const qv::PathQuery q{.start = qv::round_to_node(qv::Vec3f{from.x, from.y - 0.5f, from.z}),
                        .goal = {40, static_cast<int16_t>(g.y + 4), 40},
                        .search_distance = 16, .max_jump = 2, .max_drop = 6,
                        .algorithm = qv::PathAlgorithm::Dijkstra};
  // The search changes nothing in the setup, so each iteration repeats the same one. With no route
  // to find, Dijkstra goes through every node it can reach before giving up.
  for (auto _ : state) benchmark::DoNotOptimize(qv::find_path(s.map(), q));
}
BENCHMARK(BM_FernholtPathSearchUnreachable)->Unit(benchmark::kMicrosecond);

void BM_FernholtSpawnRulesDue(benchmark::State& state) {
  HillWorld w("fernholt-spawn", 10, 4, [](qv::ModContext& ctx) {
    std::vector<std::string> nodes{"default:stone", "default:dirt_with_grass"};
    // These are the same nine names the constructor lays, so the rules cover every surface kind,
    // and stone adds the cave.
    for (int i = 0; i < 9; ++i) nodes.push_back("benchmobs:grass" + std::to_string(i));
    for (int i = 0; i < 60; ++i) mobs::register_spawn(ctx, "benchmobs:animal", nodes, 15, 0, 15000, 1000000, 31000);
  });
  if (!w.server) {
    state.SkipWithError("server did not start");
    return;
  }
  // The first pass also finds, per block, the nodes each rule's tests pass (kept afterwards).
  state.counters["first_ms"] = qv::bench::longest_step_ms(*w.server, w.world.clock, 30);
  for (auto _ : state) {
    qv::bench::remove_entities(*w.server);  // each pass spawns into the same world
    // The longest step stands for the one in which the rules fall due; the quiet steps around it
    // are left out. SetIterationTime takes seconds, hence the division.
    state.SetIterationTime(qv::bench::longest_step_ms(*w.server, w.world.clock, 30) / 1000);
  }
  // Every pass begins by clearing the entities, so this counts what the last pass left, not the
  // sum of all ten.
  state.counters["spawned"] = static_cast<double>(w.server->objects().entity_count());
}
BENCHMARK(BM_FernholtSpawnRulesDue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
