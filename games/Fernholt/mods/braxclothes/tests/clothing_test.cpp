// The clothing slots, the clothing layer and the garment and fabric recipes.
#include <gtest/gtest.h>

#include "games/Fernholt/mods/bones/bones.h"
#include "games/Fernholt/mods/braxarmor/braxarmor.h"
#include "games/Fernholt/mods/braxarmor/tests/fixture.h"
#include "games/Fernholt/mods/braxclothes/braxclothes.h"
#include "games/Fernholt/mods/default/tests/fixture.h"
#include "games/Fernholt/mods/dye/dye.h"

namespace fernholt::braxclothes::test {
namespace {

// Climbs from the tests folder through braxclothes to the mods folder, the common parent of the
// mods loaded below. Moving this file to another depth breaks those paths.
std::filesystem::path mods_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path(); }

// Loads dye, bones and braxarmor ahead of braxclothes. The inventory helpers act for "alice" and
// need join() first; craft() asks the registry and needs no player.
struct ClothesWorld : default_::test::World {
  explicit ClothesWorld(qv::testing::TestServerOptions o = {})
      : World({{"dye", mods_dir() / "dye", dye::init},
               {"bones", mods_dir() / "bones", bones::init},
               {"braxarmor", mods_dir() / "braxarmor", braxarmor::init},
               {"braxclothes", mods_dir() / "braxclothes", init}},
              std::move(o)) {}
  // The clothing layer is drawn one second after a join, so the step of 1.1 seconds carries the
  // world past that moment. Without it layer() would be read too early.
  qv::ObjectHandle join() {
    qv::ObjectHandle r = join_near_origin("alice");
    ts.step(1.1);
    return r;
  }
  // Overwrites slot 0 of the main list before the move, so an item left there by a refused move
  // cannot leak into the next call.
  qv::ActionResult put(const std::string& item, const std::string& inv, const std::string& list, int slot) {
    ts.player("alice").inventory().set_stack("main", 0, qv::ItemStack::from_string(reg(), item));
    return ts->inventory_move(ts.ref("alice"), qv::InventoryLocation::current_player(), "main", 0,
                              qv::InventoryLocation::detached(inv), list, slot, 0);
  }
  qv::ActionResult wear(const std::string& item, int slot) {
    return put(item, braxarmor::clothing_inventory_name("alice"), "clothing", slot);
  }
  qv::ActionResult take(int slot, int to) {
    return ts->inventory_move(ts.ref("alice"), qv::InventoryLocation::detached(braxarmor::clothing_inventory_name("alice")),
                              "clothing", slot, qv::InventoryLocation::current_player(), "main", to, 0);
  }
  std::string layer() { return braxarmor::skin_layers(server(), "alice")->clothing; }
  // The output of a 3-wide grid given as rows ("" empty cells), "" when nothing is made.
  std::string craft(const std::vector<std::vector<std::string>>& rows) {
    // Cells are padded to a width of 3 while the number of rows stays as given: two rows of two
    // names become six stacks, the third and sixth empty. A fourth name in a row would be ignored.
    std::vector<qv::ItemStack> grid;
    for (const auto& row : rows)
      for (int i = 0; i < 3; ++i)
        grid.push_back(i < static_cast<int>(row.size()) && !row[i].empty() ? qv::ItemStack(row[i]) : qv::ItemStack());
    const qv::CraftResult r = ts->crafts().get_craft_result(reg(), qv::CraftMethod::Normal, 3, grid);
    return r.ok ? r.output.to_string() : "";
  }
};

TEST(ClothingSlots, EachSlotTakesAGarmentOfItsPart) {
  // The shirt is refused in slot 0 and accepted in slot 1, so being a garment is not enough; the
  // steel helmet is armour and is refused in both slots tried.
  struct Case {
    const char* item;
    int slot;
    bool accepted;
  } cases[] = {
      {"braxclothes:shirt_hobbit_blue", 0, false}, {"braxclothes:shirt_hobbit_blue", 1, true},
      {"braxclothes:cloak_ranger", 4, true},       {"braxclothes:hood_elven", 0, true},
      {"braxarmor:helmet_steel", 0, false},        {"braxarmor:helmet_steel", 4, false},
  };
  ClothesWorld w;
  w.join();
  for (const auto& c : cases) {
    EXPECT_EQ(w.wear(c.item, c.slot).ok, c.accepted) << c.item << " " << c.slot;
    EXPECT_EQ(w.ts.player("alice").inventory().get_stack("clothing", c.slot).name, c.accepted ? c.item : "")
        << c.item << ": the player's own list follows";
    // Later cases use slots 0 and 4 again, so the garment is taken out: the helmet must be refused
    // for what it is, not because a hood or cloak still lies there.
    if (c.accepted) {
      ASSERT_TRUE(w.take(c.slot, 30).ok);
      w.ts.player("alice").inventory().set_stack("main", 30, {});
    }
  }
  ASSERT_TRUE(w.wear("braxclothes:cloak_ranger", 4).ok);
  const auto clothing = qv::InventoryLocation::detached(braxarmor::clothing_inventory_name("alice"));
  // Source and target are the same inventory here, so the slot rule must also hold when clothes
  // are rearranged: slot 3, where boots go, does not take the cloak.
  EXPECT_FALSE(w.ts->inventory_move(w.ts.ref("alice"), clothing, "clothing", 4, clothing, "clothing", 3, 0).ok);
}

// Garments fit the armour slot of their armour group only, and count for nothing there.
TEST(ClothingSlots, GarmentsInArmourSlotsFollowTheirArmourGroup) {
  // Armour slots are numbered differently from clothing slots: the elven hood sits in clothing
  // slot 0 but in armour slot 3, and armour slot 0 takes the cap.
  struct Case {
    const char* item;
    int armour_slot;
    bool accepted;
  } cases[] = {{"braxclothes:hood_elven", 3, true},
               {"braxclothes:hood_elven", 0, false},
               {"braxclothes:cap_midgewater", 0, true},
               {"braxclothes:robe_wizard_grey", 1, false}};
  ClothesWorld w;
  w.join();
  for (const auto& c : cases) {
    EXPECT_EQ(w.put(c.item, braxarmor::armor_inventory_name("alice"), "armor", c.armour_slot).ok, c.accepted)
        << c.item << " " << c.armour_slot;
    // Accepted garments stay in place, so the level is read with the hood alone at first and with
    // hood and cap together at the end.
    EXPECT_EQ(braxarmor::armor_stats(w.server(), "alice")->level, 0) << c.item;
  }
  EXPECT_EQ(w.reg().item("braxclothes:cap_midgewater")->stack_max, 1) << "garments never stack";
}

TEST(ClothingLayer, WornGarmentsAreDrawnInSlotOrderAndTheArmourPageComesBack) {
  ClothesWorld w;
  w.join();
  EXPECT_EQ(w.layer(), "braxarmor_trans.png");
  // Drops the forms sent while joining, so a page found below must come from the change of
  // clothes.
  w.ts.clear_events("alice");
  ASSERT_TRUE(w.wear("braxclothes:cloak_elven", 4).ok);
  ASSERT_TRUE(w.wear("braxclothes:cap_midgewater", 0).ok);
  // The cloak was put on first, yet the cap leads the string: the layer follows the slot numbers,
  // not the order of dressing.
  EXPECT_EQ(w.layer(), "braxclothes_cap_midgewater.png^braxclothes_cloak_elven.png");
  bool page_shown = false;
  for (const auto& f : w.ts.forms("alice"))
    page_shown |= f.formname == "custom" && f.formspec == braxarmor::get_armor_formspec(w.server(), "alice");
  EXPECT_TRUE(page_shown);
  // The clothes are drawn again one second after the next join.
  w.ts.leave("alice");
  w.join();
  EXPECT_EQ(w.layer(), "braxclothes_cap_midgewater.png^braxclothes_cloak_elven.png");
  EXPECT_EQ(w.ts.player("alice").inventory().get_stack("clothing", 4).name, "braxclothes:cloak_elven");
}

TEST(ClothingLayer, WhileAnotherPageIsTheInventoryFormNoPageIsShown) {
  ClothesWorld w;
  w.join();
  w.ts.player("alice").set_inventory_formspec("size[8,8]creative");
  // Clearing after the page is replaced leaves the check below with nothing but what putting on
  // the boots sends.
  w.ts.clear_events("alice");
  ASSERT_TRUE(w.wear("braxclothes:boots_dwarf", 3).ok);
  EXPECT_TRUE(w.ts.forms("alice").empty());
}

TEST(FabricRecipes, ThreadsDyesAndTheGarmentsThatShareAGrid) {
  ClothesWorld w;
  const std::string flax = "braxclothes:flaxthread", grey = "braxclothes:flax_grey";
  // The field makes holds the whole item string, so a count above 1 belongs to it: five threads
  // and four blue dyes must give "braxclothes:flax_blue 3", while a single cloak is written
  // without a count.
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> rows;
    const char* makes;
  } cases[] = {
      {"four dry shrubs", {{"default:dry_shrub", "default:dry_shrub"}, {"default:dry_shrub", "default:dry_shrub"}},
       "braxclothes:flaxthread 2"},
      {"a blue dye cross", {{flax, "dye:blue", flax}, {"dye:blue", flax, "dye:blue"}, {flax, "dye:blue", flax}},
       "braxclothes:flax_blue 3"},
      {"no brown dye cross", {{flax, "dye:brown", flax}, {"dye:brown", flax, "dye:brown"}, {flax, "dye:brown", flax}},
       ""},
      {"nine flax threads", {{flax, flax, flax}, {flax, flax, flax}, {flax, flax, flax}}, "braxclothes:flax_brown 3"},
      {"six grey flax: the Elven Cloak, never the grey Hobbit cloak", {{grey, grey}, {grey, grey}, {grey, grey}},
       "braxclothes:cloak_elven"},
      {"the grey felt cloak of the wizard",
       {{"braxclothes:felt_grey", "braxclothes:felt_grey", "braxclothes:felt_grey"},
        {"braxclothes:felt_grey", "braxclothes:felt_grey", "braxclothes:felt_grey"}},
       "braxclothes:cloak_wizard_grey"},
  };
  for (const auto& c : cases) EXPECT_EQ(w.craft(c.rows), c.makes) << c.what;
  EXPECT_EQ(w.reg().item("braxclothes:shorts_hobbit_pink")->description, "Pink Hobbit Shorts");
  EXPECT_EQ(w.reg().item("braxclothes:felt_grey")->description, "Grey Felt");
}

// The three free-standing inventories are named after the player with the suffixes "_armor",
// "_bags" and "_clothing", on every page that shows them; what a player wore when the world was
// saved (the player's own lists "armor", "bag1".."bag4" and "clothing") is in them after a restart.
TEST(GearInventories, NamedAfterThePlayerAndFilledFromASavedWorld) {
  // This world comes from the armour tests, with dye and braxclothes added; its put() takes the
  // player's name first.
  braxarmor::test::ArmorWorld w({{"dye", mods_dir() / "dye", dye::init}, {"braxclothes", mods_dir() / "braxclothes", init}});
  w.join();
  struct Slot {
    const char* inventory;
    const char* list;
    int index;
    const char* item;
  } slots[] = {{"alice_armor", "armor", 0, "braxarmor:helmet_steel"},
               {"alice_bags", "bag1", 0, "standin:bag8"},
               {"alice_clothing", "clothing", 4, "braxclothes:cloak_ranger"}};
  for (const Slot& s : slots) ASSERT_TRUE(w.put("alice", s.item, s.inventory, s.list, s.index).ok) << s.inventory;
  w.ts.leave("alice");
  ASSERT_TRUE(w.ts.restart());
  w.join();
  for (const Slot& s : slots) {
    // Looked up after the restart and the new join, so the content must have been filled from the
    // saved player lists.
    const qv::DetachedInventory* inv = w.server().detached().get(s.inventory);
    ASSERT_TRUE(inv) << s.inventory;
    EXPECT_EQ(inv->player_name, "alice");
    EXPECT_EQ(inv->inventory.get_stack(s.list, s.index).name, s.item) << s.inventory;
  }
  const std::string page = w.ts.player("alice").get_inventory_formspec();
  EXPECT_NE(page.find("list[detached:alice_armor;armor;0,0;1,4;]"), std::string::npos);
  EXPECT_NE(page.find("list[detached:alice_clothing;clothing;3,0;1,4;]"), std::string::npos);
  w.ts.send_fields("alice", "armor", {{"bags", ""}});
  std::string bags;
  // The loop keeps the last "custom" form, so an earlier one does not disturb the check.
  for (const auto& f : w.ts.forms("alice"))
    if (f.formname == "custom") bags = f.formspec;
  // The match stops after the list name and leaves the position and size of the bag slot open.
  EXPECT_NE(bags.find("list[detached:alice_bags;bag1;"), std::string::npos);
}

}  // namespace
}  // namespace fernholt::braxclothes::test
