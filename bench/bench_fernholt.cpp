// Fernholt's base world under load:
// - one new chunk of the whole game ("v7", the ores, strata and shore mud, the flower scatter,
//   light) — target at most 25 ms; the strata and mud handler alone at most 4 ms;
// - `explode` of radius 4 (at most 2 ms) and 14 (at most 40 ms) in stone with its falling checks
//   and light;
// - a server step with 1,000 flames burning through a wooden area, sound areas included (at
//   most 3 ms);
// - the server step in which the furnace handler runs over 200 burning furnaces (at most 2 ms);
// - leaf decay after felling 20 trees: no step over 3 ms, every leaf gone within 120 s;
// - a sapling growing into its tree (buffer read, built, written with light): at most 1 ms;
// - the world generation: a painted chunk (ground, plants, trees, workshops, light) at most
//   25 ms averaged over 3×3×3 surface chunks, none over 40 ms (processor time of the one
//   generating thread); a stored building of about 20 × 20 × 15 placed with its handlers at most
//   5 ms; a building queue step over 1,000 unready requests at most 0.2 ms; the grass, flora and
//   firefly handlers due together over 10×10×4 blocks of Lorien at most 5 ms; a giant mallorn
//   at most 2 ms;
// - not a speed figure: the painter's building requests per chunk of their peoples' land over
//   30 × 30 surface chunks of three seeds (aim: one in 30 to 60).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <set>
#include <variant>

#include "bench/bench_server_world.h"
#include "builtin/game/server_layer.h"
#include "engine/core/fs.h"
#include "engine/craft/craft.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/server/server.h"
#include "engine/world/node_meta.h"
#include "engine/world/search.h"
#include "engine/world/voxel.h"
#include "games/Fernholt/game.h"
#include "games/Fernholt/mods/braxmapgen/braxmapgen.h"
#include "games/Fernholt/mods/braxplants/braxplants.h"
#include "games/Fernholt/mods/default/default.h"
#include "games/Fernholt/mods/duskrock/duskrock.h"
#include "games/Fernholt/mods/fire/fire.h"

namespace {

using qv::Vec3s;

struct FernholtBench {
  qv::bench::BenchWorld world;
  std::unique_ptr<qv::Server> server;

  FernholtBench(const char* name, const char* mg_name, uint64_t seed = 1)
      : world(name, fernholt::game_spec(), mg_name, seed) {
    world.config.builtin_layer = qv::builtin::server_layer_modules();
    world.config.singleplayer = true;
    world.settings.set("block_unload_timeout", "1000000");
    server = std::make_unique<qv::Server>(world.config);
    if (!server->start()) server.reset();
  }
  ~FernholtBench() {
    if (server) server->shutdown();
  }
  // Keeps the blocks of the box loaded and active.
  void hold(Vec3s min, Vec3s max) { qv::bench::BenchWorld::hold_area(*server, min, max); }
  void fill(Vec3s min, Vec3s max, const char* node) {
    const qv::ContentId id = *server->registry().content_id(node);
    for (int z = min.z; z <= max.z; ++z)
      for (int y = min.y; y <= max.y; ++y)
        for (int x = min.x; x <= max.x; ++x) {
          server->map().set_node_raw({x, y, z}, qv::Node(id));
          server->map().remove_meta({x, y, z});
        }
  }
};

// One chunk of a new world, each iteration a chunk not made before.
void BM_FernholtChunk(benchmark::State& state) {
  FernholtBench b("fernholt-chunk", "v7");
  if (!b.server) {
    state.SkipWithError("server did not start");
    return;
  }
  // One chunk first, away from the measured ones: the stored buildings, schematics and search
  // tables are made once.
  b.server->generation_queue().generate_chunk(*b.server, qv::ChunkPos{Vec3s{-20, 0, -20}});
  qv::bench::ChunkPhaseTally tally(b.server->generation_queue());
  int16_t x = 0;
  for (auto _ : state) {
    const Vec3s min{static_cast<int16_t>(-32 + 80 * x++), -32, -32};
    const double t0 = qv::bench::thread_ms();
    b.server->generation_queue().generate_area(*b.server, min, min + Vec3s{79, 79, 79});
    tally.add(qv::chunk_of_node(min), qv::bench::thread_ms() - t0);
  }
  tally.print();
}
BENCHMARK(BM_FernholtChunk)->Unit(benchmark::kMillisecond)->Iterations(20);

// The strata and shore handler alone, on a chunk of stone below sea level and sand and water at it.
void BM_StrataHandler(benchmark::State& state) {
  FernholtBench b("fernholt-strata", "singlenode");
  if (!b.server) {
    state.SkipWithError("server did not start");
    return;
  }
  const Vec3s lo{-32, -32, -32}, hi{47, 47, 47};
  b.hold(lo - Vec3s{16, 16, 16}, hi + Vec3s{16, 16, 16});
  b.fill(lo, {hi.x, -3, hi.z}, "default:stone");
  b.fill({lo.x, -2, lo.z}, {hi.x, 0, hi.z}, "default:sand");
  b.fill({lo.x, 1, lo.z}, {8, 1, hi.z}, "default:water_source");
  qv::VoxelBuffer original;
  original.read_from_map(b.server->map(), lo - Vec3s{16, 16, 16}, hi + Vec3s{16, 16, 16});
  uint32_t seed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    qv::VoxelBuffer buf = original;
    state.ResumeTiming();
    fernholt::duskrock::shape_chunk(*b.server, buf, lo, hi, seed++);
    benchmark::DoNotOptimize(buf.changed_count());
  }
}
BENCHMARK(BM_StrataHandler)->Unit(benchmark::kMillisecond);

void BM_Explode(benchmark::State& state) {
  FernholtBench b("fernholt-explode", "singlenode");
  if (!b.server) {
    state.SkipWithError("server did not start");
    return;
  }
  const int r = static_cast<int>(state.range(0));
  const Vec3s centre{32, 32, 32}, lo = centre - Vec3s{20, 20, 20}, hi = centre + Vec3s{20, 20, 20};
  b.hold(lo, hi);
  for (auto _ : state) {
    state.PauseTiming();
    for (qv::ObjectHandle ref : b.server->objects().all_objects()) b.server->objects().remove(ref);
    b.fill(lo, hi, "default:stone");
    b.fill(centre + Vec3s{-2, 6, -2}, centre + Vec3s{2, 7, 2}, "default:sand");
    b.server->map().update_lighting(lo, hi);
    fernholt::default_::explode(*b.server, centre, {.radius = r});
    state.ResumeTiming();
    b.world.step(*b.server);
  }
}
BENCHMARK(BM_Explode)->Arg(4)->Arg(14)->Unit(benchmark::kMillisecond);

// 1,000 flames over planks, every fire handler due: the slowest of the steps after the start.
void BM_ThousandFlames(benchmark::State& state) {
  FernholtBench b("fernholt-fire", "singlenode");
  if (!b.server) {
    state.SkipWithError("server did not start");
    return;
  }
  const Vec3s lo{0, 0, 0}, hi{63, 3, 63};
  b.hold(lo - Vec3s{16, 16, 16}, hi + Vec3s{16, 16, 16});
  const qv::ContentId flame = *b.server->registry().content_id(fernholt::fire::kBasicFlame);
  for (auto _ : state) {
    state.PauseTiming();
    b.fill(lo, {hi.x, 2, hi.z}, "default:wood");
    b.fill({lo.x, 3, lo.z}, hi, "air");
    int placed = 0;
    for (int z = 0; z < 64 && placed < 1000; z += 2)
      for (int x = 0; x < 64 && placed < 1000; x += 2, ++placed) b.server->map().set_node_raw({x, 3, z}, qv::Node(flame));
    b.server->map().update_lighting(lo, hi);
    for (int z = 0; z < 64; z += 6)
      for (int x = 0; x < 64; x += 6) fernholt::fire::update_sounds_around(*b.server, {x, 3, z});
    state.ResumeTiming();
    b.world.step(*b.server, 10);
  }
}
BENCHMARK(BM_ThousandFlames)->Unit(benchmark::kMillisecond);

constexpr int kFurnaces = 200;

// Something to cook for ever: an ore of one second's cooking and a fuel burning a long time.
void bench_recipes(qv::ModContext& ctx) {
  ctx.registry().register_craftitem(":bench:ore", {.description = "Ore"});
  ctx.registry().register_craftitem(":bench:ingot", {.description = "Ingot", .stack_max = 60000});
  ctx.registry().register_craftitem(":bench:coal", {.description = "Coal"});
  auto& crafts = ctx.server().crafts();
  crafts.register_craft({.type = qv::CraftType::Cooking, .output = "bench:ingot", .input = "bench:ore", .cooktime = 1},
                        "bench");
  crafts.register_craft({.type = qv::CraftType::Fuel, .input = "bench:coal", .burntime = 100000}, "bench");
}

void BM_FernholtBurningFurnacesStep(benchmark::State& state) {
  qv::GameSpec game = fernholt::game_spec(fernholt::default_games_root());
  game.mods.push_back({"bench", {}, bench_recipes});
  qv::bench::BenchWorld w("fernholt-furnaces", std::move(game), "singlenode");
  w.config.builtin_layer = qv::builtin::server_layer_modules();
  qv::Server server(w.config);
  if (!server.start()) {
    state.SkipWithError("server did not start");
    return;
  }
  // 200 furnaces in rows inside two blocks, each burning with plenty to cook.
  for (int bx = 0; bx < 2; ++bx) {
    const qv::BlockPos b{{bx, 0, 0}};
    server.load_area(qv::block_origin(b), qv::block_origin(b));
    server.set_forceloaded(b, true);
  }
  int placed = 0;
  for (int x = 0; x < 32 && placed < kFurnaces; x += 2)
    for (int z = 0; z < 16 && placed < kFurnaces; z += 2)
      for (int y = 0; y < 16 && placed < kFurnaces; y += 2, ++placed) {
        server.set_node({x, y, z}, {"default:furnace", 0, 0});
        qv::NodeMeta* meta = server.map().meta({x, y, z});
        meta->inventory().set_stack("src", 0, qv::ItemStack("bench:ore", 99));
        meta->inventory().set_stack("fuel", 0, qv::ItemStack("bench:coal", 99));
      }
  server.step(0);
  server.step(1.0f);  // lights every furnace
  for (auto _ : state) {
    state.PauseTiming();
    // Keep them cooking: refill what the last run used.
    for (int i = 0; i < placed; ++i) {
      const int x = i / 64 * 2, z = i / 8 % 8 * 2, y = i % 8 * 2;
      qv::NodeMeta* meta = server.map().meta({x, y, z});
      if (!meta) continue;
      meta->inventory().set_stack("src", 0, qv::ItemStack("bench:ore", 99));
      meta->inventory().set_list("dst", std::vector<qv::ItemStack>(4));
    }
    state.ResumeTiming();
    w.clock.advance_seconds(1.0);
    server.step(1.0f);
  }
  state.counters["furnaces"] = placed;
  server.shutdown();
}
BENCHMARK(BM_FernholtBurningFurnacesStep)->Unit(benchmark::kMillisecond);

// Steps are measured in processor time of this thread, so time slices lost to the other
// processes of a loaded machine do not count.
using qv::bench::thread_ms;

// Twenty apple trees on a dirt floor, 12 apart, grown from saplings at fixed seeds.
std::vector<Vec3s> plant_forest(FernholtBench& b, Vec3s lo, Vec3s hi) {
  b.fill(lo, {hi.x, 0, hi.z}, "default:dirt");
  b.fill({lo.x, 1, lo.z}, hi, "air");
  std::vector<Vec3s> saplings;
  for (int i = 0; i < 20; ++i) saplings.push_back({8 + 12 * (i % 5), 1, 8 + 12 * (i / 5)});
  for (Vec3s p : saplings) {
    b.server->map().set_node_raw(p, qv::Node(*b.server->registry().content_id("default:sapling")));
    fernholt::default_::grow_sapling(*b.server, p, false);
  }
  return saplings;
}

int leaves_in(FernholtBench& b, Vec3s lo, Vec3s hi) {
  return static_cast<int>(qv::find_nodes_in_area(b.server->map(), lo, hi, {"group:leafdecay"}).positions.size());
}

// The trunks cut at once; then 0.1 s steps until the last leaf is gone (at most 120 s). The
// figure is the whole run; the counters give the slowest step and when the last leaf went.
void BM_LeafDecayAfterFelling(benchmark::State& state) {
  FernholtBench b("fernholt-leafdecay", "singlenode");
  if (!b.server) {
    state.SkipWithError("server did not start");
    return;
  }
  const Vec3s lo{0, 0, 0}, hi{63, 15, 47};
  b.hold(lo - Vec3s{16, 16, 16}, hi + Vec3s{16, 16, 16});
  double worst = 0, gone_after = 0, total = 0;
  int leaves = 0, steps = 0;
  // The forest stands for 31 s first, as it would on a running server: every handler of the game
  // (the slowest, the 30 s creature spawning, among them) has made its first pass over the held
  // blocks, which is the server's cost of the blocks becoming active, not of the felling.
  plant_forest(b, lo, hi);
  for (int i = 0; i < 310; ++i) b.world.step(*b.server);
  for (auto _ : state) {
    state.PauseTiming();
    for (qv::ObjectHandle ref : b.server->objects().all_objects()) b.server->objects().remove(ref);
    const std::vector<Vec3s> trees = plant_forest(b, lo, hi);
    for (Vec3s p : trees)
      for (int y = 0; y < 6; ++y) b.server->map().set_node_raw(p + Vec3s{0, y, 0}, qv::Node(qv::kContentAir));
    b.server->map().update_lighting(lo, hi);
    leaves = leaves_in(b, lo, hi);
    b.world.step(*b.server);
    state.ResumeTiming();
    for (int i = 0; i < 1200; ++i) {
      const double t0 = thread_ms();
      b.world.step(*b.server);
      const double ms = thread_ms() - t0;
      worst = std::max(worst, ms);
      total += ms;
      ++steps;
      if (i % 10 == 9) {
        state.PauseTiming();
        const bool gone = leaves_in(b, lo, hi) == 0;
        state.ResumeTiming();
        if (gone) {
          gone_after = (i + 1) * 0.1;
          break;
        }
      }
    }
  }
  state.counters["leaves"] = leaves;
  state.counters["worst_step_ms"] = worst;
  state.counters["mean_step_ms"] = steps ? total / steps : 0;
  state.counters["gone_after_s"] = gone_after;
}
BENCHMARK(BM_LeafDecayAfterFelling)->Unit(benchmark::kMillisecond)->Iterations(3);

// One sapling growing: the 33 × 17 × 33 buffer read, the tree built, written back with light.
void BM_SaplingGrowth(benchmark::State& state) {
  FernholtBench b("fernholt-sapling", "singlenode");
  if (!b.server) {
    state.SkipWithError("server did not start");
    return;
  }
  const Vec3s lo{-32, 0, -32}, hi{47, 31, 47};
  b.hold(lo - Vec3s{16, 16, 16}, hi + Vec3s{16, 16, 16});
  b.fill(lo, {hi.x, 0, hi.z}, "default:dirt");
  const qv::ContentId sapling = *b.server->registry().content_id("default:sapling");
  const Vec3s at{8, 1, 8};
  for (auto _ : state) {
    state.PauseTiming();
    b.fill(at - Vec3s{3, 0, 3}, at + Vec3s{3, 7, 3}, "air");
    b.server->map().set_node_raw(at, qv::Node(sapling));
    state.ResumeTiming();
    fernholt::default_::grow_sapling(*b.server, at, false);
  }
}
BENCHMARK(BM_SaplingGrowth)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// 27 chunks one at a time round the surface, on the generating thread alone.
void BM_FernholtPaintedChunks(benchmark::State& state) {
  FernholtBench b("fernholt-painted", "v7");
  if (!b.server) return state.SkipWithError("server did not start");
  b.server->generation_queue().set_threads(1);
  b.server->generation_queue().generate_chunk(*b.server, qv::ChunkPos{Vec3s{-20, 0, -20}});
  qv::bench::ChunkPhaseTally tally(b.server->generation_queue());
  double total = 0, worst = 0;
  int chunks = 0, run = 0;
  for (auto _ : state) {
    for (int cz = -1; cz <= 1; ++cz)
      for (int cy = -1; cy <= 1; ++cy)
        for (int cx = -1; cx <= 1; ++cx) {
          const qv::ChunkPos c{Vec3s{cx + 4 * run, cy, cz}};
          const double t0 = thread_ms();
          b.server->generation_queue().generate_chunk(*b.server, c);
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
BENCHMARK(BM_FernholtPaintedChunks)->Unit(benchmark::kMillisecond)->Iterations(2);

// The hobbit hole (27 × 10 × 26, about 4,000 nodes, its spawners and substitutes acting) on
// stone, a new place each time.
void BM_StoredBuildingPlaced(benchmark::State& state) {
  FernholtBench b("fernholt-building", "singlenode");
  if (!b.server) return state.SkipWithError("server did not start");
  const auto* hole = fernholt::braxmapgen::find_building(*b.server, "Hobbit Hole");
  if (!hole || !hole->enabled) return state.SkipWithError("no hobbit hole");
  b.hold({-40, -20, -40}, {40 * 8, 30, 40});
  b.fill({-40, -20, -40}, {40 * 8, 0, 40}, "default:stone");
  int i = 0;
  for (auto _ : state) fernholt::braxmapgen::place_building(*b.server, *hole, {static_cast<int16_t>(40 * i++), 1, 10});
}
BENCHMARK(BM_StoredBuildingPlaced)->Unit(benchmark::kMillisecond)->Iterations(8);

// One queue step over 1,000 requests whose boxes are not generated.
void BM_QueueStepUnready(benchmark::State& state) {
  FernholtBench b("fernholt-queue", "singlenode");
  if (!b.server) return state.SkipWithError("server did not start");
  for (int i = 0; i < 1000; ++i)
    fernholt::braxmapgen::enqueue_building(*b.server, "Dwarf House", {static_cast<int16_t>(3000 + i), 0, 3000});
  for (auto _ : state) fernholt::braxmapgen::serve_queue(*b.server);
}
BENCHMARK(BM_QueueStepUnready)->Unit(benchmark::kMicrosecond)->Iterations(200);

// Lorien ground over 10 × 10 × 4 blocks (grass, plain grass now and then, plants and flowers),
// and the step in which grass adoption, grass smothering, the flora spread and the fireflies are
// due together.
void BM_LorienHandlersDue(benchmark::State& state) {
  FernholtBench b("fernholt-lorien", "singlenode");
  if (!b.server) return state.SkipWithError("server did not start");
  const Vec3s lo{-80, -32, -80}, hi{79, 31, 79};
  b.hold(lo, hi);
  b.fill(lo, {hi.x, -1, hi.z}, "default:dirt");
  b.fill({lo.x, 0, lo.z}, {hi.x, 0, hi.z}, "braxmapgen:lorien_grass");
  qv::Pcg32 g(7);
  const char* plants[] = {"braxplants:elanor", "braxplants:niphredil", "braxplants:lorien_grass_2", "braxplants:lissuin"};
  for (int z = lo.z; z <= hi.z; ++z)
    for (int x = lo.x; x <= hi.x; ++x) {
      if (g.range(1, 40) == 1) b.server->map().set_node_raw({x, 0, z}, qv::Node(*b.server->registry().content_id("default:dirt_with_grass")));
      if (g.range(1, 6) == 1)
        b.server->map().set_node_raw({x, 1, z}, qv::Node(*b.server->registry().content_id(plants[g.range(0, 3)]), 0, 40));
    }
  b.server->map().update_lighting(lo, hi);
  b.server->set_time_of_day(0.9f);
  b.server->step(0.1f);
  // The four intervals (2, 2, 50 and 15 s) all divide 150 s: the longest step of each 150 s is
  // the one in which all fall due. The first pass also finds each block's passing nodes.
  state.counters["first_ms"] = qv::bench::longest_step_ms(*b.server, b.world.clock, 150);
  for (auto _ : state) state.SetIterationTime(qv::bench::longest_step_ms(*b.server, b.world.clock, 150) / 1000);
}
BENCHMARK(BM_LorienHandlersDue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Not a speed figure: how often buildings come on their peoples' land. A square of side
// state.range(0) surface chunks of a world of seed state.range(1) is painted; a chunk counts as
// such land when most of its sampled columns (every 8 nodes) have ground above the water of a
// region with a building. Reports the building requests the painter made and that land's chunks
// per building.
void BM_FernholtBuildingsOnTheirLand(benchmark::State& state) {
  FernholtBench b("fernholt-buildings", "v7", static_cast<uint64_t>(state.range(1)));
  if (!b.server) return state.SkipWithError("server did not start");
  const int side = static_cast<int>(state.range(0));
  const int wl = b.server->generation_queue().settings().water_level();
  const std::set<std::string> peoples_ground = {
      "braxmapgen:angsnowblock",   "braxmapgen:gondor_grass",   "braxmapgen:lorien_grass", "braxmapgen:mordor_stone",
      "braxmapgen:mirkwood_grass", "braxmapgen:ironhill_grass", "braxmapgen:rohan_grass",  "braxmapgen:shire_grass"};
  int land = 0, requests = 0;
  for (auto _ : state) {
    for (int cz = 0; cz < side; ++cz)
      for (int cx = 0; cx < side; ++cx) {
        const qv::ChunkPos c{Vec3s{cx, 0, cz}};
        b.server->generation_queue().generate_chunk(*b.server, c);
        const Vec3s min = qv::chunk_min(c);
        int samples = 0, suitable = 0;
        for (int z = min.z + 4; z < min.z + 80; z += 8)
          for (int x = min.x + 4; x < min.x + 80; x += 8, ++samples)
            for (int y = min.y + 79; y > min.y; --y) {
              const std::string n = b.server->node_info({x, y, z}).name;
              const qv::NodeDef* def = b.server->registry().node_def(n);
              if (!def || !def->walkable || b.server->registry().get_item_group(n, "tree") ||
                  b.server->registry().get_item_group(n, "leaves"))
                continue;
              suitable += y > wl && peoples_ground.count(n);
              break;
            }
        land += 2 * suitable > samples;
      }
    for (const auto& [i, r] : b.server->state<fernholt::braxmapgen::QueueState>().queue.records)
      requests += std::holds_alternative<fernholt::braxmapgen::BuildingRequest>(r);
  }
  state.counters["chunks"] = side * side;
  state.counters["peoples_land_chunks"] = land;
  state.counters["buildings"] = requests;
  state.counters["land_chunks_per_building"] = requests ? static_cast<double>(land) / requests : 0;
}
BENCHMARK(BM_FernholtBuildingsOnTheirLand)
    ->Args({30, 1})
    ->Args({30, 42})
    ->Args({30, 1234567})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// A giant mallorn on stone, a new place each time.
void BM_GiantMallorn(benchmark::State& state) {
  FernholtBench b("fernholt-mallorn", "singlenode");
  if (!b.server) return state.SkipWithError("server did not start");
  b.hold({-20, -20, -20}, {20 * 40, 40, 20});
  b.fill({-20, -20, -20}, {20 * 40, -1, 20}, "default:stone");
  int i = 0;
  for (auto _ : state) fernholt::braxplants::braxplants_mallorntree(*b.server, {static_cast<int16_t>(20 * i++), 0, 0});
}
BENCHMARK(BM_GiantMallorn)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
