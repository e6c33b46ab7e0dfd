// The guard module: what every guard of the peoples shares.
#include "games/Fernholt/mods/braxmobs/braxmobs.h"
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

void init_functions(qv::ModContext&) {}

}  // namespace fernholt::braxmobs
