/*
 * Finds the content ids the map generators build with, by looking up a fixed table of alias names
 * in the registry. resolve_mapgen_nodes() goes through the table once from top to bottom, and an
 * alias that is not registered takes the id already found for a related node. The order of the
 * rows therefore matters: with neither cobble alias registered, mossycobble gets cobble's id,
 * which is itself that of stone.
 */
#include "engine/mapgen/mapgen_nodes.h"

#include "engine/content/registry.h"

namespace qv {

namespace {

// One alias and the MapgenNodes member it fills. Pointers to members let a single loop serve all
// rows.
struct AliasRow {
  const char* alias;
  ContentId MapgenNodes::*field;
  ContentId MapgenNodes::*fallback;  // null: the field's own default
  bool v6_only;
};

// In dependency order: a fallback is resolved before the rows that use it.
const AliasRow kAliases[] = {
    {"mapgen_stone", &MapgenNodes::stone, nullptr, false},
    {"mapgen_water_source", &MapgenNodes::water, nullptr, false},
    {"mapgen_river_water_source", &MapgenNodes::river_water, &MapgenNodes::water, false},
    {"mapgen_lava_source", &MapgenNodes::lava, nullptr, false},
    {"mapgen_cobble", &MapgenNodes::cobble, &MapgenNodes::stone, false},
    {"mapgen_mossycobble", &MapgenNodes::mossycobble, &MapgenNodes::cobble, false},
    {"mapgen_stair_cobble", &MapgenNodes::stair_cobble, &MapgenNodes::cobble, false},
    {"mapgen_desert_stone", &MapgenNodes::desert_stone, &MapgenNodes::stone, false},
    {"mapgen_sandstone", &MapgenNodes::sandstone, &MapgenNodes::stone, false},
    {"mapgen_sandstonebrick", &MapgenNodes::sandstonebrick, &MapgenNodes::sandstone, false},
    {"mapgen_dirt", &MapgenNodes::dirt, &MapgenNodes::stone, true},
    {"mapgen_dirt_with_grass", &MapgenNodes::dirt_with_grass, &MapgenNodes::dirt, true},
    {"mapgen_sand", &MapgenNodes::sand, &MapgenNodes::dirt, true},
    {"mapgen_gravel", &MapgenNodes::gravel, &MapgenNodes::stone, true},
    {"mapgen_clay", &MapgenNodes::clay, &MapgenNodes::dirt, true},
    {"mapgen_desert_sand", &MapgenNodes::desert_sand, &MapgenNodes::sand, true},
    {"mapgen_dirt_with_snow", &MapgenNodes::dirt_with_snow, &MapgenNodes::dirt_with_grass, true},
    {"mapgen_snowblock", &MapgenNodes::snowblock, &MapgenNodes::dirt_with_grass, true},
    {"mapgen_snow", &MapgenNodes::snow, nullptr, true},
    {"mapgen_ice", &MapgenNodes::ice, &MapgenNodes::water, true},
    {"mapgen_tree", &MapgenNodes::tree, nullptr, true},
    {"mapgen_leaves", &MapgenNodes::leaves, nullptr, true},
    {"mapgen_apple", &MapgenNodes::apple, &MapgenNodes::leaves, true},
    {"mapgen_jungletree", &MapgenNodes::jungletree, &MapgenNodes::tree, true},
    {"mapgen_jungleleaves", &MapgenNodes::jungleleaves, &MapgenNodes::leaves, true},
    {"mapgen_junglegrass", &MapgenNodes::junglegrass, nullptr, true},
    {"mapgen_pine_tree", &MapgenNodes::pine_tree, &MapgenNodes::tree, true},
    {"mapgen_pine_needles", &MapgenNodes::pine_needles, &MapgenNodes::leaves, true},
    {"mapgen_cactus", &MapgenNodes::cactus, nullptr, true},
    {"mapgen_papyrus", &MapgenNodes::papyrus, nullptr, true},
};

}  // namespace

// Returns a full set even if aliases are missing. A row without a fallback then keeps the default
// value of its field.
MapgenNodes resolve_mapgen_nodes(const Registry& reg, Log& log, bool v6) {
  MapgenNodes n;
  for (const AliasRow& row : kAliases) {
    if (row.v6_only && !v6) {
      // Other generators get no warning about a missing v6 alias. The fallback is written first
      // and a registered alias then replaces it.
      if (row.fallback) n.*row.field = n.*row.fallback;
      if (auto id = reg.content_id(row.alias)) n.*row.field = *id;
      continue;
    }
    if (auto id = reg.content_id(row.alias)) {
      n.*row.field = *id;
      continue;
    }
    if (row.fallback) n.*row.field = n.*row.fallback;
    // Logged after the fallback is applied, so the message names the node that will really be
    // used.
    log.warning(std::string("map generator: alias '") + row.alias + "' is not registered, using '" +
                reg.node_name(n.*row.field) + "'");
  }
  return n;
}

}  // namespace qv
