// The mount entity, horses and ponies (not built yet).
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

void init_horse(qv::ModContext&) {}

}  // namespace fernholt::braxmobs
