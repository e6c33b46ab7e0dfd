// Mounts through the server: the per-step motion (boost, cap, braking, backing, turn rate,
// jump, water), riding and letting off (also by leaving and dying), the punch table (driver,
// last rider, aggressive mount, death), placing and the saved speed.
#include "games/Fernholt/mods/braxmobs/mount.h"

#include <cmath>

#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::braxmobs {
namespace {

using qv::ObjectHandle;
using qv::Vec3f;

// Both mount kinds are built from this one definition. Its frame ranges start at different numbers
// (stand at 0, walk at 75, punch at 350), so a test tells which animation runs from range.x alone;
// keep the starts distinct when changing them.
MountDefinition horse_like(bool aggressive = false) {
  MountDefinition d{.animation = MountAnimation{.stand = {{0, 50}}, .walk = {{75, 98}}, .speed_normal = 10},
                    .max_speed = 7,
                    .forward_boost = 2.33f};
  d.properties.physical = true;
  d.properties.collisionbox = {-0.4f, -0.01f, -0.4f, 0.4f, 1, 0.4f};
  d.properties.stepheight = 1.1f;
  // The horse leaves hp at the definition's default, which the reload test reads as 10. The 8 set
  // as dps here is the amount bob loses in the punch table.
  if (aggressive) {
    d.animation->punch = {{350, 390}};
    d.hp = 40;
    d.aggressive = true;
    d.dps = 8;
    d.offset = true;
    d.offset_h = 4;
  }
  return d;
}

void mounts(qv::ModContext& ctx) {
  register_horse(ctx.server(), "braxmobs:horseh1", MountItem{"Brown Horse", "braxmobs_horse_inventory.png"},
                 horse_like());
  register_horse(ctx.server(), "braxmobs:warg_mount", MountItem{"Warg", "braxmobs_warg_inv.png"}, horse_like(true));
}

// A 21 by 21 stone floor centred on the origin, with both players two nodes in front of the spot
// where mounts appear. Tests act through the server as players do and read the result from the
// Mount state or the server object.
struct MountWorld : default_::test::World {
  MountWorld() : World({{"braxmobs", {}, mounts}, default_::test::guard_for_bob()}) {
    std::string floor(21, 's');
    std::vector<std::string> rows(21, floor);
    std::string layer;
    for (auto& r : rows) layer += r + "\n";
    // Drops the line break after the last row, so the layer text ends with a row of stone.
    layer.pop_back();
    ts.set_layers({-10, 0, -10}, {layer}, {{'s', "default:stone"}});
    for (const char* who : {"alice", "bob"}) {
      ts.join(who);
      ts.teleport(who, {0, 0.5f, -2});
    }
  }
  // The collision box reaches 0.01 below the origin, so at height 0.51 its underside is at 0.5,
  // the height at which the players stand.
  ObjectHandle add(const std::string& kind = "braxmobs:horseh1") { return add_mount(server(), {0, 0.51f, 0}, kind); }
  // The same right click gets a player on and off, so the effect depends on who is riding at that
  // moment.
  void ride(const std::string& who, ObjectHandle m) { ts->rightclick_object(ts.ref(who), m); }
  // The player rides the mount and gets off again, so it is the mount's last rider.
  void ride_and_dismount(const std::string& who, ObjectHandle m) {
    ride(who, m);
    ride(who, m);
  }
  // Controls stay held over later steps until they are set again; passing an empty set releases
  // the keys.
  void keys(const std::string& who, qv::PlayerControls c) { ts.player(who).set_player_control(c); }
  // The lookup result is dereferenced at once, so the handle must belong to a mount that still
  // exists.
  Mount& m(ObjectHandle h) { return *mount_of(server(), h); }
  qv::ServerObject& obj(ObjectHandle h) { return *ts->objects().get(h); }
};

TEST(FernholtMount, ForwardBoostsToTheCapReleasedItBrakesBackwardBacks) {
  MountWorld w;
  const ObjectHandle h = w.add();
  w.ride("alice", h);
  w.keys("alice", {.up = true});
  // Each step adds the forward boost of 2.33: three steps give 6.99, and the fourth would give
  // 9.32 but is held at max_speed 7.
  for (float want : {2.33f, 4.66f, 6.99f, 7.0f, 7.0f}) {
    w.ts.step(0.1);
    EXPECT_NEAR(w.m(h).v, want, 1e-3);
  }
  EXPECT_EQ(w.obj(h).get_animation().range.x, 75);
  w.keys("alice", {});
  // With a rider and no key, each step keeps 0.8 of the speed: 7, 5.6, 4.48 and so on. The step
  // after 0.9395 would give about 0.75 but ends at exactly 0, so the mount comes to rest instead
  // of creeping. The wanted values are rounded, hence the wider tolerance.
  for (float want : {5.6f, 4.48f, 3.584f, 2.8672f, 2.29376f, 1.835f, 1.468f, 1.1744f, 0.9395f, 0.0f}) {
    w.ts.step(0.1);
    EXPECT_NEAR(w.m(h).v, want, 1e-2);
  }
  EXPECT_EQ(w.obj(h).get_animation().range.x, 0);
  EXPECT_EQ(w.obj(h).get_velocity(), Vec3f{});
  w.keys("alice", {.down = true});
  // Backing adds 0.3 a step against 2.33 forward, and the speed is negative.
  for (float want : {-0.3f, -0.6f, -0.9f}) {
    w.ts.step(0.1);
    EXPECT_NEAR(w.m(h).v, want, 1e-3);
  }
  // The walk frames also serve for backing, so the choice of animation does not depend on the sign
  // of the speed.
  EXPECT_EQ(w.obj(h).get_animation().range.x, 75);
}

// Calls mount_motion directly, without a world, so one step can be checked for states that are
// awkward to reach by riding.
TEST(FernholtMount, MotionStepTable) {
  const MountDefinition d = horse_like();
  // The step input keeps pointers to these controls, so they need names and must outlive the
  // table. A case without controls is a mount without a rider.
  const qv::PlayerControls left{.left = true}, jump{.jump = true}, up_jump{.up = true, .jump = true};
  struct Case {
    const char* what;
    MountStepInput in;
    float v, yaw, vy;
    const char* anim;
  };
  const float deg = std::numbers::pi_v<float> / 180;
  // The turn per step falls in a line from 6 degrees at rest to 2 at max_speed, plus 2 degrees per
  // second of dtime. At rest with dtime 0.5 that is 6 + 1 = 7; at speed 3 of 7 it is 6 - 4 * 3 / 7
  // = 4.2857. On the ground the turning mount at speed 7 also brakes to 5.6, while the one in the
  // air keeps its 3.
  const Case cases[] = {
      {"a standing mount turns 6 degrees a step plus 2 a second",
       {.dtime = 0.5f, .controls = &left, .ground = true}, 0, 7 * deg, 0, "stand"},
      {"at full speed 2 degrees",
       {.v = 7, .velocity = {7, 0, 0}, .controls = &left, .ground = true}, 5.6f, 2 * deg, 0, "walk"},
      {"jump alone does not lift a standing mount", {.controls = &jump, .ground = true}, 0, 0, 0, "stand"},
      {"jump with forward lifts", {.controls = &up_jump, .ground = true}, 2.33f, 0, 3, "walk"},
      {"in the air no key keeps the speed", {.v = 3, .velocity = {3, -1, 0}, .controls = &left}, 3, 4.2857f * deg, -1,
       "walk"},
      {"riderless slows by 0.95", {.v = 4, .velocity = {4, 0, 0}}, 3.8f, 0, 0, "walk"},
      {"a push does not start a stopped mount", {.velocity = {2, 0, 0}}, 0, 0, 0, "stand"},
      {"under attack a standing mount plays punch", {.underattack = true}, 0, 0, 0, "punch"},
      {"a wall above stops it", {.v = 3, .velocity = {3, 0, 0}, .head_walkable = true}, 0, 0, 0, "walk"},
  };
  for (const Case& c : cases) {
    const MountStepResult r = mount_motion(d, c.in);
    EXPECT_NEAR(r.v, c.v, 1e-3) << c.what;
    EXPECT_NEAR(r.yaw, c.yaw, 1e-3) << c.what;
    EXPECT_NEAR(r.velocity.y, c.vy, 1e-3) << c.what;
    // Compares the text of the animation names, not their addresses.
    EXPECT_STREQ(r.animation, c.anim) << c.what;
  }
  // Water drives a moving mount up, air pulls it down.
  EXPECT_EQ(mount_motion(d, {.v = 2, .velocity = {2, 0, 0}, .in_water = true}).acceleration->y, 2);
  EXPECT_EQ(mount_motion(d, {.v = 2, .velocity = {2, 0, 0}}).acceleration->y, -5);
  // A ground node above a mount at rest height sets it down on its node.
  const MountStepResult under = mount_motion(d, {.v = 2, .velocity = {2, 0.5f, 0}, .y = 3.7f, .head_ground = true});
  // The height goes from 3.7 to exactly 3.5 and the rise of 0.5 is cancelled in the same step;
  // with the rise left in, the mount would go on climbing into the node above.
  EXPECT_EQ(under.y, 3.5f);
  EXPECT_EQ(under.velocity.y, 0);
}

TEST(FernholtMount, RidingTurnsTheMountToTheLookAndLeavingOrDyingLetsOff) {
  for (const char* how : {"rightclick", "leave", "die"}) {
    SCOPED_TRACE(how);
    // Each way of getting off ends the ride for good, so each gets a fresh world.
    MountWorld w;
    const ObjectHandle h = w.add();
    // Must come before the ride: the mount takes its heading from the look at mounting, a quarter
    // turn further on, so look 0 gives yaw π/2.
    w.ts.player("alice").set_look_yaw(0);  // looking north, along +z
    w.ride("alice", h);
    ASSERT_EQ(w.m(h).driver, w.ts.ref("alice"));
    EXPECT_TRUE(default_::player_attached(w.server(), "alice"));
    EXPECT_NEAR(w.obj(h).get_yaw(), std::numbers::pi_v<float> / 2, 1e-3);
    EXPECT_EQ(mount_of_rider(w.server(), "alice"), h);
    w.ride("bob", h);  // a second player changes nothing
    EXPECT_EQ(w.m(h).driver, w.ts.ref("alice"));
    // A string, because comparing the char pointers with == would compare addresses.
    const std::string way = how;
    if (way == "rightclick") w.ride("alice", h);
    if (way == "leave") w.ts.leave("alice");
    if (way == "die") w.ts->objects().set_hp(w.server(), w.ts.ref("alice"), 0);
    // No step runs in between, so letting off has to happen within the click, the leaving or the
    // death itself. Three records must agree afterwards: the mount's driver, the player's attached
    // state and the lookup from rider to mount.
    EXPECT_FALSE(w.m(h).driver);
    EXPECT_FALSE(default_::player_attached(w.server(), "alice"));
    EXPECT_FALSE(mount_of_rider(w.server(), "alice"));
  }
}

TEST(FernholtMount, PunchTable) {
  struct Case {
    const char* kind;
    const char* rider;  // last rider
    const char* puncher;
    bool picked_up;
    int bob_hp_lost;
  };
  // A mount without a last rider goes to whoever punches it, one with a last rider goes to that
  // rider alone. A stranger gets nothing from the horse and loses 8 hp to the warg.
  for (const Case& c : {Case{"braxmobs:horseh1", "", "bob", true, 0}, Case{"braxmobs:horseh1", "alice", "alice", true, 0},
                        Case{"braxmobs:horseh1", "alice", "bob", false, 0},
                        Case{"braxmobs:warg_mount", "alice", "bob", false, 8},
                        Case{"braxmobs:warg_mount", "alice", "alice", true, 0}}) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.rider + " " + c.puncher);
    MountWorld w;
    const ObjectHandle h = w.add(c.kind);
    // An empty rider name skips the ride, which leaves the mount without a last rider.
    if (*c.rider) w.ride_and_dismount(c.rider, h);
    w.ts.teleport("bob", {0, 0.5f, -2});
    const int bob_hp = w.ts.player("bob").get_hp();
    w.ts.wield(c.puncher, "");
    w.ts.punch(c.puncher, h);
    w.ts.step(0.1);
    EXPECT_EQ(w.ts.player(c.puncher).inventory().get_list("main")->count_item(c.kind), c.picked_up ? 1 : 0);
    // The mount is gone exactly when its item was handed over, so it is never both kept and given,
    // nor lost.
    EXPECT_EQ(w.ts->objects().get(h) == nullptr, c.picked_up);
    EXPECT_EQ(bob_hp - w.ts.player("bob").get_hp(), c.bob_hp_lost);
    if (c.bob_hp_lost) {
      EXPECT_TRUE(w.m(h).underattack);
      EXPECT_EQ(w.obj(h).get_animation().range.x, 350);
      // With the 0.1 already stepped, 2.2 seconds have passed since the punch, enough for the
      // attack state to end.
      w.ts.step(2.1);
      EXPECT_FALSE(w.m(h).underattack);
    }
  }
}

TEST(FernholtMount, DeathDismountsAndAFullInventoryGetsTheItemDropped) {
  MountWorld w;
  const ObjectHandle h = w.add("braxmobs:horseh1");
  w.ride("alice", h);
  w.ts.wield("bob", "default:sword_steel");
  // Stops as soon as the mount is gone; the limit of five makes a mount that will not die fail the
  // test rather than hang it.
  for (int i = 0; i < 5 && w.ts->objects().get(h); ++i) {
    w.ts.punch("bob", h);
    w.ts.step(1.1);
  }
  EXPECT_EQ(w.ts->objects().get(h), nullptr);
  EXPECT_FALSE(default_::player_attached(w.server(), "alice"));

  const ObjectHandle h2 = w.add("braxmobs:horseh1");
  qv::InventoryList& main = *w.ts.player("bob").inventory().get_list("main");
  // Full stacks in every slot leave no free slot and no room for the picked up item. The wield
  // that follows also puts a full stack in the hand, so it opens no gap.
  for (int i = 0; i < main.size(); ++i) main.set_stack(i, qv::ItemStack("default:dirt", 99));
  w.ts.wield("bob", "default:dirt 99");
  w.ts.punch("bob", h2);
  w.ts.step(0.1);
  EXPECT_EQ(default_::test::dropped_items(w, "braxmobs:horseh1"), 1);
}

// A rising mount is pushed at right angles to its heading, (-2 sin yaw, 2 cos yaw).
TEST(FernholtMount, ARisingMountIsPushedSideways) {
  const float pi = std::numbers::pi_v<float>;
  struct Case {
    float look_yaw;  // the rider's: 0 heads the mount along +z (yaw π/2), -π/2 along +x (yaw 0)
    Vec3f push;
  };
  // Traced through the formula: yaw π/2 gives (-2 * 1, 2 * 0), a push along -x, and yaw 0 gives
  // (0, 2), a push along +z.
  for (const Case& c : {Case{0, {-2, 0, 0}}, Case{-pi / 2, {0, 0, 2}}}) {
    SCOPED_TRACE(c.look_yaw);
    MountWorld w;
    const ObjectHandle h = w.add();
    w.ts.player("alice").set_look_yaw(c.look_yaw);
    w.ride("alice", h);
    // Forward is needed as well, since jump alone does not lift a standing mount.
    w.keys("alice", {.up = true, .jump = true});
    w.ts.step(0.1);
    // The push belongs to a rising mount, so without a rise the checks below would say nothing
    // about it.
    ASSERT_GT(w.obj(h).get_velocity().y, 0.1f);
    const Vec3f a = w.obj(h).get_acceleration();
    EXPECT_NEAR(a.x, c.push.x, 1e-4);
    EXPECT_EQ(a.y, -5);
    EXPECT_NEAR(a.z, c.push.z, 1e-4);
  }
}

// A placed mount has no last rider, so anyone's punch takes it; its saved text is the speed
// alone, so after a reload anyone takes it too.
TEST(FernholtMount, APlacedOrReloadedMountGoesToTheFirstPuncherAndASaveKeepsTheSpeedAlone) {
  MountWorld w;
  w.ts.teleport("alice", {0, 0.5f, -2});
  // Two items, so that a successful placing leaves a stack of one to count.
  w.ts.wield("alice", "braxmobs:horseh1 2");
  ASSERT_TRUE(w.ts.place("alice", {0, 0, 0}, {0, 1, 0}).ok);
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 1);
  // bob is refused where he may not build.
  w.ts.wield("bob", "braxmobs:horseh1");
  w.ts.teleport("bob", {4, 0.5f, -2});
  w.ts.place("bob", {4, 0, 0}, {4, 1, 0});
  EXPECT_EQ(w.ts.player("bob").get_wielded_item().count, 1);
  ObjectHandle placed;
  for (ObjectHandle o : w.ts->objects().all_objects())
    if (mount_of(w.server(), o)) placed = o;
  ASSERT_TRUE(placed);
  EXPECT_EQ(w.m(placed).ridername, "");
  // Gives the mount a last rider, so the saved text has a name to leave out.
  w.ride_and_dismount("alice", placed);
  // Set directly and saved without a step in between, so no braking changes the number.
  w.m(placed).v = 2.5f;
  const qv::EntityDef* def = w.ts->objects().entity_def("braxmobs:horseh1");
  const std::string saved = def->get_staticdata(w.server(), placed);
  EXPECT_EQ(saved, "2.5");
  w.ts->objects().remove(placed);
  struct Case {
    std::string text;
    float v;
  };
  w.ts.wield("bob", "");
  // Text that is not a plain number, including an empty one and a table expression, loads as speed
  // 0 and still yields a working mount. 2.5 and -3.5 have exact float values, so they can be
  // compared for equality.
  for (const Case& c :
       {Case{saved, 2.5f}, Case{"-3.5", -3.5f}, Case{"junk", 0}, Case{"", 0}, Case{"return {[\"v\"] = 2}", 0}}) {
    SCOPED_TRACE(c.text);
    const ObjectHandle h = w.ts->objects().add_entity(w.server(), {0, 0.5f, 2}, "braxmobs:horseh1", c.text);
    EXPECT_EQ(w.m(h).v, c.v);
    EXPECT_EQ(w.ts->objects().get(h)->get_hp(), 10);
    w.ts.teleport("bob", {0, 0.5f, 1});
    // Bob keeps the mounts he took in earlier rounds, so the count is compared with what he had
    // before this punch.
    const int had = w.ts.player("bob").inventory().get_list("main")->count_item("braxmobs:horseh1");
    w.ts.punch("bob", h);
    w.ts.step(0.1);
    EXPECT_EQ(w.ts->objects().get(h), nullptr) << "bob takes it";
    EXPECT_EQ(w.ts.player("bob").inventory().get_list("main")->count_item("braxmobs:horseh1"), had + 1);
  }
}

}  // namespace
}  // namespace fernholt::braxmobs
