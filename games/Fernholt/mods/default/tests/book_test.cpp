// The writable book: written by its owner, read by others page by page, copied; limits and the
// book a form was opened for.
#include "builtin/game/book.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::default_::test {
namespace {

using qv::builtin::book::read_book_record;

// Plays the book through a test world: a player wields one, use() opens its form, and send()
// answers that form under the name default:book. The outcome is then read back from the inventory,
// from the record kept in the stack, or from the text of the last form shown. Alice and bob are
// both present in a world built anew for each test. A use() has to come before the send(), because
// a save goes to the book that was in hand when the form opened.
struct Book : ::testing::Test {
  Book() {
    w.join_near_origin("alice");
    w.ts.join("bob");
    w.ts.teleport("bob", {0.5f, 1, -3});
  }
  qv::PlayerObject& player(const char* n) { return w.ts.player(n); }
  // Gives an empty string when no form was shown, so a search in it fails the expectation instead
  // of touching the back of an empty list.
  std::string last_form(const char* n) {
    auto forms = w.ts.forms(n);
    return forms.empty() ? "" : forms.back().formspec;
  }
  void use(const char* n) { w.ts.use(n); }
  void send(const char* n, const qv::FormFields& f) { w.ts.send_fields(n, "default:book", f); }
  static std::string lines(int n) {
    std::string t;
    for (int i = 1; i <= n; ++i) t += (i > 1 ? "\n" : "") + std::string("line ") + std::to_string(i);
    return t;
  }
  World w;
};

TEST_F(Book, WrittenReadPageByPageAndCopied) {
  w.ts.wield("alice", "default:book 3");
  use("alice");
  EXPECT_NE(last_form("alice").find("field[0.25,1;7.5,0;title;Title:;]"), std::string::npos);
  // At thirteen lines a page, 27 lines fill two pages and leave one line for a third, hence the
  // page_max of 3 below.
  send("alice", {{"title", "Saga; [one]"}, {"text", lines(27)}, {"save", "Save"}});
  EXPECT_EQ(player("alice").get_wielded_item().to_string(), "default:book 2");
  auto& main = *player("alice").inventory().get_list("main");
  int written = -1;
  // Two blank books stay in hand after the save, so the written one lands in another slot and has
  // to be searched for.
  for (int i = 0; i < main.size(); ++i)
    if (main.get_stack(i).name == "default:book_written") written = i;
  ASSERT_GE(written, 0);
  const ItemStack book = main.get_stack(written);
  const auto rec = read_book_record(book);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->get("page_max").as_number(), 3);
  EXPECT_EQ(rec->get("owner").as_string(), "alice");

  // Bob reads it: by alice, the title in yellow, page 1 of 3; paging wraps both ways.
  player("bob").inventory().set_stack("main", 0, book);
  player("bob").set_wield_index(0);
  use("bob");
  std::string form = last_form("bob");
  EXPECT_NE(form.find("text[0.9,0.8;8,1;;by alice]"), std::string::npos) << form;
  EXPECT_NE(form.find("Saga\\; \\[one\\];color=#ffff00]"), std::string::npos) << form;
  EXPECT_NE(form.find("Page 1 of 3;"), std::string::npos);
  EXPECT_NE(form.find("line 13\n;]"), std::string::npos) << "thirteen lines a page";
  send("bob", {{"book_prev", "<"}});
  EXPECT_NE(last_form("bob").find("Page 3 of 3;"), std::string::npos);
  send("bob", {{"book_next", ">"}});
  EXPECT_NE(last_form("bob").find("Page 1 of 3;"), std::string::npos);

  // Bob copies it; the copy keeps alice as owner, so bob still only reads it.
  player("bob").inventory().set_stack("main", 1, ItemStack("default:book", 1));
  w.ts->inventory_move(w.ts.ref("bob"), qv::InventoryLocation::current_player(), "main", 0,
                       qv::InventoryLocation::current_player(), "craft", 0, 1);
  w.ts->inventory_move(w.ts.ref("bob"), qv::InventoryLocation::current_player(), "main", 1,
                       qv::InventoryLocation::current_player(), "craft", 1, 1);
  ASSERT_TRUE(w.ts.craft("bob").ok);
  // The original was moved out of main into the craft grid, so a written book found in main is the
  // copy. The original is still in grid slot 0 after crafting.
  int copies = 0;
  for (const auto& s : player("bob").inventory().get_list("main")->stacks())
    if (s.name == "default:book_written" && read_book_record(s)) ++copies;
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(player("bob").inventory().get_list("craft")->get_stack(0).name, "default:book_written");
}

TEST_F(Book, AnEmptyTitleOrTextChangesNothingAndShowsNoFormAgain) {
  // An empty text, an empty title, and a title field that is missing altogether, which has to
  // count as empty too.
  const qv::FormFields saves[] = {{{"title", "Kept"}, {"text", ""}, {"save", "Save"}},
                                  {{"title", ""}, {"text", "x"}, {"save", "Save"}},
                                  {{"text", "x"}, {"save", "Save"}}};
  for (const char* held : {"default:book 2", "written"}) {
    // "written" is only a mark for this loop, not an item name. That book is made through the form
    // itself; being a single one, it is replaced in hand.
    if (std::string(held) == "written") {
      w.ts.wield("alice", "default:book");
      use("alice");
      send("alice", {{"title", "T"}, {"text", "old"}, {"save", "Save"}});
    } else {
      w.ts.wield("alice", held);
    }
    const std::string before = player("alice").get_wielded_item().to_string();
    for (const qv::FormFields& f : saves) {
      use("alice");
      // Counted after use(), so the form just opened is included and only a form sent in answer to
      // the save would raise the number.
      const size_t forms = w.ts.forms("alice").size();
      send("alice", f);
      EXPECT_EQ(player("alice").get_wielded_item().to_string(), before) << held;
      EXPECT_EQ(w.ts.forms("alice").size(), forms) << held << ": the form stays closed";
    }
  }
}

TEST_F(Book, TitleAndTextAreCutToTheirLimits) {
  w.ts.wield("alice", "default:book");
  use("alice");
  send("alice", {{"title", std::string(100, 't')}, {"text", std::string(12000, 'x')}, {"save", "Save"}});
  const auto rec = read_book_record(player("alice").get_wielded_item());
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->get("title").as_string().size(), 80u);
  EXPECT_EQ(rec->get("text").as_string().size(), 10000u);
}

TEST_F(Book, TheSaveActsOnTheBookTheFormWasOpenedFor) {
  // Taken by reference, since a copy would leave alice's real slots without the two books.
  auto& main = *player("alice").inventory().get_list("main");
  main.set_stack(0, ItemStack("default:book", 1));
  main.set_stack(1, ItemStack("default:book", 1));
  player("alice").set_wield_index(0);
  use("alice");
  player("alice").set_wield_index(1);
  send("alice", {{"title", "T"}, {"text", "x"}, {"save", "Save"}});
  EXPECT_EQ(main.get_stack(0).name, "default:book_written");
  EXPECT_EQ(main.get_stack(1).name, "default:book");
}

TEST_F(Book, TheOwnersNameIsEscapedInTheReadForm) {
  // The record is put on the stack directly, so the owner's name can contain a bracket without
  // such a player having to join.
  ItemStack book("default:book_written", 1);
  qv::Value rec = qv::Value::table();
  rec.set("title", "T");
  rec.set("text", "x");
  rec.set("page", 1);
  rec.set("page_max", 1);
  rec.set("owner", "a]b");
  qv::builtin::book::write_book_record(book, rec);
  player("bob").inventory().set_stack("main", 0, book);
  player("bob").set_wield_index(0);
  use("bob");
  // The escaped bracket belongs to the name and the last one closes the element. Unescaped, the
  // element would end right after "a".
  EXPECT_NE(last_form("bob").find("by a\\]b]"), std::string::npos) << last_form("bob");
}

}  // namespace
}  // namespace fernholt::default_::test
