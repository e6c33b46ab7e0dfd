#include "builtin/game/chatcommands.h"

#include "builtin/game/auth.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "builtin/game/tests/fixture.h"

namespace qv::builtin {
namespace {

using test::make_server;

class ChatCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ts = make_server();
    ts->join("alice");
    ts->join("bob");
    ts->teleport("alice", {0, 1, 0});
    ts->teleport("bob", {5, 1, 0});
  }
  // Runs the line as alice holding exactly these privileges; answers her last chat line.
  std::string run(const PrivSet& privs, const std::string& line) {
    ts->server().set_player_privs("alice", privs);
    ts->clear_events("alice");
    ts->chat("alice", line);
    auto lines = ts->chat_lines("alice");
    return lines.empty() ? "" : lines.back();
  }
  std::string last_line(const std::string& who) {
    auto lines = ts->chat_lines(who);
    return lines.empty() ? "" : lines.back();
  }
  std::unique_ptr<testing::TestServer> ts;
};

std::string missing(const std::string& p) { return fill_text(chat_text::kMissingPrivs, {p}); }

TEST_F(ChatCommandTest, EachCommandAnswersItsMainPathAndRefusesWithoutThePrivilege) {
  struct Case {
    PrivSet privs;
    const char* line;
    std::string answer;
  };
  const Case cases[] = {
      {{}, "/help privs", "/privs [<name>]: Show privileges of yourself or another player"},
      {{}, "/help nosuch", "Command not available: nosuch"},
      {{"interact"}, "/privs", "Privileges of alice: interact"},
      {{}, "/privs nobody", "Player nobody does not exist."},
      {{"privs"}, "/grant bob fly", "Privileges of bob: fly, interact, shout"},
      {{"privs"}, "/grant bob nosuch", "Unknown privilege: nosuch"},
      {{}, "/grant bob fly", missing("privs")},
      {{"basic_privs"}, "/grant bob fly", missing("privs")},
      {{"basic_privs"}, "/grant bob interact", "Privileges of bob: fly, interact, shout"},
      {{"privs"}, "/grantme give", "Privileges of alice: give, privs"},
      {{}, "/grantme give", missing("privs")},
      {{"privs"}, "/revoke bob shout", "Privileges of bob: fly, interact"},
      {{}, "/revoke bob shout", missing("privs")},
      {{"privs", "fly"}, "/revokeme fly", "Privileges of alice: privs"},
      {{}, "/revokeme fly", missing("privs")},
      {{}, "/admin", chat_text::kNoAdmin},
      {{"teleport"}, "/teleport 1,2,3", "Teleporting to (1,2,3)."},
      {{}, "/teleport 1,2,3", missing("teleport")},
      {{"teleport"}, "/teleport bob 1,2,3", missing("bring")},
      {{"teleport", "bring"}, "/teleport bob 1,2,3", "Teleporting bob to (1,2,3)."},
      {{"settime"}, "/time 12:00", chat_text::kTimeSet},
      {{}, "/time 12:00", missing("settime")},
      {{}, "/time", "Current time is 12:00."},
      {{}, "/days", "Current day is 0."},
      {{"server"}, "/set -n foo bar", "foo = bar"},
      {{"server"}, "/set other x", chat_text::kSettingNew},
      {{}, "/set -n foo bar", missing("server")},
      {{}, "/mods", "Mods: t"},
      {{"shout"}, "/msg bob hi", chat_text::kMessageSent},
      {{}, "/msg bob hi", missing("shout")},
      {{}, "/me waves", missing("shout")},
      {{}, "/pulverize", chat_text::kPulverizeNoItem},
      {{"give"}, "/give bob t:dirt 5", "t:dirt 5 added to bob's inventory."},
      {{"give"}, "/give bob t:nosuch", "Cannot give an unknown item: t:nosuch"},
      {{}, "/give bob t:dirt", missing("give")},
      {{"give"}, "/giveme t:stone 2", "t:stone 2 added to alice's inventory."},
      {{}, "/giveme t:stone", missing("give")},
      {{}, "/clearinv", chat_text::kClearedOwn},
      {{}, "/clearinv bob", missing("server")},
      {{"server"}, "/clearinv bob", "Cleared bob's inventory."},
      {{}, "/kill bob", missing("server")},
      {{"give", "interact"}, "/spawnentity __builtin:item 0,1,0", "__builtin:item spawned."},
      {{"give", "interact"}, "/spawnentity t:nosuch", "Cannot spawn an unknown entity: t:nosuch"},
      {{"interact"}, "/spawnentity __builtin:item", missing("give")},
      {{"password"}, "/setpassword bob secret", "Password of player bob changed."},
      {{}, "/setpassword bob secret", missing("password")},
      {{}, "/last-login bob", "bob's last login time was 2023-11-14 22:13:20."},
      {{}, "/kick bob", missing("kick")},
      {{}, "/shutdown", missing("server")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(run(c.privs, c.line), c.answer);
  }
}

// Into a nearly full or a full "main", the answer says how many fitted and how many were dropped.
TEST_F(ChatCommandTest, GivemeIntoAFullInventorySaysWhatFittedAndWhatWasDropped) {
  struct Case {
    int room;  // stones that still fit
    const char* answer;
  } cases[] = {
      {99, "t:stone 99 added to alice's inventory."},
      {40, "t:stone 40 added to alice's inventory; t:stone 59 dropped on the ground."},
      {0, "alice's inventory is full; t:stone 99 dropped on the ground."},
  };
  for (const Case& c : cases) {
    Inventory& inv = ts->player("alice").inventory();
    std::vector<ItemStack> full(static_cast<size_t>(inv.get_size("main")), ItemStack("t:dirt", 99));
    if (c.room > 0) full[3] = ItemStack("t:stone", 99 - c.room);
    inv.set_list("main", full);
    EXPECT_EQ(run({"give"}, "/giveme t:stone 99"), c.answer) << c.room;
    const int held = c.room > 0 ? 99 : 0;  // slot 3 ends full, or no stone found room
    EXPECT_EQ(ts->player("alice").inventory().get_list("main")->count_item("t:stone"), held) << c.room;
  }
}

// What /giveme and /give cannot fit into a full "main" is dropped as stacks of at most the
// item's maximum (99 stones, 10 pebbles, one pick), no more than 32 stacks; the answer counts
// what was kept back.
TEST_F(ChatCommandTest, WhatDoesNotFitDropsAsAtMost32StacksAndTheAnswerCountsTheRest) {
  struct Case {
    const char* line;
    const char* item;
    int stacks;   // dropped-item entities
    int dropped;  // items on the ground
    std::string answer;
  } cases[] = {
      {"/giveme t:pick 65535", "t:pick", 32, 32,
       "alice's inventory is full; t:pick 32 dropped on the ground. 65503 not given: no more than 32 stacks are "
       "dropped."},
      {"/giveme t:stone 65535", "t:stone", 32, 3168,
       "alice's inventory is full; t:stone 3168 dropped on the ground. 62367 not given: no more than 32 stacks are "
       "dropped."},
      {"/give alice t:pebble 25", "t:pebble", 3, 25, "alice's inventory is full; t:pebble 25 dropped on the ground."},
      {"/give alice t:pebble 320", "t:pebble", 32, 320, "alice's inventory is full; t:pebble 320 dropped on the ground."},
      {"/give alice t:pebble 321", "t:pebble", 32, 320,
       "alice's inventory is full; t:pebble 320 dropped on the ground. 1 not given: no more than 32 stacks are "
       "dropped."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    for (ObjectHandle r : ts->server().objects().all_objects())
      if (!ts->server().objects().get_player(r)) ts->server().objects().remove(r);
    ts->step(0.1);
    Inventory& inv = ts->player("alice").inventory();
    inv.set_list("main", std::vector<ItemStack>(static_cast<size_t>(inv.get_size("main")), ItemStack("t:dirt", 99)));
    EXPECT_EQ(run({"give"}, c.line), c.answer);
    int stacks = 0, total = 0;
    for (const std::string& text : test::dropped_items(ts->server())) {
      const ItemStack stack = ItemStack::from_string(ts->server().registry(), text);
      ASSERT_EQ(stack.name, c.item);
      EXPECT_LE(stack.count, stack.get_stack_max(ts->server().registry()));
      ++stacks;
      total += stack.count;
    }
    EXPECT_EQ(stacks, c.stacks);
    EXPECT_EQ(total, c.dropped);
  }
}

// Partly into "main", the rest beyond 32 stacks kept back; another receiver is told what reached them.
TEST_F(ChatCommandTest, AGiveBeyond32StacksTellsTheReceiverWhatReachedThem) {
  Inventory& inv = ts->player("bob").inventory();
  std::vector<ItemStack> full(static_cast<size_t>(inv.get_size("main")), ItemStack("t:dirt", 99));
  full[0] = ItemStack();
  inv.set_list("main", full);
  EXPECT_EQ(run({"give"}, "/give bob t:pick 40"),
            "t:pick added to bob's inventory; t:pick 32 dropped on the ground. 7 not given: no more than 32 stacks "
            "are dropped.");
  EXPECT_EQ(last_line("bob"), "alice gave you t:pick 33.");
  EXPECT_EQ(test::dropped_items(ts->server()).size(), 32u);
}

// Player text in these commands is logged with control bytes escaped; what other players are
// shown keeps only colour escapes.
TEST_F(ChatCommandTest, PlayerTextIsEscapedInTheLogAndShownWithoutControlBytes) {
  const std::string raw = "a\x1b[2Jb\x07\x1b(c@red)c\xff";
  const std::string logged = "a\\x1b[2Jb\\x07\\x1b(c@red)c\xEF\xBF\xBD";
  const std::string shown = "a[2Jb\x1b(c@red)c\xEF\xBF\xBD";
  struct Case {
    PrivSet privs;
    std::string line;
    std::string logged;  // "" when the command logs nothing
    std::string to_bob;
  } cases[] = {
      {{"shout"}, "/msg bob " + raw, "DM from alice to bob: " + logged, "DM from alice: " + shown},
      {{"shout"}, "/me " + raw, "", "* alice " + shown},
      {{"server"}, "/set -n foo " + raw, "alice sets foo to " + logged, ""},
      {{"kick"}, "/kick bob " + raw, "alice kicks bob: " + logged, "You have been kicked: " + shown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ts->clear_events("bob");
    run(c.privs, c.line);
    EXPECT_TRUE(c.logged.empty() || ts->log_contains(LogLevel::Action, c.logged));
    const auto bob = ts->chat_lines("bob");
    EXPECT_TRUE(c.to_bob.empty() || std::find(bob.begin(), bob.end(), c.to_bob) != bob.end()) << last_line("bob");
  }
  EXPECT_EQ(ts->log_lines_with_control_bytes(), std::vector<std::string>{});
}

TEST_F(ChatCommandTest, CommandsChangeTheWorld) {
  run({"teleport", "bring"}, "/teleport bob 1,2,3");
  EXPECT_EQ(ts->player("bob").get_pos(), (Vec3f{1, 2, 3}));
  run({"settime"}, "/time 6:00");
  EXPECT_FLOAT_EQ(ts->server().time_of_day(), 0.25f);
  run({"give"}, "/give bob t:dirt 5");
  EXPECT_TRUE(ts->player("bob").inventory().contains_item("main", ItemStack("t:dirt", 5)));
  EXPECT_EQ(last_line("bob"), "alice gave you t:dirt 5.");
  run({"shout"}, "/msg bob hello there");
  EXPECT_EQ(last_line("bob"), "DM from alice: hello there");
  run({"shout"}, "/me waves");
  EXPECT_EQ(last_line("bob"), "* alice waves");
  ts->wield("alice", "t:dirt 3");
  EXPECT_EQ(run({}, "/pulverize"), chat_text::kPulverized);
  EXPECT_TRUE(ts->player("alice").get_wielded_item().empty());
  run({"password"}, "/setpassword bob secret");
  EXPECT_TRUE(check_password(ts->server(), "bob", "secret"));
}

TEST_F(ChatCommandTest, PositionsOutsideTheWorldAreRefusedAndNothingMoves) {
  struct Case {
    const char* line;
    const char* shown;  // the coordinates as the refusal repeats them
  };
  const Case cases[] = {
      {"/teleport 1e30,0,0", "1e30,0,0"},
      {"/teleport 2147483648,1,2", "2147483648,1,2"},
      {"/teleport 0,1e39,0", "0,1e39,0"},
      {"/teleport 40000,10,0", "40000,10,0"},
      {"/teleport 0, -31001, 0", "0, -31001, 0"},
      {"/teleport bob 1e30,0,0", "1e30,0,0"},
      {"/teleport bob 0,0,-40000", "0,0,-40000"},
      {"/spawnentity __builtin:item 1e39,0,0", "1e39,0,0"},
      {"/spawnentity __builtin:item 0,32768,0", "0,32768,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(run({"teleport", "bring", "give", "interact"}, c.line), fill_text(chat_text::kOutsideWorld, {c.shown}));
    ts->step(0.2);
    EXPECT_EQ(ts->player("alice").get_pos(), (Vec3f{0, 1, 0}));
    EXPECT_EQ(ts->player("bob").get_pos(), (Vec3f{5, 1, 0}));
  }
  EXPECT_EQ(run({"teleport"}, "/teleport 31000,-31000,0"), "Teleporting to (31000,-31000,0).");
  ts->step(0.2);
  EXPECT_EQ(round_to_node(ts->player("alice").get_pos()), (Vec3s{31000, -31000, 0}));
}

TEST_F(ChatCommandTest, TeleportReadsItsParametersAsTheCommandDefinesThem) {
  // "<name> <X>,<Y>,<Z>": a first word and coordinates, never one run-together number.
  EXPECT_EQ(run({"teleport", "bring"}, "/teleport 5 1,2,3"), fill_text(chat_text::kNotOnline, {"5"}));
  EXPECT_EQ(run({"teleport"}, "/teleport 5 1,2,3"), missing("bring"));
  EXPECT_EQ(ts->player("alice").get_pos(), (Vec3f{0, 1, 0}));
  EXPECT_EQ(run({"teleport"}, "/teleport 1 2 3"), fill_text(chat_text::kInvalidUsage, {"teleport"}));
  EXPECT_EQ(run({"teleport"}, "/teleport  4, 5 ,6 "), "Teleporting to (4,5,6).");
  EXPECT_EQ(run({"teleport", "bring"}, "/teleport bob  7, 8,9"), "Teleporting bob to (7,8,9).");
  EXPECT_EQ(ts->player("bob").get_pos(), (Vec3f{7, 8, 9}));
  EXPECT_EQ(run({"teleport", "bring"}, "/teleport alice bob"), "Teleporting alice to (8,8,9).");
}

TEST_F(ChatCommandTest, GivingMoreThanAStringHoldsSaysTheCountIsTooLarge) {
  struct Case {
    const char* line;
    std::string answer;
  } cases[] = {
      {"/giveme x 99999999", fill_text(chat_text::kGiveTooMany, {"99999999"})},
      {"/give bob t:stone 65536", fill_text(chat_text::kGiveTooMany, {"65536"})},
      // Counts too large for a whole number to read are still counts.
      {"/giveme t:stone 1e9", fill_text(chat_text::kGiveTooMany, {"1e9"})},
      {"/giveme t:stone 12345678901234567890", fill_text(chat_text::kGiveTooMany, {"12345678901234567890"})},
      {"/give bob t:pick 1e999", fill_text(chat_text::kGiveTooMany, {"1e999"})},
      {"/giveme t:stone -1", chat_text::kGiveEmpty},
      {"/giveme t:stone -12345678901234567890", chat_text::kGiveEmpty},
  };
  for (const Case& c : cases) EXPECT_EQ(run({"give"}, c.line), c.answer) << c.line;
  EXPECT_TRUE(ts->player("alice").inventory().get_list("main")->is_empty());
  EXPECT_TRUE(ts->player("bob").inventory().get_list("main")->is_empty());
}

TEST_F(ChatCommandTest, KillKickAndShutdown) {
  EXPECT_EQ(run({"server"}, "/kill bob"), "bob has been killed.");
  EXPECT_TRUE(ts->player("bob").is_dead());
  EXPECT_EQ(run({"server"}, "/kill bob"), "bob is already dead.");
  EXPECT_EQ(run({"kick"}, "/kick bob too loud"), "Kicked bob.");
  EXPECT_EQ(ts->server().player("bob"), nullptr);
  const auto bob_lines = ts->chat_lines("bob");
  EXPECT_NE(std::find(bob_lines.begin(), bob_lines.end(), "You have been kicked: too loud"), bob_lines.end());
  run({"server"}, "/shutdown");
  EXPECT_TRUE(ts->server().state<ShutdownState>().requested);
  ts->step(0.2);
  EXPECT_FALSE(ts->server().running());
}

TEST_F(ChatCommandTest, ShutdownSavesAndStopsOnceItsDelayIsOver) {
  ts->teleport("alice", {3, 1, 4});
  run({"server"}, "/shutdown 2 maintenance");
  EXPECT_EQ(last_line("bob"), "*** Server shutting down in 2 seconds.");
  ts->step(1.5);
  EXPECT_TRUE(ts->server().running());
  ts->step(1.0);
  EXPECT_FALSE(ts->server().running());
  // Everything was saved: the players stand where they were in the next run.
  ASSERT_TRUE(ts->restart());
  ts->join("alice");
  EXPECT_NEAR(ts->player("alice").get_pos().x, 3, 0.01);
  EXPECT_NEAR(ts->player("alice").get_pos().z, 4, 0.01);
}

TEST_F(ChatCommandTest, AdminIsTheNameSetting) {
  ts->settings().set("name", "boss");
  EXPECT_EQ(run({}, "/admin"), "The administrator of this server is boss.");
}

TEST_F(ChatCommandTest, HelpListsTheCommandsThePlayerMayRun) {
  const std::string list = ts->server().registry().chatcommand("help") ? run({}, "/help") : "";
  EXPECT_NE(list.find("privs"), std::string::npos);
  EXPECT_EQ(list.find("teleport"), std::string::npos);
  EXPECT_NE(run({"teleport"}, "/help").find("teleport"), std::string::npos);
}

TEST(TimeTextTest, ParsesAndFormats) {
  EXPECT_EQ(parse_time_of_day("12:00"), 0.5f);
  EXPECT_EQ(parse_time_of_day("6000"), 0.25f);
  EXPECT_FALSE(parse_time_of_day("24:00"));
  EXPECT_FALSE(parse_time_of_day("25000"));
  EXPECT_FALSE(parse_time_of_day("noon"));
  EXPECT_EQ(format_time_of_day(0.75f), "18:00");
  EXPECT_EQ(fill_text("%s and %s", {"a", "b"}), "a and b");
}

}  // namespace
}  // namespace qv::builtin
