// Spawn rules: the chance settings and the checks of a run on a chosen node.
#include <gtest/gtest.h>

#include "games/Fernholt/mods/mobs/tests/fixture.h"

namespace fernholt::mobs::test {
namespace {

// Counts the handlers whose label contains "spawning"; each comparison adds 1 or 0.
size_t spawn_handlers(CreatureWorld& w) {
  size_t n = 0;
  for (const auto& d : w.server().periodic_handler_defs()) n += d.label.find("spawning") != std::string::npos;
  return n;
}

TEST(MobSpawnRules, TheChanceSettingChangesOrSwitchesOffEveryRuleOfAKind) {
  struct Case {
    const char* setting;
    size_t handlers;
    const char* line;
    int chance;
  };
  // A setting of "0" registers no handler and "500" replaces the chance. "lots" is no number, so
  // the 7000 given at registration stays; its null line skips the log check.
  const Case cases[] = {
      {"0", 0, "[Mobs Ondrel] testmobs:sheep has spawning disabled", 0},
      {"500", 4, "[Mobs Ondrel] Chance setting for testmobs:sheep changed to 500", 500},
      {"lots", 4, nullptr, 7000},
  };
  for (const Case& c : cases) {
    // The same rule is registered four times, so one setting must act on each registration: four
    // handlers, and four log lines as well.
    CreatureWorld w({{"testmobs:sheep_chance", c.setting}}, {}, [](qv::ModContext& ctx) {
      for (int i = 0; i < 4; ++i) register_spawn(ctx, kSheep, {"default:stone"}, 15, 0, 7000, 1, 31000);
    });
    EXPECT_EQ(spawn_handlers(w), c.handlers) << c.setting;
    if (c.line) {
      EXPECT_EQ(w.log_count(c.line), 4) << c.setting;
    }
    // With the setting "0" no label matches, so that row's chance of 0 is not compared.
    for (const auto& d : w.server().periodic_handler_defs())
      if (d.label.find("spawning") != std::string::npos) {
        EXPECT_EQ(d.chance, c.chance);
        // The interval and the air neighbour are not arguments of the register_spawn call above,
        // so these two checks pin what it fills in itself.
        EXPECT_FLOAT_EQ(d.interval, 30);
        EXPECT_EQ(d.neighbors, std::vector<std::string>{"air"});
      }
  }
}

// One rule on stone with chance 1, run at once over the floor; how many sheep came.
struct RuleCase {
  const char* what;
  std::function<void(CreatureWorld&)> prepare;
  int max_light = 15, min_light = 0, max_height = 31000;
  // Unset leaves the time of day out of the rule; true asks for day and false for night.
  std::optional<bool> day;
  float time = 0.5f;
  bool spawns;
};

TEST(MobSpawnRules, ARunSpawnsOnlyWhereEveryCheckPasses) {
  const RuleCase cases[] = {
      {.what = "open floor", .spawns = true},
      {.what = "a player near", .prepare = [](CreatureWorld& w) { w.ts.teleport("alice", {0, 1, 5}); }, .spawns = false},
      {.what = "a one-node gap",
       .prepare = [](CreatureWorld& w) {
         // The ground lies at y = 0, so glass at y = 2 leaves just y = 1 free above it.
         for (int x = -1; x <= 1; ++x)
           for (int z = -1; z <= 1; ++z) w.set({static_cast<int16_t>(x), 2, static_cast<int16_t>(z)}, "default:glass");
       },
       .spawns = false},
      {.what = "too high", .max_height = 0, .spawns = false},
      {.what = "too bright", .max_light = 2, .spawns = false},
      {.what = "by night only, at noon", .day = false, .spawns = false},
      {.what = "by day only, at 0.1", .day = true, .time = 0.1f, .spawns = false},
      {.what = "by night only, at 0.1", .day = false, .time = 0.1f, .spawns = true},
      {.what = "crowded",
       .prepare = [](CreatureWorld& w) {
         // The crowd stands at x = -6 to 5. It is made of orcs, so it does not disturb the sheep
         // count below.
         for (int i = 0; i < 12; ++i) w.add(kOrc, {static_cast<float>(i - 6), 1.5f, 5});
       },
       .spawns = false},
  };
  for (const RuleCase& c : cases) {
    CreatureWorld w({}, {}, [&c](qv::ModContext& ctx) {
      spawn_specific(ctx, kSheep, {"testmobs:ground"}, {"air"}, c.min_light, c.max_light, 1, 1, 10, -31000, c.max_height,
                     c.day);
    });
    // The rule's ground: a 3 × 3 patch round the origin, 17 nodes from the player.
    for (int x = -1; x <= 1; ++x)
      for (int z = -1; z <= 1; ++z) w.set({static_cast<int16_t>(x), 0, static_cast<int16_t>(z)}, "testmobs:ground");
    w.join_far();
    w.ts->set_time_of_day(c.time);
    // Runs after join_far because one case moves alice, and before the step so that the first run
    // already meets the prepared world.
    if (c.prepare) c.prepare(w);
    w.ts.step(1.1);
    int sheep = 0;
    float lowest = 100;
    for (qv::ObjectHandle r : w.server().objects().all_objects())
      if (const qv::EntityObject* e = w.server().objects().get_entity(r); e && e->name() == kSheep) {
        ++sheep;
        // Several of the nine ground nodes may bring a sheep, so the lowest one is kept for the
        // height check.
        lowest = std::min(lowest, e->get_pos().y);
      }
    EXPECT_EQ(sheep > 0, c.spawns) << c.what;
    // Without a sheep, lowest would still be its starting 100 and add a second, misleading
    // failure.
    if (c.spawns && sheep > 0) {
      EXPECT_NEAR(lowest, 1.5f, 0.3f) << c.what;
    }
  }
}

}  // namespace
}  // namespace fernholt::mobs::test
