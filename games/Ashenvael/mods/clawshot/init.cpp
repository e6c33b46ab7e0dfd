// The two grappling hooks, their chains and the carrier that pulls the player.
#include <cmath>
#include <numbers>

#include "games/Ashenvael/mods/clawshot/clawshot.h"

namespace ashenvael::clawshot {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;
using qv::Vec3s;

// A chain's record: who fired it and whether it has arranged its end.
struct Chain {
  ObjectHandle launcher;
  // Set in the first step, so the timer that ends the chain is started once and not again at later
  // steps.
  bool armed = false;
};

bool catches(Server& s, Vec3s p) {
  const std::string name = s.node_info(p).name;
  return s.registry().get_item_group(name, "hook") > 0 || s.registry().get_item_group(name, "choppy") > 0;
}

// Looks at the four level neighbours, not above or below. The name has to be "air" itself; a
// neighbour of another name counts as closed.
bool free_side(Server& s, Vec3s p) {
  for (Vec3s d : {Vec3s{1, 0, 0}, Vec3s{-1, 0, 0}, Vec3s{0, 0, 1}, Vec3s{0, 0, -1}})
    if (s.node_info(p + d).name == "air") return true;
  return false;
}

// An entity within 2 nodes is punched and the claw's velocity reversed at once: one in reach sends
// it back, two leave its direction as it was. Dropped items and chains of the same entity name are
// passed over. It runs at each step, so an entity still in reach is hit again.
void knock(Server& s, ObjectHandle self, qv::ServerObject& o, const std::string& own) {
  static const qv::ToolCapabilities caps{.full_punch_interval = 2.0f, .damage_groups = {{"fleshy", 1}}};
  for (ObjectHandle ref : s.objects().get_objects_inside_radius(o.get_pos(), 2)) {
    const qv::EntityObject* e = ref == self ? nullptr : s.objects().get_entity(ref);
    if (!e || e->name() == own || e->name() == "__builtin:item") continue;
    s.objects().punch(s, ref, self, 1.0f, &caps, {});
    o.set_velocity(o.get_velocity() * -1.0f);  // each entity in reach turns it once more
  }
}

void pull(Server& s, ObjectHandle launcher, Vec3f claw, bool sneak, const HookDef& def) {
  qv::PlayerObject* p = s.player(launcher);
  if (!p) return;
  const ObjectHandle carrier = s.objects().add_entity(s, p->get_pos(), kCarrier);
  qv::ServerObject* c = s.objects().get(carrier);
  if (!c) return;
  const Vec3f from = c->get_pos(), dir = p->get_look_dir();
  // The displacement serves as the velocity, so the carrier covers it in one second, which is the
  // time2 of both hooks: a claw 4 nodes away gives speed 4. The sneak chain drops the vertical
  // part and adds 2.5 times the look direction's x and z, which is less than 2.5 when looking up
  // or down.
  const Vec3f target = sneak ? Vec3f{claw.x + 2.5f * dir.x - from.x, 0, claw.z + 2.5f * dir.z - from.z} : claw - from;
  s.objects().set_attach(s, launcher, carrier, "", {}, {0, 0.9f, 0});
  // With no free side the carrier is given no velocity: the player hangs on it where they stood
  // until the timer below removes it.
  if (free_side(s, qv::round_to_node(claw))) {
    c->set_velocity(target);
    s.objects().sound_play({"chain", 0.7f}, {.to_player = p->name(), .gain = 0.7f});
  }
  // Whether it moved or not, the carrier lets the player go after the pull time.
  s.after(def.time2, [carrier](Server& srv) { srv.objects().remove(carrier); });
}

// The launcher is checked before the knock and the catch, so the pull starts from a player who is
// still there.
void chain_step(Server& s, ObjectHandle self, const HookDef& def, const std::string& own, bool sneak) {
  auto* e = s.objects().get_entity(self);
  Chain* chain = e ? e->data<Chain>() : nullptr;
  if (!chain) return;
  if (!chain->armed) {
    chain->armed = true;
    // The timer holds the handle, not the entity pointer, since a catch may have removed the chain
    // long before. With timeout 1 it fires 2 seconds after the first step.
    s.after(2 * def.timeout, [self](Server& srv) { srv.objects().remove(self); });
  }
  if (!s.player(chain->launcher)) {
    s.objects().remove(self);
    return;
  }
  knock(s, self, *e, own);
  const Vec3f pos = e->get_pos();
  if (catches(s, qv::round_to_node(pos))) {
    pull(s, chain->launcher, pos, sneak, def);
    s.objects().remove(self);
    return;
  }
  s.objects().add_particlespawner({.amount = 5,
                                   .time = 0.2f,
                                   .minpos = pos,
                                   .maxpos = pos,
                                   .minexptime = 1,
                                   .maxexptime = 1,
                                   .minsize = 1,
                                   .maxsize = 1,
                                   .texture = "clawshot_chain.png"});
}

qv::EntityDef chain_def(const HookDef& def, const std::string& own, bool sneak) {
  qv::EntityDef e;
  e.initial_properties = {.physical = false,
                          .collisionbox = {0, 0, 0, 0.1f, 0.1f, 0.1f},
                          .visual = "mesh",
                          .mesh = "claw.b3d",
                          .textures = {def.texture2},
                          .static_save = false};
  // The record is made at activation, with no launcher yet; fire() writes that in right after
  // add_entity().
  e.on_activate = [](Server& s, ObjectHandle self, const std::string&, float) {
    if (auto* ent = s.objects().get_entity(self)) ent->emplace_data<Chain>();
  };
  // Captured by value: the HookDef comes from a local array in init(), which is gone by the time a
  // chain steps.
  e.on_step = [def, own, sneak](Server& s, ObjectHandle self, float, const qv::CollisionMoveResult*) {
    chain_step(s, self, def, own, sneak);
  };
  return e;
}

// Returning nullopt, for no player or for hooks not ready, leaves the tool unworn; a shot returns
// the stack with 300 wear added.
qv::ItemUseFn fire(const HookDef& def) {
  return [def](Server& s, qv::ItemStack stack, ObjectHandle user, const qv::PointedThing&) -> std::optional<qv::ItemStack> {
    const qv::PlayerObject* p = s.player(user);
    if (!p) return std::nullopt;
    State& st = s.state<State>();
    if (!st.ready) return std::nullopt;
    const bool sneak = p->get_player_control().sneak;
    const Vec3f d = p->get_look_dir();
    const ObjectHandle chain =
        s.objects().add_entity(s, p->get_pos() + d + Vec3f{0, 1.4f, 0}, def.name + (sneak ? "_chain2" : "_chain"));
    if (auto* e = s.objects().get_entity(chain)) {
      e->set_velocity(d * def.speed);
      // The acceleration points against the flight. Undisturbed, at speed 10 and accel -6 the claw
      // stops after 10 / 6, about 1.7 seconds, some 8.3 nodes out, and is on its way back when its
      // 2 seconds end; at speed 12 it turns after 2 seconds, 12 nodes out.
      e->set_acceleration(d * def.accel);
      e->set_yaw(p->get_look_yaw() - std::numbers::pi_v<float> / 2);
      if (Chain* c = e->data<Chain>()) c->launcher = user;
    }
    st.ready = false;
    s.after(2 * def.timeout, [](Server& later) { later.state<State>().ready = true; });
    s.objects().sound_play({"chain", 0.7f}, {.to_player = p->name(), .gain = 0.7f});
    s.wear_tool(user, stack, 300);
    return stack;
  };
}

}  // namespace

void register_clawshot(qv::ModContext& ctx, const HookDef& def) {
  ctx.registry().register_tool(
      ":" + def.name,
      {.description = def.desc,
       .inventory_image = def.texture,
       .wield_scale = {1.5f, 1.5f, 1},
       .tool_capabilities = qv::ToolCapabilities{
           .full_punch_interval = 0.7f,
           .max_drop_level = 1,
           .groupcaps = {{"snappy", {.times = {{1, 2.0f}, {2, 1.0f}, {3, 0.35f}}, .uses = 30, .maxlevel = 3}}},
           .damage_groups = {{"fleshy", 1}}},
       .on_use = fire(def)});
  // The names have to match those fire() builds with the same suffixes. The sneak flag is fixed in
  // the entity kind, so letting go of sneak in flight does not change the pull.
  for (bool sneak : {false, true}) {
    const std::string own = def.name + (sneak ? "_chain2" : "_chain");
    ctx.server().objects().register_entity(own, chain_def(def, own, sneak));
  }
}

void init(qv::ModContext& ctx) {
  const HookDef hooks[] = {
      {.name = "clawshot:clawshot", .desc = "Clawshot", .texture = "clawshot.png", .texture2 = "clawshot_claw.png",
       .speed = 10, .accel = -6, .timeout = 1, .time2 = 1},
      {.name = "clawshot:clawshot_gold", .desc = "Gold Clawshot", .texture = "clawshot_gold.png",
       .texture2 = "clawshot_claw_gold.png", .speed = 12, .accel = -6, .timeout = 2, .time2 = 1},
  };
  for (const HookDef& h : hooks) register_clawshot(ctx, h);
  ctx.server().objects().register_entity(kCarrier, {.initial_properties = {.physical = false,
                                                                          .collisionbox = {0, 0, 0, 0.1f, 0.1f, 0.1f},
                                                                          .visual = "sprite",
                                                                          .textures = {"clawshot_trans.png"},
                                                                          .static_save = false}});
}

}  // namespace ashenvael::clawshot
