// Fernholt's gear under load: the per-step work of 50 players, each in a full steel set with a
// garment worn, walking with the sprint keys held and an item in hand (at most 0.2 ms a step):
// - a step on which every tick falls due: the armour step (each player lost a health point, so
//   every piece wears), stamina's movement, hunger and health ticks and the wielded-item look
//   (argument 0: all three; 1, 2, 3: each alone);
// - a step on which none does.
#include <benchmark/benchmark.h>

#include "bench/bench_server_world.h"
#include "builtin/game/server_layer.h"
#include "engine/server/server.h"
#include "games/Fernholt/game.h"
#include "games/Fernholt/mods/braxarmor/braxarmor.h"
#include "games/Fernholt/mods/stamina/stamina.h"

namespace {

constexpr int kPlayers = 50;

struct GearBench {
  qv::bench::BenchWorld world;
  std::unique_ptr<qv::Server> server;
  std::vector<qv::ObjectHandle> players;

  explicit GearBench(const char* name) : world(name, fernholt::game_spec(), "singlenode") {
    world.config.builtin_layer = qv::builtin::server_layer_modules();
    world.config.singleplayer = false;
    world.settings.set("time_speed", "0");
    server = std::make_unique<qv::Server>(world.config);
    if (!server->start()) {
      server.reset();
      return;
    }
    for (int i = 0; i < kPlayers; ++i) {
      const std::string name = "player" + std::to_string(i);
      qv::ObjectHandle p = server->join(name);
      if (!p) continue;
      players.push_back(p);
      server->player(p)->set_pos({static_cast<float>(i * 3), 10, 0});
    }
    world.step(*server, 15);  // the join refreshes and the race chooser's delay
    const char* pieces[] = {"helmet", "chestplate", "leggings", "boots", "shield"};
    for (qv::ObjectHandle p : players) {
      qv::PlayerObject* pl = server->player(p);
      for (int s = 0; s < 5; ++s) {
        pl->inventory().set_stack("main", 0, qv::ItemStack(std::string("braxarmor:") + pieces[s] + "_steel"));
        server->inventory_move(p, qv::InventoryLocation::current_player(), "main", 0,
                               qv::InventoryLocation::detached(fernholt::braxarmor::armor_inventory_name(pl->name())),
                               "armor", s, 1);
      }
      pl->inventory().set_stack("clothing", 1, qv::ItemStack("braxclothes:shirt_elven"));
      pl->inventory().set_stack("main", 0, qv::ItemStack("default:pick_stone"));
      pl->set_player_control({.up = true, .aux1 = true});
    }
    server->state<fernholt::braxarmor::BraxarmorState>().random = [](int, int hi) { return hi; };
    world.drain_events(*server);
  }
  ~GearBench() {
    if (server) server->shutdown();
  }
  // Every player a health point down since the armour step and every tick due.
  void make_every_tick_due() {
    auto& armor = server->state<fernholt::braxarmor::BraxarmorState>();
    for (qv::ObjectHandle p : players) {
      qv::PlayerObject* pl = server->player(p);
      armor.player_hp[pl->name()] = 20;
      server->objects().set_hp(*server, p, 19);
      for (int s = 0; s < 5; ++s) {
        qv::ItemStack piece = pl->inventory().get_stack("armor", s);
        piece.wear = 0;
        pl->inventory().set_stack("armor", s, piece);
      }
      fernholt::stamina::change(*server, p, 20);
    }
    armor.update_timer = 10;
    armor.wield_timer = 10;
    auto& stamina = server->state<fernholt::stamina::StaminaModState>();
    stamina.move_timer = stamina.hunger_timer = stamina.health_timer = 1000;
  }
  // part 0: all three; 1: the armour step; 2: the stamina ticks; 3: the wielded-item look.
  void run_step_work(float dtime, int part = 0) {
    if (part == 0 || part == 1) fernholt::braxarmor::armor_step(*server, dtime);
    if (part == 0 || part == 2) fernholt::stamina::stamina_globaltimer(*server, dtime);
    if (part == 0 || part == 3) fernholt::braxarmor::wieldview_step(*server, dtime);
  }
};

void BM_GearStepAllTicksDue(benchmark::State& state) {
  GearBench b("gear-due");
  if (!b.server || b.players.size() != kPlayers) return state.SkipWithError("server or players missing");
  for (auto _ : state) {
    state.PauseTiming();
    b.make_every_tick_due();
    state.ResumeTiming();
    const double t0 = qv::bench::thread_ms();
    b.run_step_work(0.1f, static_cast<int>(state.range(0)));
    state.SetIterationTime((qv::bench::thread_ms() - t0) / 1e3);
    state.PauseTiming();
    b.world.drain_events(*b.server);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GearStepAllTicksDue)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GearStepNoTickDue(benchmark::State& state) {
  GearBench b("gear-idle");
  if (!b.server || b.players.size() != kPlayers) return state.SkipWithError("server or players missing");
  auto& armor = b.server->state<fernholt::braxarmor::BraxarmorState>();
  auto& stamina = b.server->state<fernholt::stamina::StaminaModState>();
  for (auto _ : state) {
    armor.update_timer = armor.wield_timer = 0;
    stamina.move_timer = stamina.hunger_timer = stamina.health_timer = 0;
    const double t0 = qv::bench::thread_ms();
    b.run_step_work(0.1f);
    state.SetIterationTime((qv::bench::thread_ms() - t0) / 1e3);
  }
}
BENCHMARK(BM_GearStepNoTickDue)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
