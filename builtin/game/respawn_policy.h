// The respawn policy: on a new player and on every respawn the lists "main" and "craft" are
// emptied (every slot cleared, sizes kept) unless the player attribute `respawn_type` is
// exactly "2" (a revive: inventory and place kept). One handler serves both events: false
// after emptying (the engine places the player), true after a revive (the player stays).
// It touches no other list and never moves a player itself.
//
// install_respawn_policy puts the handler first into the spawn module's new-player and respawn
// lists (SpawnState), which the spawn module runs from handlers registered before any game mod,
// so the policy runs before every game's new-player and respawn handlers.
#pragma once

#include "engine/server/server.h"

namespace qv::builtin {

inline constexpr const char* kRespawnTypeAttribute = "respawn_type";
inline constexpr const char* kReviveMode = "2";

bool is_revive(const PlayerObject& player);
bool apply_respawn_policy(Server& server, ObjectHandle player);
void install_respawn_policy(ModContext& ctx);

}  // namespace qv::builtin
