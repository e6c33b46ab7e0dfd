// The mod's recipes (those of the curtains, pots, bricks, doors and panes stand with their
// nodes, the chess board's with the board) and the honey item.
#include <map>

#include "builtin/game/item.h"
#include "games/Ashenvael/mods/cravelle/parts.h"

namespace ashenvael::cravelle {

namespace {

// One shaped recipe as the table writes it. The output is a bare item name; init_crafts adds the
// count and turns the letters into item or group names.
struct Recipe {
  const char* output;
  // Items made per craft. With 1, the item string is left without a number.
  int count;
  // The rows of a recipe have the same length, so a gap is written as "" rather than left out. In
  // the chair, {"S", "", ""} keeps the back above the left leg.
  std::vector<std::vector<std::string>> rows;  // letters of kLetters, or item names; "" empty
};

// Letters the recipe rows use.
const std::map<std::string, std::string, std::less<>> kLetters = {
    {"W", "group:wood"}, {"S", "group:stick"}, {"I", "default:steel_ingot"}, {"L", "default:iron_lump"},
    {"P", "default:paper"}, {"G", "default:glass"}, {"O", "default:obsidian"}, {"T", "default:torch"},
    {"C", "farming:cotton"},
};

// Letters and full item names may be mixed in one row, because a cell is looked up whole. A letter
// that kLetters lacks would go to the recipe unchanged, as if it were an item name, so add it
// there first.
const Recipe kRecipes[] = {
    {"cravelle:baricade", 1, {{"S", "", "S"}, {"", "I", ""}, {"S", "", "S"}}},
    {"cravelle:barrel", 1, {{"W", "W", "W"}, {"L", "", "L"}, {"W", "W", "W"}}},
    {"cravelle:candle", 1, {{"T"}}},
    {"cravelle:cabinet", 1, {{"W", "W", "W"}, {"doors:trapdoor", "", "doors:trapdoor"}, {"W", "W", "W"}}},
    {"cravelle:cabinet_half", 2, {{"cravelle:cabinet"}}},
    {"cravelle:cushion", 2, {{"wool:red", "wool:red"}}},
    {"cravelle:chair", 1, {{"S", "", ""}, {"S", "S", "S"}, {"S", "", "S"}}},
    {"cravelle:coalstone_tile", 4, {{"default:coalblock", "default:stone"}, {"default:stone", "default:coalblock"}}},
    {"cravelle:crate", 1, {{"W", "W", "S"}, {"W", "S", "W"}, {"S", "W", "W"}}},
    {"cravelle:cobweb", 1, {{"C", "", "C"}, {"", "C", ""}, {"C", "", "C"}}},
    {"cravelle:desertstone_tile", 1,
     {{"default:desert_cobble", "default:desert_cobble"}, {"default:desert_cobble", "default:desert_cobble"}}},
    {"cravelle:empty_shelf", 1, {{"W", "W", "W"}, {"", "", ""}, {"W", "W", "W"}}},
    {"cravelle:enderchest", 1, {{"", "O", ""}, {"O", "default:chest", "O"}, {"", "O", ""}}},
    {"cravelle:enchantment_table", 1, {{"", "default:book", ""}, {"default:diamond", "O", "default:diamond"}, {"O", "O", "O"}}},
    {"cravelle:flint_steel", 1, {{"default:obsidian_shard", "I"}}},
    {"cravelle:frame", 1, {{"S", "S", "S"}, {"S", "P", "S"}, {"S", "S", "S"}}},
    {"cravelle:hammer", 1, {{"I", "S", "I"}, {"", "S", ""}}},
    {"cravelle:hard_clay", 1, {{"default:clay", "default:clay"}, {"default:clay", "default:clay"}}},
    {"cravelle:hive", 1, {{"S", "S", "S"}, {"P", "P", "P"}, {"S", "S", "S"}}},
    {"cravelle:ivy", 4, {{"group:leaves"}, {"group:leaves"}}},
    {"cravelle:lantern", 1, {{"L"}, {"T"}, {"L"}}},
    {"cravelle:lightbox", 1, {{"S", "T", "S"}, {"S", "G", "S"}, {"S", "T", "S"}}},
    {"cravelle:multishelf", 1, {{"W", "W", "W"}, {"group:vessel", "group:book", "group:vessel"}, {"W", "W", "W"}}},
    {"cravelle:packed_ice", 1, {{"default:ice", "default:ice"}, {"default:ice", "default:ice"}}},
    // The base game's wooden wall sign (it has no plain "default:sign_wall").
    {"cravelle:painting_1", 1, {{"default:sign_wall_wood", "dye:blue"}}},
    {"cravelle:rope", 1, {{"farming:string"}, {"farming:string"}, {"farming:string"}}},
    {"cravelle:stone_tile", 2, {{"default:cobble", "default:cobble"}, {"default:cobble", "default:cobble"}}},
    {"cravelle:stone_rune", 4,
     {{"default:stone", "default:stone", "default:stone"}, {"default:stone", "", "default:stone"},
      {"default:stone", "default:stone", "default:stone"}}},
    {"cravelle:stonepath", 16,
     {{"stairs:slab_cobble", "", "stairs:slab_cobble"}, {"", "stairs:slab_cobble", ""},
      {"stairs:slab_cobble", "", "stairs:slab_cobble"}}},
    {"cravelle:table", 1, {{"stairs:slab_wood", "stairs:slab_wood", "stairs:slab_wood"}, {"", "S", ""}, {"", "S", ""}}},
    {"cravelle:tatami", 1, {{"farming:wheat", "farming:wheat", "farming:wheat"}}},
    {"cravelle:tv", 1,
     {{"I", "default:copper_ingot", "I"}, {"I", "G", "I"}, {"I", "default:copper_ingot", "I"}}},
    {"cravelle:worktable", 1, {{"W", "W", "W"}, {"W", "I", "W"}}},
    {"cravelle:woodframed_glass", 1, {{"S", "S", "S"}, {"S", "G", "S"}, {"S", "S", "S"}}},
    {"cravelle:wood_tile", 2, {{"W", "W"}, {"W", "W"}}},
};

}  // namespace

// Registers the table row by row, then the honey, which no recipe here makes. The lantern's {"L"},
// {"T"}, {"L"}, for example, becomes a column of iron lump, torch and iron lump.
void init_crafts(qv::ModContext& ctx) {
  for (const Recipe& r : kRecipes) {
    // The table is const and the cells are overwritten below, so this works on a copy.
    auto rows = r.rows;
    // "W" turns into "group:wood", while "" and names such as "default:book" have no entry and
    // stay as they are.
    for (auto& row : rows)
      for (auto& cell : row)
        if (auto it = kLetters.find(cell); it != kLetters.end()) cell = it->second;
    // The count follows the name after a space: ivy with 4 gives "cravelle:ivy 4", a crate with 1
    // just "cravelle:crate". The copied rows are not needed again, so they are moved.
    shaped(ctx.server(), std::string(r.output) + (r.count > 1 ? " " + std::to_string(r.count) : ""), std::move(rows));
  }
  // Honey is a plain craft item whose use handler comes from item_eat with a value of 2. The group
  // keeps it out of the creative inventory.
  ctx.registry().register_craftitem(
      "cravelle:honey", {.description = "Honey", .inventory_image = "cravelle_honey.png",
                         .wield_image = "cravelle_honey.png", .groups = {{"not_in_creative_inventory", 1}},
                         .on_use = qv::builtin::item_eat(2)});
}

}  // namespace ashenvael::cravelle
