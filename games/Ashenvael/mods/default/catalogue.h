// The node catalogue of the base mod as data: the tables nodes.cpp registers, offered to the
// mod's tests so checks run over the same rows the game registers.
#pragma once

#include <string>
#include <vector>

#include "engine/content/defs.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::default_ {

// Every plain node of the catalogue and the six liquid nodes, each with its name set.
std::vector<qv::NodeDef> node_catalogue();

struct FenceRow {
  const char* name;
  FenceDef def;
};
std::vector<FenceRow> fence_catalogue();

// The tree species: trunk, planks, leaves, sapling, their levels and the sapling's check box.
struct Species {
  const char* trunk;
  const char* trunk_desc;
  const char* planks;
  const char* planks_desc;
  const char* leaves;
  const char* leaves_desc;
  const char* sapling;
  const char* sapling_desc;
  int choppy;
  int flammable;
  Vec3s box_min, box_max;
  bool simple_leaves;  // has a simple-look leaf tile
};
const std::vector<Species>& tree_species();

}  // namespace ashenvael::default_
