// Start-up of the blocks mod: the state object first, then the modules in their fixed order.
#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxblocks/modules.h"

namespace fernholt::braxblocks {

void init(qv::ModContext& ctx) {
  braxblocks(ctx.server()) = State{};
  wooden_stuff(ctx);
  misc(ctx);
  beds(ctx);
  music(ctx);
  decoration(ctx);
  chests(ctx);
  lamps(ctx);
  banners(ctx);
  doors(ctx);
  palantiri(ctx);
  crafting(ctx);
  guides(ctx);
}

}  // namespace fernholt::braxblocks
