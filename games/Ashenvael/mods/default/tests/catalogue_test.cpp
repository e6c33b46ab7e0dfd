// Checks run over the catalogue tables and what the game registered from them.
#include <gtest/gtest.h>

#include "engine/content/dig.h"
#include "games/Ashenvael/mods/default/catalogue.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::default_::test {
namespace {

class Catalogue : public SharedWorldTest<Catalogue> {};

std::vector<std::string> drop_items(const qv::NodeDef& d) {
  std::vector<std::string> out;
  if (d.drop.item) {
    if (!d.drop.item->empty()) out.push_back(*d.drop.item);
  }
  for (const auto& e : d.drop.items)
    for (const auto& i : e.items) out.push_back(i);
  return out;
}

TEST_F(Catalogue, FamiliesHaveTheirSizes) {
  // stone 15, soils 15, trees 21, ores 13, plants 18, corals 3, other 5, liquids 6.
  EXPECT_EQ(node_catalogue().size(), 15u + 15 + 21 + 13 + 18 + 3 + 5 + 6);
  EXPECT_EQ(fence_catalogue().size(), 5u);
  EXPECT_EQ(tree_species().size(), 5u);
}

TEST_F(Catalogue, EveryDropNamesARegisteredItem) {
  for (const qv::NodeDef* d : reg().all_nodes()) {
    if (d->mod_origin != "default") continue;
    for (const std::string& item : drop_items(*d)) {
      auto stack = qv::ItemStack::parse(item);
      ASSERT_TRUE(stack) << d->name << " drops malformed '" << item << "'";
      EXPECT_TRUE(reg().is_known(stack->name)) << d->name << " drops unknown " << stack->name;
    }
  }
}

TEST_F(Catalogue, RegisteredNodesAreAsTheTableSays) {
  for (const qv::NodeDef& row : node_catalogue()) {
    const qv::NodeDef* d = reg().node_def(row.name);
    ASSERT_TRUE(d) << row.name;
    EXPECT_EQ(d->groups, row.groups) << row.name;
    EXPECT_EQ(d->light_source, row.light_source) << row.name;
    EXPECT_EQ(d->description, row.description) << row.name;
    ASSERT_EQ(d->sounds.size(), row.sounds.size()) << row.name;
    for (const auto& [event, spec] : row.sounds) {
      ASSERT_TRUE(d->sounds.count(event)) << row.name << " " << event;
      EXPECT_EQ(d->sounds.at(event).name, spec.name) << row.name << " " << event;
      EXPECT_FLOAT_EQ(d->sounds.at(event).gain, spec.gain) << row.name << " " << event;
    }
  }
}

// Which sound set each node uses, by the families of the catalogue.
TEST_F(Catalogue, NodesUseTheirFamilysSoundSet) {
  struct Case {
    qv::NodeSounds expected;
    std::vector<std::string> names;
  };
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
      ASSERT_EQ(d->sounds.size(), c.expected.size()) << name;
      for (const auto& [event, spec] : c.expected) EXPECT_EQ(d->sounds.at(event).name, spec.name) << name << " " << event;
    }
  // Covered dirts keep the dirt set with only the footstep replaced.
  const qv::NodeDef* grass = reg().node_def("default:dirt_with_grass");
  EXPECT_EQ(grass->sounds.at("footstep").name, "default_grass_footstep");
  EXPECT_FLOAT_EQ(grass->sounds.at("footstep").gain, 0.25f);
  EXPECT_EQ(grass->sounds.at("dug").name, node_sound_dirt_defaults().at("dug").name);
  const qv::NodeDef* snow = reg().node_def("default:snow");
  EXPECT_EQ(snow->sounds.at("dig").name, "default_snow_footstep");
  EXPECT_FLOAT_EQ(snow->sounds.at("dug").gain, 0.2f);
}

TEST_F(Catalogue, ShapesFollowTheirDrawtype) {
  for (const qv::NodeDef& row : node_catalogue()) {
    const qv::NodeDef* d = reg().node_def(row.name);
    if (d->drawtype == "plantlike") {
      EXPECT_EQ(d->paramtype, "light") << d->name;
      EXPECT_TRUE(d->sunlight_propagates) << d->name;
      EXPECT_TRUE(d->selection_box.is_set()) << d->name;
    }
    if (d->groups.count("attached_node")) {
      EXPECT_FALSE(d->walkable) << d->name;
    }
    if (d->groups.count("leafdecay")) {
      EXPECT_EQ(d->groups.at("leafdecay"), 3) << d->name;
    }
    if (d->paramtype2 == "facedir" && d->has_place_param2) {
      EXPECT_EQ(d->place_param2, 0) << d->name;
    }
    EXPECT_FALSE(d->tiles.empty()) << d->name;
  }
}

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

TEST_F(Catalogue, TreeSpeciesCarryTheirLevels) {
  for (const Species& sp : tree_species()) {
    EXPECT_EQ(reg().get_item_group(sp.trunk, "choppy"), sp.choppy) << sp.trunk;
    EXPECT_EQ(reg().get_item_group(sp.planks, "choppy"), sp.choppy) << sp.planks;
    EXPECT_EQ(reg().get_item_group(sp.trunk, "flammable"), sp.flammable) << sp.trunk;
    EXPECT_EQ(reg().get_item_group(sp.sapling, "flammable"), sp.flammable) << sp.sapling;
    EXPECT_EQ(reg().get_item_group(sp.trunk, "tree"), 1);
    EXPECT_EQ(reg().get_item_group(sp.planks, "wood"), 1);
    // Leaves give their own sapling 1 in 20, else themselves.
    const qv::NodeDef* leaves = reg().node_def(sp.leaves);
    ASSERT_EQ(leaves->drop.items.size(), 2u);
    EXPECT_EQ(leaves->drop.items[0].items[0], sp.sapling);
    EXPECT_EQ(leaves->drop.items[0].rarity, 20);
    EXPECT_EQ(leaves->drop.items[1].items[0], sp.leaves);
  }
}

TEST_F(Catalogue, PlainDropsAndLevels) {
  auto first = [](int, int hi) { return hi; };  // never the rare entry
  struct Case {
    const char* node;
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
  auto always = [](int lo, int) { return lo; };
  EXPECT_EQ(qv::get_node_drops(*reg().node_def("default:gravel"), "", always)[0].item, "default:flint");
  EXPECT_EQ(reg().get_item_group("default:goldblock", "level"), 0);
  for (const char* n : {"default:steelblock", "default:copperblock", "default:bronzeblock", "default:obsidian"})
    EXPECT_EQ(reg().get_item_group(n, "level"), 2) << n;
  EXPECT_EQ(reg().get_item_group("default:diamondblock", "level"), 3);
}

TEST_F(Catalogue, CloudCannotBeDugByAnything) {
  const qv::NodeDef* cloud = reg().node_def("default:cloud");
  for (const qv::ItemDef* item : reg().all_items()) {
    if (!item->tool_capabilities) continue;
    EXPECT_FALSE(qv::get_dig_params(cloud->groups, *item->tool_capabilities).diggable) << item->name;
  }
}

TEST_F(Catalogue, LiquidsComeInPairs) {
  struct Case {
    const char* source;
    const char* flowing;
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
      EXPECT_EQ(d->liquid_alternative_source, c.source) << name;
      EXPECT_EQ(d->liquid_alternative_flowing, c.flowing) << name;
      EXPECT_EQ(d->liquid_range, c.range) << name;
      EXPECT_EQ(d->liquid_viscosity, c.viscosity) << name;
      EXPECT_EQ(d->liquid_renewable, c.renewable) << name;
      EXPECT_EQ(d->light_source, c.light) << name;
      EXPECT_EQ(d->damage_per_second, c.damage) << name;
      EXPECT_FALSE(d->pointable || d->diggable || d->walkable) << name;
      EXPECT_TRUE(d->buildable_to) << name;
      EXPECT_EQ(d->drowning, 1) << name;
      EXPECT_EQ(d->groups.count("not_in_creative_inventory") != 0, name == c.flowing) << name;
      EXPECT_EQ(d->liquidtype, name == c.source ? "source" : "flowing") << name;
    }
}

TEST_F(Catalogue, FencesAreMadeByTheHelper) {
  for (const FenceRow& f : fence_catalogue()) {
    const qv::NodeDef* d = reg().node_def(f.name);
    ASSERT_TRUE(d) << f.name;
    EXPECT_EQ(d->description, f.def.description);
    EXPECT_EQ(d->groups.at("fence"), 1);
    EXPECT_EQ(d->node_box.type, "connected");
    const std::string planks = reg().node_def(f.def.material)->tiles[0].name;
    EXPECT_EQ(d->inventory_image,
              "default_fence_overlay.png^" + planks + "^default_fence_overlay.png^[makealpha:255,126,126");
  }
  EXPECT_EQ(reg().node_def("default:fence_wood")->inventory_image,
            "default_fence_overlay.png^default_wood.png^default_fence_overlay.png^[makealpha:255,126,126");
}

TEST_F(Catalogue, MapgenAliasesNameRegisteredNodes) {
  int count = 0;
  for (const auto& [alias, target] : reg().aliases()) {
    EXPECT_TRUE(reg().is_known(target)) << alias << " -> " << target;
    if (alias.rfind("mapgen_", 0) == 0) ++count;
  }
  EXPECT_GE(count, 20);
  for (const char* a : {"mapgen_stone", "mapgen_water_source", "mapgen_river_water_source", "mapgen_lava_source",
                        "mapgen_dirt", "mapgen_dirt_with_grass", "mapgen_sand", "mapgen_tree", "mapgen_leaves"})
    EXPECT_TRUE(reg().content_id(a)) << a;
  for (const qv::OreDef& ore : world_->server().mapgen().ores()) EXPECT_TRUE(reg().is_known(ore.ore)) << ore.ore;
}

}  // namespace
}  // namespace ashenvael::default_::test

namespace ashenvael::default_::test {
namespace {

// Every name the mod uses is registered: a recipe, drop or alias naming an unknown item is
// reported at start-up and fails here.
TEST(StartUp, NamesOnlyKnownItems) {
  World w;
  EXPECT_FALSE(w.ts.log_contains(qv::LogLevel::Error, ""));
  for (const std::string& line : w.ts.log_lines()) {
    EXPECT_EQ(line.find("unknown"), std::string::npos) << line;
    EXPECT_EQ(line.find("bad recipe"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace ashenvael::default_::test
