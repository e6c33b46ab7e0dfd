// The main menu in the terminal: the pages run on the menu toolkit (MenuUi) beside the native
// shell, and the terminal loop draws the visible view's form as text and turns typed lines
// into form input.
//
// install_menu_pages is the one call that sets the pages up: the app's main menu
// (builtin/mainmenu), or with `simple` the built-in world page below, which needs nothing but
// the toolkit: choose a game (tab header), list its worlds of the worlds folder, create one,
// delete one (with a confirmation dialog whose parent is the page) and play one.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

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
};

// Answers what must stay alive while the menu's views run.
std::shared_ptr<void> install_menu_pages(MenuEnv& env, bool simple);
void install_builtin_world_page(MenuEnv& env);

// One typed menu line as form input on the drawn form:
//   NAME               press the button NAME
//   FIELD=VALUE        type into a field (sent with the next press)
//   select NAME ROW    choose row ROW (from 1) of a list or table
//   tab NAME N         choose tab N (from 1) of a tab header
//   back               close the form (Escape)
struct MenuLine {
  bool ok = false;
  std::string error;
  bool is_input = false;  // false: only a field was typed
  FormFields fields;
};
MenuLine read_menu_line(const Form& form, const std::string& line, FormFields& edited);

}  // namespace qv::app
