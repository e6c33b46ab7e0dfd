/*
 * Checks the start-up of a script environment by handing it loaders that write down their calls
 * instead of loading anything. The recorded order shows which branch ran; further tests cover the
 * menu script, the client's locale flag, the single run, the seeding, the settings shorthands and
 * the console text. An environment holds references to its settings and clock, so the tests
 * declare those first.
 */
#include "builtin/init/init.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv::builtin {
namespace {

struct Loaded {
  std::vector<std::string> what;
  std::optional<std::string> menu_script;
  bool locale_when_client_loaded = true;
};

// The loaders capture the record by reference, so it must outlive them. Passing an environment
// makes the client loader read its locale flag at the moment of loading; without one that field
// keeps its default of true.
StartupLoaders recording(Loaded& l, const ScriptEnvironment* env = nullptr) {
  return {
      .common = [&l] { l.what.push_back("common"); },
      .server_layer = [&l] { l.what.push_back("server"); },
      .main_menu =
          [&l](const std::optional<std::string>& script) {
            l.what.push_back("menu");
            l.menu_script = script;
          },
      .worker = [&l] { l.what.push_back("worker"); },
      .client =
          [&l, env] {
            l.what.push_back("client");
            if (env) l.locale_when_client_loaded = env->locale_change_available();
          },
  };
}

TEST(Startup, BranchesByMode) {
  struct Case {
    std::optional<std::string> mode;
    bool ok;
    std::vector<std::string> loaded;
    std::string error;
  };
  // A failing mode still expects "common", because the mode is parsed after that loader. "Game"
  // fails since names are compared with case, and an empty mode differs from none: one leaves the
  // gap blank, the other prints nil.
  const Case kCases[] = {
      {"game", true, {"common", "server"}, ""},
      {"mainmenu", true, {"common", "menu"}, ""},
      {"async", true, {"common", "worker"}, ""},
      {"client", true, {"common", "client"}, ""},
      {"server", false, {"common"}, "Unrecognized builtin initialization type server!"},
      {"Game", false, {"common"}, "Unrecognized builtin initialization type Game!"},
      {"", false, {"common"}, "Unrecognized builtin initialization type !"},
      {std::nullopt, false, {"common"}, "Unrecognized builtin initialization type nil!"},
  };
  for (const auto& c : kCases) {
    Settings settings;
    ManualClock clock;
    ScriptEnvironment env(settings, clock);
    Loaded l;
    StartupResult r = env.start(c.mode, recording(l));
    EXPECT_EQ(r.ok, c.ok) << c.mode.value_or("(none)");
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(l.what, c.loaded) << c.mode.value_or("(none)");
  }
}

TEST(Startup, MainMenuScriptSetting) {
  struct Case {
    std::optional<std::string> setting;
    std::optional<std::string> script;
  };
  const Case kCases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},  // set but empty: the app's own menu
      {"/menus/mine.cpp", "/menus/mine.cpp"},
  };
  for (const auto& c : kCases) {
    Settings settings;
    // The unset case skips the call, since storing "" would be the second case.
    if (c.setting) settings.set("main_menu_script", *c.setting);
    ManualClock clock;
    ScriptEnvironment env(settings, clock);
    Loaded l;
    ASSERT_TRUE(env.start("mainmenu", recording(l)).ok);
    EXPECT_EQ(l.menu_script, c.script);
  }
}

TEST(Startup, ClientLosesTheLocaleOperationBeforeItsModulesLoad) {
  Settings settings;
  ManualClock clock;
  ScriptEnvironment env(settings, clock);
  Loaded l;
  ASSERT_TRUE(env.start("client", recording(l, &env)).ok);
  // The flag was read inside the loader, so this fails if the operation is removed only after
  // loading.
  EXPECT_FALSE(l.locale_when_client_loaded);

  // The flag belongs to the environment: a game start with the same settings and clock keeps it.
  ScriptEnvironment server(settings, clock);
  ASSERT_TRUE(server.start("game", recording(l)).ok);
  EXPECT_TRUE(server.locale_change_available());
}

TEST(Startup, RunsOnce) {
  Settings settings;
  ManualClock clock;
  ScriptEnvironment env(settings, clock);
  Loaded l;
  ASSERT_TRUE(env.start("game", recording(l)).ok);
  EXPECT_FALSE(env.start("game", recording(l)).ok);
  // Two entries, not four: the second start called no loader.
  EXPECT_EQ(l.what, (std::vector<std::string>{"common", "server"}));
}

// A call moves the generator on by eight draws, so a sequence needed twice must be kept.
std::vector<int64_t> draws(ScriptEnvironment& env) {
  std::vector<int64_t> out;
  for (int i = 0; i < 8; ++i) out.push_back(env.random().random(1, 1000000));
  return out;
}

TEST(Startup, RandomIsSeededWithWholeSeconds) {
  Settings settings;
  // In seconds these are 1700000000.1, 1700000000.9 and 1700000001.0, so the whole seconds match
  // for the first two alone.
  ManualClock a_clock(1'700'000'000'100'000), b_clock(1'700'000'000'900'000), c_clock(1'700'000'001'000'000);
  ScriptEnvironment a(settings, a_clock), b(settings, b_clock), c(settings, c_clock);
  Loaded l;
  a.start("game", recording(l));
  b.start("client", recording(l));
  c.start("game", recording(l));
  const auto da = draws(a);
  EXPECT_EQ(da, draws(b));  // same second, different environments
  EXPECT_NE(da, draws(c));  // the next second
}

TEST(Startup, ShorthandsPassThroughToTheStore) {
  Settings settings;
  settings.set("kez_mode", "yes");
  ManualClock clock;
  ScriptEnvironment env(settings, clock);
  SettingsShorthands& core = env.core();
  EXPECT_EQ(core.setting_getbool("kez_mode"), true);
  EXPECT_EQ(core.setting_get("kez_mode"), "yes");
  EXPECT_EQ(core.setting_get("missing"), std::nullopt);
  EXPECT_EQ(core.setting_getbool("missing"), std::nullopt);
  EXPECT_TRUE(core.setting_set("menu_last_game", "Ashenvael"));
  // Read from the store itself, to show that the shorthand keeps no value of its own.
  EXPECT_EQ(settings.get("menu_last_game"), "Ashenvael");
  EXPECT_TRUE(core.setting_setbool("creative_mode", true));
  EXPECT_EQ(settings.get("creative_mode"), "true");
  EXPECT_FALSE(core.setting_set("bad key", "x"));  // the store's refusal comes back
  EXPECT_FALSE(core.setting_save());               // a store without a file cannot be written
}

TEST(Startup, ConsoleJoinsArgumentsWithTabs) {
  Settings settings;
  ManualClock clock;
  std::vector<std::string> lines;
  ScriptEnvironment env(settings, clock, [&](const std::string& l) { lines.push_back(l); });
  env.print({"fishing", 3, 0.5, true, Value(), Value::table()});
  // No arguments still produce a line, an empty one.
  env.print({});
  EXPECT_EQ(lines, (std::vector<std::string>{"fishing\t3\t0.5\ttrue\tnil\ttable", ""}));
}

}  // namespace
}  // namespace qv::builtin
