// Hobbit guards (not built yet).
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

void init_hobbits(qv::ModContext&) {}

}  // namespace fernholt::braxmobs
