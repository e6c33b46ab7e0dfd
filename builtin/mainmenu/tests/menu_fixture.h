// A started main menu on a temporary worlds folder, with helpers to press buttons of the
// drawn form and to read it back through the form parser.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builtin/mainmenu/mainmenu.h"
#include "engine/forms/input.h"
#include "engine/forms/parser.h"
#include "testing/log_capture.h"
#include "testing/temp_dir.h"

namespace qv::builtin::mainmenu::testing {

struct PlayedWorld {
  std::filesystem::path path;
  std::string gameid;
};

class MenuTest : public ::testing::Test {
 protected:
  qv::testing::TempDir tmp{"mainmenu"};
  std::filesystem::path worlds = tmp.path() / "worlds";
  Settings settings;
  std::unique_ptr<Shell> shell;
  MenuUi ui{&settings};
  qv::testing::LogCapture log;
  std::vector<PlayedWorld> played;
  bool play_result = true;
  std::function<uint64_t()> new_seed;  // set before start(): the seeds of worlds made without one
  std::unique_ptr<MainMenu> menu;

  MainMenuEnv env() {
    MainMenuEnv e;
    e.worlds_dir = worlds;
    e.games = {{"Ashenvael", "Ashenvael"}, {"Fernholt", "Fernholt"}};
    e.play_world = [this](const std::filesystem::path& p, const std::string& g) {
      played.push_back({p, g});
      return play_result;
    };
    e.new_seed = new_seed;
    e.skin_count = 4;
    e.log = &log.log;
    return e;
  }

  // Makes the shell and starts the menu (settings prepared by the test before).
  void start() {
    std::filesystem::create_directories(worlds);
    shell = std::make_unique<Shell>(ShellConfig{.settings = &settings, .worlds_dir = worlds});
    menu = start_main_menu(ui, *shell, settings, env());
  }

  Form form() const { return parse_form(ui.last_form()); }
  std::string visible() const { return ui.visible_view() ? ui.visible_view()->name() : ""; }

  // Presses a button of the drawn form, with typed values for its fields.
  void press(const std::string& name, const FormFields& edited = {}) {
    FormInput in = input_for_button(form(), name, edited);
    ASSERT_TRUE(in.ok) << name << ": " << in.error;
    ui.handle_input(in.fields);
  }
  void select(const std::string& table, int row, bool double_click = false) {
    FormInput in = input_for_selection(form(), table, row, 1, double_click);
    ASSERT_TRUE(in.ok) << table << ": " << in.error;
    ui.handle_input(in.fields);
  }
  // The first-argument texts of the shell calls of one operation.
  std::vector<std::string> args_of(const std::string& op) const {
    std::vector<std::string> out;
    for (const auto& c : shell->calls_of(op)) out.push_back(c.args.empty() ? "" : c.args[0].as_string());
    return out;
  }
  std::vector<std::string> button_names() const {
    std::vector<std::string> out;
    Form f = form();
    for (const auto* el : f.all("ma_button")) out.push_back(el->get("name"));
    return out;
  }
  // The rows of a table of the drawn form; an empty or missing table gives none.
  std::vector<std::string> table_rows(const std::string& table) const {
    Form f = form();
    const FormElement* el = f.named(table);
    if (!el) return {};
    std::vector<std::string> cells = el->list("cells");
    if (cells.size() == 1 && cells[0].empty()) cells.clear();
    return cells;
  }
  bool has_button(const std::string& name) const {
    auto names = button_names();
    return std::find(names.begin(), names.end(), name) != names.end();
  }
};

}  // namespace qv::builtin::mainmenu::testing
