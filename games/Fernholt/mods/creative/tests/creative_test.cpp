// The creative page through the server: paging bounds, case-exact search, clear and cycle,
// endless takes and the trash, the creative hand, placing and the one-of-each drops; outside
// creative mode only the privilege and a trash refusing puts.
#include "games/Fernholt/mods/creative/creative.h"

#include "engine/forms/parser.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::creative {
namespace {

using qv::InventoryLocation;
using qv::ItemStack;

// The tests send form fields and inventory moves as alice and then compare the page record, the
// parsed form and the inventories. CreativeWorld loads the creative mod beside a small mod of test
// items and joins alice, which in creative mode already builds her page. Its helpers press() and
// search() feed the field handler, while page(), label() and main() read the results. The
// constructor's flag turns creative mode off for the last test.
std::filesystem::path mod_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path(); }

// The zero padding, as in "things:thing_07", keeps name order equal to number order and lets the
// search "thing_1" match only 10 to 19.
std::string thing(int i) { return std::string("things:thing_") + (i < 10 ? "0" : "") + std::to_string(i); }

// 41 things to page through, a hidden one, and a node of group creative dropping three stones.
void things(qv::ModContext& ctx) {
  // One more than a page holds, so the second page has a single item.
  for (int i = 0; i < 41; ++i)
    ctx.registry().register_craftitem(":" + thing(i), {.description = "Zyx Thing"});
  // It has a description, so only its group keeps it off the list.
  ctx.registry().register_craftitem(":things:hidden", {.description = "Zyx Hidden",
                                                       .groups = {{"not_in_creative_inventory", 1}}});
  // Drops three of one kind, so a test can tell one of each kind from the whole drop.
  ctx.registry().register_node(":things:ore", {.description = "Ore",
                                               .groups = {{"creative", 3}},
                                               .drop = "default:cobble 3"});
}

struct CreativeWorld : default_::test::World {
  explicit CreativeWorld(bool on = true)
      : World({{"creative", mod_dir(), init}, {"things", {}, things}},
              {.settings = {{"creative_mode", on ? "true" : "false"}}}) {
    join_near_origin("alice");
  }
  // at() throws if alice has no record, which is the case outside creative mode.
  CreativePageState& page() { return ts->state<CreativeState>().players.at("alice"); }
  void press(const qv::FormFields& f, const std::string& form = "") { ts.send_fields("alice", form, f); }
  void search(const std::string& text) { press({{"creative_filter", text}, {"creative_search", "?"}}); }
  // Gives the text of the form's first label, the "Page x/y" line, or an empty string when the
  // form has none.
  std::string label() {
    for (const auto& e : qv::parse_form(ts.player("alice").get_inventory_formspec()).elements)
      if (e.type == "label") return e.text_at(1);
    return "";
  }
  qv::InventoryList& main() { return *ts.player("alice").inventory().get_list("main"); }
};

TEST(FernholtCreative, PagesStayInBoundsAndSearchIsCaseExact) {
  CreativeWorld w;
  w.search("things:thing");
  EXPECT_EQ(w.page().size, 41);
  EXPECT_EQ(w.label(), "Page 1/2");
  struct Step {
    const char* button;
    int start;
  };
  // From 0, "prev" gives -40, which wraps by 40 to 0. "next" gives 40, a second "next" gives 80,
  // which is past 41 and falls back to 40, and "prev" returns to 0.
  for (const Step& s : {Step{"creative_prev", 0}, Step{"creative_next", 40}, Step{"creative_next", 40},
                        Step{"creative_prev", 0}}) {
    w.press({{s.button, "x"}});
    EXPECT_EQ(w.page().start_i, s.start) << s.button;
  }
  w.press({{"creative_next", ">"}});
  // The same search again keeps the page; a new one starts at the first.
  w.search("things:thing");
  // filter equals old_filter here, so the list is not rebuilt and start_i is not reset.
  EXPECT_EQ(w.page().start_i, 40);
  EXPECT_EQ(w.label(), "Page 2/2");
  struct Search {
    const char* text;
    int size;
  };
  // "Zyx" matches by description alone, and "Zyx Hidden" is not among the 41. The first row also
  // starts from offset 40, so it shows the reset to 0.
  for (const Search& s : {Search{"Zyx", 41}, Search{"zyx", 0}, Search{"thing_1", 10}}) {
    w.search(s.text);
    EXPECT_EQ(w.page().size, s.size) << s.text;
    EXPECT_EQ(w.page().start_i, 0) << s.text;
  }
  // Enter in the field searches too.
  w.press({{"creative_filter", "thing_40"}, {"key_enter", "true"}, {"key_enter_field", "creative_filter"}});
  EXPECT_EQ(w.page().size, 1);
  EXPECT_EQ(w.ts->detached().get(inventory_name("alice"))->inventory.get_stack("main", 0).name, "things:thing_40");
}

TEST(FernholtCreative, ClearEmptiesTheRowsAndCycleTurnsThemByOne) {
  CreativeWorld w;
  // Each row of eight gets its own item, thing_00 in the top row to thing_03 in the bottom one, so
  // one slot tells which row is where.
  for (int i = 0; i < kMainSlots; ++i) w.main().set_stack(i, ItemStack(thing(i / 8), 1));
  w.press({{"creative_switchpalette", "Cycle rows"}});
  // Slots 8 to 15 are now on top and the old top row starts at slot 24.
  EXPECT_EQ(w.main().get_stack(0).name, "things:thing_01");
  EXPECT_EQ(w.main().get_stack(24).name, "things:thing_00");
  // Three more turns make four, a full round of 32 slots in rows of 8, so the first order is back.
  for (int i = 0; i < 3; ++i) w.press({{"creative_switchpalette", "Cycle rows"}});
  EXPECT_EQ(w.main().get_stack(0).name, "things:thing_00");
  EXPECT_EQ(w.main().get_stack(31).name, "things:thing_03");
  w.press({{"creative_clear", "Clear"}});
  EXPECT_TRUE(w.main().is_empty());
}

TEST(FernholtCreative, OtherFormsBringThePageBackUnlessBagsMainOrClosed) {
  struct Case {
    qv::FormFields fields;
    bool page_back;
  };
  // An unrelated button falls through to the end of the handler, which sets the creative page. Tab
  // "1" sets the armour page instead and must not be overwritten by it.
  for (const Case& c : {Case{{{"some_button", "x"}}, true}, Case{{{"bags", "x"}}, false},
                        Case{{{"main", "x"}}, false}, Case{{{"quit", "true"}}, false},
                        Case{{{"creative_tabs", "1"}}, false}}) {
    CreativeWorld w;
    // A plain form goes in first, so "creative_tabs" can be found afterwards only if the handler
    // set the page again.
    w.ts.player("alice").set_inventory_formspec("size[1,1]");
    w.press(c.fields, "other_form");
    const bool creative = w.ts.player("alice").get_inventory_formspec().find("creative_tabs") != std::string::npos;
    EXPECT_EQ(creative, c.page_back) << c.fields.begin()->first;
  }
}

TEST(FernholtCreative, TheListGivesWithoutEndAndTheTrashDestroys) {
  CreativeWorld w;
  w.search("thing_05");
  const auto list = InventoryLocation::detached(inventory_name("alice"));
  const auto trash = InventoryLocation::detached(kTrash);
  const auto me = InventoryLocation::current_player();
  // Both moves take from the same slot 0 of the list. The stack there has a count of 1, so the
  // second succeeds only because taking does not use it up.
  EXPECT_TRUE(w.ts->inventory_move(w.ts.ref("alice"), list, "main", 0, me, "main", 0, 1).ok);
  EXPECT_TRUE(w.ts->inventory_move(w.ts.ref("alice"), list, "main", 0, me, "main", 1, 1).ok);
  EXPECT_EQ(w.main().count_item("things:thing_05"), 2);
  EXPECT_EQ(w.ts->detached().get(inventory_name("alice"))->inventory.get_stack("main", 0).name, "things:thing_05");
  // Putting back into the list is refused because its allow_put returns 0.
  EXPECT_FALSE(w.ts->inventory_move(w.ts.ref("alice"), me, "main", 0, list, "main", 0, 1).ok);
  // The trash accepts the item, and its on_put clears the slot at once, so the next check finds it
  // empty.
  EXPECT_TRUE(w.ts->inventory_move(w.ts.ref("alice"), me, "main", 1, trash, "main", 0, 1).ok);
  EXPECT_TRUE(w.ts->detached().get(kTrash)->inventory.get_list("main")->is_empty());
  EXPECT_EQ(w.main().count_item("things:thing_05"), 1);
  // The hidden item is not listed, nor are items without a description.
  w.search("hidden");
  EXPECT_EQ(w.page().size, 0);
  // The page number comes from start_i 0 and is 1, while the count for an empty list is -1 + 1 =
  // 0.
  EXPECT_EQ(w.label(), "Page 1/0");
}

TEST(FernholtCreative, TheHandDigsCreativeNodesAndDigsGiveOneOfEachKind) {
  CreativeWorld w;
  EXPECT_EQ(w.ts->registry().reach_of(""), 10);
  w.ts.wield("alice", "");
  // The first dig finds no cobble and gives one of the three dropped. The second finds that one
  // and gives none, so the count is 1 both times.
  for (int have : {0, 1}) {
    w.ts->set_node({0, 1, 0}, {"things:ore", 0, 0});
    // value_or(9) makes a node that cannot be dug fail the comparison.
    EXPECT_LE(w.ts->dig_time(w.ts.ref("alice"), {0, 1, 0}).value_or(9), 0.5f);
    ASSERT_TRUE(w.ts.punch_node("alice", {0, 1, 0}).ok);
    // Lets more than the half second of digging time pass between the punch and the dig.
    w.ts.step(0.6);
    ASSERT_TRUE(w.ts.dig("alice", {0, 1, 0}).ok);
    EXPECT_EQ(w.main().count_item("default:cobble"), 1) << have;
  }
  w.ts->set_node({0, 0, 0}, {"default:stone", 0, 0});
  w.ts.wield("alice", "default:dirt 5");
  ASSERT_TRUE(w.ts.place("alice", {0, 0, 0}, {0, 1, 0}).ok);
  EXPECT_EQ(w.ts.node({0, 1, 0}), "default:dirt");
  // The node was placed, yet the stack still holds all 5, since the on_placenode handler returns
  // true.
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 5);
}

TEST(FernholtCreative, OutsideCreativeModeOnlyThePrivilegeAndARefusingTrashExist) {
  CreativeWorld w(false);
  ASSERT_NE(w.ts->registry().privilege("creative"), nullptr);
  EXPECT_FALSE(w.ts->registry().privilege("creative")->give_to_singleplayer);
  EXPECT_TRUE(w.ts->state<CreativeState>().players.empty());
  // init returns before it hooks the join event, so no record or list was made for alice.
  EXPECT_EQ(w.ts->detached().get(inventory_name("alice")), nullptr);
  // Set directly in the inventory, so the trash's refusal is the only thing the move can fail on.
  w.main().set_stack(0, ItemStack("default:dirt", 3));
  EXPECT_FALSE(w.ts->inventory_move(w.ts.ref("alice"), InventoryLocation::current_player(), "main", 0,
                                    InventoryLocation::detached(kTrash), "main", 0, 3)
                   .ok);
  EXPECT_EQ(w.main().count_item("default:dirt"), 3);
}

}  // namespace
}  // namespace fernholt::creative
