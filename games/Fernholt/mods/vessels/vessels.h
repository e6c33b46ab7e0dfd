// The Fernholt mod `vessels`: the empty glass bottle (group `vessel`) that potions and loot use.
#pragma once

#include "engine/server/server.h"

namespace fernholt::vessels {

inline constexpr const char* kGlassBottle = "vessels:glass_bottle";

void init(qv::ModContext& ctx);

}  // namespace fernholt::vessels
