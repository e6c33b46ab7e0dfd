// A creature's life cycle: activation, saved data and the entity step with its timers,
// falling and fall damage, environmental damage, jumping, the life timer and the name tag.
#include <cmath>
#include <functional>
#include <numbers>

#include "engine/core/serialize.h"
#include "engine/world/map.h"
#include "games/Ashenvael/mods/mobs_ondrel/internal.h"

namespace ashenvael::mobs {

namespace {

using qv::Value;

// --- typed fields to and from table values; an ill-typed value reads as nothing ---
Value to_value(double v) { return v; }
Value to_value(float v) { return static_cast<double>(v); }
Value to_value(int v) { return v; }
Value to_value(bool v) { return v; }
Value to_value(const std::string& v) { return v; }
// Lists become the array part of a table in their own order, which the matching from_value walks
// back.
Value to_value(const std::vector<std::string>& v) {
  Value t = Value::table();
  for (const auto& s : v) t.push(s);
  return t;
}
Value to_value(const qv::v2f& v) {
  Value t = Value::table();
  t.set("x", static_cast<double>(v.x));
  t.set("y", static_cast<double>(v.y));
  return t;
}
Value to_value(const std::array<float, 6>& v) {
  Value t = Value::table();
  for (float f : v) t.push(static_cast<double>(f));
  return t;
}
Value to_value(const std::vector<MobDrop>& v) {
  Value t = Value::table();
  for (const auto& d : v) {
    Value e = Value::table();
    e.set("name", d.name);
    e.set("chance", d.chance);
    e.set("min", d.min);
    e.set("max", d.max);
    t.push(e);
  }
  return t;
}

// Each from_value answers whether the value had the right type. On false, out may be partly
// filled, as with a box whose fourth entry is no number, so callers that care must read into a
// temporary.
bool from_value(const Value& v, double& out) { return v.is_number() ? (out = v.as_number(), true) : false; }
bool from_value(const Value& v, float& out) {
  return v.is_number() ? (out = static_cast<float>(v.as_number()), true) : false;
}
bool from_value(const Value& v, int& out) {
  // NaN and infinities are refused and the rest is clamped to ±1e9, because casting a double
  // outside the range of int is undefined. Fractions are cut off: 3.7 reads as 3.
  if (!v.is_number() || !std::isfinite(v.as_number())) return false;
  out = static_cast<int>(std::clamp(v.as_number(), -1e9, 1e9));
  return true;
}
bool from_value(const Value& v, bool& out) { return v.is_bool() ? (out = v.as_bool(), true) : false; }
bool from_value(const Value& v, std::string& out) { return v.is_string() ? (out = v.as_string(), true) : false; }
bool from_value(const Value& v, std::vector<std::string>& out) {
  if (!v.is_table()) return false;
  out.clear();
  // Entries that are not strings are skipped without failing the whole list.
  for (const Value& s : v.array_part())
    if (s.is_string()) out.push_back(s.as_string());
  return true;
}
bool from_value(const Value& v, qv::v2f& out) {
  if (!v.is_table() || !v["x"].is_number() || !v["y"].is_number()) return false;
  out = {static_cast<float>(v["x"].as_number()), static_cast<float>(v["y"].as_number())};
  return true;
}
bool from_value(const Value& v, std::array<float, 6>& out) {
  // The length is checked first, since the loop indexes the array part without further tests.
  if (!v.is_table() || v.length() != 6) return false;
  for (size_t i = 0; i < 6; ++i) {
    if (!v.array_part()[i].is_number()) return false;
    out[i] = static_cast<float>(v.array_part()[i].as_number());
  }
  return true;
}
bool from_value(const Value& v, std::vector<MobDrop>& out) {
  if (!v.is_table()) return false;
  out.clear();
  for (const Value& e : v.array_part()) {
    MobDrop d;
    // A drop without a name is left out; a missing or ill-typed chance, min or max keeps the
    // MobDrop default.
    if (!e.is_table() || !from_value(e["name"], d.name)) continue;
    from_value(e["chance"], d.chance);
    from_value(e["min"], d.min);
    from_value(e["max"], d.max);
    out.push_back(d);
  }
  return true;
}

// One saved field: its key and how it moves between the record and a table.
struct FieldCodec {
  // Held as a bare pointer, so it must outlive the codec; the string literals in field_codecs do.
  const char* key;
  std::function<void(const MobEntity&, Value&)> save;
  std::function<void(MobEntity&, const Value&)> load;
};

// Builds the codec for one optional member from a member pointer, so to_value and from_value are
// picked by the member's type. A new type needs both overloads.
template <class T>
FieldCodec field(const char* key, std::optional<T> MobEntity::*member) {
  return {key,
          [key, member](const MobEntity& e, Value& t) {
            // An unset member writes no key, so after a reload it is still unset and the kind's
            // definition keeps applying.
            if (e.*member) t.set(key, to_value(*(e.*member)));
          },
          [member](MobEntity& e, const Value& v) {
            // Reading into a temporary leaves the member as it was when the saved value is
            // ill-typed.
            T out{};
            if (from_value(v, out)) e.*member = std::move(out);
          }};
}

// Built once, on the first call. The keys are the saved format: after a rename, old data under the
// former key would land in extra instead of the member.
const std::vector<FieldCodec>& field_codecs() {
  static const std::vector<FieldCodec> kFields = {
      field("type", &MobEntity::type),
      field("owner", &MobEntity::owner),
      field("order", &MobEntity::order),
      field("nametag", &MobEntity::nametag),
      field("nametag2", &MobEntity::nametag2),
      field("infotext", &MobEntity::infotext),
      field("passive", &MobEntity::passive),
      field("hp_max", &MobEntity::hp_max),
      field("rotate", &MobEntity::rotate),
      field("lifetimer", &MobEntity::lifetimer),
      field("follow", &MobEntity::follow),
      field("drops", &MobEntity::drops),
      field("state", &MobEntity::state),
      field("standing_in", &MobEntity::standing_in),
      field("health", &MobEntity::health),
      field("old_health", &MobEntity::old_health),
      field("old_y", &MobEntity::old_y),
      field("time_of_day", &MobEntity::time_of_day),
      field("timer", &MobEntity::timer),
      field("env_damage_timer", &MobEntity::env_damage_timer),
      field("pause_timer", &MobEntity::pause_timer),
      field("htimer", &MobEntity::htimer),
      field("runaway_timer", &MobEntity::runaway_timer),
      field("dogshoot_count", &MobEntity::dogshoot_count),
      field("dogshoot_switch", &MobEntity::dogshoot_switch),
      field("blinktimer", &MobEntity::blinktimer),
      field("blinkstatus", &MobEntity::blinkstatus),
      field("v_start", &MobEntity::v_start),
      field("hornytimer", &MobEntity::hornytimer),
      field("food", &MobEntity::food),
      field("tamed", &MobEntity::tamed),
      field("horny", &MobEntity::horny),
      field("child", &MobEntity::child),
      field("gotten", &MobEntity::gotten),
      field("remove_ok", &MobEntity::remove_ok),
      field("protected", &MobEntity::protected_),
      field("base_texture", &MobEntity::base_texture),
      field("base_mesh", &MobEntity::base_mesh),
      field("base_size", &MobEntity::base_size),
      field("base_colbox", &MobEntity::base_colbox),
      field("textures", &MobEntity::textures),
      field("mesh", &MobEntity::mesh),
      field("visual_size", &MobEntity::visual_size),
      field("collisionbox", &MobEntity::collisionbox),
  };
  return kFields;
}

const FieldCodec* find_codec(const std::string& key) {
  for (const auto& f : field_codecs())
    if (key == f.key) return &f;
  return nullptr;
}

std::array<float, 6> halved(std::array<float, 6> box) {
  for (float& f : box) f /= 2;
  return box;
}

}  // namespace

namespace {

// Writes the set members, then path, then extra. Extra entries go last and only under keys still
// free, so they cannot overwrite a real field.
Value saved_table(const MobEntity& e) {
  Value t = Value::table();
  for (const auto& f : field_codecs()) f.save(e, t);
  Value path = Value::table();
  path.set("way", Value::table());
  path.set("stuck", e.path.stuck);
  path.set("following", e.path.following);
  path.set("stuck_timer", static_cast<double>(e.path.stuck_timer));
  t.set("path", path);
  for (const auto& [k, v] : e.extra.entries())
    if (t.get(k).is_nil()) t.set(k, v);
  return t;
}

constexpr float kSideRotate = std::numbers::pi_v<float> / 2;

}  // namespace

// Gives the record exactly as it stands, unlike mob_staticdata, which forces the state to "stand"
// and sets the saved mark.
std::string mob_staticdata_text(const MobEntity& e) { return qv::serialize(saved_table(e)); }

bool restore_fields(MobEntity& e, const std::string& text) {
  qv::DeserializeResult r = qv::deserialize(text);
  // Text that does not parse leaves the record untouched.
  if (!r.ok() || !r.value->is_table()) return false;
  for (const auto& [k, v] : r.value->entries()) {
    if (!k.is_string()) continue;
    if (k.as_string() == "path") continue;  // set afresh at every activation
    if (const FieldCodec* f = find_codec(k.as_string())) {
      f->load(e, v);
    } else {
      // Unknown keys are kept in extra and written out again by saved_table, so data that other
      // code attached survives a save and reload.
      e.extra.set(k, v);
    }
  }
  return true;
}

// A draw of 0 gives -π, 180 gives 0 and 360 gives π.
float random_yaw(qv::Server& server) {
  return static_cast<float>((server.random().random(0, 360) - 180) / 180.0 * std::numbers::pi);
}

// Turns a bare entity into a working creature. Saved fields are read first, then the look is
// derived from the base fields, then health and the timers' reference values are set, and only
// then are the properties applied.
void mob_activate(qv::Server& server, qv::ObjectHandle self, const std::string& staticdata) {
  qv::EntityObject* obj = server.objects().get_entity(self);
  if (!obj) return;
  const MobDefinition* def = obj->def().ext.get<MobDefinition>();
  if (!def) return;
  MobEntity& e = obj->emplace_data<MobEntity>();
  e.kind = def;
  e.name = obj->name();
  Mob m{server, self, *obj, e};
  MobsState& st = server.state<MobsState>();
  // Peaceful mode removes monsters before any saved data is read.
  if (def->type == "monster" && st.only_peaceful_mobs) {
    server.objects().remove(self);
    return;
  }
  if (!staticdata.empty()) restore_fields(e, staticdata);
  // The base look is chosen once. A saved base_texture skips this block, so a creature keeps its
  // random texture across reloads.
  if (!e.base_texture) {
    if (!def->textures.empty())
      e.base_texture = def->textures[server.random().random(1, static_cast<int64_t>(def->textures.size())) - 1];
    e.base_mesh = def->mesh;
    e.base_size = e.visual_size.value_or(def->visual_size);
    e.base_colbox = e.get_collisionbox();
  }
  // The changes below work on copies, so the base fields keep the plain adult look.
  std::vector<std::string> textures = e.base_texture.value_or(std::vector<std::string>{});
  std::string mesh = e.base_mesh.value_or(def->mesh);
  qv::v2f size = e.base_size.value_or(def->visual_size);
  std::array<float, 6> colbox = e.base_colbox.value_or(def->collisionbox);
  if (e.is_gotten()) {
    if (!def->gotten_texture.empty()) textures = def->gotten_texture;
    if (!def->gotten_mesh.empty()) mesh = def->gotten_mesh;
  }
  // Comes after the gotten look, so a child texture wins over a gotten one.
  if (e.is_child()) {
    size = {size.x / 2, size.y / 2};
    colbox = halved(colbox);
    if (!def->child_texture.empty()) textures = def->child_texture.front();
  }
  // A health of exactly 0 is rolled in whole numbers inside the kind's range: 4.2 to 9.7 gives 5
  // to 9. The inner max keeps the range valid when no whole number fits.
  if (e.get_health() == 0) {
    const auto lo = static_cast<int64_t>(std::ceil(def->hp_min)), hi = static_cast<int64_t>(std::floor(def->hp_max));
    e.health = static_cast<double>(server.random().random(lo, std::max(lo, hi)));
  }
  e.path = {};
  // The fleshy value is the percentage punch_damage applies: 100 lets fleshy damage through whole,
  // 50 halves it.
  obj->set_armor_groups({{"immortal", 1}, {"fleshy", def->armor}});
  // Both reference values start at the present state. Otherwise falling could count a stale height
  // as a drop, and check_for_death could take the loaded health for a fresh hit.
  e.old_y = obj->get_pos().y;
  e.old_health = e.health;
  e.textures = textures;
  e.mesh = mesh;
  e.collisionbox = colbox;
  e.visual_size = size;
  e.standing_in = "";
  e.current_animation.clear();
  apply_properties(m);
  set_yaw(*obj, random_yaw(server));
  update_tag(m);
  // The engine asks for the saved data right after activation; that first answer puts the
  // creature into play standing and marked, which later answers leave alone.
  e.state = "stand";
  e.remove_ok = true;
  if (def->drawtype == "side") e.rotate = kSideRotate;
}

std::string mob_staticdata(const Mob& m) {
  // Asking leaves the live creature as it is (saves come every few seconds); the text is the
  // creature as it comes back: standing, without target or followed player, marked as saved.
  Value t = saved_table(m.self);
  t.set("state", "stand");
  t.set("remove_ok", true);
  if (m.self.def().drawtype == "side") t.set("rotate", static_cast<double>(kSideRotate));
  return qv::serialize(t);
}

void mob_store_away(Mob& m) {
  const MobEntity& e = m.self;
  // The limit of 20000 matches run_life_timer: a creature with that much life left is exempt from
  // both ways of vanishing. remove_ok is set at the end of activation.
  if (m.server.state<MobsState>().remove_far_mobs && e.remove_ok.value_or(false) && !e.is_tamed() &&
      e.get_lifetimer() < 20000)
    m.server.objects().remove(m.ref);
}

int node_group(qv::Server& server, const std::string& node, const char* group) {
  return server.registry().get_item_group(node, group);
}

const qv::NodeDef* node_def(qv::Server& server, const std::string& node) {
  return server.registry().node_def(node);
}

namespace {

bool player_within(qv::Server& server, qv::Vec3f pos, float radius) {
  for (qv::ObjectHandle r : server.objects().get_objects_inside_radius(pos, radius))
    if (server.objects().get_player(r)) return true;
  return false;
}

// The life timer; true when the step ends here.
bool run_life_timer(Mob& m, float dtime) {
  // Tamed creatures, npcs and attackers do not age. Nor does any creature under remove_far_mobs,
  // where mob_store_away does the clearing instead.
  MobEntity& e = m.self;
  const MobsState& st = m.server.state<MobsState>();
  if (e.get_type() == "npc" || e.is_tamed() || e.get_state() == "attack" || st.remove_far_mobs ||
      e.get_lifetimer() >= 20000)
    return false;
  e.lifetimer = e.get_lifetimer() - dtime;
  if (*e.lifetimer > 0) return false;
  // A creature does not vanish in front of a player: one within 15 gives it another 20 seconds,
  // and the check repeats when those run out.
  if (player_within(m.server, m.pos(), 15)) {
    e.lifetimer = 20;
    return true;
  }
  effect(m.server, m.pos(), 15, "tnt_smoke.png", 2, 4, 2, 0);
  m.server.objects().remove(m.ref);
  return true;
}

// True when the creature died.
bool falling(Mob& m, qv::Vec3f pos) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  if (d.fly) return false;
  qv::Vec3f v = m.object.get_velocity();
  // Both the dry branch and the floating branch below set the acceleration again, so this one
  // lasts only for a rising creature in water that does not float.
  if (v.y > 0.1f) m.object.set_acceleration({0, d.fall_speed, 0});
  const std::string here = node_ok(m.server, qv::round_to_node(pos));
  if (node_group(m.server, here, "water") != 0) {
    if (d.floats == 1) {
      // Lift weakens as the creature rises. With a fall_speed of -10 it is 10 while sinking or
      // rising at up to 1, and 2.5 when rising at 2.
      const float vy = std::max(1.0f, v.y);
      m.object.set_acceleration({0, -d.fall_speed / (vy * vy), 0});
    }
    return false;
  }
  m.object.set_acceleration({0, d.fall_speed, 0});
  // A vertical speed of exactly 0 is taken as standing on something, so old_y holds the height of
  // the last rest and not of the last step.
  if (d.fall_damage != 1 || v.y != 0) return false;
  const double drop = e.old_y.value_or(0) - pos.y;
  // The first 5 of a fall are free and the rest is rounded down: a drop of 8.6 costs 3 health.
  if (drop > 5) {
    e.health = e.get_health() - std::floor(drop - 5);
    effect(m.server, pos, 5, "tnt_smoke.png", 1, 2, 2, 0);
    if (check_for_death(m, DeathCause::Fall).value_or(false)) return true;
  }
  e.old_y = pos.y;
  return false;
}

// True when the step ends here.
bool run_pause(Mob& m, float dtime) {
  // An unset timer is created as 0 first, so the reference always points at a stored value.
  float& p = *(m.self.pause_timer ? &*m.self.pause_timer : &m.self.pause_timer.emplace(0));
  if (p <= 0) return false;
  p -= dtime;
  // Whatever falls below 1 is dropped, so a pause of 3 holds for about 2 seconds, and the 0.4 from
  // knock_back costs a single step.
  if (p < 1) p = 0;
  return true;
}

// Looks the handle up again, because callbacks such as do_custom and on_die may remove the
// creature in the middle of a step.
bool alive(Mob& m) { return m.server.objects().get(m.ref) != nullptr; }

// The environment tick; true when the creature died or left.
bool do_env_damage(Mob& m) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  // Counts ticks rather than seconds. After a hit sets it to 2, the second tick brings it to 0 and
  // the real name tag returns.
  if (e.htimer.value_or(0) > 0) e.htimer = *e.htimer - 1;
  if (e.htimer.value_or(0) < 1 && e.nametag2) {
    e.nametag = *e.nametag2;
    e.nametag2.reset();
    update_tag(m);
  }
  e.time_of_day = m.server.time_of_day();
  const qv::Vec3f pos = m.pos();
  if (!within_limits(pos, 0)) {
    m.server.objects().remove(m.ref);
    return true;
  }
  const double tod = *e.time_of_day;
  // Hurts only above height 0, in the middle part of the day and in light above 12, so shade or a
  // cave protects the creature.
  if (d.light_damage != 0 && pos.y > 0 && tod > 0.2 && tod < 0.8 &&
      m.server.map().get_node_light(qv::round_to_node(pos), m.server.time_of_day()).value_or(0) > 12) {
    e.health = e.get_health() - d.light_damage;
    effect(m.server, pos, 5, "tnt_smoke.png");
    if (check_for_death(m, DeathCause::Light).value_or(false)) return true;
  }
  const auto& box = e.get_collisionbox();
  // Samples just above the bottom of the collision box, so the result is the node the creature
  // stands in and not the one beneath it. A position of 10 with a bottom of -0.5 gives 9.6.
  qv::Vec3f feet{pos.x, pos.y + box[1] + 0.1f, pos.z};
  const std::string in = node_ok(m.server, qv::round_to_node(feet), "air");
  e.standing_in = in;
  if (in == "ignore") m.object.set_velocity({0, 0, 0});
  const qv::Vec3f above = feet + qv::Vec3f{0, 1, 0};
  const qv::NodeDef* nd = node_def(m.server, in);
  if (d.water_damage != 0 || d.lava_damage != 0) {
    // The branches exclude each other, so one tick applies at most one of these harms. Lava is
    // reported as its own cause because it makes item_drop cook the drops.
    if (d.water_damage != 0 && node_group(m.server, in, "water") != 0) {
      e.health = e.get_health() - d.water_damage;
      effect(m.server, above, 5, "bubble.png", 0.5f, 1, 1);
      if (check_for_death(m, DeathCause::Water).value_or(false)) return true;
    } else if (d.lava_damage != 0 && (node_group(m.server, in, "lava") != 0 || in == "fire:basic_flame" ||
                                       in == "fire:permanent_flame")) {
      e.health = e.get_health() - d.lava_damage;
      effect(m.server, above, 5, "fire_basic_flame.png", 0.5f, 1, 1);
      if (check_for_death(m, DeathCause::Lava).value_or(false)) return true;
    } else if (nd && nd->damage_per_second != 0) {
      e.health = e.get_health() - nd->damage_per_second;
      effect(m.server, above, 5, "tnt_smoke.png");
      if (check_for_death(m, DeathCause::Other).value_or(false)) return true;
    }
  }
  // Picks up health changed elsewhere without a check, such as the healing in mob_punch, and caps
  // it at the maximum.
  return check_for_death(m, DeathCause::Other).value_or(false) || !alive(m);
}

}  // namespace

bool do_jump(Mob& m) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  if (!d.jump || d.jump_height == 0 || d.fly || e.is_child()) return false;
  const qv::Vec3f v = m.object.get_velocity();
  // A creature already moving through the air may not jump again.
  if (e.get_state() != "stand" && get_velocity(m) > 0.5f && v.y != 0) return false;
  const auto& box = e.get_collisionbox();
  const qv::Vec3f pos = m.pos();
  const float feet = pos.y + box[1];
  // There must be walkable ground 0.2 below the feet.
  const qv::NodeDef* below = node_def(m.server, node_ok(m.server, qv::round_to_node(qv::Vec3f{pos.x, feet - 0.2f, pos.z})));
  if (!below || !below->walkable) return false;
  const float yaw = m.object.get_yaw();
  const float dist = box[3] + 0.5f;
  // Looks half a node beyond the edge of the box, slightly above the feet. A yaw of 0 looks along
  // +z and a quarter turn along -x.
  const std::string front =
      node_ok(m.server, qv::round_to_node(qv::Vec3f{pos.x - std::sin(yaw) * dist, feet + 0.3f, pos.z + std::cos(yaw) * dist}));
  if (front == "default:snow") return false;
  const qv::NodeDef* fd = node_def(m.server, front);
  // Fences and gates are recognised by name and never count as climbable, so pens hold their
  // animals.
  const bool climbable = fd && fd->walkable && front.find("fence") == std::string::npos &&
                         front.find("gate") == std::string::npos;
  // Without an obstacle only a creature with a walk_chance of 0 goes on, so such kinds hop over
  // open ground.
  if (!climbable && d.walk_chance != 0) return false;
  m.object.set_velocity({v.x, d.jump_height, v.z});
  set_animation(m, "jump");
  mob_sound(m, d.sounds.jump);
  return true;
}

// Ageing, falling, the pause and do_custom run on every step; the behaviour after them runs about
// once a second, or on every step during an attack. Each part that can remove the creature is
// followed by a way out, since later parts need it alive.
void mob_step(Mob& m, float dtime) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  const qv::Vec3f pos = m.pos();
  if (e.get_state() == "die") {
    falling(m, pos);
    return;
  }
  if (run_life_timer(m, dtime)) return;
  if (falling(m, pos) || !alive(m)) return;
  if (run_pause(m, dtime)) return;
  // A do_custom that answers false ends the step, which lets a kind replace the standard
  // behaviour.
  if (d.do_custom && !d.do_custom(m, dtime)) return;
  if (!alive(m)) return;
  e.timer = e.timer.value_or(0) + dtime;
  const bool attacking = e.get_state() == "attack";
  if (!attacking) {
    if (*e.timer < 1) return;
    e.timer = 0;
  }
  // Only an attacker's timer can grow this far, as the others reset at 1. It restarts at 1 rather
  // than 0.
  if (*e.timer > 100) e.timer = 1;
  replace(m, pos);
  if (m.server.random().random(1, 100) == 1) mob_sound(m, d.sounds.random);
  e.env_damage_timer = e.env_damage_timer.value_or(0) + dtime;
  // Others get here about once a second, so each pass is an environment tick. An attacker gets
  // here every step and must gather more than a second first, or it would be harmed far too often.
  if (!attacking || *e.env_damage_timer > 1) {
    e.env_damage_timer = 0;
    if (do_env_damage(m)) return;
  }
  monster_attack(m);
  npc_attack(m);
  breed(m);
  follow_flop(m);
  do_states(m, dtime);
  // The attack and state code above may have killed or removed the creature, and a dying one must
  // not jump.
  if (!alive(m) || e.get_state() == "die") return;
  do_jump(m);
}

}  // namespace ashenvael::mobs
