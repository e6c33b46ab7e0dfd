#include "engine/objects/player_movement.h"

#include <gtest/gtest.h>

#include "engine/objects/tests/fixture.h"

namespace qv {
namespace {

using testing::TestWorld;

constexpr Box kPlayerBox{-0.3f, 0.0f, -0.3f, 0.3f, 1.77f, 0.3f};
constexpr float kDt = 0.05f;
const std::vector<std::string> kFloor = {"#####", "#####", "#####", "#####", "#####"};

struct Walker {
  TestWorld world;
  MapCollisionWorld cw{world.map, *world.reg};
  MovementSettings settings;
  PlayerMoveInput in{.box = kPlayerBox, .stepheight = 0.6f};
  Vec3f pos, vel;

  // Steps for `seconds`, the ground contact carried from one step to the next as the engine does.
  void run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kDt) in.on_ground = move_player(cw, settings, in, pos, vel, kDt).touching_ground;
  }
};

// Yaw 0 looks along +z, so "up" walks towards +z.
TEST(MovePlayer, ControlsAndModesGiveTheSpeedsOfARealPlayer) {
  struct Case {
    const char* what;
    PlayerControls controls;
    MovementModes modes;
    float z_speed;  // nodes/s along +z after a second
    float rise;     // height gained after a second
  };
  const Case cases[] = {
      {"walking", {.up = true}, {}, 4.0f, 0.0f},
      {"aux1 without the fast mode walks", {.up = true, .aux1 = true}, {}, 4.0f, 0.0f},
      {"fast mode with aux1 runs", {.up = true, .aux1 = true}, {.fast = true}, 20.0f, 0.0f},
      {"fast mode without aux1 walks", {.up = true}, {.fast = true}, 4.0f, 0.0f},
      {"sneaking walks slowly", {.up = true, .sneak = true}, {}, 1.3f, 0.0f},
      {"flying up with jump, no gravity", {.jump = true}, {.fly = true}, 0.0f, 4.0f},
      {"flying and standing still hovers", {}, {.fly = true}, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Walker w{TestWorld({std::vector<std::string>(31, "#####")})};
    w.pos = {2, 0.5f, 1};
    w.in.on_ground = true;
    w.in.controls = c.controls;
    w.in.modes = c.modes;
    const Vec3f start = w.pos;
    w.run(1.0f);
    EXPECT_NEAR(w.vel.z, c.z_speed, 1e-3);
    EXPECT_NEAR(w.pos.y - start.y, c.rise, 0.05f);
  }
}

TEST(MovePlayer, JumpingNeedsTheGroundAndPhysicsFactorsScaleIt) {
  struct Case {
    const char* what;
    bool on_ground;
    float jump_factor;
    float speed_up;
  };
  const Case cases[] = {{"on the ground", true, 1, 6.5f}, {"in the air", false, 1, 0.0f}, {"jump halved", true, 0.5f, 3.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Walker w{TestWorld({kFloor})};
    w.pos = {2, c.on_ground ? 0.5f : 5.0f, 2};
    w.in.on_ground = c.on_ground;
    w.in.controls.jump = true;
    w.in.physics.jump = c.jump_factor;
    float v0 = w.vel.y;
    Vec3f p = w.pos, v = w.vel;
    move_player(w.cw, w.settings, w.in, p, v, kDt);
    // The speed after one step: the jump's speed less one step of gravity.
    EXPECT_NEAR(v.y, (c.speed_up > 0 ? c.speed_up : v0) - 9.81f * kDt, 1e-3);
  }
}

TEST(MovePlayer, NoclipPassesThroughWallsOnlyWhenFlying) {
  std::vector<std::string> wall = {".....", ".....", "#####", ".....", "....."};
  struct Case {
    const char* what;
    MovementModes modes;
    bool passes;
  };
  const Case cases[] = {{"walking", {}, false}, {"noclip without fly", {.noclip = true}, false},
                        {"flying", {.fly = true}, false}, {"flying with noclip", {.fly = true, .noclip = true}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Walker w{TestWorld({kFloor, wall, wall})};
    w.pos = {2, 0.5f, 0.5f};
    w.in.on_ground = true;
    w.in.controls.up = true;
    w.in.modes = c.modes;
    w.run(1.5f);
    EXPECT_EQ(w.pos.z > 3.0f, c.passes) << w.pos.z;
  }
}

// A floor of 2×5 nodes (x 0..1); the player walks towards +x, off its edge at x = 1.5.
TEST(MovePlayer, SneakingKeepsThePlayerOnTheEdge) {
  const std::vector<std::string> ledge = {"##...", "##...", "##...", "##...", "##..."};
  struct Case {
    const char* what;
    bool sneak;
    bool override_sneak;
    bool stays_up;
    bool jump = false;
    bool sneak_glitch = false;
  };
  const Case cases[] = {{"walking off", false, true, false},
                        {"sneaking", true, true, true},
                        {"sneaking, the override's sneak off", true, false, false},
                        {"jumping while sneaking leaves the guard", true, true, false, true},
                        {"jumping while sneaking, with sneak_glitch", true, true, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Walker w{TestWorld({ledge}, 5)};
    w.pos = {0.5f, 5.5f, 2};
    w.in.on_ground = true;
    w.in.yaw = -1.5707964f;  // facing +x
    w.in.controls = {.up = true, .jump = c.jump, .sneak = c.sneak};
    w.in.physics.sneak = c.override_sneak;
    w.in.physics.sneak_glitch = c.sneak_glitch;
    w.run(3.0f);
    w.in.controls.jump = false;
    w.run(1.0f);  // down from the last jump
    EXPECT_EQ(w.pos.y > 5.4f, c.stays_up) << w.pos.x << " " << w.pos.y;
    if (c.stays_up) {
      EXPECT_GT(w.pos.x, 1.5f);  // leaning out over the edge
      EXPECT_LT(w.pos.x, 1.5f + 0.3f);
    }
  }
}

TEST(MovePlayer, LiquidsSlowSinkAndLetJumpSwimUp) {
  struct Case {
    const char* what;
    int viscosity;
    PlayerControls controls;
    float vy;  // vertical speed after a second
    float vz;
  };
  const Case cases[] = {
      {"sinking in water", 1, {}, -1.0f, 0.0f},
      {"swimming up with jump", 1, {.jump = true}, 1.5f, 0.0f},
      {"swimming down with sneak", 1, {.sneak = true}, -1.5f, 0.0f},
      {"walking in water is slowed", 1, {.up = true}, -1.0f, 2.0f},
      {"thick liquid", 7, {.up = true}, -0.25f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Walker w{TestWorld()};
    w.pos = {2, 20, 2};
    w.in.liquid_viscosity = c.viscosity;
    w.in.controls = c.controls;
    w.run(1.0f);
    EXPECT_NEAR(w.vel.y, c.vy, 1e-3);
    EXPECT_NEAR(w.vel.z, c.vz, 1e-3);
  }
}

// A body dropped beside a node whose box reaches past its cell lands on that box.
TEST(MovePlayer, BoxesReachingPastTheirCellHoldABodyUp) {
  struct Case {
    const char* what;
    char node;
    float x;    // the body's centre; its box reaches 0.3 to each side
    float top;  // where it comes to rest
  };
  const Case cases[] = {{"a rim reaching one node out", 'R', 3.25f, -0.4375f},
                        {"a boulder reaching 0.6875 out", 'o', 2.95f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Walker w{TestWorld({{"", "", std::string("..") + c.node}})};
    w.pos = {c.x, 3, 2};
    w.run(2.0f);
    EXPECT_NEAR(w.pos.y, c.top, 1e-3);
  }
}

// A thin body over a fence post's arm: the arm is there only towards a node it connects to.
TEST(MovePlayer, ConnectedBoxesCollideWithTheArmsTheirNeighboursGive) {
  struct Case {
    const char* what;
    const char* row;
    float rest;
  };
  const Case cases[] = {{"stone beside the post", ".f#", 0.5f}, {"nothing beside it", ".f.", -0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Walker w{TestWorld({{"###", "###", "###"}, {"", "", c.row}}, -1)};
    w.in.box = {-0.1f, 0.0f, -0.1f, 0.1f, 1.0f, 0.1f};
    w.pos = {1.3f, 3, 2};
    w.run(2.0f);
    EXPECT_NEAR(w.pos.y, c.rest, 1e-3);
  }
}

TEST(PhysicsFactors, SourcesMultiplyAndLeaveTheOverrideAsSet) {
  PlayerObject p("singleplayer");
  p.set_physics_override({.speed = 2.0f});
  p.set_physics_factor("armor", {.speed = 0.5f, .gravity = 1.5f});
  p.set_physics_factor("potion", {.speed = 3.0f, .jump = 2.0f});
  EXPECT_FLOAT_EQ(p.effective_physics().speed, 3.0f);
  EXPECT_FLOAT_EQ(p.effective_physics().jump, 2.0f);
  EXPECT_FLOAT_EQ(p.effective_physics().gravity, 1.5f);
  // Taking the armour off leaves the potion alone.
  p.clear_physics_factor("armor");
  EXPECT_FLOAT_EQ(p.effective_physics().speed, 6.0f);
  EXPECT_FLOAT_EQ(p.get_physics_override().speed, 2.0f);
  // A source set again replaces its own factor only.
  p.set_physics_factor("potion", {.speed = 1.0f});
  EXPECT_FLOAT_EQ(p.effective_physics().speed, 2.0f);
}

}  // namespace
}  // namespace qv
