// A revive in each whole game as the app starts it: Fernholt's revived player is immune for a
// while where it died; Ashenvael's keeps inventory and place and nothing more, so lava burns at once.
#include <gtest/gtest.h>

#include "app/games.h"
#include "testing/test_server.h"

namespace qv::app {
namespace {

TEST(Revive, OnlyFernholtMakesARevivedPlayerImmune) {
  struct Case {
    const char* game;
    const char* lava;
    bool immune;
  } cases[] = {
      {"Ashenvael", "default:lava_source", false},
      {"Fernholt", "default:lava_source", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    const GameEntry* game = find_game(c.game);
    ASSERT_TRUE(game);
    testing::TestServer ts(game->spec(), {.builtin_layer = builtin_layer(nullptr),
                                          .settings = {{"enable_damage", "true"}, {"disable_immune_spawn", "true"}}});
    ts.join("alice");
    ts.teleport("alice", {0, 1, 0});
    ts->set_node({0, 1, 0}, {c.lava});
    ts->set_node({0, 2, 0}, {c.lava});
    ts->objects().set_hp(ts.server(), ts.ref("alice"), 0);
    ASSERT_TRUE(ts->respawn(ts.ref("alice"), 2));
    PlayerObject& p = ts.player("alice");
    ASSERT_FALSE(p.is_dead());
    EXPECT_NEAR(p.get_pos().y, 1, 0.01) << "still in the lava it died in";
    EXPECT_EQ(p.get_armor_groups().count("immortal") != 0, c.immune);
    const int before = p.get_hp();
    ts.step(2, 0.1f);
    if (c.immune)
      EXPECT_EQ(ts.player("alice").get_hp(), before);
    else
      EXPECT_LT(ts.player("alice").get_hp(), before);
  }
}

}  // namespace
}  // namespace qv::app
