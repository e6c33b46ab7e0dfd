// The creature tables of `braxmobs`, registered by the start module in its fixed order.
#pragma once

#include <vector>

#include "games/Fernholt/mods/braxmobs/records.h"

namespace fernholt::braxmobs {

inline constexpr const char* kDarkball = "braxmobs:darkball";

// Men and the orc side (men_orcs.cpp).
std::vector<CreatureRecord> men_and_orcs();
// The ent, the spider, the Nazgul, the Witch King, the Balrog and the dead men (monsters.cpp).
std::vector<CreatureRecord> monsters();
// The darkball's fire spread around a position: the whole 3×3×3 block when the node there is
// flammable, else only its air; never a protected position or a node holding an inventory.
void darkball_fire(qv::Server& server, qv::Vec3f pos);
void register_darkball(qv::ModContext& ctx);

}  // namespace fernholt::braxmobs
