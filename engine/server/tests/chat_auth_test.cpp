// Chat commands with privileges, chat lines, the account file and password hashes.
#include <gtest/gtest.h>

#include "engine/server/password.h"
#include "engine/server/tests/test_content.h"
#include "testing/log_capture.h"
#include "testing/temp_dir.h"
#include "testing/test_server.h"

namespace qv {
namespace {

using testing::TestServer;

// Adds one command to the usual test content. It needs two privileges, and its callback repeats
// the caller's name and the parameter, so a test can see exactly what reached it.
std::vector<ModSpec> command_mods() {
  return test_content::with_content([](ModContext& ctx) {
    ctx.registry().register_chatcommand(
        "secret", {.params = "<text>",
                   .privs = {"server", "fly"},
                   .func = [](Server&, const std::string& name, const std::string& param) {
                     // The pair is the success flag and the answer: the flag comes back as the ok
                     // of ts.chat, the text as a chat line to the caller.
                     return std::pair{true, name + " said " + param};
                   }});
  });
}

TEST(ChatCommands, PrivilegesAreCheckedAndTheAnswerGoesToTheCaller) {
  TestServer ts(command_mods());
  ts.join("alice");
  ts.join("bob");
  struct Case {
    std::string line;
    // The missing privileges are expected in alphabetical order, although the command lists server
    // before fly.
    std::string answer;
    bool ok;
  } cases[] = {
      {"/secret hi", "You don't have permission to run this command (missing privileges: fly, server).", false},
      {"/nosuch x", "Invalid command: /nosuch", false},
  };
  for (const auto& c : cases) {
    // The comparison below is with the whole list of lines, so whatever alice received before this
    // case has to go first.
    ts.clear_events("alice");
    EXPECT_EQ(ts.chat("alice", c.line).ok, c.ok) << c.line;
    EXPECT_EQ(ts.chat_lines("alice"), (std::vector<std::string>{c.answer})) << c.line;
  }
  ASSERT_TRUE(ts->set_player_privs("alice", {"interact", "shout", "server", "fly"}));
  ts.clear_events("alice");
  // Both spaces after the command name are dropped, while the one inside the parameter stays.
  EXPECT_TRUE(ts.chat("alice", "/secret  hello there").ok);
  EXPECT_EQ(ts.chat_lines("alice"), (std::vector<std::string>{"alice said hello there"}));
  // Bob's events are never cleared, so this covers the two refusals above as well as the answer.
  EXPECT_TRUE(ts.chat_lines("bob").empty()) << "a command's answer goes to its caller only";
}

TEST(ChatCommands, PlainChatReachesEveryoneUnlessAHandlerTakesIt) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    // A handler that returns true takes the message, and it goes no further; false lets it pass on
    // to the players.
    ctx.on(ctx.server().events().on_chat_message,
           [](Server&, const std::string&, const std::string& msg) { return msg == "hidden"; });
  }));
  ts.join("alice");
  ts.join("bob");
  ts.chat("alice", "hello");
  ts.chat("alice", "hidden");
  EXPECT_EQ(ts.chat_lines("bob"), (std::vector<std::string>{"<alice> hello"}));
}

// What players send reaches the log with its control bytes written as \xNN and invalid UTF-8
// replaced, and the other players without control bytes but with its colour escapes.
TEST(ChatCommands, PlayerTextIsEscapedInTheLogAndTheBroadcastKeepsOnlyColours) {
  const std::string red = "\x1b(c@#ff0000)";
  // The NUL is added as a string of length one, because a literal converted to std::string would
  // end there. The last three bytes are each invalid as UTF-8, hence three replacement characters
  // in the expected texts.
  const std::string raw = "go" + red + "red\x1b[2J\x07\r" + std::string(1, '\0') + "\xff\xc0\xaf end";
  const std::string fffd = "\xEF\xBF\xBD";
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    // The command's own name holds an escape byte, so the second case is a command that is found
    // and run, and its log line must still come out escaped.
    ctx.registry().register_chatcommand("hush\x1b[8m", {.func = [](Server&, const std::string&, const std::string&) {
                                                          return std::pair{true, std::string()};
                                                        }});
  }));
  ts.join("alice");
  ts.join("bob");
  struct Case {
    std::string line;
    std::string logged;
  } cases[] = {
      {raw, "CHAT: <alice> go\\x1b(c@#ff0000)red\\x1b[2J\\x07\\x0d\\x00" + fffd + fffd + fffd + " end"},
      {"/hush\x1b[8m now", "alice runs command /hush\\x1b[8m"},
      {"\xc2\x9b" "31m", "CHAT: <alice> \\xc2\\x9b31m"},  // the one-code CSI of the C1 range
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(ts.chat("alice", c.line).ok) << c.logged;
    EXPECT_TRUE(ts.log_contains(LogLevel::Action, c.logged)) << c.logged;
  }
  // A refused name is logged too, so it needs the same escaping as chat.
  EXPECT_FALSE(ts->join("\x1b[31mroot"));
  EXPECT_TRUE(ts.log_contains(LogLevel::Action, "refused join of '\\x1b[31mroot'"));
  EXPECT_EQ(ts.log_lines_with_control_bytes(), std::vector<std::string>{});
  // Only the control bytes go: the clear-screen sequence loses its ESC and leaves "[2J" as plain
  // text, while the colour sequence stays whole. The command line is absent, as commands are not
  // broadcast.
  EXPECT_EQ(ts.chat_lines("bob"), (std::vector<std::string>{"<alice> go" + red + "red[2J" + fffd + fffd + fffd + " end",
                                                            "<alice> 31m"}));
}

TEST(Privileges, SingleplayerGetsMarkedPrivilegesComputedOnEveryAnswer) {
  TestServer ts(command_mods(), {.singleplayer = true});
  ts.join("singleplayer");
  auto privs = ts->get_player_privs("singleplayer");
  EXPECT_TRUE(privs.count("fly"));
  EXPECT_FALSE(privs.count("server")) << "registered as not for the single player";
  // Storing an empty set takes nothing away here, which shows that the answer is worked out on
  // each call and not read back from the account.
  ts->set_player_privs("singleplayer", {});
  EXPECT_TRUE(ts->get_player_privs("singleplayer").count("fly"));
  EXPECT_TRUE(ts->get_player_privs("nobody").empty());
}

TEST(Privileges, NewAccountsGetDefaultPrivsAndNamesAreChecked) {
  // The space after the comma in the setting must not become part of the privilege's name.
  TestServer ts(command_mods(), {.settings = {{"default_privs", "interact, fly"}}});
  ts.join("carol");
  EXPECT_EQ(ts->get_player_privs("carol"), (PrivSet{"fly", "interact"}));
  for (std::string bad : {"", "../etc", "a b", "way_too_long_name_here_x"}) {
    // Declared inside the loop, so a reason left by one name cannot pass for the next one's.
    std::string why;
    EXPECT_FALSE(ts->join(bad, &why)) << bad;
    EXPECT_FALSE(why.empty());
  }
}

TEST(AuthFile, RoundTripKeepsACorruptLineAndReportsIt) {
  testing::TempDir dir("auth");
  // The fields are name, password hash, privileges and last login, separated by colons.
  const std::string text =
      "alice:#sha256#00#abc:interact,shout:1700000000\n"
      "this line is broken\n"
      "bob::interact:-1\n";
  dir.write("auth.txt", text);
  testing::LogCapture cap;
  AuthFile auth(dir.file("auth.txt"), cap.log);
  EXPECT_TRUE(cap.contains(LogLevel::Error, "auth.txt line 2"));
  EXPECT_FALSE(cap.contains(LogLevel::Error, "broken")) << "the line's text is not logged";
  EXPECT_EQ(auth.bad_lines(), (std::vector<int>{2}));
  auto alice = auth.get_auth("alice");
  ASSERT_TRUE(alice);
  EXPECT_EQ(alice->privileges, (PrivSet{"interact", "shout"}));
  EXPECT_EQ(alice->last_login, 1700000000);
  // A last login of -1 is read as no value, not as a number.
  EXPECT_FALSE(auth.get_auth("bob")->last_login);

  // Changing one account rewrites the file: the unreadable line must keep its text and its place,
  // and bob's missing login must go back to -1.
  ASSERT_TRUE(auth.set_privileges("bob", {"fly"}));
  EXPECT_EQ(dir.read("auth.txt"),
            "alice:#sha256#00#abc:interact,shout:1700000000\n"
            "this line is broken\n"
            "bob::fly:-1\n");
  // A second object reads the file afresh, so this checks what reached the disk and not what the
  // first one holds in memory.
  AuthFile again(dir.file("auth.txt"), cap.log);
  EXPECT_EQ(again.get_auth("bob")->privileges, (PrivSet{"fly"}));
  EXPECT_EQ(again.names(), (std::vector<std::string>{"alice", "bob"}));
}

TEST(AuthFile, ParseRefusesMalformedLines) {
  // The entry with a NUL is given its length, 19, since otherwise the string would end at
  // "alice::inter" and test a different fault.
  const std::string bad[] = {"noname", "a:b", "bad name:x:y:1", "a:b:c:notanumber", "a:b:c:1:extra",
                             "alice::interact", "alice::interact,shout", std::string("alice::inter\0act:-1", 19),
                             "alice::interact\t:-1", "alice::interact:1e300"};
  for (const std::string& line : bad) EXPECT_FALSE(AuthFile::parse_line(line)) << line;
  // The same line was refused above without its last field, so a line cut short there is not
  // mistaken for a whole one.
  EXPECT_TRUE(AuthFile::parse_line("alice::interact,shout:-1"));
}

TEST(Passwords, Argon2idHashesVerifyAndCarryTheirOwnSalt) {
  for (PasswordCost cost : {PasswordCost::Interactive, PasswordCost::Minimum}) {
    const auto h = make_password_hash("pw", cost);
    ASSERT_TRUE(h);
    // rfind with position 0 matches at the start only, so this is a test for the prefix.
    EXPECT_EQ(h->rfind("$argon2id$", 0), 0u) << *h;
    EXPECT_EQ(h->find(':'), std::string::npos) << "fits a line of auth.txt";
    EXPECT_TRUE(verify_password(*h, "alice", "pw"));
    EXPECT_FALSE(verify_password(*h, "alice", "other"));
    EXPECT_FALSE(verify_password(*h, "alice", ""));
    EXPECT_NE(*h, make_password_hash("pw", cost)) << "a new salt each time";
    EXPECT_FALSE(password_needs_rehash(*h, cost));
  }
  // A hash made at a lower cost than the one asked for is due for renewal, though it still
  // verifies.
  EXPECT_TRUE(password_needs_rehash(*make_password_hash("pw", PasswordCost::Minimum), PasswordCost::Interactive));
  EXPECT_EQ(make_password_hash(""), "");
  EXPECT_TRUE(verify_password("", "alice", ""));
  EXPECT_FALSE(verify_password("", "alice", "pw"));
  // The right prefix with an unreadable rest counts as a failed match.
  EXPECT_FALSE(verify_password("$argon2id$broken", "alice", "pw"));
}

TEST(Passwords, EntriesOfTheFirstFormatStillVerify) {
  // The salt "salt" in hex, and SHA-256 of "salt" + "alice" + "pw".
  const std::string first = "#sha256#73616c74#eb13cfc7b7c50dbb5f3f3a79a5bdad9afd6bab6771db707b926ffe9d0c611ed7";
  EXPECT_TRUE(verify_password(first, "alice", "pw"));
  EXPECT_FALSE(verify_password(first, "alice", "other"));
  // The password is the right one here, so an entry copied to another account's line does not
  // verify.
  EXPECT_FALSE(verify_password(first, "bob", "pw")) << "the name is part of the hash";
  // The salt "zz" is not hexadecimal, and such an entry verifies nothing.
  EXPECT_FALSE(verify_password("#sha256#zz#00", "alice", "pw"));
  EXPECT_TRUE(password_needs_rehash(first));
}

}  // namespace
}  // namespace qv
