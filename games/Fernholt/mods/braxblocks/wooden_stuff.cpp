#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxblocks/modules.h"

namespace fernholt::braxblocks {

void wooden_stuff(qv::ModContext&) {}

}  // namespace fernholt::braxblocks
