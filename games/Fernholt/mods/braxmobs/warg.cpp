// The warg: the aggressive mount with a raised eye point, and the wild warg of the orcs' race that
// turns into it when given a skeleton.
#include "games/Fernholt/mods/braxmobs/braxmobs.h"
#include "games/Fernholt/mods/braxmobs/modules.h"
#include "games/Fernholt/mods/braxmobs/mount.h"
#include "games/Fernholt/mods/mobs/mobs.h"

namespace fernholt::braxmobs {

namespace {

// Shared by the registration and the wild warg's right-click, so that the change always asks for
// the mount that was registered.
constexpr const char* kWargMount = "braxmobs:warg_mount";

// The mount has its own model and frame ranges. Its walk uses frames 80 to 130, which are the run
// frames of the wild warg, while stand is 135 to 280 in both.
MountDefinition warg_mount() {
  MountDefinition d{.animation = MountAnimation{.stand = {{135, 280}}, .walk = {{80, 130}}, .punch = {{350, 390}},
                                                .speed_normal = 10},
                    .max_speed = 7,
                    .forward_boost = 2.33f,
                    .offset = true,
                    .offset_h = 4,
                    .hp = 40,
                    .aggressive = true,
                    .dps = 8};
  d.properties.physical = true;
  // Two corners, the lowest x, y, z and then the highest: one node wide and about 2.5 high, so
  // narrower but taller than the wild warg's box, which is 2.4 wide.
  d.properties.collisionbox = {-0.5f, -0.01f, -0.5f, 0.5f, 2.5f, 0.5f};
  d.properties.visual = "mesh";
  d.properties.mesh = "warg_mount.b3d";
  d.properties.textures = {"braxmobs_warg.png"};
  d.properties.stepheight = 1.1f;
  return d;
}

// The type is "npc" although the warg fights; whom it attacks is left to the guard step set below.
mobs::MobDefinition wild_warg() {
  mobs::MobDefinition d{.type = "npc",
                        .race = "GAMEorc",
                        .attack_type = "dogfight",
                        .attacks_monsters = true,
                        .group_attack = true,
                        .hp_min = 25,
                        .hp_max = 40,
                        .armor = 300,
                        .damage = 8,
                        .drops = {{.name = "braxmobs:meat_raw", .chance = 5, .min = 3, .max = 10},
                                  {.name = "braxclothes:felt_grey", .chance = 5, .min = 2, .max = 7}},
                        .light_damage = 0,
                        .water_damage = 3,
                        .lava_damage = 1,
                        .view_range = 15,
                        .walk_velocity = 1,
                        .run_velocity = 3,
                        .visual = "mesh",
                        .mesh = "warg.b3d",
                        .textures = {{"braxmobs_warg.png"}},
                        .collisionbox = {-1.2f, -0.1f, -1.2f, 1.2f, 1.5f, 1.2f},
                        .makes_footstep_sound = true};
  // The third value of a range is its own speed. Only run gives one, equal to speed_normal; the
  // others leave it empty.
  d.animation = mobs::MobAnimation{.speed_normal = 10,
                                   .ranges = {{"stand", {135, 280, {}}},
                                              {"walk", {40, 75, {}}},
                                              {"run", {80, 130, 10}},
                                              {"punch", {350, 420, {}}}}};
  // The guard step without an owner picks its targets by race and alliance.
  d.do_custom = do_custom_guard;
  // The lambda captures nothing, since it uses only constants, and passes the skeleton item and
  // the mount's name on to change_into_mount.
  d.on_rightclick = [](mobs::Mob& m, qv::ObjectHandle clicker) {
    change_into_mount(m, clicker, "bones:skeleton_body", kWargMount);
  };
  return d;
}

struct WargSpawn {
  const char* ground;
  // Filled by position in the table below: {20, 5000, 3} means max_light 20, chance 5000 and
  // active 3. Swapping two numbers would still compile.
  int max_light, chance, active;
};
// Snow blocks differ from the two map generator grounds in light limit and chance; the last ground
// allows 5 active instead of 3.
const WargSpawn kSpawns[] = {
    {"braxmapgen:mordor_stone", 20, 5000, 3},
    {"default:snowblock", 15, 7500, 3},
    {"braxmapgen:angsnowblock", 20, 5000, 5},
};

}  // namespace

// The mount is registered first, so its name already exists when the wild warg that turns into it
// is set up; the spawns come last because they name that mob.
void init_warg(qv::ModContext& ctx) {
  register_horse(ctx.server(), kWargMount, MountItem{"Warg", "braxmobs_warg_inv.png"}, warg_mount());
  mobs::register_mob(ctx, "braxmobs:warg", wild_warg());
  // One spawn rule per ground; the values -1 and 31000 are the same for all three.
  for (const WargSpawn& s : kSpawns)
    mobs::register_spawn(ctx, "braxmobs:warg", {s.ground}, s.max_light, -1, s.chance, s.active, 31000);
}

}  // namespace fernholt::braxmobs
