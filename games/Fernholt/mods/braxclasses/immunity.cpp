// Damage immunity after entering the world for the first time, respawning and reviving: the
// health is set to 20 at every whole second of a running protection, with red notices at its
// start and end. The new-player handler also hands out the wizard kit.
#include <cmath>

#include "builtin/orvendel/server.h"
#include "engine/core/text.h"
#include "engine/server/damage.h"
#include "games/Fernholt/mods/braxclasses/braxclasses.h"

namespace fernholt::braxclasses {

namespace {

constexpr const char* kEndNotice = "[NOTICE] You are NO LONGER immune to damage!";

std::string red(const std::string& text) { return "\x1b(c@#ff0000)" + text + "\x1b(c@#ffffff)"; }

// A number as written in the settings: 5, not 5.0; 2.5 stays 2.5.
std::string plain_number(double minutes) {
  std::string s = std::to_string(minutes);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

void notice_twice(qv::Server& server, const std::string& name, const std::string& text) {
  server.chat_send_player(name, red(text));
  server.chat_send_player(name, red(text));
}

std::string start_notice(qv::Server& server, double minutes) {
  return "[" + plain_number(minutes) + qv::builtin::fgettext(server, " Minutes") + "] " +
         qv::builtin::fgettext(server, "You are immune to damage now, venture to a safe area and Good luck!");
}

// One health reset at each whole second 1..`seconds` after `start` (game time), for as long as
// the player is present; a dead player is not brought back to life by it. Each reset is timed
// from the start, so late steps do not make the resets drift.
void reset_health(qv::Server& server, qv::ObjectHandle player, double start, int second, int seconds) {
  if (second > seconds) return;
  server.after(std::max(0.0, start + second - server.game_time()), [player, start, second, seconds](qv::Server& s) {
    const qv::PlayerObject* p = s.player(player);
    if (!p) return;
    if (!p->is_dead()) s.objects().set_hp(s, player, 20);
    reset_health(s, player, start, second + 1, seconds);
  });
}

void protect(qv::Server& server, qv::ObjectHandle player, double minutes, double start_at, double end_at) {
  const qv::PlayerObject* p = server.player(player);
  if (!p) return;
  const std::string name = p->name();
  const int seconds = static_cast<int>(std::lround(minutes * 60));
  reset_health(server, player, server.game_time(), 1, seconds);
  server.after(start_at, [name, minutes](qv::Server& s) { notice_twice(s, name, start_notice(s, minutes)); });
  server.after(std::max(0.0, end_at), [name](qv::Server& s) { notice_twice(s, name, kEndNotice); });
}

double minutes_setting(qv::Server& server, const char* key, double fallback) {
  const auto text = server.settings().get(key);
  const auto n = text ? qv::parse_number(*text) : std::nullopt;
  return n ? *n : fallback;
}

bool setting_on(qv::Server& server, const char* key, bool fallback = false) {
  return server.settings().get_bool(key).value_or(fallback);
}

// Damage is on unless the setting turns it off, as the engine reads it.
bool damage_on(qv::Server& server) { return qv::damage_enabled(server.settings()); }

void on_new_player(qv::Server& server, qv::ObjectHandle player) {
  const qv::PlayerObject* p = server.player(player);
  if (!p) return;
  if (server.get_player_privs(p->name()).count(kWizard)) give_kit(server, player, "wizard");
  if (setting_on(server, "disable_immune_spawn") || !damage_on(server)) return;
  const ImmunityTimes& t = server.state<BraxclassesState>().immunity;
  protect(server, player, t.newplayer, 5, t.newplayer * 60);
}

bool on_respawn(qv::Server& server, qv::ObjectHandle player) {
  const qv::PlayerObject* p = server.player(player);
  if (!p || !damage_on(server)) return false;
  const ImmunityTimes& t = server.state<BraxclassesState>().immunity;
  const bool revive = p->get_meta().get_string("respawn_type") == "2";
  const double minutes = revive ? t.revive : t.respawn;
  const double seconds = std::round(minutes * 60);
  server.log().write(qv::LogLevel::None, "add hp protect " + plain_number(seconds));
  // The end notice comes two seconds before the last reset (never before the event itself).
  protect(server, player, minutes, 1, seconds - 2);
  return false;
}

}  // namespace

void init_immunity(qv::ModContext& ctx) {
  qv::Server& server = ctx.server();
  ImmunityTimes& t = ctx.state<BraxclassesState>().immunity;
  t.newplayer = minutes_setting(server, "immune.damage.time.newplayer.minutes", 5);
  t.respawn = minutes_setting(server, "immune.damage.time.respawn.minutes", 1);
  t.revive = minutes_setting(server, "immune.damage.time.revive.minutes", 3);
  server.log().write(qv::LogLevel::None, "newplayer_time: " + plain_number(std::round(t.newplayer * 60)) + " " +
                                             plain_number(std::round(t.revive * 60)) + " " +
                                             plain_number(std::round(t.respawn * 60)));
  ctx.on(server.events().on_newplayer, on_new_player);
  ctx.on(server.events().on_respawnplayer, on_respawn);
}

}  // namespace fernholt::braxclasses
