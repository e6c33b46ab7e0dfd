// The metals mod through the real server: what ores and minerals give, which tools dig the hard
// blocks, the alloys and storage recipes, smelting, and placing geodes crystals.
#include <gtest/gtest.h>

#include "engine/content/dig.h"
#include "games/Fernholt/mods/braxores/tests/fixture.h"

namespace fernholt::braxores::test {
namespace {

using qv::ItemStack;
using Grid = std::vector<std::vector<std::string>>;

// The rows placed at (row, column) of the 3 × 3 grid.
std::vector<ItemStack> grid_at(const Grid& rows, size_t top, size_t left) {
  // Nine row-major slots, so a cell's index is (top + r) * 3 + left + c. A one-row pattern of two
  // items at top 2, left 1 lands in slots 7 and 8. The pattern plus its offset must fit the grid:
  // a row that is too long would run on into the next one.
  std::vector<ItemStack> grid(9);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].empty()) grid[(top + r) * 3 + left + c] = ItemStack(rows[r][c]);
  return grid;
}

// gtest builds a new fixture for each TEST_F, so each test starts with its own server and world.
// Within a test, the craft helpers only ask the recipe registry, while dig_with changes the world
// and the player's inventory.
class Metals : public ::testing::Test {
 protected:
  std::string craft_grid(const std::vector<ItemStack>& grid) {
    auto res = w.server().crafts().get_craft_result(w.reg(), qv::CraftMethod::Normal, 3, grid);
    // A grid that matches no recipe becomes an empty string, which is what the tests of refused
    // recipes compare with. A count of one is not written out, while two appear as "name 2".
    return res.ok ? res.output.to_string() : "";
  }
  std::string craft(const Grid& rows, size_t top = 0, size_t left = 0) { return craft_grid(grid_at(rows, top, left)); }
  // What the player gains by digging the node with the item, or "refused".
  std::string dig_with(const std::string& tool, const std::string& node) {
    w.ts.set_layers({0, 0, 0}, {"n"}, {{'n', node}});
    // Emptied before the tool is wielded, so that the gains of an earlier call are not counted
    // again. In the other order the tool itself would be wiped.
    w.ts.player("alice").inventory().set_list("main", std::vector<ItemStack>(32));
    w.ts.wield("alice", tool);
    if (!w.ts.dig("alice", {0, 0, 0})) return "refused";
    std::string got;
    // The gains are joined in slot order, as in "braxores:salt + default:dirt". The tool is left
    // out by name, since it lies among the same stacks; for the bare hand the name is empty and
    // nothing is left out.
    for (const ItemStack& s : w.ts.player("alice").inventory().get_stacks("main"))
      if (!s.empty() && s.name != tool) got += (got.empty() ? "" : " + ") + s.to_string();
    return got;
  }
  // The helpers look up "alice" by name, so she has to be in the world before a test body runs.
  void SetUp() override { w.join_near_origin(); }
  MetalsWorld w;
};

// An empty tool name stands for the bare hand. The whole gain string is compared, so an extra
// drop, a different count or another slot order fails the case.
TEST_F(Metals, OresAndMineralsGiveTheirLumps) {
  struct Case {
    const char* tool;
    const char* node;
    const char* gives;
  } cases[] = {
      {"default:pick_stone", "braxores:silver_ore", "braxores:silver_lump"},
      {"default:pick_steel", "braxores:mithril_ore", "braxores:mithril_lump"},
      {"default:pick_stone", "braxores:rough_rock", "braxores:rough_rock_lump"},
      {"", "braxores:mineral_pearl", "braxores:pearl + default:sand"},
      {"", "braxores:mineral_salt", "braxores:salt + default:dirt"},
      {"default:pick_stone", "braxores:limestone", "braxores:limestone"},
  };
  for (const Case& c : cases) EXPECT_EQ(dig_with(c.tool, c.node), c.gives) << c.node;
}

// Only refusal is compared, so a dig that succeeds but yields nothing would still count as
// digging. The galvorn pickaxe has the same maxlevel as the mithril one, 3, but lacks its
// `very_hard` entry, which is what the first two cases tell apart.
TEST_F(Metals, OnlyTheMithrilPickDigsTilkalOutsideCreativeMode) {
  struct Case {
    const char* tool;
    const char* node;
    bool digs;
  } cases[] = {
      {"braxores:mithrilpick", "braxores:tilkal", true},
      {"braxores:galvornpick", "braxores:tilkal", false},
      {"", "braxores:tilkal", false},
      // The stair and slab carry `forbidden` alone: nothing digs them.
      {"braxores:mithrilpick", "stairs:stair_tilkal", false},
      {"braxores:mithrilpick", "stairs:slab_tilkal", false},
      {"braxores:copperpick", "braxores:silver_block", true},
      {"default:pick_stone", "braxores:silver_block", false},
      {"default:pick_stone", "stairs:slab_mithril_block", false},
      {"braxores:copperpick", "stairs:slab_galvorn_block", true},
  };
  for (const Case& c : cases) EXPECT_EQ(dig_with(c.tool, c.node) != "refused", c.digs) << c.tool << " " << c.node;
}

// Builds its own world because the changed hand has to be among the mods when the server starts.
// Nothing is wielded, so the dig uses that hand; it has a `creative` rating but none for
// `forbidden`, the only group of the stair and slab.
TEST(MetalsCreative, TheCreativeHandDigsTilkalButNotItsStairs) {
  MetalsWorld w({creative_hand_stand_in()});
  w.join_near_origin();
  for (auto [node, digs] :
       {std::pair{"braxores:tilkal", true}, {"stairs:stair_tilkal", false}, {"stairs:slab_tilkal", false}}) {
    w.ts.set_layers({0, 0, 0}, {"n"}, {{'n', node}});
    EXPECT_EQ(w.ts.dig("alice", {0, 0, 0}).ok, digs) << node;
  }
}

// Shaped recipes may sit anywhere in the grid but keep their left-to-right order, so a swapped
// pair must give nothing. The tilkal case spreads six different ingots over the slots with three
// gaps between them.
TEST_F(Metals, AlloysNeedTheirOrderTilkalAnySlots) {
  const std::string lead = "braxores:lead_ingot", mese = "default:mese_crystal", steel = "default:steel_ingot";
  EXPECT_EQ(craft({{lead, mese}}), "braxores:galvorn_ingot");
  EXPECT_EQ(craft({{lead, mese}}, 2, 1), "braxores:galvorn_ingot");
  EXPECT_EQ(craft({{mese, lead}}), "");
  // The offset puts the row of three in the middle of the grid. The trailing 2 is part of the
  // expected output: one craft makes two ingots.
  EXPECT_EQ(craft({{steel, lead, steel}}, 1), "braxores:orc_steel_ingot 2");
  EXPECT_EQ(craft({{lead, steel, steel}}), "");
  EXPECT_EQ(craft({{"default:gold_ingot", "", steel},
                   {"", "braxores:tin_ingot", ""},
                   {"braxores:silver_ingot", lead, "default:copper_ingot"}}),
            "braxores:tilkal_ingot");
}

TEST_F(Metals, StorageBlocksBothWays) {
  for (const auto& [block, item] :
       std::vector<std::pair<std::string, std::string>>{{"braxores:silver_block", "braxores:silver_ingot"},
                                                        {"braxores:tilkal", "braxores:tilkal_ingot"},
                                                        {"braxores:galvorn_block", "braxores:galvorn_ingot"},
                                                        {"braxores:salt_block", "braxores:salt"},
                                                        {"braxores:pearl_block", "braxores:pearl"}}) {
    // A full grid of nine items gives one block, written without a count.
    EXPECT_EQ(craft(Grid(3, std::vector<std::string>(3, item))), block);
    // The single block lies in row 1, column 2, which is slot 5, so unpacking is also shown to
    // work away from the corner. It returns the nine items that made it.
    EXPECT_EQ(craft({{block}}, 1, 2), item + " 9");
  }
}

TEST_F(Metals, ToolRecipesShiftButDoNotMirror) {
  const std::string i = "braxores:mithril_ingot", s = "default:stick";
  // The axe is two columns wide, so it can move one column to the right; the next case has the
  // same shape mirrored and must give nothing.
  EXPECT_EQ(craft({{i, i}, {i, s}, {"", s}}, 0, 1), "braxores:mithrilaxe");
  EXPECT_EQ(craft({{i, i}, {s, i}, {s, ""}}), "");
  // One column wide and three rows high, the sword also fits at the right edge, in slots 2, 5 and
  // 8.
  EXPECT_EQ(craft({{"default:copper_ingot"}, {"default:copper_ingot"}, {s}}, 0, 2), "braxores:coppersword");
  EXPECT_EQ(craft({{i, i, i}, {"", s, ""}, {"", s, ""}}), "braxores:mithrilpick");
}

TEST_F(Metals, TheFurnaceSmeltsLumps) {
  for (const auto& [in, out] :
       std::vector<std::pair<std::string, std::string>>{{"braxores:silver_lump", "braxores:silver_ingot"},
                                                        {"braxores:limestone", "braxores:marble"},
                                                        {"braxores:rough_rock_lump", "braxores:geodes_crystal_1"}}) {
    // Cooking takes a grid of width 1 with a single stack. Only the output name is compared below,
    // so the amount and the cooking time are not covered here.
    auto res = w.server().crafts().get_craft_result(w.reg(), qv::CraftMethod::Cooking, 1, {ItemStack(in)});
    ASSERT_TRUE(res.ok) << in;
    EXPECT_EQ(res.output.name, out);
  }
}

TEST_F(Metals, GeodesCrystalsPlaceAsAnyShapeAndDigIntoTheFirst) {
  // Five stones in a row along x, each the support for one crystal placed on top of it at y = 1.
  w.ts.set_layers({0, 0, 0}, {"sssss"}, {{'s', "default:stone"}});
  std::set<std::string> shapes;
  for (int x = 0; x < 5; ++x) {
    // The stack is renewed each round, so every placement must take exactly one crystal, from 3 to
    // 2, whichever shape it became.
    w.ts.wield("alice", "braxores:geodes_crystal_1 3");
    ASSERT_TRUE(w.ts.place("alice", {static_cast<int16_t>(x), 0, 0}, {static_cast<int16_t>(x), 1, 0}));
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), "braxores:geodes_crystal_1 2");
    shapes.insert(w.ts.node({static_cast<int16_t>(x), 1, 0}));
  }
  // Five placements must show at least two different node names; a shape that was always the same
  // would leave one entry in the set.
  EXPECT_GT(shapes.size(), 1u);
  // dig_with sets its own copy of the node at the origin and digs that one, so the placed crystals
  // at y = 1 stay for the following rounds. It does overwrite the stone at the origin, which is
  // why the ground is laid again afterwards.
  for (int x = 0; x < 5; ++x)
    EXPECT_EQ(dig_with("", w.ts.node({static_cast<int16_t>(x), 1, 0})), "braxores:geodes_crystal_1");
  // The last one of a stack leaves the hand empty; a refused placement keeps the stack.
  w.ts.set_layers({0, 0, 0}, {"s", "a"}, {{'s', "default:stone"}, {'a', "air"}});
  w.ts.wield("alice", "braxores:geodes_crystal_1");
  ASSERT_TRUE(w.ts.place("alice", {0, 0, 0}, {0, 1, 0}));
  EXPECT_TRUE(w.ts.player("alice").get_wielded_item().empty());
  // The crystal placed just before still fills the target cell, so this placement cannot happen
  // and all four must remain in the hand.
  w.ts.wield("alice", "braxores:geodes_crystal_1 4");
  w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), "braxores:geodes_crystal_1 4");
}

TEST(MetalsCreative, PlacingAGeodesCrystalInCreativeModeKeepsTheCount) {
  // Creative mode is a server setting here, not a changed hand, so the world is built with its own
  // options instead of using the fixture.
  MetalsWorld w({}, {.settings = {{"creative_mode", "true"}}});
  w.join_near_origin();
  w.ts.set_layers({0, 0, 0}, {"s"}, {{'s', "default:stone"}});
  w.ts.wield("alice", "braxores:geodes_crystal_1 2");
  ASSERT_TRUE(w.ts.place("alice", {0, 0, 0}, {0, 1, 0}));
  // Any shape will do, so only the common start of the node name is checked.
  EXPECT_TRUE(w.ts.node({0, 1, 0}).starts_with("braxores:geodes_crystal_"));
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), "braxores:geodes_crystal_1 2");
}

TEST_F(Metals, SaltIsEatenOnUse) {
  // The health carries over from case to case: salt lifts 10 to 11, and the salt block then lifts
  // 11 to 20. Reordering the cases would change the expected values.
  w.server().objects().set_hp(w.server(), w.ts.ref("alice"), 10);
  for (const auto& [item, hp] :
       std::vector<std::pair<std::string, int>>{{"braxores:salt 2", 11}, {"braxores:salt_block", 20}}) {
    w.ts.wield("alice", item);
    ASSERT_TRUE(w.ts.use("alice", qv::PointedThing::node({0, 0, 0}, {0, 1, 0})));
    EXPECT_EQ(w.ts.player("alice").get_hp(), hp) << item;
  }
}

}  // namespace
}  // namespace fernholt::braxores::test
