// The account, spawn, status-bar, force-load, profiler, free-standing inventory and
// announcement modules, through the real server.
#include <gtest/gtest.h>

#include "builtin/game/auth.h"
#include "builtin/game/detached.h"
#include "builtin/game/forceload.h"
#include "builtin/game/misc.h"
#include "builtin/game/profiler.h"
#include "builtin/game/spawn.h"
#include "builtin/game/statbars.h"
#include "builtin/game/tests/fixture.h"

namespace qv::builtin {
namespace {

using test::make_server;

// Each case starts its own server, because single-player mode and the admin name are start-up
// options. The third case is the control: on a shared server whose admin is "boss", alice gets
// interact but neither give nor server.
TEST(AuthTest, StandardGrantGivesSinglePlayerPrivilegesOnlyToTheSinglePlayerAndAdmin) {
  struct Case {
    bool singleplayer;
    const char* admin;
    const char* who;
    bool has_give, has_server;
  };
  const Case cases[] = {
      {true, "", "alice", true, true},      // single player: marked privileges only
      {false, "alice", "alice", true, true},  // admin: every privilege marked for the admin
      {false, "boss", "alice", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.who) + (c.singleplayer ? " single" : " shared"));
    auto ts = make_server({.singleplayer = c.singleplayer, .admin_name = c.admin});
    ts->join(c.who);
    const PrivSet held = ts->server().get_player_privs(c.who);
    EXPECT_TRUE(held.count("interact"));
    EXPECT_EQ(held.count("give") == 1, c.has_give);
    EXPECT_EQ(held.count("server") == 1, c.has_server);
    // In the first case this expects no noclip although server is held; in the second, alice is
    // the admin and must have it.
    EXPECT_EQ(held.count("noclip") == 1, !c.singleplayer && c.has_server);  // marked for admins only
  }
}

TEST(AuthTest, GrantStepsShapeEveryAnswerWithoutWritingBack) {
  // The defaults are cut down to one privilege, so whatever a step adds stands out in the answer.
  auto ts = make_server({.settings = {{"default_privs", "interact"}}});
  ts->join("alice");
  EXPECT_EQ(ts->server().get_player_privs("alice"), (PrivSet{"interact"}));
  // A step edits the set being answered, not the account. After this one, alice is reported with
  // fly and interact, while her stored entry still lists interact alone.
  ts->server().state<AuthState>().steps.push_back([](Server&, const std::string&, PrivSet& p) { p.insert("fly"); });
  EXPECT_EQ(ts->server().get_player_privs("alice"), (PrivSet{"fly", "interact"}));
  EXPECT_EQ(ts->server().auth().get_auth("alice")->privileges, (PrivSet{"interact"}));
}

TEST(AuthTest, PasswordsAreSaltedAndChecked) {
  auto ts = make_server();
  ASSERT_TRUE(create_account(ts->server(), "carol", "pw"));
  // A name that is taken is refused, even with the same password.
  EXPECT_FALSE(create_account(ts->server(), "carol", "pw"));
  EXPECT_TRUE(check_password(ts->server(), "carol", "pw"));
  EXPECT_FALSE(check_password(ts->server(), "carol", "other"));
  ASSERT_TRUE(create_account(ts->server(), "dave", "pw"));
  // Both accounts use "pw", so equal stored strings would mean that the salt is not chosen per
  // account.
  EXPECT_NE(ts->server().auth().get_auth("carol")->password, ts->server().auth().get_auth("dave")->password);
}

TEST(AuthTest, AnOldEntryIsRehashedAtTheNextSuccessfulLogin) {
  auto ts = make_server();
  // The first format: the salt "salt" in hex, and SHA-256 of "salt" + "erin" + "pw".
  const std::string old = "#sha256#73616c74#1717a4ab4c3c3a290451aa7c7d6f32028ea25f826e1ce95b41b05e7d1e15c92f";
  // The entry goes straight into the account store, so it keeps the old format until a login
  // touches it.
  ASSERT_TRUE(ts->server().auth().create_auth("erin", old, {"interact"}));
  EXPECT_FALSE(check_password(ts->server(), "erin", "wrong"));
  EXPECT_EQ(ts->server().auth().get_auth("erin")->password, old) << "a failed login changes nothing";
  EXPECT_TRUE(check_password(ts->server(), "erin", "pw"));
  const std::string now = ts->server().auth().get_auth("erin")->password;
  // The new string must begin with the argon2id marker; rfind with position 0 tests for a prefix.
  EXPECT_EQ(now.rfind("$argon2id$", 0), 0u) << now;
  // The second login goes against the new hash. Since a rehash would draw a new salt, the
  // unchanged string two lines down shows that none took place.
  EXPECT_TRUE(check_password(ts->server(), "erin", "pw"));
  EXPECT_EQ(ts->server().auth().get_auth("erin")->password, now) << "rehashed once";
  // The upgraded entry has to reach the file on disk, not just the copy in memory.
  EXPECT_NE(ts->dir().read("world/auth.txt").find("erin:$argon2id$"), std::string::npos);
}

TEST(PrivilegesTest, StandardPrivilegesAreRegisteredWithTheirFlags) {
  auto ts = make_server();
  const Registry& reg = ts->server().registry();
  for (const char* name : {"interact", "shout", "basic_privs", "privs", "teleport", "bring", "settime", "server",
                           "protection_bypass", "ban", "kick", "give", "password", "fly", "fast", "noclip", "debug",
                           "rollback"})
    EXPECT_NE(reg.privilege(name), nullptr) << name;
  // These flags decide the single-player grant: server is marked for it, while noclip and fly are
  // not.
  EXPECT_TRUE(reg.privilege("interact")->give_to_singleplayer);
  EXPECT_TRUE(reg.privilege("server")->give_to_singleplayer);
  EXPECT_FALSE(reg.privilege("noclip")->give_to_singleplayer);
  EXPECT_FALSE(reg.privilege("fly")->give_to_singleplayer);
}

TEST(SpawnTest, NewPlayerGoesToTheStaticSpawnpoint) {
  auto ts = make_server({.settings = {{"static_spawnpoint", "(3, 4, 5)"}}});
  ts->join("alice");
  EXPECT_EQ(ts->player("alice").get_pos(), (Vec3f{3, 4, 5}));
}

TEST(SpawnTest, WithoutSpawnpointASafeSpotNearTheOriginIsFound) {
  auto ts = make_server();
  // With the static point gone, the search for a safe place has to supply the position.
  ts->settings().remove("static_spawnpoint");
  // Lava at the origin column, a stone floor one column over.
  ts->set_layers({0, 0, 0}, {"ls"}, {{'l', "t:lava"}, {'s', "t:stone"}});
  // Nodes are centred on whole coordinates, so the stone at (1,0,0) has its top face at y = 0.5,
  // where the feet go. The origin column is passed over because of its lava.
  EXPECT_EQ(find_safe_spawn(ts->server()), (Vec3f{1, 0.5f, 0}));
}

TEST(SpawnTest, TheSpotFoundServesWhileItHoldsABody) {
  auto ts = make_server();
  ts->settings().remove("static_spawnpoint");
  // Along x this gives lava at 0 and stone at 1 and 2, which leaves a second safe column for the
  // last part of the test.
  ts->set_layers({0, 0, 0}, {"lss"}, {{'l', "t:lava"}, {'s', "t:stone"}});
  ts->join("alice");
  EXPECT_EQ(ts->player("alice").get_pos(), (Vec3f{1, 0.5f, 0}));
  ts->join("bob");
  // Bob gets the same spot although alice was placed there: another player does not make it unfit.
  EXPECT_EQ(ts->player("bob").get_pos(), (Vec3f{1, 0.5f, 0}));
  // Lava poured onto the spot: the next player goes to the next safe column.
  ts->set_layers({1, 1, 0}, {"l"}, {{'l', "t:lava"}});
  // The lava now fills the node above the stone at x = 1, so the remembered spot no longer holds a
  // body and the search moves on to x = 2.
  ts->join("carol");
  EXPECT_EQ(ts->player("carol").get_pos(), (Vec3f{2, 0.5f, 0}));
}

TEST(SpawnTest, RespawnHandlersMayKeepThePlayerInPlace) {
  auto ts = make_server({.settings = {{"static_spawnpoint", "(0, 7, 0)"}}});
  ts->join("alice");
  bool keep = true;
  // The handler captures keep by reference, so one registration serves both rounds of the loop.
  ts->server().state<SpawnState>().respawn_handlers.add([&keep](Server&, ObjectHandle) { return keep; }, "t");
  for (bool k : {true, false}) {
    keep = k;
    ts->teleport("alice", {9, 1, 9});
    ts->server().objects().set_hp(ts->server(), ts->ref("alice"), 0);
    ASSERT_TRUE(ts->server().respawn(ts->ref("alice"), 1).ok);
    // A true answer leaves alice where she died, at (9,1,9); a false one lets the move to the
    // static point (0,7,0) happen.
    EXPECT_EQ(ts->player("alice").get_pos(), k ? Vec3f(9, 1, 9) : Vec3f(0, 7, 0));
  }
}

TEST(StatbarsTest, BarsFollowHealthAndBreathAndHideWithoutDamage) {
  auto ts = make_server();
  ts->join("alice");
  Server& s = ts->server();
  // A reference into the state, not a copy, so the checks below see ids that later steps change.
  // An id of 0 means that no bar is shown.
  auto& ids = s.state<StatbarState>().players["alice"];
  ASSERT_NE(ids.health, 0u);
  EXPECT_EQ(ids.breath, 0u);  // full breath: no bar
  s.objects().set_hp(s, ts->ref("alice"), 7);
  // Health shows at once, without a step; the breath change and the damage setting are checked
  // after one.
  EXPECT_EQ(ts->player("alice").hud_get(ids.health)->number, 7u);
  s.objects().set_breath(ts->ref("alice"), 4);
  ts->step(0.1);
  ASSERT_NE(ids.breath, 0u);
  // Breath is shown doubled, 4 as 8, while health 7 is shown as 7.
  EXPECT_EQ(ts->player("alice").hud_get(ids.breath)->number, 8u);
  // Turning damage off takes both bars away at the next step, and their ids return to 0.
  ts->settings().set("enable_damage", "false");
  ts->step(0.1);
  EXPECT_EQ(ids.health, 0u);
  EXPECT_EQ(ids.breath, 0u);
}

TEST(ForceloadTest, LimitAndPersistence) {
  // The limit of 2 applies to blocks, not requests. Nodes (0,0,0) and (5,5,5) share a block, so
  // the first three calls use up two blocks, and x = 32 would need a third.
  auto ts = make_server({.settings = {{"max_forceloaded_blocks", "2"}}});
  Server& s = ts->server();
  EXPECT_TRUE(forceload_block(s, {0, 0, 0}));
  EXPECT_TRUE(forceload_block(s, {5, 5, 5}));  // same block
  EXPECT_TRUE(forceload_block(s, {16, 0, 0}));
  EXPECT_FALSE(forceload_block(s, {32, 0, 0}));
  // Passing true as the third argument does not get round the limit either.
  EXPECT_TRUE(forceload_block(s, {32, 0, 0}, true) == false);
  forceload_free_block(s, {0, 0, 0});
  // The block was requested twice and freed once, so it stays loaded next to the one at x = 16.
  EXPECT_EQ(forceloaded_count(s), 2u);  // one request of block (0,0,0) remains
  // The count must be the same after a restart, so the list has to be stored and read back.
  ASSERT_TRUE(ts->restart());
  EXPECT_EQ(forceloaded_count(ts->server()), 2u);
}

TEST(ForceloadTest, EntriesThatAreNoBlockOfTheWorldAreReportedAndTheFileKept) {
  auto ts = make_server();
  // The server is stopped while the file is replaced, so the restart is what reads the new text.
  ts->stop();
  // The first entry is good. The others fail in turn: x far outside any block range, a string in
  // place of a table, an x that is text, and an x with a fraction.
  const std::string text =
      "return {{[\"x\"] = 1, [\"y\"] = 2, [\"z\"] = 3, [\"count\"] = 1}, {[\"x\"] = 1e300, [\"y\"] = 0, [\"z\"] = 0}, "
      "\"text\", {[\"x\"] = \"a\", [\"y\"] = 0, [\"z\"] = 0}, {[\"x\"] = 0.5, [\"y\"] = 0, [\"z\"] = 0}}";
  ts->dir().write("world/force_loaded.txt", text);
  ASSERT_TRUE(ts->restart());
  ts->step(0.1);
  EXPECT_EQ(forceloaded_count(ts->server()), 1u);
  EXPECT_TRUE(ts->server().is_block_active({{1, 2, 3}}));
  // A bad coordinate turned into 0 would have forced this block, so it must stay inactive.
  EXPECT_FALSE(ts->server().is_block_active({{0, 0, 0}})) << "a bad entry forces no block";
  // Entries are numbered from 1 in the log, and one bad entry does not stop the later ones from
  // being checked.
  for (const char* entry : {"entry 2", "entry 3", "entry 4", "entry 5"})
    EXPECT_TRUE(ts->log_contains(LogLevel::Error, std::string("force_loaded.txt: ") + entry)) << entry;
  // The original text is kept byte for byte under a new name, so nothing is lost when the list is
  // saved again.
  EXPECT_EQ(ts->dir().read("world/force_loaded.txt.corrupt-1"), text);
}

TEST(ProfilerTest, CountsCallbacksPerModOnlyWhenLoaded) {
  auto ts = make_server({.settings = {{"profiler.load", "true"}}}, [](ModContext& ctx) {
    // An empty handler is enough: calls are counted per mod, and this one is listed under "t".
    ctx.on(ctx.server().events().on_step, [](Server&, float) {});
  });
  ts->join("alice");
  ts->server().set_player_privs("alice", {"server", "shout"});
  ts->step(1.0);
  const auto& by_mod = ts->server().state<ProfilerState>().by_mod;
  ASSERT_TRUE(by_mod.count("t"));
  EXPECT_GE(by_mod.at("t").calls, 10u);
  ts->chat("alice", "/profiler");
  EXPECT_NE(ts->chat_lines("alice").back().find("t: "), std::string::npos);

  auto plain = make_server();
  // Without the setting the command is not even registered.
  EXPECT_EQ(plain->server().registry().chatcommand("profiler"), nullptr);
}

TEST(DetachedTest, CreateAndRemove) {
  auto ts = make_server();
  DetachedInventory* d = create_detached_inventory(ts->server(), "trash", {}, "alice");
  ASSERT_NE(d, nullptr);
  d->inventory.set_size("main", 1);
  EXPECT_NE(get_detached_inventory(ts->server(), "trash"), nullptr);
  // The empty name is refused with a null result.
  EXPECT_EQ(create_detached_inventory(ts->server(), ""), nullptr);
  EXPECT_TRUE(remove_detached_inventory(ts->server(), "trash"));
  EXPECT_EQ(get_detached_inventory(ts->server(), "trash"), nullptr);
}

TEST(MiscTest, JoinAndLeaveAreAnnounced) {
  auto ts = make_server();
  ts->join("alice");
  ts->join("bob");
  ts->leave("bob");
  const auto lines = ts->chat_lines("alice");
  // Alice joined first and stayed, so her chat holds both of bob's notices; they are searched for
  // because other lines may stand around them.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "*** bob joined the game."), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "*** bob left the game."), lines.end());
}

TEST(MiscTest, PositionHashRoundTrips) {
  // The points mix signs and include -32768, the lowest signed 16-bit value, where a lost sign or
  // a carry between the packed coordinates would show.
  for (Vec3s p : {Vec3s{0, 0, 0}, Vec3s{-30912, 30927, 5}, Vec3s{1, -1, -32768}})
    EXPECT_EQ(get_position_from_hash(hash_node_position(p)), p);
}

}  // namespace
}  // namespace qv::builtin
