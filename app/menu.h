// The main menu in the terminal: the pages run on the menu toolkit (MenuUi) beside the native
// shell, and the terminal loop draws the visible view's form as text and turns typed lines
// into form input.
//
// The menu starts through the start-up module in menu mode (builtin/init): the setting
// `main_menu_script`, when set and not empty, names the menu script to load, else the app's
// main menu (builtin/mainmenu) is loaded. The menu scripts this executable carries are named in
// kMenuScripts: "simple" is the built-in world page below, which needs nothing but the toolkit:
// choose a game (tab header), list its worlds of the worlds folder, create one, delete one (with
// a confirmation dialog whose parent is the page) and play one. `quorvane menu --simple` loads it
// whatever the setting says.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/menu/menu_ui.h"
#include "engine/shell/shell.h"

namespace qv::app {

struct MenuEnv {
  MenuUi& ui;
  Shell& shell;
  Settings& settings;
  std::filesystem::path worlds_dir;
  // Plays a world (a console session on the terminal); returns when the session ends.
  std::function<bool(const std::filesystem::path& world)> play;
  Log* log = nullptr;  // the menu's log (null: the menu's own, without sinks)
  // The seed of a world made with an empty seed field (null: the fixed default seed).
  std::function<uint64_t()> new_seed;
};

inline constexpr const char* kSimpleMenuScript = "simple";

// Sets up the pages of the menu script (nullopt: the app's main menu). Answers what must stay
// alive while the menu's views run; false in *loaded, with the reason in *error, for a script
// this executable does not carry.
std::shared_ptr<void> install_menu_pages(MenuEnv& env, const std::optional<std::string>& script, bool* loaded,
                                         std::string* error);
void install_builtin_world_page(MenuEnv& env);

// One typed menu line as form input on the drawn form:
//   NAME               press the button NAME
//   FIELD=VALUE        type into a field (sent with the next press)
//   select NAME ROW    choose row ROW (from 1) of a list or table
//   tab NAME N         choose tab N (from 1) of a tab header
//   back               close the form (Escape)
//   help               what can be typed on the drawn form
//   quit               leave the menu (a button named "quit" on the form is pressed instead)
// A word that names nothing on the form is answered with the same list as help.
struct MenuLine {
  bool ok = false;
  std::string error;
  std::vector<std::string> help;  // lines to show: the answer to help, or after an error
  bool is_input = false;          // false: only a field was typed
  bool quit = false;              // leave the menu
  FormFields fields;
};
MenuLine read_menu_line(const Form& form, const std::string& line, FormFields& edited);
// A seed for a new world made without one, drawn from the clock.
uint64_t fresh_world_seed(const Clock& clock);

// What can be typed on a form: its buttons, fields, tabs and lists, then the menu's own words.
std::vector<std::string> menu_help(const Form& form);

}  // namespace qv::app
