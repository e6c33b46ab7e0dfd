// Meat, spider poison and dirty clothes (not built yet).
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

void init_craftitems(qv::ModContext&) {}

}  // namespace fernholt::braxmobs
