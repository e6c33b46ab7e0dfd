// The starting kits: tables of steps, each step items always given and items by a roll of 1 to 6.
#include "games/Fernholt/mods/braxclasses/braxclasses.h"

namespace fernholt::braxclasses {

namespace {

using Kit = std::vector<KitStep>;

// clang-format off
const Kit kDwarfKit = {
    {.by_roll = {{1, 1, {{"braxores:mithrilpick"}}}, {2, 3, {{"braxores:tinpick"}}}, {4, 4, {{"braxores:galvornpick"}}},
                 {5, 6, {{"default:pick_steel"}}}}},
    {.by_roll = {{1, 1, {{"braxores:copperaxe"}, {"braxweapons:gold_spear"}}},
                 {2, 2, {{"braxores:mithrilaxe"}, {"braxweapons:bronze_warhammer"}}},
                 {3, 4, {{"default:axe_steel"}, {"braxweapons:silver_spear"}}},
                 {5, 5, {{"braxweapons:mithril_battleaxe"}}},
                 {6, 6, {{"default:axe_steel"}, {"default:sword_steel"}}}}},
    {.by_roll = {{1, 3, {{"default:shovel_stone"}}}, {4, 4, {{"default:shovel_steel"}}}, {5, 6, {{"braxores:coppershovel"}}}}},
    {.by_roll = {{1, 1, {{"braxarmor:chestplate_bronze"}}}, {2, 2, {{"braxarmor:chestplate_steel"}}},
                 {3, 3, {{"braxarmor:chestplate_mithril"}}}, {4, 4, {{"braxarmor:chestplate_tin"}}},
                 {5, 5, {{"braxarmor:chestplate_galvorn"}}}, {6, 6, {{"braxarmor:chestplate_gold"}}}}},
    {.always = {{"braxinventory:master_book"}}},
};

// Every step with rolls draws its own number, so bow and arrows are independent: a 4 in the bow
// step gives bow_wood, and a following 1 gives 99 arrows. Step order is also the order in which
// items reach the inventory.
const Kit kElfKit = {
    {.by_roll = {{1, 2, {{"default:pick_steel"}}}, {3, 5, {{"braxores:copperpick"}}}, {6, 6, {{"braxores:galvornpick"}}}}},
    {.by_roll = {{1, 1, {{"default:axe_steel"}}}, {2, 3, {{"braxores:tinaxe"}}}, {4, 4, {{"braxores:galvornaxe"}}},
                 {5, 6, {{"braxores:copperaxe"}}}}},
    {.by_roll = {{1, 3, {{"braxores:coppershovel"}}}, {4, 6, {{"default:shovel_steel"}}}}},
    {.by_roll = {{1, 1, {{"braxthrowing:bow_wood_alder"}}}, {2, 2, {{"braxthrowing:bow_wood_lebethron"}}},
                 {3, 4, {{"braxthrowing:bow_wood"}}}, {5, 5, {{"braxthrowing:bow_wood_mallorn"}}},
                 {6, 6, {{"braxthrowing:bow_wood_birch"}}}}},
    {.by_roll = {{1, 2, {{"braxthrowing:arrow", 99}}}, {3, 4, {{"braxthrowing:arrow", 50}}}, {5, 6, {{"braxthrowing:arrow", 25}}}}},
    {.always = {{"braxinventory:master_book"}}},
};

// The fourth step gives two stacks for one roll, always of matching stone: a 3 gives 99
// desert_cobble and 99 desert_stonebrick. With everything registered the kit makes seven stacks.
const Kit kManKit = {
    {.by_roll = {{1, 2, {{"default:pick_steel"}}}, {3, 4, {{"default:pick_bronze"}}}, {5, 5, {{"braxores:tinpick"}}},
                 {6, 6, {{"braxores:copperpick"}}}}},
    {.by_roll = {{1, 3, {{"braxores:silveraxe"}}}, {4, 4, {{"default:axe_bronze"}}}, {5, 6, {{"default:axe_steel"}}}}},
    {.by_roll = {{1, 2, {{"default:shovel_stone"}}}, {3, 4, {{"default:shovel_steel"}}}, {5, 6, {{"braxores:tinshovel"}}}}},
    {.by_roll = {{1, 2, {{"default:cobble", 99}, {"default:stonebrick", 99}}},
                 {3, 4, {{"default:desert_cobble", 99}, {"default:desert_stonebrick", 99}}},
                 {5, 6, {{"default:sandstone", 99}, {"default:sandstonebrick", 99}}}}},
    {.by_roll = {{1, 2, {{"braxmobs:horseh1"}}}, {3, 4, {{"braxmobs:horsepegh1"}}}, {5, 6, {{"braxmobs:horsearah1"}}}}},
    {.always = {{"braxinventory:master_book"}}},
};

// Only the axe and the shovel depend on a roll; the sword and the supplies are the same for every
// orc.
const Kit kOrcKit = {
    {.always = {{"braxweapons:orc_sword"}}},
    {.by_roll = {{1, 2, {{"default:axe_steel"}}}, {3, 4, {{"braxores:tinaxe"}}}, {5, 6, {{"braxores:copperaxe"}}}}},
    {.by_roll = {{1, 2, {{"default:shovel_steel"}}}, {3, 4, {{"braxores:tinshovel"}}}, {5, 6, {{"braxores:coppershovel"}}}}},
    {.always = {{"braxblocks:orc_brick", 99}, {"braxfarming:orc_food", 5}, {"braxfarming:orc_medicine", 3},
                {"braxblocks:orc_torch", 50}, {"braxmobs:meat_raw", 10}, {"braxinventory:master_book"}}},
};

// Two steps have both fixed and rolled items, and the fixed ones are added first, so the steel axe
// comes before the shovel. A pair such as {2, 15} is a range for the count and replaces the 1
// written before it.
const Kit kHobbitKit = {
    {.by_roll = {{1, 3, {{"default:pick_stone"}}}, {4, 4, {{"default:pick_wood"}}}, {5, 6, {{"default:pick_steel"}}}}},
    {.always = {{"default:axe_steel"}},
     .by_roll = {{1, 2, {{"default:shovel_steel"}}}, {3, 4, {{"default:shovel_bronze"}}}, {5, 6, {{"braxores:silvershovel"}}}}},
    {.by_roll = {{1, 3, {{"farming:hoe_bronze"}}}, {4, 6, {{"farming:hoe_steel"}}}}},
    {.always = {{"braxfarming:pipe"}, {"braxfarming:pipeweed_cooked", 1, {{2, 15}}},
                {"braxfarming:pipeweed_seed", 1, {{5, 30}}}, {"braxfarming:tomatoes_seed", 1, {{5, 30}}},
                {"braxfarming:potato_seed", 1, {{5, 30}}}},
     .by_roll = {{1, 3, {{"braxinventory:cooking_book"}}}, {4, 6, {{"braxinventory:brewing_book"}}}}},
    {.always = {{"braxinventory:master_book"}, {"braxinventory:small"}}},
};

// The three tool steps equal those of the elf kit. The potions book comes on 1 to 4; the empty
// entry for 5 and 6 spells out that those rolls give nothing. No button of the chooser leads here:
// on_new_player asks for this kit by name.
const Kit kWizardKit = {
    {.by_roll = {{1, 2, {{"default:pick_steel"}}}, {3, 5, {{"braxores:copperpick"}}}, {6, 6, {{"braxores:galvornpick"}}}}},
    {.by_roll = {{1, 1, {{"default:axe_steel"}}}, {2, 3, {{"braxores:tinaxe"}}}, {4, 4, {{"braxores:galvornaxe"}}},
                 {5, 6, {{"braxores:copperaxe"}}}}},
    {.by_roll = {{1, 3, {{"braxores:coppershovel"}}}, {4, 6, {{"default:shovel_steel"}}}}},
    {.always = {{"default:sword_steel"}}},
    {.by_roll = {{1, 4, {{"braxinventory:potions_book"}}}, {5, 6, {}}}},
    {.always = {{"braxinventory:master_book"}}},
};
// clang-format on

int draw(qv::Server& server, int lo, int hi) {
  // A function stored in the state replaces the random source for rolls and counts alike, which
  // makes kits repeatable. Both bounds are included, as the kit tables rely on 1 and 6 both being
  // possible.
  const auto& roll = server.state<BraxclassesState>().roll;
  return roll ? roll(lo, hi) : server.random().random(lo, hi);
}

// Adds one item to "main" when it is registered (what does not fit is lost); a missing name is
// reported once per server.
void give(qv::Server& server, qv::PlayerObject& p, const KitItem& item) {
  // Tested before the count is drawn, so an unregistered item with a count range uses up no draw,
  // and a scripted sequence of draws shifts with the set of registered items.
  if (!server.registry().is_known(item.name)) {
    // The insertion succeeds only for a name not yet in the set, so the warning is written the
    // first time and later kits skip the item silently.
    if (server.state<BraxclassesState>().missing_kit_items.insert(item.name).second)
      server.log().write(qv::LogLevel::Warning, "[braxclasses] kit item " + item.name + " is not registered; left out");
    return;
  }
  // A range wins over the fixed count: pipeweed_cooked gives 2 to 15 pieces, whatever its plain
  // count says.
  const int count = item.count_range ? draw(server, item.count_range->first, item.count_range->second) : item.count;
  p.inventory().add_item(server.registry(), "main", qv::ItemStack(item.name, count));
}

void hand_out(qv::Server& server, qv::ObjectHandle player, const Kit& kit) {
  // A player who is gone gets nothing, and no number is drawn.
  qv::PlayerObject* p = server.player(player);
  if (!p) return;
  for (const KitStep& step : kit) {
    // A step without rolls draws nothing and keeps 0, which lies below every range in the tables.
    const int roll = step.by_roll.empty() ? 0 : draw(server, 1, 6);
    // Counts drawn for the step's own items come after its roll.
    for (const KitItem& item : step.always) give(server, *p, item);
    // The loop does not stop at the first match, so overlapping ranges would all give their items.
    // The tables keep the ranges of a step apart and cover 1 to 6, so one entry applies: a 4 in
    // the dwarf's shovel step gives the steel shovel.
    for (const KitRoll& r : step.by_roll)
      if (roll >= r.lo && roll <= r.hi)
        for (const KitItem& item : r.items) give(server, *p, item);
  }
}

}  // namespace

// Takes the field names of the chooser plus "wizard", not the privilege names: "GAMEelf" yields
// the empty kit, just like any unknown name.
const std::vector<KitStep>& kit_of(const std::string& race) {
  // Static because the function returns a reference, which has to outlive the call.
  static const Kit kNone;
  if (race == "dwarf") return kDwarfKit;
  if (race == "elf") return kElfKit;
  if (race == "man") return kManKit;
  if (race == "orc") return kOrcKit;
  if (race == "hobbit") return kHobbitKit;
  if (race == "wizard") return kWizardKit;
  return kNone;
}

// Keeps no record of kits already given, so a second call gives a second kit. choose is guarded by
// the race test in on_chooser_fields, and on_new_player runs it from the new-player event.
void give_kit(qv::Server& server, qv::ObjectHandle player, const std::string& race) {
  hand_out(server, player, kit_of(race));
}

}  // namespace fernholt::braxclasses
