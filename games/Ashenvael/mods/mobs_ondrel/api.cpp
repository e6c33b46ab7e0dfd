// Registration of creature kinds and the small helpers every other part of the framework uses.
#include <cmath>
#include <numbers>

#include "builtin/game/creature.h"
#include "engine/core/text.h"
#include "engine/world/map.h"
#include "games/Ashenvael/mods/mobs_ondrel/internal.h"

namespace ashenvael::mobs {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The six numbers are the low corner x, y, z and then the high corner, so c[1] is the bottom and
// c[4] the top.
qv::Box to_box(const std::array<float, 6>& c) { return {c[0], c[1], c[2], c[3], c[4], c[5]}; }

// Properties that all creatures of a kind start from; apply_properties later lays the values of
// the single creature over them.
qv::ObjectProperties initial_properties(const MobDefinition& def) {
  qv::ObjectProperties p;
  p.physical = true;
  p.collisionbox = to_box(def.collisionbox);
  p.selectionbox = p.collisionbox;
  p.visual = def.visual.empty() ? "cube" : def.visual;
  p.mesh = def.mesh;
  // A kind can list several texture sets; the first one stands in until a creature has its own.
  if (!def.textures.empty()) p.textures = def.textures.front();
  p.visual_size = def.visual_size;
  p.stepheight = def.stepheight;
  p.makes_footstep_sound = def.makes_footstep_sound;
  p.infotext = def.infotext;
  // The engine counts health in whole points, so 12.5 is rounded up to 13, and a maximum below 1
  // is raised to 1.
  p.hp_max = std::max(1, static_cast<int>(std::ceil(def.hp_max)));
  return p;
}

}  // namespace

const std::string& MobEntity::get_state() const {
  // Static because the function returns a reference, which must outlive the call when no state is
  // set.
  static const std::string kUnset;
  return state ? *state : kUnset;
}

// Turns a handle into a working view of a creature. Players, vanished objects and entities without
// a kind give nullopt, so callers must test the result. The view refers to live data and should be
// fetched again instead of being kept for a later tick.
std::optional<Mob> get_mob(qv::Server& server, qv::ObjectHandle ref) {
  qv::EntityObject* e = server.objects().get_entity(ref);
  if (!e) return std::nullopt;
  MobEntity* m = e->data<MobEntity>();
  if (!m || !m->kind) return std::nullopt;
  return Mob{server, ref, *e, *m};
}

const MobDefinition* mob_definition(qv::Server& server, std::string_view name) {
  const qv::EntityDef* def = server.objects().entity_def(name);
  return def ? def->ext.get<MobDefinition>() : nullptr;
}

// Scales the definition, wires the engine's callbacks to the framework and stores the definition
// with the entity type. The callbacks capture nothing and find their creature through get_mob at
// each call, doing nothing when it is gone.
void register_mob(qv::ModContext& ctx, const std::string& name, MobDefinition def) {
  MobsState& st = ctx.state<MobsState>();
  st.spawning_mobs[name] = true;
  const double d = st.difficulty;
  // The floor of 1 applies after scaling: a minimum health of 10 at difficulty 0.05 gives 0.5 and
  // is raised to 1, and a damage of 0 also becomes 1.
  def.hp_min = std::max(1.0, def.hp_min * d);
  def.hp_max = std::max(1.0, def.hp_max * d);
  def.damage = std::max(1.0, def.damage * d);
  // Definitions give degrees while yaw is in radians: 90 becomes about 1.571.
  def.rotate = def.rotate * kPi / 180;
  if (def.infotext.empty()) def.infotext = def.type;
  // Without a time of its own, the second mode of the alternating attack lasts as long as the
  // first.
  if (!def.dogshoot_count2_max) def.dogshoot_count2_max = def.dogshoot_count_max;

  qv::EntityDef ed;
  // Must follow the scaling above, since it reads hp_max, and precede the move of def further
  // down.
  ed.initial_properties = initial_properties(def);
  ed.on_activate = [](qv::Server& s, qv::ObjectHandle self, const std::string& data, float) { mob_activate(s, self, data); };
  ed.on_step = [](qv::Server& s, qv::ObjectHandle self, float dtime, const qv::CollisionMoveResult*) {
    if (auto m = get_mob(s, self)) mob_step(*m, dtime);
  };
  ed.on_punch = [](qv::Server& s, qv::ObjectHandle self, qv::ObjectHandle puncher, float tflp,
                   const qv::ToolCapabilities* caps, qv::Vec3f dir, int) {
    if (auto m = get_mob(s, self)) mob_punch(*m, puncher, tflp, caps, dir);
    return true;  // the framework deals its own damage
  };
  ed.get_staticdata = [](qv::Server& s, qv::ObjectHandle self) {
    auto m = get_mob(s, self);
    return m ? mob_staticdata(*m) : std::string();
  };
  ed.on_store_away = [](qv::Server& s, qv::ObjectHandle self) {
    if (auto m = get_mob(s, self)) mob_store_away(*m);
  };
  ed.on_rightclick = [](qv::Server& s, qv::ObjectHandle self, qv::ObjectHandle clicker) {
    auto m = get_mob(s, self);
    if (m && m->self.def().on_rightclick) m->self.def().on_rightclick(*m, clicker);
  };
  ed.mod_origin = ctx.mod_name();
  ed.ext.set<default_::EntityBlastHook>({[](qv::Server& s, qv::ObjectHandle self, float damage) {
    auto m = get_mob(s, self);
    if (!m) return MobBlastAnswer{};
    // A kind's own on_blast replaces the default do_tnt answer completely.
    return m->self.def().on_blast ? m->self.def().on_blast(*m, damage) : do_tnt(*m, damage);
  }});
  ed.ext.set<MobDefinition>(std::move(def));
  ctx.server().objects().register_entity(name, std::move(ed));
}

// Fills numbered placeholders: "@2 and @1" with the arguments "a" and "b" gives "b and a". A
// number without an argument, such as @0 or @3 here, stays in the text as written. Inserted
// arguments are not searched for placeholders again.
std::string intllib(const std::string& text, const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '@' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
      size_t j = i + 1;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      const std::string digits = text.substr(i + 1, j - i - 1);
      // More than six digits count as 0, hence as no argument, which keeps std::stoul from
      // throwing on a number too large for it.
      const size_t n = digits.size() > 6 ? 0 : std::stoul(digits);
      if (n >= 1 && n <= args.size()) {
        out += args[n - 1];
      } else {
        out += text.substr(i, j - i);
      }
      i = j;
      continue;
    }
    out += text[i++];
  }
  return out;
}

void mob_sound(Mob& m, const std::string& sound) {
  if (sound.empty()) return;
  m.server.objects().sound_play({sound, 1.0f}, {.object = m.ref, .gain = 1.0f, .max_hear_distance = m.self.def().sounds.distance});
}

// Sets the speed along the heading and keeps the vertical part, so a falling or jumping creature
// goes on doing so. The kind's rotate is added back here because yaw_towards takes it off.
void set_velocity(Mob& m, float speed) {
  const float yaw = m.object.get_yaw();
  const float angle = (std::isnan(yaw) ? 0 : yaw) + m.self.get_rotate();
  m.object.set_velocity(qv::builtin::velocity_along_heading(angle, speed, m.object.get_velocity().y));
}

// Horizontal speed alone; falling straight down counts as 0.
float get_velocity(const Mob& m) {
  qv::Vec3f v = m.object.get_velocity();
  return std::sqrt(v.x * v.x + v.z * v.z);
}

float set_yaw(qv::ServerObject& object, float yaw) {
  if (std::isnan(yaw)) yaw = 0;
  object.set_yaw(yaw);
  return yaw;
}

// Does nothing when the name is already playing, so calling it each tick does not restart the
// animation. An unknown name also changes nothing, not even current_animation.
void set_animation(Mob& m, const std::string& name) {
  const auto& anim = m.self.def().animation;
  if (!anim || name == m.self.current_animation) return;
  auto it = anim->ranges.find(name);
  if (it == anim->ranges.end()) return;
  m.self.current_animation = name;
  // The range's own speed comes first, then the kind's speed_normal, then 15.
  const float speed = it->second.speed.value_or(anim->speed_normal.value_or(15));
  m.object.set_animation({.range = {it->second.start, it->second.end}, .speed = speed});
}

float get_distance(qv::Vec3f a, qv::Vec3f b) { return a.distance(b); }

void do_attack(Mob& m, qv::ObjectHandle target) {
  // A creature already attacking keeps its target; smart_mobs clears the state first to get past
  // this.
  if (m.self.get_state() == "attack") return;
  m.self.attack = target;
  m.self.state = "attack";
  // The draw covers 101 values, 0 to 100, and 90 of them pass, so the cry is heard in about 89 of
  // 100 attacks.
  if (m.server.random().random(0, 100) < 90) mob_sound(m, m.self.def().sounds.war_cry);
}

void update_tag(Mob& m) {
  const qv::Color col = qv::builtin::health_tag_colour(m.self.get_health(), m.self.get_hp_max());
  auto& props = m.object.edit_properties();
  if (m.self.nametag) props.nametag = *m.self.nametag;
  props.nametag_color = col;
}

std::string node_ok(qv::Server& server, qv::Vec3s pos, const std::string& fallback) {
  return qv::builtin::node_or_fallback(server, pos, fallback);
}

bool within_limits(qv::Vec3f pos, float radius) { return qv::builtin::within_map_limits(pos, radius); }

// Yaw at which the heading (-sin, cos) leads to the point. With rotate 0, a point straight along
// positive x gives 0 + pi/2 + pi, whose heading is (1, 0).
float yaw_towards(const Mob& m, qv::Vec3f point) {
  const qv::Vec3f s = m.object.get_pos();
  const double dx = point.x - s.x, dz = point.z - s.z;
  // A point at the creature's own x and z would divide 0 by 0 and yield NaN, so the angle is set
  // to 0.
  double yaw = (dx == 0 && dz == 0) ? 0 : std::atan(dz / dx);
  yaw += std::numbers::pi / 2 - m.self.get_rotate();
  // The arctangent covers half a circle and gives opposite points the same angle; the half turn
  // tells them apart.
  if (dx > 0) yaw += std::numbers::pi;
  return static_cast<float>(yaw);
}

void effect(qv::Server& server, qv::Vec3f pos, int amount, const std::string& texture, float min_size,
            float max_size, float spread, float gravity) {
  qv::builtin::particle_burst(server, pos, {.amount = amount, .texture = texture, .min_size = min_size,
                                            .max_size = max_size, .spread = spread, .gravity = gravity});
}

// Pushes the creature's own looks, box and tag to the engine. Call it after changing those fields,
// as give_birth and grow_up do, or players go on seeing the old ones.
void apply_properties(Mob& m) {
  MobEntity& e = m.self;
  auto& p = m.object.edit_properties();
  if (e.textures) p.textures = *e.textures;
  if (e.mesh) p.mesh = *e.mesh;
  if (e.visual_size) p.visual_size = *e.visual_size;
  p.collisionbox = to_box(e.get_collisionbox());
  p.selectionbox = p.collisionbox;
  p.stepheight = e.def().stepheight;
  p.makes_footstep_sound = e.def().makes_footstep_sound;
  p.infotext = e.infotext ? *e.infotext : e.def().infotext;
  if (e.nametag) p.nametag = *e.nametag;
  mirror_health(m);
}

void mirror_health(Mob& m) {
  // Rounded down, so a health of 0.5 becomes 0 and returns below, leaving the engine's last value
  // untouched.
  const int hp = static_cast<int>(std::floor(m.self.get_health()));
  if (hp <= 0) return;  // a dead creature is removed by the framework, never by the engine
  auto& p = m.object.edit_properties();
  // Raised before set_hp so that the new health fits under the maximum. The property never shrinks
  // here, since its present value takes part in the comparison.
  p.hp_max = std::max({p.hp_max, hp, static_cast<int>(std::ceil(m.self.get_hp_max()))});
  m.server.objects().set_hp(m.server, m.ref, hp);
}

}  // namespace ashenvael::mobs
