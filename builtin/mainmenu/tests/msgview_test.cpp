// The message views' forms and the message view page's input.
#include "builtin/common/msgview.h"

#include "builtin/mainmenu/tests/menu_fixture.h"

namespace qv::builtin::mainmenu::testing {
namespace {

// Builds the message views' forms directly from msgviews() with bare settings and this
// pass-through translation, so captions can be compared with their source text. The later tests
// open the views in a started menu: show_message_box() opens the message view page under a view's
// name, and the buttons listed in fun_names reach the shell as msgview_callback. Back fields close
// the view without a trace in the settings, whereas Connect stores the typed fields first.
std::string identity(std::string_view s) { return std::string(s); }

// What one view must show. The buttons are name and label pairs in the order of the form, and the
// order is compared as well.
struct ViewCase {
  const char* name;
  const char* status;  // nullptr: no status bar
  const char* heading;
  std::vector<std::pair<std::string, std::string>> buttons;
};

TEST(MsgViews, EachViewHasItsStatusBarHeadingAndButtons) {
  Settings s;
  const ViewCase cases[] = {
      {"ShowUpdateAppAlert", nullptr, "Update Now", {{"btn_updateclient", "Update Now"}}},
      {"WifiWorldsInfo", "Wifi multiplayer", "How to start a Wifi multiplayer world", {{"btn_quit", "OK"}}},
      {"LANServerInfo", "LAN multiplayer help", "How to play LAN multiplayer", {{"btn_quit", "OK"}}},
      {"WifiServerConnectPage",
       "LAN Server",
       "Connect to a LAN server",
       {{"btn_quit", "Cancel"}, {"btn_wifi_help", "Help"}, {"btn_play_wifi", "Connect"}}},
  };
  // A view added to the table fails here until it gets a case of its own below.
  EXPECT_EQ(msgviews().allviews.size(), std::size(cases));
  for (const auto& c : cases) {
    auto it = msgviews().allviews.find(c.name);
    ASSERT_NE(it, msgviews().allviews.end()) << c.name;
    Form f = parse_form(it->second(MsgViewContext{s, identity}));
    EXPECT_TRUE(f.problems.empty()) << c.name;
    const FormElement* bar = f.first("status_bar");
    // A null status demands that the bar is missing altogether, which is different from a bar with
    // an empty title such as the main page has.
    if (c.status) {
      ASSERT_NE(bar, nullptr) << c.name;
      EXPECT_EQ(bar->get("title"), c.status);
    } else {
      EXPECT_EQ(bar, nullptr) << c.name;
    }
    const FormElement* panel = f.first("dialog");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->vec("size"), (FormVec{0, 0})) << "the heading's panel covers the form";
    EXPECT_EQ(panel->get("background"), "");
    EXPECT_EQ(panel->get("title"), c.heading);
    std::vector<std::pair<std::string, std::string>> buttons;
    for (const auto* el : f.all("ma_button")) buttons.emplace_back(el->get("name"), el->get("label"));
    EXPECT_EQ(buttons, c.buttons) << c.name;
  }
  // btn_quit is in none of these entries, because the page handles it itself by closing the view.
  EXPECT_EQ(msgviews().fun_names, (std::vector<std::string>{"btn_updateclient", "btn_play_wifi", "btn_wifi_help"}));
}

// Collects the text elements of a view in form order; headings are dialog titles and so are not
// among them. The view must exist, since the result of find() is used unchecked.
std::vector<std::string> texts_of(const std::string& view) {
  Settings s;
  Form f = parse_form(msgviews().allviews.find(view)->second(MsgViewContext{s, identity}));
  std::vector<std::string> out;
  for (const auto* el : f.all("text")) out.push_back(el->get("text"));
  return out;
}

TEST(MsgViews, HelpViewsShowTheirLinesInOrder) {
  EXPECT_EQ(texts_of("WifiWorldsInfo"),
            (std::vector<std::string>{"1. Make sure all your devices connect to the same wifi hotspot.",
                                      "2. One player starts a game.",
                                      "3. Others should see the Wifi World(s) on the worlds list automatically.",
                                      "4. Select the wifi world to join the game.", "5. Have fun :)"}));
  // The indented lines also check that leading spaces survive the form and its parser.
  EXPECT_EQ(texts_of("LANServerInfo"),
            (std::vector<std::string>{"1. Make sure all the devices connected to the same LAN.",
                                      "2. One player start a game(server):",
                                      "      Main Page -> Subgames -> Maps -> Play a map",
                                      "3. The server's IP/Port info is available in the pause menu.",
                                      "4. Others use server's IP/Port to join the game:",
                                      "      Main Page -> LAN Game -> Connect", "5. Have fun"}));
  EXPECT_EQ(texts_of("ShowUpdateAppAlert"),
            std::vector<std::string>{"A new version is available now, please update your app :)"});
}

TEST(MsgViews, ConnectPageFillsItsFieldsFromTheSettingsEscaped) {
  Settings s;
  // The name holds a semicolon and brackets, which separate fields and elements in a form. Parsed
  // back it reads "Ann;[x]", while the raw last field still shows the backslashes that kept it in
  // one piece.
  s.set("name", "Ann;[x]");
  s.set("port", "30000");
  Form f = parse_form(msgviews().allviews.find("WifiServerConnectPage")->second(MsgViewContext{s, identity}));
  FormFields values = current_values(f);
  EXPECT_EQ(values["wifi_name"], "Ann;[x]");
  EXPECT_EQ(values["wifi_ip"], "");
  EXPECT_EQ(values["wifi_port"], "30000");
  std::vector<std::string> labels;
  for (const auto* el : f.all("text")) labels.push_back(el->get("text"));
  EXPECT_EQ(labels, (std::vector<std::string>{"Nickname", "Address", "Port"}));
  EXPECT_EQ(f.named("wifi_name")->raw_at(f.named("wifi_name")->field_count() - 1), "Ann\\;\\[x\\]");
}

TEST(MsgViews, CaptionsGoThroughTheTranslation) {
  Settings s;
  // A visible prefix marks each caption that went through the translation; the pass-through one
  // could not show this.
  auto upper = [](std::string_view t) { return "T:" + std::string(t); };
  Form f = parse_form(msgview_fallback_form("X", upper));
  EXPECT_EQ(f.first("dialog")->get("title"), "T:Note");
  EXPECT_EQ(f.first("text")->get("text"), "T:Something is wrong :X");
}

using MsgViewPage = MenuTest;

TEST_F(MsgViewPage, BackFieldsCloseTheView) {
  start();
  // Each of these fields closes the view on its own, even with a typed name beside it. They are
  // sent directly because the form draws a button for btn_quit only.
  for (const char* field : {"cancel", "btn_quit", "MenuQuit", "btn_network_invalid"}) {
    ASSERT_TRUE(menu->show_message_box("WifiServerConnectPage"));
    ui.handle_input({{field, "true"}, {"wifi_name", "Typed"}});
    EXPECT_EQ(visible(), "maintab") << field;
  }
  ASSERT_TRUE(menu->show_message_box("WifiServerConnectPage"));
  ui.handle_input(input_for_close().fields);
  EXPECT_EQ(visible(), "maintab") << "the back key";
  // "Typed" was sent with every one of the four closing fields, so a single store on the way out
  // would show here.
  EXPECT_FALSE(settings.exists("name")) << "closing stores no field";
}

TEST_F(MsgViewPage, ConnectStoresTheFieldsBeforeCallingTheShell) {
  start();
  std::string name_at_call;
  shell->set_handler(BridgeEntry::Menu, "msgview_callback", [&](const Shell::Args&) {
    // The setting is read while the shell is being called. Checks made after the press could not
    // tell whether the name was stored before the call or after it.
    name_at_call = settings.get("name").value_or("");
    return Value();
  });
  ASSERT_TRUE(menu->show_message_box("WifiServerConnectPage"));
  press("btn_play_wifi", {{"wifi_name", "Ann"}, {"wifi_ip", "192.168.1.7"}, {"wifi_port", "30001"}});
  EXPECT_EQ(settings.get("name").value_or(""), "Ann");
  // The address has a key of its own, whereas the name and the port go to the general settings
  // that also fill the form.
  EXPECT_EQ(settings.get("wifi.server.last.ip").value_or(""), "192.168.1.7");
  EXPECT_EQ(settings.get("port").value_or(""), "30001");
  EXPECT_EQ(name_at_call, "Ann");
  EXPECT_EQ(args_of("msgview_callback"), std::vector<std::string>{"btn_play_wifi"});
  EXPECT_EQ(visible(), "msgview") << "the view stays open";
  // Drawn again, the page shows what was stored.
  EXPECT_EQ(current_values(form())["wifi_ip"], "192.168.1.7");
}

TEST_F(MsgViewPage, ViewButtonsGoToTheShell) {
  start();
  ASSERT_TRUE(menu->show_message_box("ShowUpdateAppAlert"));
  press("btn_updateclient");
  // The update view is still open at this point, as its button does not close it; the connect page
  // opens on top, and press() works on the form drawn last.
  ASSERT_TRUE(menu->show_message_box("WifiServerConnectPage"));
  press("btn_wifi_help");
  EXPECT_EQ(args_of("msgview_callback"), (std::vector<std::string>{"btn_updateclient", "btn_wifi_help"}));
}

}  // namespace
}  // namespace qv::builtin::mainmenu::testing
