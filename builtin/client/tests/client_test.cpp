/*
 * Drives the client layer that setup_client installs and checks the echo of typed commands, the
 * death form and the forwarders to the shell. A recording link takes the server's place, so a test
 * reads its results from the env's events, the link's lists and the shell's call log. setup_client
 * has to run before the first chat line or death, because it installs the behaviour being tested.
 * Loops that need an env build a new one with its own link for each row, so counts start from
 * zero.
 */
#include "builtin/client/client.h"

#include <gtest/gtest.h>

#include "builtin/client/death_form.h"
#include "engine/forms/parser.h"
#include "engine/forms/render.h"

namespace qv::builtin {
namespace {

// Notes what the client sends and never answers, so whatever the env does after a call is the
// client's own doing. For fields it keeps just the form name, since the tests ask only whether any
// were sent. Tests declare it before the env that uses it, so it is destroyed after that env.
class RecordingLink final : public ServerLink {
 public:
  void send_chat(const std::string& text) override { chat.push_back(text); }
  void send_fields(const std::string& formname, const FormFields&) override { fields.push_back(formname); }
  void send_respawn(int mode) override { respawns.push_back(mode); }
  std::vector<std::string> chat, fields;
  std::vector<int> respawns;
};

// The echo needs the exact text "false": an unset value, "true" and "False" all leave it off. With
// it on, lines starting with "/" or a single "." are echoed, while "hello" and "..hi there" go on
// without an echo.
TEST(CommandEcho, OnlyWhenIsSkovIsFalse) {
  struct Case {
    // nullopt leaves the setting unset, which is a different case from any stored text.
    std::optional<std::string> isskov;
    std::string line;
    std::vector<std::string> local;  // local lines shown before the line goes on
    bool sent;
  };
  const Case kCases[] = {
      {std::nullopt, "/help", {}, true},
      {"true", "/help", {}, true},
      {"False", "/help", {}, true},
      {"false", "/help", {"issued command: /help"}, true},
      {"false", "/", {"issued command: /"}, true},
      {"false", "..hi there", {}, true},
      {"false", "hello", {}, true},
      {"false", ".nope", {"issued command: .nope", "Unknown local command: .nope (type .help for the list)"}, false},
  };
  for (const auto& c : kCases) {
    Settings settings;
    if (c.isskov) settings.set(kIsSkovSetting, *c.isskov);
    Shell shell{ShellConfig{.settings = &settings}};
    RecordingLink link;
    ClientEnv env(link, "p", &settings);
    setup_client(env, shell, settings);
    env.send_chat_message(c.line);
    EXPECT_EQ(env.texts_of(ClientEventKind::LocalChat), c.local) << c.line << " " << c.isskov.value_or("(unset)");
    // A local command such as ".nope" must stay on the client, so its row expects no chat line on
    // the link.
    EXPECT_EQ(link.chat.size(), c.sent ? 1u : 0u) << c.line;
  }
}

// Without a settings store the flag comes through the shell's getsetting. A shell that answers
// nothing counts as "not false" and gives no echo, but having neither source does echo, so the two
// kinds of absence must be kept apart.
TEST(CommandEcho, FlagSourcesWithoutASettingsStore) {
  struct Case {
    const char* name;
    bool with_shell;
    std::optional<std::string> shell_isskov;
    bool echo;
  };
  const Case kCases[] = {
      {"through getsetting", true, "false", true},
      {"getsetting answers nothing", true, std::nullopt, false},
      {"neither available", false, std::nullopt, true},
  };
  for (const auto& c : kCases) {
    Settings shell_settings;
    if (c.shell_isskov) shell_settings.set(kIsSkovSetting, *c.shell_isskov);
    Shell shell{ShellConfig{.settings = &shell_settings}};
    RecordingLink link;
    ClientEnv env(link, "p", nullptr);
    setup_client(env, c.with_shell ? &shell : nullptr, nullptr);
    env.send_chat_message("/time");
    EXPECT_EQ(env.texts_of(ClientEventKind::LocalChat).size(), c.echo ? 1u : 0u) << c.name;
  }
}

TEST(CommandEcho, TranslatesThePrefix) {
  Settings settings;
  settings.set(kIsSkovSetting, "false");
  Shell shell{ShellConfig{.settings = &settings}};
  // Changes the prefix alone and returns other texts as they came, so the expected "commande :
  // /help" shows that the command is joined on after the translation.
  shell.set_handler(BridgeEntry::Client, "gettext", [](const Shell::Args& a) {
    return Value(a[0].as_string() == kIssuedCommandText ? "commande : " : a[0].as_string());
  });
  RecordingLink link;
  ClientEnv env(link, "p", &settings);
  setup_client(env, shell, settings);
  env.send_chat_message("/help");
  EXPECT_EQ(env.texts_of(ClientEventKind::LocalChat), (std::vector<std::string>{"commande : /help"}));
}

TEST(DeathForm, ElementsInOrder) {
  Form f = parse_form(death_form());
  ASSERT_TRUE(f.problems.empty());
  std::vector<std::string> types;
  for (const auto& el : f.elements) types.push_back(el.type);
  // The order is compared before anything else because the indexes 0 to 6 used below depend on it.
  EXPECT_EQ(types, (std::vector<std::string>{"size", "dialog", "text", "text", "ma_button", "text", "ma_button"}));
  EXPECT_EQ(f.elements[0].raw, "size[10,6]");

  const FormElement& panel = f.elements[1];
  // dialog_full passes an all-zero rectangle, and size 0,0 is how a panel covers the whole form.
  EXPECT_EQ(panel.vec("size"), (FormVec{0, 0}));
  EXPECT_EQ(panel.get("background"), "");
  EXPECT_EQ(panel.get("title"), "You died.");

  const FormElement& aphorism = f.elements[2];
  // No valign appears here, since unset members of TextOptions are not written.
  EXPECT_EQ(aphorism.options("options"), (FormOptions{{"align", "center"}, {"font-size", "24"}}));
  EXPECT_EQ(aphorism.get("text").find('\n'), std::string::npos);  // one line
  EXPECT_FALSE(aphorism.get("text").empty());

  const FormElement& costs = f.elements[3];
  EXPECT_EQ(costs.get("text"), "× Inventory empty\n× Armor empty");
  EXPECT_EQ(costs.options("options"), (FormOptions{{"align", "left"}, {"valign", "left"}, {"font-size", "20"}}));

  const FormElement& respawn = f.elements[4];
  EXPECT_EQ(respawn.get("name"), "btn_respawn");
  EXPECT_EQ(respawn.get("label"), "Respawn");
  EXPECT_EQ(respawn.list("images"),
            (std::vector<std::string>{"button_default_gray.png", "button_default_pressed.png"}));

  const FormElement& keeps = f.elements[5];
  EXPECT_EQ(keeps.get("text"), "√ Inventory Keep\n√ Armor Keep\n√ Immune damage");
  // The same three options as the cost list plus a colour, because keep_text starts as a copy of
  // list_text.
  EXPECT_EQ(keeps.options("options"),
            (FormOptions{{"align", "left"}, {"valign", "left"}, {"font-size", "20"}, {"color", "#e31c12"}}));

  const FormElement& revive = f.elements[6];
  EXPECT_EQ(revive.get("name"), "btn_revive");
  EXPECT_EQ(revive.get("label"), "Revive");
  EXPECT_EQ(revive.options("options"), (FormOptions{{"color", "#fce9ae"}}));
  EXPECT_EQ(revive.list("images"), (std::vector<std::string>{"button_default_red.png", "button_default_pressed.png"}));

  // Both buttons lie inside the 10 by 6 form.
  for (const FormElement* b : {&respawn, &revive}) {
    auto pos = b->vec("pos"), size = b->vec("size");
    // Stops the test before the arrows below would read a missing position or size.
    ASSERT_TRUE(pos && size);
    // Respawn ends at 0.8 + 3.8 = 4.6 and Revive at 5.4 + 3.8 = 9.2; both reach down to 4.3 + 1 =
    // 5.3.
    EXPECT_LE(pos->x + size->x, 10);
    EXPECT_LE(pos->y + size->y, 6);
  }
}

TEST(DeathForm, ChoiceFromTheInput) {
  struct Case {
    FormFields fields;
    int mode;
  };
  // The row with both btn_revive and quit fixes the precedence: closing along with a revive is
  // still a revive. Unknown fields and an empty map ask for nothing and give 0.
  const Case kCases[] = {
      {{{"btn_revive", "true"}}, 2}, {{{"btn_respawn", "true"}}, 1},
      {{{"quit", "true"}}, 1},       {{{"btn_revive", "true"}, {"quit", "true"}}, 2},
      {{{"something", "true"}}, 0},  {{}, 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(death_form_choice(c.fields), c.mode);
}

TEST(DeathForm, ShownAtDeathAndAnsweredOnce) {
  struct Case {
    const char* action;  // a button name, or "" for the back key
    std::vector<int> sent;
  };
  // The back key closes the form without a button, which counts as a plain respawn, hence mode 1.
  const Case kCases[] = {{"btn_revive", {2}}, {"btn_respawn", {1}}, {"", {1}}};
  for (const auto& c : kCases) {
    RecordingLink link;
    ClientEnv env(link, "p", nullptr);
    setup_client(env, nullptr, nullptr);
    env.on_death();
    EXPECT_EQ(env.texts_of(ClientEventKind::LocalChat), (std::vector<std::string>{kDeathChatLine}));
    ASSERT_TRUE(env.open_form());
    EXPECT_EQ(env.open_form()->formname, kDeathFormName);
    if (std::string(c.action).empty())
      env.close_form();
    else
      env.press(c.action);
    // Comparing the whole list also proves that one answer sends one request: a press that closes
    // the form must not add a second mode for the closing.
    EXPECT_EQ(link.respawns, c.sent) << c.action;
    EXPECT_FALSE(env.open_form()) << c.action;
    EXPECT_TRUE(link.fields.empty());  // the death form's input never goes to the server
  }
}

// The foreign form borrows the name btn_revive on purpose. The death handler must go by the form's
// name, or another form's button would trigger a respawn.
TEST(DeathForm, OtherLocalFormsAreLeftAlone) {
  RecordingLink link;
  ClientEnv env(link, "p", nullptr);
  setup_client(env, nullptr, nullptr);
  env.show_formspec("mymod:panel", "size[4,2]button[0,0;2,1;btn_revive;Revive]");
  env.press("btn_revive");
  EXPECT_TRUE(link.respawns.empty());
}

TEST(DeathForm, TranslatedThroughTheClientBridge) {
  Shell shell{ShellConfig{}};
  shell.set_handler(BridgeEntry::Client, "gettext", [](const Shell::Args& a) {
    return Value(a[0].as_string() == "Revive" ? "Wiederbeleben" : a[0].as_string());
  });
  RecordingLink link;
  ClientEnv env(link, "p", nullptr);
  setup_client(env, &shell, nullptr);
  env.on_death();
  ASSERT_TRUE(env.open_form());
  // The label is translated but the field name stays btn_revive, which death_form_choice relies
  // on.
  EXPECT_NE(render_form(env.open_form()->text).find("[btn_revive] Wiederbeleben"), std::string::npos);
  EXPECT_EQ(env.texts_of(ClientEventKind::LocalChat), (std::vector<std::string>{"You died."}));  // not translated
}

TEST(ClientForwarders, PassAllArgumentsToOrvendelClient) {
  Settings settings;
  settings.set("app.isskov", "false");
  Shell shell{ShellConfig{.settings = &settings}};
  RecordingLink link;
  ClientEnv env(link, "p", nullptr);
  ClientForwarders fwd = setup_client(env, &shell, nullptr);
  EXPECT_EQ(fwd.getsetting("app.isskov"), "false");
  // An unset key comes back as nullopt, not as an empty text.
  EXPECT_EQ(fwd.getsetting("unset.key"), std::nullopt);
  fwd.msgview_callback("btn_updateclient");
  fwd.showInfoMsg("hello");
  // Two getsetting calls, one msgview_callback and one showInfoMsg make four, so setup_client
  // itself must not have called the shell.
  ASSERT_EQ(shell.calls().size(), 4u);
  for (const auto& call : shell.calls()) {
    EXPECT_EQ(call.entry, BridgeEntry::Client) << call.op;
    EXPECT_TRUE(call.known) << call.op;
  }
  EXPECT_EQ(shell.calls_of("msgview_callback")[0].args, (std::vector<Value>{"btn_updateclient"}));
}

}  // namespace
}  // namespace qv::builtin
