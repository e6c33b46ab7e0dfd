// Dwarf guards (not built yet).
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

void init_dwarves(qv::ModContext&) {}

}  // namespace fernholt::braxmobs
