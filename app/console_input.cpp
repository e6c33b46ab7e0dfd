// The console client's inputs as a graphical client has them: held keys, movement modes,
// looking, dropping, objects by name, and the form controls.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/args.h"
#include "app/console_util.h"
#include "builtin/game/item_entity.h"
#include "engine/core/text.h"
#include "engine/forms/render.h"
#include "engine/world/map.h"

namespace qv::app {

namespace {

// Only the search by name in find_object is limited by this; a search by id covers objects at any
// distance.
constexpr float kNameSearchRadius = 10.0f;
// Degrees in one radian, about 57.3. Dividing an angle in degrees by it gives radians, so 90
// becomes about 1.571.
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

struct KeyRow {
  const char* name;
  bool PlayerControls::*key;
};

// Both cmd_keys, which reads key words, and held_keys, which reports them, go through this table,
// so a new row is accepted and reported at once. The list of keys in the usage text of cmd_keys is
// written by hand and has to be kept in step.
const KeyRow kKeys[] = {
    {"up", &PlayerControls::up},       {"down", &PlayerControls::down}, {"left", &PlayerControls::left},
    {"right", &PlayerControls::right}, {"jump", &PlayerControls::jump}, {"sneak", &PlayerControls::sneak},
    {"aux1", &PlayerControls::aux1},   {"dig", &PlayerControls::dig},   {"place", &PlayerControls::place},
    {"zoom", &PlayerControls::zoom},
};

// Names come out in table order, not in the order typed: ".keys jump up" answers "holding up,
// jump".
std::string held_keys(const PlayerControls& c) {
  std::vector<std::string> held;
  for (const auto& k : kKeys)
    if (c.*k.key) held.push_back(k.name);
  return held.empty() ? "nothing" : join(held, ", ");
}

// Spaces around the word are ignored, but the match is exact: "ON" or an empty parameter gives
// nullopt, which the callers turn into their usage line.
std::optional<bool> on_off(const std::string& param) {
  const std::string p(trim(param));
  if (p == "on") return true;
  if (p == "off") return false;
  return std::nullopt;
}

// Switches one movement mode; the server lets it work only with its privilege.
Result set_mode(PlaySession& s, const std::string& param, const char* mode, bool MovementModes::*field) {
  auto on = on_off(param);
  if (!on) return usage(s, std::string("usage: .") + mode + " on|off");
  return with_player(s, [&](PlayerObject& p) {
    // The mode's name is also the name of its privilege. It is looked up only when switching on,
    // so a player who has lost the privilege can still switch the mode off.
    if (*on && !s.server().get_player_privs(p.name()).count(mode))
      return refused(std::string(mode) + " mode needs the " + mode + " privilege");
    // The modes are written back as a whole, so the current set is read first and one member
    // changed; the other modes stay as they were.
    MovementModes m = p.movement_modes();
    m.*field = *on;
    p.set_movement_modes(m);
    return ok(std::string(mode) + " mode " + (*on ? "on" : "off"));
  });
}

// Both casts rest on is_player(): an object that is not a player is taken to be an entity. A
// dropped item also shows its stack, when that is not empty.
std::string entity_label(Server& server, ObjectHandle ref, const ServerObject& o) {
  if (o.is_player()) return "player " + static_cast<const PlayerObject&>(o).name();
  std::string out = static_cast<const EntityObject&>(o).name();
  if (const builtin::ItemEntity* item = builtin::item_entity(server, ref); item && !item->itemstring.empty())
    out += " carrying " + item->itemstring;
  return out;
}

Result form_result(const FormInput& in, const std::string& done) {
  return in.ok ? ok(done) : refused(in.error);
}

}  // namespace

Result cmd_keys(PlaySession& s, const std::string& param) {
  std::string list = param;
  // Commas count as spaces, so "up,jump" and "up jump" mean the same.
  std::replace(list.begin(), list.end(), ',', ' ');
  // Starting from fresh controls rather than the player's current ones makes the list replace what
  // was held: a key that is not named is let go, and an empty list lets go of all.
  PlayerControls c;
  for (const auto& w : words(list)) {
    auto k = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const KeyRow& r) { return w == r.name; });
    // An unknown key returns before set_player_control is reached, so the controls held until then
    // stay unchanged.
    if (k == std::end(kKeys))
      return usage(s, "usage: .keys [up,down,left,right,jump,sneak,aux1,dig,place,zoom] (unknown key " + w + ")");
    c.*k->key = true;
  }
  return with_player(s, [&](PlayerObject& p) {
    p.set_player_control(c);
    return ok("holding " + held_keys(c));
  });
}

Result cmd_sneak(PlaySession& s, const std::string& param) {
  auto on = on_off(param);
  if (!on) return usage(s, "usage: .sneak on|off");
  return with_player(s, [&](PlayerObject& p) {
    // Unlike cmd_keys this starts from the controls already held, so a player walking with "up"
    // keeps walking when sneak changes.
    PlayerControls c = p.get_player_control();
    c.sneak = *on;
    p.set_player_control(c);
    return ok("holding " + held_keys(c));
  });
}

// One press of the jump key: held for one server step, then let go.
Result cmd_jump(PlaySession& s, const std::string& param) {
  if (!trim(param).empty()) return usage(s, "usage: .jump");
  PlayerObject* p = s.player();
  if (!p) return refused("the player is not in the game");
  PlayerControls c = p->get_player_control();
  // Remembered so that a jump key already held through .keys is still held after this command.
  const bool held = c.jump;
  c.jump = true;
  p->set_player_control(c);
  s.step(0.1);
  // The player is looked up again because server time has passed and it may have left the game; p
  // is not used after the step. Without a player there is nothing to restore and the reply leaves
  // out the height.
  if (PlayerObject* after = s.player()) {
    c.jump = held;
    after->set_player_control(c);
    // The height is rounded to hundredths, so 1.4987 is told as 1.5.
    Vec3f pos = after->get_pos();
    return ok("jumped; feet at y " + format_number(std::round(pos.y * 100) / 100));
  }
  return ok("jumped");
}

Result cmd_fly(PlaySession& s, const std::string& param) { return set_mode(s, param, "fly", &MovementModes::fly); }
Result cmd_fast(PlaySession& s, const std::string& param) { return set_mode(s, param, "fast", &MovementModes::fast); }
Result cmd_noclip(PlaySession& s, const std::string& param) {
  return set_mode(s, param, "noclip", &MovementModes::noclip);
}

Result cmd_look(PlaySession& s, const std::string& param) {
  auto w = words(param);
  const char* kUsage = "usage: .look X Y Z | .look yaw PITCH_DEG YAW_DEG";
  return with_player(s, [&](PlayerObject& p) {
    if (w.size() == 3 && w[0] == "yaw") {
      auto pitch = parse_real(w[1]), yaw = parse_real(w[2]);
      // Pitch is limited to straight up or straight down, -90 to 90, while yaw may be any number.
      // A positive pitch looks down, as in the branch for a node below.
      if (!pitch || !yaw || std::fabs(*pitch) > 90) return usage(s, kUsage);
      p.set_look_vertical(static_cast<float>(*pitch) / kDegrees);
      p.set_look_yaw(static_cast<float>(*yaw) / kDegrees);
    } else {
      auto target = read_pos(s, w, 0);
      // read_pos ignores words after the third coordinate, so the count is checked here as well.
      if (!target || w.size() != 3) return usage(s, kUsage);
      Vec3f d = Vec3f(*target) - eye_of(p);
      // With the eye exactly on the target there is no direction to compute, and the player keeps
      // looking where it did.
      if (d.length() > 0) {
        // Yaw 0 faces +z and grows towards -x. For d = (3, -5, 4) the yaw is atan2(-3, 4), about
        // -36.9 degrees; the horizontal distance is 5, so the pitch is atan2(5, 5), 45 degrees
        // down.
        p.set_look_yaw(std::atan2(-d.x, d.z));
        p.set_look_vertical(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
      }
    }
    // The ray is cast after the turn and reports the first thing hit, which may stand in front of
    // the requested node, or be nothing when the node is out of reach.
    return ok("looking at " + describe_pointed(s, pointed_thing(s, p)));
  });
}

Result cmd_objects(PlaySession& s, const std::string& param) {
  double radius = 10;
  if (!trim(param).empty()) {
    auto r = parse_real(param);
    if (!r || *r <= 0 || *r > 1000) return usage(s, "usage: .objects [RADIUS]");
    radius = *r;
  }
  return with_player(s, [&](PlayerObject& p) {
    std::vector<std::string> lines;
    for (ObjectHandle ref : s.server().objects().get_objects_inside_radius(p.get_pos(), static_cast<float>(radius))) {
      if (ref == p.ref()) continue;
      const ServerObject* o = s.server().objects().get(ref);
      if (!o) continue;
      // The number at the start of the line is the id that find_object accepts, so it can be
      // copied into a command that names an object. The position is the node the object is in, not
      // its exact place.
      std::string line = std::to_string(ref.id) + " " + entity_label(s.server(), ref, *o) + " at " +
                         to_string(round_to_node(o->get_pos())) + " hp " + std::to_string(o->get_hp());
      if (!o->properties().nametag.empty()) line += " name tag \"" + o->properties().nametag + "\"";
      if (!o->properties().infotext.empty()) line += " info \"" + o->properties().infotext + "\"";
      lines.push_back(line);
    }
    return ok(lines.empty() ? "no objects within " + format_number(radius) + " nodes" : join(lines, "\n"));
  });
}

// The form commands fill the named fields first; a line with a malformed word fills nothing.
namespace {

// Reports the open quote itself, so a caller that gets nullopt returns a plain failure without a
// second usage line.
std::optional<std::vector<std::string>> form_words(PlaySession& s, const std::string& param, const char* use) {
  auto w = quoted_words(param);
  if (!w) usage(s, std::string(use) + " (a quote is not closed)");
  return w;
}

// Stops at the first field the form does not have; fields set before that one keep their new
// values.
Result fill(PlaySession& s, const FormFields& fields) {
  for (const auto& [name, value] : fields)
    if (!s.client().set_field(name, value)) return refused("the form has no field " + name);
  return ok("");
}

}  // namespace

Result cmd_press(PlaySession& s, const std::string& param) {
  const char* kUsage = "usage: .press NAME [LABEL] [FIELD=VALUE ...]";
  auto w = form_words(s, param, kUsage);
  if (!w) return {false, ""};
  // A second word without "=" is the label of one of several buttons of that name.
  const bool labelled = w->size() > 1 && (*w)[1].find('=') == std::string::npos;
  // Assignments start after the name, or after the label if there is one. In `.press ok Yes
  // text=hi` they start at word 2, in `.press ok text=hi` at word 1.
  auto fields = field_assignments(*w, labelled ? 2 : 1);
  // The test for an empty line has to come first, since the next one reads word 0.
  if (w->empty() || (*w)[0].find('=') != std::string::npos || !fields) return usage(s, kUsage);
  if (!s.client().open_form()) return refused("no form is open");
  // The fields are filled before the press so that the button acts on a form already holding the
  // new values.
  if (Result r = fill(s, *fields); !r.ok) return r;
  FormInput in = labelled ? s.client().press((*w)[0], (*w)[1]) : s.client().press((*w)[0]);
  if (!in.ok) return refused("cannot press " + (*w)[0] + ": " + in.error);
  return ok("pressed " + (*w)[0]);
}

// Enter in a text field: the first text field of the form, or the last one filled.
Result cmd_enter(PlaySession& s, const std::string& param) {
  const char* kUsage = "usage: .enter [FIELD=VALUE ...]";
  auto w = form_words(s, param, kUsage);
  if (!w) return {false, ""};
  auto fields = field_assignments(*w, 0);
  if (!fields) return usage(s, kUsage);
  const OpenForm* f = s.client().open_form();
  if (!f) return refused("no form is open");
  std::string field;
  // The last word names the field: ".enter a=1 b=2" fills both and presses Enter in b.
  // field_assignments has already made sure that the word holds "=".
  if (!w->empty()) field = w->back().substr(0, w->back().find('='));
  for (const auto& el : f->form.elements)
    if (field.empty() && (el.type == "field" || el.type == "pwdfield")) field = el.get("name");
  if (field.empty()) return refused("the form has no text field");
  if (Result r = fill(s, *fields); !r.ok) return r;
  return form_result(s.client().enter(field), "entered " + field);
}

Result cmd_check(PlaySession& s, const std::string& param) {
  auto w = words(param);
  if (w.size() != 2 || (w[1] != "true" && w[1] != "false")) return usage(s, "usage: .check NAME true|false");
  return form_result(s.client().check(w[0], w[1] == "true"), "set " + w[0] + " to " + w[1]);
}

Result cmd_select(PlaySession& s, const std::string& param) {
  auto w = words(param);
  // The bounds keep the number well inside int, which the cast below relies on.
  auto row = w.size() == 2 ? parse_int(w[1], 1, 100000) : std::nullopt;
  if (!row) return usage(s, "usage: .select NAME ROW (rows from 1)");
  return form_result(s.client().select(w[0], static_cast<int>(*row)), "selected row " + w[1] + " of " + w[0]);
}

Result cmd_tab(PlaySession& s, const std::string& param) {
  auto w = words(param);
  auto tab = w.size() == 2 ? parse_int(w[1], 1, 1000) : std::nullopt;
  if (!tab) return usage(s, "usage: .tab NAME N (tabs from 1)");
  return form_result(s.client().select_tab(w[0], static_cast<int>(*tab)), "chose tab " + w[1] + " of " + w[0]);
}

Result cmd_scroll(PlaySession& s, const std::string& param) {
  auto w = words(param);
  // Zero is accepted here, unlike for rows and tabs, which count from 1.
  auto v = w.size() == 2 ? parse_int(w[1], 0, 100000) : std::nullopt;
  if (!v) return usage(s, "usage: .scroll NAME N");
  return form_result(s.client().scroll(w[0], static_cast<int>(*v)), "scrolled " + w[0] + " to " + w[1]);
}

// A drop-down's entry by its text (colour escapes aside), or by its number from 1 when no entry
// reads so; the client sends the form's values at once, as on a change of the drop-down.
Result cmd_choose(PlaySession& s, const std::string& param) {
  const char* kUsage = "usage: .choose NAME ENTRY (the entry's text, or its number from 1)";
  auto w = form_words(s, param, kUsage);
  if (!w) return {false, ""};
  if (w->size() != 2) return usage(s, kUsage);
  const std::string &name = (*w)[0], &wanted = (*w)[1];
  const OpenForm* f = s.client().open_form();
  if (!f) return refused("no form is open");
  const FormElement* el = f->form.named(name);
  if (!el || el->type != "dropdown") return refused("the form has no drop-down " + name);
  const std::vector<std::string> items = el->list("items");
  // Text is tried before number. With the entries "10", "20" and "1", the word "1" chooses the
  // third by its text, while "2" matches no text and chooses the second. Of entries with equal
  // text the first wins.
  std::optional<int> entry;
  for (size_t i = 0; i < items.size() && !entry; ++i)
    if (items[i] == wanted || strip_escapes(items[i]) == wanted) entry = static_cast<int>(i) + 1;
  if (!entry)
    if (auto n = parse_int(wanted, 1, static_cast<long long>(items.size()))) entry = static_cast<int>(*n);
  if (!entry) return refused("the drop-down " + name + " has no entry " + wanted);
  // Entries count from 1 and the vector from 0, hence the subtraction. The stripped text serves
  // the reply only; the client is given the number.
  const std::string chosen = strip_escapes(items[static_cast<size_t>(*entry - 1)]);
  return form_result(s.client().choose(name, *entry), "chose " + chosen + " in " + name);
}

// Text that reads as an id is never tried as a name, even when no object has that id.
std::optional<ObjectHandle> find_object(PlaySession& s, const std::string& text) {
  if (auto id = parse_int(text, 1, 0xffffffffLL)) {
    for (ObjectHandle r : s.server().objects().all_objects())
      if (r.id == static_cast<uint32_t>(*id)) return r;
    return std::nullopt;
  }
  PlayerObject* p = s.player();
  if (!p) return std::nullopt;
  std::optional<ObjectHandle> best;
  // Starts above the search radius so that the first match is taken; after that only a strictly
  // nearer one replaces it, and at equal distance the earlier one stays.
  float best_d = kNameSearchRadius + 1;
  for (ObjectHandle r : s.server().objects().get_objects_inside_radius(p->get_pos(), kNameSearchRadius)) {
    const EntityObject* e = s.server().objects().get_entity(r);
    if (!e || e->name() != text) continue;
    float d = e->get_pos().distance(p->get_pos());
    if (d < best_d) best = r, best_d = d;
  }
  return best;
}

}  // namespace qv::app
