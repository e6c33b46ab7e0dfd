// The warg (not built yet).
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

void init_warg(qv::ModContext&) {}

}  // namespace fernholt::braxmobs
