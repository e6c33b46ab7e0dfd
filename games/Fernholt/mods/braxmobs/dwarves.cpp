// The dwarf guards: plain, in mithril and in steel.
#include "games/Fernholt/mods/braxmobs/guards.h"
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

namespace {

// Gives one texture set per skin, numbered 1 to 3, all with the same armour and weapon. Called
// without arguments it dresses them in the empty layer.
std::vector<std::vector<std::string>> dwarf_sets(const std::string& armour = kEmptyLayer,
                                                 const std::string& wielded = kEmptyLayer) {
  std::vector<std::vector<std::string>> out;
  for (int i = 1; i <= 3; ++i) out.push_back(character_set("braxmobs_dwarf_" + std::to_string(i) + ".png", armour, wielded));
  return out;
}

// The three kinds share one list; the row named as an iron ingot gives steel, the dwarves' metal.
const std::vector<mobs::MobDrop> kDwarfDrops = {
    {"default:iron_lump", 3, 1, 7}, {"default:copper_lump", 4, 1, 4}, {"default:steel_ingot", 3, 1, 7},
    {"braxores:tin_lump", 8, 1, 2}, {"default:copper_lump", 8, 1, 2}, {"default:bronze_ingot", 5, 1, 6},
    {"braxores:mithril_lump", 50, 1, 3}};

}  // namespace

void init_dwarves(qv::ModContext& ctx) {
  // The pieces are joined with '^' into one string, since character_set takes the whole suit as a
  // single armour argument.
  const std::string mithril = "braxarmor_helmet_mithril.png^braxarmor_chestplate_mithril.png^"
                              "braxarmor_leggings_mithril.png^braxarmor_boots_mithril.png^braxarmor_shield_mithril.png";
  const std::string steel = "braxarmor_helmet_steel.png^braxarmor_chestplate_steel.png^braxarmor_leggings_steel.png^"
                            "braxarmor_boots_steel.png^braxarmor_shield_steel.png";
  // The empty suffix makes this kind "braxmobs:dwarf"; the next two become "braxmobs:dwarf1" and
  // "braxmobs:dwarf2".
  register_dwarf(ctx, {.suffix = "", .hp_min = 20, .hp_max = 30, .textures = dwarf_sets(), .walk_velocity = 2,
                       .run_velocity = 4, .damage = 5, .armor = 175, .drops = kDwarfDrops, .price = 30});
  // The price is the upper end of the hiring roll. An offer counts for at most 50, so against 60
  // the best chance is 50 in 60.
  register_dwarf(ctx, {.suffix = "1", .hp_min = 30, .hp_max = 40,
                       .textures = dwarf_sets(mithril, "braxweapons_mithril_warhammer.png"), .walk_velocity = 2.75f,
                       .run_velocity = 3.5f, .damage = 13, .armor = 75, .drops = kDwarfDrops, .price = 60});
  // Minimum and maximum health are equal, so the range holds the single value 25.
  register_dwarf(ctx, {.suffix = "2", .hp_min = 25, .hp_max = 25,
                       .textures = dwarf_sets(steel, "default_tool_steelsword.png"), .walk_velocity = 2.5f,
                       .run_velocity = 3.5f, .damage = 7, .armor = 100, .drops = kDwarfDrops, .price = 50});
}

}  // namespace fernholt::braxmobs
