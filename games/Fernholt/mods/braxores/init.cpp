// Start-up of the metals mod: materials first, then ores, tools, moon-letter nodes, stairs, recipes.
#include "games/Fernholt/mods/braxores/braxores.h"

namespace fernholt::braxores {

void init(qv::ModContext& ctx) {
  register_materials(ctx);
  register_ores(ctx);
  register_tools(ctx);
  register_moon_letters(ctx);
  register_stairs(ctx);
  register_recipes(ctx);
}

}  // namespace fernholt::braxores
