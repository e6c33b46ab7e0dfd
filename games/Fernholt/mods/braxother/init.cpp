// The start-up of `braxother`.
#include "games/Fernholt/mods/braxother/braxother.h"
#include "games/Fernholt/mods/braxother/rings/rings.h"

namespace fernholt::braxother {

void init(qv::ModContext& ctx) {
  // The ring modules first; the credits screen comes right after the mob spawners.
  init_rings(ctx);
  init_gems(ctx);
  init_ringsilver(ctx);
  init_ringcraft(ctx);
  init_mob_spawners(ctx);
  init_credits(ctx);
  init_blue_flame(ctx);
  init_substitutes(ctx);
}

}  // namespace fernholt::braxother
