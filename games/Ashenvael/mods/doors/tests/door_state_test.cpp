// Doors walk through their four states: placing by the left neighbour, toggles by right-click
// and by the handle, the node name standing in for a missing state, and out-of-range param2.
#include "games/Ashenvael/mods/doors/tests/fixture.h"

namespace ashenvael::doors::test {
namespace {

// Follows a door through placing and toggling and checks the three things that must agree: the
// lower node's name and param2, the hidden node's param2 and the stored state. States 0 and 2 are
// closed, 1 and 3 open; a door moves within the pair 0 and 1 or the pair 2 and 3, chosen when it
// is placed. The tests drive this by right-click, by the door item and by the handle from get(),
// and also with nodes written straight into the map.
constexpr Vec3s kPos{0, 1, 0};

// One snapshot of a door: name, param2 and state belong to kPos, hidden_param2 to the node above.
struct Placed {
  std::string lower;
  int param2;
  int hidden_param2;
  int state;
};

struct PlacementCase {
  const char* left;  // what stands at the new door's left ("" nothing)
  int facing;
  Placed placed, first_toggle, second_toggle;
};

// The left of a door facing 0 is -x, facing 1 +z, facing 2 +x, facing 3 -z.
Vec3s left_of(int facing) {
  // These are full positions beside kPos and not offsets, which is why y is 1. The facing must be
  // 0 to 3, as it indexes the table unchecked.
  const Vec3s left[4] = {{-1, 1, 0}, {0, 1, 1}, {1, 1, 0}, {0, 1, -1}};
  return left[facing];
}

// With nothing at its left a door facing 3 goes from param2 3 to 0 on opening, one up and wrapping
// at 4. With a door at its left, one facing 0 goes from 0 to 3, one down. The hidden node keeps
// its param2 through both toggles: the facing in the first pair, one less in the second. A
// trapdoor counts as such a neighbour, a wooden block does not.
TEST(DoorPlacement, TheLeftNeighbourDecidesTheHingeAndTogglesWalkTheStates) {
  const PlacementCase cases[] = {
      {"", 0, {"doors:door_wood_a", 0, 0, 0}, {"doors:door_wood_b", 1, 0, 1}, {"doors:door_wood_a", 0, 0, 0}},
      {"", 3, {"doors:door_wood_a", 3, 3, 0}, {"doors:door_wood_b", 0, 3, 1}, {"doors:door_wood_a", 3, 3, 0}},
      {"doors:door_wood",
       0,
       {"doors:door_wood_b", 0, 3, 2},
       {"doors:door_wood_a", 3, 3, 3},
       {"doors:door_wood_b", 0, 3, 2}},
      {"doors:door_wood",
       1,
       {"doors:door_wood_b", 1, 0, 2},
       {"doors:door_wood_a", 0, 0, 3},
       {"doors:door_wood_b", 1, 0, 2}},
      {"doors:trapdoor",
       2,
       {"doors:door_wood_b", 2, 1, 2},
       {"doors:door_wood_a", 1, 1, 3},
       {"doors:door_wood_b", 2, 1, 2}},
      {"default:wood",
       0,
       {"doors:door_wood_a", 0, 0, 0},
       {"doors:door_wood_b", 1, 0, 1},
       {"doors:door_wood_a", 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.left) + " facing " + std::to_string(c.facing));
    World w;
    w.join("alice");
    if (*c.left) {
      ASSERT_TRUE(w.place("alice", c.left, left_of(c.facing), c.facing).ok);
    }
    ASSERT_TRUE(w.place("alice", "doors:door_wood", kPos, c.facing).ok);
    // The checks come before the click, so the first pass sees the door as placed. The third pass
    // ends with a click whose result goes unread.
    for (const Placed& want : {c.placed, c.first_toggle, c.second_toggle}) {
      EXPECT_EQ(w.node(kPos).name, want.lower);
      EXPECT_EQ(w.node(kPos).param2, want.param2);
      EXPECT_EQ(w.node(kPos + Vec3s{0, 1, 0}).name, kHidden);
      EXPECT_EQ(w.node(kPos + Vec3s{0, 1, 0}).param2, want.hidden_param2);
      EXPECT_EQ(w.state(kPos), want.state);
      w.ts.wield("alice", "");
      ASSERT_TRUE(w.ts.rightclick("alice", kPos).ok);
    }
  }
}

TEST(DoorPlacement, RightClickOpensWithTheOpenSoundAndClosesWithTheCloseSound) {
  World w;
  w.join("alice");
  ASSERT_TRUE(w.place("alice", "doors:door_wood", kPos).ok);
  w.sounds("alice");
  w.ts.wield("alice", "");
  w.ts.rightclick("alice", kPos);
  EXPECT_EQ(w.node(kPos).name, "doors:door_wood_b");
  EXPECT_EQ(w.sounds("alice"), std::vector<std::string>{"doors_door_open"});
  w.ts.rightclick("alice", kPos);
  EXPECT_EQ(w.node(kPos).name, "doors:door_wood_a");
  EXPECT_EQ(w.sounds("alice"), std::vector<std::string>{"doors_door_close"});
}

// A refused placement still answers ok, so the test relies on the node staying air and, in the
// first case, on the item still being in the hand.
TEST(DoorPlacement, ADoorNeedsRoomAboveAndAnUnprotectedPlace) {
  World w;
  w.join("alice");
  w.ts.set_layers({0, 2, 0}, {"s"}, {{'s', "default:stone"}});
  EXPECT_EQ(w.place("alice", "doors:door_wood", kPos).ok, true);
  EXPECT_EQ(w.node(kPos).name, "air");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), "doors:door_wood");
  // Just the place of the upper node is protected here; the lower one is free, which shows that
  // both are asked about.
  w.ts->protection().add_check([](Vec3s pos, const std::string&) { return pos == Vec3s{2, 2, 0}; });
  EXPECT_EQ(w.place("alice", "doors:door_wood", {2, 1, 0}).ok, true);
  EXPECT_EQ(w.node({2, 1, 0}).name, "air");
  EXPECT_TRUE(w.server().state<Violations>().names.empty());
}

TEST(DoorPlacement, ADoorItemHandsTheClickToANodeThatTakesIt) {
  World w;
  w.join("alice");
  ASSERT_TRUE(w.place("alice", "doors:door_wood", kPos).ok);
  // Sneaking does not stop the click from reaching the door: it opens, nothing is placed in front
  // of it and both items stay in the hand.
  w.ts.set_sneak("alice", true);
  w.ts.wield("alice", "doors:door_wood 2");
  ASSERT_TRUE(w.ts.place("alice", kPos, kPos + Vec3s{0, 0, -1}).ok);
  EXPECT_EQ(w.node(kPos).name, "doors:door_wood_b");
  EXPECT_EQ(w.node(kPos + Vec3s{0, 0, -1}).name, "air");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 2);
}

// The calls pass no player, so no access question arises. The answer is true when the state
// changed; closing a closed door answers false and makes no sound.
TEST(DoorHandle, OpenCloseAndToggleAnswerWhetherTheDoorChanged) {
  World w;
  w.join("alice");
  ASSERT_TRUE(w.place("alice", "doors:door_wood", kPos).ok);
  auto door = get(w.server(), kPos);
  ASSERT_TRUE(door);
  EXPECT_FALSE(door->state());
  EXPECT_FALSE(door->close());
  EXPECT_TRUE(w.sounds("alice").empty());
  EXPECT_TRUE(door->open());
  EXPECT_TRUE(door->state());
  EXPECT_FALSE(door->open());
  // Two calls of open() leave one sound, since the second found the door open already.
  EXPECT_EQ(w.sounds("alice"), std::vector<std::string>{"doors_door_open"});
  EXPECT_TRUE(door->toggle());
  EXPECT_FALSE(door->state());
  EXPECT_FALSE(get(w.server(), kPos + Vec3s{0, 1, 0}));  // the hidden node is no door
  EXPECT_FALSE(get(w.server(), {3, 1, 3}));

  ASSERT_TRUE(w.place("alice", "doors:trapdoor", {2, 1, 0}).ok);
  auto trapdoor = get(w.server(), {2, 1, 0});
  ASSERT_TRUE(trapdoor);
  EXPECT_FALSE(trapdoor->close());
  EXPECT_TRUE(trapdoor->toggle());
  EXPECT_EQ(w.node({2, 1, 0}).name, "doors:trapdoor_open");
  EXPECT_TRUE(trapdoor->state());
  EXPECT_TRUE(trapdoor->close());
  EXPECT_EQ(w.node({2, 1, 0}).name, "doors:trapdoor");
}

// The state field is the one expected after the toggle; beforehand the node has none.
struct StatelessCase {
  const char* node;
  int param2;
  const char* toggled;
  int toggled_param2;
  int state;
};

// Doors written into the map without a state (world generation, other tools), with any param2:
// the name gives the state, and only param2 mod 4 counts.
TEST(DoorToggle, ADoorWithoutStateOrWithParam2OutOfRange) {
  const StatelessCase cases[] = {
      {"doors:door_wood_b", 2, "doors:door_wood_a", 1, 3},   {"doors:door_wood_a", 1, "doors:door_wood_b", 2, 1},
      {"doors:door_wood_a", 7, "doors:door_wood_b", 0, 1},   {"doors:door_wood_b", 22, "doors:door_wood_a", 1, 3},
      {"doors:door_wood_a", 255, "doors:door_wood_b", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.node) + " " + std::to_string(c.param2));
    World w;
    // set_node writes the name and param2 but no state, so the first toggle has to start from the
    // name: _a counts as 0 and _b as 2, both closed. With _b and param2 22, 22 mod 4 is 2, and
    // opening gives _a with param2 1 and state 3.
    ASSERT_TRUE(w.ts->set_node(kPos, {c.node, 0, static_cast<uint8_t>(c.param2)}));
    auto door = get(w.server(), kPos);
    ASSERT_TRUE(door);
    EXPECT_FALSE(door->state());
    EXPECT_TRUE(door->toggle());
    EXPECT_EQ(w.node(kPos).name, c.toggled);
    EXPECT_EQ(w.node(kPos).param2, c.toggled_param2);
    EXPECT_EQ(w.state(kPos), c.state);
  }
}

}  // namespace
}  // namespace ashenvael::doors::test
