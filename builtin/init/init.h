// The start-up module every script environment runs first: the settings shorthands, console
// output, the random generator seeded from the clock, then the branch by mode.
//
// Start-up order (ScriptEnvironment::start):
//   1. the five settings shorthands over the settings store;
//   2. console output (arguments turned into text, joined with tabs);
//   3. the random generator seeded once with the clock's whole seconds, so two environments
//      started within the same second draw the same sequence;
//   4. the common modules (StartupLoaders::common);
//   5. the branch: "game" loads the server layer, "mainmenu" the script named by the setting
//      `main_menu_script` when it is set and not empty (else the app's menu), "async" the
//      worker module, "client" the client start-up after the locale operation is removed from
//      what client code can reach. Any other mode, or none, fails with
//      "Unrecognized builtin initialization type %s!" (%s: the mode, "nil" when there is none).
// The start-up never changes the process's numeric locale.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/clock.h"
#include "engine/core/settings.h"
#include "engine/core/value.h"
#include "engine/random/pcg.h"

namespace qv::builtin {

enum class InitMode { Game, MainMenu, Async, Client };

inline constexpr const char* kUnrecognizedInitType = "Unrecognized builtin initialization type %s!";

std::optional<InitMode> parse_init_mode(std::string_view text);
const char* init_mode_name(InitMode mode);  // "game", "mainmenu", "async", "client"
// The error text for a mode that is none of the four (nullopt: no mode at all).
std::string unrecognized_init_error(const std::optional<std::string>& mode);

// The five shorthands: each passes its arguments to the store unchanged and answers the
// store's result; none warns.
class SettingsShorthands {
 public:
  explicit SettingsShorthands(Settings& settings) : settings_(settings) {}
  std::optional<std::string> setting_get(std::string_view key) const { return settings_.get(key); }
  std::optional<bool> setting_getbool(std::string_view key) const { return settings_.get_bool(key); }
  bool setting_set(std::string_view key, std::string_view value) { return settings_.set(key, value); }
  bool setting_setbool(std::string_view key, bool value) { return settings_.set_bool(key, value); }
  bool setting_save() { return settings_.save(); }

 private:
  Settings& settings_;
};

// Console text of one value: numbers in shortest form, booleans and nil by name, tables as
// "table".
std::string console_text(const Value& v);
std::string console_line(std::initializer_list<Value> args);

// What each branch loads; an empty member loads nothing.
struct StartupLoaders {
  std::function<void()> common;
  std::function<void()> server_layer;
  // The script named by `main_menu_script`, or nullopt for the app's own menu.
  std::function<void(const std::optional<std::string>& script)> main_menu;
  std::function<void()> worker;
  std::function<void()> client;
};

struct StartupResult {
  bool ok = false;
  std::string error;
  std::optional<InitMode> mode;
};

class ScriptEnvironment {
 public:
  using ConsoleFn = std::function<void(const std::string& line)>;

  ScriptEnvironment(Settings& settings, const Clock& clock, ConsoleFn console = {});

  // Runs the start-up once; a second call fails.
  StartupResult start(const std::optional<std::string>& mode, const StartupLoaders& loaders);

  SettingsShorthands& core() { return core_; }
  EnvRandom& random() { return random_; }
  void print(std::initializer_list<Value> args);
  std::optional<InitMode> mode() const { return mode_; }
  // False in the client environment once its start-up removed the locale operation.
  bool locale_change_available() const { return locale_change_available_; }
  bool started() const { return started_; }

 private:
  Settings& settings_;
  const Clock& clock_;
  ConsoleFn console_;
  SettingsShorthands core_;
  EnvRandom random_{0};
  std::optional<InitMode> mode_;
  bool locale_change_available_ = true;
  bool started_ = false;
};

}  // namespace qv::builtin
