// Explosions: after a delay, a sound, punches of everyone near, a ragged sphere of destroyed
// nodes with now and then lava, fire where flammable nodes stood, and smoke.
#include <cmath>

#include "builtin/game/falling.h"
#include "builtin/game/item_entity.h"
#include "engine/random/pcg.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::default_ {

namespace {

using qv::Vec3f;

constexpr const char* kLava = "default:lava_source";
constexpr const char* kFlame = "fire:basic_flame";

// Every node but air is destroyed, undiggable ones too, and its inventories go with it; cells
// of the world not loaded ("ignore") are left alone.
void destroy(Server& server, Vec3s q, int radius) {
  const qv::NodeInfo node = server.node_info(q);
  if (node.name == "air" || node.name == "ignore") return;
  const qv::NodeDef* def = server.registry().node_def(node.name);
  server.set_node(q, {"air", 0, 0});
  if (server.pcg().range(1, 1000) < radius) server.set_node(q, {kLava, 0, 0});
  qv::builtin::check_for_falling(server, q);
  if (def && def->groups.count("flammable")) server.set_node(q, {kFlame, 0, 0});
}

void punch_everyone_near(Server& server, Vec3s pos, const ExplosionParams& params) {
  const Vec3f centre(pos);
  for (ObjectHandle h : server.objects().get_objects_inside_radius(centre, 2.0f * params.radius)) {
    if (qv::builtin::item_entity(server, h)) continue;
    const qv::ServerObject* obj = server.objects().get(h);
    if (!obj) continue;
    const Vec3f v = obj->get_pos() - centre;
    const float damage = blast_damage(v.length(), params.damage);
    const qv::ToolCapabilities caps{.full_punch_interval = 1.0f, .damage_groups = {{"fleshy", damage}}};
    server.objects().punch(server, h, h, 1.0f, &caps, v);
  }
}

void smoke(Server& server, Vec3s pos) {
  const Vec3f c(pos);
  server.objects().add_particlespawner({.amount = 100, .time = 0.1f, .minpos = c - Vec3f{3, 3, 3},
                                        .maxpos = c + Vec3f{3, 3, 3}, .minacc = {-0.5f, 5, -0.5f},
                                        .maxacc = {0.5f, 5, 0.5f}, .minexptime = 0.1f, .maxexptime = 1,
                                        .minsize = 8, .maxsize = 15, .texture = "tnt_smoke.png"});
}

void blow_up(Server& server, Vec3s pos, const ExplosionParams& params) {
  if (params.node && server.node_info(pos).name != *params.node) return;
  server.objects().sound_play({"default_explode", 1.5f}, {.pos = Vec3f(pos), .gain = 1.5f, .max_hear_distance = 128});
  if (!server.is_protected(pos, "") && server.node_info(pos).name != "ignore") server.set_node(pos, {kLava, 0, 0});
  punch_everyone_near(server, pos, params);
  const int r = params.radius;
  qv::LcgRandom random(server.clock().seconds());
  for (int dx = -r; dx <= r; ++dx)
    for (int dy = r; dy >= -r; --dy)
      for (int dz = -r; dz <= r; ++dz) {
        const float t = static_cast<float>(random.next(80, 125)) / 100.0f;
        const int r2 = dx * dx + dy * dy + dz * dz;
        const Vec3s q = pos + Vec3s{dx, dy, dz};
        // The centre counts as infinitely inside, except at radius 0, where 0 / 0 is not.
        const bool inside = r2 == 0 ? r > 0 : static_cast<float>(r * r) / static_cast<float>(r2) >= t;
        if (inside && !server.is_protected(q, "")) destroy(server, q, r);
      }
  smoke(server, pos);
}

}  // namespace

float blast_damage(float distance, std::optional<float> damage) {
  return damage ? *damage : 80.0f * std::pow(0.5f, distance) * 2.0f;
}

void explode(Server& server, Vec3s pos, ExplosionParams params) {
  server.after(params.delay, [pos, params](Server& s) { blow_up(s, pos, params); });
}

}  // namespace fernholt::default_
