// Fernholt's crafting and farming under load:
// - a 100 × 100 field of the nine plant crops on lit wet soil plus 500 corn: the pass in which
//   every crop handler is due (at most 3 ms);
// - 200 burning machines (dual, ringsilver and ring furnaces, brewers), each tick rebuilding its
//   form (at most 2 ms a step);
// - 2,000 mushrooms on decaying wood: their 30 s pass (at most 1 ms).
#include <benchmark/benchmark.h>

#include "bench/bench_server_world.h"
#include "builtin/game/item_entity.h"
#include "builtin/game/server_layer.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/server/block_handlers.h"
#include "engine/server/server.h"
#include "games/Fernholt/game.h"
#include "games/Fernholt/mods/braxblocks/crafting.h"

namespace {

using qv::Vec3s;

qv::ModSpec bench_additions() {
  return {"benchworld", {}, [](qv::ModContext& ctx) {
            ctx.server().generation_queue().settings().set("mg_name", "singlenode", true);
          }};
}

struct CraftingBench {
  qv::bench::BenchWorld world;
  std::unique_ptr<qv::Server> server;

  explicit CraftingBench(const char* name) : world(name, game(), "singlenode") {
    world.config.builtin_layer = qv::builtin::server_layer_modules();
    world.config.singleplayer = false;
    world.settings.set("block_unload_timeout", "1000000");
    world.settings.set("time_speed", "0");
    server = std::make_unique<qv::Server>(world.config);
    if (!server->start()) server.reset();
  }
  ~CraftingBench() {
    if (server) server->shutdown();
  }
  static qv::GameSpec game() {
    qv::GameSpec g = fernholt::game_spec();
    g.mods.push_back(bench_additions());
    return g;
  }
  void hold(Vec3s min, Vec3s max) { qv::bench::BenchWorld::hold_area(*server, min, max); }
  void raw(Vec3s p, const char* node, uint8_t param2 = 0) {
    server->map().set_node_raw(p, qv::Node(*server->registry().content_id(node), 0, param2));
  }
};

// The growing stages of the nine plant crops, one per row of the field.
constexpr const char* kStages[] = {
    "braxfarming:berries_1",  "braxfarming:cabbage_1", "braxfarming:athelas_1",
    "braxfarming:potato_1",   "braxfarming:tomatoes_1", "braxfarming:turnips_1",
    "braxfarming:pipeweed_1", "braxfarming:melon_1",   "braxfarming:barley_1",
};

// The crops' periodic pass over the field, every crop handler due at once with its own chance
// (1 in 20), as the server's pass runs them: the handlers of `braxfarming` alone, so the base
// world's soil handler (due in the same step of a real server) does not blur the figure. The field
// is replanted between iterations (not timed) so every node stays a growing stage.
void BM_CropFieldPass(benchmark::State& state) {
  CraftingBench b("crafting-crops");
  if (!b.server) return state.SkipWithError("server did not start");
  qv::Server& s = *b.server;
  b.hold({0, -16, 0}, {127, 15, 127});
  const auto plant = [&] {
    for (int16_t x = 0; x < 100; ++x)
      for (int16_t z = 0; z < 100; ++z) {
        b.raw({x, 0, z}, "farming:soil_wet");
        b.raw({x, 1, z}, kStages[(x + z) % 9]);
      }
    for (int16_t i = 0; i < 500; ++i) {
      const Vec3s p{static_cast<int16_t>(i % 100), 0, static_cast<int16_t>(101 + i / 100 * 2)};
      b.raw(p, "farming:soil_wet");
      b.raw(p + Vec3s{0, 1, 0}, "braxfarming:corn_1", 3);
    }
  };
  plant();
  s.map().update_lighting({0, -16, 0}, {127, 15, 127});
  s.set_time_of_day(0.5f);
  qv::PeriodicHandlers crops;
  for (const qv::PeriodicHandlerDef& d : s.periodic_handler_defs())
    if (d.mod_origin == "braxfarming" && d.label.find("mushroom") == std::string::npos) crops.add(d);
  crops.resolve(s.map().nodes());
  std::vector<qv::PeriodicHandlers::Due> due;
  for (size_t i = 0; i < crops.defs().size(); ++i) due.push_back({i, crops.defs()[i].chance});
  qv::PeriodicHandlerContext ctx{s, s.map(), [&s] { return s.pcg().next(); }, nullptr};
  size_t actions = 0;
  for (auto _ : state) {
    for (int16_t bx = 0; bx < 7; ++bx)
      for (int16_t bz = 0; bz < 7; ++bz) actions += crops.run_block(ctx, qv::block_of(Vec3s{static_cast<int16_t>(bx * 16), 0, static_cast<int16_t>(bz * 16)}), due);
    state.PauseTiming();
    plant();
    state.ResumeTiming();
  }
  state.counters["handlers"] = static_cast<double>(crops.defs().size());
  state.counters["actions"] = benchmark::Counter(static_cast<double>(actions), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CropFieldPass)->Unit(benchmark::kMillisecond);

// 200 machines, a quarter of each kind (dual, ringsilver and ring furnaces, brewers), burning with
// work to do; each iteration one step of 1 s
// (one tick each, forms rebuilt), the whole server step timed.
void BM_BurningMachines(benchmark::State& state) {
  CraftingBench b("crafting-machines");
  if (!b.server) return state.SkipWithError("server did not start");
  qv::Server& s = *b.server;
  b.hold({0, -16, 0}, {63, 15, 63});
  struct Kind {
    const char* node;
    std::vector<std::pair<const char*, const char*>> lists;
  };
  const Kind kinds[] = {
      {"braxblocks:dual_furnace_inactive",
       {{"input", "default:copper_ingot 99"}, {"fuel", "default:coal_lump 99"}}},
      {"braxother:ringsilver_furnace_inactive",
       {{"goldsilver", "braxother:goldsilver 99"}, {"mithril", "braxores:mithril_ingot 99"},
        {"roughrock", "braxores:rough_rock_lump 99"}, {"fuel", "default:coal_lump 99"}}},
      {"braxother:ring_furnace_inactive",
       {{"galvorn", "braxores:galvorn_block"}, {"mithril", "braxores:mithril_block"}, {"tilkal", "braxores:tilkal"},
        {"ring", "braxother:blue_rr_ring"}, {"fuel", "default:coal_lump 99"}}},
      {"braxpotion:brewer", {{"src", "braxfarming:berries 99"}, {"fuel", "default:coal_lump 99"}}},
  };
  // A stone floor two deep, the ring furnaces' lava pools set into its top layer so they cannot flow.
  for (int16_t x = -1; x <= 60; ++x)
    for (int16_t z = -1; z <= 60; ++z)
      for (int16_t y = 0; y <= 1; ++y) b.raw({x, y, z}, "default:stone");
  for (int i = 0; i < 200; ++i) {
    const Vec3s p{static_cast<int16_t>(i % 20 * 3), 2, static_cast<int16_t>(i / 20 * 3)};
    const Kind& k = kinds[i % 4];
    if (i % 4 == 2)
      for (int16_t dx = -1; dx <= 1; ++dx)
        for (int16_t dz = -1; dz <= 1; ++dz) b.raw(p + Vec3s{dx, -1, dz}, "default:lava_source");
    s.set_node(p, {k.node});
    qv::NodeMeta* meta = s.map().meta(p);
    for (const auto& [list, item] : k.lists) meta->inventory().set_stack(list, 0, qv::ItemStack::from_string(s.registry(), item));
    if (i % 4 == 0) meta->inventory().set_stack("input", 1, qv::ItemStack::from_string(s.registry(), "braxores:tin_ingot 99"));
    if (i % 4 == 3)
      meta->inventory().set_stack("src", 1, qv::ItemStack::from_string(s.registry(), "braxpotion:drinking_glass_water 99"));
    fernholt::braxblocks::start_machine(s, p);
  }
  s.step(1.0f);
  for (auto _ : state) {
    s.step(1.0f);
    // The hot ringsilver thrown out every 20th tick is cleared away untimed, so the figure stays
    // the machines' own.
    state.PauseTiming();
    for (qv::ObjectHandle h : s.objects().all_objects())
      if (qv::builtin::item_entity(s, h)) s.objects().remove(h);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BurningMachines)->Iterations(300)->Unit(benchmark::kMillisecond);

// 2,000 mushrooms of the five colours and three growing stages on decaying wood in the dark; one
// pass of the mushroom handlers (growth and spread, 1 in 10 each), replanted untimed.
void BM_MushroomPass(benchmark::State& state) {
  CraftingBench b("crafting-mushrooms");
  if (!b.server) return state.SkipWithError("server did not start");
  qv::Server& s = *b.server;
  b.hold({0, -16, 0}, {63, 15, 63});
  const char* colours[] = {"brown", "red", "blue", "green", "white"};
  std::vector<std::string> stages;
  for (const char* c : colours)
    for (int n = 1; n <= 3; ++n) stages.push_back(std::string("braxfarming:") + c + "_mushroom_" + std::to_string(n));
  const auto plant = [&] {
    for (int i = 0; i < 2000; ++i) {
      const Vec3s p{static_cast<int16_t>(i % 50), 0, static_cast<int16_t>(i / 50)};
      b.raw(p, "braxfarming:decay_tree");
      b.raw(p + Vec3s{0, 1, 0}, stages[i % stages.size()].c_str(), 9);
      b.raw(p + Vec3s{0, 2, 0}, "default:stone");
    }
  };
  plant();
  s.map().update_lighting({0, -16, 0}, {63, 15, 63});
  qv::PeriodicHandlers handlers;
  for (const qv::PeriodicHandlerDef& d : s.periodic_handler_defs())
    if (d.mod_origin == "braxfarming" && d.label.find("mushroom") != std::string::npos) handlers.add(d);
  handlers.resolve(s.map().nodes());
  std::vector<qv::PeriodicHandlers::Due> due;
  for (size_t i = 0; i < handlers.defs().size(); ++i) due.push_back({i, handlers.defs()[i].chance});
  qv::PeriodicHandlerContext ctx{s, s.map(), [&s] { return s.pcg().next(); }, nullptr};
  for (auto _ : state) {
    for (int16_t bx = 0; bx < 4; ++bx)
      for (int16_t bz = 0; bz < 4; ++bz)
        handlers.run_block(ctx, qv::block_of(Vec3s{static_cast<int16_t>(bx * 16), 0, static_cast<int16_t>(bz * 16)}),
                           due);
    state.PauseTiming();
    plant();
    state.ResumeTiming();
  }
  state.counters["handlers"] = static_cast<double>(handlers.defs().size());
}
BENCHMARK(BM_MushroomPass)->Unit(benchmark::kMillisecond);

}  // namespace
