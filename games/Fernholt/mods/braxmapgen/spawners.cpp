// The loot-chest and furnace spawners: invisible markers that a periodic handler turns into
// the real chest or furnace (through the ordinary node-setting operation, so its construction
// handler sets it up) and fills with loot rolled afresh from the table of its people.
#include <map>

#include "games/Fernholt/mods/braxmapgen/braxmapgen.h"

namespace fernholt::braxmapgen {

namespace {

using qv::Server;
using qv::Vec3s;

// One loot entry: an item and its count, or a count range drawn once per chest.
struct Loot {
  // The number a roll must draw to get this entry. Indices may have gaps, and a draw that lands in
  // one places nothing: the Gondor table has no 6 to 9 and no 28. Within one table each index must
  // be unique, because fill_chest keys a map by it and a later duplicate would replace the earlier
  // entry.
  int index;
  const char* item;
  // The whole count when no range is given, and the low end of the draw when count_max is larger.
  int count = 1;
  int count_max = 0;  // above count: a range
};

// One row per kind of chest marker. init_spawners registers a node and a handler from it, and
// turn_chest_spawner finds it again by its name, so names must stay unique. The descriptions are
// no key: the Rohan and ring rows share one.
struct ChestSpawner {
  const char* name;
  const char* description;
  // The node that takes the marker's place. Rows may share it, as the Lothlorien-style and ring
  // rows do with braxblocks:elfloth_chest, and then differ only in their rolls and loot.
  const char* chest;
  int rolls_min, rolls_max;  // the draw; one more roll than it gives
  // This must be at least the highest index in loot, or the entries above it can never come up. A
  // larger value thins the chest out: the elfloth table fills 35 of the 51 indices from 0 to 50,
  // so about a third of its draws find nothing.
  int index_max;             // indices drawn from 0 to this
  std::vector<Loot> loot;
  // When set, the first slot gets a ring guide before any roll is made, whatever the rolls then
  // give.
  bool ring_guide = false;
};

// The rows are built on the first call and live until the program ends, so callers may keep
// references and pointers into them, as fill_chest does for the length of a call. A new row here
// is enough to add a spawner, since registration and lookup both walk this list.
const std::vector<ChestSpawner>& chest_spawners() {
  static const std::vector<ChestSpawner> rows = {
      {"braxmapgen:hobbit_chest_spawner", "HCS", "braxblocks:hobbit_chest", 2, 13, 36,
       {{0, "braxfarming:barley_seed", 2}, {1, "braxfarming:barley_cooked"}, {2, "braxfarming:berries_seed"},
        {3, "braxfarming:berries", 3}, {4, "braxfarming:brown_mushroom_spore", 3}, {5, "braxfarming:brown_mushroom", 6},
        {6, "braxfarming:corn_seed", 4}, {7, "braxfarming:corn", 4}, {8, "braxfarming:pipeweed_seed", 2},
        {9, "braxfarming:pipeweed", 5}, {10, "braxfarming:pipeweed_cooked", 5}, {11, "braxfarming:pipe"},
        {12, "braxfarming:potato_seed", 2}, {13, "braxfarming:potato"}, {14, "braxfarming:potato_cooked", 7},
        {15, "braxfarming:turnips_seed", 3}, {16, "braxfarming:turnips"}, {17, "braxfarming:turnips_cooked", 7},
        {18, "braxplants:plum"}, {19, "braxweapons:bronze_dagger"}, {20, "braxweapons:steel_dagger"},
        {21, "braxweapons:copper_spear"}, {22, "braxweapons:tin_battleaxe"}, {23, "vessels:glass_bottle", 3},
        {24, "farming:hoe_steel"}}},
      {"braxmapgen:gondor_chest_spawner", "GCS", "braxblocks:gondor_chest", 2, 13, 36,
       {{0, "braxores:marble", 6}, {1, "braxblocks:marble_brick", 10}, {2, "braxarmor:helmet_silver"},
        {3, "braxarmor:chestplate_steel"}, {4, "braxarmor:leggings_tin"}, {5, "braxarmor:boots_bronze"},
        {10, "braxarmor:shield_copper"}, {11, "braxores:goldsword"}, {12, "default:sword_bronze"},
        {13, "farming:bread", 5}, {14, "braxmobs:meat", 2}, {15, "braxfarming:potato_cooked", 4},
        {16, "braxfarming:melon", 3}, {17, "braxfarming:tomatoes_cooked", 2}, {18, "braxfarming:corn", 6},
        {19, "braxfarming:turnips_cooked", 3}, {20, "braxweapons:bronze_warhammer"}, {21, "braxweapons:gold_spear"},
        {22, "braxweapons:copper_battleaxe"}, {23, "braxweapons:galvorn_dagger"}, {24, "braxpotion:beer", 10},
        {25, "braxpotion:cider", 10}, {26, "braxpotion:wine", 5}, {27, "braxpotion:wine", 2},
        {29, "braxthrowing:bow_wood_alder"}}},
      {"braxmapgen:rohan_chest_spawner", "RCS", "braxblocks:rohan_chest", 2, 13, 36,
       {{0, "braxores:lead_block"}, {1, "braxores:pearl", 3}, {2, "braxarmor:helmet_tin"},
        {3, "braxarmor:chestplate_copper"}, {4, "braxarmor:leggings_bronze"}, {5, "braxarmor:boots_steel"},
        {10, "braxarmor:shield_silver"}, {11, "braxores:silversword"}, {12, "braxweapons:bronze_spear"},
        {13, "farming:bread", 4}, {14, "braxmobs:meat", 6}, {15, "braxfarming:potato_cooked", 2},
        {16, "braxfarming:brown_mushroom", 4}, {17, "braxfarming:red_mushroom", 3}, {18, "braxfarming:corn", 7},
        {19, "braxweapons:gold_spear"}, {20, "braxweapons:bronze_battleaxe"}, {21, "braxweapons:tin_spear"},
        {22, "braxweapons:steel_spear"}, {23, "braxweapons:tin_dagger"}, {24, "braxpotion:ale", 7},
        {25, "braxpotion:mead", 7}, {26, "braxpotion:wine", 5}, {27, "braxpotion:cider", 2},
        {29, "braxmobs:horseh1"}, {30, "braxmobs:horsepegh1"}, {31, "braxmobs:horsepegh1"},
        {32, "braxthrowing:crossbow_tin"}, {33, "braxthrowing:bolt", 5}}},
      {"braxmapgen:elfloth_chest_spawner", "ELCS", "braxblocks:elfloth_chest", 2, 13, 50,
       {{0, "braxores:mithril_ingot"}, {1, "default:gold_ingot", 3}, {2, "braxweapons:elven_sword"},
        {3, "braxblocks:door_mallorn"}, {4, "braxblocks:bed_blue"}, {5, "braxblocks:fence_mallorn", 3},
        {6, "braxblocks:mallorn_table"}, {9, "braxarmor:helmet_gold"}, {10, "braxblocks:mallorn_chair"},
        {11, "braxores:silversword"}, {12, "braxweapons:silver_spear"}, {13, "braxweapons:silver_dagger"},
        {14, "braxweapons:silver_warhammer"}, {15, "braxweapons:silver_battleaxe"}, {16, "braxores:silveraxe"},
        {17, "braxores:silverpick"}, {18, "braxores:silvershovel"}, {19, "braxfarming:tomato_soup"},
        {20, "braxfarming:mushroom_soup"}, {21, "braxfarming:salad"}, {22, "braxfarming:athelas_seed"},
        {23, "braxfarming:athelas"}, {24, "braxplants:mallornsapling"}, {25, "braxpotion:mead", 6},
        {26, "braxplants:honey", 5}, {27, "braxpotion:athelasbrew_power1"}, {29, "braxmobs:horsepegh1"},
        {30, "braxpotion:athelasbrew_power1"}, {31, "braxthrowing:bow_wood_mallorn"}, {32, "braxthrowing:arrow", 20},
        {34, "braxthrowing:arrow_fire_blue"}, {35, "braxthrowing:arrow_fire", 3}, {36, "braxblocks:elf_torch", 10},
        {37, "braxores:white_gem"}, {38, "braxblocks:elven_rope", 10, 40}}},
      {"braxmapgen:elfmirk_chest_spawner", "EMCS", "braxblocks:elfmirk_chest", 2, 13, 50,
       {{0, "braxores:galvorn_ingot", 3}, {1, "braxores:tin_ingot", 5}, {2, "braxweapons:elven_sword"},
        {3, "braxblocks:door_alder"}, {4, "braxblocks:bed_green"}, {5, "braxblocks:fence_alder", 5},
        {6, "braxblocks:lebethron_table"}, {7, "braxarmor:helmet_gold"}, {8, "braxblocks:lebethron_chair"},
        {9, "braxores:galvornsword"}, {10, "braxweapons:galvorn_spear"}, {11, "braxweapons:galvorn_dagger"},
        {12, "bucket:bucket_water"}, {14, "braxfarming:tomatoes_seed", 3}, {15, "braxfarming:barley_seed", 2},
        {16, "braxfarming:berries_seed", 6}, {17, "braxfarming:cabbage_seed", 4}, {18, "braxfarming:mushroom_soup"},
        {19, "braxfarming:salad"}, {20, "braxfarming:corn_seed"}, {21, "braxfarming:melon_seed", 2},
        {22, "braxfarming:potato_seed", 4}, {23, "braxfarming:turnips_seed", 2},
        {24, "braxfarming:blue_mushroom_spore", 5}, {27, "braxfarming:brown_mushroom_spore", 5},
        {29, "braxmobs:horseh1"}, {30, "braxfarming:green_mushroom_spore"}, {31, "braxfarming:red_mushroom_spore"},
        {32, "braxthrowing:arrow", 7}, {34, "braxthrowing:arrow_fire_blue"}, {35, "braxthrowing:arrow_fire", 3},
        {36, "braxthrowing:bow_wood_lebethron"}, {37, "braxores:blue_gem"}, {38, "farming:hoe_bronze"},
        {39, "braxblocks:elven_rope", 10, 40}}},
      {"braxmapgen:mordor_chest_spawner", "MCS", "braxblocks:mordor_chest", 2, 13, 36,
       {{0, "braxmapgen:mordor_stone", 6}, {1, "braxblocks:orc_brick", 7}, {2, "braxblocks:orc_torch", 4},
        {3, "braxmobs:meat", 5}, {4, "braxfarming:blue_mushroom"}, {5, "braxfarming:green_mushroom"},
        {6, "braxthrowing:crossbow_steel"}, {7, "braxthrowing:bolt", 15}, {8, "braxthrowing:bolt_fire", 2},
        {11, "braxpotion:wine"}, {12, "braxpotion:orcdraught_power1", 2}, {13, "braxpotion:orcdraught_power2"},
        {14, "braxweapons:orc_sword"}, {15, "bones:bone", 3}, {16, "braxarmor:helmet_bronze"},
        {17, "braxarmor:chestplate_bronze"}, {18, "braxarmor:leggings_bronze"}, {19, "braxarmor:boots_bronze"},
        {20, "braxpotion:beer"}, {21, "braxmobs:meat_raw"}, {22, "bones:skeleton_body"},
        {23, "braxweapons:steel_warhammer"}, {24, "braxfarming:blue_mushroom_spore", 2}, {25, "braxmobs:horsearah1"},
        {26, "braxores:red_gem"}, {27, "braxfarming:orc_food", 4}, {28, "braxfarming:orc_medicine", 2}}},
      {"braxmapgen:angmar_chest_spawner", "ACS", "braxblocks:angmar_chest", 2, 13, 36,
       {{0, "braxmapgen:angsnowblock", 3}, {1, "braxblocks:orc_brick", 7}, {2, "braxblocks:orc_torch", 4},
        {3, "braxmobs:meat", 5}, {4, "braxfarming:blue_mushroom"}, {5, "braxfarming:green_mushroom"},
        {6, "braxthrowing:bow_wood_birch"}, {7, "braxthrowing:arrow", 15}, {8, "braxthrowing:arrow_fire", 2},
        {10, "braxweapons:steel_battleaxe"}, {11, "braxpotion:wine"}, {12, "braxpotion:orcdraught_power1", 2},
        {13, "braxweapons:steel_battleaxe"}, {14, "braxweapons:orc_sword"}, {15, "bones:bone", 3},
        {16, "braxarmor:helmet_steel"}, {17, "braxarmor:chestplate_steel"}, {18, "braxarmor:leggings_steel"},
        {19, "braxarmor:boots_steel"}, {20, "braxpotion:beer"}, {21, "braxmobs:meat_raw"},
        {22, "bones:skeleton_body"}, {23, "braxweapons:steel_warhammer"}, {24, "default:sword_steel"},
        {25, "braxmobs:horsepegh1"}, {26, "bones:bones"}, {27, "braxfarming:orc_food", 4},
        {28, "braxfarming:orc_medicine", 2}}},
      {"braxmapgen:dwarf_chest_spawner", "DCS", "braxblocks:dwarf_chest", 1, 9, 36,
       {{0, "braxpotion:beer", 1, 10}, {1, "braxpotion:wine", 2, 6}, {2, "braxpotion:mead", 2, 4},
        {3, "braxpotion:ale", 1, 15}, {4, "braxores:mithril_lump", 2}, {5, "braxores:galvorn_ingot", 3},
        {6, "default:iron_lump", 10, 20}, {7, "default:steel_ingot", 5, 15}, {8, "braxores:tin_lump", 5, 10},
        {9, "default:copper_lump", 5, 10}, {10, "braxplants:alderwood", 13}, {11, "braxores:ithildin_stone_1", 4},
        {12, "braxores:ithildin_stonelamp_1", 6}, {13, "braxthrowing:axe_dwarf", 1, 4},
        {14, "braxthrowing:axe_steel", 1, 6}, {15, "braxthrowing:bow_wood_alder"}, {16, "braxthrowing:arrow", 5, 20},
        {17, "braxores:goldsword"}, {18, "braxweapons:gold_spear"}, {19, "braxarmor:chestplate_gold"},
        {20, "braxarmor:helmet_gold"}, {21, "braxarmor:leggings_gold"}, {22, "braxarmor:boots_gold"},
        {23, "braxarmor:shield_gold"}, {24, "default:gold_lump", 6, 16}, {25, "default:gold_ingot", 3, 9},
        {26, "braxthrowing:crossbow_gold"}, {27, "braxthrowing:bolt", 5, 20},
        {28, "braxblocks:dwarfstone_black", 10, 20}, {29, "braxblocks:dwarfstone_white", 10, 20},
        {30, "braxmobs:meat", 1, 7}, {31, "farming:bread", 2, 10}}},
      {"braxmapgen:ring_chest_spawner", "RCS", "braxblocks:elfloth_chest", 1, 7, 36,
       {{0, "default:gold_ingot", 1, 10}, {1, "braxores:silver_ingot", 1, 10}, {2, "braxother:pure_gold", 1, 8},
        {3, "braxother:pure_silver", 1, 8}, {4, "braxother:goldsilver", 1, 7}, {5, "braxores:rough_rock_lump", 1, 8},
        {6, "braxores:mithril_ingot", 1, 5}, {7, "default:gold_lump", 3, 7}, {8, "braxores:silver_lump", 3, 7},
        {9, "default:coalblock", 1, 3}, {10, "braxother:ringsilver", 1, 4}, {11, "braxother:stony_red_gem", 1, 3},
        {12, "braxother:stony_blue_gem", 1, 3}, {13, "braxother:stony_white_gem", 1, 3},
        {14, "braxother:stony_purple_gem", 1, 3}, {15, "braxother:unpolished_blue_gem"},
        {16, "braxother:unpolished_purple_gem"}, {17, "braxother:uncut_red_gem"}, {18, "braxother:uncut_white_gem"},
        {19, "braxother:quarter_ring", 1, 4}, {20, "braxother:half_ring", 1, 2}, {21, "braxother:ring"},
        {22, "braxother:pin", 2, 10}, {23, "braxother:prepared_ring"}, {24, "braxother:ring_furnace_inactive"},
        {25, "braxother:ringsilver_furnace_inactive"}, {26, "braxfarming:corn", 2, 10}},
       true},
  };
  return rows;
}

// A furnace marker needs no rolls or loot, so its row is plain string literals and the table can
// be a compile-time constant, unlike the chest rows with their vectors.
struct FurnaceSpawner {
  const char* name;
  const char* description;
  const char* furnace;
};

// Each row becomes a node and a handler in init_spawners. The handler only swaps the node, so
// nothing is put into the furnace.
constexpr FurnaceSpawner kFurnaceSpawners[] = {
    {"braxmapgen:furnace_spawner", "FURNS", "default:furnace"},
    {"braxmapgen:dual_furnace_spawner", "DFURNS", "braxblocks:dual_furnace_inactive"},
    {"braxmapgen:ringsilver_furnace_spawner", "RSFURNS", "braxother:ringsilver_furnace_inactive"},
};

// Slots count from 1 to this in the rolls, while the inventory list counts from 0, hence the slot
// - 1 at each access in fill_chest.
constexpr int kChestSlots = 32;
// Deliberately wider than the chest: slots are drawn from 0 to 36, and 0 and 33 to 36 lie outside
// it. So 5 of the 37 possible draws lose their roll even when the index names an entry.
constexpr int kSlotDrawMax = 36;
// Shared by the chest and furnace handlers.
constexpr int kSpawnerInterval = 9;

// Every random number for a chest comes through here. A LootRandom set in the server's LootState
// takes over completely; while it is empty the server's own generator is used. The callers count
// on both bounds being possible results, so a replacement has to return values from lo to hi
// inclusive.
int draw(Server& server, int lo, int hi) {
  const LootRandom& r = server.state<LootState>().random;
  return r ? r(lo, hi) : server.pcg().range(lo, hi);
}

// A ranged count is drawn when a roll first picks its entry and kept for the rest of the chest.
void fill_chest(Server& server, Vec3s pos, const ChestSpawner& row) {
  // The inventory must already exist, so this runs only after the chest node has been set. Without
  // metadata or a "main" list the chest simply stays as it was placed, with no loot and no ring
  // guide.
  qv::NodeMeta* meta = server.map().meta(pos);
  if (!meta || !meta->inventory().get_list("main")) return;
  std::map<int, const Loot*> table;
  // The map holds pointers into row.loot, which is why row has to outlive this call.
  for (const Loot& l : row.loot) table[l.index] = &l;
  // Counts already settled for this chest, by loot index. The map is local, so the next chest
  // draws its ranges anew.
  std::map<int, int> counts;
  // This goes in before the rolls so that they see the slot as taken. A roll for slot 1 then moves
  // on to slot 2, and no other draw can reach slot 1, so the guide is never overwritten.
  if (row.ring_guide) meta->inventory().set_stack("main", 0, qv::ItemStack("braxblocks:ring_guide"));
  // With bounds of 2 and 13 this makes 3 to 14 rolls, and with the dwarf row's 1 and 9 it makes 2
  // to 10. These are attempts, not stacks: a roll can miss on its slot or its index.
  const int rolls = draw(server, row.rolls_min, row.rolls_max) + 1;
  for (int i = 0; i < rolls; ++i) {
    // Slot and index are both drawn before either is checked, so each roll uses up two numbers
    // even when it misses. A scripted LootRandom sees the order: roll count, then slot and index
    // for each roll, with a count after them when a ranged entry is first placed.
    int slot = draw(server, 0, kSlotDrawMax);
    const int index = draw(server, 0, row.index_max);
    // A taken slot pushes the roll one place along, and only one: the neighbour is not tested, so
    // a stack lying there is replaced. Slot 5 taken means slot 6 is written. Slot 32 taken gives
    // 33, which the range check below drops. The range test comes first here so that a draw of 0
    // or 33 and up never reads outside the list.
    if (slot >= 1 && slot <= kChestSlots && !meta->inventory().get_stack("main", slot - 1).empty()) ++slot;
    auto it = table.find(index);
    if (it == table.end() || slot < 1 || slot > kChestSlots) continue;
    const Loot& l = *it->second;
    // try_emplace leaves an existing count alone and reports fresh only for the first placed roll
    // of this index. If the dwarf table's beer, 1 to 10, first draws 6, a later roll of index 0
    // puts 6 in its slot too. A roll dropped by the check above settles no count.
    auto [c, fresh] = counts.try_emplace(index, l.count);
    // An entry without a range has count_max 0, which is never above count, so it keeps its fixed
    // count and uses no random number.
    if (fresh && l.count_max > l.count) c->second = draw(server, l.count, l.count_max);
    meta->inventory().set_stack("main", slot - 1, qv::ItemStack(l.item, c->second));
  }
  // The stacks were written straight into the inventory, so the position is marked once after all
  // of them, also when every roll missed.
  server.map().mark_modified(pos);
}

// Chest and furnace markers share this definition and differ only in description; the caller
// supplies the node name. The definition itself does no converting, which is left to the periodic
// handlers.
qv::NodeDef spawner_def(const char* description) {
  return {.description = description,
          .groups = {{"not_in_creative_inventory", 1}},
          .drawtype = "airlike",
          .tiles = {"braxother_air.png"},
          .drop = ""};
}

// A failed registration is logged and nothing more, so init_spawners carries on with the remaining
// rows.
void report(qv::ModContext& ctx, const qv::RegResult& r) {
  if (!r) ctx.server().log().error("braxmapgen: " + r.error);
}

}  // namespace

// Works from a position and a spawner name alone, so it can also be called without the periodic
// handler. A name that matches no row changes nothing. The loop runs on after a match, which is
// harmless only because the names are unique.
void turn_chest_spawner(Server& server, Vec3s pos, const std::string& spawner) {
  for (const ChestSpawner& row : chest_spawners()) {
    if (spawner != row.name) continue;
    // The facing has to be read before set_node replaces the marker, or the direction it was
    // placed with would be lost.
    const uint8_t facing = server.node_info(pos).param2;
    // Filling depends on the chest being there, so a refused placement ends here and no loot is
    // rolled.
    if (!server.set_node(pos, {row.chest, 0, facing})) return;
    fill_chest(server, pos, row);
  }
}

// Registers a node and a periodic handler for every row of both tables. Placing the markers is the
// work of other code, such as the elf workshop.
void init_spawners(qv::ModContext& ctx) {
  Server& server = ctx.server();
  for (const ChestSpawner& row : chest_spawners()) {
    report(ctx, ctx.registry().register_node(row.name, spawner_def(row.description)));
    const std::string name = row.name;
    // The lambda captures its own copy of the name, so it does not depend on the loop. Once the
    // marker has become a chest its node name no longer matches nodenames, so the handler does not
    // come back to refill it.
    server.register_periodic_handler({.label = name, .nodenames = {name}, .interval = kSpawnerInterval, .chance = 1,
                                      .action = [name](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) {
                                        turn_chest_spawner(s, pos, name);
                                      }});
  }
  for (const FurnaceSpawner& row : kFurnaceSpawners) {
    report(ctx, ctx.registry().register_node(row.name, spawner_def(row.description)));
    // Only the furnace's name is captured, since that and the marker's facing are all the swap
    // needs.
    const std::string furnace = row.furnace;
    server.register_periodic_handler({.label = row.name, .nodenames = {row.name}, .interval = kSpawnerInterval,
                                      .chance = 1,
                                      .action = [furnace](Server& s, Vec3s pos, const qv::NodeInfo& node, int, int) {
                                        // The handler is given the node, so its param2 is carried
                                        // over directly instead of being read again as for a
                                        // chest. Nothing follows the swap, so its result is not
                                        // looked at.
                                        s.set_node(pos, {furnace, 0, node.param2});
                                      }});
  }
}

}  // namespace fernholt::braxmapgen
