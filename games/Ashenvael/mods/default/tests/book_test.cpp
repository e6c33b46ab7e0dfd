// The writable book: page counts, the writing and reading forms, paging, saving from a stack,
// and copying by crafting.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/forms/parser.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::default_::test {
namespace {

// Joins line1 to line<n> with line breaks between them and none at the end: lines(3) is
// "line1\nline2\nline3". With n at 0 the result is empty.
std::string lines(int n) {
  std::string t;
  for (int i = 1; i <= n; ++i) t += "line" + std::to_string(i) + (i < n ? "\n" : "");
  return t;
}

TEST(BookPages, FourteenLinesAPage) {
  // The cases sit on both sides of each page limit: 14 lines fit one page and 15 need two, 28 fit
  // two and 29 need three. A closing line break adds no page, and empty text still counts as one.
  struct Case {
    std::string text;
    int pages;
  } cases[] = {{"one", 1}, {lines(14), 1}, {lines(15), 2}, {"one\n", 1}, {lines(28), 2}, {lines(29), 3}, {"", 1}};
  for (const Case& c : cases) EXPECT_EQ(book_page_count(c.text), c.pages) << c.text;
}

// Alice is the writer and bob the reader. The helpers send form fields as a client would and then
// read back the wielded stack or the last form shown, so the tests cover the book's handlers from
// the outside.
class Book : public ::testing::Test {
 protected:
  Book() {
    w.join_near_origin("alice");
    w.join_near_origin("bob");
  }
  qv::testing::TestServer& ts() { return w.ts; }
  // With no form shown yet this gives an empty event, so a test fails on a comparison instead of
  // calling back() on an empty list.
  qv::FormEvent last_form(const std::string& who) {
    auto forms = ts().forms(who);
    return forms.empty() ? qv::FormEvent{} : forms.back();
  }
  // Alice writes a book with this text and hands a copy of the stack to bob.
  qv::ItemStack write(const std::string& title, const std::string& text) {
    // Wields a single blank book, so the written one takes its place in the hand and can be
    // returned from there. Title and text must not be empty, or the blank book comes back. The
    // stack is only returned; a test that needs bob to hold it calls set_wielded_item.
    ts().wield("alice", "default:book");
    ts().send_fields("alice", "default:book", {{"save", ""}, {"title", title}, {"text", text}, {"quit", "true"}});
    return ts().player("alice").get_wielded_item();
  }
  // Returns the first label whose text starts with the prefix, or an empty string if there is
  // none. Part 0 of a label is its position and part 1 its text.
  std::string label_text(const qv::FormEvent& f, std::string_view prefix) {
    for (const auto& el : qv::parse_form(f.formspec).elements)
      if (el.type == "label" && el.text_at(1).rfind(prefix, 0) == 0) return el.text_at(1);
    return "";
  }
  // Part 4 of a textarea is its content, after position, size, name and label. The owner's form
  // and the reader's both keep the text there.
  std::string textarea_text(const qv::FormEvent& f) {
    for (const auto& el : qv::parse_form(f.formspec).elements)
      if (el.type == "textarea") return el.text_at(4);
    return "";
  }
  World w;
};

TEST_F(Book, SavingTurnsABlankBookIntoAWrittenOne) {
  // The title holds characters that have a meaning in form syntax, to show that the record keeps
  // them as typed.
  qv::ItemStack book = write("Tales; and [more]", "héllo\nworld");
  ASSERT_EQ(book.name, "default:book_written");
  auto rec = read_book_record(book);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->get("title").as_string(), "Tales; and [more]");
  EXPECT_EQ(rec->get("owner").as_string(), "alice");
  EXPECT_EQ(rec->get("page").as_number(), 1);
  EXPECT_EQ(rec->get("page_max").as_number(), 1);
  // The count is 6 bytes for "héllo", 1 for the line break and 5 for "world".
  EXPECT_EQ(rec->get("text_len").as_number(), 12);  // bytes: é takes two
}

TEST_F(Book, EmptyTitleOrTextOrClosingChangesNothing) {
  // The first two attempts save with one field empty, and the third closes the form without
  // "save". The book is compared only after all three, so none of them may have turned it into a
  // written one.
  ts().wield("alice", "default:book");
  ts().send_fields("alice", "default:book", {{"save", ""}, {"title", ""}, {"text", "x"}});
  ts().send_fields("alice", "default:book", {{"save", ""}, {"title", "x"}, {"text", ""}});
  ts().send_fields("alice", "default:book", {{"quit", "true"}});
  EXPECT_EQ(ts().player("alice").get_wielded_item().to_string(), "default:book");
}

TEST_F(Book, SavingFromAStackPutsTheWrittenBookIntoMainOrOnTheGround) {
  ts().wield("alice", "default:book 5");
  ts().send_fields("alice", "default:book", {{"save", ""}, {"title", "T"}, {"text", "x"}});
  auto& inv = ts().player("alice").inventory();
  EXPECT_EQ(ts().player("alice").get_wielded_item().to_string(), "default:book 4");
  EXPECT_EQ(inv.get_list("main")->count_item("default:book_written"), 1);
  // With "main" full the book lands at the writer's feet.
  for (int i = 1; i < inv.get_size("main"); ++i) inv.set_stack("main", i, qv::ItemStack("default:stone", 99));
  // The loop spared slot 0, which holds the wielded blanks, and overwrote the first written book.
  // Counting entities before the save makes the dropped book show as a difference of one.
  const size_t before = ts()->objects().entity_count();
  ts().send_fields("alice", "default:book", {{"save", ""}, {"title", "T2"}, {"text", "y"}});
  EXPECT_EQ(ts().player("alice").get_wielded_item().to_string(), "default:book 3");
  EXPECT_EQ(ts()->objects().entity_count(), before + 1);
}

TEST_F(Book, OwnerWritesOthersRead) {
  qv::ItemStack book = write("Title", lines(20));
  // Forgets the events so far, so the form read below can only be the one that use brings up.
  ts().clear_events("alice");
  ts().use("alice");
  qv::FormEvent owner_form = last_form("alice");
  EXPECT_EQ(owner_form.formname, "default:book");
  EXPECT_NE(owner_form.formspec.find("field["), std::string::npos);
  EXPECT_EQ(textarea_text(owner_form), lines(20));  // the whole text, not a page

  ts().player("bob").set_wielded_item(book);
  ts().use("bob");
  qv::FormEvent reader = last_form("bob");
  EXPECT_EQ(label_text(reader, "by "), "by alice");
  EXPECT_EQ(label_text(reader, "Page "), "Page 1 of 2");
  // Twenty lines split into 14 and 6. The first page keeps the line break that ends its 14th line,
  // hence the extra one here.
  EXPECT_EQ(textarea_text(reader), lines(14) + "\n");
  EXPECT_NE(reader.formspec.find(std::string(kGuiBg) + kGuiBgImg), std::string::npos);
  // A reader cannot save over the owner's book.
  ts().send_fields("bob", "default:book", {{"save", ""}, {"title", "Mine"}, {"text", "x"}});
  // Bob holds a book owned by alice, so his save must leave the record's title as it was.
  EXPECT_EQ(read_book_record(ts().player("bob").get_wielded_item())->get("title").as_string(), "Title");
}

TEST_F(Book, PagingWrapsAround) {
  qv::ItemStack book = write("T", lines(30));  // 3 pages
  ts().player("bob").set_wielded_item(book);
  // The steps build on each other, because the page reached is kept in the book bob holds. From
  // page 1, back wraps to 3, and from 3, forward wraps to 1.
  struct Step {
    const char* button;
    const char* label;
  } steps[] = {{"book_prev", "Page 3 of 3"}, {"book_next", "Page 1 of 3"}, {"book_next", "Page 2 of 3"},
               {"book_next", "Page 3 of 3"}, {"book_next", "Page 1 of 3"}};
  for (const Step& s : steps) {
    ts().send_fields("bob", "default:book", {{s.button, ""}});
    EXPECT_EQ(label_text(last_form("bob"), "Page "), s.label) << s.button;
  }
  // A one-page book stays on page 1.
  ts().player("bob").set_wielded_item(write("T", "short"));
  // The label shown before this was "Page 1 of 3", so reading "Page 1 of 1" proves that the button
  // brought up a new form even though the page did not change.
  ts().send_fields("bob", "default:book", {{"book_next", ""}});
  EXPECT_EQ(label_text(last_form("bob"), "Page "), "Page 1 of 1");
}

TEST_F(Book, RecordWithoutPageShowsEverythingAndDoesNotPage) {
  qv::ItemStack book("default:book_written");
  // The record leaves out "page" and "page_max". Such a book is shown whole, so 20 lines appear on
  // one page although book_page_count would give two.
  qv::Value rec = qv::Value::table();
  rec.set("title", "Old");
  rec.set("text", lines(20));
  rec.set("owner", "carol");
  write_book_record(book, rec);
  ts().player("bob").set_wielded_item(book);
  ts().use("bob");
  EXPECT_EQ(label_text(last_form("bob"), "Page "), "Page 1 of 1");
  EXPECT_EQ(textarea_text(last_form("bob")), lines(20));
  // Counting the forms shows that the button brings up none, which a label check could not tell
  // from the same form sent again. The stack must stay equal too, so no page fields are added to
  // it.
  const size_t shown = ts().forms("bob").size();
  ts().send_fields("bob", "default:book", {{"book_next", ""}});
  EXPECT_EQ(ts().forms("bob").size(), shown);
  EXPECT_EQ(ts().player("bob").get_wielded_item(), book);
}

// A crafted record's page numbers are clamped before use: page_max to 1 … the pages of the
// text, page to 1 … page_max; paging goes on from there.
TEST_F(Book, CraftedPageNumbersAreClampedBeforeUse) {
  const double kNan = std::nan("");
  struct Case {
    double page, page_max;
    const char* label;
    const char* after_next;
  } cases[] = {
      {1e300, -5, "Page 1 of 1", "Page 1 of 1"},
      {1e300, 1e300, "Page 3 of 3", "Page 1 of 3"},
      {-1e300, 3, "Page 1 of 3", "Page 2 of 3"},
      {2.7, 3, "Page 2 of 3", "Page 3 of 3"},
      {kNan, kNan, "Page 1 of 1", "Page 1 of 1"},
      {5, 2, "Page 2 of 2", "Page 1 of 2"},
  };
  for (const Case& c : cases) {
    qv::ItemStack book("default:book_written");
    qv::Value rec = qv::Value::table();
    rec.set("title", "Odd");
    rec.set("text", lines(30));  // 3 pages
    rec.set("owner", "carol");
    rec.set("page", c.page);
    rec.set("page_max", c.page_max);
    write_book_record(book, rec);
    ts().player("bob").set_wielded_item(book);
    ts().use("bob");
    EXPECT_EQ(label_text(last_form("bob"), "Page "), c.label) << c.page << " " << c.page_max;
    // The page number in the label could be right while the text was cut at the wrong place, so
    // the page must also have content.
    EXPECT_FALSE(textarea_text(last_form("bob")).empty());
    ts().send_fields("bob", "default:book", {{"book_next", ""}});
    EXPECT_EQ(label_text(last_form("bob"), "Page "), c.after_next) << c.page << " " << c.page_max;
  }
}

TEST_F(Book, CraftingCopiesTheWrittenBookAndKeepsTheSource) {
  qv::ItemStack source = write("Copy me", lines(20));
  ts().player("bob").set_wielded_item(source);
  ts().send_fields("bob", "default:book", {{"book_next", ""}});  // bob reads page 2
  // Turning the page changed the stack in bob's hand, so it is fetched again; the earlier copy
  // would still say page 1.
  source = ts().player("bob").get_wielded_item();
  auto& inv = ts().player("bob").inventory();
  // The blank book goes into the first cell and the written one into the middle. After crafting
  // the blank is used up and the written one is back in its cell unchanged.
  inv.set_stack("craft", 0, qv::ItemStack("default:book"));
  inv.set_stack("craft", 4, source);
  ASSERT_TRUE(ts().craft("bob").ok);
  EXPECT_EQ(inv.get_stack("craft", 0).to_string(), "");
  EXPECT_EQ(inv.get_stack("craft", 4), source);
  const qv::InventoryList* main = inv.get_list("main");
  qv::ItemStack copy;
  for (const auto& s : main->stacks())
    if (s.name == "default:book_written") copy = s;
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(copy.meta, source.meta);
  inv.set_stack("main", 0, copy);
  ts().player("bob").set_wield_index(0);
  ts().use("bob");
  EXPECT_EQ(label_text(last_form("bob"), "by "), "by alice");
  // The copy opens on page 2, since the page bob had reached is part of the copied metadata.
  EXPECT_EQ(label_text(last_form("bob"), "Page "), "Page 2 of 2");
}

}  // namespace
}  // namespace ashenvael::default_::test
