// Wool: every colour's node, the dye recipes that colour any wool, and the old names.
#include "games/Ashenvael/mods/wool/wool.h"

#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/dye/dye.h"

namespace ashenvael::wool {
namespace {

// Checks the wool mod against one world shared by the whole suite, loaded with the dye and wool
// mods. The tests only look things up: craft asks which result a grid would give, and the registry
// answers for nodes and aliases. Since nothing is placed or used up, the tests can run in any
// order; one that changed the world would end that.
std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

// Holds the world in a static pointer, created before the first test and deleted after the last,
// so the mods load once for the suite.
class Wool : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // dye is listed ahead of wool, whose recipes call for dye groups.
    world_ = new default_::test::World({{"dye", mods_dir() / "dye", dye::init}, {"wool", mods_dir() / "wool", init}});
  }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }
  static inline default_::test::World* world_ = nullptr;
  qv::Server& s() { return world_->server(); }
  // Puts the items in slots 0 and 7, the top left corner and the middle of the bottom row. They do
  // not touch, so only a recipe that ignores position can match.
  std::string craft(const std::string& a, const std::string& b) {
    std::vector<qv::ItemStack> grid(9);
    grid[0] = qv::ItemStack(a);
    grid[7] = qv::ItemStack(b);
    auto r = s().crafts().get_craft_result(s().registry(), qv::CraftMethod::Normal, 3, grid);
    return r.ok ? r.output.to_string() : "";
  }
};

TEST_F(Wool, AnyWoolWithADyeTakesTheDyesColour) {
  struct Case {
    const char* dye;
    const char* wool;
    const char* description;
  } cases[] = {
      {"dye:white", "wool:white", "White Wool"},
      {"dye:grey", "wool:grey", "Grey Wool"},
      {"dye:black", "wool:black", "Black Wool"},
      {"dye:red", "wool:red", "Red Wool"},
      {"dye:yellow", "wool:yellow", "Yellow Wool"},
      {"dye:green", "wool:green", "Green Wool"},
      {"dye:cyan", "wool:cyan", "Cyan Wool"},
      {"dye:blue", "wool:blue", "Blue Wool"},
      {"dye:magenta", "wool:magenta", "Magenta Wool"},
      {"dye:orange", "wool:orange", "Orange Wool"},
      {"dye:violet", "wool:violet", "Violet Wool"},
      {"dye:brown", "wool:brown", "Brown Wool"},
      {"dye:dark_green", "wool:dark_green", "Dark Green Wool"},
      {"dye:dark_grey", "wool:dark_grey", "Dark Grey Wool"},
      {"dye:pink", "wool:pink", "Pink Wool"},
  };
  for (const auto& c : cases) {
    // White wool comes first in the grid here and the dye comes first in the next line, so both
    // orders are covered. The white dye on white wool must also give a result.
    EXPECT_EQ(craft("wool:white", c.dye), c.wool) << c.dye;
    EXPECT_EQ(craft(c.dye, "wool:violet"), c.wool) << c.dye;
    const qv::NodeDef* d = s().registry().node_def(c.wool);
    // Stops the test on a missing node, before the pointer is read below.
    ASSERT_TRUE(d) << c.wool;
    EXPECT_EQ(d->description, c.description);
    // Compares the whole set, so an extra group fails as surely as a missing one.
    EXPECT_EQ(
        d->groups,
        (qv::Groups{{"snappy", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 3}, {"flammable", 3}, {"wool", 1}}));
    EXPECT_FALSE(d->is_ground_content);
  }
  EXPECT_EQ(craft("wool:red", "dye:white"), "wool:white");
  // An item that is no dye must give no result at all.
  EXPECT_EQ(craft("wool:red", "default:coal_lump"), "");
}

TEST_F(Wool, OldNamesLoadAsBlueAndYellow) {
  EXPECT_EQ(s().registry().resolve_alias("wool:dark_blue"), "wool:blue");
  EXPECT_EQ(s().registry().resolve_alias("wool:gold"), "wool:yellow");
}

}  // namespace
}  // namespace ashenvael::wool
