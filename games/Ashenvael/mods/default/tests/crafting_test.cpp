// The base recipes as the craft registry answers them.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::default_::test {
namespace {

// Asks a world's craft registry for results and compares them with tables written out here. Both
// helpers go through get_craft_result: craft sends a 3×3 grid with the Normal method, while cook
// sends a single item with the method it is given. A failed match comes back as an empty string or
// a time of 0, so a table row states "no recipe" simply by expecting nothing. The queries leave
// the world's map and players alone, so the order of the cases does not matter.
class Crafting : public SharedWorldTest<Crafting> {
 protected:
  // The craft result of a 3×3 grid given row by row ("" empty).
  std::string craft(std::vector<std::string> cells) {
    // Pads short grids with empty cells, so a row in the table may stop at its last filled cell:
    // {W} means wood in the top left corner.
    cells.resize(9);
    std::vector<qv::ItemStack> grid;
    for (const auto& c : cells) grid.push_back(qv::ItemStack::from_string(reg(), c));
    // The width of 3 cuts the flat list into rows, so index 3 starts the second row. In the torch
    // case coal at 0 and the stick at 3 therefore stand one above the other.
    auto r = world_->server().crafts().get_craft_result(reg(), qv::CraftMethod::Normal, 3, grid);
    return r.ok ? r.output.to_string() : "";
  }
  float cook(const char* item, qv::CraftMethod m) {
    auto r = world_->server().crafts().get_craft_result(reg(), m, 1, {qv::ItemStack(item)});
    // A time of 0 means no recipe matched, so a check against a positive time also proves the
    // match.
    return r.ok ? r.time : 0;
  }
};

TEST_F(Crafting, ShapedAndShapeless) {
  const std::string W = "default:wood", S = "default:stick", I = "default:steel_ingot", C = "default:copper_ingot";
  struct Case {
    std::vector<std::string> grid;
    // The printed form of the stack: the count is left out when it is 1, and "" stands for no
    // result.
    std::string out;
  } cases[] = {
      {{"default:tree"}, "default:wood 4"},
      {{"", "", "", "", "default:aspen_tree"}, "default:aspen_wood 4"},
      {{W}, "default:stick 4"},
      {{"default:stone", "default:stone", "default:stone", "", S, "", "", S, ""}, "default:pick_stone"},
      {{"default:cobble", "default:cobble", "", "default:cobble", S, "", "", S, ""}, "default:axe_stone"},
      {{"default:cobble", "default:cobble", "", S, "default:cobble", "", S, "", ""}, "default:axe_stone"},
      {{"default:diamond", "", "", "default:diamond", "", "", S, "", ""}, ""},  // no diamond sword
      {{W, "", "", W, "", "", S, "", ""}, "default:sword_wood"},
      {{I, C}, "default:bronze_ingot"},
      {{"", "", "", C, "", "", "", "", I}, "default:bronze_ingot"},
      {{"default:coal_lump", "", "", S}, "default:torch 4"},
      {{"default:cobble", "default:cobble", "default:cobble", "default:cobble", "", "default:cobble",
        "default:cobble", "default:cobble", "default:cobble"},
       "default:furnace"},
      {{"default:stone", "default:stone", "", "default:stone", "default:stone"}, "default:stonebrick 4"},
      {std::vector<std::string>(9, "default:stone"), "default:stone_block 9"},
      {std::vector<std::string>(9, "default:mese_crystal_fragment"), "default:mese_crystal"},
      {{"default:mese_crystal"}, "default:mese_crystal_fragment 9"},
      {{"default:gold_ingot"}, "default:skeleton_key"},
      {{"default:papyrus", "default:papyrus", "default:papyrus"}, "default:paper"},
      {{"default:paper", "", "", "default:paper", "", "", "default:paper"}, "default:book"},
  };
  // The failure message lists the cells with a comma after each, so empty cells show up as bare
  // commas.
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& s : c.grid) shown += s + ",";
    EXPECT_EQ(craft(c.grid), c.out) << shown;
  }
}

TEST_F(Crafting, CookingAndFuelTimes) {
  EXPECT_FLOAT_EQ(cook("default:cobble", qv::CraftMethod::Cooking), qv::kDefaultCookTime);
  EXPECT_FLOAT_EQ(cook("default:key", qv::CraftMethod::Cooking), 5);
  EXPECT_FLOAT_EQ(cook("default:sand", qv::CraftMethod::Cooking), qv::kDefaultCookTime);
  struct Case {
    const char* item;
    float seconds;
  } fuels[] = {{"default:aspen_tree", 22}, {"default:tree", 30}, {"default:jungletree", 38},
               {"default:aspen_wood", 5}, {"default:bush_leaves", 1}, {"default:coal_lump", 40},
               {"default:coalblock", 370}, {"default:lava_source", 60}, {"default:stick", 1},
               {"default:pick_wood", 6}, {"default:fence_pine_wood", 6}};
  for (const auto& f : fuels) EXPECT_FLOAT_EQ(cook(f.item, qv::CraftMethod::Fuel), f.seconds) << f.item;
}

}  // namespace
}  // namespace ashenvael::default_::test
