/*
 * Drives a ClientEnv from both ends: a test acts as the player (typing, pressing buttons) or as
 * the server (the on_ calls), then looks at what the recording link received, which events were
 * logged and which form is still open. The fixture gives each test a fresh link and environment.
 * Within a test the link's vectors and the event log keep growing, so loops over a case table
 * clear what they compare before each round. Time moves only through step, so no test waits on a
 * real clock.
 */
#include "engine/client/client_env.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Keeps calls in arrival order, so a test can compare whole vectors, and an empty vector means
// nothing was sent.
struct FakeLink : ServerLink {
  std::vector<std::string> chat;
  std::vector<std::pair<std::string, FormFields>> fields;
  std::vector<int> respawns;
  void send_chat(const std::string& text) override { chat.push_back(text); }
  void send_fields(const std::string& formname, const FormFields& f) override { fields.emplace_back(formname, f); }
  void send_respawn(int mode) override { respawns.push_back(mode); }
};

struct ClientFixture : ::testing::Test {
  // Must stay declared before env: members are initialised in this order and destroyed in reverse,
  // so the reference env holds is valid for env's whole life.
  FakeLink link;
  ClientEnv env{link, "singleplayer"};
};

TEST_F(ClientFixture, LinesGoToServerLocalDispatchOrPlainChat) {
  ASSERT_TRUE(env.register_chatcommand("pos", {.params = "", .description = "Shows the position",
                                               .func = [](ClientEnv&, const std::string& p) {
                                                 // The brackets make stray spaces in the parameter
                                                 // visible in the comparison.
                                                 return ClientCommandResult{true, "pos 1 2 3 [" + p + "]"};
                                               }}));
  struct Case {
    const char* line;
    std::vector<std::string> sent;
    std::vector<std::string> local;
  };
  // Each row holds the typed line, what must reach the server and what must be shown locally. For
  // ".pos  here " the handler must get "here" with the spaces on both sides gone. The empty line
  // must vanish: neither sent nor answered.
  const Case kCases[] = {
      {"hello", {"hello"}, {}},
      {"/privs", {"/privs"}, {}},
      {"..dots stay", {"..dots stay"}, {}},
      {".pos  here ", {}, {"pos 1 2 3 [here]"}},
      {".", {}, {"Empty local command. Type .help for the list."}},
      {".nosuch 1", {}, {"Unknown local command: .nosuch (type .help for the list)"}},
      {"", {}, {}},
  };
  for (const auto& c : kCases) {
    link.chat.clear();
    env.clear_events();
    env.send_chat_message(c.line);
    EXPECT_EQ(link.chat, c.sent) << c.line;
    EXPECT_EQ(env.texts_of(ClientEventKind::LocalChat), c.local) << c.line;
  }
}

TEST_F(ClientFixture, HelpListsCommandsAndNamesAreUnique) {
  // A func is given so that the refusal can come only from the name being taken.
  EXPECT_FALSE(env.register_chatcommand("help", {.func = [](ClientEnv&, const std::string&) {
                                                   return ClientCommandResult{};
                                                 }}));
  // Here the name is free, so it is the missing func that gets the command refused.
  EXPECT_FALSE(env.register_chatcommand("nofunc", {}));
  env.send_chat_message(".help");
  // ASSERT stops the test here when the list is empty, since the next line indexes element 0. The
  // whole help text must arrive as one local line.
  ASSERT_EQ(env.texts_of(ClientEventKind::LocalChat).size(), 1u);
  EXPECT_NE(env.texts_of(ClientEventKind::LocalChat)[0].find(".help [command]"), std::string::npos);
}

TEST_F(ClientFixture, OutgoingHooksRunInOrderAndCanStopTheLine) {
  std::vector<std::string> seen;
  env.register_on_sending_chat_message([&](ClientEnv& e, const std::string& line) {
    seen.push_back("echo " + line);
    // The local line must not pass through the outgoing hooks itself; otherwise seen would hold
    // extra entries for "issued command: /help".
    if (line[0] == '/') e.display_chat_message("issued command: " + line);
    return false;
  });
  env.register_on_sending_chat_message([&](ClientEnv&, const std::string& line) {
    seen.push_back("filter " + line);
    // Stops "secret" only after the first hook has seen it, so "echo secret" is recorded although
    // the line never reaches the link.
    return line == "secret";
  });
  env.send_chat_message("/help");
  env.send_chat_message("secret");
  EXPECT_EQ(seen, (std::vector<std::string>{"echo /help", "filter /help", "echo secret", "filter secret"}));
  EXPECT_EQ(link.chat, (std::vector<std::string>{"/help"}));
  EXPECT_EQ(env.texts_of(ClientEventKind::LocalChat), (std::vector<std::string>{"issued command: /help"}));
}

// The prefix counts only at the very start of the line and is cut from the notice; anywhere else
// the line stays ordinary chat, prefix included.
TEST_F(ClientFixture, ChatGuiChannelBecomesANotice) {
  env.on_chat_message("$chatgui>Position saved");
  env.on_chat_message("<bob> $chatgui>not at the start");
  EXPECT_EQ(env.texts_of(ClientEventKind::Notice), (std::vector<std::string>{"Position saved"}));
  EXPECT_EQ(env.texts_of(ClientEventKind::Chat), (std::vector<std::string>{"<bob> $chatgui>not at the start"}));
}

const char* kDeathForm =
    "size[10,6]dialog[0,0;0,0;;You died.]"
    "ma_button[1,4;3,1;;btn_respawn;Respawn]ma_button[6,4;3,1;;btn_revive;Revive]";

// The death handling as client code builds it on the environment.
void install_death_form(ClientEnv& env) {
  env.register_on_death([](ClientEnv& e) {
    e.display_chat_message("You died.");
    e.show_formspec("bultin:death", kDeathForm);
  });
  env.register_on_formspec_input([](ClientEnv& e, const std::string& formname, const FormFields& fields) {
    // Returning false for other forms lets handlers registered later have their input.
    if (formname != "bultin:death") return false;
    if (fields.count("btn_revive")) {
      e.send_respawn(2);
    } else if (fields.count("btn_respawn") || fields.count("quit")) {
      e.send_respawn(1);
    }
    return true;
  });
}

TEST_F(ClientFixture, LocalFormInputGoesToClientHandlersNotTheServer) {
  install_death_form(env);
  struct Case {
    const char* action;
    int mode;
  };
  // "close" is no control of the form: the loop turns it into close_form, whose "quit" field takes
  // the same branch as btn_respawn, hence mode 1.
  const Case kCases[] = {{"btn_revive", 2}, {"btn_respawn", 1}, {"close", 1}};
  for (const auto& c : kCases) {
    link.respawns.clear();
    env.clear_events();
    env.on_death();
    ASSERT_NE(env.open_form(), nullptr);
    EXPECT_TRUE(env.open_form()->local);
    FormInput in = std::string(c.action) == "close" ? env.close_form() : env.press(c.action);
    EXPECT_TRUE(in.ok) << c.action << in.error;
    EXPECT_EQ(link.respawns, std::vector<int>{c.mode}) << c.action;
    EXPECT_TRUE(link.fields.empty());
    EXPECT_EQ(env.open_form(), nullptr) << c.action;  // closed once the respawn was asked
    EXPECT_EQ(env.texts_of(ClientEventKind::LocalChat), std::vector<std::string>{"You died."});
    // Death must be logged before the handlers run, or the handler's own "You died." line would
    // come first.
    EXPECT_EQ(env.events().front().kind, ClientEventKind::Death);
  }
}

TEST_F(ClientFixture, ServerFormInputIsSentAndExitButtonsClose) {
  env.on_show_form("default:chest", "size[8,9]field[name;Name;x]button[0,0;1,1;ok;OK]button_exit[0,1;1,1;bye;Bye]");
  EXPECT_TRUE(env.set_field("name", "Ann"));
  EXPECT_FALSE(env.set_field("ok", "1"));
  EXPECT_TRUE(env.press("ok").ok);
  ASSERT_NE(env.open_form(), nullptr);
  // A failed press must send nothing, so only the two successful ones are counted below.
  EXPECT_FALSE(env.press("missing").ok);
  EXPECT_TRUE(env.press("bye").ok);
  EXPECT_EQ(env.open_form(), nullptr);
  ASSERT_EQ(link.fields.size(), 2u);
  EXPECT_EQ(link.fields[0].first, "default:chest");
  // The typed "Ann" replaces the form's initial "x", and the pressed button submits its label as
  // its value.
  EXPECT_EQ(link.fields[0].second, (FormFields{{"name", "Ann"}, {"ok", "OK"}}));
  EXPECT_EQ(link.fields[1].second.at("quit"), "true");
  EXPECT_FALSE(env.press("ok").ok);  // nothing open
}

// Choosing a drop-down entry sends the values at once, keeps the form open and stays the
// drop-down's value for later input; closing sends "quit" alone, as the back key does.
TEST_F(ClientFixture, AChosenDropdownEntryIsSentAtOnceAndKeptForLaterInput) {
  env.on_show_form("race_selector", "size[8,4]dropdown[0,0;3;gender;Male,Female;1]button_exit[0,1;1,1;orc;Orc]");
  EXPECT_TRUE(env.choose("gender", 2).ok);
  ASSERT_NE(env.open_form(), nullptr);
  // The drop-down has two entries, so 3 is out of range; the next call names a button instead.
  // Neither may reach the link.
  EXPECT_FALSE(env.choose("gender", 3).ok);
  EXPECT_FALSE(env.choose("orc", 1).ok);
  EXPECT_TRUE(env.press("orc").ok);
  // Shown again because pressing the exit button closed the form, and close_form needs an open
  // one.
  env.on_show_form("race_selector", "size[8,4]dropdown[0,0;3;gender;Male,Female;1]");
  EXPECT_TRUE(env.close_form().ok);
  ASSERT_EQ(link.fields.size(), 3u);
  EXPECT_EQ(link.fields[0].second, (FormFields{{"gender", "Female"}}));
  EXPECT_EQ(link.fields[1].second, (FormFields{{"gender", "Female"}, {"orc", "Orc"}, {"quit", "true"}}));
  EXPECT_EQ(link.fields[2].second, (FormFields{{"quit", "true"}}));
}

TEST_F(ClientFixture, AFormShownByItsOwnHandlerStaysOpen) {
  // Replaces the form while input of the first one is still being handled. The press reports that
  // it closes, yet that must apply to "first" alone, not to whatever is open once the handler
  // returns.
  env.register_on_formspec_input([](ClientEnv& e, const std::string&, const FormFields&) {
    e.show_formspec("next", "label[0,0;second]");
    return true;
  });
  env.show_formspec("first", "button_exit[0,0;1,1;go;Go]");
  EXPECT_TRUE(env.press("go").closes);
  ASSERT_NE(env.open_form(), nullptr);
  EXPECT_EQ(env.open_form()->formname, "next");
}

TEST_F(ClientFixture, ServerClosesOnlyTheNamedForm) {
  env.on_show_form("a", "label[0,0;x]");
  env.on_close_form("b");
  EXPECT_NE(env.open_form(), nullptr);
  env.on_close_form("");
  EXPECT_EQ(env.open_form(), nullptr);
}

TEST_F(ClientFixture, DelayedCallsRunWhenDueInOrder) {
  std::vector<int> ran;
  // The later call is registered first, so the expected 1, 2 can come only from the due times.
  env.after(2, [&](ClientEnv&) { ran.push_back(2); });
  env.after(1, [&](ClientEnv& e) {
    ran.push_back(1);
    // Already due when added, but it must wait for the next step: after step(2) the list is still
    // 1, 2, and step(0) then runs it without advancing time.
    e.after(0, [&](ClientEnv&) { ran.push_back(3); });
  });
  env.step(0.5);
  EXPECT_TRUE(ran.empty());
  env.step(2);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  env.step(0);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(ClientFixture, EventSinkSeesEventsAsTheyHappen) {
  std::vector<std::string> printed;
  // Prefixing the name from client_event_name also pins the printed form of three event kinds.
  env.set_event_sink([&](const ClientEvent& e) { printed.push_back(std::string(client_event_name(e.kind)) + ":" + e.text); });
  env.on_chat_message("hi");
  env.on_hud("add 1 text");
  env.on_sound("default_dig");
  EXPECT_EQ(printed, (std::vector<std::string>{"chat:hi", "hud:add 1 text", "sound:default_dig"}));
}

}  // namespace
}  // namespace qv
