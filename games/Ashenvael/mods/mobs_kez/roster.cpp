// The adventure roster as data: one row per kind (record, egg, death pattern), in the order the
// roster's modules register.
#include "games/Ashenvael/mods/mobs_kez/internal.h"

namespace ashenvael::mobs_kez {

namespace {

using mobs::AnimationRange;
using mobs::MobAnimation;
using mobs::MobDefinition;
using mobs::MobDrop;

constexpr const char* kGreen = "quivratools:green_rupee";
constexpr const char* kBlue = "quivratools:blue_rupee";
constexpr const char* kRed = "quivratools:red_rupee";
// content.cpp holds a separate constant with the same value for its fire projectiles, so a change
// of flame node has to be made in both. Here it is what the baby and the grown dodongo leave
// behind when they die.
constexpr const char* kFlame = "fire:basic_flame";
// Used in two ways: as the medium the zoras and the biri may fly in, and as the node that
// bongobongo's death sets.
constexpr const char* kWater = "default:water_source";

// Sets the frame ranges and one speed for all of them; the other animation fields keep their
// defaults. A kind may leave states out, as the poe does with stand and run.
MobAnimation frames(float speed, std::map<std::string, AnimationRange> ranges) {
  return {.ranges = std::move(ranges), .speed_normal = speed};
}

// Wraps each name in a list of its own: two names a and b become {{a}, {b}}, two separate looks,
// and not {{a, b}}, one look with two textures. A null name must not get in, because a string
// cannot be built from it; the helpers with an optional second texture test it before calling.
std::vector<std::vector<std::string>> looks(std::initializer_list<const char*> names) {
  std::vector<std::vector<std::string>> out;
  for (const char* n : names) out.push_back({n});
  return out;
}

// The plain pattern: one orb and a heart with a chance of one in heart_in, so common(5) gives a
// heart in a fifth of the deaths and common(2) in half. Pass 2 or more, because the draw has to
// come up 2. Rows that need a node, fixed hearts, a light show or a successor write out a Death
// instead.
Death common(int heart_in) { return {.heart_in = heart_in, .orbs = 1}; }

// The four business scrubs share their body; `walking` ones run away and jump.
MobDefinition scrub_body(const char* texture, bool walking) {
  // Designated initialisers must follow the order in which MobDefinition declares its fields, so a
  // new field goes in at its place and not at the end. With walking false the body is nearly
  // rooted: speeds of 0.001, walk chance 0, no jump, knock-back 0 and a shoot range in the
  // animation. With walking true it strolls at 1.5, runs at 5 and has no shoot range. Both are
  // passive, so a hostile scrub has to switch that off itself.
  return {.type = "animal",
          .visual = "mesh",
          .mesh = "business_scrub.b3d",
          .textures = looks({texture}),
          .collisionbox = {-0.4f, 0, -0.2f, 0.2f, 1, 0.2f},
          .animation = walking ? frames(15, {{"stand", {1, 20}}, {"walk", {60, 80}}, {"run", {60, 80}}})
                               : frames(15, {{"stand", {1, 20}}, {"walk", {1, 20}}, {"run", {1, 20}}, {"shoot", {28, 57}}}),
          .makes_footstep_sound = walking,
          .blood_texture = "default_wood.png",
          .walk_velocity = walking ? 1.5f : 0.001f,
          .run_velocity = walking ? 5.0f : 0.001f,
          .jump = walking,
          .jump_height = walking ? 5.0f : 0.0f,
          .walk_chance = walking ? 50 : 0,
          .hp_min = 10,
          .hp_max = 25,
          .armor = 90,
          .knock_back = walking ? 1.0f : 0.0f,
          .lava_damage = 1,
          .drops = {{kNut, 9, 1, 2}},
          .view_range = 10,
          .passive = true,
          .runaway = walking};
}

// The zoras differ in their speeds and looks.
MobDefinition zora(const char* mesh, const char* texture, float walk, float run) {
  // Both zoras are bound to water: they fly, but fly_in lists only the water source. They are
  // passive and run away, and their dogfight attack carries damage 0. The same zora_step runs for
  // both, so a change there affects both rows.
  return {.type = "animal",
          .visual = "mesh",
          .mesh = mesh,
          .textures = looks({texture}),
          .collisionbox = {-0.4f, 0, -0.4f, 0.4f, 1, 0.4f},
          .animation = frames(15, {{"stand", {1, 20}}, {"walk", {25, 45}}, {"run", {25, 45}}}),
          .makes_footstep_sound = true,
          .blood_texture = "quivratools_ice_shard.png",
          .stepheight = 0,
          .walk_velocity = walk,
          .run_velocity = run,
          .jump = false,
          .jump_height = 0,
          .fly = true,
          .fly_in = {kWater},
          .fall_speed = -6,
          .hp_min = 10,
          .hp_max = 25,
          .armor = 80,
          .lava_damage = 1,
          .fall_damage = 0,
          .drops = {{"quivratools:ice_fragment", 9, 1, 3}, {kGreen, 5, 1, 2}},
          .view_range = 5,
          .passive = true,
          .runaway = true,
          .attack_type = "dogfight",
          .damage = 0,
          .do_custom = zora_step};
}

MobDefinition dodongo_kind(const char* texture, float size, std::array<float, 6> box, float speed) {
  // The speed argument is the playback speed of the animation, not how fast the creature moves.
  // Health, armour, movement speeds, ranges, attack and drops are not set here, so a caller that
  // forgets one gets the framework's default. The baby does not use this helper, since it has its
  // own mesh and sound.
  return {.type = "monster",
          .visual = "mesh",
          .mesh = "dodongo.b3d",
          .textures = looks({texture}),
          .visual_size = {size, size},
          .collisionbox = box,
          .animation = frames(speed, {{"stand", {25, 45}}, {"walk", {1, 20}}, {"run", {1, 20}}, {"punch", {45, 65}},
                                      {"shoot", {45, 65}}}),
          .makes_footstep_sound = true,
          .floats = 0,
          .water_damage = 5,
          .sounds = {.random = "dinosaur_roar"}};
}

// A null texture_b gives a single look; the test also keeps the null pointer out of looks. The
// drops are left to the caller. The attack is shooting only and no damage is set, because the
// force of a hit comes from the octorock_rock row of the projectile table: 2 points, or nothing
// for a player holding a listed shield.
MobDefinition octorock_kind(const char* texture_a, const char* texture_b, float size, std::array<float, 6> box,
                            int armor, float offset) {
  return {.type = "monster",
          .visual = "mesh",
          .mesh = "octorock.b3d",
          .textures = texture_b ? looks({texture_a, texture_b}) : looks({texture_a}),
          .visual_size = {size, size},
          .collisionbox = box,
          .animation = frames(12, {{"stand", {1, 12}}, {"walk", {18, 38}}, {"run", {18, 38}}, {"shoot", {1, 12}}}),
          .makes_footstep_sound = true,
          .stepheight = 3,
          .walk_velocity = 1,
          .run_velocity = 1.5f,
          .jump = false,
          .jump_height = 0,
          .fall_speed = -6,
          .hp_min = 20,
          .hp_max = 35,
          .armor = armor,
          .water_damage = 1,
          .lava_damage = 1,
          .fall_damage = 0,
          .view_range = 10,
          .attack_type = "shoot",
          .arrow = "mobs_kez:octorock_rock",
          .shoot_interval = 1.5f,
          .shoot_offset = offset};
}

// Standing, walking and running all show frames 0 to 1 and the walking speed is 0.01, so a mimic
// at rest hardly moves or changes its look; frames 1 to 14 belong to the punch. The two mimics
// differ in texture alone and share mimic_step.
MobDefinition mimic_kind(const char* texture) {
  return {.type = "monster",
          .visual = "mesh",
          .mesh = "mimic.b3d",
          .textures = looks({texture}),
          .collisionbox = {-0.5f, 0, -0.5f, 0.5f, 1, 0.5f},
          .animation = frames(13, {{"stand", {0, 1}}, {"walk", {0, 1}}, {"run", {0, 1}}, {"punch", {1, 14}}}),
          .walk_velocity = 0.01f,
          .run_velocity = 2,
          .jump = false,
          .jump_height = 0,
          .fear_height = 3,
          .hp_min = 10,
          .hp_max = 27,
          .armor = 130,
          .water_damage = 1,
          .lava_damage = 5,
          .drops = {{kRed, 4, 1, 3}},
          .sounds = {.random = "mobs_dirtmonster"},
          .view_range = 3.5f,
          .reach = 2,
          .attack_type = "dogfight",
          .damage = 3,
          .do_custom = mimic_step};
}

// The size changes the picture only: the collision box is the same for the zol at 1.5 and the
// little zol at 0.8. Drops are an argument because the zol passes an empty list and the little one
// a green rupee entry. A null texture_b gives one look.
MobDefinition zol_kind(const char* texture_a, const char* texture_b, float size, std::vector<MobDrop> drops) {
  return {.type = "monster",
          .visual = "mesh",
          .mesh = "zol.b3d",
          .textures = texture_b ? looks({texture_a, texture_b}) : looks({texture_a}),
          .visual_size = {size, size},
          .collisionbox = {-0.2f, 0, -0.2f, 0.2f, 0.4f, 0.2f},
          .animation = frames(12, {{"stand", {10, 20}}, {"walk", {1, 20}}, {"run", {1, 20}}, {"punch", {1, 20}}}),
          .makes_footstep_sound = true,
          .blood_texture = "mobs_slime.png",
          .walk_velocity = 0.5f,
          .run_velocity = 1,
          .fear_height = 3,
          .hp_min = 10,
          .hp_max = 15,
          .armor = 130,
          .lava_damage = 5,
          .drops = std::move(drops),
          .view_range = 5,
          .reach = 1,
          .attack_type = "dogfight",
          .damage = 1};
}

// The collision box is passed apart from the visual size, so a moldorm that grows needs both
// changed. Damage 1, reach 1 and view range 5 are fixed here and hold for the great moldorm too.
MobDefinition moldorm_kind(const char* texture, qv::v2f size, std::array<float, 6> box, double hp_min, double hp_max,
                           int armor, float run, std::vector<MobDrop> drops) {
  return {.type = "monster",
          .visual = "mesh",
          .mesh = "moldorm.b3d",
          .textures = looks({texture}),
          .visual_size = size,
          .collisionbox = box,
          .animation = frames(12, {{"stand", {15, 28}}, {"walk", {15, 28}}, {"run", {1, 14}}, {"punch", {1, 14}}}),
          .makes_footstep_sound = true,
          .blood_texture = "mobs_slime.png",
          .walk_velocity = 0.8f,
          .run_velocity = run,
          .fear_height = 5,
          .hp_min = hp_min,
          .hp_max = hp_max,
          .armor = armor,
          .drops = std::move(drops),
          .view_range = 5,
          .reach = 1,
          .attack_type = "dogfight",
          .damage = 1};
}

// Both wolfos get the tear from here, one at a time, next to one to three of the rupee the caller
// names. Their fighting is shared: damage 4, reach 2.5, running speed 3. Only texture, health and
// rupee differ.
MobDefinition wolfos_kind(const char* texture, double hp_min, double hp_max, const char* rupee) {
  return {.type = "monster",
          .visual = "mesh",
          .mesh = "wolfos.b3d",
          .textures = looks({texture}),
          .collisionbox = {-0.5f, 0, -0.5f, 0.5f, 1, 0.5f},
          .animation = frames(14, {{"stand", {1, 20}}, {"walk", {45, 65}}, {"run", {45, 65}}, {"punch", {20, 40}}}),
          .makes_footstep_sound = true,
          .walk_velocity = 1.3f,
          .run_velocity = 3,
          .fear_height = 6,
          .hp_min = hp_min,
          .hp_max = hp_max,
          .armor = 100,
          .lava_damage = 5,
          .drops = {{rupee, 5, 1, 3}, {kWolfosTear, 50, 1, 1}},
          .view_range = 15,
          .reach = 2.5f,
          .attack_type = "dogfight",
          .damage = 4};
}

// The two tektites have the same body, speed and health of 28 to 37; the caller chooses the
// texture, the melee damage and the rupee.
MobDefinition tektite_kind(const char* texture, double damage, const char* rupee) {
  return {.type = "monster",
          .visual = "mesh",
          .mesh = "tektite.b3d",
          .textures = looks({texture}),
          .collisionbox = {-0.2f, -0.01f, -0.2f, 0.2f, 0.7f, 0.2f},
          .animation = frames(12, {{"stand", {20, 30}}, {"walk", {1, 20}}, {"run", {1, 20}}, {"punch", {1, 20}}}),
          .walk_velocity = 1.5f,
          .run_velocity = 2,
          .jump = false,
          .fear_height = 6,
          .hp_min = 28,
          .hp_max = 37,
          .armor = 150,
          .lava_damage = 5,
          .drops = {{rupee, 5, 1, 3}},
          .view_range = 5,
          .reach = 2,
          .attack_type = "dogfight",
          .damage = damage};
}

// Modules deku_scrub .. dodongo.
void first_modules(std::vector<Kind>& out) {
  // Each row is positional: name, definition, egg, death. An egg of nullopt means that init
  // registers no egg, and a death of nullopt that it leaves on_die alone. This scrub is no
  // fighter: it is passive, has no attack set and runs at 6, four times its walking speed.
  out.push_back({"mobs_kez:deku_scrub",
                 {.type = "animal",
                  .visual = "mesh",
                  .mesh = "deku_scrub.b3d",
                  .textures = looks({"mobs_deku.png"}),
                  .visual_size = {0.6f, 0.6f},
                  .collisionbox = {-0.4f, 0, -0.2f, 0.2f, 1, 0.2f},
                  .animation = frames(20, {{"stand", {1, 40}}, {"walk", {10, 30}}, {"run", {40, 60}}}),
                  .makes_footstep_sound = true,
                  .blood_texture = "default_wood.png",
                  .walk_velocity = 1.5f,
                  .run_velocity = 6,
                  .jump = false,
                  .hp_min = 10,
                  .hp_max = 25,
                  .armor = 120,
                  .lava_damage = 1,
                  .drops = {{"default:stick", 9, 1, 2}},
                  .view_range = 5,
                  .passive = true,
                  .runaway = true},
                 Egg{"Deku Scrub", "default_leaves.png"},
                 common(5)});
  // An animal that is not passive: it carries a melee attack with damage 5 besides its right-click
  // trade in goron_barter. The death is written out because common would add an orb; apart from
  // the drops it leaves only a heart, one time in six.
  out.push_back({"mobs_kez:goron",
                 {.type = "animal",
                  .visual = "mesh",
                  .mesh = "goron.b3d",
                  .textures = looks({"mobs_goron.png"}),
                  .collisionbox = {-0.4f, 0, -0.4f, 0.4f, 1.5f, 0.4f},
                  .animation = frames(13, {{"stand", {1, 14}}, {"walk", {25, 45}}, {"run", {50, 70}}, {"punch", {50, 70}}}),
                  .makes_footstep_sound = true,
                  .blood_texture = "default_stone.png",
                  .stepheight = 3,
                  .walk_velocity = 1.5f,
                  .run_velocity = 4,
                  .jump = false,
                  .jump_height = 0,
                  .fall_speed = -6,
                  .hp_min = 10,
                  .hp_max = 25,
                  .armor = 100,
                  .water_damage = 1,
                  .fall_damage = 0,
                  .drops = {{"default:stone", 9, 1, 3}, {kGreen, 5, 1, 2}},
                  .view_range = 5,
                  .reach = 2.5f,
                  .passive = false,
                  .attack_type = "dogfight",
                  .damage = 5,
                  .on_rightclick = goron_barter},
                 Egg{"Goron", "quivra_mapgen_dirt.png"},
                 Death{.heart_in = 6}});
  out.push_back({"mobs_kez:zora_male", zora("zora_male.b3d", "mobs_zora_male.png", 2, 6),
                 Egg{"Zora (male)", "default_ice.png"}, common(7)});
  // One step faster than the male in both speeds, 3 and 7 against 2 and 6. The egg reuses the same
  // ice picture with a red tint, which tells the two eggs apart without a second image file.
  out.push_back({"mobs_kez:zora_female", zora("zora_female.b3d", "mobs_zora_female.png", 3, 7),
                 Egg{"Zora (female)", "default_ice.png^[colorize:red:70"}, common(7)});
  out.push_back({"mobs_kez:chuchu",
                 {.type = "monster",
                  .visual = "mesh",
                  .mesh = "chuchu.b3d",
                  .textures = looks({"mobs_chuchu.png"}),
                  .visual_size = {1.5f, 1.5f},
                  .collisionbox = {-0.2f, 0, -0.2f, 0.2f, 0.7f, 0.2f},
                  .animation = frames(12, {{"stand", {1, 20}}, {"walk", {52, 72}}, {"run", {52, 72}}, {"punch", {30, 50}}}),
                  .blood_texture = "quivratools_yellowstar.png",
                  .walk_velocity = 1,
                  .run_velocity = 1,
                  .jump = false,
                  .fear_height = 3,
                  .hp_min = 3,
                  .hp_max = 27,
                  .armor = 150,
                  .water_damage = -1,
                  .lava_damage = 5,
                  .drops = {{kBlue, 10, 1, 3}},
                  .view_range = 5,
                  .reach = 2,
                  .attack_type = "dogfight",
                  .damage = 2},
                 Egg{"Chuchu", "mobs_fairy_spark.png"},
                 common(4)});
  // The name must stay equal to kDekuBaba, under which other mods add this creature. It is close
  // to rooted, with speeds of 0.01 and 0.05, but has a reach of 3.5.
  out.push_back({"mobs_kez:deku_baba",
                 {.type = "monster",
                  .visual = "mesh",
                  .mesh = "dekubaba.b3d",
                  .textures = looks({"mobs_dekubaba.png", "mobs_dekubaba2.png"}),
                  .collisionbox = {-0.3f, 0, -0.2f, 0.2f, 1.2f, 0.2f},
                  .animation = frames(12, {{"stand", {1, 19}}, {"walk", {1, 19}}, {"run", {35, 55}}, {"punch", {20, 35}}}),
                  .blood_texture = "default_dry_grass.png",
                  .walk_velocity = 0.01f,
                  .run_velocity = 0.05f,
                  .jump = false,
                  .fear_height = 3,
                  .hp_min = 10,
                  .hp_max = 27,
                  .armor = 130,
                  .water_damage = -1,
                  .lava_damage = 5,
                  .drops = {{kNut, 1, 1, 3}},
                  .sounds = {.random = "mobs_dirtmonster"},
                  .view_range = 5,
                  .reach = 3.5f,
                  .attack_type = "dogfight",
                  .damage = 2},
                 Egg{"Deku_Baba", "default_dry_grass.png"},
                 common(2)});
  // The dodongo module: the baby, the dodongo and the boss.
  MobDefinition baby{.type = "monster",
                     .visual = "mesh",
                     .mesh = "bdodongo.b3d",
                     .textures = looks({"mobs_bdodongo.png"}),
                     .collisionbox = {-0.2f, -0.1f, -0.2f, 0.2f, 0.4f, 0.4f},
                     .animation = frames(10, {{"stand", {3, 3}}, {"walk", {3, 21}}, {"run", {3, 21}}, {"punch", {3, 21}}}),
                     .walk_velocity = 0.5f,
                     .run_velocity = 1,
                     .floats = 0,
                     .hp_min = 12,
                     .hp_max = 25,
                     .armor = 160,
                     .water_damage = 5,
                     .drops = {{kBlue, 3, 3, 5}, {"default:iron_lump", 5, 1, 2}, {"default:coal_lump", 3, 1, 3}},
                     .sounds = {.random = "mobs_stonemonster"},
                     .view_range = 5,
                     .reach = 1,
                     .attack_type = "dogfight",
                     .damage = 1};
  // The flame is set by the same checked helper that the projectiles use, so in a protected area
  // the baby dies without leaving a fire. common has no argument for a node, hence the full
  // pattern.
  out.push_back({"mobs_kez:bdodongo", baby, Egg{"Baby Dodongo", "default_lava.png"},
                 Death{.heart_in = 4, .orbs = 1, .node = kFlame}});
  MobDefinition dodongo = dodongo_kind("mobs_dodongo.png", 1, {-0.7f, 0, -0.7f, 0.7f, 1.2f, 0.7f}, 14);
  dodongo.walk_velocity = 0.5f;
  dodongo.run_velocity = 1;
  dodongo.hp_min = 22;
  dodongo.hp_max = 35;
  dodongo.armor = 100;
  dodongo.drops = {{kBlue, 5, 3, 5}, {"default:copper_lump", 10, 1, 2}, {"default:coal_lump", 10, 1, 3}};
  dodongo.view_range = 13;
  dodongo.reach = 2;
  // Mixes melee and shooting. The 2 points of damage below do not apply to the shots: a shot deals
  // the 1 point given in the row for mobs_kez:fire, and it also sets a flame in the node it
  // enters.
  dodongo.attack_type = "dogshoot";
  dodongo.damage = 2;
  dodongo.arrow = "mobs_kez:fire";
  dodongo.shoot_interval = 2.5f;
  dodongo.shoot_offset = 2;
  dodongo.dogshoot_switch = 2;
  out.push_back({"mobs_kez:dodongo", dodongo, Egg{"Dodongo", "default_lava.png"},
                 Death{.heart_in = 5, .orbs = 1, .node = kFlame}});
  MobDefinition boss = dodongo_kind("mobs_dodongo_boss.png", 2.5f, {-2, 0, -2, 1.5f, 4.5f, 2}, 12);
  boss.walk_velocity = 2;
  boss.run_velocity = 3.5f;
  boss.hp_min = 82;
  boss.hp_max = 125;
  boss.armor = 80;
  boss.drops = {{"quivratools:foreststone", 1, 1, 1}};
  boss.view_range = 14;
  boss.reach = 2;
  // The boss has no arrow and fights hand to hand only, so the shoot frames that the helper lists
  // matter for the smaller dodongo.
  boss.attack_type = "dogfight";
  boss.damage = 3;
  // Unlike the two smaller ones it leaves no flame, but three orbs, the light show and a heart in
  // half of the cases. The foreststone is in the drops instead, with a count of exactly one.
  out.push_back({"mobs_kez:dodongo_boss", boss, Egg{"Boss Dodongo", "default_lava.png"},
                 Death{.heart_in = 2, .orbs = 3, .light_show = true}});
}

// Modules stalchid .. midna.
void boss_modules(std::vector<Kind>& out) {
  // No walking or running speed is given, so the framework's defaults apply. There are no drops in
  // the row either: what is given here for a death is the orb and the one-in-five heart of the
  // pattern.
  out.push_back({"mobs_kez:stalchild",
                 {.type = "monster",
                  .visual = "mesh",
                  .mesh = "stalchild.b3d",
                  .textures = looks({"mobs_stalchild.png"}),
                  .collisionbox = {-0.3f, 0, -0.3f, 0.3f, 1.2f, 0.3f},
                  .animation = frames(13, {{"stand", {1, 20}}, {"walk", {55, 75}}, {"run", {55, 75}}, {"punch", {35, 51}}}),
                  .makes_footstep_sound = true,
                  .fear_height = 3,
                  .hp_min = 12,
                  .hp_max = 27,
                  .armor = 130,
                  .light_damage = 1,
                  .water_damage = 1,
                  .lava_damage = 5,
                  .sounds = {.random = "mobs_dirtmonster"},
                  .view_range = 15,
                  .reach = 2,
                  .attack_type = "dogfight",
                  .damage = 2,
                  .do_custom = stalchild_step},
                 Egg{"Stalchild", "quartz.png"},
                 common(5)});
  // The box reaches from -2 to 2 in height, so the position is the middle of the body and not its
  // feet. It flies without a fly_in list, unlike the zoras. Its death leaves the heart, then four
  // orbs, then an explosion of radius 2, then the light show. Of the kinds that mix melee and
  // shooting it is the only one to set the two dogshoot counters.
  out.push_back({"mobs_kez:volvagia",
                 {.type = "monster",
                  .visual = "mesh",
                  .mesh = "volvagia.b3d",
                  .textures = looks({"mobs_volvagia.png"}),
                  .visual_size = {3, 3},
                  .collisionbox = {-1, -2, -1, 1, 2, 1},
                  .rotate = 180,
                  .animation = frames(15, {{"stand", {2, 20}}, {"walk", {2, 20}}, {"run", {2, 20}}, {"punch", {20, 42}},
                                           {"shoot", {20, 42}}}),
                  .makes_footstep_sound = true,
                  .walk_velocity = 2,
                  .run_velocity = 5,
                  .jump = false,
                  .fly = true,
                  .hp_min = 100,
                  .hp_max = 127,
                  .armor = 70,
                  .lava_damage = 5,
                  .drops = {{"quivratools:firestone", 1, 3, 5}},
                  .sounds = {.random = "mobs_dirtmonster"},
                  .view_range = 25,
                  .reach = 5,
                  .pathfinding = 0,
                  .attack_type = "dogshoot",
                  .damage = 2,
                  .arrow = "mobs_kez:fire",
                  .shoot_interval = 2.5f,
                  .shoot_offset = 0,
                  .dogshoot_switch = 2,
                  .dogshoot_count_max = 5,
                  .dogshoot_count2_max = 5},
                 Egg{"Boss Volvagia", "default_dirt.png"},
                 Death{.heart_in = 2, .orbs = 4, .blast = 2, .light_show = true}});
  // The beam it shoots sets flames, while its death sets water. The death gives one certain heart
  // and not a draw, and the water replaces whatever stands at the position unless that is
  // protected or not loaded.
  out.push_back({"mobs_kez:bongobongo",
                 {.type = "monster",
                  .visual = "mesh",
                  .mesh = "bongobongo.b3d",
                  .textures = looks({"mobs_bongobongo_invisible.png"}),
                  .visual_size = {1.5f, 1.5f},
                  .collisionbox = {-2, 0, -2, 1.5f, 3.5f, 2},
                  .animation = frames(10, {{"stand", {70, 90}}, {"walk", {25, 45}}, {"run", {25, 45}}, {"punch", {45, 65}},
                                           {"shoot", {1, 25}}}),
                  .walk_velocity = 1,
                  .run_velocity = 2,
                  .jump = false,
                  .fall_speed = -1,
                  .floats = 2,
                  .hp_min = 102,
                  .hp_max = 125,
                  .armor = 90,
                  .water_damage = 5,
                  .drops = {{"quivratools:waterstone", 1, 1, 1}},
                  .sounds = {.random = "mobs_oerkki"},
                  .view_range = 18,
                  .reach = 6,
                  .attack_type = "dogshoot",
                  .damage = 3,
                  .arrow = "mobs_kez:beam",
                  .shoot_interval = 2.5f,
                  .shoot_offset = 1,
                  .dogshoot_switch = 2,
                  .on_rightclick = bongo_rightclick},
                 Egg{"Boss BongoBongo", "default_obsidian.png"},
                 Death{.hearts = 1, .orbs = 3, .light_show = true, .node = kWater}});
  // The highest health in the roster, 202 to 225. Its projectile deals 1 point and, unlike the
  // fire and the beam, leaves the nodes it hits alone; the shoot interval is 1.5 where the other
  // kinds that mix melee and shooting use 2.5. Three hearts are certain and one orb follows.
  out.push_back({"mobs_kez:ganon",
                 {.type = "monster",
                  .visual = "mesh",
                  .mesh = "ganon.b3d",
                  .textures = looks({"mobs_ganon.png"}),
                  .visual_size = {2, 2},
                  .collisionbox = {-1, 0, -1, 1, 2.5f, 1},
                  .animation = frames(16, {{"stand", {36, 56}}, {"walk", {60, 80}}, {"run", {60, 80}}, {"punch", {1, 20}},
                                           {"shoot", {20, 36}}}),
                  .makes_footstep_sound = true,
                  .walk_velocity = 2,
                  .run_velocity = 3,
                  .hp_min = 202,
                  .hp_max = 225,
                  .armor = 80,
                  .drops = {{"quivratools:triforce", 1, 1, 1}},
                  .sounds = {.random = "mobs_pig_angry_slow"},
                  .view_range = 28,
                  .reach = 6,
                  .attack_type = "dogshoot",
                  .damage = 3,
                  .arrow = "mobs_kez:swdbm",
                  .shoot_interval = 1.5f,
                  .shoot_offset = 1,
                  .dogshoot_switch = 2,
                  .do_custom = ganon_step},
                 Egg{"Boss Ganon", "default_dirt.png"},
                 Death{.hearts = 3, .orbs = 1, .light_show = true}});
  // The one npc in the roster: it follows and attacks monsters. With a death of nullopt, init sets
  // no on_die, so neither the heart draw nor the orb of the other rows applies.
  out.push_back({"mobs_kez:midna",
                 {.type = "npc",
                  .visual = "mesh",
                  .mesh = "midna.b3d",
                  .textures = looks({"mobs_midna.png"}),
                  .visual_size = {2.5f, 2.5f},
                  .collisionbox = {-0.3f, 0, -0.3f, 0.3f, 1.5f, 0.3f},
                  .animation = frames(12, {{"stand", {1, 26}}, {"walk", {52, 72}}, {"run", {52, 72}}, {"punch", {26, 50}}}),
                  .blood_texture = "mobs_particle.png",
                  .stepheight = 1.5f,
                  .walk_velocity = 1,
                  .run_velocity = 2,
                  .jump = true,
                  .jump_height = 1,
                  .fall_speed = -0.7f,
                  .hp_min = 50,
                  .hp_max = 85,
                  .armor = 80,
                  .water_damage = 1,
                  .lava_damage = 1,
                  .fall_damage = 0,
                  .view_range = 10,
                  .reach = 3,
                  .order = "follow",
                  .attacks_monsters = true,
                  .attack_type = "dogfight",
                  .damage = 4,
                  .do_custom = midna_step},
                 Egg{"Midna", "quivramapgen_glowstone.png"},
                 std::nullopt});
}

// Modules subrosian .. tingle.
void folk_modules(std::vector<Kind>& out) {
  // It is passive, its running speed is 0 and its dogfight entry carries damage 0. The death
  // leaves out the orb, as with the goron, but the heart comes in half of the cases.
  out.push_back({"mobs_kez:subrosian",
                 {.type = "animal",
                  .visual = "mesh",
                  .mesh = "subrosian.b3d",
                  .textures = looks({"mobs_subrosian.png", "mobs_subrosian2.png", "mobs_subrosian3.png"}),
                  .collisionbox = {-0.4f, 0, -0.4f, 0.4f, 1, 0.4f},
                  .animation = frames(12, {{"stand", {20, 40}}, {"walk", {1, 20}}, {"run", {1, 20}}}),
                  .makes_footstep_sound = true,
                  .stepheight = 3,
                  .walk_velocity = 0.5f,
                  .run_velocity = 0,
                  .jump = true,
                  .jump_height = 4,
                  .fall_speed = -6,
                  .hp_min = 10,
                  .hp_max = 25,
                  .armor = 120,
                  .water_damage = 1,
                  .fall_damage = 0,
                  .drops = {{"default:stone", 9, 1, 3}, {"quivratools:red_ore", 1, 1, 2}},
                  .view_range = 5,
                  .passive = true,
                  .attack_type = "dogfight",
                  .damage = 0,
                  .on_rightclick = subrosian_barter},
                 Egg{"Subrosian", "quivra_mapgen_subrosianstone.png"},
                 Death{.heart_in = 2}});
  // The business_scrub module: hostile, standing, passive and bearded.
  MobDefinition hostile = scrub_body("mobs_business_scrub.png", false);
  // Starts from the passive, rooted body and turns it into a fighter; what is not assigned below,
  // such as the speeds of 0.001 and the nut drop, comes from scrub_body.
  hostile.type = "monster";
  hostile.collisionbox = {-0.4f, -0.1f, -0.2f, 0.2f, 0.4f, 0.2f};
  // Replaces the whole animation. Standing, walking and running hold the single frame 28, which is
  // also the first frame of the shot at 28 to 57, so a shot starts from the resting pose without a
  // visible jump.
  hostile.animation = frames(15, {{"stand", {28, 28}}, {"walk", {28, 28}}, {"run", {28, 28}}, {"shoot", {28, 57}}});
  // A walk chance of 50 with a speed of 0.001: it may switch to walking but hardly leaves its
  // spot.
  hostile.walk_chance = 50;
  hostile.armor = 150;
  // Needed because scrub_body sets passive to true for all of its bodies.
  hostile.passive = false;
  hostile.attack_type = "shoot";
  // The nut deals 1 point and is not stopped by shields, as its row in the projectile table leaves
  // shields_stop at false.
  hostile.arrow = "mobs_kez:deku_nut";
  hostile.shoot_interval = 1.5f;
  hostile.shoot_offset = 1.5f;
  hostile.on_rightclick = hostile_scrub_rightclick;
  // Killing it does not end the encounter: the pattern holds a successor and nothing else, so the
  // standing scrub of the next row appears where it died. The name must match that row, otherwise
  // the add helper in death.cpp logs it and adds nothing. The pattern's heart and orb come only
  // with the successor's own death.
  out.push_back({"mobs_kez:business_scrub", hostile, Egg{"Business Scrub", "default_leaves.png"},
                 Death{.successor = "mobs_kez:business_scrub_standing"}});
  MobDefinition standing = scrub_body("mobs_business_scrub.png", false);
  standing.on_rightclick = scrub_barter;
  out.push_back({"mobs_kez:business_scrub_standing", standing, std::nullopt, common(5)});
  MobDefinition passive = scrub_body("mobs_business_scrub.png", true);
  passive.on_rightclick = passive_scrub_rightclick;
  // Registered under the shared constant, so code that adds this scrub through the constant
  // follows a rename.
  out.push_back({kBusinessScrubPassive, passive, Egg{"Business Scrub (passive)", "default_leaves.png"}, common(5)});
  MobDefinition bearded = scrub_body("mobs_business_scrub_beard.png", true);
  // The list is assigned, not added to, so the nuts of the shared body are gone and a single weird
  // beard takes their place.
  bearded.drops = {{kWeirdBeard, 1, 1, 1}};
  bearded.on_rightclick = scrub_barter;
  out.push_back({"mobs_kez:business_scrub_passive2", bearded, std::nullopt, common(5)});
  out.push_back({"mobs_kez:hiploop",
                 {.type = "monster",
                  .visual = "mesh",
                  .mesh = "hiploop.b3d",
                  .textures = looks({"mobs_hiploop.png"}),
                  .collisionbox = {-0.3f, 0, -0.3f, 0.3f, 0.5f, 0.3f},
                  .animation = frames(12, {{"stand", {35, 55}}, {"walk", {1, 17}}, {"run", {1, 17}}, {"punch", {17, 32}}}),
                  .walk_velocity = 2,
                  .run_velocity = 3,
                  .fear_height = 3,
                  .hp_min = 10,
                  .hp_max = 20,
                  .armor = 140,
                  .lava_damage = 5,
                  .drops = {{kGreen, 5, 1, 3}},
                  .view_range = 10,
                  .reach = 1.5f,
                  .attack_type = "dogfight",
                  .damage = 5},
                 Egg{"Hiploop", "quivra_mapgen_swampmud.png"},
                 common(4)});
  // Uses the player model's mesh, so the frame ranges follow that model: 0 to 79 standing, 168 to
  // 187 walking, 200 to 219 punching. The box runs from -1 to 0.7, so the position lies above the
  // feet, where most rows have it at the feet.
  out.push_back({"mobs_kez:redead",
                 {.type = "monster",
                  .visual = "mesh",
                  .mesh = "character.b3d",
                  .textures = looks({"redead.png"}),
                  .collisionbox = {-0.4f, -1, -0.4f, 0.4f, 0.7f, 0.4f},
                  .animation = frames(15, {{"stand", {0, 79}}, {"walk", {168, 187}}, {"run", {168, 187}}, {"punch", {200, 219}}}),
                  .makes_footstep_sound = true,
                  .walk_velocity = 0.6f,
                  .run_velocity = 0.7f,
                  .hp_min = 20,
                  .hp_max = 30,
                  .armor = 150,
                  .light_damage = 5,
                  .water_damage = 1,
                  .lava_damage = 2,
                  .view_range = 4,
                  .reach = 2,
                  .attack_type = "dogfight",
                  .damage = 3,
                  .do_custom = redead_step},
                 Egg{"Redead", "default_dirt.png"},
                 common(3)});
  // No egg is given. It is passive, runs away at 6 and answers a right-click through
  // tingle_rightclick. Its fear height of 10 is the largest in the roster; the other rows that set
  // one use 3, 5 or 6.
  out.push_back({"mobs_kez:tingle",
                 {.type = "animal",
                  .visual = "mesh",
                  .mesh = "tingle.b3d",
                  .textures = looks({"mobs_tingle.png"}),
                  .collisionbox = {-0.2f, 0, -0.2f, 0.2f, 1.3f, 0.2f},
                  .animation = frames(12, {{"stand", {50, 73}}, {"walk", {25, 45}}, {"run", {25, 45}}, {"punch", {1, 20}}}),
                  .makes_footstep_sound = true,
                  .blood_texture = "quivratools_yellowstar.png",
                  .walk_velocity = 1,
                  .run_velocity = 6,
                  .jump = false,
                  .fear_height = 10,
                  .hp_min = 13,
                  .hp_max = 27,
                  .armor = 150,
                  .water_damage = -1,
                  .lava_damage = 5,
                  .drops = {{"quivratools:nyan_rupee", 2, 1, 1}},
                  .view_range = 5,
                  .passive = true,
                  .runaway = true,
                  .on_rightclick = tingle_rightclick},
                 std::nullopt,
                 common(2)});
}

// Modules peahat .. moldorm.
void monster_modules(std::vector<Kind>& out) {
  // With a walking speed of 0 it stays put until it runs, at speed 2. The frames match: 20 to 40
  // for both standing and walking, 6 to 14 for running.
  out.push_back({"mobs_kez:peahat",
                 {.type = "monster",
                  .visual = "mesh",
                  .mesh = "peahat.b3d",
                  .textures = looks({"mobs_peahat.png"}),
                  .collisionbox = {-0.4f, 0, -0.4f, 0.4f, 1.2f, 0.4f},
                  .animation = frames(7, {{"stand", {20, 40}}, {"walk", {20, 40}}, {"run", {6, 14}}}),
                  .stepheight = 1.5f,
                  .walk_velocity = 0,
                  .run_velocity = 2,
                  .jump = false,
                  .hp_min = 7,
                  .hp_max = 12,
                  .armor = 100,
                  .water_damage = 1,
                  .lava_damage = 2,
                  .drops = {{kBlue, 5, 1, 3}},
                  .view_range = 25,
                  .reach = 3,
                  .attack_type = "dogfight",
                  .damage = 2},
                 Egg{"Peahat", "default_dry_grass.png"},
                 common(3)});
  MobDefinition octorock =
      octorock_kind("mobs_octorock.png", "mobs_octorock2.png", 1.5f, {-0.5f, 0, -0.5f, 0.5f, 0.8f, 0.5f}, 150, 1.2f);
  // Both bounds are 5, so the count is fixed at five blue rupees when this drop comes.
  octorock.drops = {{kBlue, 5, 5, 5}};
  out.push_back({"mobs_kez:octorock", octorock, Egg{"Octorock", "default_sand.png"}, common(2)});
  // The null second texture gives one look. Health and arrow come from the helper, so the big one
  // has the same 20 to 35 as the small; size, box, armour and shot offset differ.
  MobDefinition big = octorock_kind("mobs_octorock_giant.png", nullptr, 3.6f, {-1, 0, -1, 1, 2, 1}, 80, 1);
  big.drops = {{"quivratools:magglv_n", 1, 1, 1}};
  out.push_back({"mobs_kez:octorock_boss", big, Egg{"Big Octorock", "default_sand.png"},
                 Death{.heart_in = 2, .orbs = 1, .light_show = true}});
  // Only walk and punch have frames, so code that asks for a stand or run range cannot count on
  // finding one here. The soul it drops is the ingredient of the bucket recipe, three per bucket.
  // Its death gives an orb and no heart.
  out.push_back({"mobs_kez:poe",
                 {.type = "monster",
                  .visual = "mesh",
                  .mesh = "poe.b3d",
                  .textures = looks({"mobs_poe.png", "mobs_poe2.png", "mobs_poe3.png"}),
                  .visual_size = {1.2f, 1.2f},
                  .collisionbox = {-0.3f, 0, -0.3f, 0.3f, 0.8f, 0.3f},
                  .animation = frames(12, {{"walk", {1, 20}}, {"punch", {20, 40}}}),
                  .walk_velocity = 1,
                  .run_velocity = 2,
                  .fly = true,
                  .fall_speed = 0,
                  .hp_min = 12,
                  .hp_max = 22,
                  .armor = 110,
                  .light_damage = 1,
                  .drops = {{kSoul, 2, 1, 1}, {"quivratools:lantern", 5, 1, 1}},
                  .view_range = 10,
                  .reach = 1,
                  .attack_type = "dogfight",
                  .damage = 2},
                 Egg{"Poe", "mobs_poe_soul.png"},
                 Death{.orbs = 1}});
  // Shoots from its place: walking speed 0.01, running speed 0. The damage of 2 is not that of its
  // nut, which deals the 1 point of the projectile table.
  out.push_back({"mobs_kez:mad_scrub",
                 {.type = "monster",
                  .visual = "mesh",
                  .mesh = "mad_scrub.b3d",
                  .textures = looks({"mobs_madscrub.png", "mobs_madscrub2.png"}),
                  .collisionbox = {-0.4f, 0, -0.4f, 0.4f, 0.5f, 0.4f},
                  .animation = frames(10, {{"stand", {1, 20}}, {"walk", {1, 20}}, {"run", {1, 20}}, {"shoot", {20, 38}}}),
                  .makes_footstep_sound = true,
                  .blood_texture = "default_wood.png",
                  .stepheight = 3,
                  .walk_velocity = 0.01f,
                  .run_velocity = 0,
                  .jump = false,
                  .jump_height = 0,
                  .fall_speed = -6,
                  .hp_min = 30,
                  .hp_max = 35,
                  .armor = 130,
                  .water_damage = 1,
                  .lava_damage = 1,
                  .fall_damage = 0,
                  // The count lies between the record's two bounds, 3 to 5.
                  .drops = {{kBlue, 5, 3, 5}},
                  .sounds = {.random = "default_grass_footstep.1", .attack = "default_grass_footstep.2"},
                  .view_range = 5,
                  .reach = 1,
                  .attack_type = "shoot",
                  .damage = 2,
                  .arrow = "mobs_kez:deku_nut",
                  .shoot_interval = 1.7f,
                  .shoot_offset = 1.5f},
                 Egg{"Mad Scrub", "default_leaves.png"},
                 common(2)});
  // No egg: a right-click on the matching chest brings a mimic out. The names of this row and the
  // next must equal the last column of the chest table in content.cpp, since the chest adds the
  // creature by name.
  out.push_back({"mobs_kez:mimic", mimic_kind("mobs_mimic.png"), std::nullopt, common(2)});
  out.push_back({"mobs_kez:mimic2", mimic_kind("mobs_mimic2.png"), std::nullopt, common(2)});
  // The only row that splits: four little zols appear around the spot, one node away in both x and
  // z. The split ends the pattern early, so a heart or orb written here would never be left.
  out.push_back({"mobs_kez:zol", zol_kind("mobs_zol.png", "mobs_zol2.png", 1.5f, {}), Egg{"Zol", "mobs_zol.png"},
                 Death{.split = true}});
  // The name is repeated in death.cpp as kLittleZol, so the two must be changed together. The
  // pattern is common and not a split, which ends the chain after one generation: one zol makes
  // four of these and they make none.
  out.push_back({"mobs_kez:little_zol", zol_kind("mobs_zol.png", nullptr, 0.8f, {{kGreen, 2, 1, 3}}), std::nullopt,
                 common(4)});
  out.push_back({"mobs_kez:moldorm",
                 moldorm_kind("mobs_moldorm.png", {2.5f, 2.5f}, {-0.5f, 0, -0.5f, 0.5f, 1, 0.5f}, 10, 15, 150, 1.2f,
                              {{kGreen, 4, 1, 1}}),
                 Egg{"Moldorm", "mobs_zol.png"}, common(4)});
  // Four to five times the health of the moldorm, 50 to 60 against 10 to 15, with a wider box and
  // a running speed of 1.9. Damage, reach and view range stay those of the helper.
  MobDefinition great = moldorm_kind("mobs_great_moldorm.png", {5.5f, 4.5f}, {-0.9f, 0, -0.9f, 0.9f, 1.5f, 0.9f}, 50,
                                     60, 100, 1.9f, {{kRed, 4, 1, 1}});
  // The sword is part of the death pattern and not of the drops, so it is left without a draw,
  // before the three orbs. No heart is set.
  out.push_back({"mobs_kez:great_moldorm", great, Egg{"Great Moldorm", "mobs_zol.png^[colorize:yellow:20"},
                 Death{.item = "default:sword_bronze", .orbs = 3, .light_show = true}});
}

// Modules leever .. skulltula.
void last_modules(std::vector<Kind>& out) {
  // The heart is rarer here than in any other row, one draw in ten. The jump height is 0, but the
  // jump flag itself is not set and keeps the framework's default.
  out.push_back({"mobs_kez:leever",
                 {.type = "monster",
                  .visual = "mesh",
                  .mesh = "leever.b3d",
                  .textures = looks({"mobs_leever.png"}),
                  .collisionbox = {-0.3f, 0, -0.3f, 0.3f, 0.4f, 0.3f},
                  .animation = frames(12, {{"stand", {20, 40}}, {"walk", {3, 16}}, {"run", {3, 17}}, {"punch", {3, 16}}}),
                  .makes_footstep_sound = true,
                  .walk_velocity = 1,
                  .run_velocity = 1.5f,
                  .jump_height = 0,
                  .fear_height = 3,
                  .hp_min = 5,
                  .hp_max = 10,
                  .armor = 130,
                  .water_damage = 1,
                  .lava_damage = 5,
                  .drops = {{kGreen, 5, 1, 3}},
                  .view_range = 7,
                  .reach = 1,
                  .attack_type = "dogfight",
                  .damage = 1,
                  .do_custom = leever_step},
                 Egg{"Leever", "default_sand.png"},
                 common(10)});
  // At rest it is a statue: a single stand frame, walk chance 0 and a walking speed of 0.01,
  // against a running speed of 1.5. Its special behaviour is split between armos_rightclick and
  // armos_step, so read the two together before changing either. The box is given separately from
  // the visual size of 5 and is one node wide and 1.5 high.
  out.push_back({"mobs_kez:armos",
                 {.type = "animal",
                  .visual = "mesh",
                  .mesh = "armos.b3d",
                  .textures = looks({"mobs_armos_frozen.png"}),
                  .visual_size = {5, 5},
                  .collisionbox = {-0.5f, 0, -0.5f, 0.5f, 1.5f, 0.5f},
                  .animation = frames(13, {{"stand", {1, 1}}, {"walk", {1, 15}}, {"run", {1, 15}}, {"punch", {1, 15}}}),
                  .makes_footstep_sound = true,
                  .walk_velocity = 0.01f,
                  .run_velocity = 1.5f,
                  .jump = false,
                  .jump_height = 0,
                  .walk_chance = 0,
                  .fear_height = 3,
                  .hp_min = 10,
                  .hp_max = 27,
                  .armor = 100,
                  .water_damage = 1,
                  .lava_damage = 5,
                  .drops = {{kRed, 5, 1, 3}},
                  .view_range = 3.5f,
                  .reach = 2,
                  .passive = false,
                  .attack_type = "dogfight",
                  .damage = 3,
                  .on_rightclick = armos_rightclick,
                  .do_custom = armos_step},
                 Egg{"Armos", "default_stone.png"},
                 common(5)});
  out.push_back({"mobs_kez:wolfos", wolfos_kind("mobs_wolfos.png", 30, 47, kGreen), Egg{"Wolfos", "wool_grey.png"},
                 common(5)});
  out.push_back({"mobs_kez:wolfos2", wolfos_kind("mobs_wolfos2.png", 40, 77, kBlue), Egg{"White Wolfos", "wool_cyan.png"},
                 common(5)});
  out.push_back({"mobs_kez:darknut",
                 {.type = "monster",
                  .visual = "mesh",
                  .mesh = "darknut.b3d",
                  .textures = looks({"mobs_darknut.png"}),
                  .visual_size = {1.3f, 1.3f},
                  .collisionbox = {-0.7f, 0, -0.7f, 0.7f, 2, 0.7f},
                  .animation = frames(12, {{"stand", {15, 25}}, {"walk", {30, 50}}, {"run", {30, 50}}, {"punch", {1, 15}}}),
                  .makes_footstep_sound = true,
                  .walk_velocity = 1,
                  .run_velocity = 1.5f,
                  .fear_height = 6,
                  .hp_min = 30,
                  .hp_max = 47,
                  .armor = 100,
                  .lava_damage = 5,
                  .drops = {{"default:steel_ingot", 7, 1, 3}},
                  .view_range = 10,
                  .reach = 2.5f,
                  .attack_type = "dogfight",
                  .damage = 4},
                 Egg{"Darknut", "default_stone.png"},
                 common(7)});
  // The second argument is the melee damage: 2 for this blue one, 3 for the red one below.
  out.push_back({"mobs_kez:tektite", tektite_kind("mobs_tektite.png", 2, kGreen), Egg{"Blue Tektite", "wool_cyan.png"},
                 common(5)});
  out.push_back({"mobs_kez:tektite2", tektite_kind("mobs_tektite2.png", 3, kRed), Egg{"Red Tektite", "wool_orange.png"},
                 common(5)});
  // Held in water by fly_in like the zoras, but a monster with a melee attack of 1 instead of a
  // passive animal that runs away.
  out.push_back({"mobs_kez:biri",
                 {.type = "monster",
                  .visual = "mesh",
                  .mesh = "biri.b3d",
                  .textures = looks({"mobs_biri.png", "mobs_biri2.png"}),
                  .collisionbox = {-0.4f, 0, -0.4f, 0.4f, 1, 0.4f},
                  .animation = frames(15, {{"stand", {1, 20}}, {"walk", {20, 40}}, {"run", {42, 62}}, {"punch", {1, 20}}}),
                  .stepheight = 1.3f,
                  .walk_velocity = 1.5f,
                  .run_velocity = 2.5f,
                  .jump = false,
                  .jump_height = 0,
                  .fly = true,
                  .fly_in = {kWater},
                  .fall_speed = -6,
                  .hp_min = 10,
                  .hp_max = 25,
                  .armor = 130,
                  .lava_damage = 1,
                  .fall_damage = 0,
                  .drops = {{kGreen, 5, 1, 2}},
                  .view_range = 5,
                  .reach = 1.5f,
                  .attack_type = "dogfight",
                  .damage = 1},
                 Egg{"Biri", "wool_magenta.png"},
                 common(7)});
  // Flies without a fly_in list, so the framework's default decides where it may fly. Its
  // animation speed of 30 is the fastest in the roster.
  out.push_back({"mobs_kez:keese",
                 {.type = "monster",
                  .visual = "mesh",
                  .mesh = "keese.b3d",
                  .textures = looks({"mobs_keese.png"}),
                  .collisionbox = {-0.2f, 0, -0.2f, 0.2f, 0.5f, 0.2f},
                  .animation = frames(30, {{"stand", {1, 20}}, {"walk", {1, 20}}, {"run", {22, 42}}, {"punch", {22, 42}}}),
                  .stepheight = 1.3f,
                  .walk_velocity = 2.5f,
                  .run_velocity = 3.5f,
                  .jump = false,
                  .jump_height = 0,
                  .fly = true,
                  .fall_speed = -6,
                  .hp_min = 5,
                  .hp_max = 10,
                  .armor = 170,
                  .water_damage = 1,
                  .lava_damage = 1,
                  .fall_damage = 0,
                  .drops = {{kGreen, 12, 1, 2}},
                  .view_range = 10,
                  .reach = 1.5f,
                  .attack_type = "dogfight",
                  .damage = 1},
                 Egg{"Keese", "default_obsidian.png"},
                 common(9)});
  // Each entry in the drop list has its own chance and count, here 5 and one to three for both the
  // rupees and the cotton.
  out.push_back({"mobs_kez:skulltula",
                 {.type = "monster",
                  .visual = "mesh",
                  .mesh = "skulltula.b3d",
                  .textures = looks({"mobs_skulltula.png"}),
                  .visual_size = {1.5f, 1.5f},
                  .collisionbox = {-0.3f, 0, -0.3f, 0.3f, 1, 0.3f},
                  .animation = frames(12, {{"stand", {45, 65}}, {"walk", {5, 25}}, {"run", {5, 25}}, {"punch", {30, 45}}}),
                  .walk_velocity = 1.5f,
                  .run_velocity = 2.5f,
                  .jump = true,
                  .jump_height = 5,
                  .fear_height = 6,
                  .hp_min = 28,
                  .hp_max = 37,
                  .armor = 150,
                  .lava_damage = 5,
                  .drops = {{kGreen, 5, 1, 3}, {"farming:cotton", 5, 1, 3}},
                  .view_range = 5,
                  .reach = 2,
                  .attack_type = "dogfight",
                  .damage = 3},
                 Egg{"Skulltula", "wool_black.png"},
                 common(5)});
}

}  // namespace

std::vector<Kind> roster() {
  // The list is built afresh on each call, and init relies on that: it moves the definitions out
  // of the rows. A list shared between calls would be left with emptied definitions after the
  // first use.
  std::vector<Kind> out;
  // The five calls only append, so their order is the order in which init registers the kinds. A
  // row may name a kind that comes later, as the hostile scrub does with its successor, because
  // the name is looked up at the moment of a death and not here.
  first_modules(out);
  boss_modules(out);
  folk_modules(out);
  monster_modules(out);
  last_modules(out);
  return out;
}

}  // namespace ashenvael::mobs_kez
