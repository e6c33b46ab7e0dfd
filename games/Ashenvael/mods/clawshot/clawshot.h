// The Ashenvael mod `clawshot`: grappling hooks. A use fires a claw on a chain along the look
// (the sneak chain with sneak held); the claw slows, turns and comes back, knocks the entities
// it passes and catches on nodes of group `hook` or `choppy`, when its launcher rides a carrier
// to the catch point (the sneak chain: level, 2.5 past it) for the pull time.
//
// Each player has their own readiness: a shot makes that player's hooks wait 2 × timeout
// seconds. A chain goes when its launcher is gone; the carrier always goes after the pull
// time. Chains and carriers are never saved.
#pragma once

#include <map>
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
  // Per player, the game time from which their hooks fire again.
  std::map<std::string, double, std::less<>> ready_at;
};

void register_clawshot(qv::ModContext& ctx, const HookDef& def);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::clawshot
