/*
 * Builds the main menu as one tab view, opens pages or messages over it, and resolves the chosen
 * game to its id. Starting must come first: it creates the tab view that dialogs hang on, and
 * until then a request for a message opens nothing. The event handler refers back to the menu
 * object, so the object has to stay at one address while the handler is in use.
 */
#include "builtin/mainmenu/mainmenu.h"

#include "builtin/mainmenu/pages.h"
#include "engine/core/text.h"

namespace qv::builtin::mainmenu {
namespace {

constexpr const char* kMainTab = "maintab";
constexpr const char* kMessagePage = "msgview";
constexpr const char* kRefreshOnly = "refresh_ui_only";
constexpr const char* kMenuSound = "main_menu";

// Names of the dispatcher that open a page of their own; any other name is a message view.
bool names_page(const std::string& name) {
  return name == "singleplayer" || name == "multiplayer" || name == "skin" || name == "weapons" ||
         name == "recommand_game";
}

}  // namespace

MainMenu::MainMenu(MenuUi& ui, Shell& shell, Settings& settings, MainMenuEnv env)
    : ui_(ui), shell_(shell), settings_(settings), env_(std::move(env)),
      bridge_(&shell, BridgeEntry::Menu), worlds_(env_.worlds_dir) {}

std::string MainMenu::tr(std::string_view text) { return translate(bridge_, std::string(text)); }

void MainMenu::init_last_game() {
  // A stored choice wins; otherwise the default game setting is copied, or the fallback when that
  // is missing too.
  if (settings_.exists(kLastGameSetting)) return;
  settings_.set(kLastGameSetting, settings_.get(kDefaultGameSetting).value_or(kFallbackLastGame));
}

void MainMenu::start() {
  bridge_ = Forwarder(&shell_, BridgeEntry::Menu);
  selected_world_ = 0;
  worlds_.refresh();
  init_last_game();
  // The menu textures start without header and footer pictures.
  ui_.clear_texture("header");
  ui_.clear_texture("footer");

  auto& tabs = ui_.emplace<TabView>(kMainTab, FormVec{14, 7}, FormVec{0, 0});
  tabs_ = &tabs;
  tabs.set_autosave(false);
  tabs.set_fixed_size(false);
  tabs.add(main_page(*this));
  tabs.add(singleplayer_page(*this));
  tabs.add(skin_page(*this));
  tabs.add(maps_page(*this));
  tabs.set_global_event_handler([this](TabView&, const std::string& event) {
    if (event != "MenuQuit") return false;
    ui_.close();
    return true;
  });
  ui_.set_default(kMainTab);
  tabs.add(msgview_page(*this));
  tabs.show();
  ui_.redraw();
  ui_.play_sound(kMenuSound, true);
}

bool MainMenu::show_message_box(const std::string& name) {
  // A refresh answers false as well, since no dialog opens.
  if (name == kRefreshOnly) {
    ui_.redraw();
    return false;
  }
  if (name.empty() || !tabs_) return false;
  // Message views share one page, so the name also travels as dialog data: "skin" opens its own
  // page, while an unlisted name opens "msgview" and is passed along to it.
  const std::string target = names_page(name) ? name : kMessagePage;
  View* visible = ui_.visible_view();
  if (!visible) return false;
  if (!ui_.open_page_dialog(*tabs_, target, *visible, {{"name", name}})) return false;
  ui_.redraw();
  return true;
}

std::string MainMenu::current_game_title() const { return shell_.subgame(); }

std::string MainMenu::current_gameid() const {
  const std::string chosen = to_lower(shell_.subgame());
  // Title and id are both compared in lower case, and the first match gives the id as listed;
  // without a match the shell's text is returned unchanged.
  for (const auto& game : env_.games)
    if (to_lower(game.title) == chosen || to_lower(game.id) == chosen) return game.id;
  return shell_.subgame();
}

std::unique_ptr<MainMenu> start_main_menu(MenuUi& ui, Shell& shell, Settings& settings, const MainMenuEnv& env) {
  auto menu = std::make_unique<MainMenu>(ui, shell, settings, env);
  menu->start();
  return menu;
}

}  // namespace qv::builtin::mainmenu
