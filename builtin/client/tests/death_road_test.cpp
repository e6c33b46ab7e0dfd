// The death road end to end: a player of the test game dies, sees the death form in the console
// client, revives (keeping inventory and place), dies again and respawns (at the spawn, with
// "main" and "craft" empty).
#include <gtest/gtest.h>

#include "builtin/client/death_form.h"
#include "builtin/client/tests/console_client.h"
#include "builtin/orvendel/server.h"
#include "builtin/orvendel/tests/app_fixture.h"
#include "engine/forms/render.h"

namespace qv::builtin {
namespace {

using test::ConsoleClient;
using test::make_app_server;

// The common start of these tests: a running server with one joined player, who carries items and
// stands away from the spawn, and a console client attached to it. Members are destroyed in
// reverse order, so the client goes before the settings and the server it refers to; keep app
// first and client last.
struct Road {
  std::unique_ptr<test::AppServer> app;
  Settings client_settings;
  std::unique_ptr<ConsoleClient> client;

  Road() {
    app = make_app_server({.settings = {{"default_privs", "interact, shout, server"}}, .singleplayer = true});
    // Turns the command echo on, which is why "/kill" shows up as a local line before the death
    // line.
    client_settings.set("app.isskov", "false");
    auto& ts = *app->ts;
    ts.join("singleplayer");
    client = std::make_unique<ConsoleClient>(ts, "singleplayer", &app->shell, &client_settings);
    // Takes in whatever joining produced, so that later pumps deliver just what the test causes.
    client->pump();
    PlayerObject& p = ts.player("singleplayer");
    // One stack in each of "main" and "craft", so a revive that keeps them and a respawn that
    // empties them can be told apart.
    p.inventory().set_stack("main", 0, ItemStack("t:apple", 4));
    p.inventory().set_stack("craft", 2, ItemStack("t:pebble", 3));
    // The spawn is at x = 0 and z = 0, so a position near 5 means revived in place and one near 0
    // means respawned.
    ts.teleport("singleplayer", {5, 1, 5});
  }
  testing::TestServer& ts() { return *app->ts; }
  PlayerObject& player() { return ts().player("singleplayer"); }
  ClientEnv& env() { return client->env; }

  // Dies by typing the command in the client. The link pumps right after the server has handled
  // the line, so the death form is already open when this returns. Events are cleared first, so
  // the lists read afterwards belong to this death.
  void die() {
    env().clear_events();
    env().send_chat_message("/kill");
    ASSERT_TRUE(player().is_dead());
  }
};

TEST(DeathRoad, ReviveThenRespawn) {
  Road road;
  ClientEnv& env = road.env();

  road.die();
  EXPECT_EQ(road.client->sent_chat, (std::vector<std::string>{"/kill"}));
  const auto local = env.texts_of(ClientEventKind::LocalChat);
  ASSERT_EQ(local.size(), 2u);
  EXPECT_EQ(local[0], "issued command: /kill");
  EXPECT_EQ(local[1], "You died.");
  ASSERT_TRUE(env.open_form());
  EXPECT_EQ(env.open_form()->formname, kDeathFormName);
  const std::string shown = render_form(env.open_form()->text);
  EXPECT_NE(shown.find("# You died."), std::string::npos);
  EXPECT_NE(shown.find("[btn_respawn] Respawn"), std::string::npos);
  EXPECT_NE(shown.find("[btn_revive] Revive"), std::string::npos);

  // The press runs the whole round within the call: form input, respawn request, server action and
  // pump. The server's state can therefore be checked at once.
  ASSERT_TRUE(env.press("btn_revive").ok);
  EXPECT_TRUE(road.client->last_respawn.ok);
  EXPECT_FALSE(road.player().is_dead());
  EXPECT_FALSE(env.open_form());  // closed once the player is alive again
  EXPECT_EQ(road.player().get_meta().get_string("respawn_type"), "2");
  EXPECT_EQ(road.player().inventory().get_stack("main", 0).to_string(), "t:apple 4");
  EXPECT_EQ(road.player().inventory().get_stack("craft", 2).to_string(), "t:pebble 3");
  EXPECT_NEAR(road.player().get_pos().x, 5, 0.01);
  EXPECT_NEAR(road.player().get_pos().z, 5, 0.01);

  // A late second request reaches a living player and is refused; nothing changes.
  road.client->send_respawn(kRespawnModePlain);
  // A plain respawn would have emptied "main", so the apples checked next show that the refused
  // request did nothing.
  EXPECT_FALSE(road.client->last_respawn.ok);
  EXPECT_EQ(road.player().inventory().get_stack("main", 0).to_string(), "t:apple 4");

  road.ts().step(1.0);
  road.die();
  ASSERT_TRUE(env.open_form());
  ASSERT_TRUE(env.press("btn_respawn").ok);
  EXPECT_FALSE(road.player().is_dead());
  EXPECT_EQ(road.player().get_meta().get_string("respawn_type"), "1");
  // Both lists still held their stacks after the revive, so finding them empty is the work of this
  // second answer.
  EXPECT_TRUE(road.player().inventory().is_empty("main"));
  EXPECT_TRUE(road.player().inventory().is_empty("craft"));
  EXPECT_NEAR(road.player().get_pos().x, 0, 0.01);
  EXPECT_NEAR(road.player().get_pos().z, 0, 0.01);
}

TEST(DeathRoad, BackKeyCountsAsRespawn) {
  Road road;
  road.die();
  ASSERT_TRUE(road.env().close_form().ok);
  EXPECT_TRUE(road.client->last_respawn.ok);
  // The Respawn event carries the requested mode as text; "1" is the plain respawn.
  EXPECT_EQ(road.env().texts_of(ClientEventKind::Respawn), (std::vector<std::string>{"1"}));
  EXPECT_TRUE(road.player().inventory().is_empty("main"));
  EXPECT_NEAR(road.player().get_pos().x, 0, 0.01);
}

TEST(DeathRoad, APlayerWhoLeftWhileDeadSeesTheDeathFormOnJoiningAgain) {
  Road road;
  road.die();
  road.ts().leave("singleplayer");
  // The player leaves dead and the server restarts, so the death has to survive in what the server
  // stores.
  ASSERT_TRUE(road.ts().restart());
  road.ts().join("singleplayer");
  ASSERT_TRUE(road.player().is_dead());
  // A new client starts with its seen counters at 0, so its first pump delivers everything the
  // server has for this player, the death included.
  ConsoleClient again(road.ts(), "singleplayer", &road.app->shell, &road.client_settings);
  again.pump();
  // A single line: the death is reported once, and there is no echo because nothing was typed in
  // this client.
  EXPECT_EQ(again.env.texts_of(ClientEventKind::LocalChat), (std::vector<std::string>{"You died."}));
  ASSERT_TRUE(again.env.open_form());
  EXPECT_EQ(again.env.open_form()->formname, kDeathFormName);
  ASSERT_TRUE(again.env.press("btn_revive").ok);
  EXPECT_FALSE(road.player().is_dead());
  EXPECT_EQ(road.player().inventory().get_stack("main", 0).to_string(), "t:apple 4");

  // A living player joins without the death form.
  road.ts().leave("singleplayer");
  // The second restart comes after the revive, so being alive has to be stored just as being dead
  // was.
  ASSERT_TRUE(road.ts().restart());
  road.ts().join("singleplayer");
  ConsoleClient alive(road.ts(), "singleplayer", &road.app->shell, &road.client_settings);
  alive.pump();
  EXPECT_FALSE(alive.env.open_form());
  EXPECT_TRUE(alive.env.texts_of(ClientEventKind::Death).empty());
}

TEST(DeathRoad, GuiInfoArrivesAsANotice) {
  Road road;
  road.env().clear_events();
  chat_send_player_gui_info(road.app->server(), "singleplayer", "Position saved");
  // The message starts on the server, not in a client call, so nothing has pumped yet.
  road.client->pump();
  EXPECT_EQ(road.env().texts_of(ClientEventKind::Notice), (std::vector<std::string>{"Position saved"}));
  // The text must become a notice only, and not show up as an ordinary chat line too.
  EXPECT_TRUE(road.env().texts_of(ClientEventKind::Chat).empty());
}

}  // namespace
}  // namespace qv::builtin
