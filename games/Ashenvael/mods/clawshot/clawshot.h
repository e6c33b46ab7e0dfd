// The Ashenvael mod `clawshot`: grappling hooks. A use fires a claw on a chain along the look
// (the sneak chain with sneak held); the claw slows, turns and comes back, knocks the entities
// it passes and catches on nodes of group `hook` or `choppy`, when its launcher rides a carrier
// to the catch point (the sneak chain: level, 2.5 past it) for the pull time.
//
// One readiness for the whole server: a shot makes every player's hooks wait 2 × timeout
// seconds. A chain goes when its launcher is gone; the carrier always goes after the pull
// time. Chains and carriers are never saved.
#pragma once

#include <string>

#include "engine/server/server.h"

namespace ashenvael::clawshot {

inline constexpr const char* kCarrier = "clawshot:dummy";

struct HookDef {
  std::string name;
  std::string desc;
  std::string texture;   // the tool's image
  std::string texture2;  // the claw's
  float speed = 10;
  float accel = -6;
  double timeout = 1;  // the claw lives 2 × timeout seconds
  double time2 = 1;    // the pull time
};

struct State {
  // One flag for the whole server: after any shot, no hook of any player fires until the
  // shot's 2 × timeout seconds are over.
  bool ready = true;
};

void register_clawshot(qv::ModContext& ctx, const HookDef& def);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::clawshot
