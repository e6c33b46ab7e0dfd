#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxblocks/modules.h"

namespace fernholt::braxblocks {

void doors(qv::ModContext&) {}

}  // namespace fernholt::braxblocks
