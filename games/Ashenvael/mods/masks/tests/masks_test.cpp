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

TEST(Masks, OnePerPlayerAndOffOnlyForTheirWearer) {
  MaskWorld w;
  for (const char* name : {"alice", "bob"}) w.ts.wield(name, kMaskItem);
  ASSERT_TRUE(w.ts.use("alice"));
  ASSERT_TRUE(w.ts.use("alice"));
  ASSERT_TRUE(w.ts.use("bob"));
  EXPECT_EQ(w.worn_by("alice"), 1) << "a second use adds none";
  EXPECT_EQ(w.worn_by("bob"), 1);
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().name, kMaskItem);
  const qv::Vec3s floor = qv::round_to_node(w.ts.player("alice").get_pos()) - qv::Vec3s{0, 1, 0};
  w.ts->set_node(floor, {.name = "default:stone"});
  ASSERT_TRUE(w.ts.place("alice", floor, floor + qv::Vec3s{0, 1, 0}));
  EXPECT_EQ(w.worn_by("alice"), 0);
  EXPECT_EQ(w.worn_by("bob"), 1) << "standing close, bob keeps his";
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().name, kMaskItem);
  ASSERT_TRUE(w.ts.use("alice"));
  w.ts.leave("bob");
  w.ts.step(0.1);
  EXPECT_EQ(w.masks(), 1) << "leaving takes only bob's";
  EXPECT_EQ(w.worn_by("alice"), 1);
}

}  // namespace
}  // namespace ashenvael::masks
