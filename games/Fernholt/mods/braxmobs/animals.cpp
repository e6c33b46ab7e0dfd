// The animals (not built yet).
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

void init_animals(qv::ModContext&) {}

}  // namespace fernholt::braxmobs
