// The vehicle library: spawner items, seating, punching back into the inventory and the step.
#include <cmath>

#include "builtin/game/item.h"
#include "builtin/orvendel/server.h"
#include "engine/core/serialize.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/vehicles_kez/vehicles.h"

namespace ashenvael::vehicles {

namespace {

// Creates vehicles from spawner items, seats and unseats their drivers and moves them each step.
// Who rides what is kept in two places, the driver handle in Vehicle and the player's attachment,
// and the attach and detach calls change both together with the default mod's attached flag, the
// eye offset and the pose. The step turns the per-second parameters and the driver's keys into one
// call of the mobs driving code, then picks the animation from its outcome.
constexpr float kStep = 0.1f;  // the step length the per-second parameters are scaled by at least

bool is_water(qv::Server& s, qv::Vec3s p) {
  const qv::NodeDef* d = s.registry().node_def(s.node_info(p).name);
  return d && d->groups.count("water");
}

bool is_walkable(qv::Server& s, qv::Vec3s p) {
  const qv::NodeDef* d = s.registry().node_def(s.node_info(p).name);
  return d && d->walkable;
}

// Called on every step, so a range that is already playing is not sent again. The comparison is
// with the range last sent, kept in v.animation.
void play(qv::ServerObject& o, Vehicle& v, const std::optional<FrameRange>& frames) {
  if (!frames) return;
  if (v.animation && v.animation->first == frames->first && v.animation->last == frames->last) return;
  v.animation = frames;
  o.set_animation({.range = {frames->first, frames->last}, .speed = 20, .blend = 0});
}

void puff(qv::Server& s, qv::Vec3f at, const std::string& texture) {
  if (texture.empty()) return;
  s.objects().add_particle({.pos = at, .velocity = {0, 1, 0}, .expirationtime = 0.5f, .size = 2, .texture = texture});
}

}  // namespace

// Null when the handle names no entity or the entity holds no Vehicle, so callers also use it to
// ask whether an object is a vehicle.
Vehicle* get_vehicle(qv::Server& server, qv::ObjectHandle ref) {
  qv::EntityObject* e = server.objects().get_entity(ref);
  return e ? e->data<Vehicle>() : nullptr;
}

void register_spawner(qv::ModContext& ctx, const std::string& kind, const std::string& description,
                      const std::string& image, std::optional<bool> watercraft) {
  // An unset watercraft counts as false, so the spinner goes on walkable nodes like the horse.
  const bool on_water = watercraft.value_or(false);
  qv::ItemDef d{.type = qv::ItemDef::Type::Craft, .description = description, .inventory_image = image};
  // The boat's placement test needs a water node as the pointed node, so its item has to be able
  // to point at liquids.
  d.liquids_pointable = on_water;
  d.on_place = qv::builtin::passing_click([kind, on_water](qv::Server& s, qv::ItemStack stack, qv::ObjectHandle user,
                                const qv::PointedThing& pt) -> std::optional<qv::ItemStack> {
    if (pt.type != qv::PointedThing::Type::Node) return std::nullopt;
    if (on_water ? !is_water(s, pt.under) : !is_walkable(s, pt.under)) return std::nullopt;
    const qv::PlayerObject* p = s.objects().get_player(user);
    if (p && s.is_protected(pt.above, p->name())) return std::nullopt;
    // The refusals above and a failed spawn all return before take_item, so an item is spent only
    // once the vehicle exists.
    if (!s.objects().add_entity(s, qv::Vec3f(pt.under) + qv::Vec3f{0, 1, 0}, kind)) return std::nullopt;
    if (!s.settings().get_bool("creative_mode").value_or(false)) stack.take_item(1);
    return stack;
  });
  ctx.registry().register_craftitem(kind + "_spawner", std::move(d));
}

void object_attach(qv::Server& s, qv::ObjectHandle vehicle, qv::ObjectHandle player, qv::Vec3f offset, bool,
                   qv::Vec3f eye_offset) {
  Vehicle* v = get_vehicle(s, vehicle);
  qv::PlayerObject* p = s.objects().get_player(player);
  if (!v || !p) return;
  mobs::force_detach(s, player);
  // The driver is recorded only after the attachment succeeds, so a refused one leaves the vehicle
  // free.
  if (!s.objects().set_attach(s, player, vehicle, "", offset, {})) return;
  v->driver = player;
  default_::set_player_attached(s, p->name(), true);
  p->set_eye_offset(eye_offset, {});
  default_::player_set_animation(s, player, "sit", 30);
}

void object_detach(qv::Server& s, qv::ObjectHandle vehicle, qv::ObjectHandle player, qv::Vec3f offset) {
  Vehicle* v = get_vehicle(s, vehicle);
  qv::PlayerObject* p = s.objects().get_player(player);
  // Only this player's own claim is cleared, and before the player check, so a driver whose player
  // object is gone still frees the vehicle.
  if (v && v->driver == player) v->driver = {};
  if (!p) return;
  s.objects().set_detach(s, player);
  default_::set_player_attached(s, p->name(), false);
  p->set_eye_offset({}, {});
  default_::player_set_animation(s, player, "stand", 30);
  // Comes after the detach, since an attached object follows its parent. With offset {1, 0, 1} a
  // vehicle at (10, 5, 10) leaves the player at (11, 5, 11).
  if (const qv::ServerObject* o = s.objects().get(vehicle)) p->set_pos(o->get_pos() + offset);
}

bool on_punch(qv::Server& s, qv::ObjectHandle vehicle, qv::ObjectHandle puncher) {
  Vehicle* v = get_vehicle(s, vehicle);
  if (!v || !s.objects().get_player(puncher)) return true;
  // Another driver blocks the punch only while their player object exists, so a stale handle does
  // not lock the vehicle. The driver may punch it too and is let off below, before the entity is
  // removed.
  if (v->driver && v->driver != puncher && s.objects().get_player(v->driver)) return true;
  if (v->driver) object_detach(s, vehicle, v->driver, {1, 0, 1});
  qv::builtin::add_item_to_player(s, puncher, qv::ItemStack(v->kind + "_spawner"));
  s.objects().remove(vehicle);
  return true;
}

void on_step(qv::Server& s, qv::ObjectHandle vehicle, float dtime, const StepParams& sp) {
  Vehicle* v = get_vehicle(s, vehicle);
  qv::ServerObject* o = s.objects().get(vehicle);
  if (!v || !o) return;
  const qv::PlayerObject* driver = s.objects().get_player(v->driver);
  if (!driver) v->driver = {};
  // With dtime 0.05 the horse's friction is 0.5 * 0.1 = 0.05; with dtime 0.2 it is 0.5 * 0.2 =
  // 0.1.
  const float per_step = std::max(dtime, kStep);
  float top = sp.speed;
  const bool aux = driver && driver->get_player_control().aux1;
  // boost_left counts the boosted time used so far, upwards. The ship rides at 24 instead of 12
  // until the count passes 10 seconds; then boost_spent blocks it until aux1 is released, which
  // resets both. Having no driver counts as released.
  if (sp.boost && aux && !v->boost_spent) {
    v->boost_left += dtime;
    if (v->boost_left <= sp.boost_duration) {
      top *= 2;
      puff(s, o->get_pos(), sp.boost_effect);
    } else {
      v->boost_spent = true;
    }
  } else if (!aux) {
    v->boost_left = 0;
    v->boost_spent = false;
  }
  // Read before drive_body, which is given v->drive and may change the speed.
  const bool braking = driver && driver->get_player_control().down && v->drive.v > 0;
  const mobs::DriveParams p{.accel = sp.handling.initial * per_step * 10,
                            .brake = sp.handling.braking * per_step,
                            .friction = sp.decell * per_step,
                            .max_forward = top,
                            .max_reverse = sp.speed / 2,
                            .jump_height = sp.jump_type == "jump" ? 5.0f : 0.0f,
                            .terrain_type = sp.is_watercraft ? 3 : 0,
                            .gravity = sp.gravity.value_or(-9.8f)};
  const mobs::DriveOutcome out = mobs::drive_body(s, *o, driver, p, v->drive, dtime);
  if (braking && sp.brakes) puff(s, o->get_pos(), sp.braking_effect);
  // Jump frames win when the vehicle jumped and its kind has them. The ship has no frames at all,
  // so play returns at once.
  play(*o, *v, out.jumped && sp.jump_anim ? sp.jump_anim : (out.standing ? sp.stand_anim : sp.moving_anim));
}

// The saved data: the riding speed only.
std::string save(const Vehicle& v) {
  qv::Value t = qv::Value::table();
  t.set("v", v.drive.v);
  return qv::serialize(t);
}

// Data that does not parse, is no table or has no numeric "v" leaves the speed as it was.
void restore(Vehicle& v, const std::string& data) {
  const qv::DeserializeResult r = qv::deserialize(data);
  if (r.ok() && r.value->is_table() && (*r.value)["v"].is_number()) v.drive.v = (*r.value)["v"].as_number();
}

}  // namespace ashenvael::vehicles
