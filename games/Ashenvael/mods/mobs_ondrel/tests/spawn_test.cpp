// Spawn rules and explosions through the server loop.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/mobs_ondrel/tests/fixture.h"

namespace ashenvael::mobs::test {
namespace {

// The most permissive rule: full light range, chance 1 and room for one creature. A test that
// changes one field can therefore put a refusal down to that field.
SpawnRule cow_rule() {
  return {.name = kCow, .nodes = {"default:stone"}, .min_light = 0, .max_light = 15, .interval = 1, .chance = 1,
          .active_object_count = 1};
}

int cows(MobWorld& w) {
  int n = 0;
  for (qv::ObjectHandle r : w.server().objects().all_objects())
    if (auto m = get_mob(w.server(), r); m && m->self.name == kCow) ++n;
  return n;
}

// One attempt on the ground node (5, 0, 5) with the rule changed by `change` and the world by `set`.
bool attempt(std::function<void(SpawnRule&)> change, std::function<void(MobWorld&)> set = {}) {
  MobWorld w;
  // Alice stands about 24 nodes from the spawn place, outside the ten that block it. `set` runs
  // after this, so a case can move her back in.
  w.ts.teleport("alice", {-12, 1, -12});
  if (set) set(w);
  SpawnRule rule = cow_rule();
  change(rule);
  // Calls the attempt directly instead of waiting for the periodic handler, so the result does not
  // hang on timing.
  spawn_attempt(w.server(), rule, {5, 0, 5}, 0);
  return cows(w) == 1;
}

TEST(MobSpawn, TheChecksOfAnAttempt) {
  // The unchanged rule must spawn first; without that, the refusals below would prove nothing.
  EXPECT_TRUE(attempt([](SpawnRule&) {}));
  EXPECT_FALSE(attempt([](SpawnRule& r) { r.name = "testmobs:nobody"; }));
  // A count of 0 refuses even when no creature is around.
  EXPECT_FALSE(attempt([](SpawnRule& r) { r.active_object_count = 0; }));
  // Day edges: t = 4500 and 19500 are night.
  struct Day {
    float time;
    bool day_rule_spawns;
  } days[] = {{4500.f / 24000, false}, {4501.f / 24000, true}, {19500.f / 24000, false}, {0.5f, true}};
  for (const Day& d : days) {
    EXPECT_EQ(attempt([](SpawnRule& r) { r.day_toggle = true; }, [&](MobWorld& w) { w.server().set_time_of_day(d.time); }),
              d.day_rule_spawns)
        << d.time;
  }
  // The ground node is at y 0 and the creature appears at y 1. A limit of 1 passes and 0 fails, so
  // the height compared is that of the free cell, not of the ground.
  EXPECT_TRUE(attempt([](SpawnRule& r) { r.max_height = 1; }));
  EXPECT_FALSE(attempt([](SpawnRule& r) { r.max_height = 0; }));
  EXPECT_FALSE(attempt([](SpawnRule& r) { r.min_light = 15; r.max_light = 15; }, [](MobWorld& w) { w.server().set_time_of_day(0); }));
  // The stone at y 2 leaves one free cell above the ground, and the cow needs more headroom than
  // that.
  EXPECT_FALSE(attempt([](SpawnRule&) {}, [](MobWorld& w) { w.server().map().set_node({5, 2, 5}, w.node("default:stone")); }));
  EXPECT_FALSE(attempt([](SpawnRule&) {}, [](MobWorld& w) {
    // Answering true marks the place as protected for everyone, which stops natural spawning there
    // too.
    w.ts->protection().add_check([](qv::Vec3s, const std::string&) { return std::optional<bool>(true); });
  }));
}

TEST(MobSpawn, APlayerWithinTenNodesBlocksIt) {
  for (auto [dist, spawns] : {std::pair{9.9f, false}, std::pair{10.1f, true}}) {
    // Teleports alice along x from the spawn column, so dist is her distance: 9.9 blocks the
    // attempt and 10.1 lets it through.
    EXPECT_EQ(attempt([](SpawnRule&) {}, [dist](MobWorld& w) { w.ts.teleport("alice", {5 + dist, 1, 5}); }), spawns) << dist;
  }
}

TEST(MobSpawn, ThePerCreatureSettingChangesChanceAndCount) {
  struct Case {
    // The setting carries the creature's own name and holds the chance, then the count. With only
    // a chance the rule's count of 1 stays. In the last case the empty part before the comma is
    // skipped, so 3 becomes the chance and the count is still 1.
    const char* value;
    bool registered;
    int chance, count;
    const char* line;
  } cases[] = {
      {"0", false, 0, 0, "[Mobs Ondrel] testmobs:cow has spawning disabled"},
      {"5", true, 5, 1, "[Mobs Ondrel] Chance setting for testmobs:cow changed to 5 (total: 1)"},
      {"5,3", true, 5, 3, "[Mobs Ondrel] Chance setting for testmobs:cow changed to 5 (total: 3)"},
      {",3", true, 3, 1, "[Mobs Ondrel] Chance setting for testmobs:cow changed to 3 (total: 1)"},
  };
  for (const Case& c : cases) {
    MobWorld w(SettingList{{kCow, c.value}}, {}, {}, [](qv::ModContext& ctx) { spawn(ctx, cow_rule()); });
    EXPECT_EQ(w.log_count(c.line), 1) << c.value;
    // Stays null when no handler carries the label, which is the expected outcome for the value 0.
    // The check of the chance is guarded for that reason.
    const qv::PeriodicHandlerDef* h = nullptr;
    for (const auto& d : w.server().periodic_handler_defs())
      if (d.label == "testmobs:cow spawning") h = &d;
    EXPECT_EQ(h != nullptr, c.registered) << c.value;
    if (h) {
      EXPECT_EQ(h->chance, c.chance) << c.value;
    }
  }
}

TEST(MobSpawn, ARuleSpawnsThroughTheServerLoop) {
  MobWorld w({}, {}, {}, [](qv::ModContext& ctx) {
    SpawnRule r = cow_rule();
    // Far more than two floor nodes match and the chance is 1, so ending at exactly 2 shows that
    // the count caps the rule across repeated runs.
    r.active_object_count = 2;
    spawn(ctx, r);
  });
  w.ts.teleport("alice", {-12, 1, -12});
  w.ts.step(2.5);
  EXPECT_EQ(cows(w), 2);
}

TEST(MobExplosion, RadiusZeroTakesTheCentreRadiusTwoIsRaggedAndSomeNodesSurvive) {
  MobWorld w;
  w.ts.teleport("alice", {-12, 1, -12});
  w.server().map().set_node({5, 0, 5}, w.node("default:obsidian"));
  // Runs before the larger blast and away from its checked cells: radius 0 removes the centre and
  // leaves its neighbour standing.
  explosion(w.server(), {4, 0, 4}, 0);
  EXPECT_EQ(w.ts.node({4, 0, 4}), "air");
  EXPECT_EQ(w.ts.node({5, 0, 4}), "default:stone");
  // The rim of a radius 2 blast is random, so the test looks only at cells whose fate is fixed:
  // obsidian at the centre withstands it, the corner lies out of reach and the direct neighbour
  // always goes.
  explosion(w.server(), {5, 0, 5}, 2, 0, 0);
  EXPECT_EQ(w.ts.node({5, 0, 5}), "default:obsidian");
  EXPECT_EQ(w.ts.node({7, 0, 7}), "default:stone") << "distance √8 is never blasted";
  EXPECT_EQ(w.ts.node({6, 0, 5}), "air");
}

// Each hooked node in the sphere gets its hook called with its position alone and is left to it;
// the rest of the sphere, before and after it in the scan, is blasted as usual.
TEST(MobExplosion, EveryBlastHookNodeIsCalledAndTheRestOfTheSphereIsBlasted) {
  // Declared before the world, since the hook keeps a reference to it.
  std::vector<qv::Vec3s> calls;
  MobWorld w({}, {}, {}, [&calls](qv::ModContext& ctx) {
    qv::NodeDef d{.type = qv::ItemDef::Type::Node, .description = "Hooked"};
    d.ext.set(default_::BlastHook{[&calls](qv::Server&, qv::Vec3s p, std::optional<float> i) {
      calls.push_back(p);
      // An explosion passes no intensity, so a hook must cope with an empty value.
      EXPECT_FALSE(i.has_value());
      // The hook neither removes nor replaces its node. That it is still there afterwards shows
      // that the explosion leaves such a node entirely to its hook.
      return std::vector<qv::ItemStack>{qv::ItemStack("default:stone")};
    }});
    ctx.registry().register_node("testmobs:hooked", std::move(d));
  });
  w.server().map().set_node({0, 0, 4}, w.node("testmobs:hooked"));
  w.server().map().set_node({1, 0, 4}, w.node("testmobs:hooked"));
  explosion(w.server(), {0, 0, 4}, 2);
  // Comparing the whole list checks three things at once: both hooks ran, each ran once, and they
  // ran in scan order with x rising.
  EXPECT_EQ(calls, (std::vector<qv::Vec3s>{{0, 0, 4}, {1, 0, 4}}));
  struct Cell {
    qv::Vec3s p;
    const char* node;
  } cells[] = {{{0, 0, 4}, "testmobs:hooked"}, {{1, 0, 4}, "testmobs:hooked"}, {{0, 0, 3}, "air"},
               {{-1, 0, 4}, "air"}, {{0, 0, 5}, "air"}, {{1, 0, 5}, "air"}};
  for (const Cell& c : cells) EXPECT_EQ(w.ts.node(c.p), c.node) << c.p.x << "," << c.p.y << "," << c.p.z;
}

TEST(MobExplosion, TheDrawsFollowTheClockInWholeSeconds) {
  // Returns the floor around the centre as 49 characters, a dot for a blasted node and a hash for
  // one left. Each call builds a new world, so two results can differ only through the clock.
  auto blast = [](int64_t us) {
    MobWorld w;
    w.ts.teleport("alice", {-12, 1, -12});
    w.ts.clock().set_microseconds(us);
    explosion(w.server(), {5, 0, 5}, 3);
    std::string out;
    for (int x = 2; x <= 8; ++x)
      for (int z = 2; z <= 8; ++z) out += w.ts.node({x, 0, z}) == "air" ? '.' : '#';
    return out;
  };
  // 5.0 s and 5.9 s both count as second 5, so the random edge comes out the same.
  EXPECT_EQ(blast(5'000'000), blast(5'900'000));
}

TEST(MobExplosion, AProtectedCentreOrOneTooNearTheEdgeDoesNothing) {
  MobWorld w;
  // Protects the centre alone. The neighbour at x 5 is not protected, yet it survives too, because
  // a refused centre cancels the whole blast.
  w.ts->protection().add_check([](qv::Vec3s p, const std::string&) { return std::optional<bool>(p == qv::Vec3s{4, 0, 4}); });
  explosion(w.server(), {4, 0, 4}, 2);
  EXPECT_EQ(w.ts.node({4, 0, 4}), "default:stone");
  EXPECT_EQ(w.ts.node({5, 0, 4}), "default:stone");
  // The radius counts towards the limit: 30926 and 2 reach 30928, which is already outside.
  EXPECT_FALSE(within_limits({30926, 0, 0}, 2));
}

}  // namespace
}  // namespace ashenvael::mobs::test
