// The start-up of `braxplants`.
#include "games/Fernholt/mods/braxplants/braxplants.h"

namespace fernholt::braxplants {

void init(qv::ModContext& ctx) {
  init_nodes(ctx);
  init_wild_food(ctx);
  init_flowers(ctx);
  init_trees(ctx);
  init_ground_plants(ctx);
}

}  // namespace fernholt::braxplants
