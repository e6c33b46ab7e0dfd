// The effect framework: applying, ending, HUD lines, freezing on leave, the world file.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/fs.h"
#include "engine/core/serialize.h"
#include "engine/core/text.h"
#include "games/Ashenvael/mods/timed_effects/timed_effects.h"

namespace ashenvael::timed_effects {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Value;

constexpr const char* kTag = "[timed_effects] ";
// Game-time differences summed from float steps land a hair below whole seconds.
constexpr double kTimeSlack = 1e-6;

State& state(Server& s) { return s.state<State>(); }
// Wall-clock seconds are stored as start times. Elapsed time is measured by game time instead, so
// a changed system clock does not shorten or prolong an effect.
int64_t wall_now(Server& s) { return s.clock().seconds(); }
// Rounds down to full seconds. A difference that should be 3 but sums to 2.9999999 would floor to
// 2; the slack lifts it to 3.
double whole_seconds_since(Server& s, double since) { return std::floor(s.game_time() - since + kTimeSlack); }

// Null for an id that nobody registered, which can happen with saved effects whose mod is gone.
// Callers have to check.
const EffectType* type_of(State& st, const std::string& id) {
  auto it = st.effect_types.find(id);
  return it == st.effect_types.end() ? nullptr : &it->second;
}

// An effect of an unregistered type counts as plain, so its time_left is read as seconds.
bool is_repeating(State& st, const Effect& e) {
  const EffectType* t = type_of(st, e.effect_type_id);
  return t && t->repeat_interval.has_value();
}

// The record as a save (or a leave) at this moment stores it: a plain effect carries the seconds
// left, a repeating one the seconds to its next repetition.
Effect frozen_copy(Server& s, const Effect& e) {
  // Works on a copy, so saving does not disturb the running effect.
  Effect f = e;
  if (is_repeating(state(s), e)) {
    // With an interval of 3 and 1.2 seconds gone, 3 - 1 = 2 seconds are stored. The repetitions in
    // time_left stay as they are, since repeater already counts them down.
    f.repeat_interval_time_left = e.repeat_interval_time_left.value_or(0) - whole_seconds_since(s, e.repeat_started_at);
  } else {
    // A 10 second effect frozen after 4.3 seconds keeps 10 - 4 = 6.
    f.time_left = e.time_left - whole_seconds_since(s, e.started_at);
    f.repeat_interval_time_left.reset();
  }
  return f;
}

// Writes the shortest form std::to_chars gives and answers its length (at most 24 characters).
// Whole numbers, what the lines nearly always show, are worked out directly: the general
// algorithm costs more than the rest of a line. Their shortest form is the plain digits, or the
// exponent form ("1e+07") where that has fewer characters (a tie keeps the digits).
size_t format_number(char* buf, double d) {
  // Fractions, NaN, infinities, numbers from 1e15 on and negative zero take the general path. What
  // passes is whole with at most 15 digits, so it fits int64_t and the 16-character buffer below.
  if (d != std::floor(d) || std::fabs(d) >= 1e15 || (d == 0 && std::signbit(d)))
    return static_cast<size_t>(std::to_chars(buf, buf + 32, d).ptr - buf);
  char* out = buf;
  if (d < 0) *out++ = '-';
  char digits[16];
  const int n = static_cast<int>(std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(std::fabs(d))).ptr - digits);
  // Counts the digits without trailing zeros: 1200 has n = 4 and two significant digits. The loop
  // stops at one digit, so 0 stays "0".
  int significant = n;
  while (significant > 1 && digits[significant - 1] == '0') --significant;
  const int exponent = n - 1;  // at most 14: two digits after "e+"
  // The left side is the length of the exponent form: digits, a point if there are several, and
  // four characters for "e+NN". 10000 gives 1 + 4 = 5 against 5 digits, a tie, and stays plain;
  // 100000 gives 5 against 6 and becomes "1e+05".
  if (significant + (significant > 1 ? 1 : 0) + 4 >= n) {
    std::copy(digits, digits + n, out);
    return static_cast<size_t>(out + n - buf);
  }
  *out++ = digits[0];
  // A single significant digit takes no point: 100000 is "1e+05", while 12000000 is "1.2e+07".
  if (significant > 1) {
    *out++ = '.';
    out = std::copy(digits + 1, digits + significant, out);
  }
  *out++ = 'e';
  *out++ = '+';
  *out++ = static_cast<char>('0' + exponent / 10);
  *out++ = static_cast<char>('0' + exponent % 10);
  return static_cast<size_t>(out - buf);
}

// Built in one buffer: the refresh writes thousands of these a second.
std::string hud_text(const EffectType& t, double time_left, std::optional<double> repeat_left) {
  char first[32], second[32];
  const size_t first_len = format_number(first, time_left);
  // Repeating types show two numbers, as in "Regeneration (10/1s )", plain ones a single number,
  // as in "High speed (10 s)".
  const size_t second_len = t.repeat_interval ? format_number(second, repeat_left.value_or(0)) : 0;
  std::string out;
  // The 6 covers the fixed text of the longer form, " (" + "/" + "s )", so the appends below do
  // not have to grow the string.
  out.reserve(t.description.size() + first_len + second_len + 6);
  out.append(t.description).append(" (", 2).append(first, first_len);
  if (t.repeat_interval)
    out.append("/", 1).append(second, second_len).append("s )", 3);
  else
    out.append(" s)", 3);
  return out;
}

// The shown values of an active effect: seconds (or repetitions) left and seconds to the next repetition.
std::string live_text(Server& s, const EffectType& t, const Effect& e) {
  // For a repeating type time_left is already current, because repeater lowers it at each
  // repetition. The wait is worked out here: interval 3, started 1 second ago, shows 2.
  if (t.repeat_interval)
    return hud_text(t, e.time_left,
                    e.repeat_interval_time_left.value_or(0) - whole_seconds_since(s, e.repeat_started_at));
  return hud_text(t, e.time_left - whole_seconds_since(s, e.started_at), std::nullopt);
}

// Draws the line and, if the type has one, its icon, and answers their ids so that remove_hud can
// take them away. The ids stay unset for what was not drawn.
HudInfo hud_effect(Server& s, const std::string& type_id, const EffectType& t, qv::PlayerObject& p, int pos,
                   double time_left, std::optional<double> repeat_left) {
  HudInfo info{.pos = pos};
  // A hidden effect still gets an info with its position, so it holds its slot although nothing is
  // shown.
  if (!state(s).settings.use_hud || t.hidden) return info;
  qv::HudElement text;
  text.type = "text";
  text.name = "effect_" + type_id;
  text.position = {1, 0.3f};
  text.alignment = {-1, 1};
  // Lines are 20 apart. Slot -1 gives the offset -20 and so sits just above slot 0. The icon uses
  // the same height to stay beside its text.
  text.offset = {-5, 20.0f * static_cast<float>(pos)};
  text.size = {170, 20};
  // Effects that outlast death are shown in another colour than those that end with it.
  text.number = t.cancel_on_death ? 0xFFFFFF : 0xF0BAFF;
  text.text = hud_text(t, time_left, repeat_left);
  info.text_id = p.hud_add(text);
  if (!t.icon.empty()) {
    qv::HudElement icon;
    icon.type = "image";
    icon.name = "effect_icon_" + type_id;
    icon.text = t.icon;
    icon.scale = {1, 1};
    icon.position = {1, 0.3f};
    icon.alignment = {-1, 1};
    icon.offset = {-186, 20.0f * static_cast<float>(pos)};
    info.icon_id = p.hud_add(icon);
  }
  return info;
}

// Does nothing without a player object, since there is no HUD left to change then.
void remove_hud(qv::PlayerObject* p, const HudInfo& info) {
  if (!p) return;
  if (info.text_id) p->hud_remove(*info.text_id);
  if (info.icon_id) p->hud_remove(*info.icon_id);
}

// Slots go 0, -1, 1, 2, 3, ... over the slots the player still holds.
int choose_slot(const std::map<int64_t, HudInfo>& infos) {
  if (infos.empty()) return 0;
  int lo = infos.begin()->second.pos, hi = lo;
  for (const auto& [id, info] : infos) {
    lo = std::min(lo, info.pos);
    hi = std::max(hi, info.pos);
  }
  // With slot 0 held the lowest is 0, so the next is -1; with 0 and -1 held it is 0 + 1 = 1. Gaps
  // in the middle are not filled: slots -1 and 1 give 2. The result lies outside the held range,
  // so two lines cannot share a slot.
  return lo >= 0 ? lo - 1 : hi + 1;
}

// Callers cancel effects while walking this list. It is a separate copy of the ids, because
// cancelling erases from the map being searched here.
std::vector<int64_t> player_effect_ids(State& st, const std::string& name) {
  std::vector<int64_t> ids;
  for (const auto& [id, e] : st.effects)
    if (e.playername == name) ids.push_back(id);
  return ids;
}

// Removes the player's lines in one go and forgets them, so the cancel_effect calls that follow in
// on_leave find no HUD entry to handle.
void hud_clear(Server& s, const std::string& name) {
  State& st = state(s);
  auto it = st.hudinfos.find(name);
  if (it == st.hudinfos.end()) return;
  qv::PlayerObject* p = s.player(name);
  for (const auto& [id, info] : it->second) remove_hud(p, info);
  st.hudinfos.erase(it);
}

// One repetition: applies the type, counts it off and sets the timer for the next. Timers are not
// withdrawn when an effect is cancelled; a late one finds its id gone and returns, which ends the
// chain.
void repeater(Server& s, int64_t effect_id) {
  State& st = state(s);
  auto it = st.effects.find(effect_id);
  if (it == st.effects.end()) return;
  const EffectType* t = type_of(st, it->second.effect_type_id);
  qv::PlayerObject* p = s.player(it->second.playername);
  if (!t || !p) return;
  t->apply(s, p->ref());
  // The iterator from before the call may be dead by now, so the effect is looked up again before
  // it is changed.
  it = st.effects.find(effect_id);  // apply may have ended it
  if (it == st.effects.end()) return;
  Effect& e = it->second;
  // For repeating types time_left counts repetitions. A duration of 3 goes to 2, 1 and 0, and the
  // third run ends the effect right after applying it.
  e.time_left -= 1;
  if (e.time_left <= 0) {
    cancel_effect(s, effect_id);
    return;
  }
  // Starts a full interval even if the first wait was shorter, as after a rejoin. The new
  // game-time mark must go with it, since live_text and frozen_copy subtract the time passed since
  // then.
  e.repeat_interval_time_left = *t->repeat_interval;
  e.repeat_interval_start_time = wall_now(s);
  e.repeat_started_at = s.game_time();
  s.after(*t->repeat_interval, [effect_id](Server& srv) { repeater(srv, effect_id); });
}

// The two game-time marks are not written: they mean nothing in a later session and are set anew
// when the effect is applied on joining. The keys must match those read by from_value.
Value to_value(const Effect& e) {
  Value v = Value::table();
  v.set("effect_id", e.effect_id);
  v.set("effect_type_id", e.effect_type_id);
  v.set("playername", e.playername);
  v.set("start_time", e.start_time);
  v.set("time_left", e.time_left);
  v.set("repeat_interval_start_time", e.repeat_interval_start_time);
  if (e.repeat_interval_time_left) v.set("repeat_interval_time_left", *e.repeat_interval_time_left);
  if (!e.metadata.is_nil()) v.set("metadata", e.metadata);
  return v;
}

// A record needs at least a type and a remaining time. Without them it answers nullopt and
// load_table skips the record while keeping its neighbours.
std::optional<Effect> from_value(const Value& v) {
  if (!v.is_table() || !v["effect_type_id"].is_string() || !v["time_left"].is_number()) return std::nullopt;
  Effect e;
  e.effect_id = static_cast<int64_t>(v["effect_id"].as_number());
  e.effect_type_id = v["effect_type_id"].as_string();
  e.playername = v["playername"].as_string();
  e.start_time = static_cast<int64_t>(v["start_time"].as_number());
  e.time_left = v["time_left"].as_number();
  e.repeat_interval_start_time = static_cast<int64_t>(v["repeat_interval_start_time"].as_number());
  if (v["repeat_interval_time_left"].is_number()) e.repeat_interval_time_left = v["repeat_interval_time_left"].as_number();
  e.metadata = v["metadata"];
  return e;
}

// The world file's table; nullopt when the text is not one.
bool load_table(State& st, const Value& table) {
  // The one condition that makes the whole file count as damaged. Single bad names, lists or
  // records are passed over below.
  if (!table.is_table()) return false;
  // Restoring the counter lets new ids go on after those handed out before.
  st.last_effect_id = static_cast<int64_t>(table["last_effect_id"].as_number());
  for (const auto& [name, list] : table["inactive_effects"].entries()) {
    if (!name.is_string() || !list.is_table()) continue;
    for (const Value& rec : list.array_part())
      if (auto e = from_value(rec)) st.inactive_effects[name.as_string()].push_back(std::move(*e));
  }
  return true;
}

std::filesystem::path file_path(Server& s) { return s.world_path() / kWorldFile; }

// No file is the normal state of a new world and gives no message. Loaded effects wait among the
// inactive ones until their player joins.
void load_file(Server& s) {
  const auto path = file_path(s);
  if (!std::filesystem::exists(path)) return;
  s.log().action(std::string(kTag) + kWorldFile + " opened.");
  const auto text = qv::read_file(path);
  if (!text) {
    s.log().error(std::string(kTag) + "Cannot read " + path.string() + ".");
    return;
  }
  // A save writes the whole table as one line, so reading up to the first line break gets all of
  // it.
  const std::string line = text->substr(0, text->find('\n'));
  if (line.empty()) return;
  const qv::DeserializeResult r = qv::deserialize(line);
  State& st = state(s);
  if (!r.ok() || !load_table(st, *r.value)) {
    // The damaged file is moved away before anything else is written, because the next save would
    // replace it and lose what could still be rescued by hand.
    const auto aside = qv::move_aside(path);
    s.log().error(std::string(kTag) + path.string() + " is damaged (" + (r.ok() ? "not a table" : r.error) +
                  "); kept as " + (aside ? aside->string() : std::string("it is")) + ", starting without saved effects.");
    // Starts over with empty effects and counters but keeps the registered types and the settings,
    // which do not come from the file.
    st = State{.effect_types = std::move(st.effect_types), .settings = st.settings};
    return;
  }
  s.log().verbose(std::string(kTag) + kWorldFile + " successfully read.");
  s.log().verbose(std::string(kTag) + qv::serialize((*r.value)["inactive_effects"]));
  s.log().verbose(std::string(kTag) + std::to_string(st.last_effect_id));
}

void on_die(Server& s, ObjectHandle player) {
  State& st = state(s);
  qv::PlayerObject* p = s.player(player);
  if (!p) return;
  for (int64_t id : player_effect_ids(st, p->name())) {
    const EffectType* t = type_of(st, st.effects.at(id).effect_type_id);
    // An effect whose type is unknown ends too, as there is no cancel_on_death to ask.
    if (!t || t->cancel_on_death) cancel_effect(s, id);
  }
}

// Turns the player's running effects into stored ones. Each is frozen before it is cancelled,
// since cancelling erases the record, and cancelling also runs the type's undo, so changed physics
// or granted privileges do not stay behind while the player is away.
void on_leave(Server& s, ObjectHandle player) {
  State& st = state(s);
  qv::PlayerObject* p = s.player(player);
  if (!p) return;
  const std::string name = p->name();
  const auto ids = player_effect_ids(st, name);
  if (st.settings.use_hud) hud_clear(s, name);
  for (int64_t id : ids) {
    auto it = st.effects.find(id);
    if (it == st.effects.end()) continue;  // an earlier cancel ended it
    st.inactive_effects[name].push_back(frozen_copy(s, it->second));
    cancel_effect(s, id);
  }
}

// Stored effects are applied as new ones, with new ids and fresh metadata. The seconds or
// repetitions left become the duration.
void on_join(Server& s, ObjectHandle player) {
  State& st = state(s);
  qv::PlayerObject* p = s.player(player);
  if (!p) return;
  auto it = st.inactive_effects.find(p->name());
  if (it == st.inactive_effects.end()) return;
  // The list is taken out of the state before applying. A save writes the inactive and the running
  // effects, so leaving it there would store these effects twice.
  std::vector<Effect> frozen = std::move(it->second);
  st.inactive_effects.erase(it);
  for (const Effect& e : frozen) {
    if (!type_of(st, e.effect_type_id)) {
      s.log().info(std::string(kTag) + "Dropped an effect of the unregistered type " + e.effect_type_id + " of " +
                   p->name() + ".");
      continue;
    }
    // Passing the saved wait lets a repetition that was 2 seconds away come after 2 seconds
    // instead of a full interval.
    apply_effect_type(s, e.effect_type_id, e.time_left, player, e.repeat_interval_time_left);
  }
}

// Two independent timers: the HUD lines are rewritten about once a second, and the file is saved
// at the configured interval. Both start again from zero when they fire.
void on_step(Server& s, float dtime) {
  State& st = state(s);
  st.globalstep_timer += dtime;
  st.autosave_timer += dtime;
  if (st.globalstep_timer >= 1) {
    st.globalstep_timer = 0;
    if (st.settings.use_hud)
      for (const auto& [name, infos] : st.hudinfos)
        if (qv::PlayerObject* p = s.player(name)) hud_update(s, *p);
  }
  if (st.settings.use_autosave && st.autosave_timer >= st.settings.autosave_time) {
    st.autosave_timer = 0;
    s.log().action(std::string(kTag) + "Autosaving mod data to " + kWorldFile + " ...");
    save_to_file(s);
  }
}

}  // namespace

// A setting that is not given falls back to the default held by EffectSettings, so the defaults
// are kept in one place.
EffectSettings read_settings(Server& server) {
  EffectSettings given;  // the settings module's values
  const qv::Settings& set = server.settings();
  return {.use_hud = set.get_bool("timed_effects_use_hud").value_or(given.use_hud),
          .use_autosave = set.get_bool("timed_effects_use_autosave").value_or(given.use_autosave),
          .autosave_time = set.get_number("timed_effects_autosave_time").value_or(given.autosave_time),
          .use_examples = set.get_bool("timed_effects_use_examples").value_or(given.use_examples)};
}

// The empty cancel filled in here lets cancel_effect call it without a check. Registering an id
// again replaces the earlier type.
void register_effect_type(Server& server, const std::string& effect_type_id, EffectType type) {
  if (!type.cancel) type.cancel = [](Server&, const Effect&, ObjectHandle) {};
  state(server).effect_types[effect_type_id] = std::move(type);
  server.log().action(std::string(kTag) + "Effect type " + effect_type_id + " registered!");
}

// Checks player and type, ends the effects sharing a group, applies, then records the effect with
// its HUD line and one timer. The answer is the new id, or nullopt if nothing was recorded.
std::optional<int64_t> apply_effect_type(Server& s, const std::string& effect_type_id, double duration,
                                         ObjectHandle player, std::optional<double> repeat_interval_time_left) {
  State& st = state(s);
  const int64_t start = wall_now(s);
  qv::PlayerObject* p = s.player(player);
  if (!p) {
    s.log().error(std::string(kTag) + "Attempted to apply effect type " + effect_type_id + " to a non-player!");
    return std::nullopt;
  }
  const EffectType* t = type_of(st, effect_type_id);
  if (!t) {
    s.log().error(std::string(kTag) + "Attempted to apply the unregistered effect type " + effect_type_id + "!");
    return std::nullopt;
  }
  const std::string name = p->name();
  // Has to come before apply. Going from slow to fast, the old effect first resets the speed to 1
  // and the new one then sets 4; the other way round the reset would wipe out the new speed.
  for (const std::string& g : t->groups) cancel_effect_group(s, g, name);
  Value metadata;
  // A repeating type is not applied at once: its first run comes from repeater after the first
  // wait, and it carries no metadata.
  if (!t->repeat_interval) {
    auto answer = t->apply(s, player);
    if (!answer) {
      s.log().action(std::string(kTag) + "Attempt to apply effect type " + effect_type_id + " to player " + name +
                     " failed!");
      return std::nullopt;
    }
    metadata = std::move(*answer);
  }
  p = s.player(player);  // the callbacks may have changed the object table
  if (!p) return std::nullopt;
  const int64_t id = next_effect_id(s);
  auto& infos = st.hudinfos[name];
  const int slot = choose_slot(infos);
  // A repeating effect waits the given rest or else a full interval: with an interval of 3 and a
  // saved rest of 2 the first run comes after 2 seconds.
  const std::optional<double> first_wait =
      t->repeat_interval ? std::optional<double>(repeat_interval_time_left.value_or(*t->repeat_interval))
                         : repeat_interval_time_left;
  // Past the last slot the effect still works, it just gets no HUD line.
  if (slot <= kLastHudSlot) infos[id] = hud_effect(s, effect_type_id, *t, *p, slot, duration, first_wait);
  // The lookup above creates an entry for the player; an empty one is dropped again so that the
  // map holds players with lines.
  if (infos.empty()) st.hudinfos.erase(name);
  // The HUD line keeps a pointer to this record, so the record must stay at its address while the
  // line exists. cancel_effect keeps to that by removing the line before it erases the effect.
  const Effect& added = st.effects[id] = Effect{.effect_id = id,
                          .effect_type_id = effect_type_id,
                          .playername = name,
                          .start_time = start,
                          .time_left = duration,
                          .repeat_interval_start_time = start,
                          .repeat_interval_time_left = first_wait,
                          .metadata = std::move(metadata),
                          .started_at = s.game_time(),
                          .repeat_started_at = s.game_time()};
  // Looked up anew, because the entry behind infos may just have been erased.
  if (auto lines = st.hudinfos.find(name); lines != st.hudinfos.end())
    if (auto line = lines->second.find(id); line != lines->second.end()) {
      line->second.effect = &added;
      line->second.type = t;
    }
  // The timer carries the id alone. If the effect ends early, the timer later finds nothing under
  // that id, and since ids count upwards it cannot hit a newer effect.
  if (t->repeat_interval)
    s.after(*first_wait, [id](Server& srv) { repeater(srv, id); });
  else
    s.after(duration, [id](Server& srv) { cancel_effect(srv, id); });
  return id;
}

// Ends an effect in a fixed order: HUD line, the type's cancel, then the record. An unknown id is
// ignored, which timers and loops over id lists rely on.
void cancel_effect(Server& s, int64_t effect_id) {
  State& st = state(s);
  auto it = st.effects.find(effect_id);
  if (it == st.effects.end()) return;
  // A copy, so the cancel callback gets a stable record even if it changes the effects itself.
  const Effect effect = it->second;
  qv::PlayerObject* p = s.player(effect.playername);
  if (auto infos = st.hudinfos.find(effect.playername); infos != st.hudinfos.end()) {
    if (auto info = infos->second.find(effect_id); info != infos->second.end()) {
      remove_hud(p, info->second);
      infos->second.erase(info);
      if (infos->second.empty()) st.hudinfos.erase(infos);
    }
  }
  const EffectType* t = type_of(st, effect.effect_type_id);
  // Without a player object the undo is skipped, but the record is still removed below.
  if (t && p) t->cancel(s, effect, p->ref());
  // Erases by id, not by the iterator from above, which the callback may have made invalid.
  st.effects.erase(effect_id);
}

void cancel_effect_group(Server& s, const std::string& groupname, const std::string& playername) {
  State& st = state(s);
  for (int64_t id : player_effect_ids(st, playername)) {
    auto it = st.effects.find(id);
    // Cancelling one effect runs a callback that may end others from the list, so each id is
    // checked again.
    if (it == st.effects.end()) continue;
    const EffectType* t = type_of(st, it->second.effect_type_id);
    if (t && std::find(t->groups.begin(), t->groups.end(), groupname) != t->groups.end()) cancel_effect(s, id);
  }
}

// Without cancel_all it stops after the first match. Effects of other players are not touched.
void cancel_effect_type(Server& s, const std::string& effect_type_id, bool cancel_all, const std::string& playername) {
  State& st = state(s);
  for (int64_t id : player_effect_ids(st, playername)) {
    auto it = st.effects.find(id);
    if (it == st.effects.end() || it->second.effect_type_id != effect_type_id) continue;
    cancel_effect(s, id);
    if (!cancel_all) return;
  }
}

// Answers copies, empty for a player who is not online. The time_left of a plain effect is the
// value from its start; get_remaining_effect_time gives the current one.
std::vector<Effect> get_player_effects(Server& s, const std::string& playername) {
  std::vector<Effect> out;
  if (!s.player(playername)) return out;
  for (const auto& [id, e] : state(s).effects)
    if (e.playername == playername) out.push_back(e);
  return out;
}

// Seconds left for a plain effect: one of 60 seconds after 12.5 gives 60 - 12 = 48. Repeating
// effects answer nullopt, as their time_left counts repetitions, and so do unknown ids.
std::optional<double> get_remaining_effect_time(Server& s, int64_t effect_id) {
  State& st = state(s);
  auto it = st.effects.find(effect_id);
  if (it == st.effects.end() || is_repeating(st, it->second)) return std::nullopt;
  return it->second.time_left - whole_seconds_since(s, it->second.started_at);
}

void hud_update(Server& s, qv::PlayerObject& p) {
  State& st = state(s);
  auto it = st.hudinfos.find(p.name());
  if (it == st.hudinfos.end()) return;
  static const std::string kText = "text";
  // Entries without a text, such as hidden effects, are skipped. The pointers set by
  // apply_effect_type spare a lookup per line.
  for (const auto& [id, info] : it->second)
    if (info.text_id && info.effect && info.type) p.hud_change(*info.text_id, kText, live_text(s, *info.type, *info.effect));
}

// Counts up before answering, so last_effect_id is the latest id given out and can be saved as it
// stands.
int64_t next_effect_id(Server& s) { return ++state(s).last_effect_id; }

// Holds are counted per player: two holds need two releases before physics_overriden turns false.
void hold_physics(Server& s, const std::string& playername) { ++state(s).physics_holds[playername]; }

void release_physics(Server& s, const std::string& playername) {
  auto& holds = state(s).physics_holds;
  auto it = holds.find(playername);
  // The entry goes when the count reaches zero, because physics_overriden merely asks whether one
  // exists. A release without a hold is ignored.
  if (it != holds.end() && --it->second <= 0) holds.erase(it);
}

bool physics_overriden(Server& s, const std::string& playername) {
  return state(s).physics_holds.count(playername) != 0;
}

// Writes running effects in their frozen form beside the already inactive ones, so after a restart
// they come back when their player joins. The running effects go on unchanged.
bool save_to_file(Server& s) {
  State& st = state(s);
  Value inactive = Value::table();
  for (const auto& [name, list] : st.inactive_effects)
    for (const Effect& e : list) inactive.at(name).push(to_value(e));
  for (const auto& [id, e] : st.effects) {
    inactive.at(e.playername).push(to_value(frozen_copy(s, e)));
  }
  Value table = Value::table();
  table.set("inactive_effects", std::move(inactive));
  table.set("last_effect_id", st.last_effect_id);
  const auto path = file_path(s);
  // Written atomically, so a failed write does not leave half a table. The closing line break
  // matches load_file, which reads the first line.
  if (!qv::atomic_write_file(path, qv::serialize(table) + "\n")) {
    s.log().error(std::string(kTag) + "Failed to write timed_effects data into " + path.string() + ".");
    return false;
  }
  s.log().action(std::string(kTag) + "Wrote timed_effects data into " + path.string() + ".");
  return true;
}

// The order matters: the state is emptied first, the settings are read into it, and the file is
// loaded after that. Examples come last, into the finished state.
void init(qv::ModContext& ctx) {
  Server& s = ctx.server();
  State& st = state(s);
  st = State{};
  st.settings = read_settings(s);
  load_file(s);
  auto& ev = s.events();
  ctx.on(ev.on_dieplayer, [](Server& srv, ObjectHandle p, const qv::HpChangeReason&) { on_die(srv, p); });
  ctx.on(ev.on_leaveplayer, [](Server& srv, ObjectHandle p, bool) { on_leave(srv, p); });
  // Saves at shutdown whether or not autosave is on, so effects still running are not lost with
  // the session.
  ctx.on(ev.on_shutdown, [](Server& srv) {
    srv.log().action(std::string(kTag) + "Server shuts down. Rescuing data into " + kWorldFile);
    save_to_file(srv);
  });
  ctx.on(ev.on_joinplayer, on_join);
  ctx.on(ev.on_step, on_step);
  if (st.settings.use_examples) load_examples(s);
}

}  // namespace ashenvael::timed_effects
