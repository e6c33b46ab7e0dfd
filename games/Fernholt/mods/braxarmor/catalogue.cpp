// The nine sets of armour: helmet, chestplate, leggings and boots here, the shields in
// shield.cpp; one row per material, the same shapes for every material.
#include "games/Fernholt/mods/braxarmor/braxarmor.h"

namespace fernholt::braxarmor {

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Builds the armour items and their recipes by crossing two tables, the piece shapes here and the
// material rows of kArmorMaterials. register_armor_pieces walks every material over a range of
// piece indexes and registers one tool and one shaped recipe for each pair. The groups it writes
// are what the stats and the wear are later computed from.
struct Piece {
  const char* piece;
  const char* word;
  const char* group;
  Rows shape;  // "M" the material
};

// The order is fixed: an index here also picks the entry in a material's level and use arrays, and
// index 4 is treated as the shield.
const Piece kPieces[] = {
    {"helmet", "Helmet", "armor_head", {{"M", "M", "M"}, {"M", "", "M"}}},
    {"chestplate", "Chestplate", "armor_torso", {{"M", "", "M"}, {"M", "M", "M"}, {"M", "M", "M"}}},
    {"leggings", "Leggings", "armor_legs", {{"M", "M", "M"}, {"M", "", "M"}, {"M", "", "M"}}},
    {"boots", "Boots", "armor_feet", {{"M", "", "M"}, {"M", "", "M"}}},
    {"shield", "Shield", "armor_shield", {{"M", "M", "M"}, {"M", "M", "M"}, {"", "M", ""}}},
};

// Takes the rows by value, so the shared shapes in kPieces keep their "M" for the next material.
Rows filled(Rows rows, const std::string& material) {
  // Only "M" cells change and empty ones stay empty: the boots in steel become two rows of ingot,
  // gap, ingot.
  for (auto& row : rows)
    for (auto& cell : row)
      if (cell == "M") cell = material;
  return rows;
}

}  // namespace

// Levels and uses by piece in kPieces' order (helmet, chestplate, leggings, boots, shield).
const ArmorMaterial kArmorMaterials[9] = {
    {.material = "wood", .word = "Training", .ingredient = "group:wood", .level = {2.5, 5, 2.5, 2.5, 2.5},
     .use = {2000, 2000, 2000, 2100, 2000}, .speed = 0.2},
    {.material = "tin", .word = "Tin", .ingredient = "braxores:tin_ingot", .level = {5, 10, 5, 5, 5},
     .use = {1500, 1500, 1500, 2000, 1750}},
    {.material = "copper", .word = "Copper", .ingredient = "default:copper_ingot", .level = {5, 10, 5, 5, 5},
     .use = {1500, 1500, 1500, 2000, 1750}},
    {.material = "steel", .word = "Steel", .ingredient = "default:steel_ingot", .level = {10, 15, 15, 10, 10},
     .use = {500, 500, 500, 500, 1250}},
    {.material = "bronze", .word = "Bronze", .ingredient = "default:bronze_ingot", .level = {10, 15, 15, 10, 12},
     .heal = 6, .shield_heal = 6, .use = {250, 250, 250, 250, 750}},
    {.material = "silver", .word = "Silver", .ingredient = "braxores:silver_ingot", .level = {12, 17, 17, 12, 15},
     .heal = 3, .shield_heal = 6, .use = {300, 300, 300, 300, 1000}, .speed = -0.05},
    {.material = "gold", .word = "Gold", .ingredient = "default:gold_ingot", .level = {10, 15, 15, 10, 15},
     .heal = 6, .shield_heal = 12, .use = {250, 250, 250, 250, 500}, .speed = -0.05},
    {.material = "galvorn", .word = "Galvorn", .ingredient = "braxores:galvorn_ingot", .level = {15, 20, 20, 15, 15},
     .heal = 12, .shield_heal = 12, .use = {100, 100, 100, 100, 250}, .speed = -0.1, .forbidden = true},
    {.material = "mithril", .word = "Mithril", .ingredient = "braxores:mithril_ingot", .level = {15, 20, 20, 15, 25},
     .heal = 12, .shield_heal = 12, .use = {50, 50, 50, 50, 100}, .speed = -0.1},
};

// Registers piece `index` of kPieces (0..3 the pieces, 4 the shield) of every material.
void register_armor_pieces(qv::ModContext& ctx, int first, int last) {
  for (const ArmorMaterial& m : kArmorMaterials) {
    // Both ends are included, so a single piece is registered by passing the same index twice.
    for (int i = first; i <= last; ++i) {
      const Piece& piece = kPieces[i];
      // Piece, underscore, material, as in "helmet_steel". The full-set check takes the material
      // from behind the last underscore, so a material name must not contain one.
      const std::string stem = std::string(piece.piece) + "_" + m.material;
      // For the mithril shield this gives "Mithril Shield" with "armor_shield" 25, "armor_heal" 12
      // from shield_heal and "armor_use" 100.
      qv::ItemDef def{.description = std::string(m.word) + " " + piece.word,
                      .inventory_image = "braxarmor_inv_" + stem + ".png",
                      .groups = {{piece.group, m.level[i]},
                                 {"armor_heal", i == 4 ? m.shield_heal : m.heal},
                                 {"armor_use", m.use[i]}}};
      // The group is written only for materials that change the speed; its value is added to the
      // normal factor of 1, so wood's 0.2 speeds up and mithril's -0.1 slows down.
      if (m.speed != 0) def.groups["physics_speed"] = m.speed;
      if (m.forbidden) def.groups["forbidden"] = 1;
      // A refused registration is logged and the loop goes on, so one bad item does not cost the
      // remaining ones.
      if (auto r = ctx.registry().register_tool("braxarmor:" + stem, std::move(def)); !r)
        ctx.server().log().error("braxarmor: " + r.error);
      // The ingredient may be a group such as "group:wood" as well as a single item; it goes into
      // the cells unchanged.
      ctx.server().crafts().register_craft(
          {.type = qv::CraftType::Shaped, .output = "braxarmor:" + stem, .recipe = filled(piece.shape, m.ingredient)},
          ctx.mod_name());
    }
  }
}

// Stops at index 3, which leaves the shield at index 4 to a call of its own.
void register_armor(qv::ModContext& ctx) { register_armor_pieces(ctx, 0, 3); }

}  // namespace fernholt::braxarmor
