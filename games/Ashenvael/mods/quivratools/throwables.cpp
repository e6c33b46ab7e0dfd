// The Flame Rod and its fireball, and the three boomerangs with their flights and deliveries.
//
// A thrown boomerang's item comes back by a delivery kept in the mod's state: one new item of
// the thrown tool's name (the thrown stack's wear and metadata stay behind) and whatever the
// Gale Boomerang fetched are dropped together at the thrower's feet when the delivery falls due,
// at the thrower's last known position when they have left, and at once when the server shuts
// down.
#include <cmath>
#include <numbers>

#include "builtin/game/item.h"
#include "builtin/game/item_entity.h"
#include "games/Ashenvael/mods/mana/mana.h"
#include "games/Ashenvael/mods/quivratools/quivratools.h"

namespace ashenvael::quivratools {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;
using qv::Vec3s;

constexpr const char* kFireball = "quivratools:fireball";
constexpr int kFlameRodMana = 30;
constexpr double kFireballLife = 2;

// A fireball's thrower and whether it has arranged its end.
struct Fireball {
  // Kept as a name because that is what the protection check asks for.
  std::string thrower;
  bool armed = false;
};

// Decides whether a fireball may turn a node into flame. The spared names win over the flammable
// group, and a node without a registered item never burns.
bool burns(Server& s, const qv::NodeInfo& node) {
  static constexpr std::string_view kSpared[] = {"default:dirt_with_grass", "default:dirt_with_dry_grass", "default:stone"};
  for (std::string_view name : kSpared)
    if (node.name == name) return false;
  return s.registry().item(node.name) && s.registry().get_item_group(node.name, "flammable") > 0;
}

// Runs once per step: arranges the end of the ball on the first step, tests for hits, then looks
// at the cell the ball is in. One ball lights at most one node, because it is removed together
// with its first success.
void fireball_step(Server& s, ObjectHandle self) {
  auto* e = s.objects().get_entity(self);
  Fireball* f = e ? e->data<Fireball>() : nullptr;
  if (!f) return;
  if (!f->armed) {
    f->armed = true;
    // Captures the handle rather than the entity pointer, since the ball may have struck something
    // long before the two seconds are up.
    s.after(kFireballLife, [self](Server& srv) { srv.objects().remove(self); });
  }
  projectile_hit_test(s, self, 2, kFireball);
  const Vec3s cell = qv::round_to_node(e->get_pos());
  // A protected or fireproof cell does not stop the ball; it flies on and may still light a later
  // cell.
  if (!burns(s, s.node_info(cell)) || s.is_protected(cell, f->thrower)) return;
  s.set_node(cell, {.name = "fire:basic_flame"});
  s.objects().remove(self);
}

std::optional<qv::ItemStack> flame_rod_use(Server& s, qv::ItemStack, ObjectHandle user, const qv::PointedThing&) {
  const qv::PlayerObject* p = s.player(user);
  // Mana is asked for last, so a user who isn't a player is turned away before anything is
  // charged.
  if (!p || !mana::subtract(s, p->name(), kFlameRodMana)) return std::nullopt;
  const Vec3f d = p->get_look_dir();
  // Starts one node ahead along the look and 1.5 above the feet. Activation has already attached
  // the Fireball record when this returns, so the thrower's name can be written into it below.
  const ObjectHandle ball = s.objects().add_entity(s, p->get_pos() + d + Vec3f{0, 1.5f, 0}, kFireball);
  if (auto* e = s.objects().get_entity(ball)) {
    // At 16 nodes per second and a life of about 2 s, a ball that meets nothing gets roughly 32
    // nodes far.
    e->set_velocity(d * 16.0f);
    if (Fireball* f = e->data<Fireball>()) f->thrower = p->name();
  }
  s.objects().sound_play({"flamearrow", 0.7f}, {.to_player = p->name(), .gain = 0.7f});
  return std::nullopt;
}

// ---- boomerangs ----

enum class Flight { Plain, Magic, Gale };

// One row describes both the tool and its flying entity. Callbacks keep their own copy of the row,
// so they don't depend on the reference they were built from.
struct Boomerang {
  const char* item;
  const char* description;
  const char* image;
  const char* entity;
  const char* texture;
  Flight flight;
  float speed;
  int mana;           // 0: free
  double back_after;  // seconds until the item is delivered
  double turn_after;  // seconds until it heads home
  double life;        // seconds it lives (the Magic one counts from its first step)
  bool physical;
  int damage;
};

// The times in a row belong together. For the first one, the turn at 1.5 s plus the 1.5 s that
// turn_home allows for the way back gives 3 s, which is also its life and its delivery time.
const Boomerang kBoomerangs[] = {
    {"quivratools:boomerang", "Boomerang", "quivratools_boomer.png", "quivratools:boomer",
     "quivratools_boomerang_tex.png", Flight::Plain, 8, 0, 3, 1.5, 3, true, 1},
    {"quivratools:boomerang_steel", "Magic Boomerang", "quivratools_boomer_steel.png", "quivratools:sboomer",
     "quivratools_boomerang_tex2.png", Flight::Magic, 10, 0, 4, 2.6, 4, false, 2},
    {"quivratools:gboomerang", "Gale Boomerang", "quivratools_boomer_gale.png", "quivratools:gboomer",
     "quivratools_boomerang_tex3.png", Flight::Gale, 8, 15, 3, 1.5, 3, true, 1},
};

// A flying boomerang's record (never saved).
struct Flying {
  // A handle is enough for steering while the thrower is present. The delivery stores the name
  // instead, because it must still work after the thrower has left.
  ObjectHandle thrower;
  uint64_t delivery = 0;
  bool returning = false;
  bool carrying = false;  // the Gale Boomerang took an item
  bool armed = false;
};

void deliver(Server& s, uint64_t id) {
  State& st = s.state<State>();
  const auto it = st.deliveries.find(id);
  // An id that is no longer there has been delivered already, for instance by deliver_all.
  // Returning here keeps its timer from dropping the item twice.
  if (it == st.deliveries.end()) return;
  // The record is moved out and erased before anything is dropped, so each id pays out once.
  Delivery d = std::move(it->second);
  st.deliveries.erase(it);
  // A thrower who is still present gets the items at the current position; otherwise the stored
  // one stands.
  if (const qv::PlayerObject* p = s.player(d.thrower)) d.last_pos = p->get_pos();
  for (const qv::ItemStack& stack : d.items) qv::builtin::add_item(s, d.last_pos, stack);
}

// Looks the record up afresh from the handle. Null covers both an entity that is gone and one
// without a flight record, so timers can call on a boomerang that has already ended.
Flying* flying(Server& s, ObjectHandle self) {
  auto* e = s.objects().get_entity(self);
  return e ? e->data<Flying>() : nullptr;
}

// Heads the boomerang for its thrower's feet, to arrive 1.5 s later.
void turn_home(Server& s, ObjectHandle self) {
  Flying* f = flying(s, self);
  if (!f) return;
  // Set before the thrower is looked up, so a Magic Boomerang stops following the look even if
  // there is nobody to fly back to.
  f->returning = true;
  const qv::ServerObject* thrower = s.objects().get(f->thrower);
  qv::ServerObject* o = s.objects().get(self);
  // The offset divided by 1.5 is the speed that covers it in 1.5 s: 12 nodes away gives 8 nodes
  // per second. It is aimed once, so a thrower who walks on is not followed.
  if (thrower && o) o->set_velocity((thrower->get_pos() - o->get_pos()) * (1 / 1.5f));
}

void gale_catch(Server& s, ObjectHandle self, Flying& f) {
  const qv::ServerObject* o = s.objects().get(self);
  if (!o) return;
  const qv::ToolCapabilities caps{.full_punch_interval = 1.0f, .damage_groups = {{"fleshy", 1}}};
  for (ObjectHandle ref : s.objects().get_objects_inside_radius(o->get_pos(), 2)) {
    const qv::EntityObject* e = ref == self ? nullptr : s.objects().get_entity(ref);
    // Skips the boomerang itself, players (who have no entity record) and other Gale Boomerangs,
    // so two in the air don't end each other.
    if (!e || e->name() == "quivratools:gboomer") continue;
    if (qv::builtin::ItemEntity* item = qv::builtin::item_entity(s, ref)) {
      // One item per flight. A further item, or one with an empty string, is left lying and does
      // not end the flight.
      if (f.carrying || item->itemstring.empty()) continue;
      f.carrying = true;
      // The catch is added to the boomerang's own delivery, so both are dropped together when it
      // falls due.
      if (auto d = s.state<State>().deliveries.find(f.delivery); d != s.state<State>().deliveries.end())
        d->second.items.push_back(qv::ItemStack::from_string(s.registry(), item->itemstring));
      // The item now lives in the delivery; leaving its entity in the world would duplicate it.
      s.objects().remove(ref);
    } else {
      s.objects().punch(s, ref, self, 1.0f, &caps, {});
    }
    // This ends the flight only. The item still returns on time, because the delivery has its own
    // timer.
    s.objects().remove(self);
  }
}

// Draws a whole number and scales it down, so bounds of 5 and 10 give 0.5 to 1.0 in steps of 0.1.
float tenths(Server& s, int lo, int hi) { return static_cast<float>(s.random().random(lo, hi)) / 10; }

void magic_step(Server& s, ObjectHandle self, Flying& f, const Boomerang& b) {
  if (!f.armed) {
    // The flag keeps later steps from starting another removal timer.
    f.armed = true;
    s.after(b.life, [self](Server& srv) { srv.objects().remove(self); });
  }
  qv::ServerObject* o = s.objects().get(self);
  const qv::PlayerObject* thrower = s.player(f.thrower);
  // Until the turn, each step overwrites the velocity with the current look direction, so the
  // thrower steers in flight and the launch speed of 10 gives way to 5. Once returning is set, the
  // course from turn_home is left alone.
  if (o && thrower && !f.returning) {
    o->set_velocity(thrower->get_look_dir() * 5.0f);
    o->set_yaw(thrower->get_look_yaw() + std::numbers::pi_v<float> / 2);
  }
  if (!o) return;
  // Taken as a value because the stars appear 0.1 to 0.3 s later, when the boomerang has moved on
  // or is gone. They mark where it was and so form a trail.
  const Vec3f at = o->get_pos();
  projectile_hit_test(s, self, b.damage, b.entity);
  for (int i = 1; i <= 3; ++i)
    s.after(0.1 * i, [at](Server& srv) {
      srv.objects().add_particle({.pos = at,
                                  .acceleration = {0, tenths(srv, -5, 5), 0},
                                  .expirationtime = tenths(srv, 5, 10),
                                  .size = tenths(srv, 5, 10),
                                  .texture = "quivratools_star.png",
                                  .glow = 9});
    });
}

void boomerang_step(Server& s, ObjectHandle self, const Boomerang& b) {
  Flying* f = flying(s, self);
  if (!f) return;
  if (b.flight == Flight::Magic) return magic_step(s, self, *f, b);
  if (b.flight == Flight::Plain) {
    projectile_hit_test(s, self, b.damage, b.entity);
    return;
  }
  // Read before gale_catch, which may remove the boomerang; the wind effect below then needs no
  // entity.
  const Vec3f at = s.objects().get(self)->get_pos();
  gale_catch(s, self, *f);
  s.objects().add_particlespawner({.amount = 1,
                                   .time = 0.3f,
                                   .minpos = at - Vec3f{0.1f, 0.1f, 0.1f},
                                   .maxpos = at + Vec3f{0.1f, 0.1f, 0.1f},
                                   .minacc = {0, -0.5f, 0},
                                   .maxacc = {0.5f, 0.5f, 0.5f},
                                   .minexptime = 0.2f,
                                   .maxexptime = 0.5f,
                                   .minsize = 0.5f,
                                   .maxsize = 1,
                                   .texture = "quivratools_wind.png"});
}

qv::EntityDef boomerang_def(const Boomerang& b) {
  qv::EntityDef def;
  def.initial_properties = {.physical = b.physical,
                            .collisionbox = {0, 0, 0, 0, 0, 0},
                            .visual = "mesh",
                            .mesh = "boomerang.b3d",
                            .textures = {b.texture},
                            .static_save = false};
  def.on_activate = [b](Server& s, ObjectHandle self, const std::string&, float) {
    auto* e = s.objects().get_entity(self);
    if (!e) return;
    // The record must exist from activation on, because boomerang_use fills in the thrower and the
    // delivery as soon as add_entity returns.
    e->emplace_data<Flying>();
    e->set_animation({.range = {2, 19}, .speed = 30, .blend = 0});
    // The Magic one is left out because magic_step starts its life at the first step; the others
    // count from activation.
    if (b.flight != Flight::Magic) s.after(b.life, [self](Server& srv) { srv.objects().remove(self); });
    s.after(b.turn_after, [self](Server& srv) { turn_home(srv, self); });
  };
  def.on_step = [b](Server& s, ObjectHandle self, float, const qv::CollisionMoveResult*) { boomerang_step(s, self, b); };
  return def;
}

qv::ItemUseFn boomerang_use(const Boomerang& b) {
  return [b](Server& s, qv::ItemStack stack, ObjectHandle user, const qv::PointedThing&) -> std::optional<qv::ItemStack> {
    const qv::PlayerObject* p = s.player(user);
    if (!p) return std::nullopt;
    // The test for a price comes first because mana::subtract refuses a cost of 0, which would
    // make the free boomerangs unusable.
    if (b.mana > 0 && !mana::subtract(s, p->name(), b.mana)) return std::nullopt;
    State& st = s.state<State>();
    const uint64_t id = st.next_delivery++;
    // Booked before the entity exists, so the item comes back whatever becomes of the flight. The
    // new stack is built from the name alone.
    st.deliveries[id] = {.thrower = p->name(), .last_pos = p->get_pos(), .items = {qv::ItemStack(stack.name)}};
    // Only the id is captured; the contents stay in the mod's state, where a catch can still add
    // to them and a shutdown can pay them out early.
    s.after(b.back_after, [id](Server& srv) { deliver(srv, id); });
    const Vec3f d = p->get_look_dir();
    const ObjectHandle thrown = s.objects().add_entity(s, p->get_pos() + d + Vec3f{0, 1.5f, 0}, b.entity);
    if (auto* e = s.objects().get_entity(thrown)) {
      e->set_velocity(d * b.speed);
      if (b.flight == Flight::Magic) e->set_acceleration(d * -6.0f);
      if (Flying* f = e->data<Flying>()) {
        f->thrower = user;
        f->delivery = id;
      }
    }
    // The tool leaves the hand now, and its replacement waits in the delivery until the boomerang
    // is due.
    stack.take_item(1);
    return stack;
  };
}

}  // namespace

void deliver_all(Server& s) {
  // The ids are gathered first because deliver erases from the same map, which would invalidate
  // the iterator of a loop running over it.
  std::vector<uint64_t> ids;
  for (const auto& [id, d] : s.state<State>().deliveries) ids.push_back(id);
  for (uint64_t id : ids) deliver(s, id);
}

void keep_last_position(Server& s, const qv::PlayerObject& p) {
  // A player can have several boomerangs out at once, so the loop updates each matching delivery
  // instead of stopping at the first. The player object must still hold its position when this is
  // called.
  for (auto& [id, d] : s.state<State>().deliveries)
    if (d.thrower == p.name()) d.last_pos = p.get_pos();
}

void register_throwables(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  reg.register_tool("quivratools:flame_rod", {.description = "Flame Rod",
                                              .inventory_image = "quivratools_flamerod.png",
                                              .wield_scale = {1.5f, 1.5f, 1},
                                              .groups = {{"ranged", 1}, {"mana", kFlameRodMana}},
                                              .tool_capabilities = sword_capabilities(4),
                                              .on_use = flame_rod_use});
  qv::EntityDef ball;
  ball.initial_properties = {.physical = false,
                             .collisionbox = {0, 0, 0, 0, 0, 0},
                             .visual = "sprite",
                             .textures = {"quivratools_flame.png"},
                             .static_save = false};
  ball.on_activate = [](Server& s, ObjectHandle self, const std::string&, float) {
    // Without this record fireball_step returns at once, and the ball would neither hit, burn nor
    // start its removal timer.
    if (auto* e = s.objects().get_entity(self)) e->emplace_data<Fireball>();
  };
  ball.on_step = [](Server& s, ObjectHandle self, float, const qv::CollisionMoveResult*) { fireball_step(s, self); };
  ctx.server().objects().register_entity(kFireball, std::move(ball));
  for (const Boomerang& b : kBoomerangs) {
    qv::Groups groups{{"ranged", 1}};
    // Free boomerangs get no mana group at all, rather than one with the value 0.
    if (b.mana > 0) groups["mana"] = b.mana;
    reg.register_tool(b.item, {.description = b.description,
                               .inventory_image = b.image,
                               .wield_scale = {1.5f, 1.5f, 1},
                               .groups = groups,
                               .tool_capabilities = sword_capabilities(1),
                               .on_use = boomerang_use(b)});
    // The entity name must match the one boomerang_use passes to add_entity; both come from the
    // same row.
    ctx.server().objects().register_entity(b.entity, boomerang_def(b));
  }
  const std::string dia = "default:diamond";
  // Both shapes use five diamonds along the right and bottom edges, and the steel one adds magic
  // powder in the centre. The Gale Boomerang gets no recipe here.
  const std::pair<const char*, std::vector<std::vector<std::string>>> recipes[] = {
      {"quivratools:boomerang", {{"", "", dia}, {"", "", dia}, {dia, dia, dia}}},
      {"quivratools:boomerang_steel", {{"", "", dia}, {"", "quivratools:magic_powder", dia}, {dia, dia, dia}}},
  };
  for (const auto& [out, rows] : recipes)
    ctx.server().crafts().register_craft({.type = qv::CraftType::Shaped, .output = out, .recipe = rows}, ctx.mod_name());
}

}  // namespace ashenvael::quivratools
