// The mod's entry point: the engine (triggers, dialog, commands, the world file), then the catalogue.
#include "games/Ashenvael/mods/awards/awards.h"

namespace ashenvael::awards {

void init(qv::ModContext& ctx) {
  init_engine(ctx);
  register_catalogue(ctx.server());
}

}  // namespace ashenvael::awards
