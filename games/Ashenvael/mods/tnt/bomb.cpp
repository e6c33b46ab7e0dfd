// The thrown bomb: it flies with gravity and horizontal drag, sparks as it goes and explodes
// 3 s after it became active, with its own fixed radius whatever `tnt_radius` says.
#include "games/Ashenvael/mods/tnt/tnt.h"
#include "games/Ashenvael/mods/tnt/tnt_content.h"

namespace ashenvael::tnt {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;

namespace {

constexpr float kBombRadius = 3;
constexpr float kBombDamageRadius = 3;
constexpr float kHorizontalKeep = 0.95f;
constexpr int kFlightSparks = 5;
constexpr float kFlightSparkTime = 0.2f;

// The bomb explodes lying in its own blast, which punches it like any entity there; then it
// leaves the world, so a stored copy can never go off again.
void explode(Server& s, ObjectHandle self) {
  const qv::ServerObject* obj = s.objects().get(self);
  if (!obj) return;
  boom(s, obj->get_pos(), {.radius = kBombRadius, .damage_radius = kBombDamageRadius});
  s.objects().remove(self);
}

void fly(Server& s, ObjectHandle self, float, const qv::CollisionMoveResult*) {
  qv::ServerObject* obj = s.objects().get(self);
  if (!obj) return;
  const Vec3f v = obj->get_velocity();
  obj->set_velocity({v.x * kHorizontalKeep, v.y, v.z * kHorizontalKeep});
  emit_sparks(s, obj->get_pos(), kFlightSparks, kFlightSparkTime);
}

}  // namespace

void emit_sparks(Server& s, Vec3f pos, int amount, float time) {
  s.objects().add_particlespawner({.amount = amount, .time = time, .minpos = pos + Vec3f{0, 0.4f, 0},
                                   .maxpos = pos + Vec3f{0, 0.5f, 0}, .minvel = {-0.5f, -0.5f, 0.5f},
                                   .maxvel = {1, 1, 1}, .minacc = {-0.2f, 0, -0.2f}, .maxacc = {0.2f, 0, 0.2f},
                                   .minexptime = 0.5f, .maxexptime = 1, .minsize = 1, .maxsize = 2,
                                   .texture = "quivratools_yellowstar.png"});
}

void register_bomb(Server& s) {
  qv::EntityDef bomb;
  qv::ObjectProperties& p = bomb.initial_properties;
  p.physical = true;
  p.collisionbox = {-0.1f, 0, -0.1f, 0.1f, 0.2f, 0.1f};
  p.visual = "mesh";
  p.mesh = "quivratools_bomb.b3d";
  p.textures = {"quivratools_bomb.png"};
  p.visual_size = {10, 10};
  bomb.on_activate = [](Server& srv, ObjectHandle self, const std::string&, float) {
    srv.after(kBombFuse, [self](Server& later) { explode(later, self); });
  };
  bomb.on_step = fly;
  s.objects().register_entity(kBombEntity, std::move(bomb));
}

}  // namespace ashenvael::tnt
