// The weapons' recipes: each kind's grid with M the material and S a stick, and the two swords.
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxweapons/braxweapons.h"

namespace fernholt::braxweapons {

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The material's word must match the one in the weapon table of init.cpp, since both files build
// the item name from it. The item is what the grid takes: an item name, or a group such as
// "group:wood".
struct Material {
  const char* material;
  const char* item;
};
constexpr Material kMaterials[] = {
    {"wood", "group:wood"},
    {"stone", "default:cobble"},
    {"copper", "default:copper_ingot"},
    {"tin", "braxores:tin_ingot"},
    {"steel", "default:steel_ingot"},
    {"bronze", "default:bronze_ingot"},
    {"silver", "braxores:silver_ingot"},
    {"gold", "default:gold_ingot"},
    {"galvorn", "braxores:galvorn_ingot"},
    {"mithril", "braxores:mithril_ingot"},
};

// The kind becomes the last part of the output name, so it must match a kind that weapons_of
// builds.
struct KindShape {
  const char* kind;
  Rows rows;  // "M" the material, "S" a stick, "" empty
};
const KindShape kShapes[] = {
    {"battleaxe", {{"M", "S", "M"}, {"M", "S", "M"}, {"", "S", ""}}},
    {"warhammer", {{"M", "M", "M"}, {"M", "S", "M"}, {"", "S", ""}}},
    {"spear", {{"", "M", ""}, {"M", "S", "M"}, {"", "S", ""}}},
    {"dagger", {{"M"}, {"S"}}},
};

// The rows come by value, so the shape in kShapes stays as it is for the next material. For wood,
// the dagger's {{"M"}, {"S"}} becomes {{"group:wood"}, {"group:stick"}}, while an empty cell stays
// empty.
Rows filled(Rows rows, const std::string& material) {
  for (auto& row : rows)
    for (auto& cell : row) cell = cell == "M" ? material : cell == "S" ? "group:stick" : cell;
  return rows;
}

}  // namespace

void register_recipes(qv::ModContext& ctx) {
  qv::CraftRegistry& crafts = ctx.server().crafts();
  auto shaped = [&](std::string output, Rows rows) {
    crafts.register_craft({.type = qv::CraftType::Shaped, .output = std::move(output), .recipe = std::move(rows)},
                          ctx.mod_name());
  };
  // Ten materials by four shapes give forty recipes; "tin" and "spear" make
  // "braxweapons:tin_spear".
  for (const Material& m : kMaterials)
    for (const KindShape& k : kShapes)
      shaped(std::string("braxweapons:") + m.material + "_" + k.kind, filled(k.rows, m.item));
  const std::string steel = "default:steel_ingot", bronze = "default:bronze_ingot", mese = "default:mese_crystal",
                    orc = "braxores:orc_steel_ingot";
  shaped("braxweapons:elven_sword", {{"", steel, ""}, {bronze, steel, bronze}, {mese, "group:stick", mese}});
  shaped("braxweapons:orc_sword", {{"", orc, orc}, {"", orc, ""}, {"", "group:stick", ""}});
}

}  // namespace fernholt::braxweapons
