// The guard module: what every guard of the peoples shares.
#include "games/Fernholt/mods/braxmobs/braxmobs.h"
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

void init_functions(qv::ModContext& ctx) {
  init_orders(ctx);
  init_naming(ctx);
  init_hiring(ctx);
}

}  // namespace fernholt::braxmobs
