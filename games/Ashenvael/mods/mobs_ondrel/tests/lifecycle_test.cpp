// The life cycle through the server loop: saved state across a restart and a block unload,
// the life timer, far-away removal, falling, environmental damage and the jump test.
#include <gtest/gtest.h>

#include "engine/core/serialize.h"
#include "games/Ashenvael/mods/mobs_ondrel/tests/fixture.h"

namespace ashenvael::mobs::test {
namespace {

// Finds an object by entity name, since the handles taken before a restart are not reused. No
// match gives an empty handle without a failure, so the caller asserts on it; with several matches
// the expectation fails and the last one found is returned.
qv::ObjectHandle only(MobWorld& w, const std::string& kind) {
  qv::ObjectHandle found;
  int n = 0;
  for (qv::ObjectHandle r : w.server().objects().all_objects())
    if (const qv::EntityObject* e = w.server().objects().get_entity(r); e && e->name() == kind) found = r, ++n;
  EXPECT_LE(n, 1);
  return found;
}

TEST(MobSavedState, HealthNameAndOwnerComeBackAfterARestartInStand) {
  MobWorld w;
  qv::ObjectHandle cow = w.add(kCow);
  {
    // The inner scope ends this view of the cow before the restart, so the checks below have to go
    // through a handle looked up afresh.
    Mob m = w.mob(cow);
    m.self.health = 7;
    m.self.nametag = "Daisy";
    m.self.owner = "alice";
    // Set to something other than the default so that the later check means something: a creature
    // saved while walking comes back standing, with no attack target.
    m.self.state = "walk";
    m.self.extra.set("textured", "mobs_cow_spotted.png");
  }
  ASSERT_TRUE(w.ts.restart());
  w.ts.join("alice");
  w.ts.step(0.2);
  qv::ObjectHandle back = only(w, kCow);
  ASSERT_TRUE(back);
  Mob m = w.mob(back);
  EXPECT_EQ(m.self.get_health(), 7);
  EXPECT_EQ(m.self.nametag.value_or(""), "Daisy");
  EXPECT_EQ(m.self.get_owner(), "alice");
  EXPECT_EQ(m.self.get_state(), "stand");
  EXPECT_FALSE(m.self.attack);
  EXPECT_EQ(m.self.extra["textured"].as_string(), "mobs_cow_spotted.png");
  // The name has to reach the object's visible properties as well as the saved field, which shows
  // that loading applies it again.
  EXPECT_EQ(m.object.properties().nametag, "Daisy");
}

TEST(MobSavedState, OnlyFieldsSetOnTheCreatureAreSavedAndIllTypedOnesAreIgnored) {
  MobWorld w;
  Mob m = w.mob(w.add(kCow));
  // Reads the text the object last handed over for saving. A field missing from it reads as nil,
  // which keeps an unset hp_max tied to the definition instead of freezing today's value in the
  // save.
  auto saved = qv::deserialize(m.object.last_staticdata());
  ASSERT_TRUE(saved.ok());
  EXPECT_TRUE(saved.value->get("hp_max").is_nil()) << "a field never set follows the definition";
  EXPECT_TRUE(saved.value->get("owner").is_nil());
  EXPECT_EQ(saved.value->get("state").as_string(), "stand");
  // The third argument is the saved state the creature starts from. Fields are judged one at a
  // time: the text health and the numeric owner are dropped, while the well-typed tamed in the
  // same table is kept.
  qv::ObjectHandle odd = w.add(kCow, {5, 1.5f, 0}, "return {health = \"lots\", owner = 5, tamed = true}");
  Mob o = w.mob(odd);
  EXPECT_EQ(o.self.get_health(), 10) << "an ill-typed health rolls a new one";
  EXPECT_EQ(o.self.get_owner(), "");
  EXPECT_TRUE(o.self.is_tamed());
  // Text that does not yield a table is ignored as a whole, and the creature starts like a new
  // one, untamed and with 10 health.
  qv::ObjectHandle junk = w.add(kCow, {-5, 1.5f, 0}, "os.exit()");
  EXPECT_EQ(w.mob(junk).self.get_health(), 10);
  EXPECT_FALSE(w.mob(junk).self.is_tamed());
}

TEST(MobLifeTimer, AWildAnimalLeavesWhenItsLifeRunsOutUnlessAPlayerIsNear) {
  struct Case {
    const char* what;
    qv::Vec3f player;
    bool tamed;
    bool stays;
  } cases[] = {
      {"alone", {40, 1, 40}, false, false},
      {"a player within 15", {5, 1, 0}, false, true},
      {"tamed", {40, 1, 40}, true, true},
  };
  for (const Case& c : cases) {
    // The life timer starts at 30 s and the run below lasts 31 s, so it runs out once. The wider
    // active range is for the cases where the player stands 40 nodes off on two axes while the cow
    // must still be stepped.
    MobWorld w(SettingList{{"active_block_range", "4"}}, [](MobDefinition& d) { d.lifetimer = 30; });
    qv::ObjectHandle cow = w.add(kCow);
    w.mob(cow).self.tamed = c.tamed;
    w.ts.teleport("alice", c.player);
    w.ts.step(31, 0.5f);
    EXPECT_EQ(w.exists(cow), c.stays) << c.what;
    if (c.stays && !c.tamed) {
      // A timer restarted at the definition's 30 would still read about 29 here. The bound of 20
      // shows that a player nearby grants a shorter extension.
      EXPECT_LE(w.mob(cow).self.get_lifetimer(), 20) << c.what;
    }
  }
}

TEST(MobRemoveFar, AnUntamedCreatureIsGoneOnceItsAreaIsStoredATamedOneStays) {
  MobWorld w(SettingList{{"remove_far_mobs", "true"}});
  qv::ObjectHandle wild = w.add(kCow, {3, 1.5f, 0});
  qv::ObjectHandle tame = w.add(kCow, {5, 1.5f, 0});
  w.mob(tame).self.tamed = true;
  ASSERT_TRUE(w.ts.restart());
  w.ts.join("alice");
  w.ts.step(0.2);
  int cows = 0;
  for (qv::ObjectHandle r : w.server().objects().all_objects())
    if (auto m = get_mob(w.server(), r)) {
      ++cows;
      EXPECT_TRUE(m->self.is_tamed());
    }
  EXPECT_EQ(cows, 1);
  (void)wild;
}

// The map saves every few seconds and leaves the creatures in play; only a creature whose area
// the players left is gone.
TEST(MobRemoveFar, ACreatureBesideThePlayerOutlastsTheSavesOneThePlayerLeftIsGone) {
  MobWorld w(SettingList{{"remove_far_mobs", "true"}, {"active_block_range", "4"}});
  qv::ObjectHandle left = w.add(kCow, {3, 1.5f, 0});
  w.ts.teleport("alice", {100.5f, 1, -2});
  w.ts.step(1);
  // Lays a floor at y 0 around the player's new place, so that the second cow has ground under it
  // at x 102.
  for (int x = 95; x <= 110; ++x)
    for (int z = -8; z <= 4; ++z) w.server().map().set_node({x, 0, z}, w.node("default:stone"));
  qv::ObjectHandle beside = w.add(kCow, {102, 1.5f, -2});
  // A minute in half-second steps spans many map saves. The cow beside the player has to sit
  // through them, while the one near x 3, about 97 nodes away, is stored with its area and
  // removed.
  w.ts.step(60, 0.5f);
  EXPECT_TRUE(w.exists(beside));
  EXPECT_FALSE(w.exists(left));
}

TEST(MobFalling, LandingDeeperThanFiveNodesHurts) {
  struct Case {
    float height;
    int fall_damage;
    // A height of 8 costs 3 of the 10 health, the part beyond five nodes. Exactly 5 costs nothing,
    // and a fall_damage of 0 turns the loss off even at 8.
    double health;
  } cases[] = {{8, 1, 7}, {5, 1, 10}, {8, 0, 10}};
  for (const Case& c : cases) {
    MobWorld w({}, [&](MobDefinition& d) { d.fall_damage = c.fall_damage; });
    qv::ObjectHandle cow = w.add(kCow, {3, 1 + c.height, 0});
    w.ts.step(3);
    EXPECT_EQ(w.mob(cow).self.get_health(), c.health) << c.height << " " << c.fall_damage;
  }
}

TEST(MobEnvironment, WaterHealsANegativeDamageUpToOneAboveMaximum) {
  MobWorld w({}, [](MobDefinition& d) { d.water_damage = -1; d.floats = 0; });
  w.server().map().set_node({3, 1, 0}, w.node("default:water_source"));
  qv::ObjectHandle cow = w.add(kCow, {3, 1.0f, 0});
  // Starting below the maximum leaves room to heal: each gain of 1 leads through 9 and 10 to 11 at
  // most. Accepting 10 or 11 pins the ceiling without depending on how many ticks fit into 4.5 s.
  w.mob(cow).self.health = 8;
  w.ts.step(4.5);
  const double hp = w.mob(cow).self.get_health();
  EXPECT_TRUE(hp == 10 || hp == 11) << hp;
}

TEST(MobJump, AWalkChanceOfZeroJumpsAtEveryTickUnlessSnowIsAhead) {
  for (const char* ahead : {"default:stone", "default:snow"}) {
    MobWorld w({}, [](MobDefinition& d) { d.jump = true; });
    qv::ObjectHandle cow = w.add(kCow, {3, 1.0f, 0});
    w.ts.step(0.5);
    Mob m = w.mob(cow);
    // Yaw 0 faces towards positive z, which makes the node set at z 1 the one ahead of the cow at
    // z 0.
    m.object.set_yaw(0);
    w.server().map().set_node({3, 1, 1}, w.node(ahead));
    // The state is set right before the direct call, with no server step between, so the
    // creature's own behaviour cannot change it first.
    m.self.state = "walk";
    const bool jumped = do_jump(m);
    EXPECT_EQ(jumped, std::string(ahead) == "default:stone") << ahead;
  }
}

}  // namespace
}  // namespace ashenvael::mobs::test
