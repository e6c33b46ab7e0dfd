// The roster's 32 spawn rules: kind, ground, lowest light, chance, lowest height and day or
// night; every other field is the framework's default.
#include "games/Ashenvael/mods/mobs_kez/internal.h"

namespace ashenvael::mobs_kez {

namespace {

// One row of the table below, copied field by field into a mobs::spawn call by register_spawns.
// Rows are filled by position, and the light, chance and height are three neighbouring ints, so
// swapping two of them still compiles and quietly changes where or how often a kind appears.
struct Rule {
  const char* name;
  // Ground nodes the rule looks for. The catalogue test compares how many there are, such as 6 for
  // the darknut, so adding or dropping one here means changing that count too.
  std::vector<std::string> nodes;
  // A value of 0 admits any light; the other value used in the table is 10.
  int min_light;
  int chance;
  // Measured at the spawn position, one node above the ground: with 200 a wolfos can appear on
  // ground at y 199 but not at y 198.
  int min_height;
  // True allows the kind by day and false by night. A bool has no value for both, so each row has
  // to choose one.
  bool by_day;
};

// Builds the table on the first call and hands out the same static object afterwards, so the
// strings and node lists are made once and the returned reference stays valid.
const std::vector<Rule>& rules() {
  // Row order is registration order, and the catalogue test compares by index. A new row therefore
  // needs a matching entry at the same place in kRules and a higher kSpawnRuleCount, or that test
  // stops compiling or fails.
  static const std::vector<Rule> table = {
      {"mobs_kez:zora_male", {"default:water_source"}, 10, 15000, 0, true},
      {"mobs_kez:zora_female", {"default:water_source"}, 10, 15000, 0, true},
      {"mobs_kez:biri", {"default:water_source"}, 10, 15000, 0, true},
      {kBusinessScrubPassive, {"default:dirt_with_grass", "default:dirt_with_grass2"}, 10, 15000, 0, true},
      {"mobs_kez:business_scrub_passive2", {"default:dirt_with_grass", "default:dirt_with_grass2"}, 10, 500000, 0,
       true},
      {"mobs_kez:goron", {"default:stone", "quivra_mapgen:lavabiome_dirt"}, 0, 15000, 0, false},
      {"mobs_kez:deku_scrub", {"default:dirt_with_grass2"}, 10, 15000, 0, true},
      {"mobs_kez:subrosian", {"quivra_mapgen:subrosian_tile", "quivra_mapgen:subrosian_sand"}, 0, 24000, -20000, true},
      {"mobs_kez:armos",
       {"default:cobble", "default:sandstonebrick", "default:stonebrick", "quivra_mapgen:dungeon_tile"},
       0, 15000, -1000, false},
      {"mobs_kez:business_scrub", {"default:dirt_with_grass", "default:dirt_with_grass2"}, 10, 15000, 0, true},
      {"mobs_kez:chuchu", {"default:dirt_with_grass", "default:dirt_with_grass3", "default:dirt_with_dry_grass"}, 10,
       15000, 0, false},
      {"mobs_kez:darknut",
       {"default:mossycobble", "default:sandstonebrick", "default:dirt_with_grass2", "quivra_mapgen:dungeon_brick",
        "quivra_mapgen:dungeon_tile", "quivra_mapgen:dungeon_tile2"},
       0, 15000, -2000, false},
      {"mobs_kez:deku_baba",
       {"default:dirt_with_grass", "ethereal:gray_dirt", "default:dirt_with_grass3", "default:dirt_with_grass2"}, 0,
       15000, 0, false},
      {"mobs_kez:moldorm",
       {"default:mossycobble", "default:dirt_with_dry_grass", "default:dirt_with_grass3", "quivra_mapgen:dungeon_tile"},
       0, 15000, -2000, false},
      {"mobs_kez:dodongo",
       {"default:stone", "default:sandstone", "default:desert_stone", "quivra_mapgen:dungeon_tile"}, 0, 15000, -5000,
       false},
      {"mobs_kez:bdodongo", {"default:cobble", "default:stone", "default:desert_stone", "default:sandstone"}, 0, 15000,
       -2000, false},
      {"mobs_kez:skulltula",
       {"default:mossycobble", "default:cobble", "default:stone", "quivra_mapgen:dungeon_tile"}, 0, 15000, -2000,
       false},
      {"mobs_kez:hiploop", {"quivra_mapgen:swamp_mud"}, 0, 15000, 0, false},
      {"mobs_kez:keese",
       {"default:stone", "default:sandstonebrick", "quivra_mapgen:greenwall", "quivra_mapgen:floorbrick"}, 0, 15000,
       -2000, false},
      {"mobs_kez:leever", {"default:sand", "default:desert_sand", "default:sandstone"}, 0, 7000, -2000, true},
      {"mobs_kez:mad_scrub", {"default:dirt_with_grass", "default:dirt_with_grass2", "default:dirt_with_grass3"}, 10,
       15000, -200, true},
      {"mobs_kez:octorock", {"default:sand", "default:dirt_with_grass3", "default:desert_sand"}, 10, 15000, 0, true},
      {"mobs_kez:peahat", {"default:dirt_with_dry_grass", "default:dirt_with_grass3"}, 10, 15000, 0, true},
      {"mobs_kez:poe",
       {"default:dirt_with_grass", "default:dirt_with_grass2", "default:dirt_with_grass3", "default:stone"}, 0, 10000,
       -100, false},
      {"mobs_kez:redead", {"default:stone", "default:sandstone", "default:sand"}, 0, 15000, -2000, true},
      {"mobs_kez:tektite",
       {"default:sand", "default:river_water_source", "quivra_mapgen:swamp_mud", "default:snowblock", "default:snow"},
       10, 15000, 0, true},
      {"mobs_kez:tektite2",
       {"quivra_mapgen:lavabiome_dirt", "default:stone", "default:desert_sand", "quivra_mapgen:greenwall"}, 0, 15000,
       -2000, true},
      {"mobs_kez:stalchild",
       {"default:dirt_with_grass", "default:dirt_with_grass2", "default:dirt_with_grass3",
        "default:dirt_with_dry_grass", "quivra_mapgen:dungeon_brick"},
       0, 7000, -2000, false},
      {"mobs_kez:tingle", {"default:dirt_with_grass", "default:dirt_with_grass2", "default:dirt_with_grass3"}, 0,
       90000, 0, true},
      {"mobs_kez:wolfos", {"default:dirt_with_grass2"}, 0, 15000, 200, false},
      {"mobs_kez:wolfos2", {"default:snow", "default:snowblock"}, 0, 15000, 0, false},
      {"mobs_kez:zol",
       {"default:mossycobble", "default:dirt_with_dry_grass", "default:dirt_with_grass3", "quivra_mapgen:dungeon_brick",
        "quivra_mapgen:floorbrick"},
       0, 15000, -5000, true},
  };
  return table;
}

}  // namespace

// Turns each row into one framework spawn rule, which shows up on the server as a periodic handler
// labelled with the kind's name plus " spawning". Fields not named in the call, such as the
// interval, keep the framework's defaults. A setting named after a kind can still override the
// chance given here: "0" for the keese leaves 31 rules.
void register_spawns(qv::ModContext& ctx) {
  for (const Rule& r : rules())
    mobs::spawn(ctx, {.name = r.name,
                      .nodes = r.nodes,
                      .min_light = r.min_light,
                      .chance = r.chance,
                      .min_height = r.min_height,
                      .day_toggle = r.by_day});
}

}  // namespace ashenvael::mobs_kez
