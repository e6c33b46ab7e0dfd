// Checks run over the catalogue tables and what the game registered from them.
#include <gtest/gtest.h>

#include <iterator>

#include "engine/content/dig.h"
#include "engine/core/text.h"
#include "games/Ashenvael/mods/default/catalogue.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::default_::test {
namespace {

// The body is empty, so reg() and world_, which the tests below use, come from the base fixture.
// These tests only read definitions and place or change nothing, so they can run in any order.
class Catalogue : public SharedWorldTest<Catalogue> {};

// Flattens the two ways a definition can state its drops, a single optional item or a list of
// entries with items of their own, into one list of item strings. Rarity is ignored, so rare items
// are listed too, and a count stays in the string: "default:clay_lump 4" comes out whole.
std::vector<std::string> drop_items(const qv::NodeDef& d) {
  std::vector<std::string> out;
  if (d.drop.item) {
    // An item that is set but empty adds nothing, so the caller is not handed an empty string to
    // parse.
    if (!d.drop.item->empty()) out.push_back(*d.drop.item);
  }
  // This loop is not an alternative to the block above: entries are collected whether or not the
  // single item is set.
  for (const auto& e : d.drop.items)
    for (const auto& i : e.items) out.push_back(i);
  // The list is empty when neither form names an item, and the caller's loop then checks nothing
  // for that node.
  return out;
}

// The sum is 96. kNodeRows below has 90 rows, the same families without the 6 liquids, so a node
// added to a family changes its term here and also needs a row and a new size there. The first
// term is unsigned, which makes the whole sum unsigned like size().
TEST_F(Catalogue, FamiliesHaveTheirSizes) {
  // stone 15, soils 15, trees 21, ores 13, plants 18, corals 3, other 5, liquids 6.
  EXPECT_EQ(node_catalogue().size(), 15u + 15 + 21 + 13 + 18 + 3 + 5 + 6);
  // The fences are counted in a catalogue of their own and are not part of the 96.
  EXPECT_EQ(fence_catalogue().size(), 5u);
  EXPECT_EQ(tree_species().size(), 5u);
}

// Walks everything registered under the mod's name instead of the catalogue rows, so a node
// registered by other means is checked as well. It looks at every entry of a drop list, while the
// table test further down sees only what one fixed roll gives.
TEST_F(Catalogue, EveryDropNamesARegisteredItem) {
  for (const qv::NodeDef* d : reg().all_nodes()) {
    // Nodes that carry another origin are left out; this test answers only for the names this mod
    // uses.
    if (d->mod_origin != "default") continue;
    for (const std::string& item : drop_items(*d)) {
      auto stack = qv::ItemStack::parse(item);
      // The stack is dereferenced on the next line, so a malformed string has to end the test
      // here.
      ASSERT_TRUE(stack) << d->name << " drops malformed '" << item << "'";
      // Only the name is looked up: "default:clay_lump 4" is checked as default:clay_lump. A
      // failure here does not stop the loop, so one run reports each unknown name it meets.
      EXPECT_TRUE(reg().is_known(stack->name)) << d->name << " drops unknown " << stack->name;
    }
  }
}

// "cracky 3, stone 1" as a group map.
qv::Groups groups_of(std::string_view text) {
  // For "cracky 3, stone 1" the comma split gives two entries and the result is cracky = 3, stone
  // = 1. A group written twice keeps its last value.
  qv::Groups out;
  for (const std::string& entry : qv::split(text, ',')) {
    // The trim takes off the space that follows each comma, so that " stone 1" splits into exactly
    // two words.
    const auto words = qv::split(std::string(qv::trim(entry)), ' ');
    // An entry that is not exactly two words is skipped without a message. A typo such as
    // "cracky3" therefore shows up only later, as a missing group when the maps are compared. A
    // second word that does not start with a number makes std::stoi throw.
    if (words.size() == 2) out[words[0]] = std::stoi(words[1]);
  }
  return out;
}

// The catalogue's rows as the node tables list them: name, description, groups and what the
// node drops when no rare entry comes up ("=" the node itself).
struct NodeRow {
  // Key of the row: it is looked up in the registry, labels failures, and is the item meant when
  // drop is "=".
  const char* name;
  // Not unique: the two dark grass dirts share one text, and so do the five heights of grass.
  const char* description;
  // The full set of groups, in the form groups_of reads. The maps are compared whole, so a group
  // the node has beyond this list fails just as a missing one does.
  const char* groups;
  // An item string that may carry a count, as clay's "default:clay_lump 4" does. It is compared as
  // text, so the count must be written the way the drop writes it.
  const char* drop;
};
// Two tests walk this table. The liquids are absent because LiquidsComeInPairs checks them, and
// the fences because FencesAreMadeByTheHelper does.
const NodeRow kNodeRows[] = {
      // Stone family.
      {"default:stone", "Stone", "cracky 3, stone 1", "default:cobble"},
      {"default:cobble", "Cobblestone", "cracky 3, stone 2", "="},
      {"default:stonebrick", "Stone Brick", "cracky 2, stone 1", "="},
      {"default:stone_block", "Stone Block", "cracky 2, stone 1", "="},
      {"default:mossycobble", "Mossy Cobblestone", "cracky 3, stone 1", "="},
      {"default:desert_stone", "Desert Stone", "cracky 3, stone 1", "default:desert_cobble"},
      {"default:desert_cobble", "Desert Cobblestone", "cracky 3, stone 2", "="},
      {"default:desert_stonebrick", "Desert Stone Brick", "cracky 2, stone 1", "="},
      {"default:desert_stone_block", "Desert Stone Block", "cracky 2, stone 1", "="},
      {"default:sandstone", "Sandstone", "crumbly 1, cracky 3", "="},
      {"default:sandstonebrick", "Sandstone Brick", "cracky 2", "="},
      {"default:sandstone_block", "Sandstone Block", "cracky 2", "="},
      {"default:obsidian", "Obsidian", "cracky 1, level 2", "="},
      {"default:obsidianbrick", "Obsidian Brick", "cracky 1, level 2", "="},
      {"default:obsidian_block", "Obsidian Block", "cracky 1, level 2", "="},
      // Soils, sands and snow.
      {"default:dirt", "Dirt", "crumbly 3, soil 1", "="},
      {"default:dirt_with_grass", "Dirt with Grass", "crumbly 3, soil 1, spreading_dirt_type 1", "default:dirt"},
      {"default:dirt_with_grass2", "Dirt with dark Grass", "crumbly 3, soil 1", "default:dirt"},
      {"default:dirt_with_grass3", "Dirt with dark Grass", "crumbly 3, soil 1", "default:dirt"},
      {"default:dirt_with_grass_footsteps", "Dirt with Grass and Footsteps", "crumbly 3, soil 1, not_in_creative_inventory 1", "default:dirt"},
      {"default:dirt_with_dry_grass", "Dirt with Dry Grass", "crumbly 3, soil 1, spreading_dirt_type 1", "default:dirt"},
      {"default:dirt_with_snow", "Dirt with Snow", "crumbly 3, soil 1, spreading_dirt_type 1", "default:dirt"},
      {"default:sand", "Sand", "crumbly 3, falling_node 1, sand 1", "="},
      {"default:desert_sand", "Desert Sand", "crumbly 3, falling_node 1, sand 1", "="},
      {"default:silver_sand", "Silver Sand", "crumbly 3, falling_node 1, sand 1", "="},
      {"default:gravel", "Gravel", "crumbly 2, falling_node 1", "="},
      {"default:clay", "Clay", "crumbly 3", "default:clay_lump 4"},
      {"default:snow", "Snow", "crumbly 3, falling_node 1, puts_out_fire 1", "="},
      {"default:snowblock", "Snow Block", "crumbly 3, puts_out_fire 1, cools_lava 1", "="},
      {"default:ice", "Ice", "cracky 3, puts_out_fire 1, cools_lava 1", "="},
      // Trees: trunk, planks, leaves and sapling of each species, and the apple.
      {"default:tree", "Tree", "tree 1, choppy 2, oddly_breakable_by_hand 1, flammable 2", "="},
      {"default:wood", "Wooden Planks", "choppy 2, oddly_breakable_by_hand 2, flammable 2, wood 1", "="},
      {"default:leaves", "Leaves", "snappy 3, leafdecay 3, flammable 2, leaves 1", "="},
      {"default:sapling", "Sapling", "snappy 2, dig_immediate 3, flammable 2, attached_node 1, sapling 1", "="},
      {"default:jungletree", "Jungle Tree", "tree 1, choppy 2, oddly_breakable_by_hand 1, flammable 2", "="},
      {"default:junglewood", "Junglewood Planks", "choppy 2, oddly_breakable_by_hand 2, flammable 2, wood 1", "="},
      {"default:jungleleaves", "Jungle Leaves", "snappy 3, leafdecay 3, flammable 2, leaves 1", "="},
      {"default:junglesapling", "Jungle Sapling", "snappy 2, dig_immediate 3, flammable 2, attached_node 1, sapling 1", "="},
      {"default:pine_tree", "Pine Tree", "tree 1, choppy 3, oddly_breakable_by_hand 1, flammable 3", "="},
      {"default:pine_wood", "Pine Wood Planks", "choppy 3, oddly_breakable_by_hand 2, flammable 3, wood 1", "="},
      {"default:pine_needles", "Pine Needles", "snappy 3, leafdecay 3, flammable 2, leaves 1", "="},
      {"default:pine_sapling", "Pine Sapling", "snappy 2, dig_immediate 3, flammable 3, attached_node 1, sapling 1", "="},
      {"default:acacia_tree", "Acacia Tree", "tree 1, choppy 2, oddly_breakable_by_hand 1, flammable 2", "="},
      {"default:acacia_wood", "Acacia Wood Planks", "choppy 2, oddly_breakable_by_hand 2, flammable 2, wood 1", "="},
      {"default:acacia_leaves", "Acacia Leaves", "snappy 3, leafdecay 3, flammable 2, leaves 1", "="},
      {"default:acacia_sapling", "Acacia Tree Sapling", "snappy 2, dig_immediate 3, flammable 2, attached_node 1, sapling 1", "="},
      {"default:aspen_tree", "Aspen Tree", "tree 1, choppy 3, oddly_breakable_by_hand 1, flammable 3", "="},
      {"default:aspen_wood", "Aspen Wood Planks", "choppy 3, oddly_breakable_by_hand 2, flammable 3, wood 1", "="},
      {"default:aspen_leaves", "Aspen Leaves", "snappy 3, leafdecay 3, flammable 2, leaves 1", "="},
      {"default:aspen_sapling", "Aspen Tree Sapling", "snappy 2, dig_immediate 3, flammable 3, attached_node 1, sapling 1", "="},
      {"default:apple", "Apple", "fleshy 3, dig_immediate 3, flammable 2, leafdecay 3, leafdecay_drop 1", "="},
      // Ores and mineral blocks.
      {"default:stone_with_coal", "Coal Ore", "cracky 3", "default:coal_lump"},
      {"default:coalblock", "Coal Block", "cracky 3", "="},
      {"default:stone_with_iron", "Iron Ore", "cracky 2", "default:iron_lump"},
      {"default:steelblock", "Steel Block", "cracky 1, level 2", "="},
      {"default:stone_with_copper", "Copper Ore", "cracky 2", "default:copper_lump"},
      {"default:copperblock", "Copper Block", "cracky 1, level 2", "="},
      {"default:bronzeblock", "Bronze Block", "cracky 1, level 2", "="},
      {"default:stone_with_mese", "Mese Ore", "cracky 1", "default:mese_crystal"},
      {"default:mese", "Mese Block", "cracky 1, level 2", "="},
      {"default:stone_with_gold", "Gold Ore", "cracky 2", "default:gold_lump"},
      {"default:goldblock", "Gold Block", "cracky 1", "="},
      {"default:stone_with_diamond", "Diamond Ore", "cracky 1", "default:diamond"},
      {"default:diamondblock", "Diamond Block", "cracky 1, level 3", "="},
      // Small plants and bushes.
      {"default:cactus", "Cactus", "snappy 1, choppy 3", "="},
      {"default:papyrus", "Papyrus", "snappy 3, flammable 2", "="},
      {"default:dry_shrub", "Dry Shrub", "snappy 3, flammable 3, attached_node 1", "="},
      {"default:junglegrass", "Jungle Grass", "snappy 3, flora 1, attached_node 1, grass 1, flammable 1", "="},
      {"default:grass_1", "Grass", "snappy 3, flora 1, attached_node 1, grass 1, flammable 1", "="},
      {"default:grass_2", "Grass", "snappy 3, flora 1, attached_node 1, grass 1, flammable 1, not_in_creative_inventory 1", "default:grass_1"},
      {"default:grass_3", "Grass", "snappy 3, flora 1, attached_node 1, grass 1, flammable 1, not_in_creative_inventory 1", "default:grass_1"},
      {"default:grass_4", "Grass", "snappy 3, flora 1, attached_node 1, grass 1, flammable 1, not_in_creative_inventory 1", "default:grass_1"},
      {"default:grass_5", "Grass", "snappy 3, flora 1, attached_node 1, grass 1, flammable 1, not_in_creative_inventory 1", "default:grass_1"},
      {"default:dry_grass_1", "Dry Grass", "snappy 3, flammable 3, flora 1, attached_node 1, dry_grass 1", "="},
      {"default:dry_grass_2", "Dry Grass", "snappy 3, flammable 3, flora 1, attached_node 1, dry_grass 1, not_in_creative_inventory 1", "default:dry_grass_1"},
      {"default:dry_grass_3", "Dry Grass", "snappy 3, flammable 3, flora 1, attached_node 1, dry_grass 1, not_in_creative_inventory 1", "default:dry_grass_1"},
      {"default:dry_grass_4", "Dry Grass", "snappy 3, flammable 3, flora 1, attached_node 1, dry_grass 1, not_in_creative_inventory 1", "default:dry_grass_1"},
      {"default:dry_grass_5", "Dry Grass", "snappy 3, flammable 3, flora 1, attached_node 1, dry_grass 1, not_in_creative_inventory 1", "default:dry_grass_1"},
      {"default:bush_stem", "Bush Stem", "choppy 2, oddly_breakable_by_hand 1, flammable 2", "="},
      {"default:acacia_bush_stem", "Acacia Bush Stem", "choppy 2, oddly_breakable_by_hand 1, flammable 2", "="},
      {"default:bush_leaves", "Bush Leaves", "snappy 3, flammable 2, leaves 1", "="},
      {"default:acacia_bush_leaves", "Acacia Bush Leaves", "snappy 3, flammable 2, leaves 1", "="},
      // Corals.
      {"default:coral_brown", "Brown Coral", "cracky 3", "default:coral_skeleton"},
      {"default:coral_orange", "Orange Coral", "cracky 3", "default:coral_skeleton"},
      {"default:coral_skeleton", "Coral Skeleton", "cracky 3", "="},
      // Other blocks.
      {"default:glass", "Glass", "cracky 3, oddly_breakable_by_hand 3", "="},
      {"default:obsidian_glass", "Obsidian Glass", "cracky 3", "="},
      {"default:brick", "Brick Block", "cracky 3", "="},
      {"default:meselamp", "Mese Lamp", "cracky 3, oddly_breakable_by_hand 3", "="},
      {"default:cloud", "Cloud", "not_in_creative_inventory 1", "="},
};

TEST_F(Catalogue, RegisteredNodesAreAsTheTableSays) {
  // The loop visits only the rows that exist, so a row lost from the table would go unnoticed
  // without this count.
  EXPECT_EQ(std::size(kNodeRows), 90u);
  // Takes the place of the random roll and answers the top of the range, which makes the drops
  // repeatable. For default:leaves this misses the sapling of rarity 20 and leaves the entry of
  // rarity 1, the leaves themselves, so that row can say "=".
  auto common = [](int, int hi) { return hi; };  // never the rare entry
  for (const NodeRow& row : kNodeRows) {
    const qv::NodeDef* d = reg().node_def(row.name);
    // The pointer is dereferenced below, so an unregistered name ends the test here and the later
    // rows are not checked.
    ASSERT_TRUE(d) << row.name;
    EXPECT_EQ(d->description, row.description) << row.name;
    EXPECT_EQ(d->groups, groups_of(row.groups)) << row.name;
    // The string_view makes this a comparison of text; == on two char pointers would compare
    // addresses. The row for default:cobble has "=" and so wants "default:cobble", while
    // default:stone wants the "default:cobble" its row spells out.
    const std::string want = std::string_view(row.drop) == "=" ? row.name : row.drop;
    std::vector<std::string> got;
    for (const auto& drop : qv::get_node_drops(*d, "", common)) got.push_back(drop.item);
    // The expected list has exactly one element, so a node that drops nothing, or two stacks,
    // fails as well as one that drops the wrong item.
    EXPECT_EQ(got, std::vector<std::string>{want}) << row.name;
  }
}

// The few fields the tables give beyond groups and drops.
TEST_F(Catalogue, LightLegacyFlagsAndCoveredDirtTiles) {
  for (const NodeRow& row : kNodeRows) {
    // Held as a std::string so that the == comparisons below compare characters and not pointers.
    const std::string name = row.name;
    const qv::NodeDef* d = reg().node_def(name);
    ASSERT_TRUE(d) << name;
    // Mese gives 3, the mese lamp 14 and the other 88 rows 0, so a node that starts to glow fails
    // until it is named here.
    const int light = name == "default:mese" ? 3 : name == "default:meselamp" ? 14 : 0;
    EXPECT_EQ(d->light_source, light) << name;
    // Both sides are bool: the flag has to be set on these two stones and clear on every other
    // row.
    EXPECT_EQ(d->legacy_mineral, name == "default:stone" || name == "default:desert_stone") << name;
  }
  // Each covered dirt with the image laid over dirt on its sides. The footsteps variant uses the
  // same side image as plain grass.
  const std::pair<const char*, const char*> covered[] = {
      {"default:dirt_with_grass", "default_grass_side.png"},
      {"default:dirt_with_grass2", "default_grass_side_2.png"},
      {"default:dirt_with_grass3", "default_grass_side_3.png"},
      {"default:dirt_with_grass_footsteps", "default_grass_side.png"},
      {"default:dirt_with_dry_grass", "default_dry_grass_side.png"},
      {"default:dirt_with_snow", "default_snow_side.png"},
  };
  for (const auto& [name, overlay] : covered) {
    // No null check is needed: these six names are all rows of kNodeRows, and the loop above has
    // already asserted that each is registered.
    const qv::NodeDef* d = reg().node_def(name);
    // Asserted before indexes 0 to 2 are read. A different number of tiles would make those reads
    // invalid or give them another meaning.
    ASSERT_EQ(d->tiles.size(), 3u) << name;
    EXPECT_EQ(d->tiles[1].name, "default_dirt.png") << name;
    // The side is dirt with the overlay joined on by ^, so dry grass expects
    // "default_dirt.png^default_dry_grass_side.png".
    EXPECT_EQ(d->tiles[2].name, std::string("default_dirt.png^") + overlay) << name;
    EXPECT_TRUE(d->tiles[0].tileable_vertical) << name;
    // The flag differs within one node: tile 0 has it and the side tile must not, so it cannot be
    // set for all three tiles at once.
    EXPECT_FALSE(d->tiles[2].tileable_vertical) << name;
  }
  // at(0) throws when there are no tiles, which gtest reports as a failure instead of reading past
  // the end.
  EXPECT_TRUE(reg().node_def("default:dirt")->tiles.at(0).tileable_vertical);
}

// Which sound set each node uses, by the families of the catalogue.
TEST_F(Catalogue, NodesUseTheirFamilysSoundSet) {
  struct Case {
    // The whole set as the helper returns it, so a changed sound name in a helper is followed
    // without an edit here.
    qv::NodeSounds expected;
    std::vector<std::string> names;
  };
  // The names are samples of each family, not full lists. Some sit where the name would not
  // suggest: the mese block sounds like stone while the steel and gold blocks sound like metal,
  // ice sounds like glass, and cactus like wood. The last case has an empty set, meaning that lava
  // must have no sounds.
  const Case cases[] = {
      {node_sound_stone_defaults(),
       {"default:stone", "default:cobble", "default:desert_stone", "default:sandstone", "default:obsidian_block",
        "default:stone_with_coal", "default:diamondblock", "default:coral_brown", "default:brick",
        "default:mese"}},
      {node_sound_metal_defaults(), {"default:steelblock", "default:copperblock", "default:bronzeblock", "default:goldblock"}},
      {node_sound_dirt_defaults(), {"default:dirt", "default:clay"}},
      {node_sound_sand_defaults(), {"default:sand", "default:desert_sand", "default:silver_sand"}},
      {node_sound_gravel_defaults(), {"default:gravel"}},
      {node_sound_wood_defaults(), {"default:tree", "default:wood", "default:cactus", "default:bush_stem"}},
      {node_sound_leaves_defaults(), {"default:leaves", "default:sapling", "default:apple", "default:papyrus",
                                      "default:grass_3", "default:bush_leaves"}},
      {node_sound_glass_defaults(), {"default:glass", "default:ice", "default:meselamp"}},
      {node_sound_water_defaults(), {"default:water_source", "default:river_water_flowing"}},
      {node_sound_defaults(), {"default:cloud"}},
      {{}, {"default:lava_source", "default:lava_flowing"}},
  };
  for (const Case& c : cases)
    for (const std::string& name : c.names) {
      const qv::NodeDef* d = reg().node_def(name);
      ASSERT_TRUE(d) << name;
      // Equal sizes plus a match for each expected event mean that the node has no extra events.
      // For lava this line is the whole check, as the loop below has nothing to visit.
      ASSERT_EQ(d->sounds.size(), c.expected.size()) << name;
      // Only the sound names are compared, not the gains. An event the node lacks makes at()
      // throw, which fails the test.
      for (const auto& [event, spec] : c.expected) EXPECT_EQ(d->sounds.at(event).name, spec.name) << name << " " << event;
    }
  // Covered dirts keep the dirt set with only the footstep replaced.
  const qv::NodeDef* grass = reg().node_def("default:dirt_with_grass");
  EXPECT_EQ(grass->sounds.at("footstep").name, "default_grass_footstep");
  EXPECT_FLOAT_EQ(grass->sounds.at("footstep").gain, 0.25f);
  // Compared with the helper's current value and not a literal, so it shows that "dug" still comes
  // from the dirt set.
  EXPECT_EQ(grass->sounds.at("dug").name, node_sound_dirt_defaults().at("dug").name);
  const qv::NodeDef* snow = reg().node_def("default:snow");
  // Snow uses its footstep sound for digging too, so it is checked here by event and not as a
  // sample of one of the sets above.
  EXPECT_EQ(snow->sounds.at("dig").name, "default_snow_footstep");
  EXPECT_FLOAT_EQ(snow->sounds.at("dug").gain, 0.2f);
}

// The catalogue supplies only the names; the fields are read from the registered definitions. The
// rules are independent, so one node can come under several: a sapling in group attached_node, for
// example, must not be walkable whatever its drawtype.
TEST_F(Catalogue, ShapesFollowTheirDrawtype) {
  for (const qv::NodeDef& row : node_catalogue()) {
    const qv::NodeDef* d = reg().node_def(row.name);
    // Plantlike nodes have to let light through and need an explicit selection box.
    if (d->drawtype == "plantlike") {
      EXPECT_EQ(d->paramtype, "light") << d->name;
      EXPECT_TRUE(d->sunlight_propagates) << d->name;
      EXPECT_TRUE(d->selection_box.is_set()) << d->name;
    }
    if (d->groups.count("attached_node")) {
      EXPECT_FALSE(d->walkable) << d->name;
    }
    // The leaves of each species and the apple are in this group, and all of them must use the
    // same value, 3.
    if (d->groups.count("leafdecay")) {
      EXPECT_EQ(d->groups.at("leafdecay"), 3) << d->name;
    }
    // place_param2 is compared only when the definition says it has one; a facedir node without it
    // is passed over.
    if (d->paramtype2 == "facedir" && d->has_place_param2) {
      EXPECT_EQ(d->place_param2, 0) << d->name;
    }
    EXPECT_FALSE(d->tiles.empty()) << d->name;
  }
}

// Checks samples from both sides of the flag. The split does not follow whether a thing looks
// natural: cactus and papyrus count as ground content, while tree, leaves, apple, ice and the
// liquids do not.
TEST_F(Catalogue, GroundContentIsOnlyNaturalTerrain) {
  const char* ground[] = {"default:stone", "default:desert_stone", "default:sandstone", "default:obsidian",
                          "default:dirt", "default:dirt_with_grass", "default:sand", "default:gravel",
                          "default:clay", "default:snow", "default:stone_with_coal", "default:mese",
                          "default:coral_brown", "default:cactus", "default:papyrus"};
  const char* built[] = {"default:cobble", "default:stonebrick", "default:tree", "default:wood", "default:leaves",
                         "default:apple", "default:ice", "default:steelblock", "default:glass", "default:cloud",
                         "default:water_source", "default:lava_flowing", "default:fence_wood"};
  for (const char* n : ground) EXPECT_TRUE(reg().node_def(n)->is_ground_content) << n;
  for (const char* n : built) EXPECT_FALSE(reg().node_def(n)->is_ground_content) << n;
}

// Reads the drop tables themselves and makes no roll, so the one in twenty is checked exactly,
// without chance.
TEST_F(Catalogue, LeavesGiveTheirOwnSaplingOneTimeInTwenty) {
  const std::pair<const char*, const char*> species[] = {
      {"default:leaves", "default:sapling"},
      {"default:jungleleaves", "default:junglesapling"},
      {"default:pine_needles", "default:pine_sapling"},
      {"default:acacia_leaves", "default:acacia_sapling"},
      {"default:aspen_leaves", "default:aspen_sapling"},
  };
  // A species added to the catalogue fails here until its pair is added above.
  EXPECT_EQ(tree_species().size(), std::size(species));
  for (const auto& [leaves_name, sapling] : species) {
    const qv::NodeDef* leaves = reg().node_def(leaves_name);
    // Exactly two entries, asserted before they are indexed: first the sapling, then the leaves.
    ASSERT_EQ(leaves->drop.items.size(), 2u) << leaves_name;
    EXPECT_EQ(leaves->drop.items[0].items, std::vector<std::string>{sapling}) << leaves_name;
    EXPECT_EQ(leaves->drop.items[0].rarity, 20) << leaves_name;
    EXPECT_EQ(leaves->drop.items[1].items, std::vector<std::string>{leaves_name}) << leaves_name;
    // Rarity 1 is the entry left when the sapling's roll misses, so leaves still drop something.
    EXPECT_EQ(leaves->drop.items[1].rarity, 1) << leaves_name;
  }
}

// Reaches nodes that kNodeRows does not hold, such as the wall torch, the burning furnace and
// water, and also checks a rare drop and the level group.
TEST_F(Catalogue, PlainDropsAndLevels) {
  auto first = [](int, int hi) { return hi; };  // never the rare entry
  struct Case {
    const char* node;
    // An empty list means the node must drop nothing, as for the water source.
    std::vector<std::string> drops;
  } cases[] = {
      {"default:stone", {"default:cobble"}},
      {"default:desert_stone", {"default:desert_cobble"}},
      {"default:dirt_with_grass2", {"default:dirt"}},
      {"default:dirt_with_grass3", {"default:dirt"}},
      {"default:dirt_with_snow", {"default:dirt"}},
      {"default:grass_4", {"default:grass_1"}},
      {"default:dry_grass_2", {"default:dry_grass_1"}},
      {"default:clay", {"default:clay_lump 4"}},
      {"default:gravel", {"default:gravel"}},
      {"default:stone_with_mese", {"default:mese_crystal"}},
      {"default:coral_orange", {"default:coral_skeleton"}},
      {"default:water_source", {}},
      {"default:torch_wall", {"default:torch"}},
      {"default:furnace_active", {"default:furnace"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const auto& d : qv::get_node_drops(*reg().node_def(c.node), "", first)) got.push_back(d.item);
    EXPECT_EQ(got, c.drops) << c.node;
  }
  // The opposite of the roll above: it answers the bottom of the range, at which a rare entry
  // comes up. Gravel gives gravel with the first roll and flint with this one.
  auto always = [](int lo, int) { return lo; };
  EXPECT_EQ(qv::get_node_drops(*reg().node_def("default:gravel"), "", always)[0].item, "default:flint");
  // The gold block is not in group level, and the lookup answers 0 for a group an item lacks. The
  // other metal blocks have level 2.
  EXPECT_EQ(reg().get_item_group("default:goldblock", "level"), 0);
  for (const char* n : {"default:steelblock", "default:copperblock", "default:bronzeblock", "default:obsidian"})
    EXPECT_EQ(reg().get_item_group(n, "level"), 2) << n;
  EXPECT_EQ(reg().get_item_group("default:diamondblock", "level"), 3);
}

// By its row in kNodeRows the cloud's only group is not_in_creative_inventory, so no digging group
// is there for a tool to match. Giving it one such as cracky would let some tool through.
TEST_F(Catalogue, CloudCannotBeDugByAnything) {
  const qv::NodeDef* cloud = reg().node_def("default:cloud");
  for (const qv::ItemDef* item : reg().all_items()) {
    // Items without capabilities have nothing to pass to get_dig_params, and the pointer is
    // dereferenced below.
    if (!item->tool_capabilities) continue;
    EXPECT_FALSE(qv::get_dig_params(cloud->groups, *item->tool_capabilities).diggable) << item->name;
  }
}

TEST_F(Catalogue, LiquidsComeInPairs) {
  // One case holds the values that both nodes of a pair must share; the fields in which the two
  // differ are worked out from the name further down.
  struct Case {
    const char* source;
    const char* flowing;
    // The river water row differs from plain water in range, 2 against 8, and in not being
    // renewable. Lava glows at one below kLightMax.
    int range, viscosity, light, damage;
    bool renewable;
  } cases[] = {
      {"default:water_source", "default:water_flowing", 8, 1, 0, 0, true},
      {"default:river_water_source", "default:river_water_flowing", 2, 1, 0, 0, false},
      {"default:lava_source", "default:lava_flowing", 8, 7, kLightMax - 1, 8, false},
  };
  for (const Case& c : cases)
    for (const char* name : {c.source, c.flowing}) {
      const qv::NodeDef* d = reg().node_def(name);
      ASSERT_TRUE(d) << name;
      // Both nodes name the full pair, so the source names itself as source and the flowing node
      // names itself as flowing.
      EXPECT_EQ(d->liquid_alternative_source, c.source) << name;
      EXPECT_EQ(d->liquid_alternative_flowing, c.flowing) << name;
      EXPECT_EQ(d->liquid_range, c.range) << name;
      EXPECT_EQ(d->liquid_viscosity, c.viscosity) << name;
      EXPECT_EQ(d->liquid_renewable, c.renewable) << name;
      EXPECT_EQ(d->light_source, c.light) << name;
      EXPECT_EQ(d->damage_per_second, c.damage) << name;
      // The three flags are joined, so a failure says that at least one is set but not which.
      EXPECT_FALSE(d->pointable || d->diggable || d->walkable) << name;
      EXPECT_TRUE(d->buildable_to) << name;
      EXPECT_EQ(d->drowning, 1) << name;
      // The == compares pointers, which works here because name was copied from c.source or
      // c.flowing. Only the flowing node is to be hidden from the creative inventory.
      EXPECT_EQ(d->groups.count("not_in_creative_inventory") != 0, name == c.flowing) << name;
      EXPECT_EQ(d->liquidtype, name == c.source ? "source" : "flowing") << name;
    }
}

// Each fence has the digging and burning groups of its planks, without wood and with fence added.
// Pine and aspen therefore have choppy 3 and flammable 3 where the others have 2.
TEST_F(Catalogue, FencesAreMadeByTheHelper) {
  struct Fence {
    const char* name;
    const char* description;
    // The image of the planks, which ends up between the two overlay layers of the inventory
    // image.
    const char* planks_image;
    // Written without the fence group, which the loop adds to each row before comparing.
    const char* groups;
  } fences[] = {
      {"default:fence_wood", "Wooden Fence", "default_wood.png", "choppy 2, oddly_breakable_by_hand 2, flammable 2"},
      {"default:fence_acacia_wood", "Acacia Fence", "default_acacia_wood.png",
       "choppy 2, oddly_breakable_by_hand 2, flammable 2"},
      {"default:fence_junglewood", "Junglewood Fence", "default_junglewood.png",
       "choppy 2, oddly_breakable_by_hand 2, flammable 2"},
      {"default:fence_pine_wood", "Pine Fence", "default_pine_wood.png",
       "choppy 3, oddly_breakable_by_hand 2, flammable 3"},
      {"default:fence_aspen_wood", "Aspen Fence", "default_aspen_wood.png",
       "choppy 3, oddly_breakable_by_hand 2, flammable 3"},
  };
  EXPECT_EQ(fence_catalogue().size(), std::size(fences));
  for (const Fence& f : fences) {
    const qv::NodeDef* d = reg().node_def(f.name);
    ASSERT_TRUE(d) << f.name;
    EXPECT_EQ(d->description, f.description) << f.name;
    qv::Groups groups = groups_of(f.groups);
    groups["fence"] = 1;
    EXPECT_EQ(d->groups, groups) << f.name;
    EXPECT_EQ(d->node_box.type, "connected") << f.name;
    // The layers are the overlay, the planks, then the overlay again with a makealpha step. The
    // whole string is compared, so the order of the layers counts too.
    const std::string image =
        std::string("default_fence_overlay.png^") + f.planks_image + "^default_fence_overlay.png^[makealpha:255,126,126";
    EXPECT_EQ(d->inventory_image, image) << f.name;
    EXPECT_EQ(d->wield_image, image) << f.name;
  }
}

TEST_F(Catalogue, MapgenAliasesNameRegisteredNodes) {
  int count = 0;
  // The target check covers every alias in the registry; the prefix matters only for the count.
  for (const auto& [alias, target] : reg().aliases()) {
    EXPECT_TRUE(reg().is_known(target)) << alias << " -> " << target;
    // rfind with start position 0 can match only at the beginning, so this is a prefix test:
    // "mapgen_stone" counts, a name with "mapgen_" further in does not.
    if (alias.rfind("mapgen_", 0) == 0) ++count;
  }
  // A lower bound, so new aliases do not break the test; the names that must exist are listed
  // next.
  EXPECT_GE(count, 20);
  for (const char* a : {"mapgen_stone", "mapgen_water_source", "mapgen_river_water_source", "mapgen_lava_source",
                        "mapgen_dirt", "mapgen_dirt_with_grass", "mapgen_sand", "mapgen_tree", "mapgen_leaves"})
    EXPECT_TRUE(reg().content_id(a)) << a;
  // Ores are registered with the map generator and not as aliases, so the names they place need a
  // check of their own.
  for (const qv::OreDef& ore : world_->server().mapgen().ores()) EXPECT_TRUE(reg().is_known(ore.ore)) << ore.ore;
}

}  // namespace
}  // namespace ashenvael::default_::test

namespace ashenvael::default_::test {
namespace {

// Every name the mod uses is registered: a recipe, drop or alias naming an unknown item is
// reported at start-up and fails here.
TEST(StartUp, NamesOnlyKnownItems) {
  // The test builds its own World, so the log it reads belongs to this start alone.
  World w;
  EXPECT_FALSE(w.ts.log_contains(qv::LogLevel::Error, ""));
  // Reads lines of every level, because a bad name may be reported below Error. The words are
  // searched for anywhere in a line, so a harmless new message containing "unknown" would fail
  // here too.
  for (const std::string& line : w.ts.log_lines()) {
    EXPECT_EQ(line.find("unknown"), std::string::npos) << line;
    EXPECT_EQ(line.find("bad recipe"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace ashenvael::default_::test
