// The tree builders on a buffer of their own: same seed same tree, trunks around obstacles,
// leaves only into air, nothing outside the box, jungle roots on a ledge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::default_::test {
namespace {

using qv::ContentId;
using qv::VoxelBox;

struct Trees : ::testing::Test {
  Trees() : ids(tree_nodes(w.server())), stone(*w.ts->map().nodes().id("default:stone")) {}
  // The box sapling growth reads around a sapling at the origin, all air.
  std::vector<ContentId> air(const VoxelBox& box) { return std::vector<ContentId>(box.volume(), ids.air); }
  int count(const std::vector<ContentId>& data, ContentId id) { return static_cast<int>(std::count(data.begin(), data.end(), id)); }
  World w;
  TreeNodes ids;
  ContentId stone;
  const Vec3s sapling{0, 0, 0};
  const VoxelBox box{{-16, -1, -16}, {16, 16, 16}};
};

TEST_F(Trees, TheSameSeedGivesTheSameTreeAndTheFlagGivesApples) {
  int apple_trees = 0;
  for (int seed = 1; seed <= 40; ++seed) {
    auto a = air(box), b = air(box), plain = air(box);
    grow_tree(a, box, sapling, true, seed, ids);
    grow_tree(b, box, sapling, true, seed, ids);
    grow_tree(plain, box, sapling, false, seed, ids);
    EXPECT_EQ(a, b) << seed;
    EXPECT_EQ(count(plain, ids.apple), 0) << seed;
    apple_trees += count(a, ids.apple) > 0;
    const int trunk = count(plain, ids.tree);
    EXPECT_TRUE(trunk == 4 || trunk == 5) << seed;
    // The crown: within 2 of the trunk, at most 6 above the sapling.
    for (size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] != ids.leaves) continue;
      const Vec3s p = box.position(i);
      EXPECT_TRUE(std::abs(p.x) <= 2 && std::abs(p.z) <= 2 && p.y >= 2 && p.y <= 6) << seed;
    }
  }
  EXPECT_GT(apple_trees, 10);
}

TEST_F(Trees, TheTrunkGoesAroundABlockAndLeavesStopAtAWall) {
  auto data = air(box);
  data[box.index({0, 2, 0})] = stone;
  for (int y = -1; y <= 16; ++y)
    for (int z = -16; z <= 16; ++z) data[box.index({2, y, z})] = stone;  // a wall at x = 2
  grow_tree(data, box, sapling, false, 7, ids);
  EXPECT_EQ(data[box.index({0, 0, 0})], ids.tree);
  EXPECT_EQ(data[box.index({0, 1, 0})], ids.tree);
  EXPECT_EQ(data[box.index({0, 2, 0})], stone);
  EXPECT_EQ(data[box.index({0, 3, 0})], ids.tree);
  EXPECT_EQ(count(data, stone), 1 + 18 * 33) << "leaves replace no stone";
}

TEST_F(Trees, LeavesGoIntoUnloadedCellsAndTheSaplingCellAlwaysTakesTheTrunk) {
  auto data = std::vector<ContentId>(box.volume(), ids.ignore);
  data[box.index(sapling)] = ids.leaves;  // stands for the sapling node
  grow_tree(data, box, sapling, false, 3, ids);
  EXPECT_EQ(data[box.index(sapling)], ids.tree);
  EXPECT_EQ(data[box.index({0, 1, 0})], ids.ignore) << "a trunk needs air";
  EXPECT_GT(count(data, ids.leaves), 20);
}

TEST_F(Trees, ATreeAtTheEdgeOfTheBoxIsCutOff) {
  const VoxelBox small{{0, 0, 0}, {1, 3, 1}};  // the sapling in a corner, the trunk taller than the box
  auto data = air(small);
  grow_tree(data, small, sapling, false, 11, ids);
  for (int y = 0; y <= 3; ++y) EXPECT_EQ(data[small.index({0, y, 0})], ids.tree) << y;
  EXPECT_GT(count(data, ids.leaves), 0) << "the part of the crown inside the box";
  auto jungle = air(small);
  grow_jungletree(jungle, small, sapling, 11, ids);
  for (int y = 0; y <= 3; ++y) EXPECT_EQ(jungle[small.index({0, y, 0})], ids.jungletree) << y;
}

TEST_F(Trees, AJungleTreeOnALedgePutsRootsIntoTheAirBelow) {
  auto data = air(box);
  // Ground under the sapling and its x ≥ 0 side; air below the x = -1 side.
  for (int x = 0; x <= 1; ++x)
    for (int z = -1; z <= 1; ++z) data[box.index({x, -1, z})] = stone;
  grow_jungletree(data, box, sapling, 5, ids);
  int trunk = 0;
  while (data[box.index({0, trunk, 0})] == ids.jungletree) ++trunk;
  EXPECT_GE(trunk, 8);
  EXPECT_LE(trunk, 12);
  int roots = 0;
  for (int x = -1; x <= 1; ++x)
    for (int z = -1; z <= 1; ++z) {
      if (x == 0 && z == 0) continue;
      const bool below = data[box.index({x, -1, z})] == ids.jungletree;
      const bool level = data[box.index({x, 0, z})] == ids.jungletree;
      EXPECT_FALSE(below && level);
      if (x == -1) {
        EXPECT_FALSE(level) << "air below takes the root";
      } else {
        EXPECT_FALSE(below) << "ground below: the root stands beside the sapling";
      }
      roots += below || level;
    }
  EXPECT_GT(roots, 0);
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] != ids.jungleleaves) continue;
    const Vec3s p = box.position(i);
    EXPECT_TRUE(std::abs(p.x) <= 3 && std::abs(p.z) <= 3 && p.y <= 13);
  }
}

}  // namespace
}  // namespace fernholt::default_::test
