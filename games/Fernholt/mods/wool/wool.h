// The Fernholt mod `wool`: fifteen coloured wool blocks, a stair and a slab of each
// ("stairs:stair_wool<name>", "stairs:slab_wool<name>"), and the recipes that dye any wool;
// white wool comes from string, not from a dye.
#pragma once

#include "engine/server/server.h"

namespace fernholt::wool {

void init(qv::ModContext& ctx);

}  // namespace fernholt::wool
