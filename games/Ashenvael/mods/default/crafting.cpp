// The base recipes: shaped and shapeless crafting, tool repair, cooking and fuel, as tables.
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::default_ {

namespace {

using Grid = std::vector<std::vector<std::string>>;

// The row does not say how many inputs are needed; the table it sits in does. init_crafting lays
// kSingles out on a side of 1, kFours on 2 and kNines on 3, so a row moved between tables changes
// its cost. count is the number of items produced.
struct OneIngredient {
  const char* input;
  const char* output;
  int count;
};

// 1 by 1.
constexpr OneIngredient kSingles[] = {
    {"default:tree", "default:wood", 4},
    {"default:jungletree", "default:junglewood", 4},
    {"default:pine_tree", "default:pine_wood", 4},
    {"default:acacia_tree", "default:acacia_wood", 4},
    {"default:aspen_tree", "default:aspen_wood", 4},
    {"default:bush_stem", "default:wood", 1},
    {"default:acacia_bush_stem", "default:acacia_wood", 1},
    {"group:wood", "default:stick", 4},
    {"default:gold_ingot", "default:skeleton_key", 1},
    {"default:coalblock", "default:coal_lump", 9},
    {"default:steelblock", "default:steel_ingot", 9},
    {"default:copperblock", "default:copper_ingot", 9},
    {"default:bronzeblock", "default:bronze_ingot", 9},
    {"default:goldblock", "default:gold_ingot", 9},
    {"default:diamondblock", "default:diamond", 9},
    {"default:sandstone", "default:sand", 4},
    {"default:clay", "default:clay_lump", 4},
    {"default:brick", "default:clay_brick", 4},
    {"default:mese", "default:mese_crystal", 9},
    {"default:mese_crystal", "default:mese_crystal_fragment", 9},
    {"default:obsidian", "default:obsidian_shard", 9},
    {"default:snowblock", "default:snow", 9},
};

// A full 3 by 3 grid of one item.
constexpr OneIngredient kNines[] = {
    {"default:coal_lump", "default:coalblock", 1},
    {"default:steel_ingot", "default:steelblock", 1},
    {"default:copper_ingot", "default:copperblock", 1},
    {"default:bronze_ingot", "default:bronzeblock", 1},
    {"default:gold_ingot", "default:goldblock", 1},
    {"default:diamond", "default:diamondblock", 1},
    {"default:mese_crystal", "default:mese", 1},
    {"default:mese_crystal_fragment", "default:mese_crystal", 1},
    {"default:obsidian_shard", "default:obsidian", 1},
    {"default:snow", "default:snowblock", 1},
    {"default:sandstone", "default:sandstone_block", 9},
    {"default:obsidian", "default:obsidian_block", 9},
    {"default:stone", "default:stone_block", 9},
    {"default:desert_stone", "default:desert_stone_block", 9},
};

// A 2 by 2 grid of one item.
constexpr OneIngredient kFours[] = {
    {"group:sand", "default:sandstone", 1},
    {"default:clay_lump", "default:clay", 1},
    {"default:clay_brick", "default:brick", 1},
    {"default:sandstone", "default:sandstonebrick", 4},
    {"default:obsidian", "default:obsidianbrick", 4},
    {"default:stone", "default:stonebrick", 4},
    {"default:desert_stone", "default:desert_stonebrick", 4},
};

// name becomes the suffix of the tool's item name and item fills the head cells of the grids. A
// "group:" entry names a group of items instead of a single one.
struct ToolMaterial {
  const char* name;
  const char* item;
  bool sword;  // only wooden and stone swords are crafted
};
constexpr ToolMaterial kToolMaterials[] = {
    {"wood", "group:wood", true},           {"stone", "group:stone", true},
    {"steel", "default:steel_ingot", false}, {"bronze", "default:bronze_ingot", false},
    {"mese", "default:mese_crystal", false}, {"diamond", "default:diamond", false},
};

// The outer list of grid holds rows from top to bottom, and "" marks a cell that must stay empty.
struct Shaped {
  const char* output;
  int count;
  Grid grid;
};

// Builds a fresh list on each call, which lets init_crafting move the grids out. The grids need
// not be square: the torch has two rows of one cell, paper one row of three.
std::vector<Shaped> single_recipes() {
  const std::string W = "group:wood", T = "group:stone", S = "group:stick", I = "default:steel_ingot";
  return {
      {"default:sign_wall_wood", 3, {{W, W, W}, {W, W, W}, {"", S, ""}}},
      {"default:sign_wall_steel", 3, {{I, I, I}, {I, I, I}, {"", S, ""}}},
      {"default:torch", 4, {{"default:coal_lump"}, {S}}},
      {"default:chest", 1, {{W, W, W}, {W, "", W}, {W, W, W}}},
      {"default:chest_locked", 1, {{W, W, W}, {W, I, W}, {W, W, W}}},
      {"default:furnace", 1, {{T, T, T}, {T, "", T}, {T, T, T}}},
      {"default:paper", 1, {{"default:papyrus", "default:papyrus", "default:papyrus"}}},
      {"default:book", 1, {{"default:paper"}, {"default:paper"}, {"default:paper"}}},
      {"default:bookshelf", 1, {{W, W, W}, {"default:book", "default:book", "default:book"}, {W, W, W}}},
      {"default:ladder_wood", 3, {{S, "", S}, {S, S, S}, {S, "", S}}},
      {"default:ladder_steel", 15, {{I, "", I}, {I, I, I}, {I, "", I}}},
      {"default:meselamp", 1, {{"", "default:mese_crystal", ""}, {"default:mese_crystal", "default:glass", "default:mese_crystal"}}},
  };
}

// input may name one item or a group, as "group:sand" does.
struct Cooking {
  const char* input;
  const char* output;
  float time;  // 0 = the registry's default
};
// The last two rows return the gold: one ingot crafts into one skeleton key, and cooking that key
// for a time of 5 gives one ingot back.
constexpr Cooking kCooking[] = {
    {"group:sand", "default:glass", 0},
    {"default:obsidian_shard", "default:obsidian_glass", 0},
    {"default:cobble", "default:stone", 0},
    {"default:mossycobble", "default:stone", 0},
    {"default:desert_cobble", "default:desert_stone", 0},
    {"default:iron_lump", "default:steel_ingot", 0},
    {"default:copper_lump", "default:copper_ingot", 0},
    {"default:gold_lump", "default:gold_ingot", 0},
    {"default:clay_lump", "default:clay_brick", 0},
    {"default:skeleton_key", "default:gold_ingot", 5},
    {"default:key", "default:gold_ingot", 5},
};

// time becomes the recipe's burntime. Packing coal gains a little: nine lumps at 40 burn for 360
// in all, while the block crafted from them burns for 370.
struct Fuel {
  const char* input;
  float time;
};
// The woods burn, shortest first: aspen, pine, apple, acacia, jungle.
constexpr Fuel kFuels[] = {
    {"group:tree", 30}, {"default:aspen_tree", 22}, {"default:pine_tree", 26}, {"default:tree", 30},
    {"default:acacia_tree", 34}, {"default:jungletree", 38},
    {"group:wood", 7}, {"default:aspen_wood", 5}, {"default:pine_wood", 6}, {"default:wood", 7},
    {"default:acacia_wood", 8}, {"default:junglewood", 9},
    {"group:sapling", 10}, {"default:aspen_sapling", 8}, {"default:pine_sapling", 9}, {"default:sapling", 10},
    {"default:acacia_sapling", 11}, {"default:junglesapling", 12},
    {"default:fence_aspen_wood", 5}, {"default:fence_pine_wood", 6}, {"default:fence_wood", 7},
    {"default:fence_acacia_wood", 8}, {"default:fence_junglewood", 9},
    {"default:bush_stem", 7}, {"default:acacia_bush_stem", 8},
    {"group:leaves", 1}, {"default:papyrus", 1}, {"default:junglegrass", 2}, {"default:grass_1", 2},
    {"default:dry_grass_1", 2}, {"default:dry_shrub", 2}, {"default:apple", 3}, {"default:cactus", 15},
    {"group:stick", 1}, {"default:paper", 1}, {"default:ladder_wood", 2}, {"default:book", 3}, {"default:torch", 4},
    {"default:sign_wall_wood", 10}, {"default:bookshelf", 30}, {"default:chest", 30}, {"default:chest_locked", 30},
    {"default:shovel_wood", 4}, {"default:sword_wood", 5}, {"default:pick_wood", 6}, {"default:axe_wood", 6},
    {"default:coal_lump", 40}, {"default:lava_source", 60}, {"default:coalblock", 370},
};

// Writes the item string the registry takes: ("default:wood", 4) gives "default:wood 4", while a
// count of 1 gives the bare name.
std::string output_of(const char* item, int count) {
  return count == 1 ? std::string(item) : std::string(item) + " " + std::to_string(count);
}

// Makes a square of side by side cells that all hold the same item, so side 2 asks for four items
// and side 3 for nine. side must not be negative, as the cast to size_t would turn it into a huge
// length.
Grid filled(const char* item, int side) {
  return Grid(static_cast<size_t>(side), std::vector<std::string>(static_cast<size_t>(side), item));
}

}  // namespace

// Turns the tables above into registry entries under this mod's name. Adding a recipe of an
// existing kind takes just a new table row; the loops here need no change.
void init_crafting(qv::ModContext& ctx) {
  qv::CraftRegistry& crafts = ctx.server().crafts();
  const std::string& mod = ctx.mod_name();
  auto shaped = [&](std::string output, Grid grid) {
    crafts.register_craft({.type = qv::CraftType::Shaped, .output = std::move(output), .recipe = std::move(grid)}, mod);
  };
  // Packing and unpacking are kept in balance across the tables: nine steel ingots make one block
  // in kNines, and that block gives nine ingots back in kSingles.
  for (const auto& r : kSingles) shaped(output_of(r.output, r.count), filled(r.input, 1));
  for (const auto& r : kNines) shaped(output_of(r.output, r.count), filled(r.input, 3));
  for (const auto& r : kFours) shaped(output_of(r.output, r.count), filled(r.input, 2));
  // The material name gets a leading underscore, so "wood" yields "default:pick_wood",
  // "default:shovel_wood" and so on. With four grids per material and a sword for two of them, the
  // six materials make 26 recipes.
  for (const ToolMaterial& m : kToolMaterials) {
    const std::string M = m.item, S = "group:stick", tool = std::string("_") + m.name;
    shaped("default:pick" + tool, {{M, M, M}, {"", S, ""}, {"", S, ""}});
    shaped("default:shovel" + tool, {{M}, {S}, {S}});
    // The axe is the one tool here whose shape is not symmetric, so it is registered twice, with
    // the blade to the left and to the right of the handle.
    shaped("default:axe" + tool, {{M, M}, {M, S}, {"", S}});
    shaped("default:axe" + tool, {{M, M}, {S, M}, {S, ""}});
    if (m.sword) shaped("default:sword" + tool, {{M}, {M}, {S}});
  }
  // The range-based for keeps the returned temporary alive for the whole loop, so taking non-const
  // references and moving each grid out is valid.
  for (Shaped& r : single_recipes()) shaped(output_of(r.output, r.count), std::move(r.grid));
  // A second way to the locked chest, adding a lock to a chest already made. It costs the same as
  // the shaped recipe: eight wood for the chest plus one steel ingot.
  crafts.register_craft({.type = qv::CraftType::Shapeless, .output = "default:chest_locked",
                         .items = {"default:chest", "default:steel_ingot"}},
                        mod);
  // Being shapeless, the two ingots may lie in any cells. One steel and one copper together give a
  // single bronze ingot.
  crafts.register_craft({.type = qv::CraftType::Shapeless, .output = "default:bronze_ingot",
                         .items = {"default:steel_ingot", "default:copper_ingot"}},
                        mod);
  // This entry names neither inputs nor an output; it carries just the wear adjustment for
  // repairs.
  crafts.register_craft({.type = qv::CraftType::ToolRepair, .additional_wear = -0.02f}, mod);
  for (const Cooking& c : kCooking) {
    qv::CraftDef def{.type = qv::CraftType::Cooking, .output = c.output, .input = c.input};
    // A time of 0 must not be copied, or it would replace the default already in the definition.
    // Cobble therefore keeps the default, while the two key rows set 5.
    if (c.time > 0) def.cooktime = c.time;
    crafts.register_craft(std::move(def), mod);
  }
  // Inputs pass through as written, so group rows and single-item rows are registered alike.
  for (const Fuel& f : kFuels)
    crafts.register_craft({.type = qv::CraftType::Fuel, .input = f.input, .burntime = f.time}, mod);
}

}  // namespace ashenvael::default_
