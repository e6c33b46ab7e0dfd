// Walking a player's box along a straight line the way a client moves its own player: small
// steps through the collision function, so walkable nodes stop it (it slides along walls and
// steps up ledges lower than its step height, but never passes through a solid node).
#pragma once

#include <string>

#include "engine/content/defs.h"
#include "engine/core/pos.h"
#include "engine/objects/physics.h"

namespace qv::app {

struct WalkParams {
  Box box;                // the walker's collision box
  float stepheight = 0;
  float speed = 4.0f;     // nodes per second
  float dtime = 0.05f;    // seconds per step
};

struct WalkResult {
  bool reached = false;
  Vec3f pos;            // where the walk ended
  float seconds = 0;  // time the walk took
  int steps = 0;
};

// Moves from `from` towards `to` without gravity; stops when the target is reached (within
// 0.05 nodes) or when a step makes no headway.
WalkResult walk_line(const CollisionWorld& world, const WalkParams& params, Vec3f from, Vec3f to);

}  // namespace qv::app
