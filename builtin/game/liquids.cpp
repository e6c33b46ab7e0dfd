/*
 * Builds the source and flowing node definitions of a liquid from one shared base, so that the two
 * differ only in name, description, drawing, liquid type and groups.
 */
#include "builtin/game/liquids.h"

namespace qv::builtin {

Tile animated_tile(const std::string& image, float length, bool backface_culling) {
  Tile t(image);
  t.animation = TileAnimation::vertical_frames(length);
  t.backface_culling = backface_culling;
  return t;
}

LiquidPair make_liquid_pair(const LiquidPairDef& def) {
  NodeDef common = def.common;
  // These fields are set on top of the game's own common definition, so whatever it gave for them
  // is replaced.
  common.paramtype = "light";
  common.walkable = false;
  common.pointable = false;
  common.diggable = false;
  common.buildable_to = true;
  common.drowning = 1;
  common.liquid_alternative_flowing = def.flowing;
  common.liquid_alternative_source = def.source;
  common.drop = "";

  NodeDef source = common;
  source.name = def.source;
  source.description = def.source_description;
  source.drawtype = "liquid";
  source.liquidtype = "source";
  source.tiles = {animated_tile(def.source_image, def.source_length)};
  source.special_tiles = {animated_tile(def.source_image, def.source_inside_length, false)};

  // Moves the base instead of copying it, so the source must be copied from it earlier and nothing
  // below may read common.
  NodeDef flowing = std::move(common);
  flowing.name = def.flowing;
  flowing.description = def.flowing_description;
  flowing.drawtype = "flowingliquid";
  flowing.liquidtype = "flowing";
  flowing.paramtype2 = "flowingliquid";
  flowing.groups["not_in_creative_inventory"] = 1;
  // Applied last: a group listed here overrides the same group from common, and even the creative
  // inventory entry above.
  for (const auto& [group, value] : def.flowing_groups) flowing.groups[group] = value;
  flowing.tiles = {Tile(def.still_image)};
  flowing.special_tiles = {animated_tile(def.flowing_image, def.flowing_inside_length, false),
                           animated_tile(def.flowing_image, def.flowing_length)};
  return {std::move(source), std::move(flowing)};
}

}  // namespace qv::builtin
