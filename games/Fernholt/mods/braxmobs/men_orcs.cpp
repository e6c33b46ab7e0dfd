// The men (Rohan guard, Gondor guard, Ithilien ranger) and the orc side (dunlending, orc,
// raiding orc, Uruk Hai, half troll, battle troll, troll): their records, spawn rules and guard
// items. All run the guard step.
#include "games/Fernholt/mods/braxmobs/creatures.h"

namespace fernholt::braxmobs {

namespace {

// The layers are joined by "^" and the colorize modifier must stay last, since it tints the image
// built up before it. Its colour is black with alpha 0x55, which is 85 of 255, so the steel is
// darkened by about a third.
constexpr const char* kOrcArmour =
    "braxarmor_chestplate_steel.png^braxarmor_leggings_steel.png^braxarmor_helmet_steel.png^"
    "braxarmor_boots_steel.png^braxarmor_shield_steel.png^[colorize:#00000055";
constexpr const char* kOrcSword = "braxweapons_orc_sword.png";

using Sets = std::vector<std::vector<std::string>>;

// Makes one set per skin file, with no armour, weapon or cloak given. The first file carries no
// number, and count includes it: "braxmobs_rohan_guard" with 4 gives braxmobs_rohan_guard.png and
// then the files ending in _1, _2 and _3. Asking for one more skin therefore needs a file numbered
// count - 1, unlike the hobbit skins, which are numbered from 1.
Sets skins(const std::string& base, int count) {
  Sets out;
  // The parentheses around the conditional are needed because "+" binds tighter than "?:"; without
  // them the test would take in base as well.
  for (int i = 0; i < count; ++i) out.push_back(character_set(base + (i ? "_" + std::to_string(i) : "") + ".png"));
  return out;
}

// With true, every skin yields three sets, bare, armoured, and armoured with a cloak, so three
// skins give nine. With false only the armoured set remains, which makes three. The plain orc uses
// the first form and the raiding orc the second, so a raider is not seen without armour and sword.
Sets orc_sets(bool bare_and_cloaked) {
  Sets out;
  for (const char* skin : {"braxmobs_orc.png", "braxmobs_orc_1.png", "braxmobs_orc_2.png"}) {
    if (bare_and_cloaked) out.push_back(character_set(skin));
    out.push_back(character_set(skin, kOrcArmour, kOrcSword));
    if (bare_and_cloaked) out.push_back(character_set(skin, kOrcArmour, kOrcSword, "braxclothes_cloak_mordor.png"));
  }
  return out;
}

// Two skins, each without and with the cloak, give four sets.
Sets ranger_sets() {
  Sets out;
  for (const char* skin : {"braxmobs_ithilien_ranger.png", "braxmobs_ithilien_ranger_1.png"}) {
    out.push_back(character_set(skin));
    // The cloak is the fourth argument of character_set, so armour and weapon have to be filled
    // with kEmptyLayer to reach it.
    out.push_back(character_set(skin, kEmptyLayer, kEmptyLayer, "braxclothes_cloak_ranger.png"));
  }
  return out;
}

// The character-model kin: the layered model, its box and frames, melee.
mobs::MobDefinition character_kin(mobs::MobDefinition d) {
  // The record comes in by value, is completed and handed back. Whatever it held for type,
  // attack_type or collisionbox is overwritten here, so a record in the list below cannot set its
  // own; its hit points, speeds and drops are not assigned in this function.
  d.type = "npc";
  d.attack_type = "dogfight";
  character_look(d);
  // Set after character_look, so this box stands whatever that call filled in. It reaches from 1.0
  // below the origin to 0.8 above it, 1.8 high and 0.6 wide, which puts the origin well above the
  // feet; the troll box begins almost at its origin instead.
  d.collisionbox = {-0.3f, -1.0f, -0.3f, 0.3f, 0.8f, 0.3f};
  return d;
}

// The troll-model kin: no run frames, so a running troll keeps its last animation.
mobs::MobDefinition troll_kin(mobs::MobDefinition d) {
  d.type = "npc";
  d.attack_type = "dogfight";
  d.visual = "mesh";
  d.mesh = "troll_model.x";
  d.visual_size = {8, 8};
  // The box is 1.4 wide and about 2.6 high and is written out by hand, so a change to visual_size
  // does not carry over to it.
  d.collisionbox = {-0.7f, -0.01f, -0.7f, 0.7f, 2.6f, 0.7f};
  d.makes_footstep_sound = true;
  // Both trolls have walk_velocity and run_velocity set to 1, so a walk animation kept on while
  // running still fits the pace. Raising run_velocity alone would break that match.
  d.animation = mobs::MobAnimation{.speed_normal = 15,
                                   .ranges = {{"stand", {0, 19, std::nullopt}},
                                              {"walk", {20, 35, std::nullopt}},
                                              {"punch", {36, 48, std::nullopt}}}};
  return d;
}

// The arguments come as war cry, death, attack, while the fields stand as war_cry, attack, death;
// the field names below put them right. All three are plain strings, so a swapped pair still
// compiles and only shows as the wrong sound in play.
mobs::MobSounds sounds(const char* war_cry, const char* death, const char* attack) {
  return {.war_cry = war_cry, .attack = attack, .death = death};
}

// Hunts monsters and joins the fights of its race and allies.
mobs::MobDefinition fighter(mobs::MobDefinition d) {
  // The records below apply this outside the kin function, so the two flags hold whatever the kin
  // step did. The dunlending is the one record that is not wrapped, and so gets neither flag from
  // here.
  d.attacks_monsters = true;
  d.group_attack = true;
  return d;
}

// The role for guards with a title and a people, which turns on both the guard step and the
// guard's own death handling. Item and image may be left out together, as the raiding orc does;
// the role then has a null item and an empty image name.
GuardRole speaking(const char* title, const char* people, bool owner_punch, const char* item = nullptr,
                   std::string image = "") {
  return {.guard_step = true, .guard_die = true, .title = title, .people = people, .owner_punch = owner_punch,
          .item = item, .item_image = std::move(image)};
}

// Only the guard step is switched on; guard_die, title, people and item stay at the defaults of
// GuardRole. The battle troll, half troll and troll share it.
const GuardRole kSilentGuard{.guard_step = true};

}  // namespace

// Builds the list anew on every call and returns it by value; it registers nothing itself. In each
// record the inner braces make a MobDefinition with the creature's own numbers, the kin function
// adds model, box and melee, and fighter, where used, sets its flags last. The named fields must
// keep the order in which their types declare them, or the code does not compile.
std::vector<CreatureRecord> men_and_orcs() {
  // Shared by the three guards of the GAMEman race and also by the half troll, which is GAMEorc,
  // so a change here is heard on both sides.
  const mobs::MobSounds men = sounds("mobs_die_yell", "default_death", "default_punch2");
  // Drops read name, chance, least and greatest count: {"default:steel_ingot", 10, 2, 5} has
  // chance 10 and gives 2 to 5. A field left out of a spawn rule keeps that type's default, so the
  // orc's rule for mordor_stone sets only its chance, 500. Light damage and spawn light belong
  // together: the raiding orc (2) and the troll (60, against hit points from 50 to 65) are the two
  // records that set light_damage, and all their spawn rules cap max_light at 2. Raising that cap
  // would put them on brighter ground.
  return {
      {.name = "braxmobs:rohan_guard",
       .def = fighter(character_kin(
           {.race = "GAMEman", .hp_min = 20, .hp_max = 30, .armor = 100, .damage = 5,
            .drops = {{"braxmobs:horseh1", 15}, {"default:bronze_ingot", 7, 1, 5}, {"braxmobs:horsepegh1", 15},
                      {"braxmobs:horsearah1", 15}, {"default:sword_steel", 10}, {"braxores:galvornsword", 35},
                      {"braxweapons:steel_spear", 10}, {"braxarmor:helmet_bronze", 30},
                      {"braxarmor:chestplate_steel", 27}, {"braxarmor:leggings_tin", 25},
                      {"braxarmor:boots_bronze", 30}},
            .water_damage = 1, .lava_damage = 10, .view_range = 12, .walk_velocity = 2, .run_velocity = 3.5f,
            .follow = {kNarya}, .textures = skins("braxmobs_rohan_guard", 4), .sounds = men})),
       .spawns = {{.ground = "braxmapgen:rohan_grass"}},
       .guard = speaking("Rohan Guard", "human", true, "Rohan Guard", "braxmobs_rohan_guard_inv.png")},
      {.name = "braxmobs:gondor_guard",
       .def = fighter(character_kin(
           {.race = "GAMEman", .hp_min = 20, .hp_max = 30, .armor = 100, .damage = 5,
            .drops = {{"braxweapons:galvorn_warhammer", 35}, {"default:steel_ingot", 10, 2, 5},
                      {"braxweapons:galvorn_battleaxe", 35}, {"default:sword_steel", 10},
                      {"braxplants:whitesapling", 250}, {"braxweapons:steel_battleaxe", 10},
                      {"braxweapons:steel_warhammer", 10}, {"braxarmor:helmet_steel", 20},
                      {"braxarmor:chestplate_steel", 20}, {"braxarmor:leggings_steel", 20},
                      {"braxarmor:boots_steel", 20}, {"braxarmor:helmet_galvorn", 50},
                      {"braxarmor:chestplate_galvorn", 50}, {"braxarmor:leggings_galvorn", 50},
                      {"braxarmor:boots_galvorn", 50}},
            .water_damage = 1, .lava_damage = 5, .view_range = 12, .walk_velocity = 2, .run_velocity = 3.5f,
            .follow = {kNarya}, .textures = skins("braxmobs_gondor_guard", 4), .sounds = men})),
       .spawns = {{.ground = "braxmapgen:gondor_grass"}},
       .guard = speaking("Gondor Guard", "human", false, "Gondor Guard", "braxmobs_gondor_guard_inv.png")},
      {.name = "braxmobs:ithilien_ranger",
       .def = fighter(character_kin(
           {.race = "GAMEman", .hp_min = 25, .hp_max = 40, .armor = 100, .damage = 6,
            .drops = {{"default:steel_ingot", 10, 2, 5}, {"braxweapons:galvorn_battleaxe", 50},
                      {"default:sword_steel", 10}, {"braxweapons:steel_spear", 10}, {"braxweapons:steel_dagger", 10},
                      {"braxclothes:cloak_ranger", 15}, {"braxclothes:cap_chetwood", 20},
                      {"braxclothes:jacket_chetwood", 20}, {"braxclothes:pants_chetwood", 20},
                      {"braxclothes:boots_chetwood", 20}},
            .water_damage = 1, .lava_damage = 5, .view_range = 16, .walk_velocity = 2.5f, .run_velocity = 4,
            .follow = {kNarya}, .textures = ranger_sets(), .sounds = men})),
       .spawns = {{.ground = "braxmapgen:ithilien_grass"}},
       .guard = speaking("Ithilien Ranger", "human", false, "Ithilien Ranger", "braxmobs_ithilien_ranger_inv.png")},
      {.name = "braxmobs:dunlending",
       .def = character_kin(
           {.race = "GAMEorc", .hp_min = 17, .hp_max = 27, .armor = 200, .damage = 3,
            .drops = {{"braxores:tinpick", 10}, {"braxores:tinaxe", 10}, {"braxores:tinshovel", 10},
                      // Listed as a tin spear of the ores mod, which is the arms mod's.
                      {"braxweapons:tin_spear", 10}, {"braxweapons:tin_battleaxe", 15}, {"braxweapons:tin_spear", 15},
                      {"braxweapons:tin_warhammer", 15}, {"braxweapons:tin_dagger", 15},
                      {"braxarmor:helmet_tin", 20}, {"braxarmor:chestplate_tin", 20}, {"braxarmor:leggings_tin", 20},
                      {"braxarmor:boots_tin", 20}, {"braxmobs:dirty_trousers", 10}, {"braxmobs:dirty_shirt", 10}},
            .water_damage = 5, .lava_damage = 5, .view_range = 15, .walk_velocity = 1, .run_velocity = 3,
            .textures = skins("braxmobs_dunlending", 4),
            .sounds = sounds("mobs_barbarian_yell2", "mobs_barbarian_death", "default_punch2")}),
       .spawns = {{.ground = "braxmapgen:dunland_grass"}},
       .guard = speaking("Dunlending", "human", false, "Dunlending", "braxmobs_dunlending_inv.png")},
      {.name = "braxmobs:orc",
       .def = fighter(character_kin(
           {.race = "GAMEorc", .hp_min = 15, .hp_max = 35, .armor = 200, .damage = 2,
            .drops = {{"bones:bone", 5, 1, 2}, {"braxmobs:meat_raw", 7, 1, 3}, {"braxfarming:orc_food", 17, 1, 3},
                      {"braxfarming:orc_medicine", 17, 1, 3}, {"braxfarming:potato", 14, 1, 2},
                      {"braxfarming:turnips", 14, 1, 2}, {"braxfarming:red_mushroom", 10, 1, 8},
                      {"braxclothes:cloak_mordor", 17}, {"braxpotion:wine", 26, 1, 2}},
            .water_damage = 5, .lava_damage = 10, .view_range = 15, .walk_velocity = 1.5f, .run_velocity = 3,
            .textures = orc_sets(true), .sounds = sounds("mobs_barbarian_yell1", "mobs_death1", "default_punch2")})),
       .spawns = {{.ground = "braxmapgen:mordor_stone", .chance = 500},
                  {.ground = "default:snowblock", .max_light = 15, .chance = 8000},
                  {.ground = "default:dirt_with_snow", .max_light = 15, .chance = 8000},
                  {.ground = "braxmapgen:angsnowblock", .active_limit = 5}},
       .guard = speaking("Orc", "orc", true, "Orc Guard", "braxmobs_orc_guard_inv.png")},
      {.name = "braxmobs:raiding_orc",
       .def = fighter(character_kin(
           {.race = "GAMEorc", .hp_min = 15, .hp_max = 35, .armor = 200, .damage = 3,
            .drops = {{"braxweapons:orc_sword", 10}, {"braxarmor:helmet_steel", 17}, {"braxarmor:chestplate_steel", 17},
                      {"braxarmor:leggings_steel", 17}, {"braxarmor:boots_steel", 17}, {"braxarmor:shield_steel", 17},
                      {"braxmobs:meat_raw", 10, 1, 3}, {"braxfarming:orc_food", 20, 1, 3}, {"farming:bread", 10, 1, 3},
                      {"braxpotion:wine", 25, 1, 5}, {"braxfarming:potato", 10, 1, 5}},
            .light_damage = 2, .water_damage = 5, .lava_damage = 10, .view_range = 15, .walk_velocity = 1,
            .run_velocity = 3, .textures = orc_sets(false),
            .sounds = sounds("mobs_barbarian_yell1", "mobs_death1", "default_punch2")})),
       .spawns = {{.ground = "braxmapgen:ithilien_grass", .max_light = 2, .chance = 4000, .active_limit = 5},
                  {.ground = "braxmapgen:rohan_grass", .max_light = 2, .chance = 4000, .active_limit = 5},
                  {.ground = "braxmapgen:gondor_grass", .max_light = 2, .chance = 4000, .active_limit = 5}},
       .guard = [] {
         // A function called on the spot, because speaking has no parameter for hire_item and the
         // field must be set after the role is made. The raider passes no item or image of its
         // own. The hire_item has to keep matching the name of the orc record above, so renaming
         // that one means changing it here too.
         GuardRole g = speaking("Raiding Orc", "orc", false);
         g.hire_item = "braxmobs:orc";  // a hired raider serves as a plain orc guard
         return g;
       }()},
      {.name = "braxmobs:uruk_hai",
       .def = fighter(character_kin(
           {.race = "GAMEorc", .hp_min = 25, .hp_max = 40, .armor = 100, .damage = 4,
            .drops = {{"default:sword_bronze", 10}, {"braxarmor:helmet_bronze", 20}, {"braxarmor:chestplate_bronze", 20},
                      {"braxarmor:leggings_bronze", 20}, {"braxarmor:boots_bronze", 10},
                      {"braxweapons:bronze_warhammer", 15}, {"braxweapons:bronze_battleaxe", 15},
                      {"braxweapons:bronze_spear", 15}, {"braxfarming:potato", 5, 1, 5}, {"braxmobs:meat_raw", 5, 1, 3}},
            .water_damage = 1, .lava_damage = 5, .view_range = 15, .walk_velocity = 1, .run_velocity = 3,
            .textures = skins("braxmobs_uruk_hai", 4),
            .sounds = sounds("mobs_barbarian_yell2", "mobs_death2", "mobs_slash_attack")})),
       .spawns = {{.ground = "braxmapgen:mordor_stone", .max_light = 15, .chance = 2000},
                  {.ground = "braxmapgen:fangorn_grass", .max_light = 2, .chance = 2000}},
       .guard = speaking("Uruk Hai", "orc", false, "Uruk Hai Guard", "braxmobs_uruk_hai_guard_inv.png")},
      {.name = "braxmobs:battle_troll",
       .def = fighter(troll_kin(
           {.race = "GAMEorc", .hp_min = 45, .hp_max = 60, .armor = 100, .damage = 6,
            .drops = {{"bones:bone", 5, 1, 5}, {"braxmobs:meat_raw", 5, 1, 5}, {"braxweapons:steel_warhammer", 10},
                      {"braxweapons:bronze_warhammer", 10, 1, 5}, {"braxweapons:silver_warhammer", 10, 1, 5},
                      {"braxweapons:tin_warhammer", 10, 1, 5}, {"braxweapons:copper_warhammer", 10, 1, 5}},
            .water_damage = 5, .lava_damage = 1, .view_range = 15, .walk_velocity = 1, .run_velocity = 1,
            .textures = {{"braxmobs_battle_troll.png"}},
            .sounds = sounds("mobs_barbarian_yell1", "mobs_howl", "mobs_stone_death")})),
       .spawns = {{.ground = "braxmapgen:mordor_stone", .max_light = 10, .chance = 10000, .active_limit = 5}},
       .guard = kSilentGuard},
      {.name = "braxmobs:half_troll",
       .def = fighter(character_kin(
           {.race = "GAMEorc", .hp_min = 20, .hp_max = 30, .armor = 100, .damage = 4,
            .drops = {{"default:sword_steel", 10}, {"default:sword_bronze", 10}, {"braxores:coppersword", 10, 1, 5},
                      {"braxores:tinsword", 10, 1, 5}, {"braxores:goldsword", 10}, {"braxfarming:potato", 10, 1, 2},
                      {"braxfarming:turnips", 10, 1, 2}, {"braxfarming:red_mushroom", 7, 1, 8},
                      {"braxpotion:wine", 20, 1, 2}},
            .water_damage = 0, .lava_damage = 10, .view_range = 15, .walk_velocity = 1, .run_velocity = 3,
            .textures = {character_set("braxmobs_half_troll.png")}, .sounds = men})),
       .spawns = {{.ground = "default:snow", .max_light = 15, .chance = 8000},
                  {.ground = "default:snowblock", .max_light = 15, .chance = 8000},
                  {.ground = "default:dirt_with_snow", .max_light = 15, .chance = 8000},
                  {.ground = "braxmapgen:angsnowblock", .active_limit = 5}},
       .guard = kSilentGuard},
      {.name = "braxmobs:troll",
       .def = fighter(troll_kin(
           {.race = "GAMEorc", .hp_min = 50, .hp_max = 65, .armor = 100, .damage = 10,
            .drops = {{"default:stone", 5, 1, 7}, {"braxweapons:steel_battleaxe", 10}, {"braxweapons:steel_warhammer", 10},
                      {"braxweapons:bronze_battleaxe", 10}, {"braxweapons:bronze_warhammer", 10},
                      {"braxweapons:tin_battleaxe", 10}, {"braxweapons:tin_warhammer", 10},
                      {"braxweapons:copper_battleaxe", 10}, {"braxweapons:copper_warhammer", 10},
                      {"braxweapons:silver_battleaxe", 10}, {"braxweapons:silver_warhammer", 10}},
            .light_damage = 60, .water_damage = 0, .lava_damage = 0, .view_range = 15, .walk_velocity = 1,
            .run_velocity = 1, .textures = {{"braxmobs_troll.png"}, {"braxmobs_troll_1.png"}, {"braxmobs_troll_2.png"},
                                            {"braxmobs_troll_3.png"}},
            .sounds = sounds("mobs_barbarian_yell1", "mobs_barbarian_yell1", "mobs_stone_death")})),
       .spawns = {{.ground = "default:stone", .max_light = 2, .chance = 8000, .active_limit = 5, .max_height = -10},
                  {.ground = "default:snow", .max_light = 2, .active_limit = 5},
                  {.ground = "default:snowblock", .max_light = 2, .active_limit = 5},
                  {.ground = "braxmapgen:angsnowblock", .max_light = 2, .active_limit = 5}},
       .guard = kSilentGuard},
  };
}

}  // namespace fernholt::braxmobs
