// The horses and ponies: five mounts, the wild creatures that turn into them when given wheat,
// and their spawn rules. The change of a wild creature into its mount is shared with the warg.
#include "games/Fernholt/mods/braxmobs/modules.h"
#include "games/Fernholt/mods/braxmobs/mount.h"
#include "games/Fernholt/mods/mobs/mobs.h"

namespace fernholt::braxmobs {

namespace {

// One row makes two things: the mount and the wild creature that becomes it. The texture and
// visual_size go to both, so the animal looks the same after the change, while the two meshes
// differ. The speeds, description and inventory image serve only the mount, and pony picks the
// animation frames in both records.
struct HorseRow {
  const char* mount;
  const char* wild;
  const char* description;
  const char* inventory_image;
  const char* mount_mesh;
  const char* wild_mesh;
  const char* texture;
  float visual_size;
  float max_speed, forward_boost;
  bool pony;
};

// clang-format off
const HorseRow kHorses[] = {
    {.mount = "braxmobs:horseh1", .wild = "braxmobs:horse", .description = "Brown Horse",
     .inventory_image = "braxmobs_horse_inventory.png", .mount_mesh = "horseh1_model.x", .wild_mesh = "horse_model.x",
     .texture = "braxmobs_horse.png", .visual_size = 1, .max_speed = 7, .forward_boost = 2.33f, .pony = false},
    {.mount = "braxmobs:horsepegh1", .wild = "braxmobs:horsepeg", .description = "White Horse",
     .inventory_image = "braxmobs_horsepeg_inventory.png", .mount_mesh = "horseh1_model.x", .wild_mesh = "horse_model.x",
     .texture = "braxmobs_horsepeg.png", .visual_size = 1, .max_speed = 7, .forward_boost = 2.33f, .pony = false},
    {.mount = "braxmobs:horsearah1", .wild = "braxmobs:horseara", .description = "Black Horse",
     .inventory_image = "braxmobs_horseara_inventory.png", .mount_mesh = "horseh1_model.x", .wild_mesh = "horse_model.x",
     .texture = "braxmobs_horseara.png", .visual_size = 1, .max_speed = 7, .forward_boost = 2.33f, .pony = false},
    {.mount = "braxmobs:shireponyh1", .wild = "braxmobs:shirepony", .description = "Shire Pony",
     .inventory_image = "braxmobs_shirepony_inventory.png", .mount_mesh = "shireponyh1_model.x",
     .wild_mesh = "shirepony_model.x", .texture = "braxmobs_shirepony.png", .visual_size = 1.3f, .max_speed = 5,
     .forward_boost = 1.67f, .pony = true},
    {.mount = "braxmobs:shireponyblackh1", .wild = "braxmobs:shireponyblack", .description = "Shire Pony",
     .inventory_image = "braxmobs_shireponyblack_inventory.png", .mount_mesh = "shireponyh1_model.x",
     .wild_mesh = "shirepony_model.x", .texture = "braxmobs_shireponyblack.png", .visual_size = 1.3f, .max_speed = 5,
     .forward_boost = 1.67f, .pony = true},
};

// The mob here is a name from the wild column of kHorses, not the mount column, so what spawns is
// the creature that still has to be given wheat.
struct SpawnRow {
  const char* mob;
  const char* ground;
  int chance;
};
const SpawnRow kSpawns[] = {
    {"braxmobs:horse", "braxmapgen:rohan_grass", 6000},
    {"braxmobs:horsepeg", "braxmapgen:rohan_grass", 7000},
    {"braxmobs:horseara", "braxmapgen:rohan_grass", 7000},
    {"braxmobs:shirepony", "braxmapgen:shire_grass", 6000},
    {"braxmobs:shireponyblack", "braxmapgen:shire_grass", 9000},
};
// clang-format on

MountDefinition mount_record(const HorseRow& h) {
  // The frame ranges belong to the mesh, so the pony flag and mount_mesh of a row have to change
  // together. A pony stands in frames 0 to 39 and walks in 45 to 85 at speed 15; a horse uses 0 to
  // 50 and 75 to 98 at speed 10.
  MountDefinition d{.animation = h.pony ? MountAnimation{.stand = {{0, 39}}, .walk = {{45, 85}}, .speed_normal = 15}
                                        : MountAnimation{.stand = {{0, 50}}, .walk = {{75, 98}}, .speed_normal = 10},
                    .max_speed = h.max_speed,
                    .forward_boost = h.forward_boost};
  d.properties.physical = true;
  // This is the same box as in wild_record, so the mount takes up the room the wild creature had.
  // It is not derived from visual_size: ponies are drawn at 1.3 and still get this box.
  d.properties.collisionbox = {-0.4f, -0.01f, -0.4f, 0.4f, 1, 0.4f};
  d.properties.visual = "mesh";
  d.properties.mesh = h.mount_mesh;
  d.properties.textures = {h.texture};
  d.properties.visual_size = {h.visual_size, h.visual_size};
  // A step height just above 1 lets the mount walk up a ledge one node high without a jump.
  d.properties.stepheight = 1.1f;
  return d;
}

mobs::MobDefinition wild_record(const HorseRow& h) {
  mobs::MobDefinition d{.type = "animal",
                        .passive = true,
                        .hp_min = 5,
                        .hp_max = 7,
                        .armor = 200,
                        .drops = {{.name = "braxmobs:meat_raw", .chance = 1, .min = 2, .max = 3}},
                        .light_damage = 0,
                        .water_damage = 1,
                        .lava_damage = 5,
                        .view_range = 5,
                        .walk_velocity = 1,
                        .run_velocity = 2,
                        .follow = {"farming:wheat"},
                        .visual = "mesh",
                        .mesh = h.wild_mesh,
                        .textures = {{h.texture}},
                        .visual_size = {h.visual_size, h.visual_size},
                        .collisionbox = {-0.4f, -0.01f, -0.4f, 0.4f, 1, 0.4f},
                        .makes_footstep_sound = true};
  // The horse ranges differ from those in mount_record because the wild horse has a mesh of its
  // own: it stands in frames 25 to 75, the mount in 0 to 50. No run range is given, although
  // run_velocity is set.
  d.animation = h.pony ? mobs::MobAnimation{.speed_normal = 15,
                                            .ranges = {{"stand", {0, 40, {}}}, {"walk", {45, 85, {}}}}}
                       : mobs::MobAnimation{.speed_normal = 15,
                                            .ranges = {{"stand", {25, 75, {}}}, {"walk", {75, 100, {}}}}};
  // The callback is stored in the definition and runs long after this function has returned, so it
  // holds its own copy of the mount's name.
  const std::string mount = h.mount;
  d.on_rightclick = [mount](mobs::Mob& m, qv::ObjectHandle clicker) {
    // The item has to match the one in follow above: the wheat that draws the creature to a player
    // is also what turns it into its mount.
    change_into_mount(m, clicker, "farming:wheat", mount);
  };
  return d;
}

}  // namespace

void init_horse(qv::ModContext& ctx) {
  for (const HorseRow& h : kHorses) {
    register_horse(ctx.server(), h.mount, MountItem{h.description, h.inventory_image}, mount_record(h));
    mobs::register_mob(ctx, h.wild, wild_record(h));
  }
  // Only creature, ground and chance vary by row; the other numbers are shared by all five, so a
  // change to one of them here affects every horse and pony.
  for (const SpawnRow& s : kSpawns) mobs::register_spawn(ctx, s.mob, {s.ground}, 20, -1, s.chance, 3, 31000);
}

}  // namespace fernholt::braxmobs
