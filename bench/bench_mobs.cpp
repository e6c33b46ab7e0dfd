// The creature framework at work: a full server step with 200 active creatures on hills (150
// wandering animals, 50 monsters chasing a moving player with path finding; targets: 2 ms on
// average, 8 ms for the worst step), one path search as a chasing creature asks it (0.3 ms,
// unreachable 2 ms), explosions of radius 2 and 5 (0.2 ms, 2 ms) and the step in which 10 spawn
// rules over 10 × 10 × 4 active blocks are due (5 ms); for the creature catalogue, the step in
// which all its 44 spawn rules are due (10 ms), the fairy's rule beside trees over a forest
// (2 ms), 100 adventure monsters fighting two players (2 ms a step) and the music's callback
// with 20 walking players (0.05 ms a step).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "bench/bench_server_world.h"
#include "builtin/game/server_layer.h"
#include "engine/core/clock.h"
#include "engine/server/server.h"
#include "engine/world/pathfind.h"
#include "games/Ashenvael/game.h"
#include "games/Ashenvael/mods/mobs_ondrel/mobs.h"
#include "games/Ashenvael/mods/music/music.h"

namespace {

namespace mobs = ashenvael::mobs;

constexpr int kBlocks = 6;  // 6 × 6 map blocks of hills, 2 high
constexpr int kSide = kBlocks * 16;

int hill_height(int x, int z) {
  return 8 + static_cast<int>(std::lround(3 * std::sin(x * 0.21) + 2 * std::cos(z * 0.17) + std::sin((x + z) * 0.09)));
}

void bench_content(qv::ModContext& ctx) {
  mobs::register_mob(ctx, "benchmobs:animal",
                     {.type = "animal", .textures = {{"a.png"}}, .collisionbox = {-0.4f, -0.5f, -0.4f, 0.4f, 0.5f, 0.4f},
                      .fear_height = 2, .follow = {"default:apple"}});
  mobs::register_mob(ctx, "benchmobs:monster",
                     {.type = "monster", .textures = {{"m.png"}}, .collisionbox = {-0.4f, -0.5f, -0.4f, 0.4f, 1.5f, 0.4f},
                      .view_range = 20, .reach = 2, .pathfinding = 1, .attack_type = "dogfight", .damage = 1});
}

struct MobsWorld {
  qv::ManualClock clock;
  qv::Settings settings;
  std::filesystem::path root;
  std::unique_ptr<qv::Server> server;
  qv::ObjectHandle player;

  MobsWorld(const char* name, int blocks_y = 2, std::function<void(qv::ModContext&)> more = {},
            std::vector<std::pair<std::string, std::string>> extra = {}) {
    root = std::filesystem::temp_directory_path() /
           (std::string("qv-bench-") + name + "-" + std::to_string(qv::SystemClock().microseconds()));
    settings.set("mg_name", "singlenode");
    settings.set("map_save_interval", "1000000");
    settings.set("block_unload_timeout", "1000000");
    settings.set("enable_damage", "true");
    settings.set("active_block_range", "1");
    for (const auto& [k, v] : extra) settings.set(k, v);
    qv::ServerConfig cfg;
    cfg.world_path = root / "world";
    cfg.game = ashenvael::game_spec(ashenvael::default_games_root());
    cfg.game.mods.push_back({"benchmobs", root, [more](qv::ModContext& ctx) {
                               bench_content(ctx);
                               if (more) more(ctx);
                             }});
    cfg.builtin_layer = qv::builtin::server_layer_modules();
    cfg.settings = &settings;
    cfg.clock = &clock;
    cfg.seed = 1;
    cfg.random_seed = 1;
    server = std::make_unique<qv::Server>(cfg);
    if (!server->start()) {
      server.reset();
      return;
    }
    for (int bx = 0; bx < kBlocks; ++bx)
      for (int by = 0; by < blocks_y; ++by)
        for (int bz = 0; bz < kBlocks; ++bz) {
          qv::BlockPos b{{bx, by, bz}};
          server->load_area(qv::block_origin(b), qv::block_origin(b));
          server->set_forceloaded(b, true);
        }
    server->step(0);
  }
  void hills() {
    const qv::Registry& reg = server->registry();
    const qv::ContentId stone = *reg.content_id("default:stone"), grass = *reg.content_id("default:dirt_with_grass");
    for (int z = 0; z < kSide; ++z)
      for (int x = 0; x < kSide; ++x) {
        const int h = hill_height(x, z);
        for (int y = 0; y < 32; ++y)
          server->map().set_node_raw({x, y, z}, qv::Node(y < h ? stone : y == h ? grass : qv::kContentAir));
      }
    server->map().update_lighting({0, 0, 0}, {kSide - 1, 31, kSide - 1});
  }
  ~MobsWorld() {
    if (server) server->shutdown();
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

// Whether the world's server started; a benchmark whose server did not start is skipped.
bool ready(const MobsWorld& w, benchmark::State& state) {
  if (!w.server) state.SkipWithError("server did not start");
  return w.server != nullptr;
}

void BM_MobsStep200Creatures(benchmark::State& state) {
  MobsWorld w("mobs");
  if (!ready(w, state)) return;
  w.hills();
  w.player = w.server->join("walker");
  auto place = [&](int i, int spread) {
    const int x = 8 + (i * 37) % (kSide - 16), z = 8 + (i * 53) % (kSide - 16);
    (void)spread;
    return qv::Vec3f(static_cast<float>(x), static_cast<float>(hill_height(x, z) + 1), static_cast<float>(z));
  };
  for (int i = 0; i < 150; ++i) w.server->objects().add_entity(*w.server, place(i, 0), "benchmobs:animal");
  for (int i = 0; i < 50; ++i) {
    const int x = 38 + i % 10 * 2, z = 38 + i / 10 * 2;
    w.server->objects().add_entity(*w.server, {float(x), float(hill_height(x, z) + 1), float(z)}, "benchmobs:monster");
  }
  double worst = 0;
  int64_t steps = 0;
  float t = 0;
  for (auto _ : state) {
    state.PauseTiming();
    t += 0.1f;
    const float px = 48 + 10 * std::sin(t * 0.2f), pz = 48 + 10 * std::cos(t * 0.2f);
    if (qv::PlayerObject* p = w.server->player(w.player)) {
      p->set_pos({px, float(hill_height(int(px), int(pz)) + 1), pz});
      p->set_hp_loaded(20);
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    w.server->step(0.1f);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    worst = std::max(worst, ms);
    ++steps;
  }
  state.counters["worst_ms"] = worst;
  state.counters["spawned"] = static_cast<double>(w.server->objects().entity_count());
}
BENCHMARK(BM_MobsStep200Creatures)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_MobsPathSearch(benchmark::State& state) {
  MobsWorld w("mobs-path");
  if (!ready(w, state)) return;
  w.hills();
  const bool reachable = state.range(0) == 1;
  const qv::Vec3s start{30, static_cast<int16_t>(hill_height(30, 40) + 1), 40};
  qv::Vec3s goal{50, static_cast<int16_t>(hill_height(50, 40) + 1), 40};
  if (!reachable) {
    // A goal walled in by stone four nodes high on every side.
    const qv::ContentId stone = *w.server->registry().content_id("default:stone");
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz)
        for (int dy = 0; dy < 4; ++dy)
          if (dx || dz) w.server->map().set_node_raw(goal + qv::Vec3s{dx, dy, dz}, qv::Node(stone));
  }
  size_t found = 0;
  for (auto _ : state) {
    auto way = qv::find_path(w.server->map(), {.start = start, .goal = goal, .search_distance = 16, .max_jump = 2,
                                               .max_drop = 6, .algorithm = qv::PathAlgorithm::Dijkstra});
    found += way.has_value();
    benchmark::DoNotOptimize(way);
  }
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MobsPathSearch)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_MobsExplosion(benchmark::State& state) {
  MobsWorld w("mobs-boom");
  if (!ready(w, state)) return;
  const qv::ContentId stone = *w.server->registry().content_id("default:stone");
  const int r = static_cast<int>(state.range(0));
  const qv::Vec3s c{48, 16, 48};
  for (auto _ : state) {
    state.PauseTiming();
    for (int z = -r; z <= r; ++z)
      for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) w.server->map().set_node_raw(c + qv::Vec3s{x, y, z}, qv::Node(stone));
    state.ResumeTiming();
    mobs::explosion(*w.server, qv::Vec3f(c), static_cast<float>(r), 1, 1, "tnt_explode");
  }
}
BENCHMARK(BM_MobsExplosion)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_MobsSpawnRulesDue(benchmark::State& state) {
  MobsWorld w("mobs-spawn", 4, [](qv::ModContext& ctx) {
    for (int i = 0; i < 10; ++i)
      mobs::spawn(ctx, {.name = "benchmobs:animal", .nodes = {"group:stone", "default:dirt_with_grass"},
                        .interval = 30, .chance = 15000, .active_object_count = 1000000});
  });
  if (!ready(w, state)) return;
  // 10 × 10 × 4 blocks: hills of stone and grass in the lower half, air above.
  const qv::Registry& reg = w.server->registry();
  const qv::ContentId stone = *reg.content_id("default:stone"), grass = *reg.content_id("default:dirt_with_grass");
  for (int bx = 0; bx < 10; ++bx)
    for (int by = 0; by < 4; ++by)
      for (int bz = 0; bz < 10; ++bz) {
        qv::BlockPos b{{bx, by, bz}};
        w.server->load_area(qv::block_origin(b), qv::block_origin(b));
        w.server->set_forceloaded(b, true);
      }
  for (int z = 0; z < 160; ++z)
    for (int x = 0; x < 160; ++x) {
      const int h = 24 + hill_height(x, z);
      for (int y = 0; y < 64; ++y)
        w.server->map().set_node_raw({x, y, z}, qv::Node(y < h ? stone : y == h ? grass : qv::kContentAir));
    }
  w.server->map().update_lighting({0, 0, 0}, {159, 63, 159});
  w.server->step(0);
  // The first pass also finds, per block, the nodes each rule's tests pass (kept afterwards).
  state.counters["first_ms"] = qv::bench::longest_step_ms(*w.server, w.clock, 30);
  for (auto _ : state) {
    qv::bench::remove_entities(*w.server);  // each pass spawns into the same world
    state.SetIterationTime(qv::bench::longest_step_ms(*w.server, w.clock, 30) / 1000);
  }
  state.counters["spawned"] = static_cast<double>(w.server->objects().entity_count());
}
BENCHMARK(BM_MobsSpawnRulesDue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// ---------------------------------------------------------------- the creature catalogue

// The whole game with the adventure roster on: the world of `MobsWorld` with kez_mode.
struct CatalogueWorld : MobsWorld {
  explicit CatalogueWorld(const char* name, int blocks_y = 2) : MobsWorld(name, blocks_y, {}, {{"kez_mode", "true"}}) {}
};

// The step in which all 44 spawn rules of the catalogue (8 animal, 1 villager, 3 fairy, 32
// adventure) fall due over 10 × 10 × 4 active blocks of hills with grass, sand, snow and water.
void BM_CatalogueSpawnRulesDue(benchmark::State& state) {
  CatalogueWorld w("catalogue-spawn", 4);
  if (!ready(w, state)) return;
  const qv::Registry& reg = w.server->registry();
  auto id = [&reg](const char* n) { return *reg.content_id(n); };
  const qv::ContentId stone = id("default:stone"), water = id("default:water_source");
  const qv::ContentId tops[] = {id("default:dirt_with_grass"), id("default:sand"), id("default:snowblock"),
                                id("default:dirt_with_grass2"), id("default:tree")};
  for (int bx = 0; bx < 10; ++bx)
    for (int by = 0; by < 4; ++by)
      for (int bz = 0; bz < 10; ++bz) {
        qv::BlockPos b{{bx, by, bz}};
        w.server->load_area(qv::block_origin(b), qv::block_origin(b));
        w.server->set_forceloaded(b, true);
      }
  for (int z = 0; z < 160; ++z)
    for (int x = 0; x < 160; ++x) {
      const int h = 24 + hill_height(x, z);
      const qv::ContentId top = h <= 29 ? water : tops[((x / 16) + (z / 16)) % 5];
      for (int y = 0; y < 64; ++y)
        w.server->map().set_node_raw({x, y, z}, qv::Node(y < h ? stone : y == h ? top : qv::kContentAir));
    }
  w.server->map().update_lighting({0, 0, 0}, {159, 63, 159});
  w.server->step(0);
  int rules = 0;
  for (const auto& h : w.server->periodic_handler_defs()) rules += h.label.find(" spawning") != std::string::npos;
  // The rules' intervals all divide 300 s: the longest step of each 300 s is the one in which all
  // fall due. The first pass also finds, per block, the nodes each rule's tests pass.
  state.counters["first_ms"] = qv::bench::longest_step_ms(*w.server, w.clock, 300);
  for (auto _ : state) {
    qv::bench::remove_entities(*w.server);  // each pass spawns into the same world
    state.SetIterationTime(qv::bench::longest_step_ms(*w.server, w.clock, 300) / 1000);
  }
  state.counters["rules"] = rules;
  state.counters["spawned"] = static_cast<double>(w.server->objects().entity_count());
}
BENCHMARK(BM_CatalogueSpawnRulesDue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The fairy's rule beside trees over a forest: 10 × 10 × 2 blocks with a trunk every 4 nodes.
void BM_FairyTreeRule(benchmark::State& state) {
  MobsWorld w("fairy-forest");
  if (!ready(w, state)) return;
  const qv::Registry& reg = w.server->registry();
  const qv::ContentId stone = *reg.content_id("default:stone"), tree = *reg.content_id("default:tree");
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x)
      for (int y = 0; y < 32; ++y) {
        const bool trunk = x % 4 == 0 && z % 4 == 0 && y >= 8 && y < 14;
        w.server->map().set_node_raw({x, y, z}, qv::Node(y < 8 ? stone : trunk ? tree : qv::kContentAir));
      }
  w.server->map().update_lighting({0, 0, 0}, {kSide - 1, 31, kSide - 1});
  w.server->step(0);
  const qv::PeriodicHandlerDef* rule = nullptr;
  for (const auto& h : w.server->periodic_handler_defs())
    if (h.label == "mobs_fairy:fairy spawning" && h.nodenames == std::vector<std::string>{"default:tree"}) rule = &h;
  if (!rule) {
    state.SkipWithError("no tree rule");
    return;
  }
  int trees = 0;
  for (auto _ : state) {
    trees = 0;
    for (int z = 0; z < kSide; z += 4)
      for (int x = 0; x < kSide; x += 4)
        for (int y = 8; y < 14; ++y, ++trees) rule->action(*w.server, {x, y, z}, {"default:tree"}, 0, 0);
  }
  state.counters["trees"] = trees;
}
BENCHMARK(BM_FairyTreeRule)->Unit(benchmark::kMillisecond);

// 100 adventure monsters (melee fighters, shooters with their projectiles in flight, dodongos
// switching modes) fighting two players on a floor, per 0.1 s step.
void BM_AdventureFight(benchmark::State& state) {
  CatalogueWorld w("adventure-fight");
  if (!ready(w, state)) return;
  const qv::ContentId stone = *w.server->registry().content_id("default:stone");
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x)
      for (int y = 0; y < 32; ++y) w.server->map().set_node_raw({x, y, z}, qv::Node(y < 8 ? stone : qv::kContentAir));
  w.server->map().update_lighting({0, 0, 0}, {kSide - 1, 31, kSide - 1});
  const qv::ObjectHandle players[] = {w.server->join("red"), w.server->join("blue")};
  const char* kinds[] = {"mobs_kez:darknut", "mobs_kez:wolfos", "mobs_kez:octorock", "mobs_kez:mad_scrub",
                         "mobs_kez:dodongo"};
  for (int i = 0; i < 100; ++i) {
    const float x = 38 + static_cast<float>(i % 10) * 2, z = 38 + static_cast<float>(i / 10) * 2;
    w.server->objects().add_entity(*w.server, {x, 8.5f, z}, kinds[i % 5]);
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (qv::ObjectHandle p : players)
      if (qv::PlayerObject* o = w.server->player(p)) {
        o->set_pos({p == players[0] ? 44.0f : 52.0f, 8, 46});
        o->set_hp_loaded(20);
      }
    state.ResumeTiming();
    w.server->step(0.1f);
  }
  state.counters["objects"] = static_cast<double>(w.server->objects().entity_count());
}
BENCHMARK(BM_AdventureFight)->Unit(benchmark::kMillisecond)->Iterations(300);

// The music's callback with 20 players walking about the map, per step: a straw bale beside each
// player puts village content into the blocks its box touches, and each step moves every player
// 0.4 nodes, so most steps count a moved box again, reading the blocks that hold the bale.
void BM_MusicStep(benchmark::State& state) {
  MobsWorld w("music");
  if (!ready(w, state)) return;
  w.hills();
  const qv::ContentId straw = *w.server->registry().content_id("farming:straw");
  std::vector<qv::ObjectHandle> players;
  std::vector<qv::Vec3f> starts;
  for (int i = 0; i < 20; ++i) {
    const qv::ObjectHandle p = w.server->join("p" + std::to_string(i));
    const int x = 8 + (i * 29) % 80, z = 8 + (i * 41) % 80;
    w.server->map().set_node_raw({x + 2, hill_height(x + 2, z) + 1, z}, qv::Node(straw));
    starts.push_back({float(x), float(hill_height(x, z) + 1), float(z)});
    players.push_back(p);
  }
  w.server->step(0.1f);
  std::function<void(qv::Server&, float)> music;
  for (const auto& e : w.server->events().on_step.entries())
    if (e.mod == "music") music = e.fn;
  if (!music) {
    state.SkipWithError("no music callback");
    return;
  }
  // Ten steps out along x and ten back.
  int64_t n = 0;
  for (auto _ : state) {
    const int leg = static_cast<int>(n++ % 20);
    const float dx = 0.4f * static_cast<float>(leg < 10 ? leg : 20 - leg);
    for (size_t i = 0; i < players.size(); ++i)
      if (qv::PlayerObject* o = w.server->player(players[i])) o->set_pos(starts[i] + qv::Vec3f{dx, 0, 0});
    music(*w.server, 0.1f);
  }
}
BENCHMARK(BM_MusicStep)->Unit(benchmark::kMicrosecond);

}  // namespace
