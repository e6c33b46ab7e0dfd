/*
 * Checks inventory lists and their text form: adding, removing and moving items, resizing lists,
 * and reading back what was written. The table tests build a list from item strings, run an
 * operation and compare all slots as strings, so an unwanted change in another slot shows up too.
 * The last two tests need no registry, as they only write and read text.
 */
#include "engine/inventory/inventory.h"

#include <gtest/gtest.h>

#include "engine/core/text.h"

#include "engine/inventory/location.h"

namespace qv {
namespace {

class InventoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reg.set_current_mod("m");
    // The limits shape the expected numbers below: coal stacks to 10, a tool to 1, and iron, with
    // no limit given, to 99.
    ASSERT_TRUE(reg.register_craftitem("m:coal", {.stack_max = 10}));
    ASSERT_TRUE(reg.register_craftitem("m:iron", {}));
    ASSERT_TRUE(reg.register_tool("m:pick", {}));
  }
  // A list from item strings, "" = empty slot.
  InventoryList list(std::vector<const char*> slots) {
    InventoryList l("main", static_cast<int>(slots.size()));
    // The answer of parse is used directly, so slots must hold well-formed item strings.
    for (size_t i = 0; i < slots.size(); ++i) l.set_stack(static_cast<int>(i), *ItemStack::parse(slots[i]));
    return l;
  }
  std::vector<std::string> texts(const InventoryList& l) {
    std::vector<std::string> out;
    for (const auto& s : l.stacks()) out.push_back(s.to_string());
    return out;
  }
  Registry reg;
};

// Matching stacks fill up before an empty slot is used, even one that comes earlier. In the first
// case 5 coal give 2 to the stack of 8 and 1 to the stack of 9, and the other 2 go to slot 0. In
// the second, 25 coal find room for 2 + 1 + 10 + 10, which leaves 2.
TEST_F(InventoryTest, AddItemFillsMatchingStacksThenFreeSlots) {
  struct Case {
    std::vector<const char*> before;
    const char* add;
    std::vector<std::string> after;
    std::string leftover;
  } cases[] = {
      {{"", "m:coal 8", "", "m:coal 9"}, "m:coal 5", {"m:coal 2", "m:coal 10", "", "m:coal 10"}, ""},
      {{"", "m:coal 8", "", "m:coal 9"}, "m:coal 25", {"m:coal 10", "m:coal 10", "m:coal 10", "m:coal 10"}, "m:coal 2"},
      {{"m:iron", "m:pick"}, "m:coal", {"m:iron", "m:pick"}, "m:coal"},
      {{"m:pick", ""}, "m:pick", {"m:pick", "m:pick"}, ""},
      {{"m:iron 98", ""}, "m:iron 3", {"m:iron 99", "m:iron 2"}, ""},
  };
  for (const auto& c : cases) {
    InventoryList l = list(c.before);
    // Asked before add_item changes the list. It must be true exactly when nothing is left over.
    bool room = l.room_for_item(reg, *ItemStack::parse(c.add));
    ItemStack left = l.add_item(reg, *ItemStack::parse(c.add));
    EXPECT_EQ(texts(l), c.after) << c.add;
    EXPECT_EQ(left.to_string(), c.leftover) << c.add;
    EXPECT_EQ(room, c.leftover.empty());
  }
}

TEST_F(InventoryTest, ContainsAndRemoveFromTheEnd) {
  // The 7 coal lie in two slots, so contains_item has to add slots up. Removing 5 takes 3 from the
  // last slot and 2 from the first.
  InventoryList l = list({"m:coal 4", "m:iron", "m:coal 3"});
  EXPECT_TRUE(l.contains_item(ItemStack("m:coal", 7)));
  EXPECT_FALSE(l.contains_item(ItemStack("m:coal", 8)));
  ItemStack got = l.remove_item(ItemStack("m:coal", 5));
  EXPECT_EQ(got.to_string(), "m:coal 5");
  EXPECT_EQ(texts(l), (std::vector<std::string>{"m:coal 2", "m:iron", ""}));

  // With true as the second argument metadata counts, so the plain iron in the list does not match
  // iron marked with an owner.
  ItemStack marked("m:iron");
  marked.meta.set("owner", "ann");
  EXPECT_TRUE(l.contains_item(ItemStack("m:iron")));
  EXPECT_FALSE(l.contains_item(marked, true));
  EXPECT_TRUE(l.remove_item(marked, true).empty());
}

// A count of 0 moves the whole stack. Different items then swap, while matching ones merge up to
// the limit: 4 coal onto 8 moves 2 and leaves 2 behind.
TEST_F(InventoryTest, MoveSwapsMergesOrRefuses) {
  struct Case {
    std::vector<const char*> before;
    int from, to, count;
    std::vector<std::string> after;
    bool swapped;
    int moved;
  } cases[] = {
      {{"m:coal 4", "m:iron 2"}, 0, 1, 0, {"m:iron 2", "m:coal 4"}, true, 4},
      {{"m:coal 4", "m:iron 2"}, 0, 1, 2, {"m:coal 4", "m:iron 2"}, false, 0},  // part of a stack cannot swap
      {{"m:coal 4", "m:coal 8"}, 0, 1, 0, {"m:coal 2", "m:coal 10"}, false, 2},
      {{"m:coal 4", ""}, 0, 1, 3, {"m:coal", "m:coal 3"}, false, 3},
      {{"m:coal 4", "m:coal 10"}, 0, 1, 0, {"m:coal 4", "m:coal 10"}, false, 0},
      {{"", "m:coal"}, 0, 1, 0, {"", "m:coal"}, false, 0},
  };
  for (const auto& c : cases) {
    InventoryList l = list(c.before);
    // One list is both source and target here, so move_stack must work when its two references
    // name the same object.
    MoveResult r = move_stack(reg, l, c.from, l, c.to, c.count);
    EXPECT_EQ(texts(l), c.after) << c.before[0] << " → " << c.before[1];
    EXPECT_EQ(r.swapped, c.swapped);
    EXPECT_EQ(r.moved, c.moved);
    if (!r.ok()) {
      EXPECT_FALSE(r.reason.empty());
    }
  }
}

TEST_F(InventoryTest, ListsSizesAndSerialization) {
  Inventory inv;
  ASSERT_NE(inv.set_size("main", 4), nullptr);
  inv.set_size("craft", 9);
  inv.set_width("craft", 3);
  inv.set_stack("main", 0, ItemStack("m:coal", 3));
  inv.set_stack("main", 3, ItemStack("m:pick", 1, 100));
  ItemStack book("m:book");
  // The line break and the quotes must come out escaped, because the text form keeps each stack on
  // one line.
  book.meta.set("text", "line\nnext \"q\"");
  inv.set_stack("craft", 8, book);

  std::string text = inv.serialize();
  // These 64 characters run through the last slot of main: size, width, then one line for each
  // slot, empty ones included.
  EXPECT_EQ(text.substr(0, 64), "List main 4\nWidth 0\nItem m:coal 3\nEmpty\nEmpty\nItem m:pick 1 100\n");
  auto back = deserialize_inventory(text);
  ASSERT_TRUE(back.inventory) << back.error;
  EXPECT_EQ(*back.inventory, inv);
  EXPECT_EQ(back.inventory->get_width("craft"), 3);
  EXPECT_EQ(back.inventory->lists()[0].name(), "main") << "lists keep their order";

  inv.set_size("main", 2);
  EXPECT_EQ(inv.get_stack("main", 0).to_string(), "m:coal 3") << "shrinking keeps the slots that fit";
  // Slot 3 held the pick until the list shrank to 2. Growing again must give an empty slot there,
  // not the old stack.
  inv.set_size("main", 5);
  EXPECT_EQ(inv.get_stack("main", 0).to_string(), "m:coal 3");
  EXPECT_TRUE(inv.get_stack("main", 3).empty());
  // Size 0 removes the list, so there is none to answer.
  EXPECT_EQ(inv.set_size("main", 0), nullptr);
  EXPECT_EQ(inv.get_list("main"), nullptr);
  EXPECT_TRUE(inv.is_empty("main"));
  EXPECT_EQ(inv.add_item(reg, "main", ItemStack("m:coal")).count, 1) << "an absent list takes nothing";

  // Refused in turn: a size that is not a number, an item outside a list, a malformed count, and
  // text that stops before its end marks.
  const char* bad[] = {"List main x\nEndInventoryList\nEndInventory\n", "Item m:coal\nEndInventory\n",
                       "List main 1\nItem m:coal zz\nEndInventoryList\nEndInventory\n", "List main 1\nEmpty\n"};
  for (const char* b : bad) {
    auto r = deserialize_inventory(b);
    EXPECT_FALSE(r.inventory) << b;
    EXPECT_NE(r.error.find("line"), std::string::npos);
  }
}

TEST(InventoryText, ItemNamesWithBlanksAtTheEndSurvive) {
  const char* names[] = {"default:stone\t", "odd\tname", "x\t\t"};
  for (const char* name : names) {
    SCOPED_TRACE(::testing::PrintToString(std::string(name)));
    Inventory inv;
    // The name is written once before a count and once as the last thing on its line, where
    // trimming blanks would lose its tab.
    inv.set_list("main", {ItemStack(name, 3), ItemStack(), ItemStack(name)});
    InventoryParse back = deserialize_inventory(inv.serialize());
    ASSERT_TRUE(back.inventory) << back.error;
    EXPECT_EQ(*back.inventory, inv);
    // A file written with CRLF line ends reads the same.
    back = deserialize_inventory(replace_all(inv.serialize(), "\n", "\r\n"));
    ASSERT_TRUE(back.inventory) << back.error;
    EXPECT_EQ(*back.inventory, inv);
  }
}

TEST(InventoryLocations, TextForms) {
  struct {
    InventoryLocation loc;
    const char* text;
  } cases[] = {
      {InventoryLocation::current_player(), "current_player"},
      {InventoryLocation::player("ann"), "player:ann"},
      {InventoryLocation::node({1, -2, 30}), "nodemeta:1,-2,30"},
      {InventoryLocation::detached("__orvendel_trash"), "detached:__orvendel_trash"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.loc.to_string(), c.text);
    EXPECT_EQ(InventoryLocation::parse(c.text), c.loc) << c.text;
  }
  // Refused in turn: an empty name, two coordinates in place of three, an unknown prefix and empty
  // text.
  for (const char* bad : {"player:", "nodemeta:1,2", "elsewhere:x", ""})
    EXPECT_FALSE(InventoryLocation::parse(bad)) << bad;
}

}  // namespace
}  // namespace qv
