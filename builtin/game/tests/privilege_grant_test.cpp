#include "builtin/game/privilege_grant.h"

#include <gtest/gtest.h>

#include "builtin/game/auth.h"
#include "builtin/orvendel/tests/app_fixture.h"

namespace qv::builtin {
namespace {

using test::make_app_server;

TEST(PrivilegeGrant, FlyRule) {
  struct Case {
    std::optional<std::string> setting;
    bool creative;
    bool fly;
  };
  const Case kCases[] = {
      {std::nullopt, false, false}, {std::nullopt, true, false}, {"none", true, true}, {"none", false, false},
      {"false", false, true},       {"true", false, true},       {"", false, true},    {"None", false, true},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(fly_granted(c.setting, c.creative), c.fly) << c.setting.value_or("(unset)") << " " << c.creative;
}

// A privilege of a game that is never given to the single player (the race privileges).
void register_race_priv(ModContext& ctx) {
  ctx.registry().register_privilege("GAMEelf", {.description = "Elf", .give_to_singleplayer = false});
}

TEST(PrivilegeGrant, SinglePlayerHoldsMarkedPrivilegesEvenAfterRevoking) {
  auto app = make_app_server({.singleplayer = true}, register_race_priv);
  Server& s = app->server();
  app->ts->join("singleplayer");
  PrivSet held = s.get_player_privs("singleplayer");
  EXPECT_TRUE(held.count("give"));
  EXPECT_TRUE(held.count("settime"));
  EXPECT_FALSE(held.count("GAMEelf"));  // not marked for the single player
  EXPECT_FALSE(held.count("noclip"));
  ASSERT_TRUE(revoke_privs(s, "singleplayer", {"give", "interact"}));
  held = s.get_player_privs("singleplayer");
  EXPECT_TRUE(held.count("give"));
  EXPECT_TRUE(held.count("interact"));
  // Stored privileges that are not marked stay as stored.
  ASSERT_TRUE(grant_privs(s, "singleplayer", {"GAMEelf"}));
  EXPECT_TRUE(s.get_player_privs("singleplayer").count("GAMEelf"));
}

TEST(PrivilegeGrant, SharedWorldGivesThemOnlyToTheAdministrator) {
  auto app = make_app_server({.settings = {{"default_privs", "interact, shout"}}, .admin_name = "host"});
  Server& s = app->server();
  app->ts->join("host");
  app->ts->join("guest");
  EXPECT_EQ(s.get_player_privs("guest"), (PrivSet{"interact", "shout"}));
  const PrivSet host = s.get_player_privs("host");
  EXPECT_TRUE(host.count("give"));
  EXPECT_TRUE(host.count("settime"));
  // The administrator holds the single player's privileges, not those marked for admins only.
  EXPECT_FALSE(host.count("noclip"));
  ASSERT_TRUE(grant_privs(s, "guest", {"home"}));
  EXPECT_EQ(s.get_player_privs("guest"), (PrivSet{"home", "interact", "shout"}));
  EXPECT_TRUE(s.get_player_privs("nobody").empty());  // no account, nothing to compute
}

TEST(PrivilegeGrant, FlyFollowsTheSettingWhateverIsStored) {
  auto app = make_app_server({.singleplayer = true});
  Server& s = app->server();
  app->ts->join("singleplayer");
  auto fly = [&] { return s.get_player_privs("singleplayer").count("fly") == 1; };
  EXPECT_FALSE(fly());  // unset: nobody flies, not even the single player
  ASSERT_TRUE(grant_privs(s, "singleplayer", {"fly"}));
  EXPECT_FALSE(fly());
  EXPECT_TRUE(s.auth().get_auth("singleplayer")->privileges.count("fly"));  // the stored set changed

  s.settings().set(kFlyPrivSetting, "false");
  EXPECT_TRUE(fly());
  ASSERT_TRUE(revoke_privs(s, "singleplayer", {"fly"}));
  EXPECT_TRUE(fly());

  s.settings().set(kFlyPrivSetting, "none");
  EXPECT_FALSE(fly());
  s.settings().set("creative_mode", "true");
  EXPECT_TRUE(fly());  // not cached: the next answer sees the change
}

TEST(PrivilegeGrant, FlyForEveryPlayerOnASharedWorld) {
  auto app = make_app_server({.settings = {{kFlyPrivSetting, "false"}}});
  app->ts->join("guest");
  EXPECT_TRUE(app->server().get_player_privs("guest").count("fly"));
  EXPECT_TRUE(app->server().check_player_privs("guest", {"fly"}).first);
}

}  // namespace
}  // namespace qv::builtin
