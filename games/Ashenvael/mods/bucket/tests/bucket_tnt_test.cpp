// Lava poured from a bottle beside a bomb lights it, as any lava next to it does.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/bucket/bucket.h"
#include "games/Ashenvael/mods/tnt/tests/fixture.h"

namespace ashenvael::bucket {
namespace {

using qv::Vec3s;

TEST(Pouring, LavaBesideABombLightsIt) {
  tnt::test::TntWorld w({.extra = {{"bucket", tnt::test::mods_dir() / "bucket", init}}});
  for (int x = 6; x <= 10; ++x)
    for (int z = 15; z <= 19; ++z) w.ts->set_node({static_cast<int16_t>(x), 7, static_cast<int16_t>(z)}, {"default:stone", 0, 0});
  w.ts->set_node({8, 8, 17}, {tnt::kTnt, 0, 0});
  w.ts.wield("alice", "bucket:bucket_lava");
  ASSERT_TRUE(w.ts.place("alice", {9, 7, 17}, {9, 8, 17}).ok);
  EXPECT_EQ(w.ts.node({9, 8, 17}), "default:lava_source");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().name, "bucket:bucket_empty");
  w.ts.step(4.5);
  EXPECT_NE(w.ts.node({8, 8, 17}), tnt::kTnt);
}

}  // namespace
}  // namespace ashenvael::bucket
