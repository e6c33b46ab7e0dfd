// The Ashenvael mod `shields`: shields worn in an armour slot. Each is a tool with the group
// `armor_shield` (its protection), `armor_use` (wear per hit) and, for bronze, `armor_heal`. The
// armour system appends no shield element, so a shield counts only where every worn stack
// counts: it wears on each hit and its heal value joins the heal chance. Its presence lowers
// the armour level by the factor 0.9.
#pragma once

#include "engine/server/server.h"

namespace ashenvael::shields {

void init(qv::ModContext& ctx);

}  // namespace ashenvael::shields
