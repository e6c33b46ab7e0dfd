/*
 * Checks the conversions between points, nodes and blocks, the text form of positions, and the
 * basic vector arithmetic. Points round to nodes, nodes split into a block and a place inside it,
 * and the two parts must join into the same node again. Most cases sit at zero, at the world's
 * edges or beyond the number range, where truncation, overflow or NaN would give a wrong node.
 */
#include "engine/core/pos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <unordered_set>

namespace qv {
namespace {

TEST(PosTest, BlockConversionsAcrossZero) {
  struct Case {
    Vec3s node;
    Vec3s block;
    InBlockPos in;
  };
  // Blocks are 16 nodes wide and division rounds down. Node -17 is in block -2 at place 15, since
  // -2 * 16 + 15 = -17; rounding toward zero would give block -1.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {{15, 16, 17}, {0, 1, 1}, {15, 0, 1}},
      {{-1, -16, -17}, {-1, -1, -2}, {15, 0, 15}},
      {{kWorldMin, kWorldMax, -32768}, {-1932, 1932, -2048}, {0, 15, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_string(c.node));
    EXPECT_EQ(block_of(c.node).p, c.block);
    EXPECT_EQ(in_block(c.node), c.in);
    EXPECT_EQ(node_at(block_of(c.node), in_block(c.node)), c.node);
  }
  // x counts single steps, y steps of 16 and z steps of 256, so (1,2,3) gives 1 + 32 + 768 = 801.
  EXPECT_EQ((InBlockPos{1, 2, 3}.index()), 1 + 2 * 16 + 3 * 256);
}

TEST(PosTest, TheNodeOfAPointIsFloorOfItPlusAHalf) {
  // A node n holds [n - 0.5, n + 0.5): a point on the face between two nodes is in the upper
  // one, on the negative side as on the positive side.
  struct Case {
    double v;
    int node;
  } cases[] = {{0.0, 0},     {0.49, 0},   {0.5, 1},    {0.51, 1},   {1.5, 2},    {2.49999, 2},
               {-0.49, 0},   {-0.5, 0},   {-0.51, -1}, {-1.5, -1},  {-3.5, -3},  {-3.51, -4},
               {-4.0, -4},   {-4.49, -4}, {-4.5, -4},  {-4.51, -5}, {0.49999999999999994, 0},
               {-30912.5, -30912}, {30927.49, 30927}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    // -3.5 gives floor(-3.0) = -3, and -3.51 gives floor(-3.01) = -4. For 0.49999999999999994 a
    // plain addition of 0.5 rounds up to 1.0 in double, yet the node must be 0.
    EXPECT_EQ(node_coord(c.v), c.node);
    // The y part takes the mirrored value: 0.5 goes to node 1 but -0.5 to node 0, so its result is
    // not simply -c.node.
    EXPECT_EQ(round_to_node(Vec3d{c.v, -c.v, c.v}), (Vec3s{c.node, node_coord(-c.v), c.node}));
    // The expectation uses the value after the cast, not c.node: 0.49999999999999994 becomes 0.5f,
    // which belongs to node 1.
    EXPECT_EQ(round_to_node(Vec3f{static_cast<float>(c.v), 0, 0}).x, node_coord(static_cast<float>(c.v)));
  }
  // The float overload: the largest float below one half stays in node 0.
  EXPECT_EQ(round_to_node(Vec3f{0.49999997f, -0.49999997f, -3.5f}), (Vec3s{0, 0, -3}));
}

TEST(PosTest, TextForNodesAndObjects) {
  EXPECT_EQ(to_string(Vec3s{1, -2, 30000}), "(1,-2,30000)");
  // A float position prints its own shortest form, not the double expansion of the float.
  EXPECT_EQ(to_string(Vec3f{0.1f, -2.0f, 1.25f}), "(0.1,-2,1.25)");
  EXPECT_EQ(to_string(Vec3d{0.1, 1e20, -0.0}), "(0.1,1e+20,-0)");
}

TEST(PosTest, ParseAcceptsSpacesAndRoundTrips) {
  EXPECT_EQ(parse_node_pos(" ( 1, -2 ,3 ) "), (Vec3s{1, -2, 3}));
  // 31000 is itself still allowed; 31001 is refused further down.
  EXPECT_EQ(parse_node_pos("(-31000,31000,0)"), (Vec3s{-31000, 31000, 0}));
  EXPECT_EQ(parse_object_pos("(-31000,30999.75,0)"), (Vec3d{-31000, 30999.75, 0}));
  EXPECT_EQ(parse_object_pos("(1.5,-2,3e2)"), (Vec3d{1.5, -2, 300}));
  Vec3d p{0.1, -123.456, 1e-7};
  // Compared without tolerance, so the text has to hold enough digits to restore each double
  // exactly.
  EXPECT_EQ(parse_object_pos(to_string(p)), p);
}

TEST(PosTest, ParseRefusesMalformedText) {
  // A node position needs exactly three whole decimal numbers in brackets with nothing after them.
  // 32768 and -32769 also lie just outside 16 bits.
  const char* bad_nodes[] = {"",          "1,2,3",     "(1,2)",     "(1,2,3,4)", "(1,,3)",      "(1,2,3",
                             "1,2,3)",    "(1.5,2,3)", "(a,2,3)",   "(1,2,3)x",  "(32768,0,0)", "(0,-32769,0)",
                             "(1 2,3,4)", "( , , )",   "(0x1,2,3)", "(+-1,2,3)"};
  for (const char* t : bad_nodes) EXPECT_FALSE(parse_node_pos(t)) << t;
  const char* bad_objects[] = {"(1,2)", "(nan,0,0)", "(inf,0,0)", "(1e999,0,0)", "(1.2.3,0,0)", "(1e,0,0)", "(.,0,0)"};
  for (const char* t : bad_objects) EXPECT_FALSE(parse_object_pos(t)) << t;
}

TEST(PosTest, PositionsPastTheLimitsAreRefused) {
  const char* bad_nodes[] = {"(31001,0,0)", "(0,-31001,0)", "(-32768,32767,0)", "(0,0,2147483648)"};
  for (const char* t : bad_nodes) EXPECT_FALSE(parse_node_pos(t)) << t;
  // The limit applies to the value before rounding: -31000.5 is refused although it is only half a
  // node outside.
  const char* bad_objects[] = {"(1e30,0,0)", "(0,2147483648,0)", "(0,0,1e39)", "(40000,10,0)", "(0,-31000.5,0)"};
  for (const char* t : bad_objects) EXPECT_FALSE(parse_object_pos(t)) << t;
  EXPECT_TRUE(within_position_limits(Vec3d{31000, -31000, 0}));
  // NaN compares false with everything, so a check that only asks whether a value is too large or
  // too small would let it pass.
  const Vec3d outside[] = {{31000.01, 0, 0}, {0, -1e30, 0}, {0, 0, std::nan("")}, {HUGE_VAL, 0, 0}};
  for (const Vec3d& p : outside) EXPECT_FALSE(within_position_limits(p)) << to_string(p);
  EXPECT_FALSE(within_position_limits(Vec3f{1e30f, 0, 0}));
}

TEST(PosTest, RoundToNodeIsDefinedForEveryValue) {
  const float inf = std::numeric_limits<float>::infinity();
  // Converting an out-of-range float or NaN to an integer is undefined in C++, so the result is
  // held to the 16-bit range and NaN becomes 0.
  EXPECT_EQ(round_to_node(Vec3f{1e30f, -1e30f, std::nanf("")}), (Vec3s{32767, -32768, 0}));
  // 2147483648 is 2^31, the first whole value past a 32-bit int.
  EXPECT_EQ(round_to_node(Vec3f{inf, -inf, 2147483648.0f}), (Vec3s{32767, -32768, 32767}));
  EXPECT_EQ(round_to_node(Vec3d{1e300, -40000.5, 30000.4}), (Vec3s{32767, -32768, 30000}));
}

TEST(PosTest, HashSpreadsNearbyPositions) {
  // Stores the hashes, not the positions, so a single collision among the 4096 neighbours makes
  // the set smaller.
  std::unordered_set<size_t> seen;
  for (int x = -8; x < 8; ++x)
    for (int y = -8; y < 8; ++y)
      for (int z = -8; z < 8; ++z) seen.insert(std::hash<Vec3s>{}(Vec3s{x, y, z}));
  EXPECT_EQ(seen.size(), 16u * 16u * 16u);
}

TEST(PosTest, VectorOperations) {
  Vec3f a{1, 2, 3}, b{4, 5, 6};
  // Worked out by part: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6 and 1*5 - 2*4 = -3.
  EXPECT_EQ(a.cross(b), (Vec3f{-3, 6, -3}));
  EXPECT_FLOAT_EQ(a.dot(b), 32);
  // A zero vector stays zero; dividing by its length would give NaN, which equals nothing, and the
  // check would fail.
  EXPECT_EQ(Vec3f{}.normalize(), Vec3f{});
  EXPECT_FLOAT_EQ((Vec3f{3, 0, 4}).normalize().length(), 1.0f);
  EXPECT_DOUBLE_EQ((Vec3d{0, 0, 0}).distance(Vec3d{2, 3, 6}), 7.0);
}

}  // namespace
}  // namespace qv
