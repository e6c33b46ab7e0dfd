// The module of the base mod whose content a later building step brings: the privilege chat
// commands. It keeps its place in the start-up order.
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::default_ {

void init_chatcommands(qv::ModContext&) {}

}  // namespace fernholt::default_
