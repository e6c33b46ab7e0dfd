#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxblocks/modules.h"

namespace fernholt::braxblocks {

void banners(qv::ModContext&) {}

}  // namespace fernholt::braxblocks
