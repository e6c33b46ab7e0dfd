// The page shim, the return to the armour page and the bags, in a world with the armour mod.
#include <gtest/gtest.h>

#include "games/Fernholt/mods/braxarmor/braxarmor.h"
#include "games/Fernholt/mods/braxinventory/braxinventory.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::braxinventory::test {
namespace {

// Three steps up from this source file: tests, braxinventory, then the folder that holds all mods.
std::filesystem::path mods_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path(); }

// Both mods run their real init from their own folders, with the armour mod listed first, since
// the page and the bag inventory tested here are taken from it.
struct InventoryWorld : default_::test::World {
  InventoryWorld()
      : World({{"braxarmor", mods_dir() / "braxarmor", braxarmor::init},
               {"braxinventory", mods_dir() / "braxinventory", init}}) {}
  std::vector<qv::FormEvent> forms() { return ts.forms("alice"); }
};

TEST(PageShim, TheFieldMainFromAnyFormBringsBackTheArmourPage) {
  InventoryWorld w;
  w.join_near_origin();
  w.ts.step(1.1);
  for (const char* form : {"custom", "armor", "some_other_form"}) {
    // Forms from joining or from the round before are dropped, so whatever is found afterwards
    // answers this press.
    w.ts.clear_events("alice");
    w.ts.send_fields("alice", form, {{"main", "Back"}});
    const auto shown = w.forms();
    ASSERT_FALSE(shown.empty()) << form;
    EXPECT_EQ(shown.back().formname, "armor") << form;
    // The page is built afresh for the comparison, so it must match the player's present state and
    // not just have the right form name.
    EXPECT_EQ(shown.back().formspec, braxarmor::get_armor_formspec(w.server(), "alice")) << form;
  }
  w.ts.clear_events("alice");
  set_inventory_formspec(w.server(), w.ts.ref("alice"), "size[1,1]");
  set_inventory_formspec(w.server(), w.ts.ref("alice"), "size[2,2]");
  // Each call sends a form of its own; two calls in a row are not merged, and the later one comes
  // last.
  ASSERT_EQ(w.forms().size(), 2u);
  EXPECT_EQ(w.forms().back().formname, "custom");
  EXPECT_EQ(w.forms().back().formspec, "size[2,2]");
  EXPECT_NE(w.ts.player("alice").get_inventory_formspec(), "size[2,2]") << "the inventory form stays";
}

TEST(Bags, EachBagOpensItsContentsAndIsMadeFromTheOneBelow) {
  InventoryWorld w;
  w.join_near_origin();
  w.ts.step(1.1);
  struct Case {
    const char* bag;
    int slots;
  } cases[] = {{"braxinventory:small", 8}, {"braxinventory:medium", 16}, {"braxinventory:large", 24}};
  qv::Inventory& inv = w.ts.player("alice").inventory();
  for (const auto& c : cases) {
    inv.set_stack("main", 0, qv::ItemStack(c.bag));
    // The bag goes through a real move into the detached bag inventory, as a player's drag would,
    // so that the inventory callbacks run; setting the stack directly would not test them.
    ASSERT_TRUE(w.ts->inventory_move(w.ts.ref("alice"), qv::InventoryLocation::current_player(), "main", 0,
                                     qv::InventoryLocation::detached(braxarmor::bags_inventory_name("alice")), "bag2", 0,
                                     0)
                    .ok)
        << c.bag;
    // The contents list lies in the player's own inventory, although the bag itself lies in the
    // detached one. From the second round on, the slot already holds a smaller bag, so this also
    // checks that the list grows from 8 to 16 to 24.
    EXPECT_EQ(inv.get_size("bag2contents"), c.slots) << c.bag;
    inv.set_stack("main", 0, {});  // the bag swapped out
  }
  EXPECT_EQ(w.reg().get_item_group("braxinventory:large", "forbidden"), 1);
  const std::string wood = "default:wood";
  // The grid is read row by row, three cells each, with "" for an empty cell. In the two larger
  // recipes the fifth cell, the centre, is the next smaller bag.
  struct Recipe {
    std::vector<std::string> grid;
    const char* makes;
  } recipes[] = {
      {{"", "default:stick", "", wood, wood, wood, wood, wood, wood}, "braxinventory:small"},
      {{"", "default:stick", "", wood, "braxinventory:small", wood, wood, wood, wood}, "braxinventory:medium"},
      {{"", "default:steel_ingot", "", wood, "braxinventory:medium", wood, wood, wood, wood}, "braxinventory:large"},
  };
  for (const auto& r : recipes) {
    std::vector<qv::ItemStack> grid;
    for (const auto& cell : r.grid) grid.push_back(cell.empty() ? qv::ItemStack() : qv::ItemStack(cell));
    const qv::CraftResult made = w.ts->crafts().get_craft_result(w.reg(), qv::CraftMethod::Normal, 3, grid);
    // The output is only worth reading when a recipe matched, so a miss ends the test and names
    // the bag.
    ASSERT_TRUE(made.ok) << r.makes;
    EXPECT_EQ(made.output.name, r.makes);
    EXPECT_EQ(made.output.count, 1);
  }
}

}  // namespace
}  // namespace fernholt::braxinventory::test
