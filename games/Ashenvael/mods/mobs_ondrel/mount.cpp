// Riding: attaching a driver, the steering step on land, water and in the air, the flying step
// with its arrows, and getting off (also when the rider leaves, dies or the server shuts down).
#include <cmath>

#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/mobs_ondrel/internal.h"

namespace ashenvael::mobs {

namespace {

// Seats a player on a creature and turns that player's keys into motion. attach first ends an
// earlier ride through force_detach, the routine that getting off shares, then records the driver
// and takes seat, eye and scale values from the creature's extra table. A driving step starts in
// drive, which loads parameters and the remembered speed from extra, passes them through
// drive_body with its helpers steer and in_liquid, and stores the speed back before applying
// animation and damage from the outcome. fly sets the velocity straight from the look direction
// and remembers no speed between calls.
constexpr float kPi = 3.14159265358979f;
constexpr float kGravity = -9.8f;
constexpr float kFriction = 0.02f;
constexpr float kCrash = 6.5f;

// A missing key and a value of another type both give the fallback, so callers need not check the
// loosely typed extra table first.
double num(const qv::Value& t, const char* key, double fallback = 0) {
  const qv::Value& v = t[key];
  return v.is_number() ? v.as_number() : fallback;
}

qv::Vec3f vec(const qv::Value& t, const char* key) {
  const qv::Value& v = t[key];
  if (!v.is_table()) return {};
  return {static_cast<float>(num(v, "x")), static_cast<float>(num(v, "y")), static_cast<float>(num(v, "z"))};
}

qv::Value table_of(qv::Vec3f p) {
  qv::Value t = qv::Value::table();
  t.set("x", p.x);
  t.set("y", p.y);
  t.set("z", p.z);
  return t;
}

// Compares with exactly 90, so a model turned by 89 or -90 degrees counts as not turned at all.
float view_turn(const MobEntity& e) { return vec(e.extra, "player_rotation").y == 90 ? kPi / 2 : 0; }

float sign_of(double v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// The creature punches itself, so the damage goes through mob_punch like a hit from outside. The
// cast drops the fraction: a crash of 7.4 costs 7.
void self_punch(Mob& m, double damage) {
  qv::ToolCapabilities caps;
  caps.full_punch_interval = 1.0f;
  caps.damage_groups = {{"fleshy", static_cast<int>(damage)}};
  mob_punch(m, m.ref, 1.0f, &caps, {});
}

void maybe_animate(Mob& m, const std::string& name) {
  if (!name.empty()) set_animation(m, name);
}

// Vertical handling in a liquid; answers the speed to apply in this step.
double in_liquid(qv::Server& s, qv::ServerObject& body, const DriveParams& p, double speed, qv::Vec3f& vel,
                 float& gravity, float& extra_up) {
  // Creatures of other terrain types wade at a quarter of their speed and keep their gravity; the
  // code below is for those that float.
  if (p.terrain_type != 2 && p.terrain_type != 3) return speed / 4;
  gravity = 0;
  qv::Vec3f pos = body.get_pos();
  const std::string above = node_ok(s, qv::round_to_node(pos + qv::Vec3f{0, 0.5f, 0}), "air");
  // Half a node higher is still liquid, so the body is submerged. A sinking body gets the strong
  // push of 20, one already rising gets 5, and from a rise of 5 on the speed is capped instead.
  if (node_group(s, above, "liquid") || node_group(s, above, "lava")) {
    if (vel.y >= 5)
      vel.y = 5;
    else
      extra_up = vel.y < 0 ? 20.0f : 5.0f;
  } else if (std::abs(vel.y) < 1) {
    // At the surface, slow vertical movement is ended by resting the body at mid-node height: 8.3
    // becomes 8.5. Clearing vel.y matters because drive_body writes it back to the body
    // afterwards.
    pos.y = std::floor(pos.y) + 0.5f;
    body.set_pos(pos);
    vel.y = 0;
  }
  return speed;
}

// The driver's keys on the speed and the vertical velocity; false when the step ends at once.
bool steer(const qv::PlayerObject& d, const DriveParams& p, double& v, qv::Vec3f& vel, float& extra_up,
           DriveOutcome& out) {
  const qv::PlayerControls& c = d.get_player_control();
  if (c.up) {
    v += p.accel / 10;
  } else if (c.down) {
    // A creature without reverse that already stands still has nothing to brake, so the step ends
    // before the yaw or velocity is touched.
    if (p.max_reverse == 0 && v == 0) return false;
    v -= p.brake < 0 ? p.accel / 10 : p.brake;
  }
  if (p.can_fly) {
    // Climbing gains 1 per step up to accel, and letting go loses only 0.1 per step until it
    // reaches 0. Sneak mirrors this downwards, so holding both keys at hover adds 1 and takes it
    // away again.
    if (c.jump)
      vel.y = std::min(vel.y + 1, p.accel);
    else if (vel.y > 0)
      vel.y = std::max(vel.y - 0.1f, 0.0f);
    if (c.sneak)
      vel.y = std::max(vel.y - 1, -p.accel);
    else if (vel.y < 0)
      vel.y = std::min(vel.y + 0.1f, 0.0f);
  } else if (c.jump && vel.y == 0) {
    vel.y += p.jump_height;
    extra_up = 1;
    out.jumped = true;
  }
  return true;
}

}  // namespace

void force_detach(qv::Server& s, qv::ObjectHandle player) {
  qv::PlayerObject* p = s.objects().get_player(player);
  if (!p || !p->get_attach()) return;
  // The parent has to be read before set_detach cuts the link. The driver is cleared only if it is
  // this player, so a mount that has since taken another rider keeps that one.
  if (auto mount = get_mob(s, p->get_attach()->parent); mount && mount->self.driver == player)
    mount->self.driver = {};
  s.objects().set_detach(s, player);
  default_::set_player_attached(s, p->name(), false);
  p->set_eye_offset({}, {});
  default_::player_set_animation(s, player, "stand", 30);
  p->edit_properties().visual_size = {1, 1};
}

void attach(Mob& m, qv::ObjectHandle player) {
  qv::Server& s = m.server;
  qv::PlayerObject* p = s.objects().get_player(player);
  if (!p) return;
  MobEntity& e = m.self;
  for (const char* key : {"player_rotation", "driver_attach_at", "driver_eye_offset"})
    if (!e.extra[key].is_table()) e.extra.set(key, table_of({}));
  if (!e.extra["driver_scale"].is_table()) {
    qv::Value scale = qv::Value::table();
    scale.set("x", 1);
    scale.set("y", 1);
    e.extra.set("driver_scale", scale);
  }
  const float turn = view_turn(e);
  // This must precede the new attachment: it frees the previous mount and resets eye offset and
  // visual size, which would otherwise wipe the values set below.
  force_detach(s, player);
  e.driver = player;
  s.objects().set_attach(s, player, m.ref, "", vec(e.extra, "driver_attach_at"), vec(e.extra, "player_rotation"));
  default_::set_player_attached(s, p->name(), true);
  p->set_eye_offset(vec(e.extra, "driver_eye_offset"), {});
  const qv::Value& scale = e.extra["driver_scale"];
  p->edit_properties().visual_size = {static_cast<float>(num(scale, "x", 1)), static_cast<float>(num(scale, "y", 1))};
  // The callback keeps the handle and looks the player up again, since the player may have left
  // within the 0.2 seconds.
  s.after(0.2, [player](qv::Server& srv) {
    if (srv.objects().get_player(player)) default_::player_set_animation(srv, player, "sit", 30);
  });
  p->set_look_yaw(m.object.get_yaw() - turn);
}

void detach(qv::Server& s, qv::ObjectHandle player, qv::Vec3f offset) {
  force_detach(s, player);
  const qv::PlayerObject* p = s.objects().get_player(player);
  if (!p) return;
  default_::player_set_animation(s, player, "stand", 30);
  // The target is fixed now, from the position right after detaching, and applied 0.1 seconds
  // later. The extra 0.2 lifts the player slightly above the offset position.
  const qv::Vec3f to = p->get_pos() + offset + qv::Vec3f{0, 0.2f, 0};
  s.after(0.1, [player, to](qv::Server& srv) {
    if (qv::PlayerObject* q = srv.objects().get_player(player)) q->set_pos(to);
  });
}

DriveOutcome drive_body(qv::Server& s, qv::ServerObject& body, const qv::PlayerObject* driver,
                        const DriveParams& p, DriveState& st, float) {
  DriveOutcome out;
  float extra_up = 0;
  qv::Vec3f vel = body.get_velocity();
  // The length of the horizontal velocity has no direction, so the sign comes from the last step:
  // velocity (3, 0, 4) with a remembered -2 gives -5. A remembered 0 makes the speed 0, even if
  // something pushed the body.
  double v = std::hypot(vel.x, vel.z) * sign_of(st.v);
  if (driver) {
    if (!steer(*driver, p, v, vel, extra_up, out)) {
      out.standing = true;
      return out;
    }
    set_yaw(body, driver->get_look_yaw() - p.rotate);
  }
  if (v == 0 && vel.x == 0 && vel.y == 0 && vel.z == 0) {
    out.standing = true;
    return out;
  }
  const float before = sign_of(v);
  v -= p.friction * before;
  // Friction that reaches or crosses zero stops the body instead of reversing it: at friction 0.02
  // a speed of 0.01 would turn into -0.01. A speed of exactly 0 keeps its sign and passes on, so a
  // falling or jumping body still gets its vertical velocity.
  if (sign_of(v) != before) {
    body.set_velocity({});
    st.v = 0;
    return out;
  }
  const double limit = v >= 0 ? p.max_forward : p.max_reverse;
  // Excess speed is not clamped but reduced by 1 per step: with a limit of 6, a speed of 9 becomes
  // 8.
  if (std::abs(v) > limit) v -= sign_of(v);
  st.v = v;
  float gravity = p.gravity;
  double applied = v;
  const std::string below = node_ok(s, qv::round_to_node(body.get_pos() - qv::Vec3f{0, 0.5f, 0}), "air");
  if (below == "air") {
    if (p.can_fly) gravity = 0;
  } else if (node_group(s, below, "lava") || node_group(s, below, "liquid")) {
    out.in_lava = node_group(s, below, "lava") != 0;
    applied = in_liquid(s, body, p, v, vel, gravity, extra_up);
  }
  // Yaw 0 points along +z and a quarter turn along -x, so a speed of 4 gives (0, 4) and then (-4,
  // 0) in x and z.
  const float yaw = body.get_yaw() - p.view_turn;
  body.set_velocity({-std::sin(yaw) * static_cast<float>(applied), vel.y, std::cos(yaw) * static_cast<float>(applied)});
  body.set_acceleration({0, gravity + extra_up, 0});
  // A sudden loss of speed between two steps counts as a crash: from 9 to 2 loses 7 and is
  // reported, from 8 to 2 loses 6 and is not.
  if (st.v2 && *st.v2 - applied >= kCrash) out.crash = *st.v2 - applied;
  st.v2 = applied;
  return out;
}

void drive(Mob& m, const std::string& moving, const std::string& standing, bool can_fly, float dtime) {
  MobEntity& e = m.self;
  qv::Server& s = m.server;
  const DriveParams p{.accel = static_cast<float>(num(e.extra, "accel")),
                      .max_forward = static_cast<float>(num(e.extra, "max_speed_forward")),
                      .max_reverse = static_cast<float>(num(e.extra, "max_speed_reverse")),
                      .rotate = e.get_rotate(),
                      .view_turn = view_turn(e),
                      .jump_height = e.def().jump_height,
                      .terrain_type = static_cast<int>(num(e.extra, "terrain_type")),
                      .can_fly = can_fly};
  DriveState st{.v = num(e.extra, "v")};
  // Without a stored number v2 stays empty, so the first step has nothing to compare with and
  // cannot report a crash.
  if (e.extra["v2"].is_number()) st.v2 = num(e.extra, "v2");
  const DriveOutcome out = drive_body(s, m.object, s.objects().get_player(e.driver), p, st, dtime);
  e.extra.set("v", st.v);
  if (st.v2) e.extra.set("v2", *st.v2);
  maybe_animate(m, out.standing ? standing : moving);
  if (out.in_lava && e.def().lava_damage != 0) {
    // Time in lava adds up over steps and is kept when the creature leaves it. With steps of 0.3
    // seconds the fourth one reaches 1.2 and hurts.
    const double counter = num(e.extra, "lava_counter") + dtime;
    e.extra.set("lava_counter", counter);
    if (counter > 1) {
      s.objects().sound_play({"default_punch", 1.0f}, {.object = m.ref, .max_hear_distance = 5});
      self_punch(m, e.def().lava_damage);
      e.extra.set("lava_counter", 0);
    }
  }
  if (out.crash > 0) self_punch(m, out.crash);
}

void fly(Mob& m, float, float speed, bool shoots, const std::string& arrow, const std::string& moving,
         const std::string& standing) {
  qv::Server& s = m.server;
  const qv::PlayerObject* d = s.objects().get_player(m.self.driver);
  if (!d) return;
  const qv::PlayerControls& c = d->get_player_control();
  const qv::Vec3f dir = d->get_look_dir();
  // Read before the velocity is replaced, so the animation reflects how the body really moved
  // since the last call. Without keys it is told to sink at 2, hence it counts as still only when
  // something holds it.
  const qv::Vec3f before = m.object.get_velocity();
  if (c.up)
    m.object.set_velocity({dir.x * speed, dir.y * speed + 2, dir.z * speed});
  else if (c.down)
    m.object.set_velocity({-dir.x * speed, dir.y * speed + 2, -dir.z * speed});
  else
    m.object.set_velocity({0, -2, 0});
  // The constants add up to about 6.282, nearly a full turn, so the creature faces the look yaw
  // minus its own rotation.
  set_yaw(m.object, d->get_look_yaw() + 1.57f + kPi + kPi / 2 - m.self.get_rotate());
  if (c.dig && c.sneak && shoots) {
    const qv::ObjectHandle shot =
        s.objects().add_entity(s, m.pos() + qv::Vec3f{2.5f * dir.x, 1.5f + dir.y, 2.5f * dir.z}, arrow);
    if (ArrowEntity* a = get_arrow(s, shot)) {
      // arrow_step removes an arrow whose switch_ is 0, so it must be set here. The owner is the
      // creature, not the rider, which is what hit_objects compares when sparing the shooter.
      a->switch_ = 1;
      a->owner_id = owner_id_of(m.ref);
      qv::ServerObject* o = s.objects().get(shot);
      o->set_yaw(d->get_look_yaw() + kPi / 2);
      o->set_velocity(dir * 6.0f);
    } else if (shot) {
      s.objects().remove(shot);
    }
  }
  const bool still = before.x == 0 && before.y == 0 && before.z == 0;
  maybe_animate(m, still ? standing : moving);
}

void register_mount(qv::ModContext& ctx) {
  // force_detach returns at once for a player who rides nothing, so these handlers can call it for
  // everybody.
  qv::Server& server = ctx.server();
  server.add_callback(server.events().on_leaveplayer,
                      [](qv::Server& s, qv::ObjectHandle player, bool) { force_detach(s, player); });
  server.add_callback(server.events().on_dieplayer,
                      [](qv::Server& s, qv::ObjectHandle player, const qv::HpChangeReason&) { force_detach(s, player); });
  server.add_callback(server.events().on_shutdown, [](qv::Server& s) {
    for (qv::ObjectHandle p : s.objects().get_connected_players()) force_detach(s, p);
  });
}

}  // namespace ashenvael::mobs
