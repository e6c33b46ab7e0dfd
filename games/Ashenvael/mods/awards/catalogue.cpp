// Ashenvael's five tasks and thirty-two achievements, in the order of the dialog's tabs and rows.
// No achievement has prizes or an announce text of its own.
#include "games/Ashenvael/mods/awards/awards.h"

namespace ashenvael::awards {

namespace {

using Names = std::vector<std::string>;

// These lists are copied into kAwards while the program starts. Objects in one source file are
// initialized in the order of their definitions, so the lists must stay above the table; defined
// in another source file, they could still be empty when copied. This one serves two rows,
// "getting-wood" and "lumberjack", so a trunk added here counts for both.
const Names kTrunks = {"default:acacia_tree",     "default:aspen_tree",      "default:jungletree",
                       "default:pine_tree",       "default:tree",            "quivra_mapgen:magic_tree",
                       "quivra_mapgen:palm_tree", "quivra_mapgen:wild_tree"};
// Wood and stone are left out on purpose of the row's text, which asks for something better than
// stone. A wooden pickaxe has its own row, "time-to-mine"; a stone one counts for neither.
const Names kBetterPickaxes = {"default:pick_steel", "default:pick_bronze", "default:pick_mese",
                               "default:pick_diamond"};
// Items are listed one by one under their full names, not by group, so a newly registered sword
// has to be added here to count.
const Names kSwords = {"default:sword_wood",         "default:sword_stone",      "default:sword_steel",
                       "default:sword_bronze",       "default:sword_mese",       "default:sword_diamond",
                       "quivratools:classic_sword",  "quivratools:ice_sword",    "quivratools:obsidian_sword",
                       "quivratools:sword",          "quivratools:sword_incomplete", "quivratools:sword_light"};
const Names kPendants = {"quivratools:pendant1", "quivratools:pendant2", "quivratools:pendant3"};
const Names kHoes = {"farming:hoe_wood",   "farming:hoe_stone", "farming:hoe_steel",
                     "farming:hoe_bronze", "farming:hoe_mese",  "farming:hoe_diamond"};
// Either filled bucket will do, and the row looks at what the player holds, so the way the water
// was obtained does not matter.
const Names kWaterBottles = {"bucket:bucket_water", "bucket:bucket_river_water"};
const Names kMeat = {"mobs:meat_raw", "mobs:meat"};
const Names kBows = {"bows:bow_mese",  "bows:bow_wood",    "bows:bow_stone",   "bows:bow_steel", "bows:bow_bronze",
                     "bows:bow_diamond", "bows:bow_obsidian", "bows:bow_rainbow", "bows:bow_admin"};
// This row uses the "inventory" trigger, so a hook counts however the player came by it. The bows,
// boomerangs and shields around it use "craft" and count only when crafted.
const Names kGrapplingHooks = {"clawshot:clawshot", "clawshot:clawshot_gold"};
const Names kBoomerangs = {"quivratools:boomerang", "quivratools:boomerang_steel"};
const Names kShields = {"shields:shield_admin",          "shields:shield_bronze",        "shields:shield_cactus",
                        "shields:shield_diamond",        "shields:shield_enhanced_cactus", "shields:shield_enhanced_wood",
                        "shields:shield_gold",           "shields:shield_steel",         "shields:shield_wood"};
// These are the names of the saplings, not of the grown trees: the row uses "place", so the count
// rises at planting, whether or not a tree ever grows.
const Names kSaplings = {"default:acacia_sapling",    "default:junglesapling",     "default:pine_sapling",
                         "default:sapling",           "quivra_mapgen:bigsapling",  "quivra_mapgen:magicsapling",
                         "quivra_mapgen:palmsapling", "quivra_mapgen:wildsapling", "default:aspen_sapling"};

struct TaskRow {
  const char* id;
  const char* title;
};

// The id is what the rows of kAwards put in their task field, so it must be changed in both tables
// together; the title is only the text shown.
const TaskRow kTasks[] = {
    {"main", "Task"}, {"farming", "Farming"}, {"hunting", "Hunting"}, {"fighting", "Fighting"}, {"other", "Other"},
};

// Rows are filled by position, so a field added or moved here shifts the values of every row
// below. The pointers must not be null, since register_catalogue turns them into std::string; text
// that is not wanted is written "", as the icon of "frequent-visitor" is.
struct AwardRow {
  // Identifies the achievement in State::defs and in the saved records of players, so it must be
  // unique. After a rename, an unlock saved under the old id no longer matches, and the
  // achievement can be earned again.
  const char* id;
  const char* task;
  const char* title;
  const char* description;
  const char* icon;
  // Must be spelled exactly like one of the trigger types. The rows here use seven of the nine;
  // "eat" and "death" have none.
  const char* trigger;
  // Stays {} for "join" and "respawn", which keep one number per player and look at no names. For
  // a trigger that counts by name, an empty list would count nothing.
  Names names;
  // Rows that need a single event leave this out. To set it, a row must also write its names, even
  // when empty, as in {}, 50.
  double target = 1;
};

// Rows of one trigger share the player's counters instead of starting their own. Joins are one
// number: it reaches 1 at the first join and unlocks "welcome", then goes on to 50 for
// "frequent-visitor". An "inventory" row has no stored counter, so its target must be held at one
// moment; items used up or given away before then do not add up.
const AwardRow kAwards[] = {
    {"welcome", "main", "Welcome!", "To spawn a village, find somewhere flat and place the spawner.",
     "quivratools_triforce.png", "join", {}},
    {"getting-wood", "main", "Getting Wood", "Attack a tree until getting a block of wood.", "default_tree.png", "dig",
     kTrunks},
    {"time-to-mine", "main", "Time to Mine!",
     "Use planks and sticks to make a pickaxe. Pickaxes can dig stone blocks which can't be digged by bare hand.",
     "default_tool_woodpick.png", "craft", {"default:pick_wood"}},
    {"getting-coal", "main", "Getting Coal", "Acquire coal. Coal is the cheatest fuel.", "default_coal_lump.png", "dig",
     {"default:stone_with_coal"}},
    {"hot-topic", "main", "Hot topic",
     "Construct a furnace out of eight stone blocks. Furnaces can cook, smelt. Coal is the most common fuels.",
     "default_furnace_front.png", "craft", {"default:furnace"}},
    {"acquire-hardware", "main", "Acquire Hardware",
     "Smelt an steel ingot in furnace. Steel tools are better than stones.", "default_steel_ingot.png", "inventory",
     {"default:steel_ingot"}},
    {"getting-an-upgrade", "main", "Getting an Upgrade",
     "Construct a better pickaxe. Stone pickaxes can't dig some rare ores like diamonds but a better pickaxe can.",
     "default_tool_steelpick.png", "craft", kBetterPickaxes},
    {"time-to-strike", "main", "Time to Strike!", "Construct a sword.", "default_tool_woodsword.png", "craft", kSwords},
    {"diamonds", "", "DIAMONDS!", "Acquire diamonds with your iron tools.", "default_diamond.png", "dig",
     {"default:stone_with_diamond"}},
    {"getting-close", "main", "Getting Close", "Find out a pendant. Pendants are the key to summon boss.",
     "quivratools_pendant1.png", "inventory", kPendants},
    {"summon-bongobongo", "main", "Summon Bongo Bongo",
     "Bongo-Bongo will be summoned after 5 seconds placing the Bongo Bongo spawner. You have to get ready before "
     "that. Bongo Bongo will drop Zora's Sapphire after dead. It is key to summon Boss Ganon.",
     "quivra_mapgen_wspawn.png", "place", {"quivra_mapgen:spawn_bongo"}},
    {"summon-dodongo", "main", "Summon Dodongo",
     "Dodongo will be summoned after 5 seconds placing the Dodongo spawner. You have to get ready before that. "
     "Dodongo will drop Kokiri's Emerald after dead. It is key to summon Boss Ganon.",
     "quivra_mapgen_dspawn.png", "place", {"quivra_mapgen:spawn_dodongo"}},
    {"summon-volvagia", "main", "Summon Volvagia",
     "Volvagia will be summoned after 5 seconds placing the Volvagia spawner. You have to get ready before that. "
     "Volvagia will drop Goron's Ruby after dead. It is key to summon Boss Ganon.",
     "quivra_mapgen_vspawn.png", "place", {"quivra_mapgen:spawn_volvagia"}},
    {"summon-ganon", "main", "The End?",
     "Summon Ganon! Tab any spawner of other 3 bosses with the True Master Sword will do it. Be sure you are ready! "
     "Ganon will lock you down in a palace. Be aware that Ganon sphere in the palace can heal Ganon.",
     "quivra_mapgen_gspawn.png", "place", {"quivra_mapgen:ganon_spawn"}},
    {"time-to-farm", "farming", "Time to Farm!",
     "Make a hoe to farm. Be aware if there is no water nearby, farmland will dry out.", "farming_tool_woodhoe.png",
     "craft", kHoes},
    {"watering", "farming", "Watering", "Get a bucket of water. A block of water can keep farmland wet in 4 blocks.",
     "bucket_water.png", "inventory", kWaterBottles},
    {"time-to-harvest", "farming", "Time to havest", "Getting wheat. Only matured wheat can be havested.",
     "farming_wheat.png", "inventory", {"farming:wheat"}},
    {"bake-bread", "farming", "Bake Bread", "Turn wheat into bread.", "farming_bread.png", "inventory",
     {"farming:bread"}},
    {"yummy-fish", "hunting", "Yummy Fish", "Catch a fish and grill it.", "fishing_fish_cooked.png", "inventory",
     {"fishing:fish_cooked"}},
    {"matador", "hunting", "Matador", "Kill 10 bulls during a bullfight.", "mobs_meat_raw.png", "kill-mob",
     {"mobs_animal:cow"}, 10},
    {"hennadash", "hunting", "Hennadash", "Kill a chicken. Be careful, it's an angry bird.", "mobs_chicken_raw.png",
     "kill-mob", {"mobs_animal:chicken"}},
    {"meatatarian", "hunting", "Meatatarian", "Eat 100 pieces of meat.", "mobs_meat.png", "inventory", kMeat, 100},
    {"archer", "fighting", "Archer", "Construct a bow.", "bows_bow_steel.png", "craft", kBows},
    {"spider-man", "fighting", "Spider-Man", "Get a clawshot.", "clawshot.png", "inventory", kGrapplingHooks},
    {"boomerang", "fighting", "BOOMERANG!", "Construct a boomerang.", "quivratools_boomer.png", "craft", kBoomerangs},
    {"shields-up", "fighting", "Shields Up", "Construct a sheld.", "shields_inv_shield_wood.png", "craft", kShields},
    {"light-it-up", "other", "Let there be light", "Place 100 torches.", "novicebuilder.png", "place",
     {"default:torch"}, 100},
    {"lumberjack", "other", "Lumberjack", "Dig 100 tree blocks.", "default_tree.png", "dig", kTrunks, 100},
    {"hardened-miner", "other", "Hardened Miner", "Dig 1000 stone blocks.", "miniminer.png", "dig",
     {"default:stone"}, 1000},
    {"environmentalist", "other", "Environmentalist", "Plant 50 trees.", "default_sapling.png", "place", kSaplings,
     50},
    {"frequent-visitor", "other", "Frequent Visitor", "Join to the world 50 times.", "", "join", {}, 50},
    {"never-give-up", "other", "Never Give Up!", "Respawn 10 times.", "bones_front.png", "respawn", {}, 10},
};

}  // namespace

// The triggers must be registered before this runs, because each achievement is kept as an entry
// of the trigger of its type.
void register_catalogue(qv::Server& server) {
  // Tasks go first so that they exist when an achievement names one. Only the title is set: the
  // name comes from the id, and the subtasks are left empty here because they list achievements in
  // the order these are registered.
  for (const TaskRow& t : kTasks) register_task(server, t.id, {.title = t.title});
  // Each definition gets its own copy of the strings and names. The trigger's list is not set, so
  // it keeps its default "main": "inventory" rows count that list alone, and a pendant kept in
  // another list does not count.
  for (const AwardRow& a : kAwards)
    register_achievement(server, a.id,
                         {.title = a.title,
                          .description = a.description,
                          .icon = a.icon,
                          .task = a.task,
                          .trigger = {.type = a.trigger, .target = a.target, .node = a.names}});
}

}  // namespace ashenvael::awards
