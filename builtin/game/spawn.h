// The spawn module: where new and respawning players are placed — at the setting
// `static_spawnpoint` when it holds a valid position, else at a safe spot found near the
// origin (a walkable node with two free, harmless nodes above it).
//
// Respawn order: the module registers one respawn handler, before any game mod loads. It runs
// the handlers of SpawnState::respawn_handlers in order (every one runs; any true means "the
// position is handled"); when none handled it, the player is placed at the spawn. It answers
// true either way, so the engine does not move the player again. A game policy that must run
// first among the respawn handlers goes into respawn_handlers (and new_player_handlers).
#pragma once

#include <optional>
#include <vector>

#include "engine/server/server.h"

namespace qv::builtin {

struct SpawnState {
  CallbackList<RespawnFn> respawn_handlers;
  CallbackList<PlayerFn> new_player_handlers;
};

// The static spawn point; nullopt when unset or invalid.
std::optional<Vec3f> static_spawnpoint(Server& server);
// A standing position on a safe node near (0, 0), searching the loaded and generated world.
std::optional<Vec3f> find_safe_spawn(Server& server);
// Where a player is placed: the static spawn point, else a safe spot, else the origin.
Vec3f spawn_position(Server& server);
void place_at_spawn(Server& server, ObjectHandle player);

void init_spawn(ModContext& ctx);

}  // namespace qv::builtin
