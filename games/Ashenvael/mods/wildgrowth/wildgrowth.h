// The Ashenvael mod `wildgrowth`: 47 extra plant nodes (grasses, flowers, ferns, desert and snow
// plants, cave mushrooms, seaweeds and corals, ceiling plants, a palm, jungle vines), two craft
// items and two recipes.
//
// The mod registers no decorations of its own accord: the realm's generator calls `mapgen` after
// clearing the decoration list. Its five map-chunk placers (cave plants, seaweed, corals, ceiling
// plants, vine extensions) are registered at load on every world, in that order, and run before
// the mods loaded after it.
#pragma once

#include "engine/server/server.h"

namespace ashenvael::wildgrowth {

// Registers the 26 plant decorations in their order and logs "wildgrowth.mapgen sucess". A second
// call registers them all again.
void mapgen(qv::Server& server);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::wildgrowth
