// Ashenvael's progression at work: a server step with 20 players among 500 experience orbs resting
// on a plain floor (collection, attraction and the orbs' own steps; target at most 1 ms), a counted dig with the
// achievement catalogue loaded (at most 5 µs) and the recount after an inventory change (at most
// 10 µs).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_server_world.h"
#include "builtin/orvendel/layer.h"
#include "games/Ashenvael/mods/awards/awards.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/experience/experience.h"

namespace {

namespace aw = ashenvael::awards;
namespace xp = ashenvael::experience;

// A floor for the orbs to rest on, without the base world's handlers running over it.
void floor_node(qv::ModContext& ctx) { ctx.registry().register_node(":bench:floor", {}); }

struct ProgressWorld {
  qv::bench::BenchWorld world{"progress",
                              {"Ashenvael",
                               "Ashenvael",
                               {{"default", {}, ashenvael::default_::init},
                                {"experience", {}, xp::init},
                                {"awards", {}, aw::init},
                                {"bench", {}, floor_node}}},
                              "singlenode"};
  std::unique_ptr<qv::Server> server;

  ProgressWorld() {
    world.settings.set("server_player_movement", "false");
    world.config.builtin_layer = qv::builtin::app_server_layer();
    server = std::make_unique<qv::Server>(world.config);
    if (!server->start()) std::abort();
  }
  ~ProgressWorld() { server->shutdown(); }
};

constexpr float kGround = 9;

int orb_count(qv::Server& s) {
  int n = 0;
  for (qv::ObjectHandle ref : s.objects().all_objects())
    if (auto* e = s.objects().get_entity(ref); e && e->name() == xp::kOrb) ++n;
  return n;
}

// Orbs at random places of the 60 × 60 area the players stand in, until there are 500.
void top_up_orbs(qv::Server& s, qv::Pcg32& rng) {
  for (int n = orb_count(s); n < 500; ++n) {
    const float x = static_cast<float>(rng.range(-300, 300)) / 10, z = static_cast<float>(rng.range(-300, 300)) / 10;
    s.objects().add_entity(s, {x, kGround + 0.3f, z}, xp::kOrb);
  }
}

void BM_Step20PlayersAmong500Orbs(benchmark::State& state) {
  ProgressWorld w;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "p" + std::to_string(i);
    w.server->join(name);
    w.server->player(name)->set_pos({static_cast<float>(i % 5) * 12 - 24, kGround, static_cast<float>(i / 5) * 12 - 18});
  }
  w.server->load_area({-40, 0, -40}, {40, 16, 40});
  for (int x = -32; x <= 32; ++x)
    for (int z = -32; z <= 32; ++z) w.server->set_node({x, static_cast<int>(kGround) - 1, z}, {.name = "bench:floor"});
  qv::Pcg32 rng(7);
  top_up_orbs(*w.server, rng);
  w.world.step(*w.server, 20);
  for (auto _ : state) {
    w.world.step(*w.server);
    state.PauseTiming();
    top_up_orbs(*w.server, rng);
    w.world.drain_events(*w.server);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Step20PlayersAmong500Orbs)->Unit(benchmark::kMicrosecond);

void BM_CountedDig(benchmark::State& state) {
  ProgressWorld w;
  const qv::ObjectHandle p = w.server->join("alice");
  aw::Trigger& dig = *w.server->state<aw::State>().triggers.at("dig");
  for (auto _ : state) dig.on_event(*w.server, p, "default:stone");
}
BENCHMARK(BM_CountedDig)->Unit(benchmark::kMicrosecond);

void BM_InventoryChangeRecount(benchmark::State& state) {
  ProgressWorld w;
  const qv::ObjectHandle p = w.server->join("alice");
  qv::InventoryList* main = w.server->player(p)->inventory().get_list("main");
  for (int i = 0; i < main->size(); ++i) main->set_stack(i, qv::ItemStack("default:cobble", 50));
  aw::Trigger& inventory = *w.server->state<aw::State>().triggers.at("inventory");
  for (auto _ : state) inventory.on_event(*w.server, p);
}
BENCHMARK(BM_InventoryChangeRecount)->Unit(benchmark::kMicrosecond);

}  // namespace
