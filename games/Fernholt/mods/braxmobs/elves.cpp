// The elf guards: plain, in full armour and with chestplates and strong weapons.
#include "games/Fernholt/mods/braxmobs/guards.h"
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

namespace {

// One outfit per skin: set i wears outfit i.
using Outfit = std::pair<std::string, std::string>;  // armour layer, wielded item

// Builds one texture set per skin. The outfit list must be empty or hold at least three entries,
// because the lookup below does not check its bounds.
std::vector<std::vector<std::string>> elf_sets(const std::vector<Outfit>& outfits) {
  std::vector<std::vector<std::string>> out;
  for (int i = 1; i <= 3; ++i) {
    // Skin numbers start at 1 and the list at 0, so skin 2 wears outfits[1]. An empty list gives
    // all three the empty layer for both armour and weapon.
    const Outfit o = outfits.empty() ? Outfit{kEmptyLayer, kEmptyLayer} : outfits[static_cast<size_t>(i - 1)];
    out.push_back(character_set("braxmobs_lorien_elf_" + std::to_string(i) + ".png", o.first, o.second));
  }
  return out;
}

// Shared by the three kinds. Rows with two values leave the remaining MobDrop members at their
// defaults.
const std::vector<mobs::MobDrop> kElfDrops = {
    {"braxplants:mallornsapling", 5, 1, 3}, {"braxplants:mallornwood", 5, 1, 6}, {"braxores:silver_ingot", 20, 1, 7},
    {"braxores:silversword", 20},           {"braxarmor:helmet_silver", 30},    {"braxarmor:chestplate_silver", 30},
    {"braxweapons:silver_spear", 25},       {"braxores:blue_gem", 200},         {"braxplants:yavannamiresapling", 250},
    {"braxores:mithril_lump", 100, 1, 2}};

}  // namespace

void init_elves(qv::ModContext& ctx) {
  // In each pair the armour comes first and the wielded item second; both are strings, so a swap
  // would still compile.
  const std::vector<Outfit> full = {
      {"braxarmor_chestplate_galvorn.png^braxarmor_leggings_galvorn.png^braxarmor_helmet_galvorn.png^"
       "braxarmor_boots_galvorn.png",
       "braxores_galvornsword.png"},
      {"braxarmor_chestplate_steel.png^braxarmor_leggings_steel.png^braxarmor_helmet_steel.png^"
       "braxarmor_boots_steel.png^braxarmor_shield_steel.png",
       "braxweapons_steel_battleaxe.png"},
      {"braxarmor_chestplate_silver.png^braxarmor_leggings_silver.png^braxarmor_helmet_silver.png^"
       "braxarmor_boots_silver.png^braxarmor_shield_silver.png",
       "braxores_silversword.png"}};
  // The order matters here as well: the first pair goes to skin 1, the last to skin 3.
  const std::vector<Outfit> strong = {
      {"braxarmor_chestplate_galvorn.png", "braxweapons_elven_sword.png"},
      {"braxarmor_chestplate_gold.png^braxarmor_shield_gold.png", "braxweapons_gold_spear.png"},
      {"braxarmor_shield_steel.png", "braxweapons_steel_warhammer.png"}};
  // The empty braces are an empty outfit list, which selects the plain look.
  register_elf(ctx, {.suffix = "", .hp_min = 20, .hp_max = 35, .textures = elf_sets({}), .walk_velocity = 2.5f,
                     .run_velocity = 5, .damage = 4, .armor = 200, .drops = kElfDrops, .price = 30});
  // At a price of 50 an offer of 25 wins half the time and one of 50 always does.
  register_elf(ctx, {.suffix = "1", .hp_min = 20, .hp_max = 35, .textures = elf_sets(full), .walk_velocity = 2,
                     .run_velocity = 4.5f, .damage = 6, .armor = 100, .drops = kElfDrops, .price = 50});
  // Speeds and armour lie between those of the other two kinds, while the damage of 8 is the
  // highest of the three.
  register_elf(ctx, {.suffix = "2", .hp_min = 20, .hp_max = 35, .textures = elf_sets(strong), .walk_velocity = 2.25f,
                     .run_velocity = 4.75f, .damage = 8, .armor = 150, .drops = kElfDrops, .price = 50});
}

}  // namespace fernholt::braxmobs
