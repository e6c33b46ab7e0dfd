// Names of older farming content, kept so stored worlds and inventories still load.
#include "games/Ashenvael/mods/farming/farming.h"

namespace ashenvael::farming {

namespace {

// Maps names that saved worlds and inventories may still hold to names in use now, as one constant
// table that init_compatibility walks once, registering an alias per row. The rows do not depend
// on their order, and several old names may share one target.
struct Alias {
  const char* old_name;
  const char* name;
};
// Old carrot stages 1, 2 and 3 are spread over the eight present ones as 1, 4 and 6, and the ripe
// plant becomes 8. The big pumpkin took several nodes: one turns into a pumpkin while its side,
// corner and top pieces become air, so one pumpkin is left and not a cluster.
constexpr Alias kAliases[] = {
    {"farming_plus:banana_sapling", "default:sapling"},
    {"farming_plus:banana_leaves", "default:leaves"},
    {"farming_plus:banana", "default:apple"},
    {"farming_plus:carrot_seed", "farming:carrot"},
    {"farming_plus:carrot_1", "farming:carrot_1"},
    {"farming_plus:carrot_2", "farming:carrot_4"},
    {"farming_plus:carrot_3", "farming:carrot_6"},
    {"farming_plus:carrot", "farming:carrot_8"},
    {"farming_plus:cocoa_sapling", "farming:cocoa_beans"},
    {"farming_plus:cocoa_leaves", "default:leaves"},
    {"farming_plus:cocoa", "default:apple"},
    {"farming_plus:cocoa_bean", "farming:cocoa_beans"},
    {"farming_plus:orange_item", "default:apple"},
    {"farming_plus:orange_seed", "default:sapling"},
    {"farming_plus:potato_item", "farming:potato"},
    {"farming_plus:potato_1", "farming:potato_1"},
    {"farming_plus:potato_2", "farming:potato_2"},
    {"farming_plus:potato", "farming:potato_3"},
    {"farming_plus:potato_seed", "farming:potato"},
    {"farming:pumpkin_seed", "farming:pumpkin_slice"},
    {"farming:pumpkin_face", "farming:pumpkin"},
    {"farming:pumpkin_face_light", "farming:jackolantern"},
    {"farming:big_pumpkin", "farming:pumpkin"},
    {"farming:big_pumpkin_side", "air"},
    {"farming:big_pumpkin_corner", "air"},
    {"farming:big_pumpkin_top", "air"},
    {"farming:scarecrow", "farming:pumpkin"},
    {"farming:scarecrow_bottom", "default:fence_wood"},
    {"farming:scarecrow_light", "farming:jackolantern"},
    {"farming:pumpkin_flour", "farming:pumpkin_dough"},
    {"farming:weed", "default:grass_2"},
};

}  // namespace

void init_compatibility(qv::ModContext& ctx) {
  for (const Alias& a : kAliases) ctx.registry().register_alias(a.old_name, a.name);
}

}  // namespace ashenvael::farming
