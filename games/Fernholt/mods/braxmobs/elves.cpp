// Elf guards (not built yet).
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

void init_elves(qv::ModContext&) {}

}  // namespace fernholt::braxmobs
