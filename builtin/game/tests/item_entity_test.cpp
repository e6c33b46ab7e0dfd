/*
 * Follows dropped items through their life on a running server: falling, resting, sliding,
 * merging, being picked up, burning, expiring and being saved. Most tests share a fixture with a 7
 * by 7 stone floor, add items with add_item, step the server and then look at the object or at the
 * list from dropped_items. A handle can outlive its item, so tests look the object up again after
 * anything that may remove it. The at-rest test builds its own server for each case, because it
 * needs an extra node and a deeper floor.
 */
#include "builtin/game/item_entity.h"

#include <gtest/gtest.h>

#include "builtin/game/item.h"
#include "builtin/game/tests/fixture.h"

namespace qv::builtin {
namespace {

using test::dropped_items;
using test::make_server;

class ItemEntityTest : public ::testing::Test {
 protected:
  // Builds the floor at y = 0 from x and z = -3 to 3, so its top is at y = 0.5.
  void SetUp() override {
    ts = make_server();
    ts->join("alice");
    std::string layer;
    // Rows are separated by line breaks, with none after the seventh, so that no empty eighth row
    // is made.
    for (int r = 0; r < 7; ++r) layer += std::string(7, 's') + (r < 6 ? "\n" : "");
    ts->set_layers({-3, 0, -3}, {layer}, {{'s', "t:stone"}});
  }
  Server& s() { return ts->server(); }
  std::unique_ptr<testing::TestServer> ts;
};

TEST_F(ItemEntityTest, FallsAndComesToRestOnTheGround) {
  // The item's box reaches 0.3 below its position, so on a floor with its top at 0.5 it rests at y
  // = 0.8. The other rest heights in these tests follow the same sum.
  ObjectHandle item = add_item(s(), {0, 3, 0}, ItemStack("t:dirt", 2));
  // A sideways push makes the later zero velocity meaningful: the item has to be slowed by
  // friction, not just land.
  s().objects().get(item)->set_velocity({2, 0, 0});
  ts->step(3.0);
  const ServerObject* o = s().objects().get(item);
  ASSERT_NE(o, nullptr);
  EXPECT_NEAR(o->get_pos().y, 0.8f, 0.01f);  // resting on the floor's top at 0.5
  EXPECT_EQ(o->get_velocity().x, 0.0f);      // friction stopped it
  EXPECT_TRUE(item_entity(s(), item)->physical_state);
}

// An item on a slab lies in the slab's cell, above its box: it is not stuck in it.
TEST_F(ItemEntityTest, RestsOnLowNodesWithoutBeingPushedOut) {
  ts->set_layers({2, 1, 0}, {"s"}, {{'s', "t:slab"}});
  ObjectHandle item = add_item(s(), {2, 3, 0}, ItemStack("t:dirt", 2));
  ts->step(3.0);
  const ServerObject* o = s().objects().get(item);
  ASSERT_NE(o, nullptr);
  EXPECT_NEAR(o->get_pos().y, 1.3f, 0.01f);  // on the slab's top at 1.0
}

TEST_F(ItemEntityTest, PunchPicksUpIntoMain) {
  ObjectHandle item = add_item(s(), {0, 1, 0}, ItemStack("t:dirt", 4));
  ts->teleport("alice", {1, 1, 0});
  // All 4 fit into main, so the object itself must be gone afterwards, not left with an empty
  // stack.
  ASSERT_TRUE(ts->punch("alice", item).ok);
  EXPECT_TRUE(ts->player("alice").inventory().contains_item("main", ItemStack("t:dirt", 4)));
  EXPECT_EQ(s().objects().get(item), nullptr);
}

TEST_F(ItemEntityTest, PunchTakesWhatFitsAndLeavesTheRest) {
  InventoryList* main = ts->player("alice").inventory().get_list("main");
  // Pebbles stack to 10, so slot 0 has room for 3 and the other slots have none. Of the 5 punched,
  // 3 go in and 2 stay in the entity.
  for (int i = 0; i < main->size(); ++i) main->set_stack(i, ItemStack("t:pebble", i == 0 ? 7 : 10));
  ObjectHandle item = add_item(s(), {0, 1, 0}, ItemStack("t:pebble", 5));
  ts->punch("alice", item);
  EXPECT_EQ(main->get_stack(0).count, 10);
  // The entity must survive a partial pickup, and its itemstring must be updated to the remainder,
  // or the 3 taken would be duplicated.
  ASSERT_NE(item_entity(s(), item), nullptr);
  EXPECT_EQ(item_entity(s(), item)->itemstring, "t:pebble 2");
}

TEST_F(ItemEntityTest, StacksOfTheSameItemMergeWhenTheyFit) {
  add_item(s(), {0, 1, 0}, ItemStack("t:dirt", 3));
  add_item(s(), {0.5f, 1, 0}, ItemStack("t:dirt", 4));
  // The stone lies just as near as the second dirt stack, which shows that distance alone does not
  // merge items.
  add_item(s(), {0, 1, 0.5f}, ItemStack("t:stone", 1));
  ts->step(2.0);
  auto items = dropped_items(s());
  // Sorting keeps the test independent of which of the two dirt entities survives the merge.
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (std::vector<std::string>{"t:dirt 7", "t:stone"}));
}

TEST_F(ItemEntityTest, FullStacksDoNotMerge) {
  // Together they would make 12, over the limit of 10, and neither stack may be topped up from the
  // other.
  add_item(s(), {0, 1, 0}, ItemStack("t:pebble", 6));
  add_item(s(), {0.5f, 1, 0}, ItemStack("t:pebble", 6));
  ts->step(2.0);
  EXPECT_EQ(dropped_items(s()).size(), 2u);
}

TEST_F(ItemEntityTest, DespawnsAfterTheTimeToLive) {
  // The limit is set before the item is added. The checks fall at 4.5 and 5.5 seconds, on either
  // side of the 5.
  ts->settings().set("item_entity_ttl", "5");
  add_item(s(), {0, 1, 0}, ItemStack("t:dirt"));
  ts->step(4.5);
  EXPECT_EQ(dropped_items(s()).size(), 1u);
  ts->step(1.0);
  EXPECT_TRUE(dropped_items(s()).empty());
}

TEST_F(ItemEntityTest, BurnsInLava) {
  ts->set_layers({0, 1, 0}, {"l"}, {{'l', "t:lava"}});
  // At y = 1.2 the item starts inside the lava's cell, which spans 0.5 to 1.5, so no fall is
  // needed first.
  add_item(s(), {0, 1.2f, 0}, ItemStack("t:dirt"));
  ts->step(0.5);
  EXPECT_TRUE(dropped_items(s()).empty());
}

// Both items start at x = -3 with the same speed and differ only in the floor under them. Even
// without friction, 1 second at speed 3 ends near x = 0, still on the ice, which reaches x = 3.
TEST_F(ItemEntityTest, SlidesFartherOnSlipperyNodes) {
  std::string ice;
  for (int r = 0; r < 7; ++r) ice += std::string(7, 'i') + (r < 6 ? "\n" : "");
  ObjectHandle on_stone = add_item(s(), {-3, 0.8f, -3}, ItemStack("t:dirt"));
  ts->set_layers({-3, 0, 3}, {ice}, {{'i', "t:ice"}});
  ts->set_layers({-3, 0, 4}, {ice}, {{'i', "t:ice"}});
  ObjectHandle on_ice = add_item(s(), {-3, 0.8f, 4}, ItemStack("t:stone"));
  s().objects().get(on_stone)->set_velocity({3, 0, 0});
  s().objects().get(on_ice)->set_velocity({3, 0, 0});
  ts->step(1.0);
  EXPECT_GT(s().objects().get(on_ice)->get_pos().x, s().objects().get(on_stone)->get_pos().x + 0.5f);
}

// An item at rest stays exactly where it is while nothing around it changes, and moves in the very
// step after a node its box rests on changes (content or param2), also across a block border.
TEST(ItemAtRestTest, MovesInTheStepAfterItsFloorChanges) {
  // Passed to make_server as extra content. Its facedir param2 turns the half box, so a change of
  // param2 alone can move the surface an item lies on.
  auto add_turnable_slab = [](ModContext& ctx) {
    ctx.registry().register_node("t:turnslab", {.type = ItemDef::Type::Node, .drawtype = "nodebox",
                                                .paramtype2 = "facedir",
                                                .node_box = {.type = "fixed", .fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, 0.0f, 0.5f}}}});
  };
  constexpr uint8_t kUpsideDown = 20;  // the half box turned to the top of the cell
  // One change to the map near a resting item. before prepares the map ahead of the drop and may
  // be empty; change is applied once the item lies still.
  struct Case {
    const char* name;
    Vec3f drop_at;
    std::function<void(Map&, const NodeTable&)> before, change;
    float rest_y;   // where it lies before the change
    bool moves;     // in the step right after the change
    float final_y;  // where it lies in the end
  };
  // Heights are the surface plus 0.3. A dug floor drops the item onto y = -2, whose top is -1.5,
  // giving -1.2; a slab at y = 0 has its top at 0.0, giving 0.3. In the next-block case the item
  // at x = -0.3 is centred over the emptied cell 0, so only the edge of its box rests, on
  // (-1,0,0). The turned slab's top goes from 1.5 to 1.0, so 1.8 becomes 1.3.
  const Case kCases[] = {
      {"a node elsewhere in its block changes", {0, 1, 0}, {},
       [](Map& m, const NodeTable& n) { m.set_node({2, 1, 2}, Node(*n.id("t:stone"))); }, 0.8f, false, 0.8f},
      {"its floor is dug", {0, 1, 0}, {}, [](Map& m, const NodeTable&) { m.remove_node({0, 0, 0}); }, 0.8f, true,
       -1.2f},
      {"its floor becomes a slab", {0, 1, 0}, {},
       [](Map& m, const NodeTable& n) { m.set_node({0, 0, 0}, Node(*n.id("t:slab"))); }, 0.8f, true, 0.3f},
      {"the floor in the next block is dug", {-0.3f, 1, 0},
       [](Map& m, const NodeTable&) { m.remove_node({0, 0, 0}); },
       [](Map& m, const NodeTable&) { m.remove_node({-1, 0, 0}); }, 0.8f, true, -1.2f},
      {"the slab under it turns over", {0, 2, 0},
       [](Map& m, const NodeTable& n) { m.set_node({0, 1, 0}, Node(*n.id("t:turnslab"), 0, kUpsideDown)); },
       [](Map& m, const NodeTable& n) { m.swap_node({0, 1, 0}, Node(*n.id("t:turnslab"), 0, 0)); }, 1.8f, true,
       1.3f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new server for each case keeps one case's holes and slabs out of the next.
    auto ts = make_server({}, add_turnable_slab);
    Server& s = ts->server();
    std::string layer;
    for (int r = 0; r < 7; ++r) layer += std::string(7, 's') + (r < 6 ? "\n" : "");
    ts->set_layers({-3, -2, -3}, {layer, layer, layer}, {{'s', "t:stone"}});  // y = -2, -1 and 0
    s.map().remove_node({0, -1, 0});
    s.map().remove_node({-1, -1, 0});  // the holes it falls into, onto y = -2
    // Most cases leave before empty, and calling an empty std::function would throw.
    if (c.before) c.before(s.map(), s.map().nodes());
    const ObjectHandle item = add_item(s, c.drop_at, ItemStack("t:dirt"));
    ts->step(2.0);
    const ServerObject* o = s.objects().get(item);
    ASSERT_NE(o, nullptr);
    // A copy, so it still holds the old position after later steps move the object.
    const Vec3f rest = o->get_pos();
    EXPECT_NEAR(rest.y, c.rest_y, 0.01f);
    ts->step(0.5);
    // Exact equality on purpose: a tolerance would hide a slow drift.
    EXPECT_EQ(o->get_pos(), rest);  // at rest it does not creep
    c.change(s.map(), s.map().nodes());
    // Short enough that an item which only woke up later would still be at its old height.
    ts->step(0.1);
    if (c.moves) EXPECT_LT(o->get_pos().y, rest.y - 0.01f);
    else EXPECT_EQ(o->get_pos(), rest);
    ts->step(2.0);
    EXPECT_NEAR(o->get_pos().y, c.final_y, 0.01f);
  }
}

TEST_F(ItemEntityTest, RecordSurvivesARestart) {
  ObjectHandle item = add_item(s(), {0, 1, 0}, ItemStack("t:dirt", 9));
  // Set by hand so that the check after the restart shows the flag came from the saved record.
  item_entity(s(), item)->collect = true;
  ts->step(1.0);
  ASSERT_TRUE(ts->restart());
  ts->join("alice");
  // The item returns with its stored area, so the area is loaded before the objects are listed.
  ts->load_area({-16, -16, -16}, {15, 15, 15});
  ts->step(0.5);
  ASSERT_EQ(dropped_items(s()), std::vector<std::string>{"t:dirt 9"});
  // Handles from before the restart belong to the old server, so the item is looked up anew; it
  // was loaded after alice joined and so comes last.
  ObjectHandle back = s().objects().all_objects().back();
  EXPECT_TRUE(item_entity(s(), back)->collect);
  // The item aged 1 second before the restart and half a second after it. An age that began again
  // at zero would be only about 0.5.
  EXPECT_GT(item_entity(s(), back)->age, 1.0f);
}

}  // namespace
}  // namespace qv::builtin
