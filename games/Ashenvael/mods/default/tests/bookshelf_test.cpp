// The bookshelf: only books go in, the slot outlines follow the contents, digging and blasts.
#include <gtest/gtest.h>

#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/default/blast.h"
#include "games/Ashenvael/mods/default/storage_nodes.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::default_::test {
namespace {

using qv::InventoryLocation;
using qv::ItemStack;

// A letter of another mod in the group `book`, as the adventure gear makes them.
void letters(qv::ModContext& ctx) {
  // The leading colon lets a mod register a name outside its own prefix and is not part of the
  // name, so the tests ask for "test:letter". The second item has the group at rating 0, which
  // counts as not being in it.
  ctx.registry().register_craftitem(":test:letter", {.description = "Letter", .groups = {{"book", 1}}});
  ctx.registry().register_craftitem(":test:not_a_book", {.description = "Note", .groups = {{"book", 0}}});
}

// The extra mod is handed to the world's constructor, so its items are registered before a test
// uses them. A fresh shelf is then set at kPos for each test. meta() and inv() dereference the
// node's metadata, so they may be called only while a shelf stands there.
class Bookshelf : public ::testing::Test {
 protected:
  Bookshelf() : w({{"letters", {}, letters}}) {
    w.join_near_origin();
    w.ts->set_node(kPos, {"default:bookshelf", 0, 0});
  }
  qv::NodeMeta& meta() { return *w.ts->map().meta(kPos); }
  qv::Inventory& inv() { return meta().inventory(); }
  std::string form() { return meta().get_string("formspec"); }
  bool put(const std::string& item, int slot) {
    // Overwrites slot 5 of the player's list and then moves the stack as a player would, so the
    // shelf's own rules decide. A count of 0 moves the whole stack: "default:book 5" arrives as
    // five.
    w.ts.player("alice").inventory().set_stack("main", 5, ItemStack::from_string(w.reg(), item));
    return w.ts
        ->inventory_move(w.ts.ref("alice"), InventoryLocation::player("alice"), "main", 5,
                         InventoryLocation::node(kPos), "books", slot, 0)
        .ok;
  }
  // Moves into slot 6, clear of the slot that put() fills, and reports whether the move was
  // allowed.
  bool take(int slot) {
    return w.ts
        ->inventory_move(w.ts.ref("alice"), InventoryLocation::node(kPos), "books", slot,
                         InventoryLocation::player("alice"), "main", 6, 0)
        .ok;
  }
  // Counts the outline images by searching on from one character past each hit. This gives the
  // number of empty slots but not which ones, so the tests also look for single positions.
  static size_t outlines(const std::string& form) {
    size_t n = 0;
    for (size_t at = form.find("default_bookshelf_slot.png"); at != std::string::npos;
         at = form.find("default_bookshelf_slot.png", at + 1))
      ++n;
    return n;
  }
  static constexpr Vec3s kPos{1, 1, 0};
  World w;
};

TEST_F(Bookshelf, NewShelfShowsSixteenOutlines) {
  EXPECT_EQ(inv().get_size("books"), 16);
  std::string expected =
      "size[8.2,6.9;]\n"
      "dialog[0,0;0,0;bg_no_title2.png;]\n"
      "invboxoptions[itembg=inv_cell_bg80.png]\n"
      "list[context;books;0.2,0.2;8,2;]\n"
      "invboxoptions[itembg=inv_cell_bg.png]\n"
      "list[current_player;main;0.2,2.6;8,1;]\n"
      "list[current_player;main;0.2,3.8;8,3;8]\n"
      "listring[context;books]\n"
      "listring[current_player;main]";
  // Adds the 16 outlines in slot order, the upper row of eight and then the lower, each one unit
  // apart. The form is compared as a whole string, so this order matters.
  for (const char* y : {"0.2", "1.2"})
    for (const char* x : {"0.2", "1.2", "2.2", "3.2", "4.2", "5.2", "6.2", "7.2"})
      expected += std::string("image[") + x + "," + y + ";1,1;default_bookshelf_slot.png]";
  EXPECT_EQ(form(), expected);
}

TEST_F(Bookshelf, OutlinesFollowTheContents) {
  // The names count from 1 and put() from 0. Index 2 is the third column of the upper row, x 0.2 +
  // 2 = 2.2; index 15 is column 7 of the lower row, x 7.2 and y 1.2.
  const std::string slot3 = "image[2.2,0.2;1,1;default_bookshelf_slot.png]";
  const std::string slot16 = "image[7.2,1.2;1,1;default_bookshelf_slot.png]";
  ASSERT_TRUE(put("default:book", 2));
  EXPECT_EQ(outlines(form()), 15u);
  EXPECT_EQ(form().find(slot3), std::string::npos);
  ASSERT_TRUE(put("default:book", 15));
  EXPECT_EQ(outlines(form()), 14u);
  EXPECT_EQ(form().find(slot16), std::string::npos);
  // Moving within the shelf moves the gap too.
  ASSERT_TRUE(w.ts->inventory_move(w.ts.ref("alice"), InventoryLocation::node(kPos), "books", 15,
                                   InventoryLocation::node(kPos), "books", 0, 0)
                  .ok);
  // The book went from index 15 to index 0, so the last slot has its outline back and the first
  // has lost it.
  EXPECT_NE(form().find(slot16), std::string::npos);
  EXPECT_EQ(form().find("image[0.2,0.2;"), std::string::npos);
  ASSERT_TRUE(take(2));
  ASSERT_TRUE(take(0));
  // Both books are out again, and the form must equal the one built for no contents at all, with
  // nothing left over from the moves.
  EXPECT_EQ(form(), bookshelf_form(nullptr));
  // One line for each kind of move made above: into the shelf, within it and out of it.
  for (const char* line : {"alice moves stuff to bookshelf at (1,1,0)", "alice moves stuff in bookshelf at (1,1,0)",
                           "alice takes stuff from bookshelf at (1,1,0)"})
    EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action, line)) << line;
}

TEST_F(Bookshelf, AcceptsOnlyBooks) {
  struct Case {
    const char* item;
    bool accepted;
  } cases[] = {
      {"default:book 5", true}, {"default:book_written", true}, {"test:letter", true},
      {"default:stone", false}, {"default:paper 3", false},     {"test:not_a_book", false},
  };
  for (const Case& c : cases) {
    // Empties the shelf between cases, or a book accepted earlier would still lie in slot 0 when
    // the next item is tried.
    inv().set_list("books", std::vector<ItemStack>(16));
    EXPECT_EQ(put(c.item, 0), c.accepted) << c.item;
    // An accepted stack must arrive whole, and a refused one must leave the slot empty.
    EXPECT_EQ(inv().get_stack("books", 0).to_string(),
              c.accepted ? ItemStack::from_string(w.reg(), c.item).to_string() : "")
        << c.item;
  }
}

TEST_F(Bookshelf, DiggingNeedsAnEmptyShelfAndABlastDropsEverything) {
  ASSERT_TRUE(put("default:book 2", 4));
  // The hand is empty here and for the last dig too, which succeeds, so it is the contents and not
  // the tool that block this one.
  w.ts.wield("alice", "");
  EXPECT_FALSE(w.ts.dig("alice", kPos).ok);
  EXPECT_EQ(w.ts.node(kPos), "default:bookshelf");
  const BlastHook* hook = blast_hook_of(w.reg().node_def("default:bookshelf"));
  ASSERT_TRUE(hook);
  // The hook removes the node itself and returns what should drop: the stored stacks first, then
  // the shelf.
  const auto drops = hook->on_blast(w.server(), kPos, 4.0f);
  ASSERT_EQ(drops.size(), 2u);
  EXPECT_EQ(drops[0].to_string(), "default:book 2");
  EXPECT_EQ(drops[1].to_string(), "default:bookshelf");
  EXPECT_EQ(w.ts.node(kPos), "air");
  // An empty shelf is dug into the digger's inventory.
  w.ts->set_node(kPos, {"default:bookshelf", 0, 0});
  EXPECT_TRUE(w.ts.dig("alice", kPos).ok);
  EXPECT_EQ(w.ts.player("alice").inventory().get_list("main")->count_item("default:bookshelf"), 1);
}

}  // namespace
}  // namespace ashenvael::default_::test
