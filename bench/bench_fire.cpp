// Ashenvael's fire at work: one server step with every fire handler due (extinguish, ignite,
// burn away, and the flames' timers) over 64 active blocks of forest, about 20,000 flammable
// nodes and 2,000 flames (target: at most 5 ms); and one sound-area refresh (at most 5 µs).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "builtin/game/server_layer.h"
#include "engine/core/clock.h"
#include "engine/server/server.h"
#include "games/Ashenvael/game.h"
#include "games/Ashenvael/mods/fire/fire.h"

namespace {

constexpr int kBlocksPerSide = 8;  // 8 × 1 × 8 blocks
constexpr int kSide = kBlocksPerSide * 16;
// 105 s is a multiple of the handlers' intervals (3, 5 and 7 s) and past every flame's timer.
constexpr float kAllDue = 105.0f;

// Leaves marked as placed by a player: the base mod's leaf decay leaves them alone, so its
// handler, due in the same step, stays out of the figure.
constexpr uint8_t kPlacedLeaves = 1;

struct ForestIds {
  qv::ContentId air, dirt, tree, leaves, flame;
};

// Trees on a 4-node grid (trunk 3 high, leaves around its top and above it), two flames on the
// ground beside each trunk with their timers due at the next step.
// The forest is laid out in full first and then written node by node once, so that only the
// nodes the last round's fire changed count as changes, as in a world at rest.
void plant_forest(qv::Server& server, const ForestIds& id, int& flammable, int& flames) {
  qv::Map& map = server.map();
  flammable = flames = 0;
  std::vector<qv::Node> forest(static_cast<size_t>(kSide) * 16 * kSide);
  auto at = [&](int x, int y, int z) -> qv::Node& { return forest[(static_cast<size_t>(z) * kSide + x) * 16 + y]; };
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x)
      for (int y = 0; y < 16; ++y) at(x, y, z) = qv::Node(y == 0 ? id.dirt : id.air);
  for (int z = 1; z + 2 < kSide; z += 4)
    for (int x = 1; x + 2 < kSide; x += 4) {
      for (int y = 1; y <= 3; ++y, ++flammable) at(x, y, z) = qv::Node(id.tree);
      for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
          if (dx || dz) at(x + dx, 3, z + dz) = qv::Node(id.leaves, 0, kPlacedLeaves), ++flammable;
          at(x + dx, 4, z + dz) = qv::Node(id.leaves, 0, kPlacedLeaves), ++flammable;
        }
      for (int dx : {-1, 1}) {
        at(x + dx, 1, z) = qv::Node(id.flame);
        ++flames;
      }
    }
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x)
      for (int y = 0; y < 16; ++y) map.set_node_raw({x, y, z}, at(x, y, z));
  for (int z = 1; z + 2 < kSide; z += 4)
    for (int x = 1; x + 2 < kSide; x += 4)
      for (int dx : {-1, 1}) map.start_timer({x + dx, 1, z}, 30);
  // The forest in daylight, with the flames' light, as a world would hold it.
  map.update_lighting({0, 0, 0}, {kSide - 1, 15, kSide - 1});
  // Each block's set of contents, which the wholesale writes above left to recount, as a world
  // at rest holds it.
  for (int bz = 0; bz < kBlocksPerSide; ++bz)
    for (int bx = 0; bx < kBlocksPerSide; ++bx)
      if (const qv::MapBlock* b = map.get_block({{bx, 0, bz}})) b->contents();
}

int count_flames(qv::Server& server, const ForestIds& id) {
  int n = 0;
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x)
      for (int y = 0; y < 16; ++y) n += server.map().get_node({x, y, z}).content == id.flame;
  return n;
}

struct FireWorld {
  qv::ManualClock clock;
  qv::Settings settings;
  std::filesystem::path root;
  std::unique_ptr<qv::Server> server;
  ForestIds ids{};

  explicit FireWorld(const char* name) {
    root = std::filesystem::temp_directory_path() /
           (std::string("qv-bench-") + name + "-" + std::to_string(qv::SystemClock().microseconds()));
    settings.set("mg_name", "singlenode");
    // Saves stay out of the figure: neither the periodic save nor the save before blocks
    // around the forest unload (the step's 105 s pass their timeout) falls in a step.
    settings.set("map_save_interval", "1000000");
    settings.set("block_unload_timeout", "1000000");
    qv::ServerConfig cfg;
    cfg.world_path = root / "world";
    cfg.game = ashenvael::game_spec(ashenvael::default_games_root());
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
    for (int bx = 0; bx < kBlocksPerSide; ++bx)
      for (int bz = 0; bz < kBlocksPerSide; ++bz) {
        qv::BlockPos b{{bx, 0, bz}};
        server->load_area(qv::block_origin(b), qv::block_origin(b));
        server->set_forceloaded(b, true);
      }
    const qv::Registry& reg = server->registry();
    ids = {qv::kContentAir, *reg.content_id("default:dirt"), *reg.content_id("default:tree"),
           *reg.content_id("default:leaves"), *reg.content_id(ashenvael::fire::kBasicFlame)};
    server->step(0);  // activates the area
  }
  ~FireWorld() {
    if (server) server->shutdown();
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

void BM_FireStepAllHandlersDue(benchmark::State& state) {
  FireWorld w("fire");
  if (!w.server) {
    state.SkipWithError("server did not start");
    return;
  }
  int flammable = 0, flames = 0;
  double flames_after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    plant_forest(*w.server, w.ids, flammable, flames);
    w.server->step(0);  // sound refreshes left over from the last round
    state.ResumeTiming();
    w.server->step(kAllDue);
    state.PauseTiming();
    flames_after += count_flames(*w.server, w.ids);
    state.ResumeTiming();
  }
  state.counters["flammable"] = flammable;
  state.counters["flames"] = flames;
  state.counters["flames_after_step"] = flames_after / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FireStepAllHandlersDue)->Unit(benchmark::kMillisecond);

void BM_FireSoundAreaRefresh(benchmark::State& state) {
  FireWorld w("fire-sound");
  if (!w.server) {
    state.SkipWithError("server did not start");
    return;
  }
  int flammable = 0, flames = 0;
  plant_forest(*w.server, w.ids, flammable, flames);
  const qv::Vec3s pos{2, 1, 1};
  ashenvael::fire::update_sounds_around(*w.server, pos);
  for (auto _ : state) ashenvael::fire::update_sounds_around(*w.server, pos);
}
BENCHMARK(BM_FireSoundAreaRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
