// The trade interaction (not built yet).
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

void init_trader(qv::ModContext&) {}

}  // namespace fernholt::braxmobs
