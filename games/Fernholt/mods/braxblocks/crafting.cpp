// The dual furnace's module: its nodes, recipe and the bronze it fuses.
#include "games/Fernholt/mods/braxblocks/crafting.h"
#include "games/Fernholt/mods/braxblocks/modules.h"

namespace fernholt::braxblocks {

void crafting(qv::ModContext& ctx) { register_dual_furnace(ctx); }

}  // namespace fernholt::braxblocks
