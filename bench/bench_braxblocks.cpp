// Fernholt's blocks under load:
// - the teleport networks file of 500 networks and 2,000 stones: loaded (at most 20 ms) and
//   saved atomically (at most 20 ms);
// - a 200-node elven rope placed and rolled up again, a protection test per cell (at most 1 ms).
#include <benchmark/benchmark.h>

#include "bench/bench_server_world.h"
#include "builtin/game/server_layer.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/server/server.h"
#include "games/Fernholt/game.h"
#include "games/Fernholt/mods/braxblocks/braxblocks.h"

namespace {

using qv::Vec3s;

// Added to the game's own mod list, so its init runs as part of the server's start. The check
// answers nothing for x up to 1000, and the rope hangs at x 0, so its cells pay for the call
// without getting a verdict.
qv::ModSpec bench_additions() {
  return {"benchblocks", {}, [](qv::ModContext& ctx) {
            ctx.server().generation_queue().settings().set("mg_name", "singlenode", true);
            // One protection test per cell, as a protection mod would ask.
            ctx.server().protection().add_check([](Vec3s pos, const std::string&) -> std::optional<bool> {
              if (pos.x > 1000) return true;
              return std::nullopt;
            });
          }};
}

// Owns one server for the length of a benchmark. `server` is declared after `world` and so is
// destroyed before it. It stays null when the start fails, which each benchmark must test before
// using it.
struct BlocksBench {
  qv::bench::BenchWorld world;
  std::unique_ptr<qv::Server> server;

  explicit BlocksBench(const char* name) : world(name, game(), "singlenode") {
    world.config.builtin_layer = qv::builtin::server_layer_modules();
    world.config.singleplayer = false;
    world.settings.set("time_speed", "0");
    server = std::make_unique<qv::Server>(world.config);
    if (!server->start()) server.reset();
  }
  ~BlocksBench() {
    if (server) server->shutdown();
  }
  static qv::GameSpec game() {
    qv::GameSpec g = fernholt::game_spec();
    g.mods.push_back(bench_additions());
    return g;
  }
};

// 500 networks of four stones each.
void fill_networks(qv::Server& s) {
  // Clears first, so the map holds exactly 500 × 4 = 2,000 stones. Positions stay within int16_t:
  // for n 499, x is 499 * 7 - 1500 = 1993 and z is -499 * 5 + 900 = -1595.
  auto& nets = fernholt::braxblocks::braxblocks(s).palantiri;
  nets.clear();
  for (int n = 0; n < 500; ++n) {
    fernholt::braxblocks::Network net{.owner = "player" + std::to_string(n % 37)};
    for (const char* race : {"dwarves", "elves", "men", "orcs", "hobbits"}) net.options[race] = n % 2 ? "true" : "false";
    for (int k = 0; k < 4; ++k)
      net.stones["stone " + std::to_string(k)] = {static_cast<int16_t>(n * 7 - 1500), static_cast<int16_t>(k * 3),
                                                  static_cast<int16_t>(-n * 5 + 900)};
    nets["network " + std::to_string(n)] = std::move(net);
  }
}

void BM_NetworksFileSave(benchmark::State& state) {
  BlocksBench b("blocks-save");
  if (!b.server) return state.SkipWithError("server did not start");
  // Filled once outside the loop, so each pass saves the same content.
  fill_networks(*b.server);
  for (auto _ : state)
    if (!fernholt::braxblocks::save_palantiri(*b.server)) return state.SkipWithError("the save failed");
}
BENCHMARK(BM_NetworksFileSave)->Unit(benchmark::kMillisecond);

void BM_NetworksFileLoad(benchmark::State& state) {
  BlocksBench b("blocks-load");
  if (!b.server) return state.SkipWithError("server did not start");
  fill_networks(*b.server);
  fernholt::braxblocks::save_palantiri(*b.server);
  size_t stones = 0;
  for (auto _ : state) {
    fernholt::braxblocks::load_palantiri(*b.server);
    // Reset on each pass, so the check after the loop compares one load's count with 2,000 and not
    // a running sum. The counting itself is inside the timed part.
    stones = 0;
    for (const auto& [_, n] : fernholt::braxblocks::braxblocks(*b.server).palantiri) stones += n.stones.size();
  }
  if (stones != 2000) return state.SkipWithError("the file did not read back 2,000 stones");
  state.counters["stones"] = static_cast<double>(stones);
}
BENCHMARK(BM_NetworksFileLoad)->Unit(benchmark::kMillisecond);

// A player places one rope of 200 on a ledge over a deep shaft and digs it up again.
void BM_RopeUnrollAndRollUp(benchmark::State& state) {
  BlocksBench b("blocks-rope");
  if (!b.server) return state.SkipWithError("server did not start");
  qv::Server& s = *b.server;
  // The shaft must reach below y -199, where the last rope node ends up.
  s.load_area({-2, -210, -2}, {2, 4, 2});
  const qv::ObjectHandle p = s.join("climber");
  s.player(p)->set_pos({0, 1, -1});
  s.set_node({0, 1, 1}, {"default:stone"});
  for (auto _ : state) {
    s.player(p)->set_wielded_item(qv::ItemStack("braxblocks:elven_rope", 200));
    // Placed against the underside of the stone at y 1: the first node goes to y 0 and the 200th
    // to 0 - 199 = -199, the cell tested next.
    s.place(p, qv::PointedThing::node({0, 1, 1}, {0, 0, 1}));
    if (s.node_info({0, -199, 1}).name != "braxblocks:elven_rope") return state.SkipWithError("the rope did not unroll");
    // Leaves 32 empty slots before the dig; the next pass sets a new stack of 200.
    s.player(p)->inventory().set_list("main", std::vector<qv::ItemStack>(32));
    // Only the top node is dug; the rest is left to the rope's own handling.
    s.node_dig({0, 0, 1}, s.node_info({0, 0, 1}), p);
  }
}
BENCHMARK(BM_RopeUnrollAndRollUp)->Unit(benchmark::kMicrosecond);

}  // namespace
