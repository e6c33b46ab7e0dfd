// Map generation definitions that mods register: biomes, ores and decorations.
//
// Plain structs with the engine's defaults; node names are kept as text and resolved to
// content ids after the last mod has loaded (MapgenRegistry::resolve). "group:x" is accepted
// wherever a list of node names is (wherein, place_on, spawn_by).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/pos.h"
#include "engine/random/noise.h"

namespace qv {

struct Schematic;

constexpr int kMapgenLimit = 31000;

struct BiomeDef {
  std::string name;
  // Layers from the surface down; an empty name replaces nothing.
  std::string node_top;
  int depth_top = 0;
  std::string node_filler;
  int depth_filler = 0;
  std::string node_stone;        // replaces the generator's stone
  std::string node_water_top;    // the top depth_water_top nodes of water bodies
  int depth_water_top = 0;
  std::string node_water;        // replaces the generator's water
  std::string node_river_water;  // replaces the generator's river water
  std::string node_riverbed;     // under river water
  int depth_riverbed = 0;
  std::string node_dust;  // one node on top of the surface, in the air above it
  std::string node_dungeon;
  std::string node_dungeon_alt;
  std::string node_dungeon_stair;
  int y_min = -kMapgenLimit;
  int y_max = kMapgenLimit;
  Vec3s min_pos{-kMapgenLimit, -kMapgenLimit, -kMapgenLimit};
  Vec3s max_pos{kMapgenLimit, kMapgenLimit, kMapgenLimit};
  float heat_point = 50;
  float humidity_point = 50;
  int vertical_blend = 0;  // the upper border is dithered over this many nodes
};

struct OreDef {
  std::string name;  // optional, for log lines
  std::string ore_type = "scatter";  // scatter, sheet, puff, blob, vein, stratum
  std::string ore;
  uint8_t ore_param2 = 0;
  std::vector<std::string> wherein;
  int clust_scarcity = 8 * 8 * 8;  // one cluster per this many nodes
  int clust_num_ores = 8;
  int clust_size = 3;
  int y_min = -kMapgenLimit;
  int y_max = kMapgenLimit;
  float noise_threshold = 0;
  std::optional<NoiseParams> noise_params;
  int column_height_min = 1;  // sheet
  int column_height_max = 1;
  float column_midpoint_factor = 0.5f;
  std::optional<NoiseParams> np_puff_top;  // puff
  std::optional<NoiseParams> np_puff_bottom;
  float random_factor = 1.0f;  // vein: chance a vein node is placed
  std::optional<NoiseParams> np_stratum_thickness;
  int stratum_thickness = 8;
  std::vector<std::string> biomes;  // empty = everywhere
  std::string flags;                // "puff_cliffs", "puff_additive_composition"
};

struct DecorationDef {
  std::string name;
  std::string deco_type = "simple";  // simple, schematic
  std::vector<std::string> place_on;
  int sidelen = 8;
  float fill_ratio = 0.02f;
  std::optional<NoiseParams> noise_params;  // when set, replaces fill_ratio per square
  std::vector<std::string> biomes;
  int y_min = -kMapgenLimit;  // range of the surface node
  int y_max = kMapgenLimit;
  std::vector<std::string> spawn_by;
  int num_spawn_by = -1;  // -1: no condition
  std::string flags;      // liquid_surface, force_placement, all_floors, all_ceilings, place_center_x/y/z
  int place_offset_y = 0;
  // simple
  std::vector<std::string> decoration;  // one picked at random per placement
  int height = 1;
  int height_max = 0;  // above height: random height in [height, height_max]
  uint8_t param2 = 0;
  uint8_t param2_max = 0;
  // schematic: a registered schematic name or a ".vrs" file path, or an in-memory one
  std::string schematic;
  std::shared_ptr<const Schematic> schematic_data;
  std::string rotation = "0";  // 0, 90, 180, 270, random
  std::map<std::string, std::string> replacements;
};

}  // namespace qv
