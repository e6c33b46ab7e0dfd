/*
 * Drives deaths and respawns on an app test server to pin down what each respawn mode does to
 * inventory and position. The shared kit mod gives apples to new players and a pebble on respawn,
 * so the stack found in a slot shows whether the emptying ran before or after the game's handlers.
 * One case skips the server and checks the revive test on a bare player object.
 */
#include "builtin/game/respawn_policy.h"

#include <gtest/gtest.h>

#include "builtin/orvendel/tests/app_fixture.h"

namespace qv::builtin {
namespace {

using test::app_test_mod;
using test::make_app_server;

// A game mod that hands out a starting item and, on respawn, a token.
ModSpec giving_mod() {
  // The respawn handler returns false, and the plain-respawn test still expects the player at the
  // spawn point afterwards.
  return app_test_mod("kit", [](ModContext& ctx) {
    ctx.on(ctx.server().events().on_newplayer, [](Server& s, ObjectHandle p) { s.give_item(p, ItemStack("t:apple", 3)); });
    ctx.on(ctx.server().events().on_respawnplayer, [](Server& s, ObjectHandle p) {
      s.give_item(p, ItemStack("t:pebble", 1));
      return false;
    });
  });
}

void kill(testing::TestServer& ts, const std::string& name) {
  ts->objects().set_hp(ts.server(), ts.ref(name), 0);
  ASSERT_TRUE(ts.player(name).is_dead());
}

TEST(RespawnPolicy, NewPlayerIsEmptiedBeforeTheGameHandsOutItems) {
  auto app = make_app_server({}, {}, {giving_mod()});
  auto& ts = *app->ts;
  ts.join("erin");
  const PlayerObject& p = ts.player("erin");
  // Emptying after the hand-out would leave this slot blank, so the three apples prove the order.
  EXPECT_EQ(p.inventory().get_stack("main", 0).to_string(), "t:apple 3");
  EXPECT_TRUE(p.inventory().is_empty("craft"));
  EXPECT_EQ(p.get_meta().get_string(kRespawnTypeAttribute), "");
}

struct Kept {
  // main0 and craft0 hold what was found in slots 5 and 1, armor0 what was in slot 0; an emptied
  // slot reads as "".
  std::string main0, craft0, armor0;
  Vec3f pos;
};

Kept die_and_respawn(int mode) {
  auto app = make_app_server({},
                             [](ModContext& ctx) {
                               // The extra list gets its two slots at join, before the armor stack
                               // is placed below.
                               ctx.on(ctx.server().events().on_joinplayer,
                                      [](Server& s, ObjectHandle p) { s.player(p)->inventory().set_size("armor", 2); });
                             },
                             {giving_mod()});
  auto& ts = *app->ts;
  ts.join("finn");
  PlayerObject& p = ts.player("finn");
  // Slot 5 keeps clear of slot 0, where the kit's gifts land, so the result shows only what the
  // respawn did to this stack.
  p.inventory().set_stack("main", 5, ItemStack("t:stone", 20));
  p.inventory().set_stack("craft", 1, ItemStack("t:stone", 2));
  p.inventory().set_stack("armor", 0, ItemStack("t:stone", 1));
  ts.teleport("finn", {7, 1, -3});
  kill(ts, "finn");
  EXPECT_TRUE(ts->respawn(ts.ref("finn"), mode).ok);
  const PlayerObject& q = ts.player("finn");
  EXPECT_EQ(q.inventory().get_size("main"), p.inventory().get_size("main"));  // sizes unchanged
  return {q.inventory().get_stack("main", 5).to_string(), q.inventory().get_stack("craft", 1).to_string(),
          q.inventory().get_stack("armor", 0).to_string(), q.get_pos()};
}

TEST(RespawnPolicy, PlainRespawnEmptiesMainAndCraftAndGoesToSpawn) {
  Kept k = die_and_respawn(1);
  EXPECT_EQ(k.main0, "");
  EXPECT_EQ(k.craft0, "");
  EXPECT_EQ(k.armor0, "t:stone");  // other lists are not touched
  EXPECT_NEAR(k.pos.x, 0, 0.01);
  EXPECT_NEAR(k.pos.z, 0, 0.01);
}

TEST(RespawnPolicy, ReviveKeepsInventoryAndPlace) {
  Kept k = die_and_respawn(2);
  EXPECT_EQ(k.main0, "t:stone 20");
  EXPECT_EQ(k.craft0, "t:stone 2");
  EXPECT_NEAR(k.pos.x, 7, 0.01);
  EXPECT_NEAR(k.pos.z, -3, 0.01);
}

TEST(RespawnPolicy, GameRespawnHandlersRunAfterTheEmptying) {
  auto app = make_app_server({}, {}, {giving_mod()});
  auto& ts = *app->ts;
  ts.join("gus");
  kill(ts, "gus");
  ASSERT_TRUE(ts->respawn(ts.ref("gus"), 1).ok);
  const Inventory& inv = ts.player("gus").inventory();
  // Apples left from the join would push the pebble elsewhere, and a later emptying would have
  // removed it.
  EXPECT_EQ(inv.get_stack("main", 0).to_string(), "t:pebble");
  EXPECT_EQ(inv.get_stack("main", 1).to_string(), "");
}

TEST(RespawnPolicy, OnlyExactlyTwoIsARevive) {
  struct Case {
    const char* attr;
    bool revive;
  };
  // The attribute is compared as text: "2 " and "02" would both parse to the number 2, yet neither
  // is a revive.
  const Case kCases[] = {{"2", true}, {"1", false}, {"", false}, {"2 ", false}, {"02", false}, {"true", false}};
  for (const auto& c : kCases) {
    PlayerObject p("h");
    p.get_meta().set_string(kRespawnTypeAttribute, c.attr);
    EXPECT_EQ(is_revive(p), c.revive) << c.attr;
  }
}

TEST(RespawnPolicy, LivingPlayerCannotRespawn) {
  auto app = make_app_server();
  auto& ts = *app->ts;
  ts.join("ivy");
  ts.player("ivy").inventory().set_stack("main", 0, ItemStack("t:stone", 1));
  EXPECT_FALSE(ts->respawn(ts.ref("ivy"), 1).ok);
  // A refused respawn must also leave the inventory alone, so the emptying may not run before the
  // check for death.
  EXPECT_EQ(ts.player("ivy").inventory().get_stack("main", 0).to_string(), "t:stone");
}

}  // namespace
}  // namespace qv::builtin
