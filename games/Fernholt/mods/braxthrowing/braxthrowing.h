// The Fernholt mod `braxthrowing`: bows and crossbows that fire the ammunition lying right of
// them in "main", the arrows and bolts they fire, and throwing axes.
//
// The lists `arrows` and `bolts` pair an ammunition item with the projectile entity a launcher
// spawns for it; mods loaded later append rows (the potion arrows). A launcher's reload is per
// player and kind, counted down once a second by one shared tick and shown on the HUD.
// The start-up registers the launchers, then the ammunition kinds (arrow, mithril arrow, fire
// arrow, blue fire arrow, magical arrow, bolt, mithril bolt, fire bolt), then the axes.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/server/server.h"

namespace fernholt::braxthrowing {

void init(qv::ModContext& ctx);

struct AmmoRow {
  std::string item;    // the ammunition item
  std::string entity;  // the projectile entity a launcher spawns for it
};

enum class LauncherKind { Bow, Crossbow };

// A player's reload indicator: an image and a text element.
struct ReloadHud {
  uint32_t image = 0, text = 0;
};

struct ThrowingState {
  std::vector<AmmoRow> arrows, bolts;
  // Whole seconds of reload left by player name (0 = ready); made at a player's first shot.
  std::map<std::string, int> time_bow, time_crossbow;
  std::map<std::string, ReloadHud> hud_bow, hud_crossbow;
  float tick = 0;  // seconds since the last reload tick, shared by everybody
  // The draw of an axe's return (1..4, all but 3 bring it back); unset: the server's generator.
  std::function<int64_t(int64_t lo, int64_t hi)> random;
  // The content id of `kLight`, looked up at the first flight step after the registry froze.
  std::optional<qv::ContentId> light_id;
};

// Appends a row to the list a bow searches / a crossbow searches. Nothing removes rows.
void append_arrow(qv::Server& server, AmmoRow row);
void append_bolt(qv::Server& server, AmmoRow row);
const std::vector<AmmoRow>& arrows(qv::Server& server);
const std::vector<AmmoRow>& bolts(qv::Server& server);

// Throws one axe of the kind the player wields ("braxthrowing:axe_<A>"); true when it flies.
bool throw_axe(qv::Server& server, qv::ObjectHandle player, const std::string& axe);

// The projectile entity every shot and throw spawns; its whole state.
struct ProjectileData {
  float timer = 0;
  std::optional<qv::Vec3f> lastpos;
  qv::ObjectHandle shooter;  // resolved at each use: gone when the shooter left
};

// The light a fire projectile carries, and the entity of dropped items no projectile hits.
inline constexpr const char* kLight = "braxthrowing:light";
inline constexpr const char* kSound = "braxthrowing_sound";

}  // namespace fernholt::braxthrowing
