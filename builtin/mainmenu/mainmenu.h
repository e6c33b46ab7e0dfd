// The app's main menu: the tab view "maintab" with the main page (game choice, online maps,
// local-network help, skins), the single-player page of the chosen game (world list, world
// creation and deletion, play), the skin page, the online maps page and the message view page,
// and the dispatcher show_message_box that opens a page or a message view by name.
//
// The executable makes a MenuUi and a Shell, then calls start_main_menu and keeps the returned
// MainMenu alive for as long as the menu's views run (their handlers refer to it). Everything
// the menu asks of the native side goes through the shell's bridge Orvendel(op, arg); playing
// a world from the single-player page goes to MainMenuEnv::play_world.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "builtin/common/bridge.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/value.h"
#include "engine/menu/menu_ui.h"
#include "engine/menu/view.h"
#include "engine/menu/world_list.h"
#include "engine/shell/shell.h"

namespace qv::builtin::mainmenu {

struct MenuGame {
  std::string id;     // world.conf's gameid
  std::string title;  // the name set_subgame passes ("Ashenvael", "Fernholt")
};

struct MainMenuEnv {
  std::filesystem::path worlds_dir;
  std::vector<MenuGame> games;
  // Starts the server and the console client on a world; returns when that session ends.
  // False when it could not start.
  std::function<bool(const std::filesystem::path& world, const std::string& gameid)> play_world;
  // Makes a new world folder with its files. Null: the menu writes world.conf and, with a seed,
  // mapgen.conf itself.
  std::function<WorldResult(const std::filesystem::path& world, const std::string& gameid,
                            std::optional<uint64_t> seed)>
      make_world;
  // The seed of a world made with an empty seed field: a fresh one each time. Null: the
  // generator's fixed default seed.
  std::function<uint64_t()> new_seed;
  int skin_count = 6;  // skins 1..skin_count, named by the shell's skin_name
  Log* log = nullptr;  // null: the menu's own log, without sinks
};

// Settings the menu reads and writes.
constexpr const char* kLastGameSetting = "menu_last_game";
constexpr const char* kDefaultGameSetting = "default_game";
constexpr const char* kFallbackLastGame = "Tullomere";
constexpr const char* kSkovStatusSetting = "skov.svr.status";
constexpr const char* kOnlineConnectSetting = "app.is.online.svr.connect";
constexpr const char* kSkinCurrentSetting = "skin.cur_index";
constexpr const char* kSkinLastSetting = "skin.last_index";
constexpr const char* kHelpUrlSetting = "app.online.help.url";
constexpr const char* kForumUrlSetting = "app.forum.url";
constexpr const char* kMapsFilterSetting = "app.onlinemaps.selection";
constexpr const char* kMapsIndexSetting = "app.onlinemaps.selection.index";

// Page tags passed to setpagetag.
constexpr int kTagMainPage = 1;
constexpr int kTagOnlineMaps = 7;
constexpr int kTagMessageView = -1;

// What the online maps page keeps between drawings.
struct MapsPageState {
  Value list;           // the records fetched at the last drawing
  std::string preview;  // the last preview picture
};

class MainMenu {
 public:
  MainMenu(MenuUi& ui, Shell& shell, Settings& settings, MainMenuEnv env);
  MainMenu(const MainMenu&) = delete;
  MainMenu& operator=(const MainMenu&) = delete;

  // The start sequence: world list, menu_last_game, textures, "maintab" with its pages, the
  // default view, the first drawing and the looped menu sound.
  void start();
  // Opens a page ("singleplayer", "skin", ...) or a message view by name above the visible
  // view; "refresh_ui_only" only redraws. False when nothing opened.
  bool show_message_box(const std::string& name);

  MenuUi& ui() { return ui_; }
  Shell& shell() { return shell_; }
  Settings& settings() { return settings_; }
  const MainMenuEnv& env() const { return env_; }
  Log& log() { return env_.log ? *env_.log : own_log_; }
  TabView& tabs() { return *tabs_; }

  // A caption through the shell's gettext.
  std::string tr(std::string_view text);
  // The menu's forwarder to the shell's Orvendel entry; the answer of the operation.
  Value call(const std::string& op, const std::string& arg = "") { return bridge_.call(op, {Value(arg)}); }

  WorldList& worlds() { return worlds_; }
  size_t selected_world() const { return selected_world_; }
  void select_world(size_t index) { selected_world_ = index; }
  // The game the shell was told with set_subgame, as a world.conf game id.
  std::string current_gameid() const;
  std::string current_game_title() const;

  // The main page's own game for event_subgame (starts as Fernholt).
  const std::string& toggle_game() const { return toggle_game_; }
  void set_toggle_game(std::string title) { toggle_game_ = std::move(title); }

  MapsPageState& maps_state() { return maps_; }
  // The list of favourite servers, emptied whenever the main page is entered.
  std::vector<std::string>& favourites() { return favourites_; }
  bool favourites_loaded() const { return favourites_loaded_; }
  void set_favourites_loaded(bool loaded) { favourites_loaded_ = loaded; }

 private:
  void init_last_game();

  MenuUi& ui_;
  Shell& shell_;
  Settings& settings_;
  MainMenuEnv env_;
  Log own_log_;
  Forwarder bridge_;
  TabView* tabs_ = nullptr;
  WorldList worlds_;
  size_t selected_world_ = 0;
  std::string toggle_game_ = "Fernholt";
  MapsPageState maps_;
  std::vector<std::string> favourites_;
  bool favourites_loaded_ = false;
};

// Makes the menu, runs its start sequence and returns it; the caller keeps it alive.
std::unique_ptr<MainMenu> start_main_menu(MenuUi& ui, Shell& shell, Settings& settings, const MainMenuEnv& env);

}  // namespace qv::builtin::mainmenu
