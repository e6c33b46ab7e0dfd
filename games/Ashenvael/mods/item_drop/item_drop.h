// Ashenvael's mod `item_drop`: a living player standing on or next to a dropped item takes it
// into "main" at once, whole stacks only, with a short sound ("rupee" for the currency of the
// group `rupee`). One per-step callback, no state, no files.
//
// Each step the connected players are served in join order, so an item within reach of two
// players goes to the one who joined first. A stack that does not fit whole stays on the ground
// and is tried again on the next step.
#pragma once

#include "engine/server/server.h"

namespace ashenvael::item_drop {

// Reach from the player's position (at the feet), nodes; an item exactly this far is taken.
constexpr float kPickupRadius = 0.75f;
constexpr float kPickupGain = 0.3f;
constexpr float kPickupHearDistance = 16.0f;
inline constexpr const char* kPickupSound = "item_drop_pickup";
inline constexpr const char* kRupeeSound = "rupee";

// One pick-up pass over the connected players (what the per-step callback runs).
void pick_up_items(qv::Server& server);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::item_drop
