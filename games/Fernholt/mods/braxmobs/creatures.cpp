// The start module's creatures (men, orcs, monsters, bosses, the ent) and the darkball (not built yet).
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

void init_creatures(qv::ModContext&) {}

}  // namespace fernholt::braxmobs
