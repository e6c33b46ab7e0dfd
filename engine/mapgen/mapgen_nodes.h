// The generator's own nodes, taken from the "mapgen_*" aliases the games register.
//
// A missing alias falls back, with one warning, to a stated default: the solid built-in
// "unknown" for stone; another mapgen node for the variants (desert stone, sandstone and
// cobble → stone; mossy cobble and cobble stairs → cobble; river water → water; the v6 ground
// set → dirt or stone); "air" for liquids and plants, which turns those features off.
#pragma once

#include "engine/content/defs.h"
#include "engine/core/log.h"

namespace qv {

class Registry;

struct MapgenNodes {
  ContentId stone = kContentUnknown, water = kContentAir, river_water = kContentAir, lava = kContentAir;
  ContentId cobble = kContentUnknown, mossycobble = kContentUnknown, stair_cobble = kContentUnknown;
  ContentId desert_stone = kContentUnknown, sandstone = kContentUnknown, sandstonebrick = kContentUnknown;
  // v6 set
  ContentId dirt = kContentUnknown, dirt_with_grass = kContentUnknown, sand = kContentUnknown,
            gravel = kContentUnknown, clay = kContentUnknown, desert_sand = kContentUnknown,
            dirt_with_snow = kContentUnknown, snowblock = kContentUnknown, snow = kContentAir, ice = kContentAir;
  ContentId tree = kContentAir, leaves = kContentAir, apple = kContentAir, jungletree = kContentAir,
            jungleleaves = kContentAir, junglegrass = kContentAir, pine_tree = kContentAir,
            pine_needles = kContentAir, cactus = kContentAir, papyrus = kContentAir;
};

// v6 = true also resolves (and warns about) the v6 set.
MapgenNodes resolve_mapgen_nodes(const Registry& reg, Log& log, bool v6);

}  // namespace qv
