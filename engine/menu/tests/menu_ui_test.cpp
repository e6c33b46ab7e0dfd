/*
 * Drives MenuUi with real tab views and dialogs and checks the form strings, the visible view and
 * the redraw count. The fixture wires two pages so that a field name passed to handle_input runs a
 * page handler, which opens or closes a dialog, after which the menu redraws itself. Further tests
 * cover stacked dialogs, a removed parent, event fallback, the saved page and the menu flags.
 */
#include "engine/menu/menu_ui.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// A tab view "maintab" with pages main and singleplayer; the main page's "event_single" opens
// the single-player page as a dialog, whose "cancel" closes it.
struct MenuFixture : ::testing::Test {
  Settings settings;
  MenuUi ui{&settings};
  TabView* tabs = nullptr;
  std::vector<std::string> changes;

  void SetUp() override {
    tabs = &ui.emplace<TabView>("maintab", FormVec{14, 7});
    // Page changes in the tests then leave the settings alone; the autosave test turns it back on.
    tabs->set_autosave(false);
    tabs->add({.name = "main", .caption = "Main",
               .build = [](View&) { return std::string("label[0,0;main page]"); },
               .on_input = [this](View& self, const FormFields& f) {
                 if (!f.count("event_single")) return false;
                 // A null result, for a missing page, becomes "not handled".
                 return ui.open_page_dialog(*tabs, "singleplayer", self, {{"game", "Ashenvael"}}) != nullptr;
               },
               .on_change = [this](View&, PageChange c) {
                 changes.push_back(c == PageChange::Enter ? "enter main" : "leave main");
               }});
    tabs->add({.name = "singleplayer", .caption = "Single; player",
               .build = [](View& self) { return "label[0,0;worlds of " + self.data()["game"] + "]"; },
               .on_input = [](View& self, const FormFields& f) {
                 if (f.count("cancel")) {
                   self.close();
                   return true;
                 }
                 return false;
               }});
    // The default view is what redraw() falls back to when nothing is visible, and what gets
    // events the visible view declines.
    ui.set_default("maintab");
    tabs->show();
  }
};

TEST_F(MenuFixture, TabViewDrawsHeaderAndCurrentPage) {
  // The semicolon in the second caption is escaped because a bare one separates form fields. The 1
  // after the captions is the current tab, counted from one, so sending "2" below selects
  // singleplayer.
  EXPECT_EQ(ui.redraw(),
            "size[14,7]tabheader[0,0;maintab_tabs;Main,Single\\; player;1;true;false]label[0,0;main page]");
  EXPECT_TRUE(ui.handle_input({{"maintab_tabs", "2"}}));
  EXPECT_EQ(tabs->current(), "singleplayer");
  // The singleplayer page has no on_change, so entering it records nothing.
  EXPECT_EQ(changes, std::vector<std::string>{"leave main"});
  EXPECT_NE(ui.last_form().find("worlds of "), std::string::npos);
  // Without a fixed size the form drops its size element and begins with the tab header.
  tabs->set_fixed_size(false);
  tabs->set_current("main");
  EXPECT_EQ(ui.redraw().rfind("tabheader", 0), 0u);
  EXPECT_EQ(changes.back(), "enter main");
}

// An input that opens a dialog and asks for a redraw itself (as the menu's dispatcher does) is
// drawn once, with the dialog.
TEST(MenuUiRedraw, AnInputThatAsksForARedrawDrawsTheMenuOnce) {
  MenuUi ui;
  auto& tabs = ui.emplace<TabView>("maintab", FormVec{14, 7});
  tabs.set_autosave(false);
  tabs.add({.name = "main", .caption = "Main", .build = [](View&) { return std::string("label[0,0;main]"); },
            .on_input = [&ui, &tabs](View& self, const FormFields&) {
              ui.open_page_dialog(tabs, "note", self);
              // Runs at depth 1, so it returns the last form without drawing; the one drawing
              // comes when handle_input ends.
              ui.redraw();
              return true;
            }});
  tabs.add({.name = "note", .caption = "Note", .build = [](View&) { return std::string("label[0,0;note]"); }});
  ui.set_default("maintab");
  tabs.show();
  ui.redraw();
  std::vector<std::string> drawn;
  ui.set_draw_sink([&drawn](const std::string& form) { drawn.push_back(form); });
  // Taken after the first redraw, so the expected rise of one belongs to the input alone.
  const int before = ui.redraw_count();
  ASSERT_TRUE(ui.handle_input({{"go", "true"}}));
  EXPECT_EQ(drawn, std::vector<std::string>{"label[0,0;note]"});
  EXPECT_EQ(ui.redraw_count(), before + 1);
}

TEST_F(MenuFixture, DialogOpensAboveItsParentAndClosingShowsTheParentAgain) {
  ASSERT_TRUE(ui.handle_input({{"event_single", "true"}}));
  View* dialog = ui.visible_view();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->name(), "singleplayer");
  EXPECT_TRUE(tabs->hidden());
  EXPECT_EQ(dialog->parent(), tabs);
  EXPECT_EQ(ui.last_form(), "label[0,0;worlds of Ashenvael]");

  // The dialog closes itself inside its own handler. It is destroyed after the handler returns and
  // before the redraw, which is why the count is 1 and the tab view is drawn.
  EXPECT_TRUE(ui.handle_input({{"cancel", "true"}}));
  EXPECT_EQ(ui.visible_view(), tabs);
  EXPECT_EQ(ui.find("singleplayer"), nullptr);  // the closed dialog is gone
  EXPECT_EQ(ui.view_count(), 1u);
  EXPECT_NE(ui.last_form().find("main page"), std::string::npos);
}

TEST_F(MenuFixture, StackedDialogsReturnEachToTheViewItCameFrom) {
  // Both dialogs carry the name "singleplayer", so the test compares pointers instead of looking
  // them up by name.
  View* first = ui.open_page_dialog(*tabs, "singleplayer", *tabs);
  ASSERT_NE(first, nullptr);
  View* second = ui.open_page_dialog(*tabs, "singleplayer", *first, {{"game", "Fernholt"}});
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ui.visible_view(), second);
  EXPECT_TRUE(first->hidden());
  ui.handle_input({{"cancel", "true"}});
  EXPECT_EQ(ui.visible_view(), first);
  // The first cancel uncovers the first dialog, not the tab view, which stays hidden until that
  // dialog closes too.
  EXPECT_TRUE(tabs->hidden());
  ui.handle_input({{"cancel", "true"}});
  EXPECT_EQ(ui.visible_view(), tabs);
}

TEST_F(MenuFixture, ADialogWhoseParentIsGoneJustHides) {
  auto& other = ui.emplace<Dialog>("other", [](View&) { return std::string("label[0,0;other]"); },
                                   [](View&, const FormFields&) { return false; });
  // The tab view was added first and would otherwise be the visible view at the end, hiding the
  // case under test.
  tabs->hide();
  View* dialog = ui.open_page_dialog(*tabs, "singleplayer", other);
  // No input is running, so the view is destroyed at once and the reference must not be used
  // afterwards. The dialog then reports a null parent.
  ui.remove(other);
  EXPECT_EQ(dialog->parent(), nullptr);
  dialog->close();
  EXPECT_EQ(ui.visible_view(), nullptr);
  // Nothing visible: redraw shows the default view again.
  EXPECT_NE(ui.redraw().find("main page"), std::string::npos);
  EXPECT_FALSE(tabs->hidden());
}

TEST_F(MenuFixture, MissingPageOpensNothing) {
  // The page is looked up before anything is hidden, so a failed open leaves the parent on screen.
  EXPECT_EQ(ui.open_page_dialog(*tabs, "weapons", *tabs), nullptr);
  EXPECT_EQ(ui.visible_view(), tabs);
  EXPECT_FALSE(tabs->hidden());
}

TEST_F(MenuFixture, EventsGoToTheVisibleViewThenTheDefault) {
  // The dialog does not handle the event, so it reaches the tab view, which is the default view
  // and gets it although hidden.
  tabs->set_global_event_handler([this](TabView&, const std::string& e) {
    if (e != "MenuQuit") return false;
    ui.close();
    return true;
  });
  ui.open_page_dialog(*tabs, "singleplayer", *tabs);
  int redraws = ui.redraw_count();
  EXPECT_TRUE(ui.handle_event("MenuQuit"));
  EXPECT_TRUE(ui.closed());
  EXPECT_EQ(ui.redraw_count(), redraws);  // a closed menu is not drawn again
}

TEST_F(MenuFixture, AutosaveKeepsTheCurrentPageInTheSettings) {
  tabs->set_autosave(true);
  // The key is the view's name followed by "_LAST".
  tabs->set_current("singleplayer");
  EXPECT_EQ(settings.get("maintab_LAST"), "singleplayer");
  // It has the same name and so reads the same key; building its form comes before the check of
  // the restored page.
  auto& again = ui.emplace<TabView>("maintab", FormVec{14, 7});
  again.add({.name = "main", .caption = "Main"});
  again.add({.name = "singleplayer", .caption = "SP"});
  again.form();
  EXPECT_EQ(again.current(), "singleplayer");
}

TEST(MenuFlagsTest, FlagsAreRecorded) {
  MenuUi ui;
  ui.set_clouds(false);
  ui.play_sound("main_menu", true);
  ui.set_texture("header", "menu_header.png");
  // Clearing erases the slot rather than storing an empty picture, so the map ends empty.
  ui.clear_texture("header");
  EXPECT_FALSE(ui.flags().clouds);
  EXPECT_EQ(ui.flags().sound, "main_menu");
  EXPECT_TRUE(ui.flags().sound_looped);
  EXPECT_TRUE(ui.flags().textures.empty());
  // No view was added, so there is no default to show and the placeholder form is drawn.
  EXPECT_EQ(ui.redraw(), "size[6,2]label[0.5,0.5;No view to show.]");
}

}  // namespace
}  // namespace qv
