// The Ashenvael mod `wool`: fifteen coloured wool blocks (the eleven base colours, then brown,
// dark green, dark grey and pink, the further sheep colours) and the recipes that dye any wool.
#pragma once

#include "engine/server/server.h"

namespace ashenvael::wool {

void init(qv::ModContext& ctx);

}  // namespace ashenvael::wool
