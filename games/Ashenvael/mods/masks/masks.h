// The Ashenvael mod `masks`: the Deku mask, an entity worn over the head of the player who
// used `masks:deku_item`. A use puts it on (one a player), the place action takes it off, and
// leaving takes it off; only the masks attached to that player go. Masks are never saved.
#pragma once

#include "engine/server/server.h"

namespace ashenvael::masks {

inline constexpr const char* kMaskItem = "masks:deku_item";
inline constexpr const char* kMask = "masks:deku";

// Removes the masks attached to `player`.
void take_off(qv::Server& server, qv::ObjectHandle player);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::masks
