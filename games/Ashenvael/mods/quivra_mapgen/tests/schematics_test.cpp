// The realm's schematic files: each reads, and holds what the code that places it relies on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/mapgen/schematic.h"
#include "games/Ashenvael/mods/quivra_mapgen/tests/fixture.h"

namespace ashenvael::quivra_mapgen {
namespace {

using qv::Vec3s;

std::filesystem::path folder() { return test::mods_dir() / "quivra_mapgen" / "data" / "schematics"; }

// Failures are recorded with EXPECT because ASSERT works only in functions that return void; the
// reader's own error text goes into the message.
qv::Schematic read(const std::string& file) {
  qv::SchematicRead r = qv::read_schematic(folder() / file);
  EXPECT_TRUE(r.schematic) << file << ": " << r.error;
  return r.schematic ? *r.schematic : qv::Schematic{};
}

std::string name_at(const qv::Schematic& s, Vec3s p) { return s.names[s.at(p.x, p.y, p.z).name]; }
// A cell with probability 0 is skipped on placing, so the map keeps what it had there.
bool placed(const qv::Schematic& s, Vec3s p) { return s.at(p.x, p.y, p.z).prob > 0; }

// A creature's cell: air that is placed (it clears), standing on a node that is not air.
void expect_spot(const qv::Schematic& s, Vec3s p, const std::string& file) {
  EXPECT_EQ(name_at(s, p), "air") << file << " at " << p.x << "," << p.y << "," << p.z;
  EXPECT_TRUE(placed(s, p)) << file;
  // Looks one cell down, so p.y must be at least 1, as it is for the spots in this file.
  EXPECT_NE(name_at(s, p - Vec3s{0, 1, 0}), "air") << file << " under " << p.x << "," << p.y << "," << p.z;
}

TEST(RealmSchematics, EveryFileReads) {
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder())) {
    ++files;
    qv::Schematic s = read(e.path().filename().string());
    EXPECT_TRUE(s.valid()) << e.path();
  }
  // The exact count makes a lost or added file show up, so adding a schematic means raising this
  // number.
  EXPECT_EQ(files, 37u);
}

TEST(RealmSchematics, TreesAreFiveWideWithTheirTrunkForcedOverTheSapling) {
  const struct {
    const char* file;
    const char* trunk;
  } trees[] = {{"magictree.vrs", "quivra_mapgen:magic_tree"},
               {"palmtree.vrs", "quivra_mapgen:palm_tree"},
               {"big_tree.vrs", "default:tree"},
               {"wildtree.vrs", "quivra_mapgen:wild_tree"}};
  for (const auto& t : trees) {
    const qv::Schematic s = read(t.file);
    EXPECT_EQ(s.size.x, 5) << t.file;
    EXPECT_EQ(s.size.z, 5) << t.file;
    // The middle of a five-wide square is 2 (cells 0 to 4), and y 1 is the first layer above the
    // ground, where the sapling stands. Force lets the trunk take that cell although it is
    // occupied.
    EXPECT_EQ(name_at(s, {2, 1, 2}), t.trunk) << t.file;
    EXPECT_TRUE(s.at(2, 1, 2).force) << t.file;
    // The ground layer leaves the ground alone.
    for (int z = 0; z < 5; ++z)
      for (int x = 0; x < 5; ++x) EXPECT_FALSE(placed(s, {x, 0, z})) << t.file;
  }
  const qv::Schematic palm = read("palmtree.vrs");
  // This shows that the name is in the file's list, not how many cells use it.
  EXPECT_NE(std::find(palm.names.begin(), palm.names.end(), "quivra_mapgen:coconut"), palm.names.end());
  const qv::Schematic jungle = read("jungletree.vrs");
  EXPECT_NE(std::find(jungle.names.begin(), jungle.names.end(), "wildgrowth:junglevine"), jungle.names.end());
}

TEST(RealmSchematics, VillagersStandInsideTheirBuildings) {
  // The spots are cells counted from each file's lowest corner. The five of village.vrs are the
  // ones, in the same order, at which the village spawner test expects its villagers, so the two
  // lists change together.
  const struct {
    const char* file;
    std::vector<Vec3s> spots;
  } cases[] = {
      {"village.vrs", {{14, 3, 24}, {3, 4, 9}, {13, 4, 7}, {17, 4, 5}, {7, 4, 12}}},
      {"witch_hut.vrs", {{7, 7, 4}}},
      {"pine_village.vrs", {{4, 7, 5}, {6, 3, 18}, {3, 3, 10}}},
      {"savanna_village.vrs", {{6, 6, 2}, {9, 9, 33}}},
      {"world1.vrs", {{5, 3, 4}}},
      {"world5.vrs", {{3, 3, 3}}},
      {"cave.vrs", {{6, 1, 4}}},
  };
  for (const auto& c : cases) {
    const qv::Schematic s = read(c.file);
    for (Vec3s p : c.spots) {
      // Under a roof: something stands above the spot.
      expect_spot(s, p, c.file);
      // One cell other than air anywhere higher in the column is enough: for (7, 7, 4) the search
      // runs from y 8 to the top.
      bool roofed = false;
      for (int y = p.y + 1; y < s.size.y; ++y) roofed |= name_at(s, {p.x, y, p.z}) != "air";
      EXPECT_TRUE(roofed) << c.file;
    }
  }
  // The villager's spot is (6, 1, 4). The cells checked at y 2 are the 5 by 5 square centred above
  // it: x 4 to 8, z 2 to 6.
  const qv::Schematic cave = read("cave.vrs");
  for (int z = 2; z <= 6; ++z)
    for (int x = 4; x <= 8; ++x) EXPECT_EQ(name_at(cave, {x, 2, z}), "air");
}

TEST(RealmSchematics, TheMillCarriesTheWindmillNode) {
  const qv::Schematic s = read("savanna_village.vrs");
  bool found = false;
  // The node may lie up to one cell from (23, 13, 29) along each axis, 27 cells in all.
  for (int dz = -1; dz <= 1; ++dz)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) found |= name_at(s, {23 + dx, 13 + dy, 29 + dz}) == "quivra_mapgen:windmill_node";
  EXPECT_TRUE(found);
}

TEST(RealmSchematics, DungeonsLeaveTheMimicSquareOpenAndHoldTheirChests) {
  for (const char* file : {"dungeon1.vrs", "dungeon2.vrs", "dungeon3.vrs", "dungeon4.vrs", "dungeon5.vrs", "dungeon_retro1.vrs",
                           "dungeon_retro2.vrs"}) {
    const qv::Schematic s = read(file);
    // The mimic chest is set somewhere in x and z 1 to 12 at y 1, so all 144 cells must be air
    // over a floor.
    for (int z = 1; z <= 12; ++z)
      for (int x = 1; x <= 12; ++x) expect_spot(s, {x, 1, z}, file);
    const bool retro = std::string(file).find("retro") != std::string::npos;
    const std::string chest = retro ? "quivra_mapgen:chest_key" : "quivra_mapgen:chest";
    int chests = 0;
    // y starts at 1 because the floor check below reads the cell at y - 1.
    for (int z = 0; z < s.size.z; ++z)
      for (int y = 1; y < s.size.y; ++y)
        for (int x = 0; x < s.size.x; ++x)
          if (name_at(s, {x, y, z}) == chest) {
            ++chests;
            // Key chests stand on retro floors.
            if (retro) {
              // A search for part of the name, so dungeon_tile2 passes as well as dungeon_tile.
              EXPECT_NE(name_at(s, {x, y - 1, z}).find("quivra_mapgen:dungeon_tile"), std::string::npos) << file;
            }
          }
    EXPECT_GE(chests, 2) << file;
  }
}

TEST(RealmSchematics, TheFinalHallIsClosedWithASphereNearTheBoss) {
  const qv::Schematic s = read("ganon_dungeon.vrs");
  EXPECT_EQ(name_at(s, {6, 1, 6}), "quivra_mapgen:ganon_spawn");
  expect_spot(s, {9, 1, 9}, "ganon_dungeon.vrs");
  EXPECT_EQ(name_at(s, {9, 2, 9}), "air");
  // The distance is measured from (9, 2, 9) and ten is included: a sphere at (15, 2, 17) is
  // hypot(6, 0, 8) = 10 away and counts.
  bool sphere = false;
  for (int z = 0; z < s.size.z; ++z)
    for (int y = 0; y < s.size.y; ++y)
      for (int x = 0; x < s.size.x; ++x)
        if (name_at(s, {x, y, z}) == "quivra_mapgen:ganon_sphere")
          sphere |= std::hypot(x - 9, y - 2, z - 9) <= 10;
  EXPECT_TRUE(sphere);
  // Closed: the box's outer faces hold no air.
  for (int z = 0; z < s.size.z; ++z)
    for (int y = 0; y < s.size.y; ++y)
      for (int x = 0; x < s.size.x; ++x) {
        const bool outer = x == 0 || z == 0 || y == 0 || x == s.size.x - 1 || z == s.size.z - 1 || y == s.size.y - 1;
        if (outer) {
          EXPECT_NE(name_at(s, {x, y, z}), "air") << x << "," << y << "," << z;
        }
      }
}

}  // namespace
}  // namespace ashenvael::quivra_mapgen
