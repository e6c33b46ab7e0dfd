// Wooden sets through the real server: groups taken from the planks, the ladder's wall snap,
// sitting on a chair and the chair's dig guard.
#include "games/Fernholt/mods/braxblocks/tests/fixture.h"

namespace fernholt::braxblocks::test {
namespace {

using qv::Vec3s;

TEST(WoodenSets, MembersCarryThePlanksGroupsWithoutWoodPlusDoor) {
  BlocksWorld w;
  struct Case {
    const char* item;
    const char* group;
    int value;
  } cases[] = {
      {"braxblocks:mallorn_table", "choppy", 1},   {"braxblocks:alder_chair", "choppy", 2},
      {"braxblocks:pine_chair", "choppy", 3},      {"braxblocks:birch_chair", "door", 1},
      {"braxblocks:mallorn_chair", "wood", 0},     {"braxblocks:fence_alder", "fence", 1},
      {"braxblocks:hatch_birch_open", "not_in_creative_inventory", 1},
      {"braxblocks:door_lebethron_b_1", "not_in_creative_inventory", 1},
      {"braxblocks:door_lebethron_b_1", "flammable", 3},
      {"braxblocks:ladder_mallorn", "choppy", 2},  {"braxblocks:wood_chair", "choppy", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(w.reg().get_item_group(c.item, c.group), c.value) << c.item << " " << c.group;
  // The plain wooden kind has no door or trapdoor of its own.
  EXPECT_FALSE(w.reg().is_known("braxblocks:door_wood"));
  EXPECT_FALSE(w.reg().is_known("braxblocks:hatch_wood"));
  EXPECT_EQ(w.reg().item("braxblocks:birch_table")->description, "Birch Table");
}

TEST(WoodenSets, ALadderSnapsToTheWallItFacesOrStaysInTheStack) {
  BlocksWorld w;
  w.join_near_origin();
  w.floor();
  w.set({0, 0, 1}, "default:stone");  // a wall in front of the player, who looks along +z
  w.ts.teleport("alice", {0, 0, -1});
  w.ts.player("alice").set_look_yaw(0);
  w.ts.wield("alice", "braxblocks:ladder_pine 5");
  ASSERT_TRUE(w.ts.place("alice", {0, -1, 0}, {0, 0, 0}));
  EXPECT_EQ(w.at({0, 0, 0}), "braxblocks:ladder_pine");
  EXPECT_EQ(w.ts->node_info({0, 0, 0}).param2, 0);
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 4);
  // In the open: nothing walkable ahead, the ladder vanishes and the stack keeps it.
  w.ts.teleport("alice", {3, 0, -1});
  w.ts.place("alice", {3, -1, 0}, {3, 0, 0});
  EXPECT_EQ(w.at({3, 0, 0}), "air");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 4);
}

TEST(WoodenSets, AStillPlayerSitsAfterThreeTenthsAndStandsOnTheNextClick) {
  BlocksWorld w;
  w.join_near_origin();
  w.floor();
  w.set({0, 0, 0}, "braxblocks:birch_chair");
  qv::PlayerObject& p = w.ts.player("alice");
  p.set_velocity({1, 0, 0});
  w.ts.rightclick("alice", {0, 0, 0});
  w.ts.step(0.5);
  EXPECT_FALSE(default_::player_attached(w.server(), "alice")) << "a moving player does not sit";
  p.set_velocity({0, 0, 0});
  w.ts.rightclick("alice", {0, 0, 0});
  EXPECT_EQ(p.physics_factors().at(kAttachedSource).speed, 0);
  EXPECT_FALSE(default_::player_attached(w.server(), "alice"));
  w.ts.step(0.3);
  EXPECT_TRUE(default_::player_attached(w.server(), "alice"));
  EXPECT_EQ(p.get_eye_offset().first, (qv::Vec3f{0, -7, 2}));
  // A seated player cannot be dug out from under, nor can anybody within 1 node dig the chair.
  w.ts.wield("alice", "default:axe_steel");
  EXPECT_FALSE(w.ts.dig("alice", {0, 0, 0}));
  w.ts.rightclick("alice", {0, 0, 0});
  EXPECT_FALSE(p.physics_factors().contains(kAttachedSource));
  w.ts.step(0.3);
  EXPECT_FALSE(default_::player_attached(w.server(), "alice"));
  EXPECT_EQ(p.get_eye_offset().first, (qv::Vec3f{0, 0, 0}));
  w.ts.teleport("alice", {0, 0, -2});
  EXPECT_TRUE(w.ts.dig("alice", {0, 0, 0}));
}

TEST(WoodenSets, DeathAndLeaveStandASeatedPlayerUp) {
  BlocksWorld w;
  w.join_near_origin();
  w.floor();
  w.set({0, 0, 0}, "braxblocks:alder_chair");
  w.ts.rightclick("alice", {0, 0, 0});
  w.ts.step(0.5);
  ASSERT_TRUE(default_::player_attached(w.server(), "alice"));
  w.ts->objects().set_hp(w.server(), w.ts.ref("alice"), 0);
  w.ts.step(0.2);
  EXPECT_FALSE(default_::player_attached(w.server(), "alice"));
  EXPECT_FALSE(w.ts.player("alice").physics_factors().contains(kAttachedSource));
}

}  // namespace
}  // namespace fernholt::braxblocks::test
