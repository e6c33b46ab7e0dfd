// The menu's start, the main page's form and input, and the dispatcher show_message_box.
#include "builtin/mainmenu/mainmenu.h"

#include "builtin/mainmenu/tests/menu_fixture.h"

namespace qv::builtin::mainmenu::testing {
namespace {

using MainMenuStart = MenuTest;

// Drives a started menu as a player would and reads the outcome back from the settings, the
// shell's record of calls, the parsed form and the visible view. Settings that matter at the start
// are stored first; start() then makes the shell and the menu, and input goes in through the ui.
// press() works from the drawn form, while fields with no button of their own are handed straight
// to handle_input. Pages and dialogs opened from the main page are views above the tab view, so
// most tests end by checking which view is visible.
TEST_F(MainMenuStart, LastGameIsWrittenOnceFromDefaultGameOrTullomere) {
  struct Case {
    const char* default_game;
    const char* last_game;
    const char* expected;
  };
  // A stored last game wins over the default game, and the default wins over the built-in name:
  // "Fernholt" with "Mine" stored stays "Mine". The built-in name is written even though env()
  // lists only Ashenvael and Fernholt.
  const Case cases[] = {{nullptr, nullptr, "Tullomere"}, {"Fernholt", nullptr, "Fernholt"}, {"Fernholt", "Mine", "Mine"}};
  for (const auto& c : cases) {
    // Each case needs its own settings, because the name written for one case would count as the
    // stored last game of the next.
    Settings s;
    if (c.default_game) s.set(kDefaultGameSetting, c.default_game);
    if (c.last_game) s.set(kLastGameSetting, c.last_game);
    Shell sh({.settings = &s, .worlds_dir = worlds});
    MenuUi u(&s);
    auto m = start_main_menu(u, sh, s, env());
    EXPECT_EQ(s.get(kLastGameSetting).value_or(""), c.expected);
  }
}

TEST_F(MainMenuStart, BuildsTheTabViewShowsItAndPlaysTheMenuSound) {
  start();
  TabView& tabs = menu->tabs();
  EXPECT_EQ(tabs.name(), "maintab");
  EXPECT_FALSE(tabs.autosave());
  EXPECT_FALSE(tabs.fixed_size());
  std::vector<std::string> names;
  for (const auto& p : tabs.pages()) names.push_back(p.name);
  // The order is compared too, not just the set of names.
  EXPECT_EQ(names, (std::vector<std::string>{"main", "singleplayer", "skin", "maps", "msgview"}));
  EXPECT_EQ(ui.default_view(), &tabs);
  EXPECT_EQ(visible(), "maintab");
  EXPECT_EQ(ui.flags().sound, "main_menu");
  EXPECT_TRUE(ui.flags().sound_looped);
  // With nothing above the tab view, MenuQuit ends the whole menu; sent as a field to an open
  // dialog it closes that dialog alone.
  ui.handle_event("MenuQuit");
  EXPECT_TRUE(ui.closed());
}

using MainPage = MenuTest;

TEST_F(MainPage, FormHasTheStatusBarAndFiveButtonsAndWritesItsSettings) {
  // Both settings start at the opposite of what the page leaves behind, so the checks below prove
  // that it wrote them. The shell ends with 1 while the setting is back at "0": the stored value
  // has to be read before it is overwritten.
  settings.set(kSkovStatusSetting, "1");
  settings.set(kOnlineConnectSetting, "true");
  start();
  EXPECT_EQ(shell->page_tag(), kTagMainPage);
  EXPECT_EQ(shell->is_skov(), 1);
  EXPECT_EQ(settings.get(kSkovStatusSetting).value_or(""), "0");
  EXPECT_EQ(settings.get(kOnlineConnectSetting).value_or(""), "false");

  Form f = form();
  EXPECT_TRUE(f.problems.empty());
  ASSERT_NE(f.first("status_bar"), nullptr);
  EXPECT_EQ(f.first("status_bar")->get("title"), "");
  struct Button {
    std::string name, label;
  };
  std::vector<Button> buttons;
  for (const auto* el : f.all("ma_button")) {
    EXPECT_EQ(el->get("images"), "");
    EXPECT_EQ(el->get("options"), "");
    buttons.push_back({el->get("name"), el->get("label")});
  }
  // A hard stop, since the loop below indexes five entries and would run past the end of a shorter
  // list.
  ASSERT_EQ(buttons.size(), 5u);
  const Button expected[] = {{"event_telvar", "Ashenvael"}, {"event_varn", "Fernholt"}, {"event_maps", "More Maps"},
                             {"event_skin", "Skin"},        {"event_wifi_worlds", "Multiplayer"}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(buttons[i].name, expected[i].name);
    EXPECT_EQ(buttons[i].label, expected[i].label);
  }
  // The three game and maps buttons stand stacked, the small ones at the bottom left and right.
  auto pos = [&](const char* name) { return f.named(name)->vec("pos").value(); };
  // y grows downwards, so the smaller value stands higher on the page.
  EXPECT_LT(pos("event_telvar").y, pos("event_varn").y);
  EXPECT_LT(pos("event_varn").y, pos("event_maps").y);
  EXPECT_GT(pos("event_skin").y, pos("event_maps").y);
  EXPECT_LT(pos("event_skin").x, pos("event_wifi_worlds").x);
}

TEST_F(MainPage, GameButtonsTellTheShellAndOpenTheSinglePlayerPageAboveTheTabView) {
  const std::pair<const char*, const char*> cases[] = {{"event_telvar", "Ashenvael"}, {"event_varn", "Fernholt"}};
  start();
  for (const auto& [button, game] : cases) {
    press(button);
    EXPECT_EQ(shell->subgame(), game);
    ASSERT_EQ(visible(), "singleplayer");
    // The page opens as a view of its own whose parent is the tab view, not by switching the
    // current tab; that is why the tab view is hidden and comes back on btn_quit.
    EXPECT_EQ(ui.visible_view()->parent(), &menu->tabs());
    EXPECT_TRUE(menu->tabs().hidden());
    EXPECT_EQ(form().first("status_bar")->get("title"), game);
    press("btn_quit");
    EXPECT_EQ(visible(), "maintab");
  }
  // The game buttons leave the page's own game alone.
  EXPECT_EQ(menu->toggle_game(), "Fernholt");
}

TEST_F(MainPage, SubgameEventTogglesBetweenTheGames) {
  start();
  // The drawn form has no event_subgame button for press() to find, so the field is sent directly.
  ui.handle_input({{"event_subgame", "true"}});
  ui.handle_input({{"event_subgame", "true"}});
  EXPECT_EQ(args_of("set_subgame"), (std::vector<std::string>{"Ashenvael", "Fernholt"}));
  EXPECT_EQ(visible(), "maintab");
}

TEST_F(MainPage, LinksAndLocalNetworkHelp) {
  settings.set(kHelpUrlSetting, "https://help.example");
  settings.set(kForumUrlSetting, "https://forum.example");
  start();
  ui.handle_input({{"event_help", "true"}});
  ui.handle_input({{"event_forum", "true"}});
  EXPECT_EQ(args_of("openurl"), (std::vector<std::string>{"https://help.example", "https://forum.example"}));
  EXPECT_EQ(visible(), "maintab");

  press("event_wifi_worlds");
  // args_of() lists the calls since the shell was made, so front() is the first tag sent, while
  // page_tag() below is the current one.
  EXPECT_EQ(args_of("setpagetag").front(), "1");
  EXPECT_EQ(visible(), "msgview");
  EXPECT_EQ(ui.visible_view()->data()["name"], "WifiWorldsInfo");
  EXPECT_EQ(shell->page_tag(), kTagMessageView);
  press("btn_quit");
  ui.handle_input({{"event_wifi_page", "true"}});
  EXPECT_EQ(ui.visible_view()->data()["name"], "WifiServerConnectPage");
}

TEST_F(MainPage, SkinButtonCopiesTheCurrentSkinAndOpensTheSkinPage) {
  // Without a stored skin the copy becomes "1", the first skin.
  const std::pair<const char*, const char*> cases[] = {{"3", "3"}, {nullptr, "1"}};
  for (const auto& [current, last] : cases) {
    Settings s;
    if (current) s.set(kSkinCurrentSetting, current);
    Shell sh({.settings = &s, .worlds_dir = worlds});
    MenuUi u(&s);
    auto m = start_main_menu(u, sh, s, env());
    u.handle_input({{"event_skin", "true"}});
    // The fallback "?" equals no expected value, so a copy that was never written fails the check.
    EXPECT_EQ(s.get(kSkinLastSetting).value_or("?"), last);
    ASSERT_NE(u.visible_view(), nullptr);
    EXPECT_EQ(u.visible_view()->name(), "skin");
  }
}

TEST_F(MainPage, MapsWithoutACatalogueGiveTheNoticeAndStay) {
  start();
  press("event_maps");
  EXPECT_EQ(args_of("showInfoMsgShort"),
            std::vector<std::string>{"Can't access to maps download, check network connection and try again."});
  EXPECT_EQ(visible(), "maintab");

  // The handler is added after a press that found nothing, so the second press passes only if the
  // page asks for the list again.
  shell->set_handler(BridgeEntry::Menu, "get_onlinemaps", [](const Shell::Args&) {
    Value rec = Value::table();
    rec.set("name", "Castle");
    rec.set("state", "0");
    return Value::array({rec});
  });
  press("event_maps");
  EXPECT_EQ(visible(), "maps");
}

TEST_F(MainPage, UnknownFieldsAndMissingPagesOpenNothing) {
  start();
  size_t views = ui.view_count();
  EXPECT_FALSE(ui.handle_input({{"something_else", "true"}}));
  EXPECT_FALSE(ui.handle_input({{"event_multi", "true"}}));
  EXPECT_FALSE(ui.handle_input({{"event_weapons", "true"}}));
  // The count also catches a view that was opened but is not the visible one.
  EXPECT_EQ(ui.view_count(), views);
  EXPECT_EQ(visible(), "maintab");
}

TEST_F(MainPage, EnteringThePageClearsFavouritesPicturesAndClouds) {
  start();
  menu->favourites().push_back("server:30000");
  menu->set_favourites_loaded(true);
  ui.set_texture("header", "h.png");
  ui.set_texture("footer", "f.png");
  // start() entered the main page before the favourites and pictures were set, so the test has to
  // leave the page and enter it again to trigger the clearing.
  menu->tabs().set_current("skin");
  menu->tabs().set_current("main");
  EXPECT_TRUE(menu->favourites().empty());
  EXPECT_FALSE(menu->favourites_loaded());
  EXPECT_TRUE(ui.flags().textures.empty());
  EXPECT_FALSE(ui.flags().clouds);
}

using Dispatcher = MenuTest;

TEST_F(Dispatcher, RefreshOnlyRedraws) {
  start();
  int before = ui.redraw_count();
  size_t views = ui.view_count();
  EXPECT_FALSE(menu->show_message_box("refresh_ui_only"));
  // Exactly one redraw, and a false result, because no page was opened.
  EXPECT_EQ(ui.redraw_count(), before + 1);
  EXPECT_EQ(ui.view_count(), views);
}

TEST_F(Dispatcher, NamesOpenPagesOrMessageViewsAboveTheVisibleView) {
  start();
  struct Case {
    const char* name;
    bool opens;
    const char* page;
  };
  // Three outcomes: a page opens under its own name, a message view opens as "msgview" with its
  // name kept in the view's data, or nothing opens. The last four names give false and no note,
  // unlike an unknown name such as "NoSuchView".
  const Case cases[] = {{"singleplayer", true, "singleplayer"}, {"skin", true, "skin"},
                        {"LANServerInfo", true, "msgview"},     {"multiplayer", false, ""},
                        {"weapons", false, ""},                 {"recommand_game", false, ""},
                        {"", false, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(menu->show_message_box(c.name), c.opens) << c.name;
    if (!c.opens) {
      EXPECT_EQ(visible(), "maintab") << c.name;
      continue;
    }
    EXPECT_EQ(visible(), c.page);
    EXPECT_EQ(ui.visible_view()->data()["name"], c.name);
    EXPECT_EQ(ui.visible_view()->parent(), &menu->tabs());
    ui.handle_input({{"cancel", "true"}});
    EXPECT_EQ(visible(), "maintab");
  }
}

TEST_F(Dispatcher, DialogsStackAndEachReturnsToWhereItWasOpened) {
  start();
  press("event_telvar");
  View* single = ui.visible_view();
  ASSERT_TRUE(menu->show_message_box("ShowUpdateAppAlert"));
  EXPECT_EQ(ui.visible_view()->parent(), single);
  ui.handle_input({{"MenuQuit", "true"}});
  // Comparing pointers shows that the very same view is back, not a new page with the same name.
  EXPECT_EQ(ui.visible_view(), single);
  ui.handle_input({{"cancel", "true"}});
  EXPECT_EQ(visible(), "maintab");
}

TEST_F(Dispatcher, UnknownViewShowsTheNoteAndLogsIt) {
  start();
  // An unknown name still returns true, since the message view does open, with the fallback note
  // as its form.
  ASSERT_TRUE(menu->show_message_box("NoSuchView"));
  EXPECT_EQ(shell->page_tag(), kTagMessageView);
  Form f = form();
  EXPECT_EQ(f.first("dialog")->get("title"), "Note");
  EXPECT_EQ(f.first("text")->get("text"), "Something is wrong :NoSuchView");
  EXPECT_EQ(f.named("btn_quit")->get("label"), "OK");
  EXPECT_TRUE(log.contains(LogLevel::None, "function no exit:\tNoSuchView"));
}

}  // namespace
}  // namespace qv::builtin::mainmenu::testing
