// The traders of the elves, men, hobbits and dwarves, with their spawn rules.
#include "games/Fernholt/mods/braxmobs/modules.h"
#include "games/Fernholt/mods/braxmobs/peoples.h"
#include "games/Fernholt/mods/braxmobs/records.h"

namespace fernholt::braxmobs {

namespace {

// One row per trader. Values that are the same for all of them are left out and set in
// init_special_mobs.
struct TraderRecord {
  const char* name;
  // In order: the key for people(), the background image of the form, and the race whose holders
  // get the lower prices. A key that people() does not know leaves the trader silent on a
  // right-click.
  TraderKind kind;
  const char* skin;
  // Type, visual, mesh, textures, footsteps, light damage and right-click are overwritten at
  // registration, so setting them in a row has no effect.
  mobs::MobDefinition def;  // the values that differ between the traders
  std::vector<SpawnRow> spawns;
};

// Only the attack sound differs between the fighting traders. The passive hobbit sets no sounds at
// all.
mobs::MobSounds armed_sounds(const char* attack) {
  return {.war_cry = "mobs_die_yell", .attack = attack, .death = "default_death"};
}

const std::vector<TraderRecord>& traders() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const std::vector<TraderRecord> kTraders = {
      {.name = "braxmobs:elf_trader",
       .kind = {"elf", "gui_elfbg.png", "GAMEelf"},
       .skin = "braxmobs_elf_trader.png",
       .def = {.race = "GAMEelf", .attack_type = "dogfight", .attacks_monsters = true, .group_attack = true,
               .hp_min = 20, .hp_max = 50, .armor = 200, .damage = 6, .water_damage = 1, .lava_damage = 10,
               .view_range = 20, .walk_velocity = 1.5f, .run_velocity = 5, .follow = {kNarya},
               .visual_size = {0.95f, 1.15f}, .collisionbox = {-0.3f, -1.1f, -0.3f, 0.3f, 0.91f, 0.3f},
               .animation = character_animation(20), .sounds = armed_sounds("mobs_slash_attack")},
       .spawns = {{.ground = "braxmapgen:lorien_grass", .min_light = 0}}},
      {.name = "braxmobs:human_trader",
       .kind = {"human", "gui_gondorbg.png", "GAMEman"},
       .skin = "braxmobs_human_trader.png",
       .def = {.race = "GAMEman", .attack_type = "dogfight", .attacks_monsters = true, .group_attack = true,
               .hp_min = 15, .hp_max = 35, .armor = 100, .damage = 5, .water_damage = 1, .lava_damage = 10,
               .view_range = 12, .walk_velocity = 1, .run_velocity = 3, .follow = {kNarya},
               .collisionbox = {-0.3f, -1.0f, -0.3f, 0.3f, 0.8f, 0.3f}, .animation = character_animation(),
               .sounds = armed_sounds("default_punch2")},
       .spawns = {{.ground = "braxmapgen:rohan_grass"}, {.ground = "braxmapgen:gondor_grass"}}},
      {.name = "braxmobs:hobbit_trader",
       .kind = {"hobbit", "gui_hobbitbg.png", "GAMEhobbit"},
       .skin = "braxmobs_hobbit_trader.png",
       .def = {.race = "GAMEhobbit", .passive = true, .hp_min = 5, .hp_max = 15, .armor = 300, .damage = 0,
               .water_damage = 1, .lava_damage = 5, .visual_size = {1.1f, 0.75f},
               .collisionbox = {-0.3f, -0.75f, -0.3f, 0.3f, 0.7f, 0.3f}, .animation = character_animation()},
       .spawns = {{.ground = "braxmapgen:shire_grass"}}},
      {.name = "braxmobs:dwarf_trader",
       .kind = {"dwarf", "gui_angmarbg.png", "GAMEdwarf"},
       .skin = "braxmobs_dwarf_trader.png",
       .def = {.race = "GAMEdwarf", .attack_type = "dogfight", .attacks_monsters = true, .group_attack = true,
               .hp_min = 20, .hp_max = 30, .armor = 200, .damage = 4, .water_damage = 0, .lava_damage = 10,
               .view_range = 10, .walk_velocity = 1, .run_velocity = 2, .follow = {kNarya},
               .visual_size = {1.1f, 0.85f}, .collisionbox = {-0.3f, -0.85f, -0.3f, 0.3f, 0.68f, 0.3f},
               .animation = character_animation(), .sounds = armed_sounds("default_punch2")},
       .spawns = {{.ground = "braxmapgen:ironhill_grass"}}},
  };
  return kTraders;
}

}  // namespace

void init_special_mobs(qv::ModContext& ctx) {
  for (const TraderRecord& t : traders()) {
    // The shared table is const, so the common values go into a copy.
    mobs::MobDefinition def = t.def;
    def.type = "npc";
    def.visual = "mesh";
    def.mesh = kCharacterModel;
    def.textures = {character_set(t.skin)};
    def.makes_footstep_sound = true;
    def.light_damage = 0;
    const TraderKind kind = t.kind;
    // The kind is captured by value, so the handler does not depend on the loop variable or the
    // table.
    def.on_rightclick = [kind](mobs::Mob& m, qv::ObjectHandle clicker) { braxmobs_trader(m, clicker, kind); };
    // The definition is moved away here and must not be used afterwards; the spawns below need
    // only the name.
    mobs::register_mob(ctx, t.name, std::move(def));
    std::vector<SpawnRow> rows = t.spawns;
    // Each ground gets the same chance, so the human trader has two spawn rows of 60000 each.
    // Other values of a row, such as the elf's min_light of 0, stay as given.
    for (SpawnRow& r : rows) r.chance = 60000;
    register_spawns(ctx, t.name, rows);
  }
}

}  // namespace fernholt::braxmobs
