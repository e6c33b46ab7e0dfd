// The example effect types and their chat commands, loaded when use_examples is on.
#include <algorithm>

#include "engine/core/text.h"
#include "games/Ashenvael/mods/timed_effects/timed_effects.h"

namespace ashenvael::timed_effects {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Value;

constexpr const char* kTag = "[timed_effects] ";

// Reads the whole override, changes one field and writes it back, so a jump effect leaves the
// speed alone. The answer is an empty Value, which means applied with nothing to remember; nullopt
// would mean refused.
ApplyFn set_physics(float qv::PhysicsOverride::*field, float value) {
  return [field, value](Server& s, ObjectHandle player) -> std::optional<Value> {
    if (qv::PlayerObject* p = s.player(player)) {
      qv::PhysicsOverride o = p->get_physics_override();
      o.*field = value;
      p->set_physics_override(o);
    }
    return Value();
  };
}

// Sets the field back to the normal factor 1, not to what it was before the effect. That fits the
// groups: applying "high_speed" first ends a running "low_speed", so two effects of one group do
// not overlap on the same field.
CancelFn reset_physics(float qv::PhysicsOverride::*field) {
  return [apply = set_physics(field, 1)](Server& s, const Effect&, ObjectHandle player) { apply(s, player); };
}

// Runs once per repetition: ten repetitions give 10 HP, the 5 hearts the commands promise.
std::optional<Value> heal_one(Server& s, ObjectHandle player) {
  if (qv::PlayerObject* p = s.player(player)) s.objects().set_hp(s, player, p->get_hp() + 1);
  return Value();
}

// The id of the black image becomes the effect's metadata, which is how unblind finds the element
// again. Answering nullopt makes apply_effect_type record no effect, so there is nothing to cancel
// later.
std::optional<Value> blind(Server& s, ObjectHandle player) {
  qv::PlayerObject* p = s.player(player);
  if (!p) return std::nullopt;
  qv::HudElement e;
  e.type = "image";
  e.text = "timed_effects_example_black.png";
  e.position = {0.5f, 0.5f};
  e.scale = {-100, -100};  // negative scale: percent of the screen
  const uint32_t id = p->hud_add(e);
  // An id of 0 means that no element was made, so there is no id worth keeping.
  if (id == 0) {
    s.log().error(std::string(kTag) + "Could not make the HUD image of the blind effect for " + p->name() + ".");
    return std::nullopt;
  }
  return Value(id);
}

// Depends on blind having stored the HUD id as metadata. After a rejoin the effect is applied anew
// and gets a new id, so a saved one is not used here.
void unblind(Server& s, const Effect& e, ObjectHandle player) {
  if (qv::PlayerObject* p = s.player(player)) p->hud_remove(static_cast<uint32_t>(e.metadata.as_number()));
}

// Works on a copy of the full privilege set and stores it again, which keeps the player's other
// privileges. Adding one already held or erasing one not held changes nothing.
void set_priv(Server& s, const std::string& name, const std::string& priv, bool on) {
  qv::PrivSet privs = s.get_player_privs(name);
  if (on)
    privs.insert(priv);
  else
    privs.erase(priv);
  s.set_player_privs(name, privs);
}

struct ExampleType {
  const char* id;
  EffectType type;
};

// Types that share a group replace each other: both regenerations are in "health" and the three
// speed types in "speed". "stress" has no group, so any number of its effects can run side by
// side. Types without a cancel get an empty one when they are registered.
std::vector<ExampleType> example_types() {
  using O = qv::PhysicsOverride;
  // A type that refuses every time, to show the failure path: the null command answers that the
  // effect was not applied.
  auto refuse = [](Server&, ObjectHandle) -> std::optional<Value> { return std::nullopt; };
  auto nothing = [](Server&, ObjectHandle) -> std::optional<Value> { return Value(); };
  auto grant_fly = [](Server& s, ObjectHandle player) -> std::optional<Value> {
    if (qv::PlayerObject* p = s.player(player)) set_priv(s, p->name(), "fly", true);
    return Value();
  };
  // Uses the name stored in the effect, since privileges are kept by name and need no player
  // object.
  auto revoke_fly = [](Server& s, const Effect& e, ObjectHandle) { set_priv(s, e.playername, "fly", false); };
  return {
      {"null", {.description = "No effect", .apply = refuse}},
      {"blind", {.description = "Blind", .apply = blind, .cancel = unblind}},
      {"high_speed",
       {.description = "High speed", .groups = {"speed"}, .apply = set_physics(&O::speed, 4),
        .cancel = reset_physics(&O::speed)}},
      {"high_speed_hidden",
       {.description = "High speed", .groups = {"speed"}, .apply = set_physics(&O::speed, 4),
        .cancel = reset_physics(&O::speed), .hidden = true}},
      {"low_speed",
       {.description = "Low speed", .groups = {"speed"}, .apply = set_physics(&O::speed, 0.25f),
        .cancel = reset_physics(&O::speed)}},
      {"highjump",
       {.description = "Greater jump height", .icon = "timed_effects_example_highjump.png", .groups = {"jump"},
        .apply = set_physics(&O::jump, 2), .cancel = reset_physics(&O::jump)}},
      {"fly",
       {.description = "Fly mode available", .icon = "timed_effects_example_fly.png", .groups = {"fly"},
        .apply = grant_fly, .cancel = revoke_fly, .cancel_on_death = false}},
      {"regen",
       {.description = "Regeneration", .icon = "heart.png", .groups = {"health"}, .apply = heal_one,
        .repeat_interval = 1}},
      {"slowregen",
       {.description = "Slow Regeneration", .icon = "heart.png", .groups = {"health"}, .apply = heal_one,
        .repeat_interval = 3}},
      {"stress", {.description = "Stress Test Effect", .apply = nothing}},
  };
}

// The type must be an id registered from example_types(). The duration is in seconds for a plain
// type but counts repetitions for a repeating one.
struct ApplyCommand {
  const char* name;
  const char* description;
  const char* type;
  double duration;
};

// "slowregen" has duration 10 and an interval of 3, so it runs 10 * 3 = 30 seconds, while "regen"
// with the same 10 ends after 10.
constexpr ApplyCommand kApplyCommands[] = {
    {"null", "Does nothing.", "null", 5},
    {"blind", "Makes your screen black for a short time.", "blind", 5},
    {"fast", "Makes you fast for a short time.", "high_speed", 10},
    {"hfast", "Makes you fast for a short time (hidden effect).", "high_speed_hidden", 10},
    {"slow", "Makes you slow for a long time.", "low_speed", 120},
    {"highjump", "Makes you jump higher for a short time.", "highjump", 20},
    {"fly", "Grants you the fly privilege for a minute. You keep the effect when you die.", "fly", 60},
    {"regen", "Gives you 1 half heart per second 10 times, healing you by 5 hearts in total.", "regen", 10},
    {"slowregen", "Gives you 1 half heart every 3 seconds 10 times, healing you by 5 hearts in total.", "slowregen",
     10},
};

// An absent id is the sign of failure, whether the type refused or the player was not found.
std::string applied_answer(std::optional<int64_t> id) {
  if (!id) return "Effect application failed. Effect was NOT applied.";
  return "Effect applied. Effect ID: " + std::to_string(*id);
}

// The count given, else 100 (also for a parameter that is no number); a negative count and one
// above the cap are refused, so one command cannot stall the server.
std::pair<bool, std::string> stress_test(Server& s, const std::string& name, const std::string& param) {
  qv::PlayerObject* p = s.player(name);
  if (!p) return {false, "You are not online."};
  // An empty parameter is no number either, so the bare command runs with 100.
  const double count = qv::parse_number(qv::trim(param)).value_or(100);
  if (count < 0 || count > kStressTestMax)
    return {false, "The count must be a number from 0 to " + std::to_string(kStressTestMax) + "."};
  const std::string total = qv::format_number(count);
  s.log().verbose(std::string(kTag) + "Stress test started for " + name + " with " + total + " effects.");
  // The handle is taken once, and apply_effect_type looks the player up through it on each round.
  const ObjectHandle ref = p->ref();
  for (int i = 1; i <= count; ++i) {
    // Random durations spread the endings out, so the effects do not run out together.
    apply_effect_type(s, "stress", s.pcg().range(6, 60), ref);
    // Reports progress at each full hundred; a count of 250 gives lines at 100 and 200.
    if (i % 100 != 0) continue;
    const std::string line = std::string(kTag) + "Effect " + std::to_string(i) + " of " + total + " applied.";
    s.log().verbose(line);
    s.chat_send_player(name, line);
  }
  return {true, ""};
}

}  // namespace

// Has to run after init has reset the state, or the types registered here would be thrown away.
// The commands name their type by id and look it up when used.
void load_examples(Server& s) {
  for (auto& [id, type] : example_types()) register_effect_type(s, id, std::move(type));
  qv::Registry& reg = s.registry();
  for (const ApplyCommand& c : kApplyCommands) {
    // Type and duration are copied into the handler, which runs long after this loop has ended.
    const std::string type = c.type;
    const double duration = c.duration;
    reg.register_chatcommand(c.name, {.description = c.description,
                                      .func = [type, duration](Server& srv, const std::string& name, const std::string&) {
                                        qv::PlayerObject* p = srv.player(name);
                                        // An unknown player gives no id and so the failure answer,
                                        // without calling the framework.
                                        const auto id = p ? apply_effect_type(srv, type, duration, p->ref())
                                                          : std::nullopt;
                                        return std::pair{id.has_value(), applied_answer(id)};
                                      }});
  }
  reg.register_chatcommand("cancelall", {.description = "Cancels all your effects.",
                                         .func = [](Server& srv, const std::string& name, const std::string&) {
                                           // The list holds copies, so cancelling does not disturb
                                           // the loop. An id that an earlier cancel has already
                                           // ended is ignored by cancel_effect.
                                           for (const Effect& e : get_player_effects(srv, name))
                                             cancel_effect(srv, e.effect_id);
                                           return std::pair{true, std::string("All effects cancelled.")};
                                         }});
  // Unlike the other example commands this one needs the server privilege, since one call can
  // start many effects.
  reg.register_chatcommand("stresstest",
                           {.params = "[<effects>]",
                            .description = "Start the stress test for Player Effects with <effects> effects.",
                            .privs = {"server"},
                            .func = stress_test});
}

}  // namespace ashenvael::timed_effects
