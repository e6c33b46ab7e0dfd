// The Fernholt weapons mod `braxweapons`: battleaxes, warhammers, spears and daggers in ten
// materials, the elven and orcish swords, and the fire whip ("Balrog Whip") whose use action
// sets a line of fire, burns a target or rings its user with fire.
//
// The start-up loads the special weapons (swords and whip), the recipes, then the forty weapons.
#pragma once

#include <string>
#include <vector>

#include "engine/content/defs.h"
#include "engine/server/server.h"

namespace fernholt::braxweapons {

void init(qv::ModContext& ctx);

inline constexpr const char* kWhip = "braxweapons:balrog_whip";
inline constexpr const char* kFlame = "fire:basic_flame";

// The whip's three actions, each answering the whip the user holds afterwards (worn outside
// creative mode). The line runs 50 nodes from the feet along the look, through walls; the disc
// puts one flame on the highest free ground of each of its 89 columns; a burning target is
// punched now and 1 to 5 seconds later while it and the user exist.
qv::ItemStack whip_line(qv::Server& server, qv::ItemStack whip, qv::ObjectHandle user);
qv::ItemStack whip_disc(qv::Server& server, qv::ItemStack whip, qv::ObjectHandle user);
qv::ItemStack whip_burn(qv::Server& server, qv::ItemStack whip, qv::ObjectHandle user, qv::ObjectHandle target);

// The disc's columns (x, z) with x² + z² ≤ 26.
const std::vector<std::pair<int, int>>& disc_columns();

// Modules, in the start-up's order.
void register_special(qv::ModContext& ctx);
void register_recipes(qv::ModContext& ctx);
void register_weapons(qv::ModContext& ctx);

}  // namespace fernholt::braxweapons
