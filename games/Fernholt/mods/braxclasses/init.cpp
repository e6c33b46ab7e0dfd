// Start-up of `braxclasses`: its modules in order (the conversion of old privileges is
// registered before the race chooser's join handler).
#include "games/Fernholt/mods/braxclasses/braxclasses.h"

namespace fernholt::braxclasses {

void init(qv::ModContext& ctx) {
  init_races(ctx);
  init_allies(ctx);
  init_chooser(ctx);
  init_immunity(ctx);
}

}  // namespace fernholt::braxclasses
