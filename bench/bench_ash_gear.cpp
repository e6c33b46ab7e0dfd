// Ashenvael's adventure gear at work (one core): the armour's health-change modifier with six
// pieces worn (target 2 µs) and one recompute (10 µs); the adventure tools' step with 20 players
// holding climbing gloves or lanterns beside stone walls (0.3 ms); and the objects' step with a
// Quake Medallion's 60 stones among 50 creatures (0.5 ms); 200 arrows among 100 creatures (1 ms),
// 100 beams and boomerangs (0.5 ms) a step; a beacon column of 1,000 lights raised and taken
// down (10 ms each); the lair placed (3 ms).
#include <benchmark/benchmark.h>

#include "bench/bench_server_world.h"
#include "builtin/game/server_layer.h"
#include "games/Ashenvael/game.h"
#include "games/Ashenvael/mods/bows/bows.h"
#include "games/Ashenvael/mods/plate_armor/plate_armor.h"
#include "games/Ashenvael/mods/quivratools/quivratools.h"

namespace {

namespace armor = ashenvael::plate_armor;
namespace bows = ashenvael::bows;
namespace tools = ashenvael::quivratools;

// Six pieces that wear by 1 a hit, so a run of hits breaks none of them.
void bench_content(qv::ModContext& ctx) {
  const char* elements[] = {"armor_head", "armor_torso", "armor_legs", "armor_feet", "armor_shield", "armor_shield"};
  for (int i = 0; i < 6; ++i)
    ctx.registry().register_tool(":benchgear:piece_" + std::to_string(i),
                                 {.groups = {{elements[i], 12.5}, {"armor_heal", 3}, {"armor_use", 1}}});
  ctx.server().objects().register_entity("benchgear:creature", {.initial_properties = {.hp_max = 1000}});
  ctx.server().objects().register_entity("benchgear:physical_creature",
                                         {.initial_properties = {.hp_max = 30000, .physical = true}});
}

struct GearWorld {
  qv::bench::BenchWorld world;
  std::unique_ptr<qv::Server> server;

  GearWorld()
      : world("ash-gear", [] {
          qv::GameSpec g = ashenvael::game_spec(ashenvael::default_games_root());
          g.mods.push_back({"benchgear", {}, bench_content});
          return g;
        }(), "singlenode") {
    world.settings.set("kez_mode", "true");
    world.settings.set("enable_damage", "true");
    world.settings.set("active_block_range", "1");
    world.config.builtin_layer = qv::builtin::server_layer_modules();
    server = std::make_unique<qv::Server>(world.config);
    if (!server->start()) server.reset();
    if (server) qv::bench::BenchWorld::hold_area(*server, {-32, -16, -32}, {47, 31, 47});
  }
  qv::ObjectHandle join(const std::string& name, qv::Vec3f pos) {
    qv::ObjectHandle ref = server->join(name);
    if (qv::PlayerObject* p = server->player(ref)) p->set_pos(pos);
    return ref;
  }
  void wear_six(qv::ObjectHandle ref) {
    std::vector<qv::ItemStack> pieces;
    for (int i = 0; i < 6; ++i) pieces.emplace_back("benchgear:piece_" + std::to_string(i));
    server->player(ref)->inventory().set_list("armor", pieces);
    armor::set_player_armor(*server, ref);
  }
  // A joined player past the join's delayed recompute, wearing the six pieces.
  qv::ObjectHandle armoured_player() {
    const qv::ObjectHandle ref = join("alice", {0.5f, 1, 0.5f});
    world.step(*server, 12);
    wear_six(ref);
    return ref;
  }
};

void BM_ArmourHitSixPieces(benchmark::State& state) {
  GearWorld w;
  if (!w.server) return state.SkipWithError("server did not start");
  const qv::ObjectHandle ref = w.armoured_player();
  w.server->state<armor::Armor>().heal_draw = [](qv::Server&) { return 100; };
  int hits = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(armor::on_hpchange(*w.server, ref, -1));
    if (++hits == 60000) {  // well before a piece would break
      w.wear_six(ref);
      hits = 0;
    }
  }
}
BENCHMARK(BM_ArmourHitSixPieces)->Unit(benchmark::kMicrosecond);

void BM_ArmourRecompute(benchmark::State& state) {
  GearWorld w;
  if (!w.server) return state.SkipWithError("server did not start");
  const qv::ObjectHandle ref = w.armoured_player();
  for (auto _ : state) armor::set_player_armor(*w.server, ref);
}
BENCHMARK(BM_ArmourRecompute)->Unit(benchmark::kMicrosecond);

void BM_ToolStepTwentyPlayers(benchmark::State& state) {
  GearWorld w;
  if (!w.server) return state.SkipWithError("server did not start");
  std::vector<qv::ObjectHandle> players;
  for (int i = 0; i < 20; ++i) {
    const qv::Vec3f pos{static_cast<float>(i * 3) + 0.5f, 1, 0.5f};
    players.push_back(w.join("p" + std::to_string(i), pos));
    w.server->set_node({static_cast<int16_t>(i * 3 + 1), 1, 0}, {.name = "default:stone"});
  }
  w.world.step(*w.server, 12);
  auto hand_out = [&] {
    for (size_t i = 0; i < players.size(); ++i)
      w.server->player(players[i])->set_wielded_item(
          qv::ItemStack(i % 2 ? "quivratools:lantern" : "quivratools:climbing_gloves"));
  };
  hand_out();
  int steps = 0;
  for (auto _ : state) {
    tools::hand_tool_step(*w.server);
    tools::item_hud_step(*w.server);
    if (++steps == 2000) {  // before a lantern wears out
      hand_out();
      steps = 0;
    }
  }
}
BENCHMARK(BM_ToolStepTwentyPlayers)->Unit(benchmark::kMillisecond);

void BM_QuakeStonesAmongCreatures(benchmark::State& state) {
  GearWorld w;
  if (!w.server) return state.SkipWithError("server did not start");
  w.join("alice", {40.5f, 1, 40.5f});
  w.world.step(*w.server, 12);
  auto& objects = w.server->objects();
  for (int i = 0; i < 50; ++i)
    objects.add_entity(*w.server, {static_cast<float>(i % 10) - 4.5f, 0, static_cast<float>(i / 10) - 2.5f},
                       "benchgear:creature");
  for (int i = 0; i < 60; ++i)
    objects.add_entity(*w.server,
                       {static_cast<float>(i % 11) - 5, 5 + static_cast<float>(i % 3), static_cast<float>(i / 11) - 3},
                       "quivratools:stone");
  for (auto _ : state) objects.step(*w.server, 0.1f, w.server->map());
  state.counters["stones"] = 0;
  for (qv::ObjectHandle ref : objects.all_objects())
    if (auto* e = objects.get_entity(ref); e && e->name() == "quivratools:stone") state.counters["stones"] += 1;
}
BENCHMARK(BM_QuakeStonesAmongCreatures)->Unit(benchmark::kMillisecond);

// 200 arrows in flight among 100 physical creatures: one objects' step (1 ms). Arrows that
// stopped are replaced by new shots from the shooter, so the flight goes on.
void BM_ArrowsAmongCreatures(benchmark::State& state) {
  GearWorld w;
  if (!w.server) return state.SkipWithError("server did not start");
  const qv::ObjectHandle shooter = w.join("alice", {0.5f, 20, 0.5f});
  w.world.step(*w.server, 12);
  auto& objects = w.server->objects();
  for (int i = 0; i < 100; ++i)
    objects.add_entity(*w.server, {static_cast<float>(i % 10) * 3 - 14, 1, static_cast<float>(i / 10) * 3 - 14},
                       "benchgear:physical_creature");
  auto& bows_state = w.server->state<bows::State>();
  auto shoot = [&](int i) {
    bows_state.tmp = bows::Handoff{.arrow = "bows:arrow", .name = "bows:arrow", .user = shooter};
    const qv::ObjectHandle a = objects.add_entity(*w.server, {static_cast<float>(i % 20) - 10, 25, -20}, bows::kArrowEntity);
    bows_state.tmp.reset();
    if (qv::ServerObject* o = objects.get(a)) {
      o->set_velocity({0, 0, 20});
      o->set_acceleration({0, -1, -3});
    }
  };
  auto flying = [&] {
    int n = 0;
    for (qv::ObjectHandle ref : objects.all_objects())
      if (auto* e = objects.get_entity(ref); e && e->name() == bows::kArrowEntity)
        if (const auto* a = e->data<bows::Arrow>(); a && !a->stuck) ++n;
    return n;
  };
  for (int i = 0; i < 200; ++i) shoot(i);
  int steps = 0;
  for (auto _ : state) {
    objects.step(*w.server, 0.05f, w.server->map());
    if (++steps == 20) {  // 1 s of flight: take the old arrows away and shoot again
      state.PauseTiming();
      for (qv::ObjectHandle ref : objects.all_objects())
        if (auto* e = objects.get_entity(ref); e && e->name() == bows::kArrowEntity) objects.remove(ref);
      objects.step(*w.server, 0, w.server->map());
      for (int i = 0; i < 200; ++i) shoot(i);
      steps = 0;
      state.ResumeTiming();
    }
  }
  state.counters["flying"] = flying();
}
BENCHMARK(BM_ArrowsAmongCreatures)->Unit(benchmark::kMillisecond);

// 50 sword beams and 50 boomerangs in flight: one objects' step (0.5 ms).
void BM_BeamsAndBoomerangs(benchmark::State& state) {
  GearWorld w;
  if (!w.server) return state.SkipWithError("server did not start");
  const qv::ObjectHandle thrower = w.join("alice", {0.5f, 1, 0.5f});
  w.world.step(*w.server, 12);
  auto& objects = w.server->objects();
  auto launch = [&] {
    // 5 apart, so no beam or boomerang is within 2 of another kind and ends the flight.
    for (int i = 0; i < 50; ++i) {
      const qv::Vec3f at{static_cast<float>(i % 10) * 5 - 25, 2, static_cast<float>(i / 10) * 5 - 12};
      if (qv::ServerObject* b = objects.get(objects.add_entity(*w.server, at, tools::kSwordBeam))) b->set_velocity({0, 0, 7});
      const qv::ObjectHandle r = objects.add_entity(*w.server, at + qv::Vec3f{2.5f, 1, 0}, "quivratools:sboomer");
      (void)thrower;
      if (qv::ServerObject* o = objects.get(r)) o->set_velocity({0, 0, 8});
    }
  };
  launch();
  int steps = 0;
  auto count = [&] {
    int n = 0;
    for (qv::ObjectHandle ref : objects.all_objects()) n += objects.get_entity(ref) != nullptr;
    return n;
  };
  for (auto _ : state) {
    objects.step(*w.server, 0.05f, w.server->map());
    if (++steps == 30) {
      state.counters["flying"] = count();  // before the beams' 2 s are over
      state.PauseTiming();
      for (qv::ObjectHandle ref : objects.all_objects())
        if (objects.get_entity(ref)) objects.remove(ref);
      objects.step(*w.server, 0, w.server->map());
      launch();
      steps = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_BeamsAndBoomerangs)->Unit(benchmark::kMillisecond);

// A beacon under 1,000 nodes of open air: the column raised, then taken down (10 ms each).
void BM_BeaconColumn(benchmark::State& state) {
  GearWorld w;
  if (!w.server) return state.SkipWithError("server did not start");
  qv::bench::BenchWorld::hold_area(*w.server, {0, 0, 0}, {15, 1007, 15});
  const qv::Vec3s base{8, 2, 8};
  const bool raise = state.range(0) == 0;
  for (auto _ : state) {
    if (!raise) {
      state.PauseTiming();
      w.server->set_node(base, {.name = "quivratools:beacon"});
      state.ResumeTiming();
      w.server->set_node(base, {.name = "air"});
    } else {
      w.server->set_node(base, {.name = "quivratools:beacon"});
      state.PauseTiming();
      w.server->set_node(base, {.name = "air"});
      state.ResumeTiming();
    }
  }
  w.server->set_node(base, {.name = "quivratools:beacon"});
  int lights = 0;
  for (int y = base.y + 1; y < base.y + 1100; ++y)
    lights += w.server->node_info({base.x, static_cast<int16_t>(y), base.z}).name == tools::kBeaconLight;
  state.counters["lights"] = lights;
}
BENCHMARK(BM_BeaconColumn)->Arg(0)->Arg(1)->ArgName("removed")->Unit(benchmark::kMillisecond);

// The lair placed over dry grass by a dungeon spawner (3 ms).
void BM_LairPlaced(benchmark::State& state) {
  GearWorld w;
  if (!w.server) return state.SkipWithError("server did not start");
  const qv::ObjectHandle ref = w.join("alice", {0.5f, 1, 0.5f});
  w.world.step(*w.server, 12);
  const qv::Vec3s ground{2, 0, 2};
  w.server->set_node(ground, {.name = "default:dirt_with_dry_grass"});
  const qv::ItemDef* spawner = w.server->registry().item("quivratools:dungeon_spawner");
  if (!spawner || !tools::lair_schematic(*w.server)) return state.SkipWithError("no spawner or lair");
  const qv::PointedThing pt = qv::PointedThing::node(ground, {2, 1, 2});
  for (auto _ : state) benchmark::DoNotOptimize(spawner->on_use(*w.server, qv::ItemStack("quivratools:dungeon_spawner"), ref, pt));
}
BENCHMARK(BM_LairPlaced)->Unit(benchmark::kMillisecond);

}  // namespace
