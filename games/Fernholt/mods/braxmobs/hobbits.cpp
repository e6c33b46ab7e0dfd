// The hobbit guards: plain, in galvorn or mithril with daggers, and in steel.
#include "games/Fernholt/mods/braxmobs/guards.h"
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

namespace {

// Builds one texture set for each of the three hobbit skins. The counter runs from 1 because it is
// the number in the skin's file name; less one it is the index into armour, so i = 2 joins
// "braxmobs_hobbit_2.png" with armour[1]. The armour list must therefore be empty, which gives
// every skin kEmptyLayer, or hold at least three entries.
std::vector<std::vector<std::string>> hobbit_sets(const std::vector<std::string>& armour, const std::string& wielded) {
  std::vector<std::vector<std::string>> out;
  for (int i = 1; i <= 3; ++i)
    out.push_back(character_set("braxmobs_hobbit_" + std::to_string(i) + ".png",
                                armour.empty() ? kEmptyLayer : armour[static_cast<size_t>(i - 1)], wielded));
  return out;
}

// Entries read name, chance, least count, greatest count: pipeweed has chance 5 and a count of 1
// to 5. The pipe and the dagger give only a chance and leave both counts to the defaults of
// MobDrop.
const std::vector<mobs::MobDrop> kHobbitDrops = {
    {"braxfarming:pipeweed_cooked", 5, 1, 5}, {"braxfarming:pipe", 20}, {"braxweapons:steel_dagger", 100}};

}  // namespace

void init_hobbits(qv::ModContext& ctx) {
  const std::string steel = "braxarmor_helmet_steel.png^braxarmor_chestplate_steel.png^braxarmor_leggings_steel.png^"
                            "braxarmor_boots_steel.png^braxarmor_shield_steel.png";
  // The empty list and kEmptyLayer leave these hobbits with neither armour nor a weapon in their
  // look.
  register_hobbit(ctx, {.suffix = "", .hp_min = 20, .hp_max = 30, .textures = hobbit_sets({}, kEmptyLayer),
                        .walk_velocity = 2, .run_velocity = 4, .damage = 5, .armor = 175, .drops = kHobbitDrops,
                        .price = 20});
  register_hobbit(ctx, {.suffix = "1", .hp_min = 30, .hp_max = 40,
                        .textures = hobbit_sets({"braxarmor_chestplate_galvorn.png", "braxarmor_chestplate_mithril.png",
                                                 "braxarmor_chestplate_mithril.png^braxarmor_shield_galvorn.png"},
                                                "braxweapons_mithril_dagger.png"),
                        .walk_velocity = 2.75f, .run_velocity = 3.5f, .damage = 9, .armor = 75, .drops = kHobbitDrops,
                        .price = 60});
  register_hobbit(ctx, {.suffix = "2", .hp_min = 25, .hp_max = 25,
                        .textures = hobbit_sets({steel, steel, steel}, "default_tool_steelsword.png"),
                        .walk_velocity = 2.5f, .run_velocity = 3.5f, .damage = 7, .armor = 100, .drops = kHobbitDrops,
                        .price = 50});
}

}  // namespace fernholt::braxmobs
