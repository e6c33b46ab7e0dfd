#include "games/Fernholt/mods/orvendel_init_misc/orvendel_init_misc.h"

#include <gtest/gtest.h>

#include "builtin/game/skins.h"
#include "builtin/game/teleport_targets.h"
#include "builtin/orvendel/tests/app_fixture.h"
#include "engine/client/client_env.h"

namespace fernholt::orvendel_init_misc {
namespace {

namespace im = qv::builtin::init_misc;

// The mod as the game loads it, from its source folder.
qv::ModSpec the_mod() {
  return {
      .name = "orvendel_init_misc", .path = std::filesystem::path(__FILE__).parent_path().parent_path(), .init = init};
}

std::unique_ptr<qv::builtin::test::AppServer> start(bool creative) {
  qv::testing::TestServerOptions opts;
  opts.settings = {{"creative_mode", creative ? "true" : "false"}};
  return qv::builtin::test::make_app_server(opts, {}, {the_mod()});
}

TEST(FernholtInitMisc, AtStartTheGamesStringsAndGroupMapReachTheShell) {
  auto app = start(false);
  const auto strings = app->shell.subgame_strings();
  ASSERT_FALSE(strings.empty());
  EXPECT_EQ(strings.front(), "Fernholt");
  const auto calls = app->shell.calls_of("set_subgame_group_item_names");
  ASSERT_EQ(calls.size(), 2u);
  std::vector<std::string> expected = im::flatten(im::common_overrides());
  expected.insert(expected.end(), {"group:mushroom", "braxfarming:red_mushroom", "group:tree", "default:tree",
                                   "group:salad", "braxfarming:cabbage"});
  EXPECT_EQ(app->shell.group_item_names(), expected);
  EXPECT_NE(app->server().detached().get(im::kSurvivalCraftInventory), nullptr);
  EXPECT_NE(app->server().detached().get(im::kTrashInventory), nullptr);
}

TEST(FernholtInitMisc, InCreativeModeTheCreativeInventoryReplacesTheCraftOne) {
  auto app = start(true);
  EXPECT_TRUE(app->shell.calls_of("set_subgame_group_item_names").empty());
  EXPECT_NE(app->server().detached().get(im::kCreativeInventory), nullptr);
  EXPECT_EQ(app->server().detached().get(im::kSurvivalCraftInventory), nullptr);
}

TEST(FernholtInitMisc, TheModBringsTheSavedPositionsAndTheSkinCommand) {
  auto app = start(false);
  qv::testing::TestServer& ts = *app->ts;
  ts.join("alice");
  ts.server().set_player_privs("alice", {"interact", "shout", "teleport"});
  ts.teleport("alice", {2, 3, 4});
  ts.clear_events("alice");
  ts.chat("alice", "/teleport lastpos_save");
  EXPECT_EQ(ts.chat_lines("alice"),
            std::vector<std::string>{std::string(qv::kChatGuiChannel) + qv::builtin::teleport_text::kSaved});
  EXPECT_TRUE(ts.chat("alice", "/##set_player_texture player_alice.png").ok);
  EXPECT_EQ(qv::builtin::get_player_skin_texture(ts.server(), "alice"), "player_alice.png");
}

}  // namespace
}  // namespace fernholt::orvendel_init_misc
