// Player movement from the held controls: a pure function of its inputs over a CollisionWorld.
//
// move_player turns the controls into a velocity and moves the player's box with move_box:
//   - walking: up/down/left/right relative to the yaw at walk_speed × speed; with the fast mode
//     and aux1 held at fast_speed × speed; jump on the ground sets the upward speed
//     jump_speed × jump; gravity × gravity pulls down;
//   - climbing (a climbable node in the box): jump or up climbs, sneak or down descends, at
//     climb_speed × speed; no gravity;
//   - in a liquid: the horizontal speed and the swimming speeds are divided by 1 + viscosity;
//     jump held swims up at climb_speed, sneak held swims down at it, and otherwise the body
//     sinks, never faster than liquid_sink_speed;
//   - flying (the fly mode): no gravity, jump rises and sneak descends at the walking (or fast)
//     speed; with the noclip mode too the box passes through nodes;
//   - the sneak edge guard: with sneak held on the ground (and the override's sneak on), the
//     horizontal move is cut short so the box keeps standing on what it stood on; with the
//     override's sneak_glitch the guard also holds in the air up to a jump's height above that
//     support, so a jump while sneaking comes down on the same edge.
// The caller says whether the box is in a climbable node or a liquid (it knows the nodes'
// traits) and which modes the player may use (it knows the privileges).
#pragma once

#include <optional>

#include "engine/objects/object.h"
#include "engine/objects/physics.h"

namespace qv {

struct MovementSettings {
  float gravity = 9.81f;
  float walk_speed = 4.0f;
  float fast_speed = 20.0f;
  float jump_speed = 6.5f;
  float climb_speed = 3.0f;
  float liquid_sink_speed = 2.0f;  // nodes/s a body sinks at most in a liquid of viscosity 0
};

struct PlayerMoveInput {
  PlayerControls controls;
  float yaw = 0;
  Box box;
  float stepheight = 0;
  PhysicsOverride physics;     // with the per-source factors already applied
  MovementModes modes;         // as the player may use them
  bool on_ground = false;      // at the end of the previous move
  bool climbing = false;
  std::optional<int> liquid_viscosity;  // set when the body is in a liquid
};

CollisionMoveResult move_player(const CollisionWorld& world, const MovementSettings& settings,
                                const PlayerMoveInput& in, Vec3f& pos, Vec3f& vel, float dtime);

// True when some walkable box holds up a box of `box` at pos: its top lies from `reach` below
// the feet up to the feet, under the box's footprint.
bool box_is_supported(const CollisionWorld& world, const Box& box, Vec3f pos, float reach);

}  // namespace qv
