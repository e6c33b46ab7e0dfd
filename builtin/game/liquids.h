// What the base mods of both games share for their liquids: a liquid is two nodes, the still
// source and the flowing node that spreads from it, built from one row by the same steps. The
// game gives names, textures, animation lengths and its own fields; the pair gets the fields
// every liquid has (not walkable, pointable or diggable, buildable to, drowning, no drop).
#pragma once

#include <string>

#include "engine/content/defs.h"

namespace qv::builtin {

// A tile animated in vertical frames of 16x16.
Tile animated_tile(const std::string& image, float length, bool backface_culling = true);

struct LiquidPairDef {
  std::string source;  // the node names, each the other's liquid alternative
  std::string source_description;
  std::string flowing;
  std::string flowing_description;
  std::string source_image;   // animated: the source's tile and, drawn from inside, its special tile
  std::string still_image;    // the flowing node's plain tile
  std::string flowing_image;  // animated: the flowing node's two special tiles
  float source_length = 2.0f;
  float source_inside_length = 2.0f;   // the source's special tile
  float flowing_inside_length = 0.8f;  // the flowing node's first special tile, drawn from inside
  float flowing_length = 0.8f;         // its second special tile
  // The game's fields for both nodes: groups, light, sounds, ground content, damage, viscosity,
  // renewal, range, tint and alpha.
  NodeDef common;
  Groups flowing_groups;  // added to the flowing node's groups beside `not_in_creative_inventory`
};

struct LiquidPair {
  NodeDef source;
  NodeDef flowing;
};

LiquidPair make_liquid_pair(const LiquidPairDef& def);

}  // namespace qv::builtin
