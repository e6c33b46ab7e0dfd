// The factory behind register_dwarf, register_elf and register_hobbit: what the nine guard kinds
// share, and what each people gives its three.
#include "games/Fernholt/mods/braxmobs/guards.h"

#include <array>

namespace fernholt::braxmobs {

namespace {

// What the three kinds of one people have in common; GuardKind holds what differs between them.
struct PeopleGuards {
  const char* word;  // "dwarf", "elf", "hobbit": the kind is "braxmobs:" + word + suffix
  const char* race;
  std::array<float, 6> collisionbox;
  qv::v2f visual_size;
  float view_range;
  float water_damage, lava_damage;
  // Passed to the character animation only; the actual run velocity comes from the GuardKind.
  float run_animation;
  const char* attack_sound;
  const char* title;
  const char* people;  // saying-pool key
  // Being set, it also makes register_creature add the guard's craft item. The three kinds share
  // this text and differ in the image.
  const char* item_description;
  const char* item_image;  // + suffix + "_inv.png"
};

// The only one of the three peoples that takes no damage from water.
const PeopleGuards kDwarves{.word = "dwarf", .race = "GAMEdwarf", .collisionbox = {-0.3f, -0.85f, -0.3f, 0.3f, 0.68f, 0.3f},
                            .visual_size = {1.1f, 0.85f}, .view_range = 12, .water_damage = 0, .lava_damage = 10,
                            .run_animation = 15, .attack_sound = "default_punch2", .title = "Dwarf", .people = "dwarf",
                            .item_description = "Dwarf Guard", .item_image = "braxmobs_dwarf_guard"};
// These have the tallest box, 2.01 nodes from -1.1 to 0.91, and the longest view, 20 against 12.
const PeopleGuards kElves{.word = "elf", .race = "GAMEelf", .collisionbox = {-0.3f, -1.1f, -0.3f, 0.3f, 0.91f, 0.3f},
                          .visual_size = {0.95f, 1.15f}, .view_range = 20, .water_damage = 1, .lava_damage = 10,
                          .run_animation = 20, .attack_sound = "mobs_slash_attack", .title = "Elf", .people = "elf",
                          .item_description = "Elven Guard", .item_image = "braxmobs_elven_guard"};
// Lava does half the damage here that it does to the other two peoples.
const PeopleGuards kHobbits{.word = "hobbit", .race = "GAMEhobbit", .collisionbox = {-0.3f, -0.75f, -0.3f, 0.3f, 0.7f, 0.3f},
                            .visual_size = {1, 0.75f}, .view_range = 12, .water_damage = 1, .lava_damage = 5,
                            .run_animation = 15, .attack_sound = "default_punch2", .title = "Hobbit", .people = "hobbit",
                            .item_description = "Hobbit Guard", .item_image = "braxmobs_hobbit_guard"};

// Picks the rows by the address of the constant, not by its contents. A copy of kDwarves or kElves
// would match neither test and get the hobbit rows, as would a newly added people.
const std::vector<SpawnRow>& spawns_of(const PeopleGuards& p) {
  // The tables are static, built on the first call, so the returned reference stays valid.
  static const std::vector<SpawnRow> kDwarfRows = {
      {.ground = "default:stone", .max_light = 15, .chance = 24000, .max_height = -10},
      {.ground = "braxmapgen:ironhill_grass", .chance = 18000}};
  static const std::vector<SpawnRow> kElfRows = {{.ground = "braxmapgen:lorien_grass", .min_light = 0, .chance = 18000}};
  // Only the ground is given; light, chance and height keep the SpawnRow defaults.
  static const std::vector<SpawnRow> kHobbitRows = {{.ground = "braxmapgen:shire_grass"}};
  if (&p == &kDwarves) return kDwarfRows;
  if (&p == &kElves) return kElfRows;
  return kHobbitRows;
}

// Merges the people's constants with the kind's values into one creature record and registers it.
void register_guard(qv::ModContext& ctx, const PeopleGuards& p, const GuardKind& k) {
  mobs::MobDefinition d{.type = "npc", .race = p.race, .attack_type = "dogfight", .attacks_monsters = true,
                        .group_attack = true, .hp_min = k.hp_min, .hp_max = k.hp_max, .armor = k.armor,
                        .damage = k.damage, .drops = k.drops, .water_damage = p.water_damage,
                        .lava_damage = p.lava_damage, .view_range = p.view_range, .walk_velocity = k.walk_velocity,
                        .run_velocity = k.run_velocity, .follow = {kNarya}, .textures = k.textures,
                        .visual_size = p.visual_size, .collisionbox = p.collisionbox,
                        .sounds = {.war_cry = "mobs_die_yell", .attack = p.attack_sound, .death = "default_death"}};
  // Fills in the mesh and animation, which the initialiser above leaves out; it must run before
  // the definition is moved into the record.
  character_look(d, p.run_animation);
  // For the elves and suffix "1" this gives "braxmobs:elf1", and the image below becomes
  // "braxmobs_elven_guard1_inv.png".
  const std::string name = std::string("braxmobs:") + p.word + k.suffix;
  // All nine kinds get the guard step, the death callback and the owner's punch. The spawn rows
  // depend on the people alone, so its three kinds share the same ones.
  register_creature(ctx, {.name = name,
                          .def = std::move(d),
                          .spawns = spawns_of(p),
                          .guard = {.guard_step = true, .guard_die = true, .title = p.title, .people = p.people,
                                    .price = k.price, .owner_punch = true, .item = p.item_description,
                                    .item_image = std::string(p.item_image) + k.suffix + "_inv.png"}});
}

}  // namespace

// These three wrappers are the way in from outside. They pass the constants themselves, which the
// address test in spawns_of depends on.
void register_dwarf(qv::ModContext& ctx, const GuardKind& kind) { register_guard(ctx, kDwarves, kind); }
void register_elf(qv::ModContext& ctx, const GuardKind& kind) { register_guard(ctx, kElves, kind); }
void register_hobbit(qv::ModContext& ctx, const GuardKind& kind) { register_guard(ctx, kHobbits, kind); }

}  // namespace fernholt::braxmobs
