// The modules of the base mod whose content the game's later building steps bring: the
// privilege chat commands, the recipes, the aliases of older versions and the tree builders. Each keeps its place in the start-up order.
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::default_ {

void init_chatcommands(qv::ModContext&) {}
void init_legacy(qv::ModContext&) {}
void init_trees(qv::ModContext&) {}

}  // namespace fernholt::default_
