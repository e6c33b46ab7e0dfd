// The traders of four races (not built yet).
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

void init_special_mobs(qv::ModContext&) {}

}  // namespace fernholt::braxmobs
