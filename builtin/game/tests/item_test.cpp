/*
 * Checks what happens to an item when a player places, uses, digs for or drops it, covering
 * param2, protection, callbacks, eating and node drops. The placing tests share a small stone
 * floor with one wall node and aim by giving place two positions: under, the node pointed at, and
 * above, the cell in front of its face. Results are read from the map, from the wielded stack and,
 * for what did not fit or was thrown, from dropped_items. Several tests replace or add server
 * callbacks on a live server, which works because these are looked up when the action happens.
 */
#include "builtin/game/item.h"

#include <gtest/gtest.h>

#include "builtin/game/item_entity.h"
#include "builtin/game/tests/fixture.h"

namespace qv::builtin {
namespace {

using test::dropped_items;
using test::make_server;

const std::map<char, std::string> kLegend = {{'s', "t:stone"}, {'g', "t:grass"}, {'.', "air"}};

// Placing tests use (0,1,0) as the target cell: it has the floor below it and the wall node at +x.
class ItemPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ts = make_server();
    ts->join("alice");
    // A 5×5 stone floor at y = 0 and a stone wall node at (1,1,0).
    ts->set_layers({-2, 0, -2}, {"sssss\nsssss\nsssss\nsssss\nsssss", ".....\n.....\n...s.\n.....\n....."}, kLegend);
  }
  std::unique_ptr<testing::TestServer> ts;
};

TEST_F(ItemPlaceTest, Param2FollowsTheNodesRule) {
  // One placement: where the player stands, the two pointed positions and the param2 the new node
  // must get.
  struct Case {
    const char* item;
    Vec3f placer;
    Vec3s under, above;
    uint8_t param2;
  };
  // The chest cases keep the pointed face and move the player, since facedir follows the direction
  // from player to node. The torch cases keep the player and change the face, since wallmounted
  // follows the node it hangs on. Rail uses its fixed value, and stone has no rule and stays 0.
  const Case cases[] = {
      {"t:chest", {0, 1, -3}, {0, 0, 0}, {0, 1, 0}, 0},    // player to the -z side: facing +z
      {"t:chest", {3, 1, 0}, {0, 0, 0}, {0, 1, 0}, 3},     // from +x
      {"t:chest", {-3, 1, 0}, {0, 0, 0}, {0, 1, 0}, 1},    // from -x
      {"t:chest", {0, 1, 3}, {0, 0, 0}, {0, 1, 0}, 2},     // from +z
      {"t:torch", {0, 1, -3}, {0, 0, 0}, {0, 1, 0}, 1},    // on the floor: attached below
      {"t:torch", {0, 1, -3}, {1, 1, 0}, {0, 1, 0}, 2},    // on the wall at +x
      {"t:rail", {0, 1, -3}, {0, 0, 0}, {0, 1, 0}, 7},     // place_param2
      {"t:stone", {0, 1, -3}, {0, 0, 0}, {0, 1, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " from " + to_string(c.placer));
    // Clears the node left by the previous case, as an occupied cell would refuse the next
    // placement.
    ts->set_layers({0, 1, 0}, {"."}, kLegend);
    ts->teleport("alice", c.placer);
    // With two in hand, the count of 1 checked below shows that exactly one was taken.
    ts->wield("alice", std::string(c.item) + " 2");
    ASSERT_TRUE(ts->place("alice", c.under, c.above).ok);
    EXPECT_EQ(ts->node({0, 1, 0}), c.item);
    EXPECT_EQ(ts->server().map().get_node({0, 1, 0}).param2, c.param2);
    EXPECT_EQ(ts->player("alice").get_wielded_item().count, 1);
  }
}

TEST_F(ItemPlaceTest, PlacesIntoABuildableNodeInsteadOfAboveIt) {
  ts->set_layers({0, 1, 0}, {"g"}, kLegend);
  ts->teleport("alice", {0, 1, -3});
  ts->wield("alice", "t:dirt");
  // Points at the grass itself. Since grass is buildable_to, the dirt replaces it at y = 1 and
  // does not go into the cell above, y = 2.
  ASSERT_TRUE(ts->place("alice", {0, 1, 0}, {0, 2, 0}).ok);
  EXPECT_EQ(ts->node({0, 1, 0}), "t:dirt");
  EXPECT_EQ(ts->node({0, 2, 0}), "air");
  EXPECT_TRUE(ts->player("alice").get_wielded_item().empty());
}

TEST_F(ItemPlaceTest, RefusesOccupiedAndProtectedPlaces) {
  ts->teleport("alice", {0, 1, -3});
  ts->wield("alice", "t:dirt 3");
  // (1,1,0) holds stone: pointing at the floor below it from there is an occupied place.
  ts->place("alice", {1, 0, 0}, {1, 1, 0});
  EXPECT_EQ(ts->node({1, 1, 0}), "t:stone");

  std::vector<std::string> violations;
  // Gives an answer for one position only: true, meaning protected, for anyone but "owner". An
  // empty optional leaves other positions undecided.
  ts->server().protection().add_check([](Vec3s p, const std::string& who) -> std::optional<bool> {
    if (p == Vec3s{0, 1, 0}) return who != "owner";
    return std::nullopt;
  });
  // Added after the refusal at the occupied cell, so the list should hold just the one report from
  // the protected cell.
  ts->server().events().on_protection_violation.add(
      [&](Server&, Vec3s p, const std::string& who) { violations.push_back(who + to_string(p)); }, "t");
  ts->place("alice", {0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(ts->node({0, 1, 0}), "air");
  EXPECT_EQ(violations, std::vector<std::string>{"alice(0,1,0)"});
  // Neither refusal may cost an item.
  EXPECT_EQ(ts->player("alice").get_wielded_item().count, 3);
}

TEST_F(ItemPlaceTest, RunsAfterPlaceAndPlaceCallbacksAndTheirKeepRule) {
  std::vector<std::string> calls;
  // The callback receives both the new node and the one it replaced, here air. Returning true
  // keeps the item, so the stack stays at 2 although the node was placed.
  ts->server().events().on_placenode.add(
      [&](Server&, Vec3s p, const NodeInfo& n, ObjectHandle, const NodeInfo& old, const ItemStack&,
          const PointedThing&) {
        calls.push_back(n.name + "@" + to_string(p) + " over " + old.name);
        return true;  // keep the item
      },
      "t");
  ts->teleport("alice", {0, 1, -3});
  ts->wield("alice", "t:dirt 2");
  ASSERT_TRUE(ts->place("alice", {0, 0, 0}, {0, 1, 0}).ok);
  EXPECT_EQ(calls, std::vector<std::string>{"t:dirt@(0,1,0) over air"});
  EXPECT_EQ(ts->player("alice").get_wielded_item().count, 2);
}

TEST(ItemCreativeTest, CreativeModePlacesWithoutTakingItems) {
  // The same placement as in survival, where 2 would become 1; only the setting differs.
  auto ts = make_server({.settings = {{"creative_mode", "true"}}});
  ts->join("alice");
  ts->set_layers({0, 0, 0}, {"s"}, kLegend);
  ts->teleport("alice", {0, 1, -3});
  ts->wield("alice", "t:dirt 2");
  ASSERT_TRUE(ts->place("alice", {0, 0, 0}, {0, 1, 0}).ok);
  EXPECT_EQ(ts->node({0, 1, 0}), "t:dirt");
  EXPECT_EQ(ts->player("alice").get_wielded_item().count, 2);
}

// Tests a pure function, so no server is needed. A facedir param2 is axis * 4 + turn: 20 is axis 5
// with turn 0, upside down; 12 is axis 3, lying along +x; 3 is axis 0, upright, with turn 3. With
// invert set, walls give upright nodes and floors give lying ones.
TEST(RotateParam2Test, TurnsTowardThePointedFace) {
  struct Case {
    Vec3s under, above;
    Vec3f look;
    bool invert;
    uint8_t param2;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, false, 0},    // floor: upright, facing the look
      {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, false, 1},
      {{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, false, 20},   // ceiling: upside down
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, false, 12},   // wall face +x: lying along x
      {{0, 0, 0}, {0, 0, -1}, {0, 0, 1}, false, 8},   // wall face -z
      {{0, 0, 0}, {0, 0, 1}, {-1, 0, 0}, true, 3},    // inverted wall: upright
      {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, true, 4},     // inverted floor: lying along the look
  };
  for (const Case& c : cases) {
    // Names the pointed face by its outward normal, for example (0,1,0) for a floor.
    SCOPED_TRACE(to_string(c.above - c.under));
    EXPECT_EQ(rotate_param2(c.under, c.above, c.look, c.invert), c.param2);
  }
}

TEST_F(ItemPlaceTest, RightClickGoesToTheNodeUnlessSneaking) {
  // A node with a right-click handler at (0,1,0).
  int clicks = 0;
  // The button has to be registered while mods load, so this test makes its own server. The
  // counter is declared before it and captured by reference, so it outlives the handler stored
  // there.
  auto ts2 = make_server({}, [&clicks](ModContext& ctx) {
    ctx.registry().register_node("t:button", {.type = ItemDef::Type::Node});
    ctx.registry().override_node("t:button", [&clicks](NodeDef& d) {
      d.on_rightclick = [&clicks](Server&, Vec3s, const NodeInfo&, ObjectHandle, ItemStack s, const PointedThing&) {
        ++clicks;
        // Hands the stack back unchanged, so the click itself uses up nothing.
        return std::optional<ItemStack>(s);
      };
    });
  });
  ts2->join("bob");
  ts2->set_layers({0, 0, 0}, {"b"}, {{'b', "t:button"}});
  ts2->teleport("bob", {0, 1, -3});
  ts2->wield("bob", "t:dirt 2");
  // Without sneaking the click ends at the button's handler, and the dirt is not placed.
  ts2->place("bob", {0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ts2->node({0, 1, 0}), "air");
  // Sneaking skips the handler: the counter stays at 1 and the same call now places the dirt.
  ts2->set_sneak("bob", true);
  ts2->place("bob", {0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ts2->node({0, 1, 0}), "t:dirt");
}

// Starts alice at 10 hit points, so that healing has room to show and an unchanged value is easy
// to tell apart.
class EatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ts = make_server();
    ts->join("alice");
    ts->server().objects().set_hp(ts->server(), ts->ref("alice"), 10);
  }
  int hp() { return ts->player("alice").get_hp(); }
  std::unique_ptr<testing::TestServer> ts;
};

TEST_F(EatTest, LastItemBecomesTheReplacement) {
  // A single soup: eating empties the stack, so the bowl takes its place in the hand. Healing is
  // 10 + 4 = 14.
  ts->wield("alice", "t:soup");
  ASSERT_TRUE(ts->use("alice").ok);
  EXPECT_EQ(hp(), 14);
  EXPECT_EQ(ts->player("alice").get_wielded_item().to_string(), "t:bowl");
}

TEST_F(EatTest, ReplacementGoesToMainWhileTheStackLasts) {
  // Two soups remain in the hand after eating one, so the bowl cannot go there and is added to
  // main.
  ts->wield("alice", "t:soup 3");
  ASSERT_TRUE(ts->use("alice").ok);
  EXPECT_EQ(ts->player("alice").get_wielded_item().to_string(), "t:soup 2");
  EXPECT_TRUE(ts->player("alice").inventory().contains_item("main", ItemStack("t:bowl")));
}

TEST_F(EatTest, FirstEatCallbackWithAStackEndsTheLoop) {
  std::vector<int> ran;
  // Must be a reference; a copy would collect the callbacks without the server seeing them.
  auto& list = ts->server().events().on_item_eat;
  list.add([&](Server&, int, const std::string&, const ItemStack&, ObjectHandle, const PointedThing&) {
    ran.push_back(1);
    return std::optional<ItemStack>();
  }, "t");
  // Callbacks run in the order they were added. The first returns an empty optional and lets the
  // loop go on; this one returns a stack, which ends it before the third and becomes the wielded
  // item. The normal eating step is skipped too, so hit points stay at 10.
  list.add([&](Server&, int, const std::string&, const ItemStack&, ObjectHandle, const PointedThing&) {
    ran.push_back(2);
    return std::optional<ItemStack>(ItemStack("t:lump"));
  }, "t");
  list.add([&](Server&, int, const std::string&, const ItemStack&, ObjectHandle, const PointedThing&) {
    ran.push_back(3);
    return std::optional<ItemStack>();
  }, "t");
  ts->wield("alice", "t:apple 5");
  ts->use("alice");
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_EQ(hp(), 10);
  EXPECT_EQ(ts->player("alice").get_wielded_item().to_string(), "t:lump");
}

TEST_F(EatTest, AReplacedEatingStepTakesOver) {
  int values = 0;
  // The apple was registered before this assignment, so its on_use has to look up the eating step
  // at the time of use. The replacement only records the 2 and returns the stack, so nothing is
  // healed or eaten.
  ts->server().item_defaults().eat = [&](Server&, int hp_change, const std::string&, ItemStack s, ObjectHandle,
                                         const PointedThing&) {
    values += hp_change;
    return std::optional<ItemStack>(s);
  };
  ts->wield("alice", "t:apple 5");
  ts->use("alice");
  EXPECT_EQ(values, 2);
  EXPECT_EQ(hp(), 10);
  EXPECT_EQ(ts->player("alice").get_wielded_item().count, 5);
}

TEST(NodeDropsTest, DropsFillMainAndTheRestIsDropped) {
  auto ts = make_server();
  ts->join("alice");
  ts->set_layers({0, 0, 0}, {"o"}, {{'o', "t:ore"}});
  ts->teleport("alice", {0, 1, -2});
  PlayerObject& p = ts->player("alice");
  InventoryList* main = p.inventory().get_list("main");
  // Fills all slots first; the two slots that matter are overwritten afterwards.
  for (int i = 0; i < main->size(); ++i) main->set_stack(i, ItemStack("t:pebble", 10));
  // Leaves room for 2 lumps below the limit of 99. Of the ore's 5, 2 go here and 3 become a
  // dropped item.
  main->set_stack(5, ItemStack("t:lump", 97));
  main->set_stack(0, ItemStack("t:pick"));
  // Selects the pick, so the dig is done with a tool that wears.
  p.set_wield_index(0);
  ASSERT_TRUE(ts->dig("alice", {0, 0, 0}).ok);
  EXPECT_EQ(ts->node({0, 0, 0}), "air");
  EXPECT_EQ(main->get_stack(5).count, 99);
  EXPECT_EQ(dropped_items(ts->server()), std::vector<std::string>{"t:lump 3"});
  EXPECT_GT(p.get_wielded_item().wear, 0);
}

// A node drop too large to fit anywhere drops as no more than 32 stacks; the rest is logged.
TEST(NodeDropsTest, AHugeDropIntoAFullInventoryStopsAt32StacksAndLogsTheRest) {
  // The hoard drops 400 pebbles, which make 40 stacks of 10. Only 32 may be dropped, which is 320
  // pebbles, so the warning must name the other 80.
  auto ts = make_server({}, [](ModContext& ctx) {
    ctx.registry().register_node("t:hoard", {.type = ItemDef::Type::Node, .groups = {{"crumbly", 3}},
                                             .drop = "t:pebble 400"});
  });
  ts->join("alice");
  ts->set_layers({0, 0, 0}, {"h"}, {{'h', "t:hoard"}});
  ts->teleport("alice", {0, 1, -2});
  Inventory& inv = ts->player("alice").inventory();
  // Every slot holds a full stack of another item, so not one pebble can be taken into main.
  inv.set_list("main", std::vector<ItemStack>(static_cast<size_t>(inv.get_size("main")), ItemStack("t:dirt", 99)));
  ASSERT_TRUE(ts->dig("alice", {0, 0, 0}).ok);
  EXPECT_EQ(dropped_items(ts->server()), std::vector<std::string>(32, "t:pebble 10"));
  EXPECT_TRUE(ts->log_contains(LogLevel::Warning, "t:pebble 80 not dropped (at most 32 stacks drop)"));
}

TEST(ItemDropTest, DroppedStackFliesInTheLookDirection) {
  auto ts = make_server();
  ts->join("alice");
  ts->teleport("alice", {0, 1, 0});
  ts->player("alice").set_look_yaw(0);  // looking along +z
  ts->wield("alice", "t:dirt 7");
  // A count of 0 drops the whole stack, as the empty hand and the dropped "t:dirt 7" show.
  ASSERT_TRUE(ts->server().drop_wielded(ts->ref("alice"), 0).ok);
  EXPECT_TRUE(ts->player("alice").get_wielded_item().empty());
  ASSERT_EQ(dropped_items(ts->server()), std::vector<std::string>{"t:dirt 7"});
  ObjectHandle item = ts->server().objects().all_objects().back();
  // Read without a step in between, so this is the throwing speed before gravity or friction act
  // on it.
  EXPECT_GT(ts->server().objects().get(item)->get_velocity().z, 2.0f);
}

}  // namespace
}  // namespace qv::builtin
