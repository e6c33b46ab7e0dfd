// Placing stairs and slabs, merging slabs into their block, recipes, and the conversion of the
// placeholders of older worlds.
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/default/tests/fixture.h"
#include "games/Fernholt/mods/stairs/stairs.h"

namespace fernholt::stairs::test {
namespace {

using default_::test::World;
using qv::ItemStack;
using qv::Vec3s;

// The name init resolves to the one in the enclosing fernholt::stairs, so these tests run against
// the mod's real registration.
qv::ModSpec stairs_mod() { return {"stairs", {}, init}; }

struct Stairs : ::testing::Test {
  // The second mod guards cells against bob. Alice does the ordinary placing, and bob is used
  // where a placing has to be refused.
  Stairs() : w({stairs_mod(), default_::test::guard_for_bob()}) {
    w.join_near_origin("alice");
    w.ts.join("bob");
    w.ts.teleport("bob", {0.5f, 1, -2});
  }
  qv::NodeInfo at(Vec3s p) { return w.ts->node_info(p); }
  World w;
};

// Each row is one path through place_slab, told apart by the target: y 2 is the top face of U, y 0
// the bottom face and x 1 a side. A merge shows up as the block at U, a plain placing as a slab at
// the target.
TEST_F(Stairs, SlabPlacementCases) {
  const char* kSlab = "stairs:slab_cobble";
  const struct {
    const char* what;
    const char* under;  // the pointed node at U = (0, 1, 0)
    uint8_t under_param2;
    Vec3s target;  // the cell in front of the pointed face
    Vec3s result_at;
    const char* result;
    uint8_t result_param2;
    int left;  // of 5
  } cases[] = {
      {"on a like lower slab", kSlab, 0, {0, 2, 0}, {0, 1, 0}, "default:cobble", 0, 4},
      {"on another slab", "stairs:slab_stone", 0, {0, 2, 0}, {0, 2, 0}, kSlab, 0, 4},
      {"under a like upside-down slab", kSlab, 20, {0, 0, 0}, {0, 1, 0}, "default:cobble", 0, 4},
      {"under another node", "default:stone", 0, {0, 0, 0}, {0, 0, 0}, kSlab, 20, 4},
      {"beside an upside-down slab", kSlab, 20, {1, 1, 0}, {1, 1, 0}, kSlab, 20, 4},
      {"beside a lower slab", kSlab, 0, {1, 1, 0}, {1, 1, 0}, kSlab, 0, 4},
      {"on top of an upside-down slab", kSlab, 20, {0, 2, 0}, {0, 2, 0}, kSlab, 0, 4},
  };
  for (const auto& c : cases) {
    // Leftovers of the previous row would change the outcome, since a like slab in the target cell
    // triggers a merge. The stack is renewed to 5 for the same reason.
    for (int16_t x = -1; x <= 2; ++x)
      for (int16_t y = 0; y <= 3; ++y) w.ts->set_node({x, y, 0}, {"air", 0, 0});
    w.ts->set_node({0, 1, 0}, {c.under, 0, c.under_param2});
    w.ts.wield("alice", std::string(kSlab) + " 5");
    w.ts.place("alice", {0, 1, 0}, c.target);
    EXPECT_EQ(at(c.result_at).name, c.result) << c.what;
    EXPECT_EQ(at(c.result_at).param2, c.result_param2) << c.what;
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, c.left) << c.what;
  }
}

// The pointed node is stone, so the merge can only come from the check of the cell in front.
TEST_F(Stairs, PointingThroughAnEmptyUpperHalfMergesIntoTheSlab) {
  w.ts->set_node({0, 1, 0}, {"default:stone", 0, 0});
  w.ts->set_node({0, 1, -1}, {"stairs:slab_cobble", 0, 0});
  w.ts.wield("alice", "stairs:slab_cobble 2");
  w.ts.place("alice", {0, 1, 0}, {0, 1, -1});
  EXPECT_EQ(at({0, 1, -1}).name, "default:cobble");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 1);
}

TEST_F(Stairs, AMergeIntoAProtectedCellPutsTheSlabBack) {
  // The slab is upside down and pointed at from below, which leads to the merge in its own cell. A
  // param2 of 20 afterwards shows that the whole node was restored, not just its name.
  w.ts->set_node({3, 1, 0}, {"stairs:slab_cobble", 7, 20});
  w.ts.teleport("bob", {3.5f, 1, -2});
  w.ts.wield("bob", "stairs:slab_cobble 5");
  w.ts.place("bob", {3, 1, 0}, {3, 0, 0});
  const qv::NodeInfo n = at({3, 1, 0});
  EXPECT_EQ(n.name, "stairs:slab_cobble");
  EXPECT_EQ(n.param2, 20);
  EXPECT_EQ(w.ts.player("bob").get_wielded_item().count, 5);
}

// Alice stands at x -1.5 and the stair goes to x 1, so she looks toward +X. The result lies in the
// upside-down range 20 to 23.
TEST_F(Stairs, AStairUnderACeilingTowardPlusXFacesTwentyThree) {
  w.ts->set_node({1, 2, 0}, {"default:stone", 0, 0});
  w.ts.teleport("alice", {-1.5f, 0.5f, 0.5f});
  w.ts.wield("alice", "stairs:stair_wood");
  ASSERT_TRUE(w.ts.place("alice", {1, 2, 0}, {1, 1, 0}).ok);
  EXPECT_EQ(at({1, 1, 0}).name, "stairs:stair_wood");
  EXPECT_EQ(at({1, 1, 0}).param2, 23);
}

TEST_F(Stairs, RecipesGiveFourStairsAndSixSlabs) {
  auto& crafts = w.ts->crafts();
  const std::string W = "default:wood";
  // The nine names fill a grid of width 3 row by row, and an empty name is an empty cell.
  const auto out = [&](const std::vector<std::string>& grid) {
    std::vector<ItemStack> items;
    for (const auto& n : grid) items.push_back(n.empty() ? ItemStack() : ItemStack(n, 1));
    return crafts.get_craft_result(w.reg(), qv::CraftMethod::Normal, 3, items).output.to_string();
  };
  EXPECT_EQ(out({W, "", "", W, W, "", W, W, W}), "stairs:stair_wood 4");
  EXPECT_EQ(out({"", "", W, "", W, W, W, W, W}), "stairs:stair_wood 4");
  EXPECT_EQ(out({W, W, W, "", "", "", "", "", ""}), "stairs:slab_wood 6");
  EXPECT_EQ(w.reg().node_def("stairs:stair_corner_wood"), nullptr);
}

TEST_F(Stairs, PlaceholdersOfOlderWorldsTurnUpsideDown) {
  w.ts->set_node({0, 1, 0}, {"stairs:stair_cobbleupside_down", 0, 2});
  w.ts->set_node({1, 1, 0}, {"stairs:slab_woodupside_down", 0, 0});
  // Long enough for the periodic conversion to run once. The old rotation is kept on top of 20: 2
  // becomes 22 and 0 becomes 20.
  w.ts.step(1.2);
  EXPECT_EQ(at({0, 1, 0}).name, "stairs:stair_cobble");
  EXPECT_EQ(at({0, 1, 0}).param2, 22);
  EXPECT_EQ(at({1, 1, 0}).name, "stairs:slab_wood");
  EXPECT_EQ(at({1, 1, 0}).param2, 20);
}

}  // namespace
}  // namespace fernholt::stairs::test
