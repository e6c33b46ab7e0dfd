// Putting masks on and taking them off with two players, through the server loop.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/masks/masks.h"

namespace ashenvael::masks {
namespace {

struct MaskWorld : default_::test::World {
  MaskWorld() : default_::test::World({{"masks", {}, init}}) {
    join_near_origin("alice");
    join_near_origin("bob");
  }
  int worn_by(const std::string& name) {
    int n = 0;
    for (qv::ObjectHandle child : ts.player(name).get_children())
      if (auto* e = ts->objects().get_entity(child); e && e->name() == kMask) ++n;
    return n;
  }
  int masks() {
    int n = 0;
    for (qv::ObjectHandle ref : ts->objects().all_objects())
      if (auto* e = ts->objects().get_entity(ref); e && e->name() == kMask) ++n;
    return n;
  }
};

// Each use adds a mask; taking off goes by distance: every mask within 1 node goes, whoever wears it.
TEST(Masks, EachUseAddsOneAndTakingOffRemovesEveryMaskNearby) {
  MaskWorld w;
  for (const char* name : {"alice", "bob"}) w.ts.wield(name, kMaskItem);
  ASSERT_TRUE(w.ts.use("alice"));
  ASSERT_TRUE(w.ts.use("alice"));
  ASSERT_TRUE(w.ts.use("bob"));
  EXPECT_EQ(w.worn_by("alice"), 2) << "a second use adds another";
  EXPECT_EQ(w.worn_by("bob"), 1);
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().name, kMaskItem);
  const qv::Vec3s floor = qv::round_to_node(w.ts.player("alice").get_pos()) - qv::Vec3s{0, 1, 0};
  w.ts->set_node(floor, {.name = "default:stone"});
  ASSERT_TRUE(w.ts.place("alice", floor, floor + qv::Vec3s{0, 1, 0}));
  EXPECT_EQ(w.worn_by("alice"), 0);
  EXPECT_EQ(w.worn_by("bob"), 0) << "standing close, bob's goes too";
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().name, kMaskItem);

  // Farther than 1 node, the other player's mask stays.
  w.ts.teleport("bob", {4.5f, 1, -2});
  w.ts.step(0.1);
  ASSERT_TRUE(w.ts.use("alice"));
  ASSERT_TRUE(w.ts.use("bob"));
  w.ts.step(0.1);
  ASSERT_TRUE(w.ts.place("alice", floor, floor + qv::Vec3s{0, 1, 0}));
  EXPECT_EQ(w.worn_by("bob"), 1);
  EXPECT_EQ(w.masks(), 1);

  // Leaving beside alice takes hers as well.
  ASSERT_TRUE(w.ts.use("alice"));
  w.ts.teleport("bob", {0.5f, 1, -2});
  w.ts.step(0.1);
  w.ts.leave("bob");
  w.ts.step(0.1);
  EXPECT_EQ(w.masks(), 0);
  EXPECT_EQ(w.worn_by("alice"), 0);
}

}  // namespace
}  // namespace ashenvael::masks
