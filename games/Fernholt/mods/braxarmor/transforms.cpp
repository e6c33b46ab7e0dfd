// The wield transforms of the base tools, swords and hoes: held items drawn turned in the hand.
#include "games/Fernholt/mods/braxarmor/braxarmor.h"

namespace fernholt::braxarmor {

// clang-format off
const std::vector<WieldTransform> kWieldTransforms = {
    {"default:pick_wood", "R270"},   {"default:pick_stone", "R270"},   {"default:pick_steel", "R270"},
    {"default:pick_bronze", "R270"}, {"default:axe_wood", "R270"},     {"default:axe_stone", "R270"},
    {"default:axe_steel", "R270"},   {"default:axe_bronze", "R270"},   {"default:shovel_wood", "R90"},
    {"default:shovel_stone", "R90"}, {"default:shovel_steel", "R90"},  {"default:shovel_bronze", "R90"},
    {"default:sword_wood", "R270"},  {"default:sword_stone", "R270"},  {"default:sword_steel", "R270"},
    {"default:sword_bronze", "R270"}, {"farming:hoe_wood", "R270"},    {"farming:hoe_stone", "R270"},
    {"farming:hoe_steel", "R270"},   {"farming:hoe_bronze", "R270"},
};
// clang-format on

}  // namespace fernholt::braxarmor
