/*
 * Drives falling and attached nodes through a running test server: a test builds a small column
 * with set_layers, disturbs it by placing, digging or a direct call, and then reads the map back.
 * Falls need server steps between the disturbance and the check, because the sand travels as an
 * entity until it lands. Attached torches are checked right after the dig, with no step, since
 * they drop within it.
 */
#include "builtin/game/falling.h"

#include <gtest/gtest.h>

#include "builtin/game/item_entity.h"
#include "builtin/game/tests/fixture.h"

namespace qv::builtin {
namespace {

using test::dropped_items;
using test::make_server;

const std::map<char, std::string> kLegend = {
    {'s', "t:stone"}, {'d', "t:dirt"}, {'a', "t:sand"}, {'t', "t:torch"}, {'g', "t:grass"}, {'.', "air"}};

class FallingTest : public ::testing::Test {
 protected:
  // The player must join before being teleported; (0,1,-2) is two nodes in front of the column at
  // x = z = 0 that the tests build.
  void SetUp() override {
    ts = make_server();
    ts->join("alice");
    ts->teleport("alice", {0, 1, -2});
  }
  std::unique_ptr<testing::TestServer> ts;
};

TEST_F(FallingTest, SandPlacedOverAGapFallsAndLands) {
  // A column: stone floor at y=0, air at y=1..3, a dirt ledge at (1,3,0) to place against.
  ts->set_layers({0, 0, 0}, {"s.", "..", "..", ".d"}, kLegend);
  ts->wield("alice", "t:sand");
  ASSERT_TRUE(ts->place("alice", {1, 3, 0}, {0, 3, 0}).ok);
  EXPECT_EQ(ts->node({0, 3, 0}), "air");  // it started to fall at once
  ts->step(2.0);
  EXPECT_EQ(ts->node({0, 1, 0}), "t:sand");
  EXPECT_EQ(ts->node({0, 2, 0}), "air");
  // No entity may remain once the sand is a node again, or the sand would exist twice.
  EXPECT_EQ(ts->server().objects().entity_count(), 0u);
}

TEST_F(FallingTest, DiggingTheSupportDropsAColumnThatLandsStacked) {
  // Strings run upward from y = 0, so the dirt is at y = 2 with sand at 3 and 4. Without the dirt
  // both fall two nodes, to 1 and 2.
  ts->set_layers({0, 0, 0}, {"s", ".", "d", "a", "a"}, kLegend);
  ASSERT_TRUE(ts->dig("alice", {0, 2, 0}).ok);
  ts->step(3.0);
  EXPECT_EQ(ts->node({0, 1, 0}), "t:sand");
  EXPECT_EQ(ts->node({0, 2, 0}), "t:sand");
  EXPECT_EQ(ts->node({0, 3, 0}), "air");
}

TEST_F(FallingTest, LandingKeepsMetadata) {
  ts->set_layers({0, 0, 0}, {"s", ".", "a"}, kLegend);
  ts->server().map().meta({0, 2, 0})->set_string("infotext", "marked");
  // The fall is started by hand after the metadata is written, so the entity has to carry it from
  // y = 2 to y = 1.
  ASSERT_TRUE(spawn_falling_node(ts->server(), {0, 2, 0}));
  ts->step(2.0);
  ASSERT_EQ(ts->node({0, 1, 0}), "t:sand");
  const NodeMeta* m = ts->server().map().find_meta({0, 1, 0});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->get_string("infotext"), "marked");
}

TEST_F(FallingTest, LandingReplacesBuildableNodes) {
  ts->set_layers({0, 0, 0}, {"s", "g", ".", "a"}, kLegend);
  // Grass at y = 1 is buildable_to, so the sand must take its cell and not stop on top at y = 2.
  spawn_falling_node(ts->server(), {0, 3, 0});
  ts->step(2.0);
  EXPECT_EQ(ts->node({0, 1, 0}), "t:sand");
}

TEST_F(FallingTest, TorchDropsWhenItsSupportIsDug) {
  ts->set_layers({0, 0, 0}, {"s", "d", "t"}, kLegend);
  // set_layers gives only the node name, so the torch is swapped in with param2 1, attached to the
  // node below.
  ts->server().map().swap_node({0, 2, 0}, Node(*ts->server().registry().content_id("t:torch"), 0, 1));
  ASSERT_TRUE(ts->dig("alice", {0, 1, 0}).ok);
  EXPECT_EQ(ts->node({0, 2, 0}), "air");
  EXPECT_EQ(dropped_items(ts->server()), std::vector<std::string>{"t:torch"});
}

TEST_F(FallingTest, WallTorchDropsWithItsWallOnly) {
  // Torch at (0,1,0) hanging on the dirt at (1,1,0) (wallmounted 2 = +x).
  ts->set_layers({0, 0, 0}, {"ss", "td"}, kLegend);
  ts->server().map().swap_node({0, 1, 0}, Node(*ts->server().registry().content_id("t:torch"), 0, 2));
  ts->set_layers({0, 0, 0}, {"."}, kLegend);  // the floor below the torch goes: it still hangs
  // Runs the check at the removed floor explicitly; param2 2 names the +x wall as support, so the
  // torch must stay.
  check_for_falling(ts->server(), {0, 0, 0});
  EXPECT_EQ(ts->node({0, 1, 0}), "t:torch");
  ASSERT_TRUE(ts->dig("alice", {1, 1, 0}).ok);
  EXPECT_EQ(ts->node({0, 1, 0}), "air");
}

}  // namespace
}  // namespace qv::builtin
