/*
 * Starts a script environment: it seeds the random generator, runs the common loader, then picks a
 * single loader by mode, and it turns values into console text. The parsed mode is stored just
 * before its loader runs, so the loaded code can already read it. The environment keeps references
 * to the settings and the clock, which must both outlive it.
 */
#include "builtin/init/init.h"

#include "engine/core/text.h"

namespace qv::builtin {

namespace {

struct ModeName {
  InitMode mode;
  const char* name;
};

constexpr ModeName kModes[] = {
    {InitMode::Game, "game"},
    {InitMode::MainMenu, "mainmenu"},
    {InitMode::Async, "async"},
    {InitMode::Client, "client"},
};

void run(const std::function<void()>& fn) {
  if (fn) fn();
}

}  // namespace

std::optional<InitMode> parse_init_mode(std::string_view text) {
  for (const auto& m : kModes)
    if (text == m.name) return m.mode;
  return std::nullopt;
}

const char* init_mode_name(InitMode mode) {
  for (const auto& m : kModes)
    if (m.mode == mode) return m.name;
  return "?";
}

std::string unrecognized_init_error(const std::optional<std::string>& mode) {
  std::string out = kUnrecognizedInitType;
  out.replace(out.find("%s"), 2, mode ? *mode : "nil");
  return out;
}

std::string console_text(const Value& v) {
  switch (v.type()) {
    case Value::Type::Nil: return "nil";
    case Value::Type::Bool: return v.as_bool() ? "true" : "false";
    case Value::Type::Number: return format_number(v.as_number());
    case Value::Type::String: return v.as_string();
    case Value::Type::Table: return "table";
  }
  return "";
}

std::string console_line(std::initializer_list<Value> args) {
  std::string out;
  // A flag, not a test for empty output, keeps the tab after an empty first argument: "" and "x"
  // give a tab followed by x.
  bool first = true;
  for (const Value& v : args) {
    if (!first) out += '\t';
    out += console_text(v);
    first = false;
  }
  return out;
}

ScriptEnvironment::ScriptEnvironment(Settings& settings, const Clock& clock, ConsoleFn console)
    : settings_(settings), clock_(clock), console_(std::move(console)), core_(settings) {}

void ScriptEnvironment::print(std::initializer_list<Value> args) {
  if (console_) console_(console_line(args));
}

StartupResult ScriptEnvironment::start(const std::optional<std::string>& mode, const StartupLoaders& loaders) {
  if (started_) return {false, "the start-up already ran", mode_};
  // Set before any loader runs, so a start that fails on its mode, or a loader that calls start
  // again, cannot run the steps twice.
  started_ = true;
  // Steps 1 and 2 are the members core_ and print(); step 3:
  random_.seed(clock_.seconds());
  run(loaders.common);

  std::optional<InitMode> parsed = mode ? parse_init_mode(*mode) : std::nullopt;
  // The common loader has run by now, and mode_ stays empty.
  if (!parsed) return {false, unrecognized_init_error(mode), std::nullopt};
  mode_ = parsed;
  switch (*parsed) {
    case InitMode::Game: run(loaders.server_layer); break;
    case InitMode::MainMenu: {
      std::optional<std::string> script = settings_.get("main_menu_script");
      if (script && script->empty()) script.reset();
      if (loaders.main_menu) loaders.main_menu(script);
      break;
    }
    case InitMode::Async: run(loaders.worker); break;
    case InitMode::Client:
      // Must precede the loader, so client code never sees the operation as available.
      locale_change_available_ = false;
      run(loaders.client);
      break;
  }
  return {true, "", mode_};
}

}  // namespace qv::builtin
