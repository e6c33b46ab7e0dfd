/*
 * Runs the skin command through chat on an app server and checks the stored texture, the log and
 * the optional redraw hook. A test first calls start, which registers the command from a mod and
 * joins alice and bob, then sends lines as alice with run. Players handed to the hook collect in
 * the fixture, so a test can see who was redrawn and how often.
 */
#include "builtin/game/skins.h"

#include <gtest/gtest.h>

#include "builtin/game/chatcommands.h"
#include "builtin/orvendel/tests/app_fixture.h"

namespace qv::builtin {
namespace {

using test::app_test_mod;
using test::AppServer;
using test::make_app_server;

class SkinsTest : public ::testing::Test {
 protected:
  // with_hook: the game offers on_player_skin_set_command (the first game's armour does).
  void start(bool with_hook) {
    auto layer_part = app_test_mod("skins", [this, with_hook](ModContext& ctx) {
      register_skin_command(ctx.server());
      if (with_hook)
        ctx.state<SkinRegistry>().on_player_skin_set_command = [this](Server&, ObjectHandle p) { redrawn.push_back(p); };
    });
    app = make_app_server({}, {}, {layer_part});
    ts().join("alice");
    ts().join("bob");
  }
  testing::TestServer& ts() { return *app->ts; }
  Server& server() { return ts().server(); }
  std::vector<std::string> run(const std::string& line) {
    // Earlier events are dropped first, so the returned lines answer this command alone.
    ts().clear_events("alice");
    ts().chat("alice", line);
    return ts().chat_lines("alice");
  }

  std::unique_ptr<AppServer> app;
  std::vector<ObjectHandle> redrawn;
};

TEST_F(SkinsTest, APlayerWithoutASkinWearsTheDefaultAndTheReadIsLogged) {
  start(false);
  EXPECT_EQ(get_player_skin_texture(server(), "bob"), kDefaultSkin);
  EXPECT_TRUE(ts().log_contains(LogLevel::None, "get_player_skin_texture bob => character.png"));
}

TEST_F(SkinsTest, TheCommandSetsTheCallersSkinAndRedrawsThePlayer) {
  start(true);
  // An empty result means that the command sends no chat reply even on success.
  EXPECT_TRUE(run("/##set_player_texture player_alice.png").empty());
  EXPECT_TRUE(ts().log_contains(LogLevel::None, "set_player_skin_texture alice => player_alice.png"));
  EXPECT_EQ(get_player_skin_texture(server(), "alice"), "player_alice.png");
  EXPECT_EQ(get_player_skin_texture(server(), "bob"), kDefaultSkin);
  // Exactly one entry, alice: bob shares the server but is not redrawn.
  EXPECT_EQ(redrawn, std::vector<ObjectHandle>{ts().ref("alice")});
}

TEST_F(SkinsTest, WithoutTheRedrawHookOnlyTheRegistryChanges) {
  start(false);
  EXPECT_TRUE(run("/##set_player_texture character.png").empty());
  EXPECT_EQ(server().state<SkinRegistry>().textures.at("alice"), "character.png");
}

TEST_F(SkinsTest, TheWholeParameterBecomesTheTextureAndNothingIsAnswered) {
  start(true);
  // The parameter is stored as typed: spaces, texture modifiers, relative paths and upper case all
  // come back unchanged.
  const char* const kTextures[] = {
      "skin_knight.png",          "character.png",        "player_bob.png", "character.png^[colorize:red",
      "[combine:16x16:0,0=x.png", "../player_alice.png", "my skin.png",    "textures/character.PNG",
  };
  for (const char* texture : kTextures) {
    // Cleared in each round, so the size below counts the redraws of this texture only.
    redrawn.clear();
    EXPECT_TRUE(run(std::string("/##set_player_texture ") + texture).empty()) << texture;
    EXPECT_EQ(get_player_skin_texture(server(), "alice"), texture);
    EXPECT_EQ(redrawn.size(), 1u) << texture;
  }
}

TEST_F(SkinsTest, AnEmptyParameterStoresTheEmptyName) {
  start(false);
  EXPECT_TRUE(run("/##set_player_texture").empty());
  // A stored empty name differs from no entry: the read gives "" here, while a player who never
  // set a skin gets the default.
  EXPECT_EQ(get_player_skin_texture(server(), "alice"), "");
}

}  // namespace
}  // namespace qv::builtin
