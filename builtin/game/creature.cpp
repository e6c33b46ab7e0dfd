/*
 * Stateless helpers for steering creatures, probing their surroundings and showing their effects.
 * Headings are in radians, with 0 along +z and positive angles turning towards -x. Both heading
 * functions and the velocity helper keep to that range of meaning, so a heading towards a target
 * can be passed straight on as a velocity direction.
 */
#include "builtin/game/creature.h"

#include <cmath>
#include <numbers>

#include "engine/world/map.h"

namespace qv::builtin {

Vec3f velocity_along_heading(float heading, float speed, float vertical) {
  return {-std::sin(heading) * speed, vertical, std::cos(heading) * speed};
}

// Inverts velocity_along_heading: dx = 1, dz = 0 gives -pi/2, whose velocity points along +x.
// Height is ignored.
float heading_towards(Vec3f from, Vec3f to) {
  const float dx = to.x - from.x, dz = to.z - from.z;
  if (dx == 0 && dz == 0) return 0;
  return std::atan2(-dx, dz);
}

float random_heading(Server& server) {
  return static_cast<float>(server.random().random(-180, 180)) * std::numbers::pi_v<float> / 180;
}

std::string node_or_fallback(Server& server, Vec3s pos, const std::string& fallback) {
  auto n = server.map().get_node_or_none(pos);
  // Absent, ignore and unknown nodes all take the fallback, so callers get a usable name over
  // unloaded ground.
  if (n && n->content != kContentIgnore && n->content != kContentUnknown) return server.registry().node(n->content).name;
  return fallback;
}

const NodeDef* node_def_or_fallback(Server& server, Vec3s pos, const std::string& fallback) {
  auto n = server.map().get_node_or_none(pos);
  if (n && n->content != kContentIgnore && n->content != kContentUnknown) return &server.registry().node(n->content);
  return server.registry().node_def(fallback);
}

bool within_map_limits(Vec3f pos, float radius) {
  auto ok = [radius](float c) { return c - radius > kWorldMin - 1 && c + radius < kWorldMax + 1; };
  return ok(pos.x) && ok(pos.y) && ok(pos.z);
}

bool player_within(Server& server, Vec3f pos, float radius) {
  for (ObjectHandle p : server.objects().get_connected_players())
    if (const ServerObject* o = server.objects().get(p); o && o->get_pos().distance(pos) <= radius) return true;
  return false;
}

void particle_burst(Server& server, Vec3f pos, const ParticleBurst& burst) {
  ParticleSpawnerDef d;
  d.amount = burst.amount;
  d.time = 0.25f;
  d.minpos = d.maxpos = pos;
  const float s = burst.spread;
  d.minvel = {-s, -s, -s};
  d.maxvel = {s, s, s};
  if (burst.gravity) {
    d.minacc = d.maxacc = {0, *burst.gravity, 0};
  } else {
    // Without a gravity value, acceleration spans the same range as velocity, so particles drift
    // in all directions.
    d.minacc = d.minvel;
    d.maxacc = d.maxvel;
  }
  d.minexptime = 0.1f;
  d.maxexptime = 1;
  d.minsize = burst.min_size;
  d.maxsize = burst.max_size;
  d.texture = burst.texture;
  server.objects().add_particlespawner(d);
}

Color health_tag_colour(double health, double hp_max) {
  const double q = hp_max / 4;
  Color c{255, 0x00, 0xFF, 0x00};
  // Later tests override earlier ones, so the order matters: hp_max 10 gives limits 7, 5 and 2,
  // making health 5 orange while 7.5 stays green.
  if (health <= std::floor(3 * q)) c = {255, 0xFF, 0xFF, 0x00};
  if (health <= std::floor(2 * q)) c = {255, 0xFF, 0x66, 0x00};
  if (health <= std::floor(q)) c = {255, 0xFF, 0x00, 0x00};
  return c;
}

}  // namespace qv::builtin
