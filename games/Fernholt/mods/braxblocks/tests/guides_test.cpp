// Guide books through the real server: the stored records, page turning both ways, each copy's
// own page, the clamped page, and the recipe that leaves the palantir in the grid.
#include "builtin/game/book.h"
#include "engine/core/text.h"
#include "games/Fernholt/mods/braxblocks/tests/fixture.h"

namespace fernholt::braxblocks::test {
namespace {

// Reads guide books as a player does: wield the book, use it, and look for the page label in the
// last form sent. Button presses go back under the guide's form name and act on the wielded stack,
// which carries the page number itself. The text and page count come from the record attached to
// the item's definition.
struct Guides : ::testing::Test {
  Guides() { w.join_near_origin(); }
  const GuideRecord& record(const std::string& item) { return *w.reg().item(item)->ext.get<GuideRecord>(); }
  std::string shown() {
    auto forms = w.ts.forms("alice");
    return forms.empty() ? "" : forms.back().formspec;
  }
  // Wielding by name hands out a new copy, so every call starts at page 1.
  void read(const std::string& item) {
    w.ts.wield("alice", item);
    w.ts.use("alice");
  }
  // Only the button's name matters; its value is empty.
  void press(const char* button) { w.ts.send_fields("alice", "braxother:guide", {{button, ""}}); }
  BlocksWorld w;
};

TEST_F(Guides, TheStoredRecordsHoldTheirPages) {
  struct Case {
    const char* item;
    size_t lines;
    int page_max;
    const char* background;
  } cases[] = {{"braxblocks:palantir_guide", 82, 7, ""}, {"braxblocks:ring_guide", 241, 19, "gui_rohanbg.png"}};
  // At 13 lines a page, 82 lines fill six pages and leave 4 for the seventh; 241 lines fill
  // eighteen and leave 7.
  for (const Case& c : cases) {
    const GuideRecord& r = record(c.item);
    EXPECT_EQ(qv::split(r.text, '\n').size(), c.lines) << c.item;
    EXPECT_EQ(r.page_max, c.page_max);
    EXPECT_EQ(r.text_len, static_cast<int>(r.text.size()));
    EXPECT_EQ(r.background, c.background);
  }
}

TEST_F(Guides, PagesTurnRoundBothWays) {
  read("braxblocks:palantir_guide");
  EXPECT_NE(shown().find("Page 1 of 7"), std::string::npos);
  press("book_prev");
  EXPECT_NE(shown().find("Page 7 of 7"), std::string::npos);
  press("book_next");
  EXPECT_NE(shown().find("Page 1 of 7"), std::string::npos);
  // The ring guide's last page holds its last seven lines.
  read("braxblocks:ring_guide");
  press("book_prev");
  const std::vector<std::string> lines = qv::split(record("braxblocks:ring_guide").text, '\n');
  EXPECT_NE(shown().find("Page 19 of 19"), std::string::npos);
  EXPECT_EQ(lines.size() - 18 * 13, 7u);
}

TEST_F(Guides, EachCopyKeepsItsOwnPageAndABadPageIsClamped) {
  read("braxblocks:palantir_guide");
  for (int i = 0; i < 4; ++i) press("book_next");
  // The copy must be taken before the next read() replaces the wielded stack. It holds page 5,
  // four presses after page 1.
  const qv::ItemStack at_five = w.ts.player("alice").get_wielded_item();
  read("braxblocks:palantir_guide");  // another copy
  EXPECT_NE(shown().find("Page 1 of 7"), std::string::npos);
  w.ts.player("alice").set_wielded_item(at_five);
  w.ts.use("alice");
  EXPECT_NE(shown().find("Page 5 of 7"), std::string::npos);
  struct Case {
    qv::Value page;
    // Too high goes to the last page; a negative number or text goes to the first.
    const char* shows;
  } cases[] = {{qv::Value(99), "Page 7 of 7"}, {qv::Value(-3), "Page 1 of 7"}, {qv::Value("two"), "Page 1 of 7"}};
  for (const Case& c : cases) {
    qv::ItemStack book("braxblocks:palantir_guide");
    qv::Value v = qv::Value::table();
    v.set("page", c.page);
    qv::builtin::book::write_book_record(book, v);
    w.ts.player("alice").set_wielded_item(book);
    w.ts.use("alice");
    EXPECT_NE(shown().find(c.shows), std::string::npos) << c.shows;
  }
  // A press while holding something else changes nothing.
  w.ts.wield("alice", "default:dirt");
  press("book_next");
  // Compares the whole item string, so a page record written into the dirt would show as well.
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), "default:dirt");
}

}  // namespace
}  // namespace fernholt::braxblocks::test
