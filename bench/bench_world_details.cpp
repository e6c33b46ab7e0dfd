// Ashenvael's world details at work:
// - the cost that the flowers' biome set and the cave mushrooms add to a "v7" chunk: chunks of
//   the whole game against chunks of the game without those two mods (target: at most 1.5 ms);
// - a step in which "Flower spread" and "Mushroom spread" both fall due over 10×10×4 active
//   blocks holding 20,000 flora and 2,000 mushrooms (target: at most 4 ms);
// - a step in which both big-chest checks fall due over 500 big chests (target: at most 0.5 ms for the
//   checks), against the same step without chests;
// - lava cooling beside water: nodes of a lava sea's face along the sea turned to obsidian one by
//   one with set_node, each relighting round it (target: at most 0.3 ms for 100 nodes, 6 ms for the
//   whole face of 864, where the last nodes are all that light the water before them).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "builtin/game/server_layer.h"
#include "engine/core/clock.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/server/server.h"
#include "games/Ashenvael/game.h"

namespace {

using qv::Vec3s;

struct GameWorld {
  qv::ManualClock clock;
  qv::Settings settings;
  std::filesystem::path root;
  std::unique_ptr<qv::Server> server;

  GameWorld(const std::string& name, const std::string& mg_name, qv::GameSpec game) {
    root = std::filesystem::temp_directory_path() /
           ("qv-bench-" + name + "-" + std::to_string(qv::SystemClock().microseconds()));
    settings.set("mg_name", mg_name);
    settings.set("map_save_interval", "1000000");
    settings.set("block_unload_timeout", "1000000");
    settings.set("time_speed", "0");
    qv::ServerConfig cfg;
    cfg.world_path = root / "world";
    cfg.game = std::move(game);
    cfg.builtin_layer = qv::builtin::server_layer_modules();
    cfg.settings = &settings;
    cfg.clock = &clock;
    cfg.seed = 1;
    cfg.random_seed = 1;
    server = std::make_unique<qv::Server>(cfg);
    if (!server->start()) server.reset();
  }
  ~GameWorld() {
    if (server) server->shutdown();
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  qv::ContentId id(const char* name) { return *server->registry().content_id(name); }
  void forceload(int bx_count, int by_count, int bz_count) {
    for (int bx = 0; bx < bx_count; ++bx)
      for (int by = 0; by < by_count; ++by)
        for (int bz = 0; bz < bz_count; ++bz) {
          qv::BlockPos b{{bx, by, bz}};
          server->load_area(qv::block_origin(b), qv::block_origin(b));
          server->set_forceloaded(b, true);
        }
  }
  // One-second steps up to `seconds` of game time.
  void step_to(double seconds) {
    while (server->game_time() + 1.0 <= seconds + 1e-6) {
      clock.advance_seconds(1);
      server->step(1.0f);
    }
  }
};

qv::GameSpec game_without(std::initializer_list<const char*> mods) {
  qv::GameSpec g = ashenvael::game_spec(ashenvael::default_games_root());
  std::erase_if(g.mods, [&](const qv::ModSpec& m) {
    for (const char* name : mods)
      if (m.name == name) return true;
    return false;
  });
  return g;
}

// Milliseconds a chunk of "v7", one core, over a 3×3×3 block of chunks at offset x.
double ms_per_chunk(qv::GameSpec game, const char* name, int rounds) {
  GameWorld w(name, "v7", std::move(game));
  if (!w.server) return -1;
  qv::GenerationQueue& gq = w.server->generation_queue();
  gq.set_threads(1);
  double total = 0;
  for (int r = 0; r < rounds; ++r) {
    std::vector<qv::ChunkPos> chunks;
    for (int z = -1; z <= 1; ++z)
      for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) chunks.push_back({{x + 4 + 3 * r, y, z}});
    const int64_t t0 = qv::SystemClock().microseconds();
    gq.generate(chunks, nullptr);
    total += static_cast<double>(qv::SystemClock().microseconds() - t0) / 1000.0;
  }
  return total / (27.0 * rounds);
}

void BM_FlowersAndCaveMushroomsOnAV7Chunk(benchmark::State& state) {
  double with = 0, without = 0;
  // The first world made in the process runs about 1.5 ms a chunk slower, so one untimed run
  // goes first; then with, without, without, with, so that a drift counts on both sides.
  auto with_mods = [] { return ms_per_chunk(ashenvael::game_spec(ashenvael::default_games_root()), "deco-with", 3); };
  auto without_mods = [] { return ms_per_chunk(game_without({"flowers", "doomshrooms"}), "deco-without", 3); };
  without_mods();
  for (auto _ : state) {
    with = with_mods();
    without = without_mods();
    without = (without + without_mods()) / 2;
    with = (with + with_mods()) / 2;
  }
  state.counters["ms_per_chunk_with"] = with;
  state.counters["ms_per_chunk_without"] = without;
  state.counters["ms_added"] = with - without;
}
BENCHMARK(BM_FlowersAndCaveMushroomsOnAV7Chunk)->Unit(benchmark::kMillisecond)->Iterations(1);

// 160 × 160 nodes of grass at y 0 with 20,000 flowers on it in daylight; a dark room of dirt at
// y 32 under a stone roof at y 36 with 2,000 brown mushrooms.
void plant(GameWorld& w) {
  qv::Map& map = w.server->map();
  const qv::ContentId grass = w.id("default:dirt_with_grass"), rose = w.id("flowers:rose"),
                      dirt = w.id("default:dirt"), stone = w.id("default:stone"),
                      mushroom = w.id("flowers:mushroom_brown");
  int flora = 0, mushrooms = 0;
  for (int z = 0; z < 160; ++z)
    for (int x = 0; x < 160; ++x) {
      for (int y = 0; y < 64; ++y) map.set_node_raw({x, y, z}, qv::Node(qv::kContentAir));
      map.set_node_raw({x, 0, z}, qv::Node(grass));
      if ((x * 7 + z * 3) % 32 < 25 && flora < 20000) map.set_node_raw({x, 1, z}, qv::Node(rose)), ++flora;
      map.set_node_raw({x, 32, z}, qv::Node(dirt));
      map.set_node_raw({x, 36, z}, qv::Node(stone));
      if ((x + z * 5) % 12 == 0 && mushrooms < 2000) map.set_node_raw({x, 33, z}, qv::Node(mushroom)), ++mushrooms;
    }
  map.update_lighting({0, 0, 0}, {159, 63, 159});
}

void BM_FlowerAndMushroomSpreadStep(benchmark::State& state) {
  GameWorld w("spread", "singlenode", ashenvael::game_spec(ashenvael::default_games_root()));
  if (!w.server) {
    state.SkipWithError("server did not start");
    return;
  }
  w.forceload(10, 4, 10);
  w.server->set_time_of_day(0.5f);
  w.server->step(0);
  for (auto _ : state) {
    state.PauseTiming();
    plant(w);
    // Both intervals (13 s and 11 s) end together every 143 s.
    const double due = (static_cast<int>(w.server->game_time() / 143) + 1) * 143.0;
    w.step_to(due - 1);
    w.clock.advance_seconds(1);
    state.ResumeTiming();
    w.server->step(1.0f);
  }
}
BENCHMARK(BM_FlowerAndMushroomSpreadStep)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BigChestChecksStep(benchmark::State& state) {
  GameWorld w("bigchests", "singlenode", ashenvael::game_spec(ashenvael::default_games_root()));
  if (!w.server) {
    state.SkipWithError("server did not start");
    return;
  }
  w.forceload(4, 1, 4);
  w.server->step(0);
  int chests = 0;
  // 500 big chests in rows along x, each two nodes wide with a gap.
  const int wanted = static_cast<int>(state.range(0));
  for (int z = 0; z < 64 && chests < wanted; z += 2)
    for (int x = 0; x + 1 < 64 && chests < wanted; x += 3, ++chests)
      w.server->set_node({x, 1, z}, {"paired_chests:chest_left", 0, 0});
  state.counters["big_chests"] = chests;
  for (auto _ : state) {
    state.PauseTiming();
    // Both checks (every 10 s and every 3 s) end together every 30 s.
    const double due = (static_cast<int>(w.server->game_time() / 30) + 1) * 30.0;
    w.step_to(due - 1);
    w.clock.advance_seconds(1);
    state.ResumeTiming();
    w.server->step(1.0f);
  }
}
// With no chests: the step's own cost, to tell the checks' share.
BENCHMARK(BM_BigChestChecksStep)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(20);

// A sea of lava meeting the sea at x 24 under the open sky: 48 × 48 nodes, 18 deep (y 0 to 17),
// the lava at x < 24, still water beyond, stone below, air above; the blocks above are not loaded,
// so the sky shines in. The lava's face along the water is what cools.
constexpr int kSeaSide = 48, kSeaDepth = 18, kShoreX = 24;

void fill_seas(GameWorld& w) {
  qv::Map& map = w.server->map();
  const qv::ContentId stone = w.id("default:stone"), lava = w.id("default:lava_source"),
                      water = w.id("default:water_source");
  for (int z = 0; z < kSeaSide; ++z)
    for (int y = -16; y < 32; ++y)
      for (int x = 0; x < kSeaSide; ++x) {
        qv::ContentId c = y < 0 ? stone : y < kSeaDepth ? (x < kShoreX ? lava : water) : qv::kContentAir;
        map.set_node_raw({x, y, z}, qv::Node(c));
      }
  map.update_lighting({0, -16, 0}, {kSeaSide - 1, 31, kSeaSide - 1});
}

void BM_LavaCoolingBesideWater(benchmark::State& state) {
  GameWorld w("lava", "singlenode", ashenvael::game_spec(ashenvael::default_games_root()));
  if (!w.server) {
    state.SkipWithError("server did not start");
    return;
  }
  w.forceload(3, 2, 3);
  for (int bx = 0; bx < 3; ++bx)
    for (int bz = 0; bz < 3; ++bz)
      w.server->load_area(qv::block_origin({{bx, -1, bz}}), qv::block_origin({{bx, -1, bz}}));
  w.server->step(0);
  // Nodes of the lava's face spread over its depth and length, as a handler's pass finds them.
  const int n = static_cast<int>(state.range(0));
  std::vector<Vec3s> cooled;
  for (int k = 0; k < n; ++k) cooled.push_back({kShoreX - 1, k * 7 % kSeaDepth, (k * 11 + k / kSeaDepth) % kSeaSide});
  for (auto _ : state) {
    state.PauseTiming();
    fill_seas(w);
    state.ResumeTiming();
    for (Vec3s p : cooled) w.server->set_node(p, {"default:obsidian", 0, 0});
  }
}
BENCHMARK(BM_LavaCoolingBesideWater)->Arg(100)->Arg(864)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
