// Walking to a node as a player at the keyboard does: the controls are held towards the target
// and game time passes through the server's own movement (gravity, collisions, step height,
// climbing, swimming). The walker jumps when it makes no headway on the ground, swims up in a
// liquid while the target is not below, and with the fly mode rises and sinks towards the
// target. It stops on arrival, when still blocked after jumping, at the edge of a fall that
// would hurt, when the player dies, or after a time limit.
#pragma once

#include <string>

#include "engine/core/pos.h"

namespace qv::app {

class PlaySession;

struct WalkOutcome {
  enum class End { Reached, Blocked, Fall, TimeLimit, Died } end = End::Reached;
  Vec3f pos;           // where the feet ended
  double seconds = 0;  // game time the walk took
  Vec3s blocker;       // Blocked: the node in the way
  int drop = 0;        // Fall: the drop ahead is deeper than this many nodes
};

WalkOutcome walk_to(PlaySession& s, Vec3s target);

}  // namespace qv::app
