// The Fernholt mod `braxpotion`: potions that change a player's movement physics or add health
// or breath each second for a while, their arrows, and the per-player potion state.
//
// Effects add up: a drink adds its deltas (or rate) to the player's state and a delayed call
// takes exactly those away again after the duration. An end does nothing when the player has
// left since the drink (the session number differs), or respawned without revive (the respawn
// count differs). Physics factors go into the player's physics as the source "braxpotion".
// Once a second the health and breath rates are applied to every connected player who is alive.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/server/server.h"

namespace fernholt::braxpotion {

// One online player's potion state (read by the stamina sprint).
struct PotionState {
  double speed = 1, jump = 1, gravity = 1;  // factors: 1 plus the running physics deltas
  double air = 0, hp = 0;                   // breath and health added each second
  int alive = 1;  // 0 from a respawn without revive until the next per-second step
};

struct PotionMod {
  std::map<std::string, PotionState> players;  // online players
  std::map<std::string, int> deaths;           // respawns without revive (from 2), until leave
  std::map<std::string, uint64_t> sessions;    // joins of each name, never dropped
  float timer = 0;                             // seconds since the last per-second pass
};
inline PotionMod& braxpotion(qv::Server& server) { return server.state<PotionMod>(); }

enum class EffectKind { Physics, Health, Breath };

// The deltas a physics potion's item carries (def.ext).
struct PhysicsDeltas {
  double speed = 0, jump = 0, gravity = 0;
};

struct PotionStrength {
  int type = 1;
  double hp = 3, br = 3;  // rates of a health or breath potion
  double time = 0;        // seconds a health or breath effect lasts
  PhysicsDeltas effects;
};

struct PotionDef {
  EffectKind effect = EffectKind::Physics;
  std::string texture;  // image stem; the short name when empty
  std::vector<PotionStrength> types;
};

// Registers the six potions "braxpotion:<short>_power<n>" and "_corruption<n>" and their arrows.
// `duration`: seconds a physics effect of any strength lasts.
void register_potion(qv::ModContext& ctx, const std::string& short_name, const std::string& display_name,
                     double duration, const PotionDef& def);
// Starts a physics effect of the item for the player; nothing without the item's deltas.
void grant(qv::Server& server, double duration, const std::string& player, const std::string& item,
           const std::string& display_name, bool corruption);
void add_prefs(qv::Server& server, const std::string& player, double speed, double jump, double gravity);
// Sets the player's potion physics to the state's factors.
void refresh(qv::Server& server, const std::string& player);
// The drink of a potion item by a player, as drinking or an arrow hit gives it (no item taken).
void drink_effect(qv::Server& server, const std::string& item, qv::ObjectHandle player);
// The per-second pass over the connected players.
void apply_rates(qv::Server& server);

// The potion arrow of one potion item: item, entity, recipe, row in `arrows`.
void register_arrow(qv::ModContext& ctx, const std::string& potion, const std::string& description,
                    const std::string& image);

void init(qv::ModContext& ctx);

}  // namespace fernholt::braxpotion
