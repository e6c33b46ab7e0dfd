// The Ashenvael mod `timed_effects`: timed effects on players.
//
// Other mods register effect types with an apply and a cancel callback; the framework applies an
// effect to a player for some seconds (or, for a repeating type, some repetitions), keeps at most
// one active effect per exclusive group, lists the active effects on the HUD with the time they
// have left, ends them at time-up and at death, freezes them when the player leaves and starts
// them again at the next join, also after a restart through the world file "timed_effects.vld".
// The framework itself never changes physics, privileges or health: the types' callbacks do.
//
// Running effects count in server game time (the delayed end call, the HUD seconds and the saved
// time left agree under stepping); the records' start times are wall-clock seconds.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/value.h"
#include "engine/server/server.h"

namespace ashenvael::timed_effects {

// The record of one effect on one player (in memory, in the frozen lists and in the world file).
struct Effect {
  int64_t effect_id = 0;
  std::string effect_type_id;
  std::string playername;
  int64_t start_time = 0;  // wall clock, whole seconds
  // Plain: the duration while active, the seconds left when frozen. Repeating: repetitions left.
  double time_left = 0;
  int64_t repeat_interval_start_time = 0;  // wall clock, whole seconds
  std::optional<double> repeat_interval_time_left;
  qv::Value metadata;  // what apply answered (plain effects)
  // Game time at application and at the start of the current wait for a repetition.
  double started_at = 0;
  double repeat_started_at = 0;
};

// nullopt refuses the effect; any other answer (also nil) is the effect's metadata.
using ApplyFn = std::function<std::optional<qv::Value>(qv::Server&, qv::ObjectHandle player)>;
using CancelFn = std::function<void(qv::Server&, const Effect& effect, qv::ObjectHandle player)>;

struct EffectType {
  std::string description;
  std::string icon;  // "" : no icon
  std::vector<std::string> groups;
  ApplyFn apply;
  CancelFn cancel;  // empty: does nothing
  bool hidden = false;
  bool cancel_on_death = true;
  std::optional<double> repeat_interval;  // set: a repeating type
};

// The settings constants; a server setting "timed_effects_<name>" overrides each.
struct EffectSettings {
  bool use_hud = true;
  bool use_autosave = true;
  double autosave_time = 120;
  bool use_examples = false;
};
EffectSettings read_settings(qv::Server& server);

struct HudInfo {
  std::optional<uint32_t> text_id, icon_id;
  int pos = 0;
  // The shown effect and its type, so the refresh reads no maps. Both outlive the line: a
  // line goes before its effect, and types are never removed.
  const struct Effect* effect = nullptr;
  const struct EffectType* type = nullptr;
};

// The mod's state, owned by the server.
struct State {
  std::map<std::string, EffectType> effect_types;
  std::map<int64_t, Effect> effects;
  std::map<std::string, std::vector<Effect>> inactive_effects;
  std::map<std::string, std::map<int64_t, HudInfo>> hudinfos;
  int64_t last_effect_id = 0;
  EffectSettings settings;
  double globalstep_timer = 0, autosave_timer = 0;
  std::map<std::string, int> physics_holds;  // player name → effects now overriding its physics
};

inline constexpr const char* kWorldFile = "timed_effects.vld";
inline constexpr int kLastHudSlot = 20;

void register_effect_type(qv::Server& server, const std::string& effect_type_id, EffectType type);
// The new effect's id, or nullopt when it was refused (not a player, unknown type, apply refused).
// `duration`: seconds of a plain type, repetitions of a repeating type.
std::optional<int64_t> apply_effect_type(qv::Server& server, const std::string& effect_type_id, double duration,
                                         qv::ObjectHandle player,
                                         std::optional<double> repeat_interval_time_left = std::nullopt);
void cancel_effect(qv::Server& server, int64_t effect_id);
void cancel_effect_group(qv::Server& server, const std::string& groupname, const std::string& playername);
void cancel_effect_type(qv::Server& server, const std::string& effect_type_id, bool cancel_all,
                        const std::string& playername);
// The player's active effects; empty when no such player is online.
std::vector<Effect> get_player_effects(qv::Server& server, const std::string& playername);
// Seconds left of an active plain effect; nullopt for an id that is not active or a repeating effect.
std::optional<double> get_remaining_effect_time(qv::Server& server, int64_t effect_id);
int64_t next_effect_id(qv::Server& server);
// Sets the texts of the player's lines to the time their effects have left now.
void hud_update(qv::Server& server, qv::PlayerObject& player);
// Writes the world file; false when the write failed.
bool save_to_file(qv::Server& server);

// The shared "physics overridden" mark: every effect that overrides a player's physics holds it
// while it lasts; the armour leaves the player's physics alone while any hold remains.
void hold_physics(qv::Server& server, const std::string& playername);
void release_physics(qv::Server& server, const std::string& playername);
bool physics_overriden(qv::Server& server, const std::string& playername);

// The example effect types and chat commands (loaded when use_examples is on).
void load_examples(qv::Server& server);
inline constexpr int kStressTestMax = 10000;

void init(qv::ModContext& ctx);

}  // namespace ashenvael::timed_effects
