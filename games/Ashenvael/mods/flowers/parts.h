// The flowers mod's modules, called by its init.
#pragma once

#include "games/Ashenvael/mods/flowers/flowers.h"

namespace ashenvael::flowers {

// Registers the decoration set for the map generator that runs ("v6", "singlenode" or other).
void init_decorations(qv::ModContext& ctx);
// A mushroom in full sunlight dies; in the dark it may seed a free place near it.
void mushroom_spread(qv::Server& server, qv::Vec3s pos, const qv::NodeInfo& node);

}  // namespace ashenvael::flowers
