// The animals: chicken, sheep, bunny, rat and boar ("braxmobs:pumba"), their spawn rules, and the
// sheep's feeding, taming and breeding.
#include "games/Fernholt/mods/braxmobs/modules.h"
#include "games/Fernholt/mods/mobs/mobs.h"

namespace fernholt::braxmobs {

namespace {

using mobs::AnimationRange;
using mobs::MobAnimation;
using mobs::MobDefinition;

// Third argument of feed_tame in the sheep's right-click handler, the one place that reads it. No
// other animal here is given such a handler.
constexpr int kSheepFeedings = 8;

// Builds an animation that has one normal speed and named frame ranges; every other field keeps
// its default. The map is taken by value and moved on, so the braced lists in the rows are not
// copied again. The {} closing each range leaves its last member empty.
MobAnimation frames(float rate, std::map<std::string, AnimationRange> ranges) {
  return {.speed_normal = rate, .ranges = std::move(ranges)};
}

// The brackets keep the tint on the wool layer. Without them colorize would also cover the base
// picture, and the sheep's skin would change colour with its fleece. For "#000000b0" the result is
// mobs_sheep_base.png^(mobs_sheep_wool.png^[colorize:#000000b0).
std::string sheep_wool(const char* tint) {
  return std::string("mobs_sheep_base.png^(mobs_sheep_wool.png^[colorize:") + tint + ")";
}

// One creature to register. The definition is held by value so that init_animals can complete it
// and then move it out.
struct AnimalRow {
  const char* name;
  MobDefinition def;
};

// Makes a fresh list on each call, unlike spawns(), because the caller changes the definitions and
// empties them by moving.
std::vector<AnimalRow> animals() {
  std::vector<AnimalRow> rows;
  rows.push_back({"braxmobs:chicken",
                  {.type = "animal", .passive = true, .hp_min = 5, .hp_max = 10, .armor = 300, .reach = 3,
                   .drops = {{.name = "braxmobs:meat_raw", .chance = 1, .min = 1, .max = 3}},
                   .water_damage = 1, .lava_damage = 10, .fear_height = 0, .view_range = 5,
                   .walk_velocity = 1, .run_velocity = 2, .visual = "mesh", .mesh = "chicken_model.x",
                   .textures = {{"braxmobs_chicken.png"}}, .collisionbox = {-0.3f, 0, -0.3f, 0.3f, 0.8f, 0.3f},
                   .makes_footstep_sound = true,
                   .animation = frames(10, {{"stand", {0, 0, {}}}, {"walk", {10, 50, {}}}})}});
  // Each inner list of textures is one complete look, so a sheep has four: the plain fleece and
  // three tints. The collision box starts 1 below the creature's origin, and replace_offset is the
  // same -1; keep the two in step when the model or box changes. The right-click handler is
  // missing from this row because init_animals adds it.
  rows.push_back(
      {"braxmobs:sheep",
       {.type = "animal", .passive = true, .runaway = true, .hp_min = 8, .hp_max = 10, .armor = 200, .reach = 3,
        .drops = {{.name = "braxmobs:meat_raw", .chance = 1, .min = 1, .max = 2},
                  {.name = "wool:white", .chance = 1, .min = 1, .max = 1}},
        .water_damage = 1, .lava_damage = 5, .fear_height = 3, .view_range = 8, .walk_velocity = 1,
        .run_velocity = 2, .follow = {"farming:wheat", "default:grass_5"}, .replace_rate = 10,
        .replace_what = {"default:grass_3", "default:grass_4", "default:grass_5", "farming:wheat_8"},
        .replace_with = "air", .replace_offset = -1, .visual = "mesh", .mesh = "mobs_sheep.b3d",
        .textures = {{"mobs_sheep_base.png^mobs_sheep_wool.png"}, {sheep_wool("#663300a0")},
                     {sheep_wool("#000000b0")}, {sheep_wool("#5b5b5bb0")}},
        .collisionbox = {-0.5f, -1, -0.5f, 0.5f, 0.3f, 0.5f}, .makes_footstep_sound = true,
        .gotten_texture = {"mobs_sheep_shaved.png"}, .gotten_mesh = "mobs_sheep_shaved.b3d",
        .animation = frames(15, {{"stand", {0, 80, {}}}, {"walk", {81, 100, {}}}}),
        .sounds = {.random = "mobs_sheep"}}});
  // The punch range repeats the walk frames 16 to 24, so the model needs no separate strike. Three
  // single-texture lists give three coat colours.
  rows.push_back({"braxmobs:bunny",
                  {.type = "animal", .passive = true, .runaway = true, .hp_min = 1, .hp_max = 4, .armor = 200,
                   .reach = 1, .drops = {{.name = "braxmobs:meat_raw", .chance = 1, .min = 1, .max = 1}},
                   .water_damage = 1, .lava_damage = 4, .fear_height = 2, .view_range = 8, .walk_velocity = 1,
                   .run_velocity = 2, .follow = {"farming:carrot", "farming_plus:carrot_item"},
                   .replace_rate = 10, .replace_what = {"farming:carrot_7", "farming:carrot_8",
                                                        "farming_plus:carrot"},
                   .replace_with = "air", .visual = "mesh", .mesh = "mobs_bunny.b3d",
                   .textures = {{"mobs_bunny_grey.png"}, {"mobs_bunny_brown.png"}, {"mobs_bunny_white.png"}},
                   .collisionbox = {-0.268f, -0.5f, -0.268f, 0.268f, 0.167f, 0.268f},
                   .animation = frames(15, {{"stand", {1, 15, {}}}, {"walk", {16, 24, {}}},
                                            {"punch", {16, 24, {}}}})}});
  // The box runs from -1 to -0.8, so the rat is only 0.2 high and lies wholly below its origin. It
  // is the one animal here with no water damage and no animation ranges.
  rows.push_back({"braxmobs:rat",
                  {.type = "animal", .passive = true, .runaway = true, .hp_min = 1, .hp_max = 4, .armor = 200,
                   .reach = 3, .water_damage = 0, .lava_damage = 4, .fear_height = 2, .view_range = 5,
                   .walk_velocity = 1, .run_velocity = 2, .visual = "mesh", .mesh = "mobs_rat.b3d",
                   .textures = {{"mobs_rat.png"}, {"mobs_rat2.png"}},
                   .collisionbox = {-0.2f, -1, -0.2f, 0.2f, -0.8f, 0.2f}, .sounds = {.random = "mobs_rat"}}});
  // The one animal here that is not marked passive, hence the attack type, group attack and damage
  // that the other rows leave out. Its punch shares the walk frames 70 to 100.
  rows.push_back({"braxmobs:pumba",
                  {.type = "animal", .attack_type = "dogfight", .group_attack = true, .hp_min = 5, .hp_max = 15,
                   .armor = 200, .damage = 2, .reach = 2,
                   .drops = {{.name = "braxmobs:pork_raw", .chance = 1, .min = 1, .max = 3}},
                   .water_damage = 1, .lava_damage = 5, .fear_height = 2, .view_range = 10,
                   .walk_velocity = 2, .run_velocity = 3, .follow = {"default:apple", "farming:potato"},
                   .visual = "mesh", .mesh = "mobs_pumba.x", .textures = {{"mobs_pumba.png"}},
                   .collisionbox = {-0.4f, -0.01f, -0.4f, 0.4f, 1, 0.4f}, .makes_footstep_sound = true,
                   .animation = frames(15, {{"stand", {25, 55, {}}}, {"walk", {70, 100, {}}},
                                            {"punch", {70, 100, {}}}}),
                   .sounds = {.attack = "mobs_pig_angry", .random = "mobs_pig"}}});
  return rows;
}

// Where and when one creature appears. The rows fill these fields by position, and the last four
// are all int, so reordering them would swap values without a compile error. The chicken's -1,
// 10000, 3, 31000 reads as min_light -1, chance 10000, active 3, max_height 31000.
struct AnimalSpawn {
  const char* mob;
  std::vector<std::string> grounds;
  int min_light, chance, active, max_height;
};

// Built once, on the first call, and then only read, so a reference can be handed out. The
// chicken's min_light of -1 lies below zero, so darkness never rules it out. The rat's max_height
// of 0 keeps it to the depths, while the others share 31000.
const std::vector<AnimalSpawn>& spawns() {
  static const std::vector<AnimalSpawn> rows = {
      {"braxmobs:chicken",
       {"braxmapgen:gondor_grass", "braxmapgen:dunland_grass", "braxmapgen:rohan_grass", "braxmapgen:shire_grass",
        "braxmapgen:ithilien_grass", "braxmapgen:ironhill_grass"},
       -1, 10000, 3, 31000},
      {"braxmobs:sheep",
       {"braxmapgen:shire_grass", "braxmapgen:gondor_grass", "braxmapgen:dunland_grass", "braxmapgen:ithilien_grass"},
       10, 10000, 1, 31000},
      {"braxmobs:bunny",
       {"braxmapgen:shire_grass", "braxmapgen:gondor_grass", "braxmapgen:dunland_grass", "braxmapgen:ironhill_grass",
        "braxmapgen:fangorn_grass", "braxmapgen:rohan_grass", "braxmapgen:ithilien_grass", "braxmapgen:lorien_grass",
        "default:dirt_with_snow"},
       10, 10000, 1, 31000},
      {"braxmobs:rat", {"default:stone"}, 5, 15000, 2, 0},
      {"braxmobs:pumba", {"braxmapgen:ironhill_grass"}, 10, 10000, 2, 31000},
  };
  return rows;
}

}  // namespace

void init_animals(qv::ModContext& ctx) {
  for (AnimalRow& row : animals()) {
    // Compared as a string_view because == on two const char* would compare addresses, not text.
    // The handler must be set before the definition is moved into register_mob below.
    if (std::string_view(row.name) == "braxmobs:sheep")
      row.def.on_rightclick = [](mobs::Mob& m, qv::ObjectHandle clicker) {
        mobs::feed_tame(m, clicker, kSheepFeedings, true, true);
      };
    // The move leaves row.def spent, which does no harm: the list is a temporary that lives just
    // as long as this loop.
    mobs::register_mob(ctx, row.name, std::move(row.def));
  }
  // Runs after all five creatures are registered, so each name in the spawn rows already has its
  // definition. The 20 is the same for every row and is therefore not a field of AnimalSpawn.
  for (const AnimalSpawn& s : spawns())
    mobs::register_spawn(ctx, s.mob, s.grounds, 20, s.min_light, s.chance, s.active, s.max_height);
}

}  // namespace fernholt::braxmobs
