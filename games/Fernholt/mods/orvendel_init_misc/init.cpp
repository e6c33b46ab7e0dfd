/*
 * Passes the shared init_misc start-up this mod's folder and three group-to-item pairs, which are
 * built on the first call and then kept for the program's life.
 */
#include "games/Fernholt/mods/orvendel_init_misc/orvendel_init_misc.h"

namespace fernholt::orvendel_init_misc {

const std::vector<qv::builtin::init_misc::GroupPair>& game_overrides() {
  static const std::vector<qv::builtin::init_misc::GroupPair> kPairs = {
      {"group:mushroom", "braxfarming:red_mushroom"},
      {"group:tree", "default:tree"},
      {"group:salad", "braxfarming:cabbage"},
  };
  return kPairs;
}

void init(qv::ModContext& ctx) {
  qv::builtin::init_misc::init_mod(ctx, {.mod_folder = ctx.mod_path(), .game_overrides = game_overrides()});
}

}  // namespace fernholt::orvendel_init_misc
