// The Ashenvael mod `doomshrooms`: decorative cave mushrooms — four small plants (one glowing),
// plain and glowing giant-mushroom stalks and caps, and the weak mushroom pickaxe. With the
// generator "v7" it places three of the plants on new land.
#pragma once

#include "engine/server/server.h"

namespace ashenvael::doomshrooms {

// Light of the glowing plant, stalk and cap.
constexpr int kGlow = 14;

void init(qv::ModContext& ctx);

}  // namespace ashenvael::doomshrooms
