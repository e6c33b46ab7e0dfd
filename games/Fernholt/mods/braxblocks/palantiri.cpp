#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxblocks/modules.h"

namespace fernholt::braxblocks {

void palantiri(qv::ModContext&) {}

}  // namespace fernholt::braxblocks
