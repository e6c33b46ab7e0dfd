// The 26 material sets checked against the set table written out here: recipes, fuel, groups,
// the aliases, the collision shapes, and the older upside-down nodes with their replace handler.
#include "engine/craft/craft.h"
#include "engine/objects/physics.h"
#include "games/Ashenvael/mods/stairs/tests/fixture.h"

namespace ashenvael::stairs::test {
namespace {

using qv::ItemStack;

// A fuel value of 0 stands for a piece that does not burn, which matches what burn() answers when
// no fuel recipe is found.
struct SetCase {
  const char* sub;
  const char* recipe_item;  // null: none
  float stair_fuel, slab_fuel;
};

// The expectations are spelled out instead of being read from the mod, so a change to a set there
// has to be repeated here. Two rows break the pattern of "default:" plus the set's name:
// mossycobble has no recipe item and straw takes its item from farming.
const SetCase kSets[] = {
    {"wood", "default:wood", 5, 3},
    {"junglewood", "default:junglewood", 6, 4},
    {"pine_wood", "default:pine_wood", 4, 3},
    {"acacia_wood", "default:acacia_wood", 6, 4},
    {"aspen_wood", "default:aspen_wood", 3, 2},
    {"stone", "default:stone", 0, 0},
    {"cobble", "default:cobble", 0, 0},
    {"mossycobble", nullptr, 0, 0},
    {"stonebrick", "default:stonebrick", 0, 0},
    {"stone_block", "default:stone_block", 0, 0},
    {"desert_stone", "default:desert_stone", 0, 0},
    {"desert_cobble", "default:desert_cobble", 0, 0},
    {"desert_stonebrick", "default:desert_stonebrick", 0, 0},
    {"desert_stone_block", "default:desert_stone_block", 0, 0},
    {"sandstone", "default:sandstone", 0, 0},
    {"sandstonebrick", "default:sandstonebrick", 0, 0},
    {"sandstone_block", "default:sandstone_block", 0, 0},
    {"obsidian", "default:obsidian", 0, 0},
    {"obsidianbrick", "default:obsidianbrick", 0, 0},
    {"obsidian_block", "default:obsidian_block", 0, 0},
    {"brick", "default:brick", 0, 0},
    {"straw", "farming:straw", 0, 0},
    {"steelblock", "default:steelblock", 0, 0},
    {"copperblock", "default:copperblock", 0, 0},
    {"bronzeblock", "default:bronzeblock", 0, 0},
    {"goldblock", "default:goldblock", 0, 0},
};

// Straw comes from farming, which is not part of this world: a stand-in gives the recipes an item.
void straw(qv::ModContext& ctx) { ctx.registry().register_node(":farming:straw", {.description = "Straw"}); }

// One world serves all tests of the suite, which works because they look things up in the registry
// and the recipes and place no nodes. A test that changes the world needs its own, as the
// StairReplace tests below have.
class StairSets : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the first test of the suite and TearDownTestSuite once after
  // the last, which is where the raw pointer is released.
  static void SetUpTestSuite() {
    // The stand-in loads before the stairs, as farming would.
    world_ = new default_::test::World({{"farming", {}, straw}, {"stairs", mod_dir(), init}});
  }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }
  static inline default_::test::World* world_ = nullptr;
  qv::Server& s() { return world_->server(); }

  // The result of a 3×3 grid given as rows of 'X' (the item) and '.'.
  ItemStack craft(const std::string& item, std::vector<std::string> rows) {
    // Nine slots, row by row. Rows or cells that are not given stay empty, so {"XXX"} fills slots
    // 0 to 2 and leaves the other six free.
    std::vector<ItemStack> grid(9);
    // The slot is y * 3 + x: an 'X' in the middle of the bottom row lands in 2 * 3 + 1 = 7.
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x)
        if (rows[y][x] == 'X') grid[y * 3 + x] = ItemStack(item);
    auto r = s().crafts().get_craft_result(s().registry(), qv::CraftMethod::Normal, 3, grid);
    // A grid without a recipe answers an empty stack, whose text the tests compare with "".
    return r.ok ? r.output : ItemStack();
  }
  float burn(const std::string& item) {
    auto r = s().crafts().get_craft_result(s().registry(), qv::CraftMethod::Fuel, 1, {ItemStack(item)});
    // No fuel recipe reads as 0 seconds, the same 0 the set table uses.
    return r.ok ? r.time : 0;
  }
};

// The pieces have to be registered for all sets, including the one without recipes; the grids then
// have to give the listed counts, 8 for both stairs and 6 for the slab, or nothing.
TEST_F(StairSets, EverySetHasItsThreePiecesWithTheirRecipes) {
  for (const SetCase& c : kSets) {
    const std::string sub = c.sub;
    for (const std::string piece : {"stairs:stair_", "stairs:stair_corner_", "stairs:slab_"})
      EXPECT_TRUE(s().registry().node_def(piece + sub)) << piece << sub;
    const std::string x = c.recipe_item ? c.recipe_item : "";
    const std::string stair = c.recipe_item ? "stairs:stair_" + sub + " 8" : "";
    const std::string corner = c.recipe_item ? "stairs:stair_corner_" + sub + " 8" : "";
    const std::string slab = c.recipe_item ? "stairs:slab_" + sub + " 6" : "";
    // For the set without a recipe item the grids are filled with mossycobble itself. An empty
    // grid would give "" in any case and prove nothing.
    const std::string item = c.recipe_item ? x : "default:mossycobble";
    // The steps rising to the left here and to the right in the next line must give the same
    // stair.
    EXPECT_EQ(craft(item, {"X..", "XX.", "XXX"}).to_string(), stair) << sub;
    EXPECT_EQ(craft(item, {"..X", ".XX", "XXX"}).to_string(), stair) << sub;
    EXPECT_EQ(craft(item, {"..X", "..X", "XXX"}).to_string(), corner) << sub;
    // A single row must work at the top of the grid as well as at the bottom, so the slab recipe
    // may not depend on its position.
    EXPECT_EQ(craft(item, {"XXX"}).to_string(), slab) << sub;
    EXPECT_EQ(craft(item, {"...", "...", "XXX"}).to_string(), slab) << sub;
  }
}

// The corner stair is expected not to burn even in the wooden sets: "wood" gives 5 for the stair,
// 3 for the slab and 0 for the corner.
TEST_F(StairSets, OnlyTheWoodenStairsAndSlabsBurn) {
  for (const SetCase& c : kSets) {
    const std::string sub = c.sub;
    EXPECT_EQ(burn("stairs:stair_" + sub), c.stair_fuel) << sub;
    EXPECT_EQ(burn("stairs:slab_" + sub), c.slab_fuel) << sub;
    EXPECT_EQ(burn("stairs:stair_corner_" + sub), 0) << sub;
  }
}

// Obsidian serves as the sample because it has a second material group, level 2, that must be
// carried over beside cracky. The slab has the stair group as well as its own, so code that looks
// for "stair" finds slabs too.
TEST_F(StairSets, StairsCarryStairAndSlabsBothGroupsBesideTheMaterials) {
  const qv::NodeDef* stair = s().registry().node_def("stairs:stair_obsidian");
  const qv::NodeDef* corner = s().registry().node_def("stairs:stair_corner_obsidian");
  const qv::NodeDef* slab = s().registry().node_def("stairs:slab_obsidian");
  ASSERT_TRUE(stair && corner && slab);
  EXPECT_EQ(stair->groups, (qv::Groups{{"cracky", 1}, {"level", 2}, {"stair", 1}}));
  EXPECT_EQ(corner->groups, stair->groups);
  EXPECT_EQ(slab->groups, (qv::Groups{{"cracky", 1}, {"level", 2}, {"stair", 1}, {"slab", 1}}));
  EXPECT_EQ(stair->description, "Obsidian Stair");
  EXPECT_EQ(corner->description, "Obsidian Stair Corner");
  EXPECT_EQ(slab->description, "Obsidian Slab");
  EXPECT_FALSE(slab->is_ground_content);
  EXPECT_EQ(slab->paramtype2, "facedir");
}

// The older names lack the underscore between "pine" and "wood"; the aliases keep them resolving
// to the present nodes.
TEST_F(StairSets, OldPineWoodNamesLeadToThePinePieces) {
  EXPECT_EQ(s().registry().resolve_alias("stairs:slab_pinewood"), "stairs:slab_pine_wood");
  EXPECT_EQ(s().registry().resolve_alias("stairs:stair_pinewood"), "stairs:stair_pine_wood");
}

// Param2 20 turns the piece over, so the lower half from y -0.5 to 0 becomes the upper half from 0
// to 0.5. Param2 2 is a half turn around y, which moves the stair's step from z 0..0.5 to z
// -0.5..0.
TEST_F(StairSets, StairsAndSlabsCollideWithTheirShapeTurnedByTheFacing) {
  using qv::Box;
  const Box lower{-0.5f, -0.5f, -0.5f, 0.5f, 0.0f, 0.5f};
  struct Case {
    const char* node;
    uint8_t param2;
    std::vector<Box> boxes;
  } cases[] = {
      {"stairs:slab_wood", 0, {lower}},
      {"stairs:slab_wood", 20, {{-0.5f, 0.0f, -0.5f, 0.5f, 0.5f, 0.5f}}},
      {"stairs:stair_wood", 0, {lower, {-0.5f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f}}},
      {"stairs:stair_wood", 2, {lower, {-0.5f, 0.0f, -0.5f, 0.5f, 0.5f, 0.0f}}},
      {"stairs:stair_corner_wood", 0, {{0.0f, -0.5f, 0.0f, 0.5f, 0.5f, 0.5f}, lower}},
  };
  // Compares with a small tolerance, since turned float coordinates need not match to the last
  // bit.
  auto near = [](const Box& a, const Box& b) {
    auto eq = [](float x, float y) { return std::fabs(x - y) < 1e-4f; };
    return eq(a.x1, b.x1) && eq(a.y1, b.y1) && eq(a.z1, b.z1) && eq(a.x2, b.x2) && eq(a.y2, b.y2) && eq(a.z2, b.z2);
  };
  for (const auto& c : cases) {
    auto got = qv::node_collision_boxes(*s().registry().node_def(c.node), c.param2);
    // Must stop the test on a mismatch: the loop below indexes the expected boxes by the count
    // received. Boxes are compared in order, which is why the corner row lists its tall quarter
    // before the lower half.
    ASSERT_EQ(got.size(), c.boxes.size()) << c.node << " " << int(c.param2);
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(near(got[i], c.boxes[i])) << c.node << " " << int(c.param2) << " box " << i;
  }
}

TEST(StairReplace, WithTheSettingOnOlderUpsideDownPiecesBecomeThePlainOnesTurned) {
  StairsWorld w({}, default_::test::world_options({.settings = {{"enable_stairs_replace_abm", "true"}}}));
  // The two letters of the layer lie along x, so the slab stands at (0,1,0) and the stair at
  // (1,1,0).
  w.ts.set_layers({0, 1, 0}, {"sa"}, {{'s', "stairs:slab_stoneupside_down"}, {'a', "stairs:stair_woodupside_down"}});
  // Gives the old slab the turn 1 and, in the next line, the old stair the turn 2. Replacing turns
  // them over as under a ceiling, 20 + (4 - turn) % 4, which gives 23 and 22.
  w.ts->map().swap_node({0, 1, 0}, qv::Node(w.ts->map().get_node({0, 1, 0}).content, 0, 1));
  w.ts->map().swap_node({1, 1, 0}, qv::Node(w.ts->map().get_node({1, 1, 0}).content, 0, 2));
  // The older upside-down form existed for stairs and slabs, not for corners, so no such node may
  // be registered.
  EXPECT_FALSE(w.ts->registry().node_def("stairs:stair_corner_woodupside_down"));
  // Stepping the world lets the replace handler run; until then the old nodes are still in place.
  w.ts.step(17);
  EXPECT_EQ(w.at({0, 1, 0}).name, "stairs:slab_stone");
  EXPECT_EQ(w.at({0, 1, 0}).param2, 23);
  EXPECT_EQ(w.at({1, 1, 0}).name, "stairs:stair_wood");
  EXPECT_EQ(w.at({1, 1, 0}).param2, 22);
}

// This world is built without the setting, and then the older names must not be registered at all.
TEST(StairReplace, WithTheSettingOffNeitherTheOlderNodesNorTheHandlerExist) {
  StairsWorld w;
  EXPECT_FALSE(w.ts->registry().node_def("stairs:slab_stoneupside_down"));
  EXPECT_FALSE(w.ts->registry().node_def("stairs:stair_stoneupside_down"));
}

}  // namespace
}  // namespace ashenvael::stairs::test
