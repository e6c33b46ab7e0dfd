/*
 * Runs the engine's built-in init_misc setup for this mod, passing it the mod's own folder and an
 * empty list of overrides.
 */
#include "games/Ashenvael/mods/orvendel_init_misc/orvendel_init_misc.h"

namespace ashenvael::orvendel_init_misc {

const std::vector<qv::builtin::init_misc::GroupPair>& game_overrides() {
  static const std::vector<qv::builtin::init_misc::GroupPair> kNone;
  return kNone;
}

void init(qv::ModContext& ctx) {
  qv::builtin::init_misc::init_mod(ctx, {.mod_folder = ctx.mod_path(), .game_overrides = game_overrides()});
}

}  // namespace ashenvael::orvendel_init_misc
