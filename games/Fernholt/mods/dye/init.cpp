// The dyes, their aliases and recipes: the set both games share.
#include "games/Fernholt/mods/dye/dye.h"

#include "builtin/game/dye.h"

namespace fernholt::dye {

void init(qv::ModContext& ctx) { qv::builtin::dye::register_dyes(ctx); }

}  // namespace fernholt::dye
