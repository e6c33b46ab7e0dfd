// The dyes, their aliases and recipes: the set both games share.
#include "builtin/game/dye.h"
#include "games/Ashenvael/mods/dye/dye.h"

namespace ashenvael::dye {

void init(qv::ModContext& ctx) { qv::builtin::dye::register_dyes(ctx); }

}  // namespace ashenvael::dye
