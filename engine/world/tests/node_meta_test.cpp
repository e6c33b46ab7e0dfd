/*
 * Checks that node metadata converts its text fields to numbers on reading, drops a field set to
 * empty text, survives a trip through a table with its inventory, and fills form placeholders with
 * escaped values.
 */
#include "engine/world/node_meta.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(NodeMeta, TypedFieldsAndRemovalByEmptyText) {
  NodeMeta m;
  m.set_int("count", 42);
  m.set_float("heat", 1.5);
  m.set_string("owner", "ann");
  struct Case {
    const char* key;
    long long as_int;
    double as_float;
  } cases[] = {{"count", 42, 42}, {"heat", 1, 1.5}, {"owner", 0, 0}, {"absent", 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(m.get_int(c.key), c.as_int) << c.key;
    EXPECT_DOUBLE_EQ(m.get_float(c.key), c.as_float) << c.key;
  }
  m.mark_private("owner", true);
  EXPECT_EQ(m.public_fields().count("owner"), 0u);
  // Removing the field also clears its private mark, which would otherwise outlive the value it
  // hid.
  m.set_string("owner", "");
  EXPECT_FALSE(m.contains("owner"));
  EXPECT_FALSE(m.is_private("owner"));
}

TEST(NodeMeta, TableRoundTripWithInventory) {
  NodeMeta m;
  m.set_string("infotext", "Chest");
  m.inventory().set_size("main", 2);
  m.inventory().set_stack("main", 1, ItemStack("t:stone", 5));
  NodeMeta back;
  ASSERT_TRUE(back.from_table(m.to_table()));
  EXPECT_EQ(back.get_string("infotext"), "Chest");
  EXPECT_EQ(back.inventory().get_stack("main", 1).count, 5);
  // Slot 0 was left empty on purpose: the stack must come back in slot 1, not packed to the front.
  EXPECT_TRUE(back.inventory().get_stack("main", 0).empty());

  Value bad = Value::table();
  bad.set("fields", Value("not a table"));
  EXPECT_FALSE(back.from_table(bad));
  EXPECT_EQ(back.get_string("infotext"), "Chest");  // a refused table changes nothing
}

TEST(NodeMeta, FormFieldsAreExpandedEscaped) {
  NodeMeta m;
  m.set_string("text", "a;b[c]");
  // Separators inside the value gain a backslash, an absent field expands to nothing, and an
  // unclosed placeholder stays as written.
  EXPECT_EQ(expand_form(m, "field[t;;${text}]${missing}x${"), "field[t;;a\\;b\\[c\\]]x${");
}

}  // namespace
}  // namespace qv
