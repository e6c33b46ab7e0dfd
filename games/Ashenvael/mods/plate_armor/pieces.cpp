// The module's own pieces: four for every material still in the settings, and their recipes.
#include "games/Ashenvael/mods/plate_armor/plate_armor.h"

namespace ashenvael::plate_armor {

namespace {

// Registers one tool and one shaped recipe for every pairing of a material row with a piece kind,
// as long as the settings still name that material. The two constant tables hold the data and
// register_pieces walks them: craft_item finds the ingredient, piece_def turns row and kind into
// an item definition, and the recipe grid is filled with that same ingredient. The material word
// ties these together, because it is looked up in the settings and also ends the item name and the
// inventory image name.
struct MaterialRow {
  const char* material;
  double helmet, chestplate, leggings, boots;
  double heal, use;
  double boots_use = 0;  // 0: as the others
  double fire = 0;
  double boots_speed = 0, boots_jump = 0;
};

// Levels, heal, wear per hit and the other groups of each material, in registration order.
const MaterialRow kMaterials[] = {
    {.material = "wood", .helmet = 5, .chestplate = 10, .leggings = 5, .boots = 5, .heal = 0, .use = 2000},
    {.material = "cactus", .helmet = 5, .chestplate = 10, .leggings = 5, .boots = 5, .heal = 0, .use = 1000,
     .boots_use = 2000},
    {.material = "steel", .helmet = 10, .chestplate = 15, .leggings = 15, .boots = 10, .heal = 0, .use = 500},
    {.material = "bronze", .helmet = 10, .chestplate = 15, .leggings = 15, .boots = 10, .heal = 6, .use = 250},
    {.material = "diamond", .helmet = 15, .chestplate = 20, .leggings = 20, .boots = 15, .heal = 12, .use = 100},
    {.material = "gold", .helmet = 10, .chestplate = 15, .leggings = 15, .boots = 10, .heal = 6, .use = 250},
    {.material = "mithril", .helmet = 15, .chestplate = 20, .leggings = 20, .boots = 15, .heal = 12, .use = 50},
    {.material = "crystal", .helmet = 15, .chestplate = 20, .leggings = 20, .boots = 15, .heal = 12, .use = 50,
     .fire = 1, .boots_speed = 1, .boots_jump = 0.5},
};

// `level` is a pointer to member: it says which column of a MaterialRow holds this kind's level,
// so piece_def needs no switch over the kinds.
struct PieceKind {
  const char* word;
  const char* element_group;
  double MaterialRow::* level;
  // Shape of the recipe: 'x' the material, '.' empty; rows top to bottom.
  std::vector<const char*> shape;
};

const PieceKind kPieces[] = {
    {"helmet", "armor_head", &MaterialRow::helmet, {"xxx", "x.x"}},
    {"chestplate", "armor_torso", &MaterialRow::chestplate, {"x.x", "xxx", "xxx"}},
    {"leggings", "armor_legs", &MaterialRow::leggings, {"xxx", "x.x", "x.x"}},
    {"boots", "armor_feet", &MaterialRow::boots, {"x.x", "x.x"}},
};

// Changes the first character only, and only if it is an ASCII lower-case letter. An empty word
// comes back empty.
std::string capitalised(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

// The pointer leads into settings.materials and holds only while that vector is unchanged. Null
// means that the settings dropped the material; if a word is listed twice, the first entry counts.
const std::string* craft_item(const ArmorSettings& settings, std::string_view material) {
  for (const auto& [word, item] : settings.materials)
    if (word == material) return &item;
  return nullptr;
}

qv::ItemDef piece_def(const MaterialRow& m, const PieceKind& k) {
  // The string_view makes this a comparison of text; two plain char pointers would be compared by
  // address.
  const bool boots = std::string_view(k.word) == "boots";
  // boots_use replaces the common wear only for boots and only above 0: cactus boots get 2000 and
  // the other cactus pieces 1000, while steel boots, with 0 in that column, keep 500.
  qv::Groups groups{{k.element_group, m.*k.level},
                    {"armor_heal", m.heal},
                    {"armor_use", boots && m.boots_use > 0 ? m.boots_use : m.use}};
  // Optional groups are added only above 0, so other pieces lack the key altogether. A crystal
  // helmet gets armor_fire alone, crystal boots also speed and jump.
  if (m.fire > 0) groups["armor_fire"] = m.fire;
  if (boots && m.boots_speed > 0) groups["physics_speed"] = m.boots_speed;
  if (boots && m.boots_jump > 0) groups["physics_jump"] = m.boots_jump;
  return {.description = capitalised(m.material) + " " + capitalised(k.word),
          .inventory_image = std::string("plate_armor_inv_") + k.word + "_" + m.material + ".png",
          .groups = std::move(groups)};
}

}  // namespace

void register_pieces(qv::ModContext& ctx, const ArmorSettings& settings) {
  for (const MaterialRow& m : kMaterials) {
    const std::string* item = craft_item(settings, m.material);
    // A material taken out of the settings loses its four tools along with their recipes.
    if (!item) continue;
    for (const PieceKind& k : kPieces) {
      const std::string name = std::string("plate_armor:") + k.word + "_" + m.material;
      if (auto r = ctx.registry().register_tool(name, piece_def(m, k)); !r) ctx.server().log().error(r.error);
      qv::CraftDef recipe{.type = qv::CraftType::Shaped, .output = name};
      for (const char* row : k.shape) {
        std::vector<std::string> cells;
        // An empty cell has to stay in the row, or the columns would shift: "x.x" for wood becomes
        // "group:wood", "", "group:wood".
        for (const char* c = row; *c; ++c) cells.push_back(*c == 'x' ? *item : "");
        recipe.recipe.push_back(std::move(cells));
      }
      ctx.server().crafts().register_craft(std::move(recipe), ctx.mod_name());
    }
  }
}

}  // namespace ashenvael::plate_armor
