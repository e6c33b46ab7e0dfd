// Riding: attaching a driver, the steering step on land, water and in the air, the flying step
// with its arrows, and getting off (also when the rider leaves, dies or the server shuts down).
#include <cmath>

#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/mobs_ondrel/internal.h"

namespace ashenvael::mobs {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kGravity = -9.8f;
constexpr float kFriction = 0.02f;
constexpr float kCrash = 6.5f;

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

float view_turn(const MobEntity& e) { return vec(e.extra, "player_rotation").y == 90 ? kPi / 2 : 0; }

float sign_of(double v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

void self_punch(Mob& m, double damage) {
  qv::ToolCapabilities caps;
  caps.full_punch_interval = 1.0f;
  caps.damage_groups = {{"fleshy", static_cast<int>(damage)}};
  mob_punch(m, m.ref, 1.0f, &caps, {});
}

void maybe_animate(Mob& m, const std::string& name) {
  if (!name.empty()) set_animation(m, name);
}

// Vertical handling in lava or another liquid; answers the speed to apply in this step.
double in_liquid(Mob& m, const std::string& below, double speed, float dtime, qv::Vec3f& vel, float& gravity,
                 float& extra_up) {
  MobEntity& e = m.self;
  qv::Server& s = m.server;
  if (node_group(s, below, "lava") && e.def().lava_damage != 0) {
    const double counter = num(e.extra, "lava_counter") + dtime;
    e.extra.set("lava_counter", counter);
    if (counter > 1) {
      s.objects().sound_play({"default_punch", 1.0f}, {.object = m.ref, .max_hear_distance = 5});
      self_punch(m, e.def().lava_damage);
      e.extra.set("lava_counter", 0);
    }
  }
  const double terrain = num(e.extra, "terrain_type");
  if (terrain != 2 && terrain != 3) return speed / 4;
  gravity = 0;
  qv::Vec3f p = m.pos();
  const std::string above = node_ok(s, qv::round_to_node(p + qv::Vec3f{0, 0.5f, 0}), "air");
  if (node_group(s, above, "liquid") || node_group(s, above, "lava")) {
    if (vel.y >= 5)
      vel.y = 5;
    else
      extra_up = vel.y < 0 ? 20.0f : 5.0f;
  } else if (std::abs(vel.y) < 1) {
    p.y = std::floor(p.y) + 0.5f;
    m.object.set_pos(p);
    vel.y = 0;
  }
  return speed;
}

void steer_vertically(const Mob& m, const qv::PlayerControls& c, bool can_fly, qv::Vec3f& vel, float& extra_up) {
  const float accel = static_cast<float>(num(m.self.extra, "accel"));
  if (can_fly) {
    if (c.jump)
      vel.y = std::min(vel.y + 1, accel);
    else if (vel.y > 0)
      vel.y = std::max(vel.y - 0.1f, 0.0f);
    if (c.sneak)
      vel.y = std::max(vel.y - 1, -accel);
    else if (vel.y < 0)
      vel.y = std::min(vel.y + 0.1f, 0.0f);
  } else if (c.jump && vel.y == 0) {
    vel.y += m.self.def().jump_height;
    extra_up = 1;
  }
}

}  // namespace

void force_detach(qv::Server& s, qv::ObjectHandle player) {
  qv::PlayerObject* p = s.objects().get_player(player);
  if (!p || !p->get_attach()) return;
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
  force_detach(s, player);
  e.driver = player;
  s.objects().set_attach(s, player, m.ref, "", vec(e.extra, "driver_attach_at"), vec(e.extra, "player_rotation"));
  default_::set_player_attached(s, p->name(), true);
  p->set_eye_offset(vec(e.extra, "driver_eye_offset"), {});
  const qv::Value& scale = e.extra["driver_scale"];
  p->edit_properties().visual_size = {static_cast<float>(num(scale, "x", 1)), static_cast<float>(num(scale, "y", 1))};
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
  const qv::Vec3f to = p->get_pos() + offset + qv::Vec3f{0, 0.2f, 0};
  s.after(0.1, [player, to](qv::Server& srv) {
    if (qv::PlayerObject* q = srv.objects().get_player(player)) q->set_pos(to);
  });
}

void drive(Mob& m, const std::string& moving, const std::string& standing, bool can_fly, float dtime) {
  MobEntity& e = m.self;
  qv::Server& s = m.server;
  const float turn = view_turn(e);
  float extra_up = 0;
  qv::Vec3f vel = m.object.get_velocity();
  double v = std::hypot(vel.x, vel.z) * sign_of(num(e.extra, "v"));
  const double accel = num(e.extra, "accel");
  if (const qv::PlayerObject* d = s.objects().get_player(e.driver)) {
    const qv::PlayerControls& c = d->get_player_control();
    if (c.up) {
      v += accel / 10;
    } else if (c.down) {
      if (num(e.extra, "max_speed_reverse") == 0 && v == 0) return;
      v -= accel / 10;
    }
    set_yaw(m.object, d->get_look_yaw() - e.get_rotate());
    steer_vertically(m, c, can_fly, vel, extra_up);
  }
  if (v == 0 && vel.x == 0 && vel.y == 0 && vel.z == 0) {
    maybe_animate(m, standing);
    return;
  }
  maybe_animate(m, moving);
  const float before = sign_of(v);
  v -= kFriction * before;
  if (sign_of(v) != before) {
    m.object.set_velocity({});
    e.extra.set("v", 0);
    return;
  }
  const double limit = v >= 0 ? num(e.extra, "max_speed_forward") : num(e.extra, "max_speed_reverse");
  if (std::abs(v) > limit) v -= sign_of(v);
  e.extra.set("v", v);
  float gravity = kGravity;
  double applied = v;
  const std::string below = node_ok(s, qv::round_to_node(m.pos() - qv::Vec3f{0, 0.5f, 0}), "air");
  if (below == "air") {
    if (can_fly) gravity = 0;
  } else if (node_group(s, below, "lava") || node_group(s, below, "liquid")) {
    applied = in_liquid(m, below, v, dtime, vel, gravity, extra_up);
  }
  const float yaw = m.object.get_yaw() - turn;
  m.object.set_velocity({-std::sin(yaw) * static_cast<float>(applied), vel.y, std::cos(yaw) * static_cast<float>(applied)});
  m.object.set_acceleration({0, gravity + extra_up, 0});
  if (e.extra["v2"].is_number() && num(e.extra, "v2") - applied >= kCrash) self_punch(m, num(e.extra, "v2") - applied);
  e.extra.set("v2", applied);
}

void fly(Mob& m, float, float speed, bool shoots, const std::string& arrow, const std::string& moving,
         const std::string& standing) {
  qv::Server& s = m.server;
  const qv::PlayerObject* d = s.objects().get_player(m.self.driver);
  if (!d) return;
  const qv::PlayerControls& c = d->get_player_control();
  const qv::Vec3f dir = d->get_look_dir();
  const qv::Vec3f before = m.object.get_velocity();
  if (c.up)
    m.object.set_velocity({dir.x * speed, dir.y * speed + 2, dir.z * speed});
  else if (c.down)
    m.object.set_velocity({-dir.x * speed, dir.y * speed + 2, -dir.z * speed});
  else
    m.object.set_velocity({0, -2, 0});
  set_yaw(m.object, d->get_look_yaw() + 1.57f + kPi + kPi / 2 - m.self.get_rotate());
  if (c.dig && c.sneak && shoots) {
    const qv::ObjectHandle shot =
        s.objects().add_entity(s, m.pos() + qv::Vec3f{2.5f * dir.x, 1.5f + dir.y, 2.5f * dir.z}, arrow);
    if (ArrowEntity* a = get_arrow(s, shot)) {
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
