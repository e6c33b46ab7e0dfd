/*
 * Checks item strings, metadata and the operations on a stack. Tests that need limits,
 * descriptions or aliases use the registry of the fixture; the others work on bare stacks, since
 * parsing, taking and wear need no definitions. Stacks are often written and parsed again, and
 * exact text is compared where the written form itself matters.
 */
#include "engine/inventory/stack.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class StackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reg.set_current_mod("m");
    ASSERT_TRUE(reg.register_craftitem("m:coal", {.stack_max = 10}));
    ASSERT_TRUE(reg.register_tool("m:pick", {.description = "Pick"}));
    ASSERT_TRUE(reg.register_alias("m:oldcoal", "m:coal"));
  }
  Registry reg;
};

TEST(ItemString, FormatAndParseRoundTrip) {
  ItemStack book("m:book", 1);
  book.meta.set("title", "A \"quoted\" \\ title\nline two");
  book.meta.set("bytes", std::string("\x01\x7f\xff\xc3\xa9 end", 9));
  struct {
    ItemStack stack;
    const char* text;  // expected text, or null to check only the round trip
  } cases[] = {
      {ItemStack(), ""},
      {ItemStack("m:coal"), "m:coal"},
      {ItemStack("m:coal", 5), "m:coal 5"},
      {ItemStack("m:pick", 1, 300), "m:pick 1 300"},
      {ItemStack("m:coal", 0), ""},
      {book, nullptr},
  };
  for (const auto& c : cases) {
    std::string text = c.stack.to_string();
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
    auto back = ItemStack::parse(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, c.stack) << text;
  }
  ItemStack simple("m:book");
  simple.meta.set("title", "x");
  EXPECT_EQ(simple.to_string(), R"(m:book 1 0 "{\"title\":\"x\"}")");
}

TEST(ItemString, MalformedRefused) {
  // These cover count and wear above 65535, metadata without quotes, a JSON number where a string
  // is needed, a missing closing quote and text after the metadata. The last two have a line break
  // inside the name, since only a space ends a token.
  const char* bad[] = {"m:coal x",
                       "m:coal -1",
                       "m:coal 70000",
                       "m:pick 1 70000",
                       "m:pick 1 2 {}",
                       R"(m:book 1 0 "{\"a\":1}")",
                       R"(m:book 1 0 "{\"a\":\"b\"})",
                       R"(m:book 1 0 "{}" extra)",
                       "m:coal\n3",
                       "m:co\ral"};
  for (const char* s : bad) EXPECT_FALSE(ItemStack::parse(s)) << s;
  EXPECT_EQ(ItemStack::parse("  m:coal   3  ")->count, 3);
}

TEST_F(StackTest, DefinitionAndAliases) {
  ItemStack st = ItemStack::from_string(reg, "m:oldcoal 4");
  EXPECT_EQ(st.name, "m:coal");
  EXPECT_EQ(st.get_stack_max(reg), 10);
  // A tool registered without a stack_max holds one per stack, and an unknown item falls back to
  // 99.
  EXPECT_EQ(ItemStack("m:pick").get_stack_max(reg), 1);
  EXPECT_EQ(ItemStack("m:what").get_stack_max(reg), 99);
  EXPECT_FALSE(ItemStack("m:what").is_known(reg));
  EXPECT_EQ(ItemStack("m:pick").get_description(reg), "Pick");
  ItemStack named("m:pick");
  named.meta.set(ItemMeta::kDescription, "Old pick");
  EXPECT_EQ(named.get_description(reg), "Old pick");
}

// A slot of 8 coal with a limit of 10 takes 2 of the 4 and leaves 2. The two picks match in wear,
// yet a limit of 1 leaves no room.
TEST_F(StackTest, AddItemAndFits) {
  struct Case {
    ItemStack slot, incoming;
    int count_after, leftover;
  } cases[] = {
      {ItemStack(), ItemStack("m:coal", 4), 4, 0},
      {ItemStack("m:coal", 8), ItemStack("m:coal", 4), 10, 2},  // stack_max 10
      {ItemStack(), ItemStack("m:coal", 25), 10, 15},
      {ItemStack("m:coal", 3), ItemStack("m:pick"), 3, 1},  // another item: nothing moves
      {ItemStack("m:pick", 1, 5), ItemStack("m:pick", 1, 5), 1, 1},
  };
  for (const auto& c : cases) {
    ItemStack slot = c.slot;
    // Asked first because add_item changes the slot; the two must agree.
    bool fits = slot.item_fits(reg, c.incoming);
    ItemStack left = slot.add_item(reg, c.incoming);
    EXPECT_EQ(slot.count, c.count_after) << c.incoming.to_string();
    EXPECT_EQ(left.count, c.leftover) << c.incoming.to_string();
    EXPECT_EQ(fits, c.leftover == 0);
  }
  // 2 + 2 is within the limit of 10, so only the metadata can stop this merge.
  ItemStack with_meta("m:coal", 2);
  with_meta.meta.set("k", "v");
  ItemStack plain("m:coal", 2);
  EXPECT_EQ(plain.add_item(reg, with_meta).count, 2) << "different metadata does not merge";
}

TEST(ItemStackOps, TakeAndPeek) {
  ItemStack st("m:coal", 5);
  EXPECT_EQ(st.peek_item(3).count, 3);
  EXPECT_EQ(st.count, 5);
  EXPECT_EQ(st.take_item(3).count, 3);
  EXPECT_EQ(st.count, 2);
  // Asking for 9 when 2 are left gives those 2 and empties the stack.
  EXPECT_EQ(st.take_item(9).count, 2);
  EXPECT_TRUE(st.empty());
  EXPECT_TRUE(st.take_item(1).empty());
}

TEST(ItemStackOps, WearUntilBreak) {
  ItemStack pick("m:pick");
  int digs = 0;
  while (!pick.add_wear_by_uses(20)) ++digs;  // 3276 a dig
  // 65535 / 20 is 3276, so 20 digs reach 65520. The next would pass 65535, so it breaks the tool
  // and is not counted.
  EXPECT_EQ(digs, 20);
  EXPECT_TRUE(pick.empty()) << "a broken tool leaves an empty stack";

  ItemStack exact("m:pick", 1, 65000);
  EXPECT_FALSE(exact.add_wear(535));
  EXPECT_EQ(exact.wear, 65535);
  EXPECT_TRUE(exact.add_wear(1));
}

TEST(ItemMetaValues, StructuredFieldRoundTripsThroughTheItemString) {
  ItemStack bag("m:bag");
  Value contents = Value::table();
  contents.set("slots", 8);
  // The quotes and the line break pass through three layers: the table text, the JSON string and
  // the quoted item string.
  contents.set("name", "My \"bag\"\n");
  bag.meta.set_value("contents", contents);
  auto back = ItemStack::parse(bag.to_string());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->meta.get_value("contents"), contents);
  EXPECT_EQ(back->meta.get_value("absent"), std::nullopt);
  bag.meta.set("junk", "not a table {");
  EXPECT_EQ(bag.meta.get_value("junk"), std::nullopt);
}

TEST_F(StackTest, DropsBecomeStacks) {
  // The alias becomes m:coal and the empty drop is left out, so the third drop lands at index 1.
  auto stacks = drops_to_stacks(reg, {{"m:oldcoal 2", std::nullopt}, {"", std::nullopt}, {"m:coal", 8}});
  ASSERT_EQ(stacks.size(), 2u);
  EXPECT_EQ(stacks[0].to_string(), "m:coal 2");
  EXPECT_EQ(stacks[1].meta.get_int(ItemMeta::kPaletteIndex), 8);
}

}  // namespace
}  // namespace qv
