/*
 * Pins down how param2 encodes orientation, through tables of expected directions and turns that
 * must cancel out. Facedir values 0 to 23 give a front and a top, wallmounted values 0 to 5 a
 * single direction; both are also built from a direction and turned about an axis.
 */
#include "engine/world/direction.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(Facedir, DirectionsOfTheAxesAndTurns) {
  struct Case {
    uint8_t param2;
    Vec3s front, top;
  } cases[] = {
      {0, {0, 0, 1}, {0, 1, 0}},   {1, {1, 0, 0}, {0, 1, 0}},  {2, {0, 0, -1}, {0, 1, 0}},
      {3, {-1, 0, 0}, {0, 1, 0}},  {4, {0, -1, 0}, {0, 0, 1}}, {8, {0, 1, 0}, {0, 0, -1}},
      {12, {0, 0, 1}, {1, 0, 0}},  {16, {0, 0, 1}, {-1, 0, 0}}, {20, {0, 0, 1}, {0, -1, 0}},
      {32 + 1, {1, 0, 0}, {0, 1, 0}},  // bits from 32 up are not orientation
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.param2});
    EXPECT_EQ(facedir_to_dir(c.param2), c.front);
    EXPECT_EQ(facedir_top(c.param2), c.top);
  }
}

// In {2, 5, 1} y is ignored and x beats z, giving 1. Straight up has no horizontal part, so the
// tie goes to z and gives 0.
TEST(Facedir, FromDirectionPicksTheLargerHorizontalAxisTiesToZ) {
  struct Case {
    Vec3f dir;
    uint8_t facedir;
  } cases[] = {{{0, 0, 1}, 0}, {{1, 0, 0}, 1}, {{0, 0, -1}, 2}, {{-1, 0, 0}, 3},
               {{1, 0, 1}, 0}, {{-1, 0, -1}, 2}, {{2, 5, 1}, 1}, {{0, 1, 0}, 0}};
  for (const auto& c : cases) EXPECT_EQ(dir_to_facedir(c.dir), c.facedir) << c.dir.x << "," << c.dir.z;
}

TEST(Facedir, RotationsKeepHighBitsAndComeBackAfterFourTurns) {
  for (int p = 0; p < 24; ++p)
    for (Axis axis : {Axis::X, Axis::Y, Axis::Z}) {
      // Bit 64 lies above the five orientation bits: 23 | 64 is 87, and 87 & ~31 is 64 again.
      auto p2 = static_cast<uint8_t>(p | 64);
      uint8_t once = facedir_rotate(p2, axis, 1);
      EXPECT_EQ(once & ~31, 64);
      EXPECT_EQ(facedir_rotate(facedir_rotate(once, axis, 2), axis, 1), p2);
      EXPECT_EQ(facedir_rotate(once, axis, -1), p2);
    }
  // A quarter turn about +y carries facing +z to facing +x.
  EXPECT_EQ(facedir_rotate(0, Axis::Y, 1), 1);
  // Tipping an upright node over about x makes its top point to +z.
  EXPECT_EQ(facedir_top(facedir_rotate(0, Axis::X, 1)), (Vec3s{0, 0, 1}));
}

TEST(Wallmounted, DirectionsRoundTrip) {
  for (uint8_t w = 0; w < 6; ++w) {
    Vec3s d = wallmounted_to_dir(w);
    EXPECT_EQ(dir_to_wallmounted(Vec3f(d)), w);
  }
  // The y part is the largest in size and negative, which gives 1.
  EXPECT_EQ(dir_to_wallmounted({0.5f, -0.9f, 0.2f}), 1);
  EXPECT_EQ(wallmounted_rotate(2, Axis::Y, 1), 5);  // +x turns to -z
}

}  // namespace
}  // namespace qv
