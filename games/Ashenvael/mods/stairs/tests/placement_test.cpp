// Placing stairs and slabs through the server's place action: the param2 by the placer's side
// and look and by the pointed face, slabs joining into the full block, and slabs lining up.
#include "games/Ashenvael/mods/stairs/tests/fixture.h"

namespace ashenvael::stairs::test {
namespace {

using qv::Vec3f;
using qv::Vec3s;

// A floor node at (0,0,0) and a ceiling node at (0,3,0); pieces go to (0,1,0) and (0,2,0).
void floor_and_ceiling(StairsWorld& w) { w.ts.set_layers({0, 0, 0}, {"s", "", "", "s"}, {{'s', "default:stone"}}); }

// The floor column is the turn 0 to 3 around the upright axis. The ceiling column is the same
// facing hung upside down, where the turn runs the other way: 20 + (4 - floor) % 4. From -x the
// floor gives 1 and the ceiling 20 + 3 = 23; from +z both turns are 2, so the ceiling gives 22.
TEST(StairPlacement, StairTurnsByThePlacersSideAndHangsUnderACeiling) {
  struct Case {
    const char* side;
    Vec3f player;
    int floor, ceiling;
  } cases[] = {
      {"-z", {0, 1, -2}, 0, 20},
      {"-x", {-2, 1, 0}, 1, 23},
      {"+x", {2, 1, 0}, 3, 21},
      {"+z", {0, 1, 2}, 2, 22},
  };
  // A fresh world per case, so the pieces placed for one side do not occupy the targets of the
  // next.
  for (const auto& c : cases) {
    StairsWorld w;
    floor_and_ceiling(w);
    // The look stays at +z in all four cases while the position changes, so the differing param2
    // values come from where the player stands. The stack of 3 covers the two placements and
    // leaves the 1 checked at the end.
    w.stand(c.player, {0, 0, 1}, "stairs:stair_wood 3");
    // The first position is the node pointed at and the second the free place in front of its
    // face, so this call uses the floor's top and the next one the ceiling's underside.
    ASSERT_TRUE(w.ts.place("alice", {0, 0, 0}, {0, 1, 0}).ok) << c.side;
    ASSERT_TRUE(w.ts.place("alice", {0, 3, 0}, {0, 2, 0}).ok) << c.side;
    EXPECT_EQ(w.at({0, 1, 0}).name, "stairs:stair_wood") << c.side;
    EXPECT_EQ(w.at({0, 1, 0}).param2, c.floor) << c.side;
    EXPECT_EQ(w.at({0, 2, 0}).param2, c.ceiling) << c.side;
    EXPECT_EQ(w.wielded().count, 1) << c.side;
  }
}

TEST(StairPlacement, CornerStairPlacesLikeTheStair) {
  StairsWorld w;
  floor_and_ceiling(w);
  // Standing at -x and pointing at a ceiling is the "-x" row of the stair test, hence the same 23.
  w.stand({-2, 1, 0}, {1, 0, 0}, "stairs:stair_corner_stone 2");
  ASSERT_TRUE(w.ts.place("alice", {0, 3, 0}, {0, 2, 0}).ok);
  EXPECT_EQ(w.at({0, 2, 0}).name, "stairs:stair_corner_stone");
  EXPECT_EQ(w.at({0, 2, 0}).param2, 23);
}

// Walls give the param2 of the face, 12 for +x and 8 for -z. On the floor the look towards +x
// gives 1, and on the ceiling 20 + 1 = 21, not the mirrored 23 a stair gets there.
TEST(SlabPlacement, SlabTakesTheFaceAndOnFloorsAndCeilingsTheLook) {
  struct Case {
    const char* what;
    Vec3s under, above;
    int param2;
  } cases[] = {
      {"floor", {0, 0, 0}, {0, 1, 0}, 1},
      {"ceiling", {0, 3, 0}, {0, 2, 0}, 21},
      {"+x wall", {0, 0, 0}, {1, 0, 0}, 12},
      {"-z wall", {0, 0, 0}, {0, 0, -1}, 8},
  };
  for (const auto& c : cases) {
    StairsWorld w;
    floor_and_ceiling(w);
    // The player is two nodes away along z but one along x, so the stair rule would see the -z
    // side and give 0. The expected 1 on the floor therefore has to come from the look.
    w.stand({-1, 1, -2}, {1, 0, 0}, "stairs:slab_stone 2");
    ASSERT_TRUE(w.ts.place("alice", c.under, c.above).ok) << c.what;
    EXPECT_EQ(w.at(c.above).name, "stairs:slab_stone") << c.what;
    EXPECT_EQ(w.at(c.above).param2, c.param2) << c.what;
    EXPECT_EQ(w.wielded().count, 1) << c.what;
  }
}

// A protection mod that guards x >= 5 from everybody, and records violations.
struct Violations {
  // Lives in the server's state, so each test world starts with an empty list and the test can
  // read what the guard mod wrote.
  std::vector<std::string> seen;
};
// The check ignores the player's name, so alice is refused from x = 5 on. Each refusal reported
// through the callback leaves one "name@position" entry in the list.
void guard(qv::ModContext& ctx) {
  qv::Server& s = ctx.server();
  s.protection().add_check([](Vec3s p, const std::string&) -> std::optional<bool> { return p.x >= 5; });
  s.protection().add_violation_callback(
      [&s](Vec3s p, const std::string& name) { s.state<Violations>().seen.push_back(name + "@" + qv::to_string(p)); });
}

// The joining rows point at the flat inner face of a half block: the top of an upright slab
// (param2 3) or the bottom of an upside-down one (param2 20). The last two rows must change
// nothing: one set has no full block to join into, the other lies in the guarded area at x = 5.
TEST(SlabPlacement, TwoSlabsFaceToFaceJoinIntoTheFullBlock) {
  struct Case {
    const char* what;
    const char* slab;
    Vec3s slab_pos;
    int slab_param2;
    Vec3s above;  // the target beyond the pointed face
    const char* result;
    int used;
    bool violation;
  } cases[] = {
      {"upright, top face", "stairs:slab_wood", {0, 1, 0}, 3, {0, 2, 0}, "default:wood", 1, false},
      {"upside down, bottom face", "stairs:slab_wood", {0, 2, 0}, 20, {0, 1, 0}, "default:wood", 1, false},
      {"no recipe item", "stairs:slab_mossycobble", {0, 1, 0}, 0, {0, 2, 0}, "stairs:slab_mossycobble", 0, false},
      {"protected", "stairs:slab_wood", {5, 1, 0}, 0, {5, 2, 0}, "stairs:slab_wood", 0, true},
  };
  for (const auto& c : cases) {
    StairsWorld w({{"guard", {}, guard}});
    w.ts.set_layers(c.slab_pos, {"s"}, {{'s', c.slab}});
    // The layers place the node by name; swapping it for the same content with another param2
    // gives it the orientation of the case.
    w.ts->map().swap_node(c.slab_pos,
                          qv::Node(w.ts->map().get_node(c.slab_pos).content, 0, static_cast<uint8_t>(c.slab_param2)));
    // The player stands at the slab's own x, so the row at x = 5 is as near as the others and
    // protection is what tells them apart.
    w.stand(Vec3f{static_cast<float>(c.slab_pos.x), 1, -2}, {0, 0, 1}, std::string(c.slab) + " 5");
    w.ts.place("alice", c.slab_pos, c.above);
    EXPECT_EQ(w.at(c.slab_pos).name, c.result) << c.what;
    // A joined block keeps the param2 of the slab it replaces, and a refused join leaves the old
    // slab as it was, so one expectation fits all rows.
    EXPECT_EQ(w.at(c.slab_pos).param2, c.slab_param2) << c.what;
    // Joining happens in the pointed node, so the place beyond the face stays empty even when an
    // item is used.
    EXPECT_EQ(w.at(c.above).name, "air") << c.what;
    EXPECT_EQ(w.wielded().count, 5 - c.used) << c.what;
    EXPECT_EQ(!w.ts->state<Violations>().seen.empty(), c.violation) << c.what;
  }
}

// The same join as the upright row above, but with creative mode on the block forms and the count
// stays at 5.
TEST(SlabPlacement, JoiningInCreativeModeKeepsTheStack) {
  StairsWorld w({}, default_::test::world_options({.settings = {{"creative_mode", "true"}}}));
  w.ts.set_layers({0, 1, 0}, {"s"}, {{'s', "stairs:slab_wood"}});
  w.stand({0, 1, -2}, {0, 0, 1}, "stairs:slab_wood 5");
  w.ts.place("alice", {0, 1, 0}, {0, 2, 0});
  EXPECT_EQ(w.at({0, 1, 0}).name, "default:wood");
  EXPECT_EQ(w.wielded().count, 5);
}

// These faces cannot join. On the top of an upside-down slab the new one turns upright, 22 - 20 =
// 2; under an upright slab it hangs, 3 + 20 = 23; beside a slab it copies the param2.
TEST(SlabPlacement, ASlabOnAnotherSlabLinesUpWithIt) {
  struct Case {
    const char* what;
    int below_param2;
    Vec3s above;
    int param2;
  } cases[] = {
      {"top face of an upside-down slab", 22, {0, 2, 0}, 2},
      {"bottom face of an upright slab", 3, {0, 0, 0}, 23},
      {"side face of a slab lying towards +x", 13, {-1, 1, 0}, 13},
      {"side face of an upright slab", 2, {0, 1, -1}, 2},
  };
  for (const auto& c : cases) {
    StairsWorld w;
    w.ts.set_layers({0, 1, 0}, {"s"}, {{'s', "stairs:slab_stone"}});
    w.ts->map().swap_node({0, 1, 0},
                          qv::Node(w.ts->map().get_node({0, 1, 0}).content, 0, static_cast<uint8_t>(c.below_param2)));
    // The look towards +x would give 1 on a floor and 21 under a ceiling, so the expected 2 and 23
    // show that the neighbouring slab decides.
    w.stand({-2, 1, -2}, {1, 0, 0}, "stairs:slab_stone 5");
    ASSERT_TRUE(w.ts.place("alice", {0, 1, 0}, c.above).ok) << c.what;
    EXPECT_EQ(w.at({0, 1, 0}).param2, c.below_param2) << c.what;
    EXPECT_EQ(w.at(c.above).name, "stairs:slab_stone") << c.what;
    EXPECT_EQ(w.at(c.above).param2, c.param2) << c.what;
    EXPECT_EQ(w.wielded().count, 4) << c.what;
  }
}

// The node pointed at is plain stone, so there is nothing to join with, and the target above it is
// already stone. Neither the node nor the stack may change.
TEST(SlabPlacement, ASlabAimedAtAnOccupiedPlaceIsNotUsed) {
  StairsWorld w;
  w.ts.set_layers({0, 0, 0}, {"s", "s"}, {{'s', "default:stone"}});
  w.stand({-2, 1, 0}, {1, 0, 0}, "stairs:slab_stone 5");
  w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(w.at({0, 1, 0}).name, "default:stone");
  EXPECT_EQ(w.wielded().count, 5);
}

}  // namespace
}  // namespace ashenvael::stairs::test
