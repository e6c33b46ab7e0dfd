/*
 * Lends a revived player the immortal armour group for a limited game time, then restores the
 * earlier rating. An entry in ReviveImmunity::players means the group is on loan: start writes it,
 * end removes it and gives the rating back. The respawn handler chooses between the two, the step
 * handler ends what is due and the leave handler ends early.
 */
#include "builtin/game/revive_immunity.h"

#include <vector>

#include "builtin/game/respawn_policy.h"

namespace qv::builtin {

namespace {

constexpr const char* kImmortalGroup = "immortal";

ReviveImmunity& state(Server& server) { return server.state<ReviveImmunity>(); }

void start(Server& server, PlayerObject& player) {
  const double seconds = server.settings().get_number(kReviveImmunitySetting).value_or(kDefaultReviveImmunity);
  if (seconds <= 0) return;
  auto& players = state(server).players;
  Groups groups = player.get_armor_groups();
  ReviveImmunity::Entry entry{server.game_time() + seconds, std::nullopt};
  // Without this branch a second revive would take the lent rating 1 for the player's own, and end
  // would leave it on for good. Revived at game time 100 and again at 105 with 10 seconds, the
  // player is immune until 115.
  if (auto it = players.find(player.name()); it != players.end()) {
    entry.had_group = it->second.had_group;  // a second revive extends the first
  } else if (auto g = groups.find(kImmortalGroup); g != groups.end()) {
    entry.had_group = g->second;
  }
  groups[kImmortalGroup] = 1;
  player.set_armor_groups(std::move(groups));
  players[player.name()] = entry;
}

void end(Server& server, const std::string& name) {
  auto& players = state(server).players;
  auto it = players.find(name);
  if (it == players.end()) return;
  const std::optional<int> had = it->second.had_group;
  // name is still used after the erase, so it must not refer to the entry's own key.
  players.erase(it);
  PlayerObject* p = server.player(name);
  if (!p) return;
  // Read afresh, so changes made to other groups in the meantime survive.
  Groups groups = p->get_armor_groups();
  if (had)
    groups[kImmortalGroup] = *had;
  else
    groups.erase(kImmortalGroup);
  p->set_armor_groups(std::move(groups));
}

void expire(Server& server) {
  // Names are copied first because end erases from the map being walked.
  std::vector<std::string> due;
  for (const auto& [name, entry] : state(server).players)
    if (server.game_time() >= entry.until) due.push_back(name);
  for (const auto& name : due) end(server, name);
}

}  // namespace

bool is_revive_immune(Server& server, const std::string& name) { return state(server).players.count(name) != 0; }

void install_revive_immunity(ModContext& ctx) {
  Server& s = ctx.server();
  ctx.on(s.events().on_respawnplayer, [](Server& srv, ObjectHandle player) {
    PlayerObject* p = srv.player(player);
    if (p && is_revive(*p))
      start(srv, *p);
    else if (p)
      end(srv, p->name());  // a plain respawn keeps nothing of an earlier revive
    return false;           // placement is the spawn module's and the respawn policy's
  });
  ctx.on(s.events().on_step, [](Server& srv, float) { expire(srv); });
  ctx.on(s.events().on_leaveplayer, [](Server& srv, ObjectHandle player, bool) {
    if (const PlayerObject* p = srv.player(player)) end(srv, p->name());
  });
}

}  // namespace qv::builtin
