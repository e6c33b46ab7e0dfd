// The Ashenvael mod `masks`: the Deku mask, an entity worn over the head of the player who
// used `masks:deku_item`. Each use puts one more on; the place action and leaving take off every
// mask within 1 node of the player, another player's included. Masks are never saved.
#pragma once

#include "engine/server/server.h"

namespace ashenvael::masks {

inline constexpr const char* kMaskItem = "masks:deku_item";
inline constexpr const char* kMask = "masks:deku";

inline constexpr float kTakeOffReach = 1;

// Removes every mask within kTakeOffReach of `player`.
void take_off(qv::Server& server, qv::ObjectHandle player);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::masks
