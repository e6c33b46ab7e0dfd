// Fernholt's start-up mod `orvendel_init_misc`: connects the game to the native app shell. It
// loads the saved-position module and, once the server is up, hands the shell the game's strings
// (data/new_str.txt) and the craft-guide group map, and creates the free-standing inventories of
// the native inventory screens. The shared behaviour is builtin/orvendel/init_misc_common.h; this
// game adds mushrooms, trees and salads to the override list.
#pragma once

#include <vector>

#include "builtin/orvendel/init_misc_common.h"

namespace fernholt::orvendel_init_misc {

// The pairs this game sends after the common overrides.
const std::vector<qv::builtin::init_misc::GroupPair>& game_overrides();

void init(qv::ModContext& ctx);

}  // namespace fernholt::orvendel_init_misc
