// Goods tables, names and sayings of the peoples (not built yet).
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

void init_trader_goods(qv::ModContext&) {}

}  // namespace fernholt::braxmobs
