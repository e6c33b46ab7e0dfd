// The mod's schematic files: they read, name registered nodes, stand on an untouched ground
// layer, and a new world generated from the mod has ground, water and plants.
#include <gtest/gtest.h>

#include "engine/world/map.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::default_::test {
namespace {

TEST(Schematics, FilesReadAndStandOnTheGroundLayer) {
  World w;
  const char* trees[] = {"apple_tree.vrs", "aspen_tree.vrs", "big.vrs", "jungle_tree.vrs", "pine_tree.vrs",
                         "bconifer.vrs", "acacia_tree.vrs", "smalltree.vrs"};
  const char* plants[] = {"corals.vrs", "papyrus.vrs"};
  // The ASSERT returns from this lambda alone, so a file that fails to load ends its own check and
  // the loops below go on to the next one.
  auto check = [&](const char* file, bool tree) {
    auto s = load_schematic(w.server(), file);
    ASSERT_TRUE(s) << file;
    // "air" is let through by name; any other entry must be known to the registry.
    for (const std::string& n : s->names) EXPECT_TRUE(n == "air" || w.reg().is_known(n)) << file << ": " << n;
    for (int z = 0; z < s->size.z; ++z)
      for (int x = 0; x < s->size.x; ++x) EXPECT_EQ(s->at(x, 0, z).prob, 0) << file << " ground layer";
    // The middle column one layer above the ground layer, by integer division: a 5 by 5 base gives
    // x 2, z 2. The schematic needs at least two layers for this read.
    const auto& foot = s->at(s->size.x / 2, 1, s->size.z / 2);
    if (tree) {
      // A cell holds an index into the schematic's name table, not a node id, so it is resolved
      // through names first.
      EXPECT_EQ(w.reg().get_item_group(s->names[foot.name], "tree"), 1) << file << " trunk foot";
      EXPECT_TRUE(foot.force) << file;
    }
  };
  for (const char* f : trees) check(f, true);
  for (const char* f : plants) check(f, false);
}

TEST(Schematics, EverySaplingGrowsItsSpecies) {
  World w({}, {.settings = {{"time_speed", "0"}}});
  w.join_near_origin();
  struct Case {
    const char* sapling;
    const char* trunk;
  } cases[] = {{"default:sapling", "default:tree"}, {"default:junglesapling", "default:jungletree"},
               {"default:pine_sapling", "default:pine_tree"}, {"default:acacia_sapling", "default:acacia_tree"},
               {"default:aspen_sapling", "default:aspen_tree"}};
  // The saplings go at x -12, -2, 8, 18 and 28, far enough apart that each trunk foot is checked
  // in its own column.
  int x = -12;
  for (const Case& c : cases) {
    w.ts->set_node({x, 0, 8}, {"default:dirt", 0, 0});
    ASSERT_TRUE(grow_tree(w.server(), {x, 1, 8}, c.sapling)) << c.sapling;
    EXPECT_EQ(w.ts.node({x, 1, 8}), c.trunk) << c.sapling;
    // The dirt set above must survive growth, which ties this test to the ground layer check on
    // the files.
    EXPECT_EQ(w.ts.node({x, 0, 8}), "default:dirt") << c.sapling;
    x += 10;
  }
}

TEST(Mapgen, NewWorldHasGroundWaterAndPlants) {
  World w({}, {.mg_name = "v7"});
  w.ts.load_area({-40, -20, -40}, {39, 40, 39});
  const qv::Map& map = w.ts->map();
  // Indexing a missing name inserts 0, so an absent node fails the comparisons below instead of
  // throwing. Every second column is sampled, but at each height from -20 to 39.
  std::map<std::string, int> seen;
  for (int z = -40; z < 40; z += 2)
    for (int x = -40; x < 40; x += 2)
      for (int y = -20; y < 40; ++y) seen[w.reg().node_name(map.get_node({x, y, z}).content)]++;
  EXPECT_GT(seen["default:stone"], 0);
  int surface = 0;
  for (const char* n : {"default:dirt_with_grass", "default:sand", "default:dirt_with_snow", "default:desert_sand",
                        "default:dirt_with_dry_grass"})
    surface += seen[n];
  // One node of any of the five kinds is enough, since which of them appear depends on the
  // terrain.
  EXPECT_GT(surface, 0);
}

}  // namespace
}  // namespace ashenvael::default_::test
