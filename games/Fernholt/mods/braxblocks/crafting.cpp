// The dual furnace's module: its registry and nodes come with Fernholt's crafting work.
#include "games/Fernholt/mods/braxblocks/modules.h"

namespace fernholt::braxblocks {

void crafting(qv::ModContext&) {}

}  // namespace fernholt::braxblocks
