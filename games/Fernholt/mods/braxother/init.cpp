// The start-up of `braxother`.
#include "games/Fernholt/mods/braxother/braxother.h"

namespace fernholt::braxother {

void init(qv::ModContext& ctx) {
  // The ring forging modules (rings, gems, ring silver, ring crafting) load first, the credits
  // screen right after the mob spawners; they belong to the crafting and lore work.
  init_mob_spawners(ctx);
  init_credits(ctx);
  init_blue_flame(ctx);
  init_substitutes(ctx);
}

}  // namespace fernholt::braxother
