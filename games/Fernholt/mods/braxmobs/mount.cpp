// The mount entity: its record, activation and save, the step's motion, riding, and punches.
#include "games/Fernholt/mods/braxmobs/mount.h"

#include <cmath>
#include <map>
#include <memory>
#include <numbers>

#include "builtin/game/item.h"
#include "builtin/game/misc.h"
#include "engine/core/numeric.h"
#include "engine/core/text.h"
#include "games/Fernholt/mods/default/default.h"
#include "games/Fernholt/mods/mobs/mobs.h"

namespace fernholt::braxmobs {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;

// Runs rideable entities from registration to removal. register_horse stores a kind's record in
// MountsState and registers entity callbacks, which find the record again by entity name and the
// live state through mount_of. On each step on_step gathers facts about the nodes around the
// mount, mount_motion turns them into a new motion without touching the world, and on_step writes
// the result back. A ride is noted twice, as the mount's driver and in the riders map, so mounting
// and dismounting have to change both.
constexpr float kStrikeReach = 4;
constexpr double kUnderAttackSeconds = 2;

// One per server. The records are const once stored, so the live mounts of a kind share one
// unchanging record, and registering a name again replaces its entry.
struct MountsState {
  std::map<std::string, std::shared_ptr<const MountDefinition>, std::less<>> kinds;
  std::map<std::string, ObjectHandle, std::less<>> riders;  // player name → ridden mount
  bool hooks = false;
};

float sign(float x) { return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f); }

// Membership in any one of the four groups is enough. A solid node in none of them is not ground,
// which is why mount_motion is told separately whether the node above is walkable.
bool is_ground(Server& s, Vec3f at) {
  const std::string name = s.node_info(qv::round_to_node(at)).name;
  for (const char* g : {"crumbly", "cracky", "choppy", "snappy"})
    if (s.registry().get_item_group(name, g) != 0) return true;
  return false;
}

// A node without a definition counts as not walkable.
bool is_walkable(Server& s, Vec3f at) {
  const qv::NodeDef* def = s.registry().node_def(s.node_info(qv::round_to_node(at)).name);
  return def && def->walkable;
}

bool is_water(Server& s, Vec3f at) {
  return s.registry().get_item_group(s.node_info(qv::round_to_node(at)).name, "water") != 0;
}

const MountDefinition* kind_of(Server& s, qv::EntityObject& e) {
  auto& kinds = s.state<MountsState>().kinds;
  auto it = kinds.find(e.name());
  return it == kinds.end() ? nullptr : it->second.get();
}

// Starts the animation when it is another than the one playing and the record has it.
void play(qv::EntityObject& e, Mount& m, const MountDefinition& def, const std::string& which) {
  if (m.animation == which || !def.animation || !def.animation->speed_normal) return;
  const MountAnimation& a = *def.animation;
  // Any name other than "stand" and "walk" selects the punch range.
  const std::optional<std::pair<int, int>>& range = which == "stand" ? a.stand : which == "walk" ? a.walk : a.punch;
  if (!range) return;
  // With a base rate of 25, standing plays at 15 and both walking and punching at 75.
  const float rate = *a.speed_normal * (which == "stand" ? 0.6f : 3.0f);
  e.set_animation({.range = {static_cast<float>(range->first), static_cast<float>(range->second)},
                   .speed = rate,
                   .blend = 0,
                   .loop = true});
  // Noted only once the animation has started. on_step calls play on each step, and without this
  // note the animation would restart every time and never get past its first frames.
  m.animation = which;
}

// Lets the rider off: detached, `player_attached` false, eye offsets back when the kind moved them.
void dismount(Server& s, Mount& m, const MountDefinition& def) {
  // The player is looked up before the handle is cleared. When the rider no longer exists,
  // clearing the handle is all that is done. The ridername stays on purpose of on_punch, which
  // lets the last rider take the mount back after getting off.
  qv::PlayerObject* p = s.player(m.driver);
  m.driver = {};
  if (!p) return;
  s.state<MountsState>().riders.erase(p->name());
  s.objects().set_detach(s, p->ref());
  default_::set_player_attached(s, p->name(), false);
  if (def.offset) p->set_eye_offset({}, {});
}

// Expects a mount without a rider; on_rightclick checks that first.
void mount_up(Server& s, qv::EntityObject& e, Mount& m, const MountDefinition& def, qv::PlayerObject& p) {
  m.driver = p.ref();
  s.state<MountsState>().riders[p.name()] = e.ref();
  s.objects().set_attach(s, p.ref(), e.ref(), "", {0, def.attach_h, 0}, {0, def.attach_r, 0});
  default_::set_player_attached(s, p.name(), true);
  // The heading (cos yaw, sin yaw) points along the rider's horizontal look.
  const Vec3f look = p.get_look_dir();
  // A look straight up or down has no horizontal part, so the mount keeps its yaw. A look along +z
  // gives atan2(1, 0), a quarter turn, whose cosine 0 and sine 1 point along +z again.
  if (look.x != 0 || look.z != 0) e.set_yaw(std::atan2(look.z, look.x));
  m.ridername = p.name();
  if (def.offset) p.set_eye_offset({0, def.offset_h, 0}, {0, def.offset_r, 0});
}

void on_rightclick(Server& s, ObjectHandle self, ObjectHandle clicker) {
  qv::EntityObject* e = s.objects().get_entity(self);
  qv::PlayerObject* p = s.player(clicker);
  Mount* m = mount_of(s, self);
  const MountDefinition* def = e ? kind_of(s, *e) : nullptr;
  if (!p || !m || !def) return;
  if (m->driver == clicker) return dismount(s, *m, *def);
  // A second player's click does nothing while the rider is there. A handle whose player is gone
  // counts as no rider.
  if (!s.player(m->driver)) mount_up(s, *e, *m, *def, *p);
}

// Both objects must exist, as their positions are read unchecked; on_punch has looked up both.
void strike_back(Server& s, ObjectHandle self, Mount& m, const MountDefinition& def, ObjectHandle puncher) {
  m.underattack = true;
  // The timer holds the handle and looks the mount up again, because the mount may be removed
  // before the time is over.
  s.after(kUnderAttackSeconds, [self](Server& srv) {
    if (Mount* later = mount_of(srv, self)) later->underattack = false;
  });
  const qv::ToolCapabilities caps{.full_punch_interval = 1.0f, .damage_groups = {{"fleshy", def.dps.value_or(0)}}};
  const Vec3f from = s.objects().get(self)->get_pos(), to = s.objects().get(puncher)->get_pos();
  Vec3f dir = to - from;
  const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  // At equal positions the length is 0 and the direction stays zero instead of being divided by
  // it.
  if (len > 0) dir = dir / len;
  s.objects().punch(s, puncher, self, 1.0f, &caps, dir);
}

// The engine hands the punch over before any damage: the mount takes it here itself.
bool on_punch(Server& s, ObjectHandle self, ObjectHandle puncher, int damage) {
  qv::EntityObject* e = s.objects().get_entity(self);
  Mount* m = mount_of(s, self);
  const MountDefinition* def = e ? kind_of(s, *e) : nullptr;
  if (!m || !def) return true;
  // What would be left after this punch. It is written back only further down, so a punch that
  // takes the mount back as an item costs it nothing.
  const int hp = e->get_hp() - damage;
  // Names are compared, not handles, so a last rider who left and came back is still recognised
  // while the mount stays loaded.
  if (qv::PlayerObject* p = s.player(puncher); p && (m->ridername.empty() || m->ridername == p->name())) {
    // The rider is let off while the mount still exists, so that detaching and clearing the riders
    // entry come before the removal.
    if (m->driver == puncher) dismount(s, *m, *def);
    const qv::ItemStack left = p->inventory().add_item(s.registry(), "main", qv::ItemStack(e->name()));
    qv::builtin::drop_leftover(s, e->get_pos(), left);
    s.objects().remove(self);
    return true;
  }
  const qv::ServerObject* hitter = s.objects().get(puncher);
  if (hitter && def->aggressive) {
    const Vec3f d = hitter->get_pos() - e->get_pos();
    // The strike comes before the check on hp, so an aggressive mount also answers the blow that
    // kills it. A puncher offset by (2, 1, 2) is 3 away and gets hit; one at (3, 0, 3) is about
    // 4.2 away and does not.
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= kStrikeReach) strike_back(s, self, *m, *def, puncher);
  }
  if (hp <= 0) {
    dismount(s, *m, *def);
    s.objects().remove(self);
  } else {
    s.objects().set_hp(s, self, hp);
  }
  return true;
}

void on_step(Server& s, ObjectHandle self, float dtime) {
  qv::EntityObject* e = s.objects().get_entity(self);
  Mount* m = mount_of(s, self);
  const MountDefinition* def = e ? kind_of(s, *e) : nullptr;
  if (!m || !def) return;
  const Vec3f pos = e->get_pos();
  const qv::PlayerObject* driver = s.player(m->driver);
  // The controls are passed as a pointer into the player object and are read only during this
  // call.
  const MountStepResult r = mount_motion(*def, {.v = m->v,
                                                .velocity = e->get_velocity(),
                                                .yaw = e->get_yaw(),
                                                .y = pos.y,
                                                .dtime = dtime,
                                                .controls = driver ? &driver->get_player_control() : nullptr,
                                                .ground = is_ground(s, pos - Vec3f{0, 0.1f, 0}),
                                                .head_ground = is_ground(s, pos + Vec3f{0, 1, 0}),
                                                .head_walkable = is_walkable(s, pos + Vec3f{0, 1, 0}),
                                                .in_water = is_water(s, pos),
                                                .underattack = m->underattack});
  m->v = r.v;
  e->set_yaw(r.yaw);
  if (r.y) e->set_pos({pos.x, *r.y, pos.z});
  e->set_velocity(r.velocity);
  if (r.acceleration) e->set_acceleration(*r.acceleration);
  play(*e, *m, *def, r.animation);
}

// Saved text: the speed alone, as a decimal number.
std::string save(Server& s, ObjectHandle self) {
  const Mount* m = mount_of(s, self);
  return m ? qv::format_float(m->v) : "";
}

// Text that is no finite number (a new mount's empty text) leaves the speed at 0.
void load(Mount& m, const std::string& text) {
  if (const std::optional<double> v = qv::parse_number(text)) m.v = qv::clamp_to_float(*v);
}

void on_activate(Server& s, ObjectHandle self, const std::string& staticdata) {
  qv::EntityObject* e = s.objects().get_entity(self);
  const MountDefinition* def = e ? kind_of(s, *e) : nullptr;
  if (!def) return;
  e->set_armor_groups({{"fleshy", 100}});
  load(e->emplace_data<Mount>(), staticdata);
  // The saved text holds no hp, so a mount comes back with the full hp of its kind each time it is
  // activated.
  s.objects().set_hp(s, self, def->hp);
}

void let_off_player(Server& s, ObjectHandle player) {
  qv::PlayerObject* p = s.player(player);
  if (!p) return;
  auto& riders = s.state<MountsState>().riders;
  auto it = riders.find(p->name());
  if (it == riders.end()) return;
  // Copied out first, because erasing the entry invalidates the iterator.
  const ObjectHandle mount = it->second;
  riders.erase(it);
  qv::EntityObject* e = s.objects().get_entity(mount);
  Mount* m = mount_of(s, mount);
  // The driver is compared so that nobody else is thrown off. If the mount no longer exists,
  // removing the map entry was all there was to do.
  if (const MountDefinition* def = e ? kind_of(s, *e) : nullptr; m && def && m->driver == player) dismount(s, *m, *def);
}

void add_hooks(Server& s) {
  MountsState& st = s.state<MountsState>();
  // register_horse calls this for each kind; without the flag every further kind would add the
  // callbacks again.
  if (st.hooks) return;
  st.hooks = true;
  s.add_callback(s.events().on_leaveplayer, [](Server& srv, ObjectHandle p, bool) { let_off_player(srv, p); });
  s.add_callback(s.events().on_dieplayer, [](Server& srv, ObjectHandle p, const qv::HpChangeReason&) {
    let_off_player(srv, p);
  });
}

std::optional<qv::ItemStack> place(Server& s, const std::string& name, qv::ItemStack stack, ObjectHandle placer,
                                   const qv::PointedThing& pointed) {
  if (pointed.type != qv::PointedThing::Type::Node) return stack;
  if (qv::builtin::refuse_if_protected(s, pointed.above, qv::builtin::player_name_of(s, placer))) return stack;
  add_mount(s, Vec3f(pointed.above), name);
  if (!s.settings().get_bool("creative_mode").value_or(false)) stack.take_item(1);
  return stack;
}

}  // namespace

// The order matters: the signed speed is recovered first, then changed by the keys or by coasting,
// then tested for a standstill, and only then limited and turned into a velocity. The record needs
// a max_speed above 0, since it is both a divisor and the bound of the limit.
MountStepResult mount_motion(const MountDefinition& def, const MountStepInput& in) {
  MountStepResult r{.yaw = in.yaw};
  Vec3f vel = in.velocity;
  // Only the sign of the stored speed is used; its size comes from the real horizontal velocity. A
  // mount that was held up by an obstacle thus goes on from its actual speed.
  float v = in.v == 0 ? 0 : sign(in.v) * std::hypot(vel.x, vel.z);
  if (const qv::PlayerControls* c = in.controls) {
    // Turning gets slower with speed, and the amount is per step. With a dtime of 0.1 it is 3.1
    // times 2 degrees, or 6.2, at rest, and 1.1 times 2, or 2.2, at max_speed.
    const float turn = (2 * (1.5f - std::abs(v / def.max_speed)) + in.dtime) * std::numbers::pi_v<float> / 90;
    if (c->left) r.yaw += turn;
    if (c->right) r.yaw -= turn;
    if (c->jump && in.ground) vel.y = def.jump_speed;
    // Forward wins when both keys are held. With neither, a mount on the ground loses a fifth per
    // step, 5 becoming 4 and then 3.2, and drops to 0 from below 1, since shrinking alone would
    // never reach it. In the air it keeps its speed.
    if (c->up)
      v += def.forward_boost;
    else if (c->down)
      v -= 0.3f;
    else if (in.ground)
      v = std::abs(v) < 1 ? 0 : v * 0.8f;
  } else {
    // Without a driver the mount coasts to a halt, on the ground or not: 4 becomes 3.8, then 3.61.
    v = std::abs(v) < 1 ? 0 : v * 0.95f;
  }
  // At a standstill y and the acceleration stay unset, so on_step leaves both as they are. A mount
  // under attack goes on instead, which is how "punch" can be chosen below.
  if (v == 0 && !in.underattack) {
    r.v = 0;
    r.velocity = {};
    r.animation = "stand";
    return r;
  }
  r.animation = v == 0 ? "punch" : "walk";
  v = std::clamp(v, -def.max_speed, def.max_speed);
  const float cx = std::cos(r.yaw), sz = std::sin(r.yaw);
  if (!in.head_ground) {
    // A walkable node above that is not ground stops the horizontal motion; rising or falling goes
    // on.
    if (in.head_walkable) v = 0;
    r.velocity = {v * cx, vel.y, v * sz};
  } else if (vel.y > -1 && vel.y < 1) {
    // Heights from 7.0 up to just under 8.0 all become 7.5, and -3.2 becomes -3.5, since floor
    // rounds down.
    r.y = std::floor(in.y) + 0.5f;
    r.velocity = {v * cx, 0, v * sz};
  } else {
    r.velocity = {v * cx, vel.y, v * sz};
  }
  // While rising the mount is pushed at right angles to its heading (to its left).
  const float push = r.velocity.y > 0.1f ? 2 : 0;
  // Water replaces the downward pull of 5 with a lift of 2. At yaw 0 the sideways push points
  // along +z.
  r.acceleration = Vec3f{-push * sz, in.in_water ? 2.0f : -5.0f, push * cx};
  r.v = v;
  return r;
}

Mount* mount_of(Server& server, ObjectHandle self) {
  qv::EntityObject* e = server.objects().get_entity(self);
  return e ? e->data<Mount>() : nullptr;
}

ObjectHandle mount_of_rider(Server& server, const std::string& player) {
  auto& riders = server.state<MountsState>().riders;
  auto it = riders.find(player);
  return it == riders.end() ? ObjectHandle{} : it->second;
}

ObjectHandle add_mount(Server& server, Vec3f pos, const std::string& name) {
  if (!server.state<MountsState>().kinds.count(name)) return {};
  return server.objects().add_entity(server, pos, name, "");
}

void change_into_mount(mobs::Mob& m, ObjectHandle clicker, const std::string& item, const std::string& mount) {
  qv::PlayerObject* p = m.server.player(clicker);
  if (!p) return;
  qv::ItemStack held = p->get_wielded_item();
  if (held.name != item) return;
  // The creature is removed last, because its position and server are read through m until then.
  add_mount(m.server, m.pos(), mount);
  if (!m.server.settings().get_bool("creative_mode").value_or(false)) {
    held.take_item(1);
    p->set_wielded_item(held);
  }
  m.server.objects().remove(m.ref);
}

void register_horse(Server& server, const std::string& name, std::optional<MountItem> item, MountDefinition def) {
  add_hooks(server);
  // on_activate sets hp to def.hp, so the maximum must not lie below it. This has to happen before
  // the record becomes const.
  def.properties.hp_max = std::max(def.properties.hp_max, def.hp);
  auto shared = std::make_shared<const MountDefinition>(std::move(def));
  server.state<MountsState>().kinds[name] = shared;
  qv::EntityDef ent;
  ent.initial_properties = shared->properties;
  ent.on_activate = [](Server& s, ObjectHandle self, const std::string& data, float) { on_activate(s, self, data); };
  ent.get_staticdata = save;
  ent.on_step = [](Server& s, ObjectHandle self, float dtime, const qv::CollisionMoveResult*) { on_step(s, self, dtime); };
  ent.on_rightclick = on_rightclick;
  ent.on_punch = [](Server& s, ObjectHandle self, ObjectHandle puncher, float, const qv::ToolCapabilities*, Vec3f,
                    int damage) { return on_punch(s, self, puncher, damage); };
  server.objects().register_entity(name, std::move(ent));
  if (!item) return;
  // The item bears the entity's name, and on_punch relies on that when it makes the item from the
  // entity's name. The callback keeps its own copy of the name because it outlives this call.
  server.registry().register_craftitem(
      name, {.description = item->description,
             .inventory_image = item->inventory_image,
             .on_place = qv::builtin::passing_click([name](Server& s, qv::ItemStack stack, ObjectHandle placer, const qv::PointedThing& pt) {
               return place(s, name, std::move(stack), placer, pt);
             })});
}

}  // namespace fernholt::braxmobs
