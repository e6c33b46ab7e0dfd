/*
 * Turns the held controls into a velocity for one step and lets move_box carry it out. The
 * horizontal velocity is rebuilt on each call, while the vertical one carries over when walking,
 * falling or idle in a liquid. Flying outranks climbing, climbing outranks liquid, and walking is
 * what remains. The sneak guard comes last before the move, because it shortens the velocity
 * chosen by then.
 */
#include "engine/objects/player_movement.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv {

namespace {

constexpr float kGroundReach = 0.05f;   // how far below the feet a standing support may be
constexpr float kSneakSpeed = 1.3f;     // nodes/s while sneaking on the ground
constexpr float kFootprintSkin = 0.001f;

// Nodes are centred on whole coordinates: 2.4 lies in cell 2 and 2.5 in cell 3. floor keeps this
// true below zero, where a plain cast would round up.
int cell(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

Vec3f walk_direction(const PlayerControls& c, float yaw) {
  float fwd = static_cast<float>(c.up) - static_cast<float>(c.down);
  float side = static_cast<float>(c.right) - static_cast<float>(c.left);
  return (Vec3f{-std::sin(yaw), 0, std::cos(yaw)} * fwd + Vec3f{std::cos(yaw), 0, std::sin(yaw)} * side).normalize();
}

float climb_velocity(const PlayerControls& c, float speed) {
  if (c.jump || c.up) return speed;
  if (c.sneak || c.down) return -speed;
  return 0;
}

// The sneak edge guard: the largest part of the horizontal move d (x first, then z) after which
// the box still has its support.
Vec3f guarded_move(const CollisionWorld& world, const Box& box, Vec3f pos, Vec3f d, float reach) {
  auto fits = [&](Vec3f p) { return box_is_supported(world, box, p, reach); };
  Vec3f p = pos;
  for (int axis : {0, 2}) {
    float full = axis == 0 ? d.x : d.z;
    if (full == 0) continue;
    auto moved = [&](float f) {
      Vec3f q = p;
      (axis == 0 ? q.x : q.z) += full * f;
      return q;
    };
    if (fits(moved(1))) {
      p = moved(1);
      continue;
    }
    // lo is a fraction known to keep support (0 at first, since the caller checked pos) and hi one
    // that loses it. If support ends at 0.7 of the move, 0.5 holds, 0.75 fails and 0.625 holds; 12
    // halvings narrow the gap to 1/4096 of the move.
    float lo = 0, hi = 1;
    for (int i = 0; i < 12; ++i) {
      float mid = (lo + hi) / 2;
      (fits(moved(mid)) ? lo : hi) = mid;
    }
    p = moved(lo);
  }
  return p - pos;
}

}  // namespace

bool box_is_supported(const CollisionWorld& world, const Box& box, Vec3f pos, float reach) {
  const float feet = pos.y + box.y1;
  const float x1 = pos.x + box.x1, x2 = pos.x + box.x2, z1 = pos.z + box.z1, z2 = pos.z + box.z2;
  // One cell further on every side: boxes may reach past their own node.
  Vec3s lo{cell(x1) - 1, cell(feet - reach) - 1, cell(z1) - 1};
  Vec3s hi{cell(x2) + 1, cell(feet), cell(z2) + 1};
  thread_local std::vector<NodeCollisionBox> boxes;
  boxes.clear();
  world.collect_boxes(lo, hi, boxes);
  for (const auto& b : boxes) {
    const float top = b.box.max.y;
    // With feet at 10 and reach 0.05, tops from 9.94 to 10.01 count.
    if (top > feet + 0.01f || top < feet - reach - 0.01f) continue;
    // The overlap must exceed the skin, so a wall merely touching the box's side is no support.
    if (b.box.max.x > x1 + kFootprintSkin && b.box.min.x < x2 - kFootprintSkin && b.box.max.z > z1 + kFootprintSkin &&
        b.box.min.z < z2 - kFootprintSkin)
      return true;
  }
  return false;
}

CollisionMoveResult move_player(const CollisionWorld& world, const MovementSettings& s, const PlayerMoveInput& in,
                                Vec3f& pos, Vec3f& vel, float dtime) {
  const PlayerControls& c = in.controls;
  const PhysicsOverride& ph = in.physics;
  const bool fly = in.modes.fly;
  const bool liquid = in.liquid_viscosity.has_value() && !fly;
  const float thickness = liquid ? 1.0f + static_cast<float>(std::max(0, *in.liquid_viscosity)) : 1.0f;
  const bool sneaking_on_ground = c.sneak && in.on_ground && !fly && !liquid && !in.climbing;

  float speed = (in.modes.fast && c.aux1 ? s.fast_speed : s.walk_speed) * ph.speed;
  if (sneaking_on_ground && !(in.modes.fast && c.aux1)) speed = std::min(speed, kSneakSpeed * ph.speed);
  const Vec3f wish = walk_direction(c, in.yaw) * (speed / thickness);
  vel.x = wish.x;
  vel.z = wish.z;

  Vec3f accel{};
  if (fly) {
    vel.y = (c.jump ? speed : 0.0f) - (c.sneak ? speed : 0.0f);
  } else if (in.climbing) {
    vel.y = climb_velocity(c, s.climb_speed * ph.speed);
  } else if (liquid) {
    const float swim = s.climb_speed * ph.speed / thickness;
    const float sink = s.liquid_sink_speed / thickness;
    // accel stays zero in a liquid, so gravity is applied here. A body falling in at -10 with sink
    // 2 is held to -2 at once, while upward speed fades step by step.
    if (c.jump)
      vel.y = swim;
    else if (c.sneak)
      vel.y = -swim;
    else
      vel.y = std::clamp(vel.y - s.gravity * ph.gravity * dtime, -sink, std::max(vel.y, 0.0f));
  } else {
    if (c.jump && in.on_ground) vel.y = s.jump_speed * ph.jump;
    accel.y = -s.gravity * ph.gravity;
  }

  // The sneak edge guard.
  if (c.sneak && ph.sneak && !fly && !liquid && !in.climbing && (in.on_ground || ph.sneak_glitch)) {
    // With sneak_glitch the guard holds up to one jump's height above the support.
    const float jump = s.jump_speed * ph.jump;
    // A jump rises jump * jump / (2 * gravity): 6.5 and 9.81 give about 2.15, so reach is about
    // 2.2. The floor of 0.01 avoids dividing by zero gravity.
    const float reach = in.on_ground ? kGroundReach : kGroundReach + jump * jump / (2 * std::max(0.01f, s.gravity * ph.gravity));
    if (box_is_supported(world, in.box, pos, reach)) {
      Vec3f d = guarded_move(world, in.box, pos, {vel.x * dtime, 0, vel.z * dtime}, reach);
      vel.x = d.x / dtime;
      vel.z = d.z / dtime;
    }
  }

  // noclip counts only while flying. No objects are passed, so only nodes block the player.
  MoveInput mi{.box = in.box, .stepheight = in.stepheight, .collide = !(fly && in.modes.noclip)};
  return move_box(world, mi, pos, vel, accel, dtime);
}

}  // namespace qv
