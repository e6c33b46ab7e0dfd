// What the decor does to bodies: a cobweb slows a walker to a crawl, fancy fire
// and the barricade hurt, the barricade holds a walker up, the hammer leaves nodes alone.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/cravelle/tests/fixture.h"

namespace ashenvael::cravelle::test {
namespace {

// A world where the server moves the players from their controls.
qv::testing::TestServerOptions moving() {
  return {.settings = {{"time_speed", "0"}, {"server_player_movement", "true"}}};
}

// Alice walks towards +z for a second from (0.5, 1, -2) through a wall of the node.
TEST(Bodies, ACobwebSlowsAWalkerToACrawl) {
  struct Case {
    const char* node;
    float at_least, at_most;
  } cases[] = {{"air", 3.5f, 4.5f}, {"cravelle:cobweb", 0, 0.6f}};
  FurnitureWorld w(moving());
  for (const Case& c : cases) {
    w.ts.player("alice").set_player_control({});
    for (int16_t z = -3; z <= 3; ++z)
      for (int16_t y = 1; y <= 2; ++y) w.ts->set_node({0, y, z}, {c.node, 0, 0});
    w.ts.teleport("alice", {0, 1, -2});
    w.ts.step(0.5);  // settle on the floor
    qv::PlayerObject& alice = w.ts.player("alice");
    alice.set_look_yaw(0);
    const float start = alice.get_pos().z;
    alice.set_player_control({.up = true});
    w.ts.step(1);
    const float walked = alice.get_pos().z - start;
    EXPECT_GE(walked, c.at_least) << c.node;
    EXPECT_LE(walked, c.at_most) << c.node;
  }
}

TEST(Bodies, FancyFireAndTheBarricadeHurtFourASecond) {
  FurnitureWorld w;
  for (const char* node : {"cravelle:fire", "cravelle:baricade"}) {
    w.ts->set_node({3, 1, 3}, {node, 0, 0});
    w.ts.teleport("alice", {3, 1, 3});
    const int hp = w.ts.player("alice").get_hp();
    w.ts.step(1.05);
    EXPECT_EQ(w.ts.player("alice").get_hp(), hp - 4) << node;
  }
}

TEST(Bodies, TheBarricadeHoldsAWalkerUp) {
  FurnitureWorld w(moving());
  w.ts->set_node({3, 1, 3}, {"cravelle:baricade", 0, 0});
  w.ts.teleport("alice", {3, 2.6f, 3});
  w.ts.step(1);
  EXPECT_NEAR(w.ts.player("alice").get_pos().y, 1.5f, 0.05f);
}

TEST(Bodies, TheHammerLeavesANodeAlone) {
  FurnitureWorld w;
  w.ts->set_node({0, 1, 1}, {"default:wood", 0, 0});
  w.ts.wield("alice", "cravelle:hammer");
  EXPECT_TRUE(w.ts.use("alice", qv::PointedThing::node({0, 1, 1}, {0, 2, 1})).ok);
  EXPECT_EQ(w.ts.node({0, 1, 1}), "default:wood");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, 0);
}

TEST(Panes, JoinNeighboursAndComeSixteenFromARecipe) {
  FurnitureWorld w(moving());
  for (const char* name : {"xpanes:pane", "xpanes:bar", "xpanes:chainlink", "xpanes:bamboo_frame",
                           "xpanes:rust_bar", "xpanes:wood_frame"}) {
    const qv::NodeDef* d = w.reg().node_def(name);
    ASSERT_NE(d, nullptr) << name;
    EXPECT_EQ(d->node_box.type, "connected");
    EXPECT_EQ(d->groups.at("pane"), 1);
    EXPECT_EQ(d->node_box.connect.size(), 4u);
  }
  // Between two stones a pane stops a walker; on its own only its thin post stands.
  w.ts->set_node({1, 1, 1}, {"default:stone", 0, 0});
  w.ts->set_node({-1, 1, 1}, {"default:stone", 0, 0});
  w.ts->set_node({0, 1, 1}, {"xpanes:pane", 0, 0});
  w.ts.teleport("alice", {0, 1, -0.5f});
  w.ts.step(0.5);
  qv::PlayerObject& alice = w.ts.player("alice");
  alice.set_look_yaw(0);
  alice.set_player_control({.up = true});
  w.ts.step(1);
  EXPECT_LT(alice.get_pos().z, 1.0f);
  std::vector<qv::ItemStack> grid(9);
  for (int i = 0; i < 6; ++i) grid[static_cast<size_t>(i)] = qv::ItemStack("default:steel_ingot");
  EXPECT_EQ(w.server().crafts().get_craft_result(w.reg(), qv::CraftMethod::Normal, 3, grid).output.to_string(),
            "xpanes:bar 16");
}

TEST(ItemFrame, TheDisplayKeepsItsFrameAndItemAsStaticData) {
  FurnitureWorld w;
  ASSERT_TRUE(w.place("alice", "cravelle:frame", {0, 1, 1}).ok);
  w.ts.wield("alice", "default:apple 3");
  w.ts.rightclick("alice", {0, 1, 1});
  std::string data;
  for (ObjectHandle h : w.ts->objects().get_objects_inside_radius({0, 1, 1}, 0.5f))
    if (auto* e = w.ts->objects().get_entity(h); e && e->name() == "cravelle:f_item")
      data = e->def().get_staticdata(w.server(), h);
  EXPECT_EQ(data, "cravelle:frame;default:apple");
  // A display made from that data shows the item; one without data shows nothing.
  const ObjectHandle copy = w.ts->objects().add_entity(w.server(), {5, 1, 5}, "cravelle:f_item", data);
  EXPECT_EQ(w.ts->objects().get_entity(copy)->properties().textures.at(0), "default:apple");
  const ObjectHandle bare = w.ts->objects().add_entity(w.server(), {5, 1, 6}, "cravelle:f_item", "");
  EXPECT_EQ(w.ts->objects().get_entity(bare)->properties().textures.at(0), "air");
  EXPECT_EQ(w.ts->objects().get_entity(bare)->def().get_staticdata(w.server(), bare), "");
}

TEST(Seats, LeavingStandsASeatedPlayerUp) {
  FurnitureWorld w;
  w.ts->set_node({0, 1, 1}, {"cravelle:chair", 0, 0});
  w.ts.player("alice").set_velocity({0, 0, 0});
  w.ts.rightclick("alice", {0, 1, 1});
  ASSERT_TRUE(default_::player_attached(w.server(), "alice"));
  w.ts.leave("alice");
  EXPECT_FALSE(default_::player_attached(w.server(), "alice"));
}

}  // namespace
}  // namespace ashenvael::cravelle::test
