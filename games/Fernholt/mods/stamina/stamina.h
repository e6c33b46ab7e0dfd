// Fernholt's hunger `stamina`: a level per player, normally 0 to 20, shown as the HUD bar
// "stamina" and stored as the count − 1 of a stack of ":" in the player's list "stamina".
//
// Nothing of it exists when `enable_damage` is off at load (`exists` answers false and the
// engine's own eating applies). With damage on, the eating step below replaces the server's
// (ItemDefaults::eat); the player handlers run only when `enable_stamina` is also on (default).
//
// Eating (food value, replacement, stack, player, pointed): the level before is noted, `eat`
// runs (a full player, level 20 or more, eats nothing; a positive value raises the level, not
// capped; 0 or less starts a poison chain; the sound "stamina_eat"; one item is taken; the
// replacement goes into the emptied hand, else "main", else the ground), the level after is
// noted (both readable in StaminaModState::last_eat), then the engine's on_item_eat callbacks run
// with the eaten stack; the first that answers a stack gives the result.
//
// One per-step callback keeps three timers shared by all players, tested in this order: the
// movement tick (0.5 s: exhaustion for walking or jumping, and sprinting: the special key with
// forward, no `fast`, level above 6, drains 0.175 a tick; only while the player's potion state
// reads 1 in speed, jump, gravity and breath does it touch physics, through its own source
// "sprint", taking speed to armour + 0.8 and jump to armour + 0.1, so in ordinary play, breath
// resting at 0, sprinting only drains stamina), the hunger tick (800 s: a
// level above 4 loses 1) and the health tick (4 s: heal 1 HP for 1 level at level ≥ 5 and
// ≥ HP with breath and no poison; below level 3 lose 1 HP).
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/server/server.h"

namespace fernholt::stamina {

inline constexpr double STAMINA_TICK = 800;
inline constexpr double STAMINA_TICK_MIN = 4;
inline constexpr double STAMINA_HEALTH_TICK = 4;
inline constexpr double STAMINA_MOVE_TICK = 0.5;
inline constexpr double STAMINA_EXHAUST_DIG = 3;
inline constexpr double STAMINA_EXHAUST_PLACE = 1;
inline constexpr double STAMINA_EXHAUST_MOVE = 1.5;
inline constexpr double STAMINA_EXHAUST_JUMP = 5;
inline constexpr double STAMINA_EXHAUST_CRAFT = 20;
inline constexpr double STAMINA_EXHAUST_PUNCH = 40;
inline constexpr double STAMINA_EXHAUST_LVL = 160;
inline constexpr int STAMINA_HEAL = 1;
inline constexpr double STAMINA_HEAL_LVL = 5;
inline constexpr int STAMINA_STARVE = 1;
inline constexpr double STAMINA_STARVE_LVL = 3;
inline constexpr double STAMINA_VISUAL_MAX = 20;
inline constexpr double SPRINT_SPEED = 0.8;
inline constexpr double SPRINT_JUMP = 0.1;
inline constexpr double SPRINT_DRAIN = 0.35;
inline constexpr const char* kSprintPhysicsSource = "sprint";
inline constexpr const char* kBarIcon = "stamina_hud_fg.png";
inline constexpr const char* kPoisonIcon = "stamina_hud_poison.png";
inline constexpr const char* kStoredItem = ":";

struct StaminaState {
  double level = STAMINA_VISUAL_MAX;
  double exhaust = 0;
  bool poison = false;
  uint32_t hud_id = 0;
};

// What the last eating step saw: the eater's level before and after `eat`.
struct EatLevels {
  std::optional<double> before, after;
};

struct StaminaModState {
  bool exists = false;  // damage was on at load
  bool sprint = true;   // the setting `sprint`
  std::map<std::string, StaminaState, std::less<>> players;
  double move_timer = 0, hunger_timer = 0, health_timer = 0;
  EatLevels last_eat;
};

void init(qv::ModContext& ctx);

// Whether the mod's table exists (damage was on at load); every other call needs it.
bool exists(qv::Server& server);
// The player's record; null without one.
const StaminaState* player_state(qv::Server& server, const std::string& player);
// Adds `amount` to the level within 0..20; false (nothing changed) for 0, or without a record.
bool change(qv::Server& server, qv::ObjectHandle player, double amount);
// The stamina part of eating; answers the stack the player holds afterwards.
qv::ItemStack eat(qv::Server& server, int food, const std::string& replace_with, qv::ItemStack stack,
                  qv::ObjectHandle player);
// The eating step that stands in the server's place while damage is on.
std::optional<qv::ItemStack> eat_step(qv::Server& server, int food, const std::string& replace_with,
                                      qv::ItemStack stack, qv::ObjectHandle player, const qv::PointedThing& pointed);
// Applies or lifts the sprint physics while the potion state reads 1/1/1/1 (else leaves the
// physics alone); false without a record.
bool set_sprinting(qv::Server& server, const std::string& player, bool sprinting);
// The per-step callback: the movement, hunger and health ticks.
void stamina_globaltimer(qv::Server& server, float dtime);
// Adds exhaustion; past 160 it starts again from 0 and costs one level.
void exhaust_player(qv::Server& server, qv::ObjectHandle player, double amount);

}  // namespace fernholt::stamina
