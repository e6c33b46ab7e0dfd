// The base recipes as data: shaped crafting, storage blocks, cooking and fuels. The crafting module
// registers them; tests rebuild each recipe's grid from the same tables.
#pragma once

#include <string>
#include <vector>

namespace fernholt::default_::recipes {

// A shaped recipe: rows top to bottom separated by " / ", cells by blanks, "." an empty cell;
// a letter stands for an ingredient of kLetters, anything else is an item name.
struct Shaped {
  const char* output;
  int count = 1;
  const char* shape;
};

struct Letter {
  char letter;
  const char* ingredient;
};

inline constexpr Letter kLetters[] = {
    {'W', "group:wood"},          {'S', "group:stick"},      {'T', "group:stone"}, {'P', "default:wood"},
    {'I', "default:steel_ingot"}, {'C', "default:coal_lump"}, {'B', "default:book"},
};

inline constexpr Shaped kShaped[] = {
    {.output = "default:wood", .count = 4, .shape = "default:tree"},
    {.output = "default:junglewood", .count = 4, .shape = "default:jungletree"},
    {.output = "default:stick", .count = 4, .shape = "W"},
    {.output = "default:fence_wood", .count = 6, .shape = "P P P / P P P"},
    {.output = "default:sign_wall", .shape = "W W W / W W W / . S ."},
    {.output = "default:torch", .count = 4, .shape = "C / S"},
    {.output = "default:rail", .count = 15, .shape = "I . I / I S I / I . I"},
    {.output = "default:chest", .shape = "W W W / W . W / W W W"},
    {.output = "default:chest_locked", .shape = "W W W / W I W / W W W"},
    {.output = "default:furnace", .shape = "T T T / T . T / T T T"},
    {.output = "default:paper", .shape = "default:papyrus default:papyrus default:papyrus"},
    {.output = "default:book", .shape = "default:paper / default:paper / default:paper"},
    {.output = "default:bookshelf", .shape = "W W W / B B B / W W W"},
    {.output = "default:ladder", .count = 7, .shape = "S . S / S S S / S . S"},
    {.output = "default:clay", .shape = "default:clay_lump default:clay_lump / default:clay_lump default:clay_lump"},
    {.output = "default:brick",
     .shape = "default:clay_brick default:clay_brick / default:clay_brick default:clay_brick"},
    {.output = "default:clay_brick", .count = 4, .shape = "default:brick"},
    {.output = "default:gravel", .shape = "default:cobble"},
    {.output = "default:sand", .shape = "default:gravel"},
};

// Tools: one per kind and material, the material standing for M in the kind's shape.
struct ToolKind {
  const char* name;
  const char* shape;
};
inline constexpr ToolKind kToolKinds[] = {
    {"pick", "M M M / . S . / . S ."},
    {"shovel", "M / S / S"},
    {"axe", "M M / M S / . S"},
    {"sword", "M / M / S"},
};
struct ToolMaterial {
  const char* suffix;
  const char* ingredient;
};
inline constexpr ToolMaterial kToolMaterials[] = {
    {"wood", "group:wood"},
    {"stone", "group:stone"},
    {"steel", "default:steel_ingot"},
    {"bronze", "default:bronze_ingot"},
};

// A block made of three rows of three of its item; alone in the grid it gives back 9.
struct StorageBlock {
  const char* block;
  const char* item;
};
inline constexpr StorageBlock kStorageBlocks[] = {
    {"default:coalblock", "default:coal_lump"},
    {"default:steelblock", "default:steel_ingot"},
    {"default:copperblock", "default:copper_ingot"},
    {"default:bronzeblock", "default:bronze_ingot"},
    {"default:goldblock", "default:gold_ingot"},
    {"default:mese", "default:mese_crystal"},
    {"default:mese_crystal", "default:mese_crystal_fragment"},
    {"default:obsidian", "default:obsidian_shard"},
    {"default:snowblock", "default:snow"},
};

// Stone and sand family: a square of `side` × `side` of one ingredient.
struct Square {
  const char* output;
  int count;
  const char* input;
  int side;
};
inline constexpr Square kSquares[] = {
    {"default:stonebrick", 4, "default:stone", 2},
    {"default:stone_block", 9, "default:stone", 3},
    {"default:desert_stonebrick", 4, "default:desert_stone", 2},
    {"default:desert_stone_block", 9, "default:desert_stone", 3},
    {"default:sandstone", 2, "default:sand", 2},
    {"default:sand", 2, "default:sandstone", 1},
    {"default:sandstonebrick", 4, "default:sandstone", 2},
    {"default:sandstone_block", 9, "default:sandstone", 3},
    {"default:desert_sandstone", 2, "default:desert_sand", 2},
    {"default:desert_sand", 2, "default:desert_sandstone", 1},
    {"default:desert_sandstonebrick", 4, "default:desert_sandstone", 2},
    {"default:desert_sandstone_block", 9, "default:desert_sandstone", 3},
    {"default:silver_sandstone", 2, "default:silver_sand", 2},
    {"default:silver_sand", 2, "default:silver_sandstone", 1},
    {"default:silver_sandstonebrick", 4, "default:silver_sandstone", 2},
    {"default:silver_sandstone_block", 9, "default:silver_sandstone", 3},
};

// The bonus of tool repair: 2 % of a new tool's life.
inline constexpr float kToolRepairWear = -0.02f;

struct Cooking {
  const char* input;
  const char* output;
};
// No cook time is given: the engine's default applies.
inline constexpr Cooking kCooking[] = {
    {"group:sand", "default:glass"},
    {"default:obsidian_shard", "default:obsidian_glass"},
    {"default:cobble", "default:stone"},
    {"default:desert_cobble", "default:desert_stone"},
    {"default:iron_lump", "default:steel_ingot"},
    {"default:copper_lump", "default:copper_ingot"},
    {"default:gold_lump", "default:gold_ingot"},
    {"default:clay_lump", "default:clay_brick"},
    {"default:gravel", "default:cobble"},
};

struct Fuel {
  const char* input;
  float burntime;
};
inline constexpr Fuel kFuels[] = {
    {"group:tree", 30},          {"default:junglegrass", 2},   {"group:leaves", 1},         {"default:cactus", 15},
    {"default:papyrus", 1},      {"default:bookshelf", 30},    {"default:fence_wood", 15},  {"default:ladder", 5},
    {"group:wood", 7},           {"default:lava_source", 60},  {"default:torch", 4},        {"default:sign_wall", 10},
    {"default:chest", 30},       {"default:chest_locked", 30}, {"default:sapling", 10},     {"default:apple", 3},
    {"default:coal_lump", 40},   {"default:coalblock", 370},   {"default:junglesapling", 10}, {"default:grass_1", 2},
};

// A craft definition's rows of cells from a shape, letters resolved; `material` stands for M.
std::vector<std::vector<std::string>> grid_of(const char* shape, const char* material = "");
// "item" or "item N".
std::string output_of(const char* item, int count);

}  // namespace fernholt::default_::recipes
