// The realm's world generator module: its 28 biomes, 59 decorations and 9 ores, the plant mod's
// decorations registered again behind them, and the cave passes run on each new chunk.
#include "builtin/game/chunk_pass.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/farming/farming.h"
#include "games/Ashenvael/mods/flowers/flowers.h"
#include "games/Ashenvael/mods/quivra_mapgen/passes.h"
#include "games/Ashenvael/mods/quivra_mapgen/quivra_mapgen.h"
#include "games/Ashenvael/mods/wildgrowth/wildgrowth.h"

namespace ashenvael::quivra_mapgen {

namespace {

// The default height limit of a decoration row in both directions, for rows that give no range of
// their own, such as the berry bush.
constexpr int kMax = qv::kMapgenLimit;
using Names = std::vector<std::string>;

// The height ranges stack without gaps within a family. The savanna shows the pattern: its land
// starts at 1, its swamp covers -3 to 0, its ocean runs from -112 to -4, and underground takes
// over at -113. Whoever moves one limit must move its neighbour's too. The names are what the
// decoration rows refer to, so a renamed biome has to be renamed there as well.
const std::vector<qv::BiomeDef>& realm_biomes() {
  static const std::vector<qv::BiomeDef> rows = {
      {.name = "icesheet", .node_top = "default:snowblock", .depth_top = 2, .node_filler = "default:ice", .depth_filler = 6,
       .node_stone = "default:stone", .node_water_top = "default:ice", .depth_water_top = 10,
       .node_river_water = "default:ice", .node_riverbed = "default:gravel", .depth_riverbed = 2, .y_min = -8,
       .y_max = 31000, .heat_point = 0, .humidity_point = 73},
      {.name = "icesheet_ocean", .node_top = "default:sand", .depth_top = 1, .node_filler = "default:sand",
       .depth_filler = 3, .node_water_top = "default:ice", .depth_water_top = 10, .node_dust = "default:snowblock",
       .y_min = -112, .y_max = -9, .heat_point = 0, .humidity_point = 73},
      {.name = "lavabiome", .node_top = "quivra_mapgen:lavabiome_dirt", .depth_top = 2, .node_filler = "default:obsidian",
       .depth_filler = 0, .node_stone = "default:obsidian", .node_water_top = "default:lava_source", .depth_water_top = 1,
       .node_water = "default:lava_source", .node_river_water = "default:lava_source", .y_min = 1, .y_max = 1000,
       .heat_point = 85, .humidity_point = 15},
      {.name = "coniferous_forest", .node_top = "default:dirt_with_grass2", .depth_top = 1, .node_filler = "default:dirt",
       .depth_filler = 5, .y_min = 9, .y_max = 21000, .heat_point = 46, .humidity_point = 26},
      {.name = "lost_woods", .node_top = "default:dirt_with_grass2", .depth_top = 1, .node_filler = "default:dirt",
       .depth_filler = 5, .node_river_water = "default:water_source", .y_min = 9, .y_max = 100, .heat_point = 35,
       .humidity_point = 15},
      {.name = "coniferous_forest_dunes", .node_top = "default:sand", .depth_top = 1, .node_filler = "default:sand",
       .depth_filler = 5, .y_min = 5, .y_max = 8, .heat_point = 45, .humidity_point = 25},
      {.name = "coniferous_forest_ocean", .node_top = "default:sand", .depth_top = 1, .node_filler = "default:sand",
       .depth_filler = 5, .y_min = -112, .y_max = 4, .heat_point = 45, .humidity_point = 25},
      {.name = "taiga", .node_top = "default:snowblock", .depth_top = 1, .node_filler = "default:dirt", .depth_filler = 2,
       .y_min = 2, .y_max = 31000, .heat_point = 20, .humidity_point = 25},
      {.name = "taiga_ocean", .node_top = "default:sand", .depth_top = 1, .node_filler = "default:sand", .depth_filler = 2,
       .y_min = -112, .y_max = 1, .heat_point = 20, .humidity_point = 25},
      {.name = "stone_grassland", .node_top = "default:dirt_with_grass", .depth_top = 1, .node_filler = "default:dirt",
       .depth_filler = 3, .y_min = 5, .y_max = 31000, .heat_point = 45, .humidity_point = 25},
      {.name = "stone_grassland_ocean", .node_top = "default:sand", .depth_top = 1, .node_filler = "default:sand",
       .depth_filler = 2, .y_min = -112, .y_max = 4, .heat_point = 45, .humidity_point = 25},
      {.name = "sandstone_grassland", .node_top = "default:dirt_with_grass", .depth_top = 1, .node_filler = "default:dirt",
       .depth_filler = 5, .node_stone = "default:sandstone", .y_min = 5, .y_max = 31000, .heat_point = 70,
       .humidity_point = 35},
      {.name = "sandstone_grassland_ocean", .node_top = "default:sand", .depth_top = 1, .node_filler = "default:sand",
       .depth_filler = 2, .node_stone = "default:sandstone", .y_min = -112, .y_max = 4, .heat_point = 70,
       .humidity_point = 35},
      {.name = "magic_forest", .node_top = "default:dirt_with_dry_grass", .depth_top = 1, .node_filler = "default:dirt",
       .depth_filler = 5, .y_min = 1, .y_max = 31000, .heat_point = 80, .humidity_point = 25},
      {.name = "wild_forest", .node_top = "default:dirt_with_grass3", .depth_top = 1, .node_filler = "default:dirt",
       .depth_filler = 5, .y_min = 1, .y_max = 21000, .heat_point = 20, .humidity_point = 75},
      {.name = "deciduous_forest", .node_top = "default:dirt_with_grass", .depth_top = 1, .node_filler = "default:dirt",
       .depth_filler = 6, .y_min = 1, .y_max = 31000, .heat_point = 20, .humidity_point = 70},
      {.name = "deciduous_forest_swamp", .node_top = "default:dirt", .depth_top = 1, .node_filler = "default:dirt",
       .depth_filler = 2, .y_min = -3, .y_max = 0, .heat_point = 25, .humidity_point = 80},
      {.name = "swamp", .node_top = "quivra_mapgen:swamp_mud", .depth_top = 2, .node_filler = "default:dirt",
       .depth_filler = 3, .node_water_top = "default:river_water_source", .depth_water_top = 1, .y_min = 1,
       .y_max = 2000, .heat_point = 40, .humidity_point = 0},
      {.name = "deciduous_forest_ocean", .node_top = "default:sand", .depth_top = 1, .node_filler = "default:sand",
       .depth_filler = 2, .y_min = -112, .y_max = -4, .heat_point = 20, .humidity_point = 75},
      {.name = "desert", .node_top = "default:desert_sand", .depth_top = 1, .node_filler = "default:desert_sand",
       .depth_filler = 2, .node_stone = "default:desert_stone", .y_min = 5, .y_max = 31000, .heat_point = 95,
       .humidity_point = 10},
      {.name = "desert_ocean", .node_top = "default:sand", .depth_top = 1, .node_filler = "default:sand", .depth_filler = 2,
       .node_stone = "default:desert_stone", .y_min = -112, .y_max = 4, .heat_point = 95, .humidity_point = 10},
      {.name = "savanna", .node_top = "default:dirt_with_dry_grass", .depth_top = 1, .node_filler = "default:dirt",
       .depth_filler = 5, .y_min = 1, .y_max = 31000, .heat_point = 95, .humidity_point = 50},
      {.name = "savanna_swamp", .node_top = "default:dirt", .depth_top = 1, .node_filler = "default:dirt",
       .depth_filler = 2, .y_min = -3, .y_max = 0, .heat_point = 95, .humidity_point = 50},
      {.name = "savanna_ocean", .node_top = "default:sand", .depth_top = 1, .node_filler = "default:sand",
       .depth_filler = 2, .y_min = -112, .y_max = -4, .heat_point = 95, .humidity_point = 50},
      {.name = "rainforest", .node_top = "default:dirt_with_grass", .depth_top = 1, .node_filler = "default:dirt",
       .depth_filler = 5, .y_min = 1, .y_max = 31000, .heat_point = 95, .humidity_point = 90},
      {.name = "rainforest_swamp", .node_top = "default:dirt", .depth_top = 1, .node_filler = "default:dirt",
       .depth_filler = 2, .y_min = -3, .y_max = 0, .heat_point = 95, .humidity_point = 90},
      {.name = "rainforest_ocean", .node_top = "default:sand", .depth_top = 1, .node_filler = "default:sand",
       .depth_filler = 2, .y_min = -112, .y_max = -4, .heat_point = 95, .humidity_point = 90},
      {.name = "underground", .y_min = -31000, .y_max = -113, .heat_point = 50, .humidity_point = 50},
  };
  return rows;
}

// One spread serves all three axes. The offset is the middle level of the noise and the scale is
// its swing around it, so for a decoration the two together set how dense it stands.
qv::NoiseParams noise(float offset, float scale, float spread, int seed, int octaves, float persistence) {
  return {.offset = offset, .scale = scale, .spread = {spread, spread, spread}, .seed = seed, .octaves = octaves,
          .persistence = persistence};
}

// One decoration row; `schematic` names a file, `base` says whose folder it lies in.
struct Decoration {
  // The number does three jobs: it becomes part of the registered name (quivra_mapgen:deco7), it
  // fixes the order of registration, and for the grasses it yields the node through grass_node.
  // Two rows must not share one.
  int number;
  // Null in the grass rows 46 to 55, whose node register_decoration derives from the number.
  const char* what;  // the node placed, or the schematic file
  // The rows below are filled by position, so the order of these members is part of the table's
  // format. A member inserted in the middle would shift the values of every longer row.
  Names place_on;
  int sidelen;
  // Either this or fill_ratio sets the density: rows with a noise leave the ratio at 0, and rows
  // with std::nullopt give a ratio.
  std::optional<qv::NoiseParams> noise;
  float fill_ratio = 0;
  Names biomes = {};
  // This narrows the biome's own range. palmtree.vrs asks for 1 to 31000, but
  // stone_grassland_ocean ends at 4, so in that biome the palms are left with 1 to 4.
  int y_min = -kMax, y_max = kMax;
  // Read for simple decorations only. The schematic rows write 1, 0 here just to reach the members
  // behind.
  int height = 1, height_max = 0;
  Names spawn_by = {};
  // `schematic` turns `what` from a node name into a file name. `base` is looked at only when
  // `schematic` is set, and then picks the default mod's loader over this mod's.
  bool schematic = false, base = false;
  // A bare pointer, so it has to point at text that outlives the row. The rows use string
  // literals, through `xz` and `xyz`.
  const char* flags = "";
  bool random_rotation = false;
};

// Shared by all ten grass rows, long and short, green and dry.
const Names kGrassDirts = {"default:dirt_with_grass", "default:dirt_with_grass2", "default:sand"};

// Builds the list anew on each call and returns it by value; run_mapgen_module walks it once. The
// rows are already written in rising number, so the sort at the end changes nothing now. It keeps
// the order right if a row is added out of place, and being stable it leaves rows of equal number
// as written.
std::vector<Decoration> realm_decorations() {
  // Used by rows 6 to 10, the swamp's trees and pools. They share one seed and all other values,
  // so they follow the same noise field and favour the same spots.
  const auto tree_noise = noise(0.002f, 0.001f, 250, 2, 3, 0.66f);
  // The offset lies below zero, so at a noise of 0 the density is -0.0005 and nothing is placed.
  // Only where the noise exceeds 1/3 does 0.0015 times it outweigh the offset, which gives rare,
  // scattered finds.
  const auto sparse = noise(-0.0005f, 0.0015f, 200, 230, 3, 0.6f);
  // With an offset of 0 about half the land, where the noise is negative, stays bare. Used by rows
  // 57 to 59 at the end of the list.
  const auto plants = noise(0, 0.02f, 200, 329, 3, 0.6f);
  const char* xz = "place_center_x, place_center_z";
  // Only the two pools, rows 9 and 10, centre on y as well, which sinks them into the mud instead
  // of standing them on top of it.
  const char* xyz = "place_center_x, place_center_y, place_center_z";
  // To read a long row, take number 3 from its biome on: 1, 31000 is the height range, 1, 0 the
  // unused node heights, {} no neighbour needed, true a schematic, true from the default mod's
  // folder, and xz centred on x and z. random_rotation is left out and stays false.
  std::vector<Decoration> rows = {
      {1, "quivra_mapgen:swamp_grass", {"quivra_mapgen:swamp_mud"}, 16, noise(0.02f, 0.02f, 200, 329, 3, 0.6f), 0, {"swamp"}, 1, 31000},
      {2, "quivra_mapgen:biglily", {"default:river_water_source"}, 16, noise(0.001f, 0.002f, 200, 329, 3, 0.6f), 0,
       {"swamp", "rainforest_swamp"}, 1, 31000},
      {3, "apple_tree.vrs", {"default:dirt_with_grass"}, 16, noise(0.04f, 0.01f, 250, 2, 3, 0.66f), 0, {"deciduous_forest"}, 1,
       31000, 1, 0, {}, true, true, xz},
      {4, "aspen_tree.vrs", {"default:dirt_with_grass"}, 16, noise(0.02f, 0.001f, 250, 2, 3, 0.66f), 0, {"deciduous_forest"}, 1,
       31000, 1, 0, {}, true, true, xz},
      {5, "big_tree.vrs", {"default:dirt_with_grass", "default:dirt_with_grass2"}, 16, noise(0.03f, 0.005f, 250, 2, 3, 0.66f), 0,
       {"lost_woods"}, 1, 31000, 1, 0, {}, true, false, xz},
      {6, "swamp_tree.vrs", {"quivra_mapgen:swamp_mud"}, 16, tree_noise, 0, {"swamp"}, 1, 31000, 1, 0, {}, true, false, xz},
      {7, "palmtree2.vrs", {"quivra_mapgen:swamp_mud"}, 16, tree_noise, 0, {"swamp"}, 1, 31000, 1, 0, {}, true, false, xz},
      {8, "palmtree3.vrs", {"quivra_mapgen:swamp_mud"}, 16, tree_noise, 0, {"swamp"}, 1, 31000, 1, 0, {}, true, false, xz},
      {9, "smallpool.vrs", {"quivra_mapgen:swamp_mud"}, 16, tree_noise, 0, {"swamp"}, 1, 11000, 1, 0, {}, true, false, xyz},
      {10, "bigpool.vrs", {"quivra_mapgen:swamp_mud"}, 16, tree_noise, 0, {"swamp"}, 1, 11000, 1, 0, {}, true, false, xyz},
      {11, "big.vrs", {"default:dirt_with_grass"}, 16, noise(0.004f, 0.01f, 250, 2, 3, 0.66f), 0, {"deciduous_forest"}, 1, 31000,
       1, 0, {}, true, true, xz},
      {12, "magictree.vrs", {"default:dirt_with_dry_grass"}, 16, noise(0.04f, 0.02f, 250, 2, 3, 0.06f), 0, {"magic_forest"}, -14,
       31000, 1, 0, {}, true, false, xz},
      {13, "quivra_mapgen:rock", {"default:dirt_with_grass", "default:dirt", "default:sand", "default:desert_sand"}, 16,
       noise(0.004f, 0.006f, 100, 329, 3, 0.6f), 0, {"stone_grassland", "sandstone_grassland", "deciduous_forest", "desert"},
       15, 40},
      {14, "quivra_mapgen:deku_flower", {"default:dirt_with_grass", "default:dirt_with_grass3", "default:dirt_with_dry_grass"},
       32, noise(0.002f, 0.006f, 100, 329, 3, 0.6f), 0, {"deciduous_forest", "magic_forest", "wild_forest"}, 15, 40},
      {15, "quivra_mapgen:geyser", {"quivra_mapgen:lavabiome_dirt"}, 80, noise(0.004f, 0.016f, 50, 329, 3, 0.6f), 0,
       {"lavabiome"}, 0, 50},
      {16, "quivra_mapgen:boulder", {"quivra_mapgen:lavabiome_dirt", "default:dirt_with_dry_grass", "default:desert_sand"}, 80,
       noise(0.002f, 0.003f, 50, 329, 3, 0.6f), 0, {"lavabiome", "desert", "savanna"}, 0, 50},
      {17, "quivra_mapgen:snowball", {"default:snow", "default:dirt_with_snow"}, 80, noise(0.002f, 0.003f, 50, 329, 3, 0.6f), 0,
       {"icesheet", "taiga"}, 0, 50},
      {18, "quivra_mapgen:berry_bush", {"default:snowblock", "default:dirt_with_snow"}, 26, std::nullopt, 0.002f, {"taiga"}},
      {19, "quivra_mapgen:chillshroom", {"default:snowblock", "default:dirt_with_snow"}, 26, std::nullopt, 0.002f, {"taiga"}},
      {20, "quivra_mapgen:sunshroom", {"default:desert_sand", "default:desert_stone"}, 26, std::nullopt, 0.002f, {"desert"}},
      {21, "quivra_mapgen:zapshroom", {"default:dirt_with_grass2"}, 26, std::nullopt, 0.002f, {"lost_woods"}},
      {22, "quivra_mapgen:rushroom", {"default:dirt_with_dry_grass"}, 26, std::nullopt, 0.002f, {"savanna"}},
      {23, "jungletree.vrs", {"default:dirt_with_grass", "default:dirt"}, 80, std::nullopt, 0.09f, {"rainforest"}, 0, 31000, 1,
       0, {}, true, false, xz, true},
      {24, "jungle_tree.vrs", {"default:dirt_with_grass", "default:dirt"}, 80, std::nullopt, 0.09f, {"rainforest_swamp"}, 0,
       31000, 1, 0, {}, true, true, xz, true},
      {25, "pine_tree.vrs", {"default:snowblock", "default:dirt_with_grass", "default:dirt_with_grass2"}, 16,
       noise(0.04f, 0.02f, 250, 2, 3, 0.66f), 0, {"taiga", "coniferous_forest"}, 2, 31000, 1, 0, {}, true, true, xz},
      {26, "bconifer.vrs", {"default:snowblock", "default:dirt_with_grass", "default:dirt_with_grass2"}, 16,
       noise(0.04f, 0.005f, 250, 2, 3, 0.56f), 0, {"taiga", "coniferous_forest"}, 2, 31000, 1, 0, {}, true, true, xz},
      {27, "acacia_tree.vrs", {"default:dirt_with_dry_grass"}, 80, noise(0, 0.003f, 250, 2, 3, 0.66f), 0, {"savanna"}, 1, 31000,
       1, 0, {}, true, true, xz, true},
      {28, "smalltree.vrs", {"default:dirt_with_grass"}, 80, noise(0, 0.003f, 250, 2, 3, 0.66f), 0,
       {"sandstone_grassland", "stone_grassland"}, 1, 31000, 1, 0, {}, true, true, xz, true},
      {29, "palmtree.vrs", {"default:sand", "quivra_mapgen:swamp_mud"}, 16, noise(0.004f, 0.002f, 250, 2, 3, 0.66f), 0,
       {"sandstone_grassland_ocean", "stone_grassland_ocean", "deciduous_forest_ocean", "swamp"}, 1, 31000, 1, 0, {}, true,
       false, xz},
      {30, "goronhut.vrs", {"quivra_mapgen:lavabiome_dirt"}, 36, noise(0.002f, 0.003f, 100, 329, 3, 0.6f), 0, {"lavabiome"}, 1,
       1000, 1, 0, {}, true, false, xz},
      {31, "igloo.vrs", {"default:snowblock"}, 46, noise(0, 0.001f, 100, 329, 3, 0.6f), 0, {"icesheet"}, -8, 1000, 1, 0, {}, true,
       false, xz},
      {32, "volcano.vrs", {"quivra_mapgen:lavabiome_dirt"}, 16, noise(0.004f, 0.002f, 250, 2, 3, 0.66f), 0, {"lavabiome"}, 1,
       31000, 1, 0, {}, true, false, xz},
      // No side is given for the corals: the engine's default stands.
      {33, "corals.vrs", {"default:sand"}, qv::DecorationDef{}.sidelen, noise(-0.1f, 0.1f, 200, 7013, 3, 1), 0,
       {"desert_ocean", "savanna_ocean", "rainforest_ocean"}, -8, -2, 1, 0, {}, true, true, xz, true},
      {34, "shrub.vrs", {"default:dirt_with_grass2"}, 26, noise(0.001f, 0.002f, 250, 2, 3, 0.66f), 0, {"coniferous_forest"}, 1,
       31000, 1, 0, {}, true, false, xz},
      {35, "wildtree.vrs", {"default:dirt_with_grass3"}, 16, noise(0.04f, 0.02f, 250, 2, 3, 0.66f), 0, {"wild_forest"}, 1, 31000,
       1, 0, {}, true, false, xz},
      {36, "default:cactus", {"default:desert_sand"}, 80, noise(-0.0005f, 0.0015f, 200, 230, 3, 0.6f), 0, {"desert"}, 5, 31000,
       2, 5},
      {37, "quivratools:bomb_flower", {"quivra_mapgen:swamp_mud"}, 36, noise(0.001f, 0.005f, 200, 230, 3, 0.6f), 0, {"swamp"},
       5, 31000, 1, 1},
      {38, "quivra_mapgen:icicle", {"default:snowblock", "default:ice"}, 16, noise(0.008f, 0.06f, 200, 230, 3, 0.6f), 0,
       {"icesheet"}, -8, 31000, 1, 1},
      {39, "desertrock.vrs", {"default:desert_sand"}, 16, noise(0.002f, 0.01f, 200, 230, 3, 0.6f), 0, {"desert"}, -500, 31000,
       1, 0, {}, true, false, xz},
      {40, "desertrock2.vrs", {"default:desert_sand"}, 16, noise(0.002f, 0.01f, 200, 230, 3, 0.6f), 0, {"desert"}, -500, 31000,
       1, 0, {}, true, false, xz},
      {41, "desertrock3.vrs", {"default:desert_sand"}, 16, noise(0.002f, 0.01f, 200, 230, 3, 0.6f), 0, {"desert"}, -500, 31000,
       1, 0, {}, true, false, xz},
      {42, "quivra_mapgen:obsidian_spike", {"quivra_mapgen:lavabiome_dirt"}, 16, noise(0.006f, 0.04f, 200, 230, 3, 0.6f), 0,
       {"lavabiome"}, 5, 31000, 1, 1},
      {43, "quivra_mapgen:statue",
       {"default:desert_sand", "default:dirt_with_dry_grass", "default:dirt_with_grass2", "default:dirt_with_grass",
        "default:snowblock", "default:dirt_with_grass3", "quivra_mapgen:swamp_mud"},
       200, sparse, 0, {}, 5, 31000},
      {44, "quivra_mapgen:bigmush", {"quivra_mapgen:swamp_mud"}, 200, sparse, 0, {}, 5, 31000},
      {45, "papyrus.vrs", {"default:dirt"}, 16, noise(-0.3f, 0.7f, 200, 354, 3, 0.7f), 0, {"savanna_swamp"}, 0, 0, 1, 0, {},
       true, true},
  };
  // The grasses, their lengths from long to short, then the dry ones.
  const Names grass_biomes = {"stone_grassland", "sandstone_grassland", "deciduous_forest", "coniferous_forest_dunes",
                              "magic_forest", "lost_woods"};
  // Offset and scale for each length, the longest first. Each pair adds up to 0.06 and all use
  // seed 329, so at a noise of 1 the five lengths stand equally dense. At a noise of 0 only the
  // offset counts: -0.03 for the longest, which is none, and 0.03 for the shortest. Thick patches
  // thus mix all lengths, and their fringes keep the short grass. A changed offset needs the
  // opposite change in its scale to keep this.
  const float grass[5][2] = {{-0.03f, 0.09f}, {-0.015f, 0.075f}, {0, 0.06f}, {0.015f, 0.045f}, {0.03f, 0.03f}};
  // These pairs add up to 0.06 too, but the offsets are all positive, so dry grass of every length
  // still grows at a noise of 0, from 0.01 for the longest to 0.09 for the shortest. The last two
  // scales are negative: there the short grass thins out as the noise rises and the long grass
  // thickens.
  const float dry[5][2] = {{0.01f, 0.05f}, {0.03f, 0.03f}, {0.05f, 0.01f}, {0.07f, -0.01f}, {0.09f, -0.03f}};
  // Runs on through both loops: 46 to 50 are the green grasses and 51 to 55 the dry ones.
  // grass_node relies on exactly these limits, and the rows after the loops carry on at 56, so a
  // new row belongs at the end of the numbering.
  int number = 46;
  // The null in place of a node name leaves it to register_decoration to ask grass_node.
  for (int i = 0; i < 5; ++i, ++number)
    rows.push_back({number, nullptr, kGrassDirts, 16, noise(grass[i][0], grass[i][1], 200, 329, 3, 0.6f), 0, grass_biomes, 1, 31000});
  // The dry grasses take the same ground as the grasses, which is not the dry-grass dirt on top of
  // both their biomes.
  for (int i = 0; i < 5; ++i, ++number)
    rows.push_back({number, nullptr, kGrassDirts, 16, noise(dry[i][0], dry[i][1], 200, 329, 3, 0.6f), 0, {"savanna", "magic_forest"}, 1, 31000});
  // No noise here: the fixed ratio of 0.1 spreads the grass evenly over the rainforest's ground.
  rows.push_back({56, "default:junglegrass", {"default:dirt_with_grass"}, 80, std::nullopt, 0.1f, {"rainforest"}, 1, 31000});
  rows.push_back({57, "default:dry_shrub", {"default:desert_sand", "default:dirt_with_snow"}, 16, plants, 0, {"desert"}, 2, 31000});
  // The 1, 0 are the default heights, written out only to reach spawn_by, which asks for air
  // beside the spot.
  rows.push_back({58, "doomshrooms:mini", {"default:dirt_with_grass3"}, 16, plants, 0, {"wild_forest"}, 2, 31000, 1, 0, {"air"}});
  rows.push_back({59, "doomshrooms:tall2", {"default:dirt_with_grass2"}, 16, plants, 0, {"coniferous_forest"}, 2, 31000, 1, 0, {"air"}});
  // Registration order: the numbers.
  std::stable_sort(rows.begin(), rows.end(), [](const Decoration& a, const Decoration& b) { return a.number < b.number; });
  return rows;
}

// The grass decorations carry the grass length in their node's name.
std::string grass_node(int number) {
  // Turns the rising number into a falling length: 46 gives 51 - 46 = 5 and 50 gives 1, then 51
  // starts again with 56 - 51 = 5 and 55 ends at 1. Valid for 46 to 55 only; another number would
  // give a length outside 1 to 5.
  const int length = number <= 50 ? 51 - number : 56 - number;
  return (number <= 50 ? "default:grass_" : "default:dry_grass_") + std::to_string(length);
}

// Turns a table row into the engine's definition. The fields both kinds share are filled first,
// then the branch adds either the schematic or the node.
void register_decoration(qv::Server& server, const Decoration& d) {
  qv::DecorationDef def{.name = "quivra_mapgen:deco" + std::to_string(d.number),
                        .deco_type = d.schematic ? "schematic" : "simple",
                        .place_on = d.place_on,
                        .sidelen = d.sidelen,
                        .fill_ratio = d.fill_ratio,
                        .noise_params = d.noise,
                        .biomes = d.biomes,
                        .y_min = d.y_min,
                        .y_max = d.y_max,
                        .spawn_by = d.spawn_by,
                        .flags = d.flags};
  if (d.schematic) {
    // The file is read here, at start-up, so for this mod's own schematics the mod path in the
    // State must already be set. The definition gets the loaded data and, below, the file name as
    // well.
    def.schematic_data = d.base ? default_::load_schematic(server, d.what) : load_schematic(server, d.what);
    def.schematic = d.what;
    // Without random_rotation the schematic is pinned to "0" and stands the same way everywhere.
    def.rotation = d.random_rotation ? "random" : "0";
  } else {
    // A list with a single entry. `what` is tested before the string is built, because a
    // std::string must not be made from a null pointer.
    def.decoration = {d.what ? std::string(d.what) : grass_node(d.number)};
    // A height_max of 0 is the row's default. The cactus gives 2 and 5 and is the only row whose
    // plants differ in height.
    def.height = d.height;
    def.height_max = d.height_max;
  }
  server.mapgen().register_decoration(std::move(def));
}

// Filled by position like the decoration rows, so the member order must match the table below.
struct Ore {
  const char* type;
  const char* ore;
  const char* wherein;
  int scarcity;  // edge of the cube holding one cluster
  // `num` is the count of ore nodes in a cluster and `size` the cluster's edge. The blob row has 0
  // for the count, as its shape comes from the noise set in register_ores.
  int num, size, y_min, y_max;
};

// Each rupee has two rows, a thin one near the surface and a richer one further down. For the red
// one that is 3 nodes per 24 * 24 * 24 = 13824 against 5 per 4096, more than five times as dense.
// The red and blue ranges overlap, so both rows add up there (red from -115 to -46), while the
// green ones meet at -15 and -16 without overlap.
const Ore kOres[] = {
    {"scatter", "quivra_mapgen:glowstone", "default:stone", 18, 2, 2, -3113, -66},
    {"scatter", "quivra_mapgen:dungeon_seed", "default:stone", 22, 1, 2, -9113, -66},
    {"blob", "air", "default:ice", 16, 0, 12, -31000, 31000},
    {"scatter", "quivra_mapgen:stone_with_redrupee", "default:stone", 24, 3, 2, -115, 30},
    {"scatter", "quivra_mapgen:stone_with_redrupee", "default:stone", 16, 5, 3, -163, -46},
    {"scatter", "quivra_mapgen:stone_with_greenrupee", "default:stone", 24, 3, 2, -15, 2},
    {"scatter", "quivra_mapgen:stone_with_greenrupee", "default:stone", 16, 5, 3, -63, -16},
    {"scatter", "quivra_mapgen:stone_with_bluerupee", "default:stone", 24, 3, 2, -150, 20},
    {"scatter", "quivra_mapgen:stone_with_bluerupee", "default:stone", 16, 5, 3, -630, -26},
};

// Adds to the ores already registered: unlike biomes and decorations, nothing is cleared first.
void register_ores(qv::Server& server) {
  for (const Ore& o : kOres) {
    qv::OreDef def{.ore_type = o.type,
                   .ore = o.ore,
                   .wherein = {o.wherein},
                   .clust_scarcity = o.scarcity * o.scarcity * o.scarcity,
                   .clust_num_ores = o.num,
                   .clust_size = o.size,
                   .y_min = o.y_min,
                   .y_max = o.y_max};
    // The air blobs carve the ice caves.
    if (std::string_view(o.type) == "blob") {
      // Only the blob row needs a noise. The spread of 5 nodes keeps its features small, and with
      // a single octave the persistence of 0 has no effect.
      def.noise_threshold = 0;
      def.noise_params = noise(0.5f, 0.2f, 5, 766, 1, 0);
    }
    server.mapgen().register_ore(def);
  }
}

}  // namespace

// Called by init() unless the stored generator is v6. Biomes come before decorations, as the
// decorations refer to them by name, and each clear has to stand before the realm's own
// registrations of that kind or it would wipe them.
void run_mapgen_module(qv::Server& server) {
  qv::MapgenRegistry& mg = server.mapgen();
  mg.clear_registered_biomes();
  for (const qv::BiomeDef& b : realm_biomes()) mg.register_biome(b);
  // This also removes what other mods registered before, which is why the plants, crops and
  // flowers are registered again below.
  mg.clear_registered_decorations();
  for (const Decoration& d : realm_decorations()) register_decoration(server, d);
  register_ores(server);
  // The plant mod's, the crops' and the flowers' decorations stand behind the realm's own.
  wildgrowth::mapgen(server);
  // Crops and flowers are optional and are asked for by mod name, whereas the plant mod above is
  // called without a check.
  if (server.has_mod("farming")) farming::register_mgv7_decorations(server);
  if (server.has_mod("flowers")) flowers::register_decorations(server);
  // The passes are registered after all biomes, decorations and ores of the module, the caves
  // ahead of the structures.
  register_cave_passes(server);
  register_new_player_start(server);
  register_structure_passes(server);
}

}  // namespace ashenvael::quivra_mapgen
