#include "engine/world/position_set.h"

#include <gtest/gtest.h>

#include <set>

namespace qv {
namespace {

// Dense boxes of positions (long probe chains that wrap round the table) inserted, erased in a
// scattered order and inserted again must answer as a std::set does for every position around.
TEST(PositionSet, AnswersAsAnOrderedSetThroughInsertsAndErases) {
  PositionSet set;
  std::set<Vec3s> want;
  auto both_insert = [&](Vec3s p) { EXPECT_EQ(set.insert(p), want.insert(p).second); };
  auto both_erase = [&](Vec3s p) { EXPECT_EQ(set.erase(p), want.erase(p) == 1); };
  for (int x = -10; x < 10; ++x)
    for (int y = -10; y < 10; ++y)
      for (int z = -10; z < 10; ++z) both_insert({x, y, z});
  for (int k = 0; k < 8000; k += 3) both_erase({k % 20 - 10, k / 20 % 20 - 10, k / 400 - 10});
  for (int k = 0; k < 8000; k += 7) both_insert({k % 20 - 10, k / 400 - 10, k / 20 % 20 - 10});
  for (int k = 0; k < 8000; k += 5) both_erase({k / 400 - 10, k % 20 - 10, k / 20 % 20 - 10});
  both_insert({-32768, 32767, 0});
  both_erase({5, 5, 50});  // never there
  EXPECT_EQ(set.size(), want.size());
  for (int x = -12; x < 12; ++x)
    for (int y = -12; y < 12; ++y)
      for (int z = -12; z < 12; ++z) ASSERT_EQ(set.contains({x, y, z}), want.count({x, y, z}) == 1);
  EXPECT_TRUE(set.contains({-32768, 32767, 0}));
}

}  // namespace
}  // namespace qv
