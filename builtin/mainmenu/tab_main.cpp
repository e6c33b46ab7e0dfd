// The main page: the two game buttons, online maps, skins and local-network help.
#include "builtin/common/app_forms.h"
#include "builtin/mainmenu/pages.h"

namespace qv::builtin::mainmenu {
namespace {

// Draws the main page and turns its button fields into shell operations, message views or page
// dialogs. Input passes through handle_direct first, which finishes what needs no page here;
// main_input then reduces the rest to one target page name and opens it at the end as a dialog
// over the tab view. Drawing and entering the page also reset shared menu state, so returning here
// is more than a redraw. The field tests has and is_back serve the other pages too.
struct TargetEvent {
  const char* field;
  const char* page;
};

// Fields that open a page of "maintab" as a dialog.
constexpr TargetEvent kTargets[] = {
    {"event_single", "singleplayer"}, {"event_skin", "skin"},   {"event_multi", "multiplayer"},
    {"event_weapons", "weapons"},     {"event_maps", "maps"},
};

// Building has side effects: each drawing sets the page tag and puts both connection settings back
// to their offline values.
std::string main_form(MainMenu& menu) {
  menu.call("setpagetag", std::to_string(kTagMainPage));
  menu.call("setIsSKOV", "1");
  menu.settings().set(kSkovStatusSetting, "0");
  menu.settings().set(kOnlineConnectSetting, "false");
  constexpr double kBigX = 4.5, kBigW = 5, kBigH = 1.2;
  return status_bar("") + ma_button({kBigX, 1.2, kBigW, kBigH}, "", "event_telvar", menu.tr("Ashenvael")) +
         ma_button({kBigX, 2.7, kBigW, kBigH}, "", "event_varn", menu.tr("Fernholt")) +
         ma_button({kBigX, 4.2, kBigW, kBigH}, "", "event_maps", menu.tr("More Maps")) +
         ma_button({0.3, 6, 2.5, 0.8}, "", "event_skin", menu.tr("Skin")) +
         ma_button({11.2, 6, 2.5, 0.8}, "", "event_wifi_worlds", menu.tr("Multiplayer"));
}

// Asks the shell anew at each call; an answer that is not a table counts as unreachable, just like
// an empty one.
bool maps_reachable(MainMenu& menu) {
  Value list = menu.call("get_onlinemaps");
  return list.is_table() && list.length() > 0;
}

// Steps that end the handling before a page is opened; true when one applied.
bool handle_direct(MainMenu& menu, const FormFields& fields) {
  if (has(fields, "event_help")) {
    menu.call("openurl", menu.settings().get(kHelpUrlSetting).value_or(""));
    return true;
  }
  if (has(fields, "event_wifi_page")) {
    menu.show_message_box("WifiServerConnectPage");
    return true;
  }
  if (has(fields, "event_wifi_worlds")) {
    menu.call("setpagetag", std::to_string(kTagMessageView));
    menu.show_message_box("WifiWorldsInfo");
    return true;
  }
  // Only the failing case ends here. With a catalogue the event falls through, and main_input
  // finds "maps" for it in kTargets.
  if (has(fields, "event_maps") && !maps_reachable(menu)) {
    menu.call("showInfoMsgShort", menu.tr("Can't access to maps download, check network connection and try again."));
    return true;
  }
  return false;
}

bool main_input(MainMenu& menu, const FormFields& fields) {
  if (handle_direct(menu, fields)) return true;
  std::string target;
  // A later match replaces an earlier one: with both event_skin and event_maps present, "maps"
  // wins because it stands last in the table.
  for (const auto& t : kTargets)
    if (has(fields, t.field)) target = t.page;
  // The shell must know the game before the page opens, because the world list is filtered by
  // current_gameid.
  if (has(fields, "event_telvar")) {
    menu.call("set_subgame", "Ashenvael");
    target = "singleplayer";
  }
  if (has(fields, "event_varn")) {
    menu.call("set_subgame", "Fernholt");
    target = "singleplayer";
  }
  if (has(fields, "event_skin")) {
    // An unset current skin is the first one.
    menu.settings().set(kSkinLastSetting, menu.settings().get(kSkinCurrentSetting).value_or("1"));
  }
  if (has(fields, "event_forum")) {
    menu.call("openurl", menu.settings().get(kForumUrlSetting).value_or(""));
    return true;
  }
  // The toggle starts as Fernholt, so the first event switches to Ashenvael. No page opens, even
  // if a target was found above.
  if (has(fields, "event_subgame")) {
    menu.set_toggle_game(menu.toggle_game() == "Fernholt" ? "Ashenvael" : "Fernholt");
    menu.call("set_subgame", menu.toggle_game());
    return true;
  }
  if (target.empty()) return false;
  return menu.ui().open_page_dialog(menu.tabs(), target, menu.tabs()) != nullptr;
}

void main_change(MainMenu& menu, PageChange change) {
  if (change != PageChange::Enter) return;
  menu.favourites().clear();
  menu.set_favourites_loaded(false);
  menu.ui().clear_texture("header");
  menu.ui().clear_texture("footer");
  menu.ui().set_clouds(false);
}

}  // namespace

// Tests presence only; a field sent with an empty value counts.
bool has(const FormFields& fields, std::string_view name) { return fields.count(std::string(name)) != 0; }

bool is_back(const FormFields& fields) {
  // A lone "quit" is the device's back key (Escape in the terminal), which the menu's status
  // bar also answers with Back.
  const bool back_key = fields.size() == 1 && has(fields, "quit");
  return back_key || has(fields, "cancel") || has(fields, "btn_quit") || has(fields, "MenuQuit");
}

TabPage main_page(MainMenu& menu) {
  return {.name = "main",
          .caption = menu.tr("Main"),
          .build = [&menu](View&) { return main_form(menu); },
          .on_input = [&menu](View&, const FormFields& fields) { return main_input(menu, fields); },
          .on_change = [&menu](View&, PageChange change) { main_change(menu, change); }};
}

}  // namespace qv::builtin::mainmenu
