// End-to-end behaviours of the catalogue's nodes through a running server.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>

#include "engine/world/map.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::default_::test {
namespace {

using qv::Vec3s;

// Builds small scenes in a running server, acts on them as a player and checks which nodes are
// there afterwards. set_layers takes one string per height, going up from the base position;
// characters run along x and a line break moves on to the next z. place and dig act for alice,
// while step lets timers, growth, decay and liquids do their work. The fixture makes a new world
// for each test, so scenes need to keep apart only within one test.
class Nodes : public ::testing::Test {
 protected:
  // A time speed of 0 holds the time of day still. Some tests step for thousands of seconds and
  // depend on light, which nightfall would take away.
  Nodes() : w({}, {.settings = {{"time_speed", "0"}}}) { w.join_near_origin(); }
  qv::testing::TestServer& ts() { return w.ts; }
  std::string wielded() { return ts().player("alice").get_wielded_item().to_string(); }
  World w;
};

TEST_F(Nodes, PlacingGrassDrawsAStageAndTakesOneItem) {
  std::string row(6, 'd');
  ts().set_layers({-2, 0, 0}, {row}, {{'d', "default:dirt"}});
  ts().wield("alice", "default:grass_1 10");
  std::set<std::string> stages;
  for (int x = -2; x <= 3; ++x) {
    // The first position is the node clicked on and the second is where the new node goes.
    ASSERT_TRUE(ts().place("alice", {x, 0, 0}, {x, 1, 0}).ok);
    const std::string n = ts().node({x, 1, 0});
    // Matches the name from its start, so each numbered stage of grass passes.
    EXPECT_EQ(n.rfind("default:grass_", 0), 0u) << n;
    stages.insert(n);
  }
  // Six placements that all gave the same stage would mean that no stage is drawn.
  EXPECT_GT(stages.size(), 1u);
  EXPECT_EQ(wielded(), "default:grass_1 4");  // 10 - 6
  // A refused placement (the place is taken) keeps the whole stack.
  ts().set_layers({0, 2, 1}, {"s"}, {{'s', "default:stone"}});
  ts().wield("alice", "default:dry_grass_1 10");
  ts().place("alice", {0, 1, 1}, {0, 2, 1});
  EXPECT_EQ(ts().node({0, 2, 1}), "default:stone");
  EXPECT_EQ(wielded(), "default:dry_grass_1 10");
}

TEST_F(Nodes, ApplePlacedByAPlayerIsMarked) {
  ts().set_layers({0, 0, 0}, {"dd"}, {{'d', "default:dirt"}});
  ts().wield("alice", "default:apple 2");
  ASSERT_TRUE(ts().place("alice", {0, 0, 0}, {0, 1, 0}).ok);
  // param2 tells the two apples apart: 1 for one placed by a player, 0 for one set straight into
  // the map.
  EXPECT_EQ(ts()->map().get_node({0, 1, 0}).param2, 1);
  ts()->set_node({1, 1, 0}, {"default:apple", 0, 0});
  EXPECT_EQ(ts()->map().get_node({1, 1, 0}).param2, 0);
}

TEST_F(Nodes, DiggingPapyrusDigsTheStalkAbove) {
  ts().set_layers({0, 0, 0}, {"d", "p", "p", "p"}, {{'d', "default:dirt"}, {'p', "default:papyrus"}});
  ts().wield("alice", "");
  ASSERT_TRUE(ts().dig("alice", {0, 1, 0}).ok);
  // Only the lowest stalk at y 1 is dug by hand; the ones at 2 and 3 have to follow, and all three
  // end up in the inventory.
  for (int y = 1; y <= 3; ++y) EXPECT_EQ(ts().node({0, y, 0}), "air") << y;
  EXPECT_EQ(ts().player("alice").inventory().get_list("main")->count_item("default:papyrus"), 3);
}

TEST_F(Nodes, SnowTurnsOnlyPlainGrassIntoSnowyDirt) {
  ts().set_layers({0, 0, 0}, {"gGHy"},
                  {{'g', "default:dirt_with_grass"}, {'G', "default:dirt_with_grass2"},
                   {'H', "default:dirt_with_grass3"}, {'y', "default:dirt_with_dry_grass"}});
  ts().wield("alice", "default:snow 10");
  // All four placements succeed, so the ground below alone tells which kinds of grass turn snowy.
  for (int x = 0; x < 4; ++x) ASSERT_TRUE(ts().place("alice", {x, 0, 0}, {x, 1, 0}).ok);
  EXPECT_EQ(ts().node({0, 0, 0}), "default:dirt_with_snow");
  EXPECT_EQ(ts().node({1, 0, 0}), "default:dirt_with_grass2");
  EXPECT_EQ(ts().node({2, 0, 0}), "default:dirt_with_grass3");
  EXPECT_EQ(ts().node({3, 0, 0}), "default:dirt_with_dry_grass");
  // A snow block does the same.
  ts().set_layers({0, 2, 2}, {"g", "b"}, {{'g', "default:dirt_with_grass"}, {'b', "default:snowblock"}});
  // This snow block was written by set_layers and not placed by a player, so the change does not
  // hang on the placing.
  EXPECT_EQ(ts().node({0, 2, 2}), "default:dirt_with_snow");
}

TEST_F(Nodes, SaplingTimerIsBetween2400And4800Seconds) {
  for (int x = -2; x <= 2; ++x) {
    ts()->set_node({x, 0, 3}, {"default:sapling", 0, 0});
    // The timeout is read straight after the node is set. Five saplings give five samples, and
    // both limits are allowed values.
    const float t = ts()->map().timer({x, 0, 3}).timeout;
    EXPECT_GE(t, 2400.0f);
    EXPECT_LE(t, 4800.0f);
  }
}

TEST_F(Nodes, SaplingGrowsIntoATreeInLightWithRoom) {
  // Three saplings on dirt: open sky, under a roof, and with stone in the trunk's way.
  ts().set_layers({0, 0, 0}, {"d.d.d", "s.s.s", ".....", "....x"},
                  {{'d', "default:dirt"}, {'s', "default:sapling"}, {'x', "default:stone"}});
  ts().set_layers({2, 5, 0}, {"x"}, {{'x', "default:stone"}});
  // The roof spans x 0 to 4 and z -2 to 2 at y 6, centred on the second sapling, which also has a
  // stone at y 5. The first sapling stands below the roof's edge, with open space beside it, and
  // must still grow.
  for (int dx = -2; dx <= 2; ++dx)
    for (int dz = -2; dz <= 2; ++dz) ts()->set_node({2 + dx, 6, dz}, {"default:stone", 0, 0});
  // Longer than the greatest sapling timeout of 4800 s, so each timer runs out at least once.
  ts().step(4900, 50);
  EXPECT_EQ(ts().node({0, 1, 0}), "default:tree");
  EXPECT_EQ(ts().node({0, 4, 0}), "default:tree");
  EXPECT_EQ(ts().node({0, 7, 0}), "default:leaves");
  EXPECT_EQ(ts().node({2, 1, 0}), "default:sapling");  // too dark under the roof
  EXPECT_EQ(ts().node({4, 1, 0}), "default:sapling");  // no room for the trunk
  // A sapling that could not grow keeps its timer running and so gets another try.
  EXPECT_TRUE(ts()->map().timer({2, 1, 0}).is_started());
}

TEST_F(Nodes, LeavesWithoutATrunkDecay) {
  // Row y 3 has the trunk at x 0 and a leaf at x 6, too far away to be held. The apple sits on
  // that leaf at y 4 and must go as well.
  ts().set_layers({0, 3, 0}, {"t.....l", "l.....L"}, {{'t', "default:tree"}, {'l', "default:leaves"}, {'L', "default:apple"}});
  ts().wield("alice", "default:leaves");
  ASSERT_TRUE(ts().place("alice", {0, 4, 0}, {0, 5, 0}).ok);
  ts()->map().remove_node({0, 4, 0});  // its support goes; placed leaves stay anyway
  ts().step(120, 1);
  EXPECT_EQ(ts().node({0, 3, 0}), "default:tree");
  EXPECT_EQ(ts().node({0, 5, 0}), "default:leaves");  // placed by a player
  EXPECT_EQ(ts().node({6, 3, 0}), "air");
  EXPECT_EQ(ts().node({6, 4, 0}), "air");
  // Leaves near a trunk stay.
  ts().set_layers({-2, 3, 3}, {"tl"}, {{'t', "default:tree"}, {'l', "default:leaves"}});
  ts().step(60, 1);
  EXPECT_EQ(ts().node({-1, 3, 3}), "default:leaves");
}

// A leaf that stood by a trunk for a while and then loses it: what changes around it decides,
// not what it found before. Each case has its own row, 4 nodes apart (out of each other's reach).
TEST_F(Nodes, LeavesFollowTheirTrunkAfterItChanges) {
  struct Case {
    const char* what;
    // With the leaf at x 2, a trunk at x 5 is 3 nodes away and holds it, while one at x 6 is 4
    // away and does not.
    std::string after;  // the row once the leaf has stood half a minute
    const char* leaf;   // the leaf (third in the row) a minute later
  };
  const Case cases[] = {
      {"trunk dug", "..l", "air"},
      {"trunk dug, another one within reach", "..l..t", "default:leaves"},
      {"trunk dug, another one out of reach", "..l...t", "air"},
      {"trunk turned into another wood", "j.l", "default:leaves"},
  };
  // The dot is mapped to air here, so writing a row also clears cells.
  const std::map<char, std::string> key{
      {'t', "default:tree"}, {'j', "default:jungletree"}, {'l', "default:leaves"}, {'.', "air"}};
  // Gives z -8, -4, 0 and 4 for the four cases, one node more than the reach of 3.
  auto row = [](size_t i) { return Vec3s{0, 3, static_cast<int>(4 * i) - 8}; };
  for (size_t i = 0; i < std::size(cases); ++i) ts().set_layers(row(i), {"t.l...."}, key);
  ts().step(30, 2);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Makes sure that the leaf lasted while its trunk stood; otherwise the result after the change
    // would mean nothing.
    ASSERT_EQ(ts().node(row(i) + Vec3s{2, 0, 0}), "default:leaves") << cases[i].what;
    // Clears all seven cells, the leaf included, so that the row then holds exactly what the case
    // spells out.
    ts().set_layers(row(i), {"......."}, key);
    ts().set_layers(row(i), {cases[i].after}, key);
  }
  ts().step(60, 2);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ts().node(row(i) + Vec3s{2, 0, 0}), cases[i].leaf) << cases[i].what;
}

TEST_F(Nodes, GrassSpreadsInLightAndDiesUnderCover) {
  // Bare dirt at x 0 touches the open grass at x 1. The grass at x 3 has a stone on top and stands
  // apart behind a gap.
  ts().set_layers({0, 0, 0}, {"dg.G", "...s"},
                  {{'d', "default:dirt"}, {'g', "default:dirt_with_grass"}, {'G', "default:dirt_with_grass"},
                   {'s', "default:stone"}});
  ts().step(1800, 1);
  EXPECT_EQ(ts().node({0, 0, 0}), "default:dirt_with_grass");
  EXPECT_EQ(ts().node({3, 0, 0}), "default:dirt");
}

TEST_F(Nodes, WaterCoolsLavaSourceIntoObsidian) {
  const std::string walls = "xxxx\nx..x\nxxxx";
  // A closed stone box with a floor, a ring of walls and a lid. It leaves two free cells at x 0
  // and 1, z 3, so the liquids touch and cannot run off.
  ts().set_layers({-1, -1, 2}, {"xxxx\nxxxx\nxxxx", walls, "xxxx\nxxxx\nxxxx"}, {{'x', "default:stone"}});
  ts()->set_node({0, 0, 3}, {"default:lava_source", 0, 0});
  ts()->set_node({1, 0, 3}, {"default:water_source", 0, 0});
  ts().step(30, 0.5f);
  EXPECT_EQ(ts().node({0, 0, 3}), "default:obsidian");
}

TEST_F(Nodes, TorchMountsOnFloorWallAndCeiling) {
  // A niche open to one side: floor at y 0, ceiling at y 3, a wall at z 1 and two free cells at y
  // 1 and 2.
  ts().set_layers({0, 0, 0}, {"x\nx", ".\nx", ".\nx", "x\nx"}, {{'x', "default:stone"}});
  ts().wield("alice", "default:torch 5");
  ASSERT_TRUE(ts().place("alice", {0, 0, 0}, {0, 1, 0}).ok);
  EXPECT_EQ(ts().node({0, 1, 0}), "default:torch");
  // Clicking the wall at z 1 puts the torch beside it, so the wall form is chosen.
  ASSERT_TRUE(ts().place("alice", {0, 2, 1}, {0, 2, 0}).ok);
  EXPECT_EQ(ts().node({0, 2, 0}), "default:torch_wall");
  EXPECT_EQ(wielded(), "default:torch 3");
  EXPECT_EQ(ts()->map().get_artificial_light({0, 2, 0}).value_or(0), kLightMax - 1);
  // Emptying the hand also removes the 3 torches left there, so the count of 1 below comes from
  // the dug wall torch alone, which turns back into the plain item.
  ts().wield("alice", "");
  ASSERT_TRUE(ts().dig("alice", {0, 2, 0}).ok);
  EXPECT_EQ(ts().player("alice").inventory().get_list("main")->count_item("default:torch"), 1);
  // A torch under a ceiling hangs there.
  ts().wield("alice", "default:torch");
  ASSERT_TRUE(ts().place("alice", {0, 3, 0}, {0, 2, 0}).ok);
  EXPECT_EQ(ts().node({0, 2, 0}), "default:torch_ceiling");
}

TEST_F(Nodes, RiverWaterStaysNarrow) {
  // Two channels on a stone floor, a low wall between them.
  std::string floor, walls;
  for (int z = 0; z < 5; ++z) {
    floor += std::string(13, 'x') + (z < 4 ? "\n" : "");
    // The row at z 2 is the low wall, which leaves channels at z 0 to 1 and z 3 to 4.
    walls += std::string(13, z == 2 ? 'x' : '.') + (z < 4 ? "\n" : "");
  }
  ts().set_layers({-6, -1, 0}, {floor, walls}, {{'x', "default:stone"}});
  ts()->set_node({-4, 0, 0}, {"default:river_water_source", 0, 0});
  ts()->set_node({-4, 0, 4}, {"default:water_source", 0, 0});
  ts().step(20, 0.5f);
  EXPECT_EQ(ts().node({-3, 0, 0}), "default:river_water_flowing");
  EXPECT_EQ(ts().node({-2, 0, 0}), "default:river_water_flowing");
  // River water covers x -3 and -2 and stops, two nodes from its source at x -4. Plain water from
  // the same x gets at least as far as x 0.
  EXPECT_EQ(ts().node({-1, 0, 0}), "air");
  EXPECT_EQ(ts().node({0, 0, 4}), "default:water_flowing");
}

}  // namespace
}  // namespace ashenvael::default_::test
