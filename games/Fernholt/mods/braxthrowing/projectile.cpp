// The flight step every projectile shares. Each step: count the time; after 0.2 s, any player or
// entity within 2 nodes (other than projectiles of its own kind and dropped items) is a hit;
// from the second step on, a cell holding anything but air (fire kinds: or their light) where
// it is now stops it, acting where it was on the step before.
#include "games/Fernholt/mods/braxthrowing/projectile.h"

#include <cmath>
#include <string_view>

#include "builtin/game/item.h"
#include "engine/world/geometry.h"

namespace fernholt::braxthrowing {

namespace {

constexpr float kGrace = 0.2f;      // seconds without object hits after the shot
constexpr float kHitRadius = 2.0f;  // nodes
constexpr std::string_view kDroppedItem = "__builtin:item";

bool creative(qv::Server& s) { return s.settings().get_bool("creative_mode").value_or(false); }

int64_t draw(qv::Server& s, int64_t lo, int64_t hi) {
  const ThrowingState& st = s.state<ThrowingState>();
  return st.random ? st.random(lo, hi) : s.random().random(lo, hi);
}

// The content id of the fire projectiles' light, looked up once.
qv::ContentId light_id(qv::Server& s) {
  std::optional<qv::ContentId>& id = s.state<ThrowingState>().light_id;
  if (!id) id = s.registry().content_id(kLight).value_or(qv::kContentIgnore);
  return *id;
}

// The live shooter's player object, or null (left the game, never set).
qv::PlayerObject* shooter_of(qv::Server& s, const ProjectileData& d) { return s.objects().get_player(d.shooter); }

std::vector<qv::ObjectHandle> targets_near(qv::Server& s, qv::Vec3f pos, const std::string& own_entity) {
  std::vector<qv::ObjectHandle> out;
  for (qv::ObjectHandle r : s.objects().get_objects_inside_radius(pos, kHitRadius)) {
    if (const qv::EntityObject* e = s.objects().get_entity(r)) {
      if (e->name() == own_entity || e->name() == kDroppedItem) continue;
    } else if (!s.objects().get_player(r)) {
      continue;
    }
    out.push_back(r);
  }
  return out;
}

// Moves the shooter to pos unless it is protected against them, and gives one item back into
// "main"; an arrow that does not fit there is lost.
void carry_shooter(qv::Server& s, qv::PlayerObject& shooter, qv::Vec3f pos, const std::string& item) {
  if (!s.is_protected(qv::round_to_node(pos), shooter.name())) shooter.set_pos(pos);
  s.give_item(shooter.ref(), qv::ItemStack(item));
}

void hit_objects(qv::Server& s, const ProjectileKind& k, ProjectileData& d, qv::Vec3f pos,
                 const std::vector<qv::ObjectHandle>& targets) {
  qv::PlayerObject* shooter = shooter_of(s, d);
  if (k.on_node == NodeAction::Carry) {
    if (shooter) carry_shooter(s, *shooter, pos, k.item);
    return;
  }
  const qv::ObjectHandle puncher = shooter ? shooter->ref() : qv::ObjectHandle{};
  const qv::ToolCapabilities caps{.full_punch_interval = 1.0f, .damage_groups = {{"fleshy", k.damage}}};
  for (qv::ObjectHandle t : targets) s.objects().punch(s, t, puncher, 1.0f, &caps, {0, 0, 0});
  if (k.axe && !creative(s) && draw(s, 1, 4) != 3) {
    qv::builtin::add_item(s, d.lastpos.value_or(pos), qv::ItemStack(k.item));
  }
}

// The flame replaces whatever stands there, but not where it is protected against the shooter.
void set_flame(qv::Server& s, const ProjectileKind& k, const ProjectileData& d, qv::Vec3s cell) {
  const qv::PlayerObject* shooter = shooter_of(s, d);
  if (s.is_protected(cell, shooter ? shooter->name() : "")) return;
  s.set_node(cell, {k.flame});
}

void act_on_node(qv::Server& s, const ProjectileKind& k, const ProjectileData& d, qv::Vec3f at) {
  switch (k.on_node) {
    case NodeAction::DropItem:
      if (!(k.axe && creative(s))) qv::builtin::add_item(s, at, qv::ItemStack(k.item));
      break;
    case NodeAction::Flame: set_flame(s, k, d, qv::round_to_node(at)); break;
    case NodeAction::Carry:
      if (qv::PlayerObject* shooter = shooter_of(s, d)) carry_shooter(s, *shooter, at, k.item);
      break;
  }
}

bool passes(qv::Server& s, const ProjectileKind& k, qv::Vec3s cell, qv::ContentId light) {
  const std::optional<qv::Node> n = s.map().get_node_or_none(cell);
  if (!n) return false;
  return n->content == qv::kContentAir || (is_fire(k) && n->content == light);
}

// The light's removal and placement relight together, so what the old and the new light share
// is not taken away and given back.
void carry_light(qv::Server& s, const ProjectileData& d, qv::Vec3f pos, qv::ContentId light) {
  const qv::Vec3s cell = qv::round_to_node(pos);
  qv::Map::LightBatch batch(s.map());
  if (d.lastpos) {
    const qv::Vec3s last = qv::round_to_node(*d.lastpos);
    if (last == cell) return;
    if (auto n = s.map().get_node_or_none(last); n && n->content == light) s.set_node(last, {"air"});
  }
  if (auto n = s.map().get_node_or_none(cell); n && n->content == qv::kContentAir) s.set_node(cell, {kLight});
}

}  // namespace

bool is_fire(const ProjectileKind& k) { return k.on_node == NodeAction::Flame; }

void projectile_step(qv::Server& s, qv::ObjectHandle self, const ProjectileKind& k, float dtime) {
  qv::EntityObject* e = s.objects().get_entity(self);
  if (!e) return;
  ProjectileData* d = e->data<ProjectileData>();
  if (!d) d = &e->emplace_data<ProjectileData>();
  d->timer += dtime;
  const qv::Vec3f pos = e->get_pos();
  if (d->timer > kGrace) {
    const std::vector<qv::ObjectHandle> targets = targets_near(s, pos, k.entity);
    if (!targets.empty()) {
      hit_objects(s, k, *d, pos, targets);
      s.objects().remove(self);
      return;
    }
  }
  const qv::ContentId light = light_id(s);
  if (d->lastpos && !passes(s, k, qv::round_to_node(pos), light)) {
    act_on_node(s, k, *d, *d->lastpos);
    s.objects().remove(self);
    return;
  }
  if (is_fire(k)) carry_light(s, *d, pos, light);
  d->lastpos = pos;
}

qv::ObjectHandle spawn_projectile(qv::Server& s, qv::Vec3f pos, const std::string& entity, qv::ObjectHandle shooter,
                                  qv::Vec3f velocity, qv::Vec3f acceleration, float yaw) {
  if (!s.map().is_loaded(qv::round_to_node(pos))) return {};
  const qv::ObjectHandle ref = s.objects().add_entity(s, pos, entity);
  qv::EntityObject* e = s.objects().get_entity(ref);
  if (!e) return {};
  ProjectileData* d = e->data<ProjectileData>();
  if (!d) d = &e->emplace_data<ProjectileData>();
  d->shooter = shooter;
  e->set_velocity(velocity);
  e->set_acceleration(acceleration);
  e->set_yaw(yaw);
  return ref;
}

void register_projectile(qv::ModContext& ctx, ProjectileKind kind) {
  qv::EntityDef def;
  qv::ObjectProperties& p = def.initial_properties;
  p.physical = false;
  p.collisionbox = {0, 0, 0, 0, 0, 0};
  p.visual = "wielditem";
  p.visual_size = {kind.visual_size, kind.visual_size};
  p.textures = {kind.shape_node};
  def.mod_origin = ctx.mod_name();
  def.on_activate = [](qv::Server& s, qv::ObjectHandle self, const std::string&, float) {
    if (qv::EntityObject* e = s.objects().get_entity(self)) e->emplace_data<ProjectileData>();
  };
  const std::string name = kind.entity;
  def.on_step = [kind = std::move(kind)](qv::Server& s, qv::ObjectHandle self, float dtime,
                                         const qv::CollisionMoveResult*) { projectile_step(s, self, kind, dtime); };
  ctx.server().objects().register_entity(name, std::move(def));
}

}  // namespace fernholt::braxthrowing
