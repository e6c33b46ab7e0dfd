#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxblocks/modules.h"

namespace fernholt::braxblocks {

void beds(qv::ModContext&) {}

}  // namespace fernholt::braxblocks
