/*
 * Exercises the extra words of the teleport command: saving a position, going back to it, and
 * going home. Each test calls start, which installs either the whole saved-position module or just
 * the command extension, then joins alice with the teleport privilege at a known place. Commands
 * go through chat as alice, and the tests compare the notices, the player attribute and her
 * position. The saved position lives in that attribute, which lets some tests plant bad text in it
 * directly.
 */
#include "builtin/game/teleport_targets.h"

#include <gtest/gtest.h>

#include "builtin/orvendel/tests/app_fixture.h"
#include "engine/client/client_env.h"

namespace qv::builtin {
namespace {

using test::app_test_mod;
using test::AppServer;
using test::make_app_server;

// The notice as the native client receives it, translated by the test shell.
std::string notice(const char* text) { return std::string(kChatGuiChannel) + "T:" + text; }

class TeleportTargetsTest : public ::testing::Test {
 protected:
  // The start-up mod loads the saved-position module; `loaded` false extends the command only.
  void start(bool loaded = true, PlayerNameFn home = {}) {
    auto startup = app_test_mod("startup", [loaded, home](ModContext& ctx) {
      if (loaded)
        load_saved_position_module(ctx);
      else
        extend_teleport_command(ctx.server());
      // With no function given, set_player_home is left as it was, which is the case where home
      // falls back to the saved position.
      if (home) ctx.state<TeleportTargets>().set_player_home = home;
    });
    app = make_app_server({}, {}, {startup});
    app->shell.set_handler(BridgeEntry::Server, "gettext",
                           [](const Shell::Args& a) { return Value("T:" + a.at(0).as_string()); });
    ts().join("alice");
    ts().server().set_player_privs("alice", {"interact", "shout", "teleport"});
    ts().teleport("alice", kStart);
  }
  testing::TestServer& ts() { return *app->ts; }
  // Runs the line as alice; answers what she was sent.
  std::vector<std::string> run(const std::string& line) {
    // Dropped first, so only the replies to this line are returned.
    ts().clear_events("alice");
    ts().chat("alice", line);
    return ts().chat_lines("alice");
  }
  Vec3f pos() { return ts().player("alice").get_pos(); }
  const std::string& saved() { return ts().player("alice").get_meta().get_string(kLastPosAttribute); }

  // Quarters and halves are exact in binary, so the position survives the trip through text and
  // can be compared for equality.
  static constexpr Vec3f kStart{1.25f, 2.5f, -3.75f};
  std::unique_ptr<AppServer> app;
};

TEST_F(TeleportTargetsTest, SaveThenGoReturnsToTheExactPosition) {
  start();
  EXPECT_EQ(run("/teleport lastpos_save"), std::vector<std::string>{notice(teleport_text::kSaved)});
  EXPECT_EQ(saved(), "(1.25,2.5,-3.75)");  // unrounded position text
  // Moved away first; otherwise a go that did nothing would pass too.
  ts().teleport("alice", {40, 7, 40});
  EXPECT_EQ(run("/teleport lastpos_go"), std::vector<std::string>{notice(teleport_text::kReturned)});
  EXPECT_EQ(pos(), kStart);
}

TEST_F(TeleportTargetsTest, ASecondSaveReplacesTheFirst) {
  start();
  run("/teleport lastpos_save");
  ts().teleport("alice", {-8, 3, 9.5f});
  run("/teleport lastpos_save");
  ts().teleport("alice", {0, 50, 0});
  run("/teleport lastpos_go");
  EXPECT_EQ(pos(), (Vec3f{-8, 3, 9.5f}));
}

TEST_F(TeleportTargetsTest, GoWithoutAReadableSavedPositionStaysAndSaysSo) {
  start();
  // In turn: nothing saved, no position at all, a missing coordinate, and two that are not finite.
  // Each gives the not-saved notice and no move.
  for (const char* stored : {"", "garbage", "(1,2)", "(nan,0,0)", "(1,inf,0)"}) {
    ts().player("alice").get_meta().set_string(kLastPosAttribute, stored);
    EXPECT_EQ(run("/teleport lastpos_go"), std::vector<std::string>{notice(teleport_text::kNotSaved)}) << stored;
    EXPECT_EQ(pos(), kStart) << stored;
  }
}

TEST_F(TeleportTargetsTest, ASavedPositionOutsideTheWorldIsNotGoneTo) {
  start();
  // Unlike the texts above, these are well-formed but outside the world. 2147483648 is one more
  // than a signed 32-bit integer holds, and 1e39 is beyond the range of a float; the last two are
  // only a little too far out.
  for (const char* stored : {"(1e30,0,0)", "(0,2147483648,0)", "(0,0,1e39)", "(40000,10,0)", "(0,-31000.5,0)"}) {
    ts().player("alice").get_meta().set_string(kLastPosAttribute, stored);
    EXPECT_EQ(run("/teleport lastpos_go"), std::vector<std::string>{notice(teleport_text::kNotSaved)}) << stored;
    // The step gives a wrongly accepted move time to take effect before the position is read.
    ts().step(0.2);
    EXPECT_EQ(pos(), kStart) << stored;
  }
}

TEST_F(TeleportTargetsTest, HomeFallsBackToTheSavedPositionWhenTheGameHasNoHome) {
  start();
  run("/teleport lastpos_save");
  ts().teleport("alice", {30, 1, 30});
  EXPECT_EQ(run("/teleport home"), std::vector<std::string>{notice(teleport_text::kReturned)});
  // The missing home is logged, while alice only sees the returned notice.
  EXPECT_TRUE(ts().log_contains(LogLevel::None, teleport_text::kNoHome));
  EXPECT_EQ(pos(), kStart);
}

TEST_F(TeleportTargetsTest, HomeCallsTheGamesHomeAndNothingElse) {
  std::vector<std::string> called;
  start(true, [&called](Server&, const std::string& name) { called.push_back(name); });
  run("/teleport lastpos_save");
  ts().teleport("alice", {30, 1, 30});
  // A position is saved, so the fallback could have run; no notice and no move show that the
  // game's own function replaces it.
  EXPECT_TRUE(run("/teleport home").empty());
  EXPECT_EQ(called, std::vector<std::string>{"alice"});
  EXPECT_EQ(pos(), (Vec3f{30, 1, 30}));
  EXPECT_FALSE(ts().log_contains(LogLevel::None, teleport_text::kNoHome));
}

TEST_F(TeleportTargetsTest, OnlyTheWholeWordIsATargetTheRestGoesToTheCommandsForms) {
  start();
  // "homeland" starts with a target word but is taken as a player name, and coordinates still
  // reach the command's usual form.
  EXPECT_EQ(run("/teleport homeland"), std::vector<std::string>{"Player homeland is not online."});
  EXPECT_EQ(run("/teleport 3,4,5"), std::vector<std::string>{"Teleporting to (3,4,5)."});
  EXPECT_EQ(pos(), (Vec3f{3, 4, 5}));
  EXPECT_TRUE(saved().empty());
}

TEST_F(TeleportTargetsTest, WithoutTheTeleportPrivilegeNothingIsSavedOrMoved) {
  start();
  ts().server().set_player_privs("alice", {"interact", "shout"});
  const auto lines = run("/teleport lastpos_save");
  ASSERT_EQ(lines.size(), 1u);
  // The privilege check comes before the target words, so the save never starts.
  EXPECT_NE(lines[0].find("missing privileges: teleport"), std::string::npos);
  EXPECT_TRUE(saved().empty());
}

TEST_F(TeleportTargetsTest, BeforeTheSavedPositionModuleLoadsTheWordsDoNothing) {
  start(false);
  // The words are recognised but have no effect: there is no notice, not even an error, and
  // nothing is stored.
  EXPECT_TRUE(run("/teleport lastpos_save").empty());
  EXPECT_TRUE(saved().empty());
  EXPECT_TRUE(run("/teleport lastpos_go").empty());
  EXPECT_TRUE(run("/teleport home").empty());
  // Even here, home logs that the game has none; it just has no saved position to fall back to.
  EXPECT_TRUE(ts().log_contains(LogLevel::None, teleport_text::kNoHome));
  EXPECT_EQ(pos(), kStart);
}

TEST_F(TeleportTargetsTest, OperationsIgnoreAPlayerWhoIsNotConnected) {
  start();
  ts().clear_events("alice");
  save_player_last_pos(ts().server(), "nobody");
  go_player_last_pos(ts().server(), "nobody");
  // Both calls name an absent player, and must neither fail nor send their notice to someone else.
  EXPECT_TRUE(ts().chat_lines("alice").empty());
}

TEST_F(TeleportTargetsTest, TheSavedPositionSurvivesARestart) {
  start();
  run("/teleport lastpos_save");
  ts().leave("alice");
  ASSERT_TRUE(ts().restart());
  ts().join("alice");
  ts().server().set_player_privs("alice", {"interact", "shout", "teleport"});
  // Placed elsewhere after the restart, so reaching kStart proves that the attribute was stored
  // with the player.
  ts().teleport("alice", {9, 9, 9});
  run("/teleport lastpos_go");
  EXPECT_EQ(pos(), kStart);
}

}  // namespace
}  // namespace qv::builtin
