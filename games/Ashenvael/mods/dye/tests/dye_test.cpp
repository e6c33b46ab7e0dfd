// The fifteen dyes: their groups, the old names, and the recipes from coal and from two dyes.
#include "games/Ashenvael/mods/dye/dye.h"

#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::dye {
namespace {

// The tests compare the registered dyes, their aliases and their recipes with fixed expectations.
// They share one world that loads the dye mod, built once for the suite, and only look things up
// in it, so their order does not matter. The mod's directory is found from this source file's own
// path, two levels up.
std::filesystem::path mod_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path(); }

class Dyes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { world_ = new default_::test::World({{"dye", mod_dir(), init}}); }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }
  // Static because the test framework makes a new fixture object for each test, while the world
  // has to outlast them all.
  static inline default_::test::World* world_ = nullptr;
  qv::Server& s() { return world_->server(); }
  // Puts the items in slots 0, 4 and 8, the diagonal of a 3x3 grid, so two ingredients are never
  // side by side. It takes at most three items, as a fourth would land on slot 12 of 9. A grid
  // that matches no recipe gives "".
  std::string shapeless(std::vector<std::string> items) {
    std::vector<qv::ItemStack> grid(9);
    for (size_t i = 0; i < items.size(); ++i) grid[i * 4] = qv::ItemStack(items[i]);
    auto r = s().crafts().get_craft_result(s().registry(), qv::CraftMethod::Normal, 3, grid);
    return r.ok ? r.output.to_string() : "";
  }
};

TEST_F(Dyes, EachDyeIsInTheGroupDyeAndItsColourGroup) {
  const std::pair<const char*, const char*> cases[] = {
      {"dye:white", "basecolor_white"},
      {"dye:grey", "basecolor_grey"},
      {"dye:black", "basecolor_black"},
      {"dye:red", "basecolor_red"},
      {"dye:yellow", "basecolor_yellow"},
      {"dye:green", "basecolor_green"},
      {"dye:cyan", "basecolor_cyan"},
      {"dye:blue", "basecolor_blue"},
      {"dye:magenta", "basecolor_magenta"},
      {"dye:orange", "excolor_orange"},
      {"dye:violet", "excolor_violet"},
      {"dye:brown", "unicolor_dark_orange"},
      {"dye:dark_green", "unicolor_dark_green"},
      {"dye:dark_grey", "unicolor_darkgrey"},
      {"dye:pink", "unicolor_light_red"},
  };
  for (const auto& [dye, group] : cases) {
    const qv::ItemDef* d = s().registry().item(dye);
    // Stops the test here, before the null definition would be read.
    ASSERT_TRUE(d) << dye;
    // Compares the whole group map, so an extra group or a rating other than 1 fails too.
    EXPECT_EQ(d->groups, (qv::Groups{{"dye", 1}, {group, 1}})) << dye;
  }
}

TEST_F(Dyes, OldColourNamesLeadToTheDyes) {
  EXPECT_EQ(s().registry().resolve_alias("dye:dark_orange"), "dye:brown");
  EXPECT_EQ(s().registry().resolve_alias("dye:darkgrey"), "dye:dark_grey");
  EXPECT_EQ(s().registry().resolve_alias("dye:light_red"), "dye:pink");
}

TEST_F(Dyes, CoalGivesBlackAndTwoDyesMixIntoTwoOfAThird) {
  struct Case {
    std::vector<std::string> items;
    const char* result;
  } cases[] = {
      {{"default:coal_lump"}, "dye:black 4"},         {{"dye:white", "dye:black"}, "dye:grey 2"},
      {{"dye:blue", "dye:yellow"}, "dye:green 2"},    {{"dye:green", "dye:blue"}, "dye:cyan 2"},
      {{"dye:red", "dye:blue"}, "dye:magenta 2"},     {{"dye:white", "dye:red"}, "dye:pink 2"},
      {{"dye:orange", "dye:black"}, "dye:brown 2"},   {{"dye:green", "dye:black"}, "dye:dark_green 2"},
      {{"dye:grey", "dye:black"}, "dye:dark_grey 2"}, {{"dye:red", "dye:yellow"}, ""},
  };
  // The output string carries its count, so "dye:grey 2" checks both item and amount. Red with
  // yellow expects "", meaning that no recipe matches.
  for (const auto& c : cases) EXPECT_EQ(shapeless(c.items), c.result) << c.items[0];
}

}  // namespace
}  // namespace ashenvael::dye
