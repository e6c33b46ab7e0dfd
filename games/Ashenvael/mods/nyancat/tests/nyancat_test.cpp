// The rainbow cat's blocks and its trail, through the server loop.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/nyancat/nyancat.h"

namespace ashenvael::nyancat {
namespace {

TEST(Nyancat, ACatWithItsTrailBehindIt) {
  default_::test::World w({{"nyancat", {}, init}});
  w.join_near_origin("alice");
  const qv::Vec3s cat{2, 3, 2};
  w.ts->set_node(cat + qv::Vec3s{0, 0, -2}, {.name = "default:chest"});
  place_cat(w.server(), cat, 0, 4);  // facing +z: the trail runs toward -z
  EXPECT_EQ(w.ts.node(cat), kCat);
  EXPECT_EQ(w.ts.node(cat + qv::Vec3s{0, 0, -1}), kRainbow);
  EXPECT_EQ(w.ts.node(cat + qv::Vec3s{0, 0, -2}), "default:chest") << "what holds metadata stays";
  EXPECT_EQ(w.ts.node(cat + qv::Vec3s{0, 0, -4}), kRainbow);
  EXPECT_EQ(w.ts.node(cat + qv::Vec3s{0, 0, -5}), "air");
  const qv::ItemDef* rainbow = w.reg().item(kRainbow);
  ASSERT_TRUE(rainbow);
  EXPECT_EQ(rainbow->light_source, 5);
  EXPECT_EQ(qv::group_rating(rainbow->groups, "cracky"), 2);
}

}  // namespace
}  // namespace ashenvael::nyancat
