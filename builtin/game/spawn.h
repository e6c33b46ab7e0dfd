// The spawn module: where new and respawning players are placed — at the setting
// `static_spawnpoint` when it holds a valid position, else at a safe spot: a walkable,
// harmless node (not a liquid) with two free, harmless nodes above it. The search asks the
// map generator for the ground level of columns in widening rings around the origin, out to
// thousands of nodes, and generates only the columns whose estimate is dry land, taking a spot
// only where the ground lies where the estimate put it (not a tree top or a cave mouth); where the
// generator has no terrain it looks at the loaded world near the origin. With no safe spot, the
// player stands on top of the highest node of the origin column, in the open air. The spot
// found is kept and used again while it still holds a body.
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

struct FoundSpawn {
  Vec3f pos;
  bool safe = false;  // false: the origin column's top, where no safe spot was found
};

struct SpawnState {
  CallbackList<RespawnFn> respawn_handlers;
  CallbackList<PlayerFn> new_player_handlers;
  std::optional<FoundSpawn> found;
};

// The static spawn point; nullopt when unset or invalid.
std::optional<Vec3f> static_spawnpoint(Server& server);
// A standing position on a safe node as near (0, 0) as the search finds one.
std::optional<Vec3f> find_safe_spawn(Server& server);
// Where a player is placed: the static spawn point, else a safe spot, else the top of the
// origin column.
Vec3f spawn_position(Server& server);
void place_at_spawn(Server& server, ObjectHandle player);

void init_spawn(ModContext& ctx);

}  // namespace qv::builtin
