// The server layer's vector rounding: halves go away from zero, unlike the node that holds a
// point, which takes the upper node at a face on both sides of zero.
#include "builtin/game/vector.h"

#include <gtest/gtest.h>

namespace qv::builtin {
namespace {

TEST(VectorRound, HalvesGoAwayFromZero) {
  struct Case {
    float v, rounded;
    int node;
  } cases[] = {
      {2.5f, 3, 3}, {-2.5f, -3, -2}, {-3.5f, -4, -3}, {0.5f, 1, 1}, {-0.5f, -1, 0}, {1.49f, 1, 1}, {-1.51f, -2, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(vec::round({c.v, -c.v, 0}), (Vec3f{c.rounded, -c.rounded, 0}));
    EXPECT_EQ(round_to_node(Vec3f{c.v, 0, 0}).x, c.node);
  }
}

}  // namespace
}  // namespace qv::builtin
