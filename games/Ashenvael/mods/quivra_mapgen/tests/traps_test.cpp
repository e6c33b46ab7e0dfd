// Traps and boss spawners through the server loop: the beamos watch points, spikes, monster
// stones, the spawners' summons and the sword's palace.
#include <gtest/gtest.h>

#include <numbers>

#include "games/Ashenvael/mods/quivra_mapgen/tests/fixture.h"

namespace ashenvael::quivra_mapgen {
namespace {

using qv::Vec3s;
using test::RealmWorld;

// The bosses and the sword, standing in for the creature and gear mods.
qv::ModSpec boss_stand_ins() {
  return {"mobs_kez", {}, [](qv::ModContext& ctx) {
            for (const char* kind : {"mobs_kez:volvagia", "mobs_kez:bongobongo", "mobs_kez:dodongo_boss", "mobs_kez:ganon",
                                     "mobs_kez:great_moldorm", "mobs_kez:octorock_boss"})
              ctx.server().objects().register_entity(kind, {.initial_properties = {.physical = false}});
            ctx.registry().register_tool(":quivratools:sword", {.description = "True Master Sword"});
          }};
}

std::vector<qv::Vec3f> entities(RealmWorld& w, const std::string& kind) {
  std::vector<qv::Vec3f> out;
  for (qv::ObjectHandle h : w.server().objects().all_objects())
    if (auto* e = w.server().objects().get_entity(h); e && e->name() == kind) out.push_back(e->get_pos());
  return out;
}

int laser_sounds(RealmWorld& w) {
  int n = 0;
  for (const auto& e : w.ts.sounds("alice")) n += e.kind == qv::SoundEvent::Kind::Play && e.spec.name == "Laser";
  return n;
}

TEST(Beamos, FiresAVolleyForEachWatchPointThePlayerStandsNear) {
  const struct {
    uint8_t facing;
    qv::Vec3f player;  // feet, relative to the beamos
    int volleys;
  } cases[] = {
      {0, {0, -0.5f, -2.5f}, 2},  // 2.5 in front (facing 0 looks along -z)
      {0, {0, -0.5f, 2.5f}, 0},   // behind
      {0, {2.5f, -0.5f, 0}, 0},   // beside
      {3, {2.5f, -0.5f, 0}, 2},   // facing 3 looks along +x
      {0, {0, 2.5f, -2}, 0},      // in front but three higher
      {7, {0, -0.5f, -2.5f}, 0},  // no upright facing: watches itself only
  };
  for (const auto& c : cases) {
    RealmWorld w;
    w.join_near_origin();
    const Vec3s at{0, 5, 0};
    w.ts.load_area(at - Vec3s{8, 8, 8}, at + Vec3s{8, 8, 8});
    w.server().set_node(at, {.name = "quivra_mapgen:beamos", .param2 = c.facing});
    // The offsets are taken from the middle of the beamos node, so -0.5 puts the player's feet
    // level with its underside.
    w.ts.teleport("alice", qv::Vec3f(at) + c.player);
    // Sounds heard before this point must not be counted as volleys.
    w.ts.clear_events("alice");
    w.ts.step(0.8);
    // The facing is cast to int because a uint8_t would be printed as a character.
    EXPECT_EQ(laser_sounds(w), c.volleys) << int(c.facing) << " at " << c.player.x << "," << c.player.y << "," << c.player.z;
    // The extra 0.6 s gives a late bolt time to appear, so an empty list means more than an early
    // look would.
    w.ts.step(0.6);
    if (c.volleys == 0) {
      EXPECT_TRUE(entities(w, "quivra_mapgen:laser").empty());
    }
  }
}

TEST(Beamos, BoltsHurtThePlayerInFront) {
  RealmWorld w;
  w.join_near_origin();
  const Vec3s at{0, 5, 0};
  w.ts.load_area(at - Vec3s{8, 8, 8}, at + Vec3s{8, 8, 8});
  w.server().set_node(at, {.name = "quivra_mapgen:beamos", .param2 = 0});
  w.ts.teleport("alice", qv::Vec3f(at) + qv::Vec3f{0, -0.5f, -2.5f});
  const int before = w.ts.player("alice").get_hp();
  w.ts.step(1.5);
  EXPECT_LT(w.ts.player("alice").get_hp(), before);
}

// A bolt faces the way it flies, and one that does not move spins on its own.
TEST(Beamos, BoltsFaceTheirFlightAndSpinOnTheirOwn) {
  // Yaw 0 looks along +z and grows towards -x, which gives -pi/2 for a bolt flying along +x. The
  // still bolt turns 3 radians a second: 0.3 s * 3 = 0.9.
  const struct {
    qv::Vec3f velocity;
    float yaw;  // after a few steps; a stationary bolt has turned 0.3 s of its spin
  } cases[] = {
      {{12, 0, 0}, -std::numbers::pi_v<float> / 2},
      {{-12, 0, 0}, std::numbers::pi_v<float> / 2},
      {{0, 0, 12}, 0},
      {{0, 0, 0}, 0.9f},
  };
  for (const auto& c : cases) {
    RealmWorld w;
    w.join_near_origin();
    const qv::ObjectHandle bolt = w.server().objects().add_entity(w.server(), {0, 20, 0}, "quivra_mapgen:laser");
    auto* e = w.server().objects().get_entity(bolt);
    ASSERT_TRUE(e);
    e->set_velocity(c.velocity);
    w.ts.step(0.3);
    // The bolt is looked up anew, since the step could have removed it and left the earlier
    // pointer dangling.
    ASSERT_TRUE(w.server().objects().get_entity(bolt));
    EXPECT_NEAR(w.server().objects().get_entity(bolt)->get_rotation().y, c.yaw, 1e-3f)
        << c.velocity.x << "," << c.velocity.z;
  }
}

TEST(Hazards, SpikesAndSinkingSandCostThreeHealthASecond) {
  for (const char* hazard : {"quivra_mapgen:spikes", "quivra_mapgen:sinkingsand"}) {
    RealmWorld w;
    w.join_near_origin();
    // The layers go upwards from y 0: a stone floor, then the hazard at y 1, which is the cell the
    // player is put into.
    w.ts.set_layers({0, 0, 0}, {"s", "h"}, {{'s', "default:stone"}, {'h', hazard}});
    w.ts.teleport("alice", {0, 1, 0});
    w.ts.step(0.05);
    // Read after a first short step, so that whatever the arrival itself costs stays out of the
    // count. Two seconds at 3 a second then make 6.
    const int before = w.ts.player("alice").get_hp();
    w.ts.step(2);
    EXPECT_EQ(before - w.ts.player("alice").get_hp(), 6) << hazard;
  }
}

TEST(MonsterStones, ReleaseTheirBossOnceAndNotOnProtectedLand) {
  for (bool protect : {false, true}) {
    RealmWorld w({}, {}, {boss_stand_ins()});
    w.join_near_origin();
    if (protect)
      w.server().protection().add_check([](Vec3s, const std::string&) -> std::optional<bool> { return true; });
    w.ts.set_layers({0, 0, 0}, {"m"}, {{'m', "quivra_mapgen:moldorm_stone"}});
    w.ts.rightclick("alice", {0, 0, 0});
    // The stone turns to air on release, so there is nothing left to click for a second boss. On
    // protected land it stays.
    EXPECT_EQ(w.ts.node({0, 0, 0}), protect ? "quivra_mapgen:moldorm_stone" : "air");
    EXPECT_EQ(entities(w, "mobs_kez:great_moldorm").size(), protect ? 0u : 1u);
  }
}

TEST(BossSpawners, SummonTheirBossFiveSecondsAfterTheyAreSet) {
  const struct {
    const char* spawner;
    const char* boss;
    float dy;
    bool music;
  } cases[] = {{"quivra_mapgen:spawn_volvagia", "mobs_kez:volvagia", 0.5f, true},
               {"quivra_mapgen:spawn_bongo", "mobs_kez:bongobongo", 1, false}};
  for (const auto& c : cases) {
    RealmWorld w({}, {}, {boss_stand_ins()});
    w.join_near_origin();
    w.ts.set_layers({2, 0, 2}, {"s"}, {{'s', c.spawner}});
    // The two steps sit around the five seconds: no boss at 4.8, one at 4.8 + 0.4 = 5.2.
    w.ts.step(4.8);
    EXPECT_TRUE(entities(w, c.boss).empty()) << c.spawner;
    // Digging it meanwhile does not stop the summon.
    w.server().set_node({2, 0, 2}, {.name = "air"});
    w.ts.step(0.4);
    const auto bosses = entities(w, c.boss);
    ASSERT_EQ(bosses.size(), 1u) << c.spawner;
    // The spawner stands at y 0, so the boss's y is the height offset itself.
    EXPECT_FLOAT_EQ(bosses[0].y, c.dy) << c.spawner;
    bool heard = false;
    for (const auto& e : w.ts.sounds("alice")) heard |= e.spec.name == "Hollowmarch";
    EXPECT_EQ(heard, c.music) << c.spawner;
  }
}

TEST(BossSpawners, TheSwordBuildsThePalaceAndSummonsTheFinalBossUnlessTheLandIsProtected) {
  for (bool protect : {false, true}) {
    RealmWorld w({}, {}, {boss_stand_ins()});
    w.join_near_origin();
    const Vec3s at{10, 1, 10};
    w.ts.load_area(at - Vec3s{8, 3, 8}, at + Vec3s{16, 16, 16});
    if (protect)
      w.server().protection().add_check([at](Vec3s p, const std::string&) -> std::optional<bool> {
        // One protected node is enough: (10, 1, 10) - (6, 1, 6) = (4, 0, 4), a corner of the box
        // that the snapshot covers.
        return p == at - Vec3s{6, 1, 6} ? std::optional<bool>(true) : std::nullopt;
      });
    w.ts.set_layers(at, {"s"}, {{'s', "quivra_mapgen:spawn_dodongo"}});
    w.ts.teleport("alice", qv::Vec3f(at) + qv::Vec3f{0, 0, -2.5f});
    // A click with another item comes first and must leave the spawner standing: it takes the
    // sword to build the palace.
    w.ts.wield("alice", "default:dirt");
    w.ts.rightclick("alice", at);
    EXPECT_EQ(w.ts.node(at), "quivra_mapgen:spawn_dodongo");
    // Lists the node names of the 13 by 8 by 13 box around the spawner, 1352 in all, in a fixed
    // order, so that two lists can be compared directly.
    auto snapshot = [&] {
      std::vector<std::string> out;
      for (int z = -6; z <= 6; ++z)
        for (int y = -1; y <= 6; ++y)
          for (int x = -6; x <= 6; ++x) out.push_back(w.ts.node(at + Vec3s{x, y, z}));
      return out;
    };
    const auto before = snapshot();
    w.ts.wield("alice", "quivratools:sword");
    w.ts.rightclick("alice", at);
    // Compared right after the click, with no step between, so the palace has to be built at once.
    // On protected land not one node of the box may change.
    EXPECT_EQ(snapshot() != before, !protect);
    w.ts.step(5.2);
    const auto ganon = entities(w, "mobs_kez:ganon");
    ASSERT_EQ(ganon.size(), protect ? 0u : 1u);
    if (!protect) {
      // With the spawner at (10, 1, 10) this is node (13, 2, 13).
      EXPECT_EQ(qv::round_to_node(ganon[0]), (at + Vec3s{3, 1, 3}));
    } else {
      const auto lines = w.ts.chat_lines("alice");
      EXPECT_NE(std::find(lines.begin(), lines.end(), kProtectedPalaceMessage), lines.end());
    }
    // The spawner's own boss comes in both cases: the sword neither cancels its summon nor adds a
    // second one, and protection does not stop it.
    EXPECT_EQ(entities(w, "mobs_kez:dodongo_boss").size(), 1u);
  }
}

}  // namespace
}  // namespace ashenvael::quivra_mapgen
