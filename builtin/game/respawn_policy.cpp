/*
 * Tells a revive from a plain respawn by a player attribute and, through the spawn module's
 * handler lists, empties the inventory lists named below for the plain case.
 */
#include "builtin/game/respawn_policy.h"

#include "builtin/game/spawn.h"

namespace qv::builtin {

namespace {

constexpr const char* kEmptiedLists[] = {"main", "craft"};

}  // namespace

bool is_revive(const PlayerObject& player) {
  return player.get_meta().get_string(kRespawnTypeAttribute) == kReviveMode;
}

bool apply_respawn_policy(Server& server, ObjectHandle player) {
  PlayerObject* p = server.player(player);
  if (!p) return false;
  if (is_revive(*p)) return true;
  for (const char* list : kEmptiedLists)
    if (InventoryList* l = p->inventory().get_list(list)) l->clear();
  return false;
}

void install_respawn_policy(ModContext& ctx) {
  SpawnState& spawn = ctx.state<SpawnState>();
  // The answer is dropped here: the spawn module places a new player whatever the policy returns.
  ctx.on(spawn.new_player_handlers, [](Server& s, ObjectHandle player) { apply_respawn_policy(s, player); });
  ctx.on(spawn.respawn_handlers, apply_respawn_policy);
}

}  // namespace qv::builtin
