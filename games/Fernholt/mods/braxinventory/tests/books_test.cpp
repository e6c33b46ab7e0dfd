// The recipe-browser books through the server: which book lists what (book × groups), group
// ingredients expanded into one record per choice, paging at 24 and 25 items, the history log,
// the recipe number carried between items, and page and recipe numbers from outside clamped.
#include "games/Fernholt/mods/braxinventory/books.h"

#include <gtest/gtest.h>

#include "builtin/game/server_layer.h"
#include "engine/forms/parser.h"
#include "testing/test_server.h"

namespace fernholt::braxinventory {
namespace {

using qv::CraftType;

// The name is registered with a leading colon, while recipes and checks use it without one.
void item(qv::ModContext& ctx, const std::string& name, qv::Groups groups = {}) {
  ctx.registry().register_craftitem(":" + name, {.description = name, .groups = std::move(groups)});
}

void shapeless(qv::ModContext& ctx, const std::string& out, std::vector<std::string> items) {
  ctx.server().crafts().register_craft({.type = CraftType::Shapeless, .output = out, .items = std::move(items)}, "t");
}

// Things made of sticks, one per book's taste, and recipes with group ingredients.
void content(qv::ModContext& ctx) {
  item(ctx, "t:stick");
  item(ctx, "t:oak", {{"wood", 1}});
  item(ctx, "t:pine", {{"wood", 1}});
  for (const char* n : {"t:a1", "t:a2"}) item(ctx, n, {{"ga", 1}});
  for (const char* n : {"t:b1", "t:b2", "t:b3"}) item(ctx, n, {{"gb", 1}});
  item(ctx, "t:plain");
  item(ctx, "t:roast");
  item(ctx, "t:stew", {{"cook_crafts", 1}});
  item(ctx, "t:helm", {{"armor_use", 1}});
  item(ctx, "t:relic", {{"forbidden", 1}});
  item(ctx, "t:box");
  item(ctx, "t:mix");
  item(ctx, "t:ghost");
  // For t:mix this is the first of two registrations; the group recipe further down adds to it and
  // does not replace it.
  for (const char* n : {"t:plain", "t:stew", "t:helm", "t:relic", "t:mix"}) shapeless(ctx, n, {"t:stick", "t:stick"});
  // The roast carries no group, so only the type of this recipe can bring it into the cooking
  // book. The stew is the opposite case: an ordinary recipe, with the group cook_crafts deciding.
  ctx.server().crafts().register_craft({.type = CraftType::Cooking, .output = "t:roast", .input = "t:stick"}, "t");
  const std::string w = "group:wood";
  // Eight cells ask for the same group around an empty centre, which tests both that the choices
  // stay together and that the hole gets no entry.
  ctx.server().crafts().register_craft({.output = "t:box", .recipe = {{w, w, w}, {w, "", w}, {w, w, w}}}, "t");
  shapeless(ctx, "t:mix", {"group:ga", "group:gb"});
  // No item here has this group, so the recipe has no possible choice and the ghost should appear
  // in no book.
  shapeless(ctx, "t:ghost", {"group:nothing"});
}

// A server with the test content, a chosen number of filler items and the recipe books, listed in
// that order, and alice joined. Each test builds its own, so book and reader state do not leak
// from one test to the next.
struct BookWorld {
  explicit BookWorld(int extra_items = 0)
      : ts({{"t", {}, content},
            {"many", {}, [extra_items](qv::ModContext& ctx) {
               // Counting from 100 keeps the numbers three digits wide, so up to 900 fillers sort
               // by name in the order they were made. Each has one shapeless recipe, which makes
               // it an entry of the craft book.
               for (int i = 0; i < extra_items; ++i) {
                 item(ctx, "many:i" + std::to_string(100 + i));
                 shapeless(ctx, "many:i" + std::to_string(100 + i), {"t:stick"});
               }
             }},
            {"braxinventory", {}, register_recipe_books}},
           {.builtin_layer = qv::builtin::server_layer_modules()}) {
    ts.join("alice");
  }
  // Keys are compared as text, not as pointers. An unknown key throws, so a misspelt book ends the
  // test and does not quietly use another row.
  const GuideRow& row(const char* key) {
    for (const GuideRow& g : guides)
      if (std::string_view(g.key) == key) return g;
    throw std::logic_error("no book");
  }
  // The lookups here and in reader() use at(), which throws for a missing entry where operator[]
  // would create an empty one and hide the mistake.
  BookState& book(const char* key) { return ts->state<BooksState>().books.at(key); }
  BookReader& reader(const char* key) { return book(key).users.at("alice"); }
  void open(const char* key) { on_use(ts.server(), ts.ref("alice"), row(key)); }
  // The command sits wholly in the field's name, such as "craftguide_page:1"; the value is left
  // empty.
  void press(const char* key, const std::string& field) { ts.send_fields("alice", key, {{field, ""}}); }
  // Parses the newest form sent to alice. A press that sends nothing leaves the previous form
  // here, and at least one form must have been sent, since back() needs a non-empty list.
  qv::Form form() { return qv::parse_form(ts.forms("alice").back().formspec); }
  bool has_button(const std::string& name) { return form().named(name) != nullptr; }
  std::string page_label() {
    // The form is kept in a local because the elements are pointers into it; looping over a
    // temporary form would leave them dangling.
    const qv::Form f = form();
    for (const qv::FormElement* e : f.all("label"))
      if (e->text_at(1).starts_with("Page ")) return e->text_at(1);
    return "";
  }
  qv::testing::TestServer ts;
};

TEST(FernholtRecipeBooks, EachBookListsTheItemsItsGroupsLetThrough) {
  BookWorld w;
  struct Case {
    const char* item;
    std::vector<const char*> books;
  };
  // Every listed item is also in master. The helm and the relic have ordinary shapeless recipes,
  // yet their groups keep them out of the craft book.
  const Case cases[] = {
      {"t:plain", {"craft", "master"}},      {"t:roast", {"cooking", "master"}},
      {"t:stew", {"cooking", "master"}},     {"t:helm", {"protection", "master"}},
      {"t:relic", {"forbidden", "master"}},  {"t:ghost", {}},
  };
  for (const GuideRow& g : guides) w.open(g.key);
  for (const Case& c : cases)
    for (const GuideRow& g : guides) {
      const bool listed = std::count(w.book(g.key).itemlist.begin(), w.book(g.key).itemlist.end(), c.item) != 0;
      // The count is 0 or 1 for each book and turns into the expected yes or no, so every pair of
      // item and book is checked, absences included.
      const bool want = std::count_if(c.books.begin(), c.books.end(), [&](const char* b) { return g.key == std::string(b); });
      EXPECT_EQ(listed, want) << c.item << " in " << g.key;
    }
  EXPECT_TRUE(std::is_sorted(w.book("master").itemlist.begin(), w.book("master").itemlist.end()));
}

TEST(FernholtRecipeBooks, GroupIngredientsBecomeOneRecordPerChoice) {
  BookWorld w;
  w.open("craft");
  const auto& box = w.book("craft").crafts.at("t:box");
  // Two woods give two records, one all oak and one all pine. Choosing for each cell separately
  // would give 2 to the 8th, or 256.
  ASSERT_EQ(box.size(), 2u);
  for (const RecipeRecord& r : box) {
    EXPECT_EQ(r.items.size(), 8u);
    // Every slot is compared with the first one, so a record that mixes the two woods fails.
    for (const auto& [slot, name] : r.items) EXPECT_EQ(name, r.items.begin()->second) << slot;
  }
  // Two members beside three make six; the plain shapeless recipe of t:mix is a seventh.
  const auto& mix = w.book("craft").crafts.at("t:mix");
  EXPECT_EQ(mix.size(), 7u);
  const RecipeRecord& plain = w.book("craft").crafts.at("t:plain").front();
  // A shapeless recipe is stored like a grid recipe: width 3, type "normal", its items put into
  // the slots from 1 upwards.
  EXPECT_EQ(plain.width, 3);
  EXPECT_EQ(plain.type, "normal");
  EXPECT_EQ(plain.items, (std::map<int, std::string>{{1, "t:stick"}, {2, "t:stick"}}));
}

TEST(FernholtRecipeBooks, PagesOfTwentyFour) {
  struct Case {
    int extra;  // beside the craft book's three own items (t:plain, t:box, t:mix)
    bool next;
    const char* label;
  };
  // With the three own items, 21 fillers make 24 and fill one page exactly; 22 make 25 and need a
  // second.
  for (const Case& c : {Case{21, false, "Page 1/1"}, Case{22, true, "Page 1/2"}}) {
    BookWorld w(c.extra);
    w.open("craft");
    // Page numbers in fields count from 0 and those in the label from 1, so the button
    // "craftguide_page:1" leads to "Page 2/2".
    EXPECT_EQ(w.has_button("craftguide_page:1"), c.next) << c.extra;
    EXPECT_EQ(w.page_label(), c.label);
    if (!c.next) continue;
    w.press("craft", "craftguide_page:1");
    EXPECT_EQ(w.page_label(), "Page 2/2");
    const qv::Form page2 = w.form();
    // 25 items less the 24 of the first page leave one button. No item has been chosen yet, so no
    // recipe adds buttons of its own.
    EXPECT_EQ(page2.all("item_image_button").size(), 1u);
    EXPECT_TRUE(w.has_button("craftguide_page:0"));
  }
}

TEST(FernholtRecipeBooks, TheHistoryIsALogAndTheRecipeNumberCarriesOver) {
  BookWorld w;
  w.open("craft");
  for (const char* it : {"t:plain", "t:box", "t:mix"}) w.press("craft", std::string("craftguide:") + it);
  w.press("craft", "craftguide_previous");
  w.press("craft", "craftguide_previous");
  // Two steps back from t:mix, the third entry, reach the first; from there only the way forward
  // is offered.
  EXPECT_EQ(w.reader("craft").current_item, "t:plain");
  EXPECT_TRUE(w.has_button("craftguide_next"));
  EXPECT_FALSE(w.has_button("craftguide_previous"));
  w.press("craft", "craftguide:t:plain");
  // A choice made in the middle of the log is added at its end. The entries ahead of the reader
  // stay and duplicates are kept, so the next step back lands on t:mix.
  EXPECT_EQ(w.reader("craft").list, (std::vector<std::string>{"t:plain", "t:box", "t:mix", "t:plain"}));
  w.press("craft", "craftguide_previous");
  EXPECT_EQ(w.reader("craft").current_item, "t:mix");
  // The fifth recipe of t:mix, then t:box (2 recipes) shows its last, t:plain its only one.
  w.press("craft", "craftguide_alt:5");
  // The two buttons carry the numbers of the neighbours: at recipe 5 of 7 they are 4 and 6.
  EXPECT_TRUE(w.has_button("craftguide_alt:4"));
  EXPECT_TRUE(w.has_button("craftguide_alt:6"));
  w.press("craft", "craftguide:t:box");
  // Number 5 is cut to 2, the last recipe of t:box, so there is a button to 1 and none to 3.
  EXPECT_TRUE(w.has_button("craftguide_alt:1"));
  EXPECT_FALSE(w.has_button("craftguide_alt:3"));
  w.press("craft", "craftguide:t:plain");
  // With a single recipe neither neighbour exists. A button to 4 would mean that the carried 5 was
  // used uncut, one to 2 that a missing recipe was offered.
  EXPECT_FALSE(w.has_button("craftguide_alt:4"));
  EXPECT_FALSE(w.has_button("craftguide_alt:2"));
  // An item the book does not list changes nothing.
  const size_t logged = w.reader("craft").list.size();
  // The roast is only cooked, so it belongs to the cooking book and is unknown to this one.
  w.press("craft", "craftguide:t:roast");
  EXPECT_EQ(w.reader("craft").list.size(), logged);
}

TEST(FernholtRecipeBooks, PageAndRecipeNumbersFromOutsideAreWholeAndClamped) {
  // 30 fillers and three own items make 33, which is two pages, numbered 0 and 1.
  BookWorld w(30);
  w.open("craft");
  struct Case {
    const char* field;
    int page;
  };
  // The cases share one reader, so their order matters: the first turns to page 1, and the two
  // malformed numbers must leave it there. 99 is cut to the last page, -4 to the first.
  for (const Case& c : {Case{"craftguide_page:1", 1}, Case{"craftguide_page:x", 1}, Case{"craftguide_page:1.5", 1},
                        Case{"craftguide_page:99", 1}, Case{"craftguide_page:-4", 0}}) {
    w.press("craft", c.field);
    EXPECT_EQ(w.reader("craft").page, c.page) << c.field;
  }
  w.press("craft", "craftguide:t:box");
  w.press("craft", "craftguide_alt:77");
  // Recipe numbers count from 1, unlike pages: with two recipes 77 becomes 2, and 0 becomes 1.
  EXPECT_EQ(w.reader("craft").alt, 2);
  w.press("craft", "craftguide_alt:0");
  EXPECT_EQ(w.reader("craft").alt, 1);
}

}  // namespace
}  // namespace fernholt::braxinventory

namespace fernholt::braxinventory {
namespace {

// Only the potion and brewing books are registered here, so every form that answers a field below
// comes from their handlers.
struct FixedBookWorld {
  FixedBookWorld()
      : ts({{"braxinventory", {}, [](qv::ModContext& ctx) {
               register_potion_book(ctx);
               register_brewing_book(ctx);
             }}},
           {.builtin_layer = qv::builtin::server_layer_modules()}) {
    ts.join("alice");
  }
  qv::Form last() { return qv::parse_form(ts.forms("alice").back().formspec); }
  // Lists the names of the page buttons in the order the form yields them. The expected lists
  // depend on that order, with the way forward ahead of the way back.
  std::vector<std::string> buttons() {
    std::vector<std::string> out;
    const qv::Form f = last();
    for (const qv::FormElement* e : f.all("ma_button")) out.push_back(e->get("name"));
    return out;
  }
  qv::testing::TestServer ts;
};

TEST(FernholtFixedBooks, PagesTurnFromAnyFormAndOpenAtTheFirst) {
  FixedBookWorld w;
  struct Case {
    const char* field;
    const char* form;
    std::vector<std::string> buttons;
    const char* heading;
  };
  // The first page has only a way forward and the last only a way back. The brewing pages have no
  // heading text, which the table writes as an empty string.
  const Case cases[] = {
      {"potions", "potions", {"potions2"}, "Base Potions"},
      {"potions2", "potions", {"potions3", "potions"}, "Orc Draught (Hurting Potion)"},
      {"potions5", "potions", {"potions6", "potions4"}, "Miruvor (Jump Boost Potion)"},
      {"potions7", "potions", {"potions6"}, "Ent Draught (Healing & Jump Weakening Potion)"},
      {"brews", "brews", {"brews2"}, ""},
      {"brews2", "brews", {"brews"}, ""},
  };
  for (const Case& c : cases) {
    // The form name sent belongs to neither book, so the page has to be chosen by the field alone,
    // while the answer goes out under the book's own form name.
    w.ts.send_fields("alice", "some_other_form", {{c.field, ""}});
    EXPECT_EQ(w.ts.forms("alice").back().formname, c.form) << c.field;
    EXPECT_EQ(w.buttons(), c.buttons) << c.field;
    const qv::Form form = w.last();
    const qv::FormElement* heading = form.first("text");
    EXPECT_EQ(heading ? heading->text_at(3) : "", c.heading) << c.field;
  }
  // The third row of the spider poison page brews power 2 into power 3; item buttons answer nothing.
  w.ts.send_fields("alice", "potions", {{"potions3", ""}});
  const qv::Form page3 = w.last();
  // An assertion that ends the test, because the lines after it dereference the same lookup.
  ASSERT_NE(page3.named("qbt:base3"), nullptr);
  EXPECT_EQ(page3.named("qbt:base3")->get("item"), "braxpotion:spiderpoison_power2");
  EXPECT_EQ(page3.named("qbt:result3")->get("item"), "braxpotion:spiderpoison_power3");
  EXPECT_EQ(page3.named("qbt:ingredient3")->get("label"), "2");
  // The number of forms is taken before the press; an unchanged number afterwards shows that no
  // page was sent at all, not even the same one again.
  const size_t shown = w.ts.forms("alice").size();
  w.ts.send_fields("alice", "potions", {{"qbt:base3", ""}});
  EXPECT_EQ(w.ts.forms("alice").size(), shown);
  // Using the book opens its first page again.
  w.ts.wield("alice", "braxinventory:potions_book");
  // The reader last saw the third page, so the first page here shows that using the book does not
  // resume where it was left.
  w.ts.use("alice");
  const qv::Form first = w.last();
  EXPECT_EQ(first.first("text")->text_at(3), "Base Potions");
}

}  // namespace
}  // namespace fernholt::braxinventory
