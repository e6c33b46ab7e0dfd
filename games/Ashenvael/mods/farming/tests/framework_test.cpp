// The growth framework through the server loop: stage names, the registry walk, the day and
// night spans, the draws, growth in light on wet soil, growth across an unload, register_plant.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/world/timer_ref.h"
#include "games/Ashenvael/mods/farming/tests/fixture.h"

namespace ashenvael::farming::test {
namespace {

using qv::builtin::crops::plant_name_stage;
using qv::builtin::crops::PlantStage;

// A name splits only when digits follow the last underscore and something stands before it. So
// farming:corn_10 gives stage 10, while melon_slice, a_ and _3 stay whole with stage 0. The empty
// name and ignore give no result at all.
TEST(StageNames, SplitAtTheLastUnderscoreBeforeANumber) {
  struct Case {
    const char* name;
    std::optional<PlantStage> expected;
  } cases[] = {
      {"farming:wheat_3", PlantStage{"farming:wheat", 3}},
      {"farming:melon_slice", PlantStage{"farming:melon_slice", 0}},
      {"a_", PlantStage{"a_", 0}},
      {"_3", PlantStage{"_3", 0}},
      {"farming:corn_10", PlantStage{"farming:corn", 10}},
      {"", std::nullopt},
      {"ignore", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(plant_name_stage(c.name), c.expected) << c.name;
}

// Feeds the same nodes to the walk in registry order, reversed and shuffled, and expects equal
// records each time. A crop's records must therefore not depend on which of its stages is met
// first.
TEST(StageRegistry, TheWalkGivesTheSameRecordsInEveryOrder) {
  FarmWorld w;
  const auto& reference = w.server().state<Farming>().plant_stages;
  // Wheat has eight stages, so seven are left after the first and none after the last.
  ASSERT_EQ(reference.at("farming:wheat_1").stages_left.size(), 7u);
  EXPECT_TRUE(reference.at("farming:wheat_8").stages_left.empty());
  EXPECT_EQ(reference.at("farming:cocoa_1").stages_left, (std::vector<std::string>{"farming:cocoa_2", "farming:cocoa_3"}));
  EXPECT_FALSE(reference.contains("farming:grapebush"));
  std::vector<std::string> names;
  for (const qv::NodeDef* def : w.reg().all_nodes()) names.push_back(def->name);
  std::vector<std::vector<std::string>> orders{names, names, names};
  std::reverse(orders[1].begin(), orders[1].end());
  // The fixed seed keeps the shuffled order the same from run to run, so a failure can be
  // repeated.
  std::shuffle(orders[2].begin(), orders[2].end(), std::mt19937(7));
  for (const auto& order : orders) {
    // Each order starts from empty state, since records left by the previous order would hide a
    // difference.
    Farming fresh;
    for (const auto& n : order) register_plant_node(fresh, w.reg(), n, {});
    EXPECT_EQ(fresh.plant_stages, reference);
  }
}

// The order of the calls is the point here. Alone, wheat_8 looks like any node with nothing to
// grow into and gets no record. Once wheat_7 has been entered, its walk has recorded wheat_8 as
// well, and the same call succeeds.
TEST(StageRegistry, ALastStageEnteredAloneIsNoStage) {
  FarmWorld w;
  Farming fresh;
  EXPECT_EQ(register_plant_node(fresh, w.reg(), "farming:wheat_8", {}), nullptr);
  EXPECT_EQ(register_plant_node(fresh, w.reg(), "default:stone", {}), nullptr);
  ASSERT_NE(register_plant_node(fresh, w.reg(), "farming:wheat_7", {}), nullptr);
  EXPECT_NE(register_plant_node(fresh, w.reg(), "farming:wheat_8", {}), nullptr);
}

// Each case gives a span in seconds, the time of day at which it ends and the length of a day. Day
// runs from 0.25 to 0.75. For 480 seconds ending at 0.5 the span covers 480 / 1200 = 0.4 of a day
// and starts at 0.1, so 0.15 of it is night, 180 seconds, and 0.25 is day, 300 seconds.
TEST(DayAndNight, SecondsOfASpanByPart) {
  struct Case {
    double elapsed, end, cycle;
    double day, night;
  } cases[] = {
      {1200, 0.5, 1200, 600, 600},   // a whole day, wherever it starts
      {1200, 0.1, 1200, 600, 600},
      {480, 0.7, 1200, 480, 0},      // 0.3 .. 0.7 lies in the day
      {480, 0.5, 1200, 300, 180},    // 0.1 .. 0.5
      {3000, 0.5, 1200, 1500, 1500}, // two and a half days from 06:00
      {100, 0.5, 0, 100, 0},         // no day length: the part the time of day lies in
      {100, 0.9, 0, 0, 100},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(day_or_night_time(c.elapsed, c.end, c.cycle, true), c.day, 1e-6) << c.elapsed << " " << c.end;
    EXPECT_NEAR(day_or_night_time(c.elapsed, c.end, c.cycle, false), c.night, 1e-6) << c.elapsed << " " << c.end;
  }
}

// Sweeps lambda from zero to sizes where exp(-lambda) underflows to zero, and expects each draw to
// stay within 0 to 7.
TEST(Statistics, PoissonStaysWithinMaxForAnyLambda) {
  qv::Pcg32 rng(3);
  for (double lambda : {0.0, 0.5, 3.75, 7.5, 100.0, 1e4, 1e6, 1e12}) {
    for (int i = 0; i < 200; ++i) {
      const int k = poisson(rng, lambda, 7);
      EXPECT_GE(k, 0);
      EXPECT_LE(k, 7);
      // At lambda 100 the chance of a draw below 7 is under 1e-34, so the cap is the only answer
      // to expect.
      if (lambda >= 100) {
        EXPECT_EQ(k, 7) << lambda;
      }
      if (lambda == 0) {
        EXPECT_EQ(k, 0);
      }
    }
  }
  // The mean of small draws is lambda.
  double sum = 0;
  // The cap of 50 is far above what a lambda of 2 produces, so it does not pull the mean down. The
  // standard error is sqrt(2 / 20000) = 0.01, a fifth of the tolerance.
  for (int i = 0; i < 20000; ++i) sum += poisson(rng, 2.0, 50);
  EXPECT_NEAR(sum / 20000, 2.0, 0.05);
}

TEST(Statistics, NormalHasItsMeanAndDeviation) {
  qv::Pcg32 rng(5);
  double sum = 0, sq = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double v = normal(rng, 160, 160.0 / 6);
    sum += v;
    sq += v * v;
  }
  const double mean = sum / n;
  EXPECT_NEAR(mean, 160, 1.0);
  // The variance is the mean of the squares less the square of the mean. Its root should return
  // the deviation asked for, about 26.7.
  EXPECT_NEAR(std::sqrt(sq / n - mean * mean), 160.0 / 6, 1.0);
}

// Follows one crop from its first stage to its last. Placing it starts a node timer, growth keeps
// that timer going, and the last stage leaves it stopped.
TEST(Growth, WheatRipensInDaylightOnWetSoilAndStopsItsTimer) {
  FarmWorld w;
  w.field("farming:wheat_1");
  qv::NodeTimerRef timer(w.server().map(), {0, 1, 0});
  ASSERT_TRUE(timer.is_started());
  EXPECT_GE(timer.get_timeout(), 80);
  EXPECT_LE(timer.get_timeout(), 480);
  for (int i = 0; i < 40 && w.ts.node({0, 1, 0}) != "farming:wheat_8"; ++i) {
    // Noon is set again before each 200 seconds. At 1200 seconds to a day the time moves from 0.5
    // to about 0.67, still short of the 0.75 where night begins, so the light does not hold growth
    // back.
    w.ts->set_time_of_day(0.5f);
    w.ts.step(200, 1.0f);
  }
  EXPECT_EQ(w.ts.node({0, 1, 0}), "farming:wheat_8");
  EXPECT_FALSE(timer.is_started());
}

TEST(Growth, WaitsInTheDarkAndOnDrySoil) {
  struct Case {
    const char* what;
    const char* soil;
    bool roof;
  } cases[] = {{"dry soil", "farming:soil", false}, {"a stone roof", "farming:soil_wet", true}};
  for (const Case& c : cases) {
    FarmWorld w;
    w.field();
    w.ts.set_layers({0, 0, 0}, {"t"}, {{'t', c.soil}});
    // Dry soil would turn wet beside the water; keep the handler from seeing it.
    w.ts.set_layers({0, 1, 0}, {"c"}, {{'c', "farming:wheat_1"}});
    // The roof is five by five at y 2, so it reaches two nodes past the crop on each side and
    // keeps the sky off it.
    if (c.roof) w.ts.set_layers({-2, 2, -2}, {"sssss\nsssss\nsssss\nsssss\nsssss"}, {{'s', "default:stone"}});
    for (int i = 0; i < 10; ++i) {
      // The soil is made dry again before each stretch, because water lies within reach of the
      // wetting pass, which runs every 15 seconds.
      if (!c.roof) w.ts->map().set_node_raw({0, 0, 0}, qv::Node{*w.reg().content_id(c.soil)});
      w.ts.step(100, 1.0f);
    }
    EXPECT_EQ(w.ts.node({0, 1, 0}), "farming:wheat_1") << c.what;
  }
}

// The crop's block has to be unloaded during the absence, so that the growth seen on return comes
// from catching up. The assertions on unloading and loading guard that; without them, ordinary
// growth in a loaded block could pass the test.
TEST(Growth, ACropAwayFromPlayersJumpsSeveralStagesInOneExpiry) {
  FarmWorld w;
  w.field("farming:wheat_1");
  w.ts.teleport("alice", {2000, 1, 0});
  w.ts.step(1, 1.0f);
  ASSERT_GT(w.ts->unload_inactive_blocks(), 0u);
  ASSERT_FALSE(w.ts->map().is_loaded({0, 1, 0}));
  w.ts.step(2400, 5.0f);  // two game days away
  w.ts.teleport("alice", {0.5f, 1, -2});
  w.ts.step(3, 1.0f);  // loaded, then active: the timer fires once with the whole absence
  ASSERT_TRUE(w.ts->map().is_loaded({0, 1, 0}));
  const auto stage = qv::builtin::crops::plant_name_stage(w.ts.node({0, 1, 0}));
  // From stage 1, reaching 4 takes at least three steps, more than the single step of an ordinary
  // expiry.
  EXPECT_GE(stage->stage, 4) << w.ts.node({0, 1, 0});
}

TEST(Growth, TheBackupPassStartsTimersOfCropsPlacedWithoutOne) {
  FarmWorld w;
  w.field();
  // The raw write puts the node in place without starting its timer, which the assertion confirms.
  // A timer found running later must then come from the backup pass.
  w.ts->map().set_node_raw({0, 1, 0}, qv::Node{*w.reg().content_id("farming:potato_1")});
  qv::NodeTimerRef timer(w.server().map(), {0, 1, 0});
  ASSERT_FALSE(timer.is_started());
  w.ts.step(301, 1.0f);
  EXPECT_TRUE(timer.is_started());
}

// Registers a three-stage crop from a second mod with nothing but its number of steps, then checks
// the names, the defaults, the groups and the drops, and finally grows it from a planted seed.
TEST(RegisterPlant, AnotherModsCropGrowsAndDropsByStage) {
  auto berry = [](qv::ModContext& ctx) {
    PlantDef def{.steps = 3};
    auto names = register_plant(ctx, "mymod:berry", def);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->seed, "mymod:seed_berry");
    EXPECT_EQ(names->harvest, "mymod:berry");
    PlantDef none;
    // A definition left at its defaults, with no steps given, is refused and yields no names.
    EXPECT_FALSE(register_plant(ctx, "mymod:nothing", none));
  };
  FarmWorld w({}, {{"mymod", {}, berry}});
  const qv::ItemDef* seed = w.reg().item("mymod:seed_berry");
  ASSERT_TRUE(seed);
  // With no texts or images given, the seed falls back to a plain description and the unknown-item
  // image, while the harvest takes its description from its name.
  EXPECT_EQ(seed->description, "Seed");
  EXPECT_EQ(seed->inventory_image, "unknown_item.png");
  EXPECT_EQ(w.reg().item("mymod:berry")->description, "Berry");
  // The growing group marks stages that still have one to come, so stage 2 carries it and the last
  // stage, 3, does not.
  EXPECT_EQ(w.reg().get_item_group("mymod:berry_2", "growing"), 1);
  EXPECT_EQ(w.reg().get_item_group("mymod:berry_3", "growing"), 0);
  std::vector<int> rarities;
  for (const auto& d : w.reg().node_def("mymod:berry_3")->drop.items) rarities.push_back(d.rarity);
  EXPECT_EQ(rarities, (std::vector<int>{6, 12, 6, 12}));
  w.field();
  w.ts.wield("alice", "mymod:seed_berry 2");
  ASSERT_TRUE(w.ts.place("alice", {0, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(w.ts.node({0, 1, 0}), "mymod:berry_1");
  for (int i = 0; i < 20 && w.ts.node({0, 1, 0}) != "mymod:berry_3"; ++i) {
    w.ts->set_time_of_day(0.5f);
    w.ts.step(200, 1.0f);
  }
  EXPECT_EQ(w.ts.node({0, 1, 0}), "mymod:berry_3");
}

}  // namespace
}  // namespace ashenvael::farming::test
