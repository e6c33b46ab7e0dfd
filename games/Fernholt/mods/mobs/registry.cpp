// Creature kinds: registration, activation, saving, the death check, name tags and looks.
#include <cmath>
#include <numbers>

#include "builtin/game/creature.h"
#include "builtin/game/item_entity.h"
#include "engine/core/serialize.h"
#include "games/Fernholt/mods/mobs/internal.h"

namespace fernholt::mobs {

namespace {

// Turns a creature definition into an engine entity kind and handles the parts of its life outside
// the step. register_mob wires the engine callbacks; activation attaches a MobEntity, restores the
// saved text into it, picks a look and pushes the result to the object's properties. Saving runs
// the same codec table in the other direction, so one list defines both the written and the read
// keys. Looks have two layers: base values, which are saved, and current values, which
// refresh_look derives from them. Health changes pass through check_for_death, which updates the
// tag and the engine's hp, or drops items and removes the creature.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kSideRotate = kPi / 2;  // "side" drawtype: the model faces sideways

qv::Box to_box(const std::array<float, 6>& c) { return {c[0], c[1], c[2], c[3], c[4], c[5]}; }

qv::Value strings(const std::vector<std::string>& list) {
  std::vector<qv::Value> items(list.begin(), list.end());
  return qv::Value::array(std::move(items));
}
// All or nothing: one entry that is no string gives nullopt, so callers keep the list they had. An
// empty table is a valid, empty list.
std::optional<std::vector<std::string>> read_strings(const qv::Value& v) {
  if (!v.is_table()) return std::nullopt;
  std::vector<std::string> out;
  for (const qv::Value& s : v.array_part()) {
    if (!s.is_string()) return std::nullopt;
    out.push_back(s.as_string());
  }
  return out;
}
qv::Value numbers(const float* n, size_t count) {
  std::vector<qv::Value> items(n, n + count);
  return qv::Value::array(std::move(items));
}
template <size_t N>
bool read_numbers(const qv::Value& v, std::array<float, N>& out) {
  // The length must match exactly, so a table of 5 or 7 numbers for a 6-number box is refused
  // before anything is written.
  if (!v.is_table() || v.length() != N) return false;
  for (size_t i = 0; i < N; ++i) {
    if (!v.array_part()[i].is_number()) return false;
    out[i] = static_cast<float>(v.array_part()[i].as_number());
  }
  return true;
}

// One saved field: how it is written and read back (ill-typed values are ignored).
struct FieldCodec {
  // Key in the saved table. It is part of the save format: under a new name, old text no longer
  // reaches the member, and the old key lands in the creature's extra values instead.
  const char* key;
  std::function<qv::Value(const MobEntity&)> save;  // nil: not saved
  std::function<void(MobEntity&, const qv::Value&)> load;
};

template <class T>
FieldCodec number_field(const char* key, T MobEntity::*member) {
  // Every number is saved as a double and cast back to the member's type on load, so an int member
  // given 2.7 becomes 2.
  return {key, [member](const MobEntity& e) { return qv::Value(static_cast<double>(e.*member)); },
          [member](MobEntity& e, const qv::Value& v) {
            if (v.is_number()) e.*member = static_cast<T>(v.as_number());
          }};
}
FieldCodec bool_field(const char* key, bool MobEntity::*member) {
  return {key, [member](const MobEntity& e) { return qv::Value(e.*member); },
          [member](MobEntity& e, const qv::Value& v) {
            if (v.is_bool()) e.*member = v.as_bool();
          }};
}
FieldCodec string_field(const char* key, std::string MobEntity::*member) {
  return {key, [member](const MobEntity& e) { return qv::Value(e.*member); },
          [member](MobEntity& e, const qv::Value& v) {
            if (v.is_string()) e.*member = v.as_string();
          }};
}
FieldCodec optional_string(const char* key, std::optional<std::string> MobEntity::*member) {
  // An unset optional is left out of the text, while a set but empty string is still written.
  // Loading can set the member but never clears it.
  return {key, [member](const MobEntity& e) { return e.*member ? qv::Value(*(e.*member)) : qv::Value(); },
          [member](MobEntity& e, const qv::Value& v) {
            if (v.is_string()) e.*member = v.as_string();
          }};
}
template <class T>
FieldCodec own_field(const char* key, std::optional<T> MobOverrides::*member) {
  return {key,
          [member](const MobEntity& e) {
            // An override is saved only while it is set. A creature without one keeps taking the
            // value from its kind, so a later change to the definition reaches it, while a
            // creature with its own value keeps that value.
            const auto& o = e.own.*member;
            if (!o) return qv::Value();
            // The type is chosen at compile time: string lists become tables, strings and bools
            // are stored directly, and whatever is left must convert to double. A new override
            // type outside these groups needs its own branch here and in the loader below.
            if constexpr (std::is_same_v<T, std::vector<std::string>>) return strings(*o);
            else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool>) return qv::Value(*o);
            else return qv::Value(static_cast<double>(*o));
          },
          [member](MobEntity& e, const qv::Value& v) {
            if constexpr (std::is_same_v<T, std::vector<std::string>>) {
              if (auto s = read_strings(v)) e.own.*member = *s;
            } else if constexpr (std::is_same_v<T, std::string>) {
              if (v.is_string()) e.own.*member = v.as_string();
            } else if constexpr (std::is_same_v<T, bool>) {
              if (v.is_bool()) e.own.*member = v.as_bool();
            } else if (v.is_number()) {
              e.own.*member = static_cast<T>(v.as_number());
            }
          }};
}
FieldCodec look_strings(const char* key, std::vector<std::string> MobEntity::*member) {
  // Look fields are written only once a base look has been chosen. Otherwise the saved list would
  // make restore_fields set has_base, and choose_base would then skip the choice.
  return {key, [member](const MobEntity& e) { return e.has_base ? strings(e.*member) : qv::Value(); },
          [member](MobEntity& e, const qv::Value& v) {
            if (auto s = read_strings(v)) e.*member = *s;
          }};
}
FieldCodec look_size(const char* key, qv::v2f MobEntity::*member) {
  return {key,
          [member](const MobEntity& e) {
            if (!e.has_base) return qv::Value();
            qv::Value t = qv::Value::table();
            t.set("x", (e.*member).x);
            t.set("y", (e.*member).y);
            return t;
          },
          [member](MobEntity& e, const qv::Value& v) {
            // Both coordinates must be numbers before either is assigned, so a half-filled table
            // leaves the size as it was.
            if (v.is_table() && v["x"].is_number() && v["y"].is_number())
              e.*member = {static_cast<float>(v["x"].as_number()), static_cast<float>(v["y"].as_number())};
          }};
}
FieldCodec look_box(const char* key, std::array<float, 6> MobEntity::*member) {
  return {key, [member](const MobEntity& e) { return e.has_base ? numbers((e.*member).data(), 6) : qv::Value(); },
          [member](MobEntity& e, const qv::Value& v) { read_numbers(v, e.*member); }};
}

const std::vector<FieldCodec>& codecs() {
  // Built on first use and then shared by saving and loading. A new MobEntity or MobOverrides
  // member survives a reload only if it gets an entry here.
  static const std::vector<FieldCodec> kCodecs = {
      number_field("health", &MobEntity::health),
      number_field("old_health", &MobEntity::old_health),
      string_field("state", &MobEntity::state),
      number_field("timer", &MobEntity::timer),
      number_field("env_damage_timer", &MobEntity::env_damage_timer),
      number_field("pause_timer", &MobEntity::pause_timer),
      number_field("htimer", &MobEntity::htimer),
      number_field("runaway_timer", &MobEntity::runaway_timer),
      number_field("dogshoot_count", &MobEntity::dogshoot_count),
      number_field("lifetimer", &MobEntity::lifetimer),
      number_field("hornytimer", &MobEntity::hornytimer),
      number_field("food", &MobEntity::food),
      bool_field("tamed", &MobEntity::tamed),
      bool_field("horny", &MobEntity::horny),
      bool_field("child", &MobEntity::child),
      bool_field("gotten", &MobEntity::gotten),
      bool_field("remove_ok", &MobEntity::remove_ok),
      bool_field("v_start", &MobEntity::v_start),
      bool_field("blinkstatus", &MobEntity::blinkstatus),
      number_field("blinktimer", &MobEntity::blinktimer),
      number_field("dogshoot_switch", &MobEntity::dogshoot_switch),
      optional_string("nametag", &MobEntity::nametag),
      optional_string("nametag2", &MobEntity::nametag2),
      number_field("time_of_day", &MobEntity::time_of_day),
      string_field("standing_in", &MobEntity::standing_in),
      number_field("old_y", &MobEntity::old_y),
      look_strings("base_texture", &MobEntity::base_texture),
      look_strings("textures", &MobEntity::textures),
      {"base_mesh", [](const MobEntity& e) { return e.has_base ? qv::Value(e.base_mesh) : qv::Value(); },
       [](MobEntity& e, const qv::Value& v) {
         if (v.is_string()) e.base_mesh = v.as_string();
       }},
      {"mesh", [](const MobEntity& e) { return e.has_base ? qv::Value(e.mesh) : qv::Value(); },
       [](MobEntity& e, const qv::Value& v) {
         if (v.is_string()) e.mesh = v.as_string();
       }},
      look_size("base_size", &MobEntity::base_size),
      look_size("visual_size", &MobEntity::visual_size),
      look_box("base_colbox", &MobEntity::base_colbox),
      look_box("collisionbox", &MobEntity::collisionbox),
      own_field("type", &MobOverrides::type),
      own_field("owner", &MobOverrides::owner),
      own_field("order", &MobOverrides::order),
      own_field("attack_type", &MobOverrides::attack_type),
      own_field("passive", &MobOverrides::passive),
      own_field("attacks_monsters", &MobOverrides::attacks_monsters),
      own_field("group_attack", &MobOverrides::group_attack),
      own_field("hp_max", &MobOverrides::hp_max),
      own_field("damage", &MobOverrides::damage),
      own_field("armor", &MobOverrides::armor),
      own_field("reach", &MobOverrides::reach),
      own_field("view_range", &MobOverrides::view_range),
      own_field("walk_velocity", &MobOverrides::walk_velocity),
      own_field("run_velocity", &MobOverrides::run_velocity),
      own_field("rotate", &MobOverrides::rotate),
      own_field("follow", &MobOverrides::follow),
  };
  return kCodecs;
}

// The table of every own value of the creature.
qv::Value saved_table(const MobEntity& e) {
  qv::Value t = qv::Value::table();
  // Nil from a codec means "not saved", so unset overrides and an unchosen look leave no key
  // behind.
  for (const FieldCodec& c : codecs())
    if (qv::Value v = c.save(e); !v.is_nil()) t.set(c.key, std::move(v));
  // Extra values share one flat table with the codec fields and are written last, so an extra
  // value under a codec key would replace that field. Values of other types are skipped.
  for (const auto& [key, value] : e.extra.hash_part())
    if (value.is_number() || value.is_string() || value.is_bool() || value.is_table()) t.set(key, value);
  return t;
}

// Restores the saved own values; false when the text holds no table.
bool restore_fields(MobEntity& e, const std::string& text) {
  // Empty text is what a creature without saved data brings; its members then keep the values they
  // were given at creation.
  if (text.empty()) return false;
  qv::DeserializeResult r = qv::deserialize(text);
  if (!r.ok() || !r.value->is_table()) return false;
  const qv::Value& t = *r.value;
  std::set<std::string> known;
  for (const FieldCodec& c : codecs()) {
    // Every codec key counts as known even when the text lacks it or holds an ill-typed value, so
    // the loop over the remaining keys cannot copy such a value into extra.
    known.insert(c.key);
    const qv::Value& v = t[c.key];
    if (!v.is_nil()) c.load(e, v);
  }
  // has_base has no key of its own; a saved base_texture table stands for it. choose_base then
  // keeps the saved look instead of drawing a new one.
  if (t["base_texture"].is_table()) e.has_base = true;
  // Keys that no codec claims go to extra and are written out again by saved_table, so values set
  // by a kind's own code survive a reload.
  for (const auto& [key, value] : t.hash_part())
    if (key.is_string() && !known.count(key.as_string()) && !value.is_nil()) e.extra.set(key, value);
  return true;
}

void choose_base(Mob& m) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  // Drawn once per creature. The choice is saved with the base fields, so a creature with several
  // possible textures does not change its look each time it is loaded.
  if (!e.has_base) {
    if (!d.textures.empty())
      e.base_texture = d.textures[static_cast<size_t>(m.server.random().random(1, static_cast<int>(d.textures.size())) - 1)];
    e.base_mesh = d.mesh;
    e.base_size = d.visual_size;
    e.base_colbox = d.collisionbox;
    e.has_base = true;
  }
}

}  // namespace

void refresh_look(Mob& m) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  // Starts over from the base values on every call, so repeated calls do not pile up: a child with
  // base width 2 is 1 wide however often this runs, and it is 2 again once child is cleared.
  e.textures = e.base_texture;
  e.mesh = e.base_mesh;
  e.visual_size = e.base_size;
  e.collisionbox = e.base_colbox;
  if (e.gotten) {
    if (!d.gotten_texture.empty()) e.textures = d.gotten_texture;
    if (!d.gotten_mesh.empty()) e.mesh = d.gotten_mesh;
  }
  // Comes after the gotten look, so for a child that is also gotten the child texture wins, while
  // the gotten mesh stays.
  if (e.child) {
    e.visual_size = {e.base_size.x / 2, e.base_size.y / 2};
    for (float& c : e.collisionbox) c /= 2;
    if (!d.child_texture.empty()) e.textures = d.child_texture.front();
  }
}

namespace {

void mob_activate(qv::Server& server, qv::ObjectHandle self, const std::string& staticdata) {
  auto m = get_mob(server, self);
  if (!m) return;
  MobEntity& e = m->self;
  MobsState& st = server.state<MobsState>();
  // Checked before the saved text is read, so a type override stored there has no say yet; the
  // type the creature was created with decides.
  if (e.type() == "monster" && st.only_peaceful_mobs) {
    server.objects().remove(self);
    return;
  }
  // Must come before the far-away check, which needs the saved remove_ok and tamed, and before
  // choose_base, which must see whether a look was restored.
  restore_fields(e, staticdata);
  // A creature saved before (remove_ok in its data) is far-away removed as its block loads.
  if (st.remove_far_mobs && e.remove_ok && !e.tamed) {
    server.objects().remove(self);
    return;
  }
  choose_base(*m);
  refresh_look(*m);
  // Zero stands for "no health yet": a new creature draws its health between hp_min and hp_max,
  // and a restored one keeps its own.
  if (e.health == 0) e.health = server.random().random(e.def().hp_min, e.def().hp_max);
  e.path = {};
  m->object.set_armor_groups({{"immortal", 1}, {"fleshy", static_cast<int>(e.armor())}});
  e.old_y = m->pos().y;
  // Makes the two equal, so check_for_death does not take the starting health for a change and
  // show a health tag.
  e.old_health = e.health;
  m->object.set_yaw(qv::builtin::random_heading(server));
  e.standing_in = "";
  // Needs the look from refresh_look and the health drawn above, since it copies both to the
  // engine object.
  apply_properties(*m);
  update_tag(*m);
  // The creature comes into play as its saved text describes it: standing, marked as saved.
  e.state = "stand";
  e.remove_ok = true;
  // Set after the restore, so it replaces a saved rotate for "side" models. The value is in
  // radians, as register_mob has already converted the definition's angle.
  if (e.def().drawtype == "side") e.own.rotate = kSideRotate;
}

// Asking leaves the live creature as it is (the map saves every few seconds); the text is the
// creature as it comes back: standing, without target or followed player, marked as saved.
std::string mob_staticdata(const MobEntity& e) {
  // The table is a fresh copy, so the values set below change the saved text and not the running
  // creature, which may be in the middle of an attack.
  qv::Value t = saved_table(e);
  t.set("state", "stand");
  t.set("remove_ok", true);
  if (e.def().drawtype == "side") t.set("rotate", static_cast<double>(kSideRotate));
  return qv::serialize(t);
}

// The block is stored away (its players left) or the server stops: with remove_far_mobs an
// untamed creature leaves the world instead of being stored.
void mob_store_away(Mob& m) {
  if (m.server.state<MobsState>().remove_far_mobs && m.self.remove_ok && !m.self.tamed)
    m.server.objects().remove(m.ref);
}

qv::ObjectProperties initial_properties(const MobDefinition& d) {
  qv::ObjectProperties p;
  p.physical = true;
  p.collisionbox = to_box(d.collisionbox);
  p.selectionbox = p.collisionbox;
  p.visual = d.visual.empty() ? "cube" : d.visual;
  p.mesh = d.mesh;
  // Only a placeholder until activation, when apply_properties replaces it with the list drawn for
  // the individual creature.
  if (!d.textures.empty()) p.textures = d.textures.front();
  p.visual_size = d.visual_size;
  p.stepheight = d.stepheight;
  p.makes_footstep_sound = d.makes_footstep_sound;
  // Keeps the engine's maximum at 1 or more even for a definition with hp_max 0.
  p.hp_max = std::max(1, d.hp_max);
  return p;
}

// The framework's blast answer: the creature punches itself with the damage.
MobBlastAnswer default_blast(Mob& m, float damage) {
  qv::ToolCapabilities caps;
  caps.full_punch_interval = 1.0f;
  // The fraction is cut off: a blast of 7.9 punches for 7.
  caps.damage_groups = {{"fleshy", static_cast<int>(damage)}};
  // Goes through the normal punch path with the creature as its own hitter, so the kind's on_punch
  // hook also sees blasts and can stop them.
  m.server.objects().punch(m.server, m.ref, m.ref, 1.0f, &caps, {0, 0, 0});
  return {};
}

}  // namespace

const qv::Value& MobEntity::field(const std::string& key) const {
  // The creature's own value hides the kind's; nil here means that neither has the key.
  const qv::Value& v = extra[key];
  return v.is_nil() ? kind->extra[key] : v;
}

std::optional<Mob> get_mob(qv::Server& server, qv::ObjectHandle ref) {
  qv::EntityObject* e = server.objects().get_entity(ref);
  if (!e) return std::nullopt;
  // An entity of another sort has no MobEntity data, and one without a kind has no definition to
  // read. Both give nullopt, so code past this point can call def() without checking.
  MobEntity* m = e->data<MobEntity>();
  if (!m || !m->kind) return std::nullopt;
  return Mob{server, ref, *e, *m};
}

const MobDefinition* mob_definition(qv::Server& server, std::string_view name) {
  const qv::EntityDef* def = server.objects().entity_def(name);
  // The definition lives in the registered entity's extension slot. A null result means that the
  // name is unknown or belongs to an entity that is no creature.
  return def ? def->ext.get<MobDefinition>() : nullptr;
}

std::optional<MobBlastAnswer> mob_blast(qv::Server& server, qv::ObjectHandle ref, float damage) {
  auto m = get_mob(server, ref);
  if (!m) return std::nullopt;
  // A kind's own handler replaces the default punch completely, so it must deal the damage itself
  // if there is to be any.
  return m->self.def().on_blast ? m->self.def().on_blast(*m, damage) : default_blast(*m, damage);
}

void register_mob(qv::ModContext& ctx, const std::string& name, MobDefinition def) {
  // spawn_on spawns only names found in this set, so taking a name out stops its spawn rules
  // without unregistering them.
  ctx.state<MobsState>().spawning_mobs.insert(name);
  // Definitions give degrees, the rest of the code uses radians: 90 becomes about 1.57.
  def.rotate = def.rotate * kPi / 180;
  if (def.extra["id"].is_nil()) def.extra.set("id", 0);
  if (def.extra["game_name"].is_nil()) def.extra.set("game_name", "mob");
  qv::EntityDef ed;
  // Must be read before def is moved into the entity definition further down.
  ed.initial_properties = initial_properties(def);
  // The callback outlives this call, so it captures its own copy of the name and looks the
  // definition up again on activation.
  const std::string kind_name = name;
  ed.on_activate = [kind_name](qv::Server& s, qv::ObjectHandle self, const std::string& data, float) {
    qv::EntityObject* obj = s.objects().get_entity(self);
    const MobDefinition* d = mob_definition(s, kind_name);
    if (!obj || !d) return;
    // The data must be in place before mob_activate, whose get_mob fails without it. The lifetimer
    // starts at the kind's value and may then be replaced by the saved one.
    obj->emplace_data<MobEntity>(MobEntity{.kind = d, .name = kind_name, .lifetimer = d->lifetimer});
    mob_activate(s, self, data);
  };
  ed.on_step = [](qv::Server& s, qv::ObjectHandle self, float dtime, const qv::CollisionMoveResult*) {
    if (auto m = get_mob(s, self)) mob_step(*m, dtime);
  };
  ed.on_punch = [](qv::Server& s, qv::ObjectHandle self, qv::ObjectHandle hitter, float tflp,
                   const qv::ToolCapabilities* caps, qv::Vec3f dir, int) {
    auto m = get_mob(s, self);
    if (!m) return true;
    const MobDefinition& d = m->self.def();
    if (d.on_punch && d.on_punch(*m, hitter, tflp, caps, dir)) return true;
    // Fetched again because the kind's hook may have removed the creature; without this the punch
    // would work on an object that is gone.
    if (auto again = get_mob(s, self)) mob_punch(*again, hitter, tflp, caps, dir);
    return true;  // the framework decides every hit itself
  };
  ed.get_staticdata = [](qv::Server& s, qv::ObjectHandle self) {
    auto m = get_mob(s, self);
    return m ? mob_staticdata(m->self) : std::string();
  };
  ed.on_store_away = [](qv::Server& s, qv::ObjectHandle self) {
    if (auto m = get_mob(s, self)) mob_store_away(*m);
  };
  ed.on_rightclick = [](qv::Server& s, qv::ObjectHandle self, qv::ObjectHandle clicker) {
    auto m = get_mob(s, self);
    if (m && m->self.def().on_rightclick) m->self.def().on_rightclick(*m, clicker);
  };
  ed.mod_origin = ctx.mod_name();
  ed.ext.set<MobDefinition>(std::move(def));
  ctx.server().objects().register_entity(name, std::move(ed));
}

std::string S(const std::string& text, const std::vector<std::string>& args) {
  // Without arguments the text is returned as it is, so even "@@1" keeps both signs.
  if (args.empty()) return text;
  std::string out;
  auto number_at = [&](size_t i, size_t& end) -> std::optional<size_t> {
    size_t j = i;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    // More than six digits do not count as a placeholder, which also keeps std::stoul within
    // range.
    if (j == i || j - i > 6) return std::nullopt;
    end = j;
    return std::stoul(text.substr(i, j - i));
  };
  for (size_t i = 0; i < text.size();) {
    size_t end = 0;
    if (text[i] == '@' && i + 1 < text.size() && text[i + 1] == '@') {
      // "@@n" is a literal placeholder.
      if (auto n = number_at(i + 2, end)) {
        out += "@" + text.substr(i + 2, end - i - 2);
        i = end;
        continue;
      }
    }
    if (text[i] == '@' && i + 1 < text.size() && text[i + 1] == '(') {
      // The bracketed form lets a digit follow the placeholder: with the argument "5", "@(1)0"
      // gives "50", whereas "@10" asks for argument 10.
      if (auto n = number_at(i + 2, end); n && end < text.size() && text[end] == ')' && *n >= 1 && *n <= args.size()) {
        out += args[*n - 1];
        i = end + 1;
        continue;
      }
    }
    if (text[i] == '@') {
      if (auto n = number_at(i + 1, end); n && *n >= 1 && *n <= args.size()) {
        out += args[*n - 1];
        i = end;
        continue;
      }
    }
    // Anything that is no valid placeholder is copied one character at a time, so "@3" with two
    // arguments stays "@3".
    out += text[i++];
  }
  return out;
}

// Unlike mob_staticdata, this writes the creature as it is now, with its current state and
// remove_ok.
std::string mob_staticdata_text(const MobEntity& e) { return qv::serialize(saved_table(e)); }

void mirror_health(Mob& m) {
  // Health is a float, the engine's hp a whole number: 12.7 is shown as 12. Anything below 1 is
  // not passed on.
  const int hp = static_cast<int>(std::floor(m.self.health));
  if (hp <= 0) return;  // the framework removes a dead creature itself
  auto& p = m.object.edit_properties();
  // Raised before set_hp so the maximum is not below the new hp. This line never lowers it.
  p.hp_max = std::max({p.hp_max, hp, m.self.hp_max()});
  m.server.objects().set_hp(m.server, m.ref, hp);
}

void apply_properties(Mob& m) {
  MobEntity& e = m.self;
  auto& p = m.object.edit_properties();
  p.textures = e.textures;
  p.mesh = e.mesh;
  p.visual_size = e.visual_size;
  p.collisionbox = to_box(e.collisionbox);
  p.selectionbox = p.collisionbox;
  p.stepheight = e.def().stepheight;
  p.physical = true;
  p.makes_footstep_sound = e.def().makes_footstep_sound;
  // Without a nametag the property keeps the text it has; it is not cleared.
  if (e.nametag) p.nametag = *e.nametag;
  mirror_health(m);
}

void update_tag(Mob& m) {
  auto& p = m.object.edit_properties();
  if (m.self.nametag) p.nametag = *m.self.nametag;
  p.nametag_color = qv::builtin::health_tag_colour(m.self.health, m.self.hp_max());
}

void set_animation(Mob& m, const std::string& kind) {
  const auto& anim = m.self.def().animation;
  // Asking again for the running animation does nothing, so turns can call this each time without
  // restarting it.
  if (!anim || kind == m.self.current_animation) return;
  auto it = anim->ranges.find(kind);
  // A kind that lacks this range keeps its present animation, and current_animation still names
  // the one really playing.
  if (it == anim->ranges.end() || !it->second.start || !it->second.end) return;
  m.self.current_animation = kind;
  // The range's own speed comes first, then the kind's normal speed, then 15.
  const float speed = it->second.speed.value_or(anim->speed_normal.value_or(15));
  m.object.set_animation({.range = {*it->second.start, *it->second.end}, .speed = speed, .blend = 0});
}

void effect(qv::Server& server, qv::Vec3f pos, int amount, const std::string& texture, float max_size, float spread) {
  qv::builtin::particle_burst(server, pos, {.amount = amount, .texture = texture, .max_size = max_size, .spread = spread});
}

void mob_sound(Mob& m, const std::string& sound, float gain) {
  if (sound.empty()) return;
  m.server.objects().sound_play({sound, gain}, {.object = m.ref, .gain = gain, .max_hear_distance = m.self.def().sounds.distance});
}

// Compares health with the last remembered value. Gives nullopt when nothing changed, false when
// the creature changed but lives, and true when it died and has been removed; after true the
// caller must not use it.
std::optional<bool> check_for_death(Mob& m) {
  MobEntity& e = m.self;
  if (e.health == e.old_health) return std::nullopt;
  if (e.health > 0) {
    mob_sound(m, e.def().sounds.damage);
    // Healing is cut to hp_max before it is remembered, so the cut is no change of its own.
    if (e.health > e.hp_max()) e.health = e.hp_max();
    e.old_health = e.health;
    // The real name is put aside only when no health label is up. A second hit while htimer is
    // still 1 or more would otherwise store the label itself as the name.
    if (e.htimer < 1) e.nametag2 = e.nametag.value_or("");
    e.htimer = 2;
    e.nametag = "health: " + std::to_string(static_cast<long long>(std::floor(e.health))) + " of " +
                std::to_string(e.hp_max());
    update_tag(m);
    mirror_health(m);
    return false;
  }
  e.old_health = e.health;
  // Copied now because the smoke is still needed at this place after the object has been removed.
  const qv::Vec3f pos = m.pos();
  for (const MobDrop& drop : e.def().drops) {
    // A drop of an item no mod registers is left out (reported once at load).
    if (!m.server.registry().item(drop.name)) continue;
    // One in chance: 4 drops about a quarter of the time, while 1, 0 or a negative value always
    // drops.
    if (m.server.random().random(1, std::max(1, drop.chance)) != 1) continue;
    // The bounds are put in order first, so min 3 with max 1 still draws from 1 to 3.
    const int count = m.server.random().random(std::min(drop.min, drop.max), std::max(drop.min, drop.max));
    if (count <= 0) continue;
    drop_stack(m.server, pos, drop.name, count);
  }
  mob_sound(m, e.def().sounds.death);
  // Runs while the creature still exists, so the hook can read its data and object.
  if (e.def().on_die) e.def().on_die(m, pos);
  m.server.objects().remove(m.ref);
  effect(m.server, pos, 20, "tnt_smoke.png");
  return true;
}

// A stack thrown from a dying creature; a tool (stack max 1) of count n gives n stacks of 1.
void drop_stack(qv::Server& server, qv::Vec3f pos, const std::string& name, int count) {
  const qv::ItemDef* def = server.registry().item(name);
  // Count 3 gives three single items for a tool and one stack of 3 for anything else, unregistered
  // names included.
  const int per_stack = def && def->stack_max == 1 ? 1 : count;
  for (int left = count; left > 0; left -= per_stack) {
    qv::ObjectHandle item = qv::builtin::spawn_item_entity(server, pos, qv::ItemStack(name, per_stack));
    if (qv::ServerObject* o = server.objects().get(item))
      o->set_velocity({static_cast<float>(server.random().random(-10, 10)) / 9, 5,
                       static_cast<float>(server.random().random(-10, 10)) / 9});
  }
}

}  // namespace fernholt::mobs
