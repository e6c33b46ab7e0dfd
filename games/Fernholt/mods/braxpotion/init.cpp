// The potion state, drinking, effect ends, the per-second pass, the handlers and `effect`.
#include <algorithm>
#include <cmath>

#include "builtin/game/item.h"
#include "engine/core/text.h"
#include "games/Fernholt/mods/braxpotion/braxpotion.h"
#include "games/Fernholt/mods/braxpotion/brewing.h"
#include "games/Fernholt/mods/braxpotion/potions.h"

namespace fernholt::braxpotion {

namespace {

using qv::ObjectHandle;
using qv::Server;

// Keeps each online player's running potion totals and applies them. drink_effect sends physics
// potions to grant and the others to start_rate; both add to the player's PotionState at once and
// schedule a callback that takes the same amount away later. That callback carries a Ticket and
// does nothing if the player has since rejoined or had a full respawn, because the state was
// started afresh then. Physics totals reach the player through refresh, while health and breath
// rates are applied by apply_rates from the step handler.
constexpr const char* kPhysicsSource = "braxpotion";
constexpr int kMaxHp = 20, kMaxBreath = 20;

// Who an effect belongs to: its end applies only while both still hold.
struct Ticket {
  std::string player;
  uint64_t session = 0;
  int deaths = 0;
};

// Must be called when the effect starts, since it records the counters of that moment. A player
// without a deaths entry counts as 0.
Ticket ticket_for(Server& server, const std::string& player) {
  PotionMod& mod = braxpotion(server);
  const auto d = mod.deaths.find(player);
  return {player, mod.sessions[player], d == mod.deaths.end() ? 0 : d->second};
}

// Returns the live state, or null if the effect has outlived the session or life it began in.
// Callers must not subtract anything on null, or a fresh state would drop below its defaults.
PotionState* still_current(Server& server, const Ticket& t) {
  PotionMod& mod = braxpotion(server);
  const auto st = mod.players.find(t.player);
  if (st == mod.players.end() || mod.sessions[t.player] != t.session) return nullptr;
  const auto d = mod.deaths.find(t.player);
  return (d == mod.deaths.end() ? 0 : d->second) == t.deaths ? &st->second : nullptr;
}

// Anything but Health selects air, so Physics must not get here; drink_effect sends that kind to
// grant instead.
double& rate_field(PotionState& st, EffectKind kind) { return kind == EffectKind::Health ? st.hp : st.air; }

void start_rate(Server& server, const std::string& player, EffectKind kind, double rate, double time) {
  PotionMod& mod = braxpotion(server);
  const auto st = mod.players.find(player);
  if (st == mod.players.end()) return;
  // Rates add up, so limpe power 1 and corruption 1 give 2 - 2 = 0 while both run. Each callback
  // removes only its own share, leaving overlapping drinks intact.
  rate_field(st->second, kind) += rate;
  server.after(time, [t = ticket_for(server, player), kind, rate](Server& s) {
    if (PotionState* now = still_current(s, t)) rate_field(*now, kind) -= rate;
  });
}

// Rounds to six decimals so that leftovers of repeated adding and subtracting do not show in the
// chat.
std::string number(double v) { return qv::format_number(std::round(v * 1e6) / 1e6); }

void reset(PotionState& st, int alive) { st = PotionState{.alive = alive}; }

void on_join(Server& server, ObjectHandle ref) {
  const qv::PlayerObject* p = server.player(ref);
  if (!p) return;
  PotionMod& mod = braxpotion(server);
  // The new number makes callbacks from an earlier session stale. on_leave erases the state and
  // the deaths but keeps this counter, which is what tells the sessions apart.
  ++mod.sessions[p->name()];
  mod.players[p->name()] = PotionState{};
}

void on_leave(Server& server, ObjectHandle ref, bool) {
  const qv::PlayerObject* p = server.player(ref);
  if (!p) return;
  braxpotion(server).players.erase(p->name());
  braxpotion(server).deaths.erase(p->name());
}

bool on_respawn(Server& server, ObjectHandle ref) {
  qv::PlayerObject* p = server.player(ref);
  // Respawn type 2 keeps the state and the death count, so running effects go on and still end on
  // time.
  if (!p || p->get_meta().get_string("respawn_type") == "2") return false;
  PotionMod& mod = braxpotion(server);
  reset(mod.players[p->name()], 0);
  const auto d = mod.deaths.find(p->name());
  // The first respawn goes from no entry, read as 0, to 2, and later ones add 1. The value differs
  // from the one in older tickets each time, so their callbacks stop applying.
  mod.deaths[p->name()] = d == mod.deaths.end() ? 2 : d->second + 1;
  // Resetting the state does not touch the player object, so the old factor would stay in force
  // without this.
  p->set_physics_factor(kPhysicsSource, {1, 1, 1});
  return false;
}

std::pair<bool, std::string> effect_command(Server& server, const std::string& name, const std::string&) {
  std::string out = "effects:";
  PotionMod& mod = braxpotion(server);
  if (const auto st = mod.players.find(name); st != mod.players.end()) {
    const PotionState& s = st->second;
    for (const auto& [field, v] : {std::pair{"speed", s.speed}, {"jump", s.jump}, {"gravity", s.gravity},
                                   {"air", s.air}, {"hp", s.hp}})
      out += std::string("\n") + field + "=" + number(v);
  }
  server.chat_send_player(name, out);
  return {true, ""};
}

}  // namespace

// Changes only the stored totals; refresh must follow for the player to feel it.
void add_prefs(Server& server, const std::string& player, double speed, double jump, double gravity) {
  PotionMod& mod = braxpotion(server);
  const auto st = mod.players.find(player);
  if (st == mod.players.end()) return;
  st->second.speed += speed;
  st->second.jump += jump;
  st->second.gravity += gravity;
}

void refresh(Server& server, const std::string& player) {
  qv::PlayerObject* p = server.player(player);
  const auto st = braxpotion(server).players.find(player);
  if (!p || st == braxpotion(server).players.end()) return;
  p->set_physics_factor(kPhysicsSource, {static_cast<float>(st->second.speed), static_cast<float>(st->second.jump),
                                         static_cast<float>(st->second.gravity)});
}

void grant(Server& server, double duration, const std::string& player, const std::string& item,
           const std::string& display_name, bool corruption) {
  const qv::ItemDef* def = server.registry().item(item);
  const PhysicsDeltas* deltas = def ? def->ext.get<PhysicsDeltas>() : nullptr;
  if (!deltas || !braxpotion(server).players.count(player)) return;
  const double sign = corruption ? -1 : 1;
  // The signed values are kept for the callback, which undoes exactly what was added. Ent Draught
  // corruption 3 turns speed 3 into -3, so a fresh player goes from 1 to -2 and later back to 1.
  const PhysicsDeltas d{sign * deltas->speed, sign * deltas->jump, sign * deltas->gravity};
  add_prefs(server, player, d.speed, d.jump, d.gravity);
  refresh(server, player);
  server.chat_send_player(player, "You are under the effects of the " + display_name + " potion.");
  server.after(duration, [t = ticket_for(server, player), d, display_name](Server& s) {
    if (!still_current(s, t)) return;
    add_prefs(s, t.player, -d.speed, -d.jump, -d.gravity);
    refresh(s, t.player);
    s.chat_send_player(t.player, "The effects of the " + display_name + " potion have worn off.");
  });
}

void drink_effect(Server& server, const std::string& item, ObjectHandle player) {
  const PotionInfo* info = potion_info(server, item);
  const std::string name = qv::builtin::player_name_of(server, player);
  // Items without potion data and objects without a player name have no effect.
  if (!info || name.empty()) return;
  if (info->kind == EffectKind::Physics)
    grant(server, info->duration, name, item, info->display_name, info->corruption);
  else
    start_rate(server, name, info->kind, info->rate, info->time);
}

// Adds each rate once per call and clamps the result: 18 health with a rate of 4 makes 22, which
// is set as 20.
void apply_rates(Server& server) {
  for (auto& [name, st] : braxpotion(server).players) {
    qv::PlayerObject* p = server.player(name);
    if (!p) continue;
    // A dead player's rates wait for the respawn (which resets them), so death is not undone.
    if (st.hp != 0 && p->get_hp() > 0)
      server.objects().set_hp(server, p->ref(), std::clamp(static_cast<int>(p->get_hp() + st.hp), 0, kMaxHp));
    if (st.air != 0)
      server.objects().set_breath(p->ref(), std::clamp(static_cast<int>(p->get_breath() + st.air), 0, kMaxBreath));
    if (st.alive != 1) st.alive = 1;
  }
}

void init(qv::ModContext& ctx) {
  register_cauldron(ctx);
  Server& server = ctx.server();
  server.add_callback(server.events().on_joinplayer, on_join);
  server.add_callback(server.events().on_leaveplayer, on_leave);
  server.add_callback(server.events().on_respawnplayer, on_respawn);
  server.add_callback(server.events().on_step, [](Server& s, float dtime) {
    PotionMod& mod = braxpotion(s);
    mod.timer += dtime;
    if (mod.timer <= 1) return;
    // Time beyond the second is dropped, not carried over: with steps of 0.4 s the pass comes at
    // 1.2 s and counting restarts from 0.
    mod.timer = 0;
    apply_rates(s);
  });
  ctx.registry().register_chatcommand("effect", {.params = "none", .description = "get effect info",
                                                 .func = effect_command});
  register_families(ctx);
  register_brewing(ctx);
}

}  // namespace fernholt::braxpotion
