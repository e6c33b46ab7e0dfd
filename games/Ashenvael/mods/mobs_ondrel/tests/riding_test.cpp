// Riding: the steering step's speed, limits, liquids and crashes, flying and its arrows, and
// getting off on leaving and dying.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/mobs_ondrel/tests/fixture.h"

namespace ashenvael::mobs::test {
namespace {

// A world with one cow as the mount. The base is built before the members, so the initializer of
// mount can already add a creature to the running world.
struct Ride : MobWorld {
  Ride() : MobWorld(SettingList{{"enable_damage", "true"}}) {}
  qv::ObjectHandle mount = add(kCow, {3, 1.5f, 0});
  // Writes the riding values into the creature's extra fields, where the steering step reads them.
  // A reverse limit of 0 means that this mount cannot back up unless a test raises it.
  Mob horse() {
    Mob m = mob(mount);
    m.self.extra.set("accel", 10);
    m.self.extra.set("max_speed_forward", 10);
    m.self.extra.set("max_speed_reverse", 0);
    return m;
  }
  void hold(qv::PlayerControls c) { ts.player("alice").set_player_control(c); }
  // Horizontal speed without a sign: falling does not count, and backing up reads as a positive
  // number.
  float speed() {
    const qv::Vec3f v = mob(mount).object.get_velocity();
    return std::hypot(v.x, v.z);
  }
};

TEST(Riding, ForwardGainsPointNineEightAStepAndReleasedItCoastsToAStop) {
  Ride w;
  Mob m = w.horse();
  attach(m, w.ts.ref("alice"));
  w.hold({.up = true});
  for (int i = 1; i <= 3; ++i) {
    drive(m, "walk", "stand", false, 0.1f);
    // Each step the key adds 1 and drag takes 0.02, so the speeds are 0.98, 1.96 and 2.94.
    EXPECT_NEAR(w.speed(), 0.98f * i, 1e-4) << i;
  }
  w.hold({});
  drive(m, "walk", "stand", false, 0.1f);
  // With no key held only the drag is left: 2.94 less 0.02.
  EXPECT_NEAR(w.speed(), 2.92f, 1e-4);
  // The object's velocity and the stored v are set together so that they agree. A drag of 0.02
  // would take 0.01 to -0.01; the step sets 0 instead, or the mount would creep to and fro.
  m.object.set_velocity({0, 0, 0.01f});
  m.self.extra.set("v", 0.01);
  drive(m, "walk", "stand", false, 0.1f);
  EXPECT_EQ(w.speed(), 0) << "stops when its sign would flip";
}

TEST(Riding, AboveTheLimitTheSpeedIsPulledBackByOne) {
  Ride w;
  Mob m = w.horse();
  m.object.set_velocity({0, 0, 12});
  m.self.extra.set("v", 12);
  drive(m, "walk", "stand", false, 0.1f);
  // Drag comes off first, 12 to 11.98, and being over the limit of 10 costs 1 more. The speed is
  // thus eased down over several steps, not cut to the limit at once. Nobody rides here, so no key
  // plays a part.
  EXPECT_NEAR(w.speed(), 10.98f, 1e-4);
}

TEST(Riding, BackingFromStandstillNeedsAReverseSpeed) {
  Ride w;
  Mob m = w.horse();
  attach(m, w.ts.ref("alice"));
  w.hold({.down = true});
  drive(m, "walk", "stand", false, 0.1f);
  EXPECT_EQ(w.speed(), 0);
  // The same key now moves the mount, because the limit is above 0. The gain matches the forward
  // one, 1 less 0.02; speed() hides that it points backwards.
  m.self.extra.set("max_speed_reverse", 3);
  drive(m, "walk", "stand", false, 0.1f);
  EXPECT_NEAR(w.speed(), 0.98f, 1e-4);
}

TEST(Riding, AMountOverWaterMovesAtAQuarterAndCrashesOnlyPastSixAndAHalf) {
  struct Case {
    // The water quarters the speed within one step, and that sudden loss is what counts as a
    // crash. From 8 the mount drops to 1.995, a loss under 6.5 that does no harm; from 9 it drops
    // to 2.245, which is over the mark and costs 6 health.
    float previous;
    double damage;
  } cases[] = {{8, 0}, {9, 6}};  // 6.005 and 6.755 less the mount's armour-free floor
  for (const Case& c : cases) {
    SCOPED_TRACE(c.previous);
    Ride w;
    w.server().map().set_node({3, 1, 0}, w.node("default:water_source"));
    Mob m = w.horse();
    m.self.extra.set("terrain_type", 1);
    m.object.set_pos({3, 1.6f, 0});
    m.object.set_velocity({0, 0, c.previous});
    m.self.extra.set("v", c.previous);
    // v2 carries the speed of the step before, against which the crash is measured. It has to
    // match v here, or the first step would already see a jump. Afterwards it holds the new,
    // quartered speed.
    m.self.extra.set("v2", c.previous);
    const double before = m.self.get_health();
    drive(m, "walk", "stand", false, 0.1f);
    EXPECT_NEAR(w.mob(w.mount).self.extra["v2"].as_number(), (c.previous - 0.02f) / 4, 1e-4);
    EXPECT_EQ(before - w.mob(w.mount).self.get_health(), c.damage);
  }
}

TEST(Riding, AFloatingMountRisesUnderWaterAndSettlesAtTheSurface) {
  Ride w;
  // Three water nodes deep: the middle one puts the mount under water, and the top one has its
  // surface at y 3.5.
  for (int y = 1; y <= 3; ++y) w.server().map().set_node({3, y, 0}, w.node("default:water_source"));
  Mob m = w.horse();
  m.self.extra.set("terrain_type", 3);
  m.object.set_pos({3, 2, 0});
  m.object.set_velocity({0, -3, 1});
  m.self.extra.set("v", 1);
  drive(m, "walk", "stand", false, 0.1f);
  // Below the surface a sinking mount is pushed upwards, even though it still moves down at 3.
  EXPECT_EQ(m.object.get_acceleration().y, 20);
  m.object.set_pos({3, 3.7f, 0});
  m.object.set_velocity({0, 0.5f, 1});
  drive(m, "walk", "stand", false, 0.1f);
  // Just above the surface the mount is set exactly onto it and its remaining rise of 0.5 is
  // cleared, so it does not bob out of the water.
  EXPECT_EQ(m.object.get_pos().y, 3.5f);
  EXPECT_EQ(m.object.get_velocity().y, 0);
}

TEST(Riding, AFlyerSinksWithoutKeysAndShootsArrowsThatPassIt) {
  // Declared before the world because the arrow's callback keeps a reference to it for as long as
  // the world lives.
  int mount_hits = 0;
  MobWorld w({}, {}, {}, [&mount_hits](qv::ModContext& ctx) {
    register_arrow(ctx, "testmobs:bolt", {.velocity = 6, .hit_mob = [&mount_hits](qv::Server& s, qv::ObjectHandle, qv::ObjectHandle o) {
      // Adds 1 only when the object hit is a creature, so other hits leave the count alone.
      mount_hits += get_mob(s, o).has_value();
    }});
  });
  const qv::ObjectHandle dragon = w.add(kCow, {3, 3, 0});
  Mob m = w.mob(dragon);
  attach(m, w.ts.ref("alice"));
  fly(m, 0.1f, 5, true, "testmobs:bolt", "walk", "stand");
  // Without keys the flyer has no forward speed and sinks at 2. This call fires nothing, which the
  // count of bolts below relies on.
  EXPECT_EQ(m.object.get_velocity(), (qv::Vec3f{0, -2, 0}));
  w.ts.player("alice").set_player_control({.sneak = true, .dig = true});
  // Sneak and dig held together fire once per call, so three calls leave three bolts in the world.
  for (int i = 0; i < 3; ++i) fly(m, 0.1f, 5, true, "testmobs:bolt", "walk", "stand");
  int bolts = 0;
  for (qv::ObjectHandle r : w.server().objects().all_objects())
    if (const qv::EntityObject* e = w.server().objects().get_entity(r); e && e->name() == "testmobs:bolt") ++bolts;
  EXPECT_EQ(bolts, 3);
  // Gives the bolts, which start at the mount, time to fly clear of it. One that struck its own
  // mount would raise the counter.
  w.ts.step(0.3);
  EXPECT_EQ(mount_hits, 0);
}

TEST(Riding, RidersGetOffWhenTheyDieOrLeave) {
  Ride w;
  Mob m = w.horse();
  attach(m, w.ts.ref("alice"));
  EXPECT_TRUE(default_::player_attached(w.server(), "alice"));
  EXPECT_EQ(w.mob(w.mount).self.driver, w.ts.ref("alice"));
  // Death has to undo all three records of the ride: the default mod's attached flag, the player's
  // attachment and the mount's driver. One left behind would keep the player stuck or the mount
  // taken.
  w.server().objects().set_hp(w.server(), w.ts.ref("alice"), 0);
  EXPECT_FALSE(default_::player_attached(w.server(), "alice"));
  EXPECT_FALSE(w.ts.player("alice").get_attach());
  EXPECT_FALSE(w.mob(w.mount).self.driver);
  w.ts.join("bob");
  // The mount accepts a second rider, so the first death really freed it. Leaving is then checked
  // through the mount and the default mod, as bob's player object has gone.
  attach(m, w.ts.ref("bob"));
  w.ts.leave("bob");
  EXPECT_FALSE(w.mob(w.mount).self.driver);
  EXPECT_FALSE(default_::player_attached(w.server(), "bob"));
}

}  // namespace
}  // namespace ashenvael::mobs::test
