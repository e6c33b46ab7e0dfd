// The boats: their kinds, placing, boarding and leaving, taking back, the step that steers,
// brakes, floats and sinks them, and their recipes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "builtin/game/delayed.h"
#include "builtin/game/item.h"
#include "builtin/game/misc.h"
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/boats/boats.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::boats {

namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;
using qv::Vec3f;

// Entity and item callbacks keep references to these entries for as long as the server runs, so
// the table needs static storage. Friction and top speed are applied once a step.
const BoatKind kKinds[] = {
    {"boats:row_boat", {-1, -0.5f, -1, 1, 0.5f, 1}, "rowboat.b3d", "default_wood.png", {0, 11, -5}, 0.02f, 4.5f,
     "Boat", "rowboat_inventory.png", "rowboat_wield.png"},
    {"boats:sail_boat", {-1, -0.5f, -1, 1, 2, 1}, "sailboat.b3d", "sailboat.png", {0, 11, 0}, 0.015f, 7.5f,
     "Sail Boat", "sailboat_inventory.png", "sailboat_wield.png"},
};

// Zero has a sign of its own, 0, so step() can tell a boat at rest from one whose speed has just
// crossed zero.
int sign(float x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// Gives null when the handle no longer names an entity. Handles outlive their objects, so each
// caller checks the result before use.
Boat* boat_of(Server& s, ObjectHandle self) {
  auto* e = dynamic_cast<qv::EntityObject*>(s.objects().get(self));
  return e ? e->data<Boat>() : nullptr;
}

bool is_water(Server& s, Vec3f at) {
  return s.registry().get_item_group(s.node_info(qv::round_to_node(at)).name, "water") != 0;
}

// Does nothing if the handle names no player now, as when the driver has left the game. It leaves
// Boat::driver alone; clearing that is the caller's part.
void let_off(Server& s, ObjectHandle player) {
  qv::PlayerObject* p = s.objects().get_player(player);
  if (!p) return;
  s.objects().set_detach(s, player);
  default_::set_player_attached(s, p->name(), false);
}

// The driver's own click gets out, a click on an empty boat boards it, and a click on a boat with
// another driver changes nothing.
void on_rightclick(Server& s, ObjectHandle self, ObjectHandle clicker, const BoatKind& kind) {
  Boat* boat = boat_of(s, self);
  qv::PlayerObject* p = s.objects().get_player(clicker);
  if (!boat || !p) return;
  if (boat->driver == clicker) {
    boat->driver = {};
    let_off(s, clicker);
    default_::player_set_animation(s, clicker, "stand", 30.0f);
    return;
  }
  if (boat->driver) return;
  boat->driver = clicker;
  s.objects().set_attach(s, clicker, self, "", kind.seat, {0, 0, 0});
  default_::set_player_attached(s, p->name(), true);
  qv::builtin::after(s, 0.2, [clicker](Server& srv) { default_::player_set_animation(srv, clicker, "sit", 30.0f); });
  const Vec3f look = p->get_look_dir();
  // Turns the boat to where the driver looks, as the inverse of the heading formula in step().
  // Looking along +x gives atan2(-1, 0), a yaw of -pi/2, and -sin(-pi/2) = 1 then drives it along
  // +x.
  s.objects().get(self)->set_yaw(std::atan2(-look.x, look.z));
}

// Any player's punch takes the boat, also from under another driver, who is let off with it
// rather than left seated on a boat that is gone.
bool on_punch(Server& s, ObjectHandle self, ObjectHandle puncher, const BoatKind& kind) {
  qv::PlayerObject* p = s.objects().get_player(puncher);
  if (!p) return false;  // the engine's damage handling
  Boat* boat = boat_of(s, self);
  // The entity lives on for 0.1 s after it is taken. Without the flag, a second punch in that time
  // would hand out a second boat item.
  if (!boat || boat->removed) return true;
  const std::string name = p->name();
  // Protection is tested before anything changes, so a refused punch leaves both driver and boat
  // as they were.
  if (qv::builtin::refuse_if_protected(s, qv::round_to_node(s.objects().get(self)->get_pos()), name)) return true;
  if (boat->driver) {
    let_off(s, boat->driver);
    boat->driver = {};
  }
  let_off(s, puncher);
  boat->removed = true;
  qv::builtin::after(s, 0.1, [self](Server& srv) { srv.objects().remove(self); });
  if (!qv::builtin::is_creative_enabled(s, name)) {
    const ItemStack left = p->inventory().add_item(s.registry(), "main", ItemStack(kind.name));
    qv::builtin::drop_leftover(s, p->get_pos(), left);
  }
  return true;
}

// Speed changes by a fixed amount a step, whatever dt is; the turn hardly depends on it either:
// 0.033 radians at dt 0.1. Holding "down" swaps the turning sense at once, even while the boat
// still moves forward. Both turns start from the yaw read at the top, so with left and right held
// together the right turn wins.
void steer(Boat& boat, qv::ServerObject& self, const qv::PlayerControls& c, float dt) {
  const float yaw = self.get_yaw();
  const float turn = (1 + dt) * 0.03f;
  if (c.up) boat.v += 0.1f;
  if (c.down) boat.v -= 0.08f;
  if (c.left) self.set_yaw(c.down ? yaw - turn : yaw + turn);
  if (c.right) self.set_yaw(c.down ? yaw + turn : yaw - turn);
}

void step(Server& s, ObjectHandle self, float dt, const BoatKind& kind) {
  Boat* boat = boat_of(s, self);
  qv::ServerObject* obj = s.objects().get(self);
  if (!boat || !obj) return;
  Vec3f vel = obj->get_velocity();
  // The size comes from the object's actual horizontal velocity, so speed lost in a collision is
  // lost here too. Velocity has no forward or backward, so the sign is carried over from the last
  // step.
  boat->v = sign(boat->v) * std::hypot(vel.x, vel.z);
  if (const qv::PlayerObject* driver = s.objects().get_player(boat->driver))
    steer(*boat, *obj, driver->get_player_control(), dt);
  // This test follows steering, so a key press can start a resting boat. A boat with only vertical
  // speed goes on, to sink or float.
  if (boat->v == 0 && vel == Vec3f{}) return;
  const int before = sign(boat->v);
  boat->v -= kind.friction * before;
  // Friction may stop the boat but not reverse it: a row boat at 0.01 would go to -0.01, so it is
  // halted instead. From rest, before is 0, no friction is taken and the signs agree, so vertical
  // movement is still handled below.
  if (sign(boat->v) != before) {
    obj->set_velocity({});
    boat->v = 0;
    return;
  }
  // Clamping after friction lets a driven boat hold its top speed: 4.5 + 0.1 - 0.02 = 4.58, cut
  // back to 4.5.
  boat->v = std::clamp(boat->v, -kind.top_speed, kind.top_speed);
  Vec3f pos = obj->get_pos();
  Vec3f accel;
  float vy = vel.y;
  if (!is_water(s, pos - Vec3f{0, 0.5f, 0})) {
    const qv::NodeDef* def = s.registry().node_def(s.node_info(qv::round_to_node(pos - Vec3f{0, 0.5f, 0})).name);
    // An unregistered node counts as ground, like a walkable one. Ground takes all forward speed
    // in one step; other nodes, such as air, let the boat fall.
    if (!def || def->walkable) {
      boat->v = 0;
      accel = {0, 1, 0};
    } else {
      accel = {0, -9.8f, 0};
    }
  } else if (is_water(s, pos + Vec3f{0, 0.5f, 0})) {
    // Water half a node above as well means the boat is submerged. The push is strong while it
    // still sinks and weaker once it rises, and the rise is capped at 2 here so that it can come
    // to rest at the surface.
    vy = std::min(vy, 2.0f);
    accel = {0, vy < 0 ? 10.0f : 3.0f, 0};
  } else if (std::abs(vy) <= 2) {
    // Floating at the surface: the hull settles half a node above the water's cell.
    pos.y = std::floor(pos.y) + 0.5f;
    // With water at y 0, a boat at 0.7 is set to 0.5. One moving up or down faster than 2 skips
    // this branch and coasts on without acceleration until a later step finds it submerged, over
    // air or slower.
    obj->set_pos(pos);
    vy = 0;
  }
  // Read after steering, so a turn takes effect in the same step. A negative speed moves the boat
  // against its heading.
  const float heading = obj->get_yaw();
  obj->set_velocity({-std::sin(heading) * boat->v, vy, std::cos(heading) * boat->v});
  obj->set_acceleration(accel);
}

// Every refusal returns the stack unchanged; an item is taken only after the entity has been
// added, and not in creative mode.
std::optional<ItemStack> place_boat(Server& s, const BoatKind& kind, ItemStack stack, ObjectHandle placer,
                                    const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::Node) return stack;
  if (s.registry().get_item_group(s.node_info(pointed.under).name, "water") == 0) return stack;
  const std::string name = qv::builtin::player_name_of(s, placer);
  if (qv::builtin::refuse_if_protected(s, pointed.under, name)) return stack;
  // Half a node above the water node's centre is the height at which step() lets a boat float.
  s.objects().add_entity(s, Vec3f(pointed.under) + Vec3f{0, 0.5f, 0}, kind.name);
  if (!qv::builtin::is_creative_enabled(s, name)) stack.take_item(1);
  return stack;
}

void register_kind(Server& s, const BoatKind& kind) {
  qv::EntityDef def;
  def.initial_properties.physical = true;
  def.initial_properties.collisionbox = kind.collisionbox;
  def.initial_properties.visual = "mesh";
  def.initial_properties.mesh = kind.mesh;
  def.initial_properties.textures = {kind.texture};
  def.on_activate = [](Server& srv, ObjectHandle self, const std::string& staticdata, float) {
    auto* e = dynamic_cast<qv::EntityObject*>(srv.objects().get(self));
    if (!e) return;
    // The other callbacks find their state through boat_of(), so it is created here, on
    // activation, before they need it.
    e->emplace_data<Boat>().v = speed_from_text(staticdata);
    e->set_armor_groups({{"fleshy", 100}});
  };
  def.get_staticdata = [](Server& srv, ObjectHandle self) {
    const Boat* boat = boat_of(srv, self);
    return speed_to_text(boat ? boat->v : 0);
  };
  def.on_rightclick = [&kind](Server& srv, ObjectHandle self, ObjectHandle clicker) {
    on_rightclick(srv, self, clicker, kind);
  };
  def.on_punch = [&kind](Server& srv, ObjectHandle self, ObjectHandle puncher, float, const qv::ToolCapabilities*,
                         Vec3f, int) { return on_punch(srv, self, puncher, kind); };
  def.on_step = [&kind](Server& srv, ObjectHandle self, float dt, const qv::CollisionMoveResult*) {
    step(srv, self, dt, kind);
  };
  s.objects().register_entity(kind.name, std::move(def));
  // The item shares the entity's name, which lets place_boat() and on_punch() turn one into the
  // other by kind.name. Liquids must be pointable, or a click would pass through the water that
  // place_boat() asks for.
  s.registry().register_craftitem(
      kind.name, {.description = kind.description,
                  .inventory_image = kind.inventory_image,
                  .wield_image = kind.wield_image,
                  .wield_scale = {2, 2, 1},
                  .liquids_pointable = true,
                  .on_place = qv::builtin::passing_click([&kind](Server& srv, ItemStack stack, ObjectHandle placer, const PointedThing& pt) {
                    return place_boat(srv, kind, std::move(stack), placer, pt);
                  })});
}

}  // namespace

std::string speed_to_text(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.14g", static_cast<double>(v));
  return buf;
}

float speed_from_text(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The whole text must be a number: "1.5x" stops before its end and is refused. strtod does
  // accept "nan" and "inf", which the finite test turns away.
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v)) return 0;
  return static_cast<float>(v);
}

void init(qv::ModContext& ctx) {
  Server& s = ctx.server();
  // The loop variable must stay a reference: the callbacks keep it, and a copy would be gone after
  // each round.
  for (const BoatKind& kind : kKinds) register_kind(s, kind);
  const std::string wood = "group:wood";
  s.crafts().register_craft({.type = qv::CraftType::Shaped,
                             .output = "boats:row_boat",
                             .recipe = {{"", "", ""}, {wood, "", wood}, {wood, wood, wood}}},
                            ctx.mod_name());
  s.crafts().register_craft({.type = qv::CraftType::Shaped,
                             .output = "boats:sail_boat",
                             .recipe = {{"", "wool:white", ""}, {wood, "wool:white", wood},
                                        {"group:tree", "boats:row_boat", "group:tree"}}},
                            ctx.mod_name());
}

}  // namespace fernholt::boats
