// The fairy's record, its sparkle and healing touch, the bottle catch and its three spawn rules.
#include "builtin/game/item_entity.h"
#include "games/Ashenvael/mods/mobs_fairy/mobs_fairy.h"
#include "games/Ashenvael/mods/mobs_ondrel/mobs.h"

namespace ashenvael::mobs_fairy {

namespace {

using mobs::Mob;

constexpr const char* kBottle = "bucket:bucket_empty";

// A draw from lo to hi in steps of `step`.
float draw(qv::Server& s, int lo, int hi, float step) { return static_cast<float>(s.random().random(lo, hi)) * step; }

// Adds one particle per call. The draws are whole numbers scaled by 0.1: the offset on x and z is
// -0.1, 0 or 0.1, the life is 0.5 to 1 s, and the vertical acceleration lies between -0.5 and
// -0.2, so sparks always sink.
void sparkle(Mob& m) {
  qv::Server& s = m.server;
  const qv::Vec3f at = m.pos() + qv::Vec3f{draw(s, -1, 1, 0.1f), 0, draw(s, -1, 1, 0.1f)};
  s.objects().add_particle({.pos = at,
                            .acceleration = {draw(s, -2, 2, 0.1f), draw(s, -5, -2, 0.1f), draw(s, -2, 2, 0.1f)},
                            .expirationtime = draw(s, 5, 10, 0.1f),
                            .size = static_cast<float>(s.random().random(1, 2)),
                            .texture = "mobs_fairy_spark.png",
                            .glow = 9});
}

// Heals every player within touch and vanishes when there was one; false once removed.
bool touch(Mob& m) {
  // The search also returns the fairy and other entities, so everything that is not a player is
  // skipped. Removal waits until the loop is over, so that all players in reach are healed and not
  // just the first one found.
  qv::Server& s = m.server;
  bool touched = false;
  for (qv::ObjectHandle r : s.objects().get_objects_inside_radius(m.pos(), kTouch)) {
    const qv::PlayerObject* p = s.objects().get_player(r);
    if (!p) continue;
    // The sum may pass the maximum and relies on set_hp to cap it: 5 becomes 15, while 20 stays
    // 20.
    s.objects().set_hp(s, r, p->get_hp() + kHeal);
    touched = true;
  }
  if (touched) s.objects().remove(m.ref);
  return !touched;
}

// The sparkle comes first because touch may remove the fairy. Its result is passed on, so the
// mob's step learns that the fairy is gone.
bool fairy_step(Mob& m, float) {
  sparkle(m);
  return touch(m);
}

void catch_in_bottle(Mob& m, qv::ObjectHandle clicker) {
  qv::PlayerObject* p = m.server.objects().get_player(clicker);
  if (!p) return;
  qv::ItemStack w = p->get_wielded_item();
  // The draw is made only with a bottle in hand, so other items never catch anything, and a miss
  // ends here before the bottle is touched.
  if (w.name != kBottle || m.server.random().random(1, 3) != 3) return;
  w.take_item(1);
  p->set_wielded_item(w);
  // The item is spawned before the fairy is removed, since its place is read from the fairy. It
  // lands in the world and not in the clicker's inventory, so a full inventory does not matter.
  qv::builtin::spawn_item_entity(m.server, m.pos(), qv::ItemStack(kFairy));
  m.server.objects().remove(m.ref);
}

// All four animations share frames 1 to 10, so the fairy looks the same whatever it is doing.
// Flight goes with a fall speed of 0, and the two hooks at the end tie in the catch and the step
// above.
mobs::MobDefinition fairy() {
  const mobs::AnimationRange all{1, 10};
  return {.type = "animal",
          .visual = "mesh",
          .mesh = "fairy2.b3d",
          .textures = {{"fairy.png"}, {"fairy_1.png"}, {"fairy_2.png"}, {"fairy_3.png"}, {"fairy_4.png"}},
          .visual_size = {1.5f, 1.5f},
          .collisionbox = {-0.1f, -0.1f, -0.1f, 0.1f, 0.1f, 0.1f},
          .rotate = 0,
          .animation = mobs::MobAnimation{.ranges = {{"stand", all}, {"walk", all}, {"run", all}, {"punch", all}},
                                          .speed_normal = 40},
          .stepheight = 10,
          .walk_velocity = 2,
          .run_velocity = 3,
          .fly = true,
          .fall_speed = 0,
          .hp_min = 7,
          .hp_max = 12,
          .armor = 130,
          .water_damage = 2,
          .lava_damage = 10,
          .sounds = {.random = "fairy"},
          .view_range = 2,
          .reach = 1,
          .passive = true,
          .attack_type = "dogfight",
          .damage = -1,
          .on_rightclick = catch_in_bottle,
          .do_custom = fairy_step};
}

}  // namespace

void init(qv::ModContext& ctx) {
  // Under any other mob mod name nothing is registered, not even the egg. Building a std::string
  // makes this compare the text and not two pointers.
  if (std::string(mobs::kMod) != "ondrel") return;
  mobs::register_mob(ctx, kFairy, fairy());
  mobs::register_egg(ctx, kFairy, "Fairy", "fairy_inv.png", 0);
  // This rule spawns in air that touches a trunk, while the other two name the nodes they run on:
  // grassy dirt and healing water. Those two differ only in the nodes and in 1500 against 15000.
  mobs::spawn_specific(ctx, kFairy, {"air"}, {"default:tree"}, 10, 20, 300, 15000, 2, -100, 11000);
  mobs::register_spawn(ctx, kFairy, {"default:dirt_with_grass", "default:dirt_with_grass2", "default:dirt_with_grass3"},
                       20, 10, 15000, 2, 31000, true);
  mobs::register_spawn(ctx, kFairy, {"quivra_mapgen:healwater_src"}, 20, 10, 1500, 2, 31000, true);
}

}  // namespace ashenvael::mobs_fairy
