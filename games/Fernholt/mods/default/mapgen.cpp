// The map generator's settings, aliases and ores.
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::default_ {

void init_mapgen(qv::ModContext&) {}

}  // namespace fernholt::default_
