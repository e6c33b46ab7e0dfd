// A revive in each whole game as the app starts it: the revived player stays in the lava it died
// in and the lava burns. Fernholt's revive protection sets the health back to 20 at each whole
// second and prevents nothing in between; Ashenvael's revive keeps inventory and place and nothing more.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/games.h"
#include "testing/test_server.h"

namespace qv::app {
namespace {

TEST(Revive, TheLavaBurnsARevivedPlayerAndOnlyFernholtResetsTheHealth) {
  struct Case {
    const char* game;
    bool resets;
  } cases[] = {
      {"Ashenvael", false},
      {"Fernholt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    const GameEntry* game = find_game(c.game);
    ASSERT_TRUE(game);
    testing::TestServer ts(game->spec(), {.builtin_layer = builtin_layer(nullptr),
                                          .settings = {{"enable_damage", "true"}, {"disable_immune_spawn", "true"}}});
    ts.join("alice");
    ts.teleport("alice", {0, 1, 0});
    ts->set_node({0, 1, 0}, {"default:lava_source"});
    ts->set_node({0, 2, 0}, {"default:lava_source"});
    ts->objects().set_hp(ts.server(), ts.ref("alice"), 0);
    ASSERT_TRUE(ts->respawn(ts.ref("alice"), 2));
    ASSERT_FALSE(ts.player("alice").is_dead());
    EXPECT_NEAR(ts.player("alice").get_pos().y, 1, 0.01) << "still in the lava it died in";
    EXPECT_FALSE(ts.player("alice").get_armor_groups().count("immortal"));
    // The lava's blows and the resets of the first seconds, as the engine reports each change.
    int burns = 0, resets = 0;
    ts->events().on_hpchange.add(
        [&](Server&, ObjectHandle, int change, const HpChangeReason& reason) {
          burns += reason.type == HpChangeType::NodeDamage && change < 0;
          resets += change > 0;
        },
        "");
    for (int i = 0; i < 45 && !ts.player("alice").is_dead(); ++i) ts.step(0.1);
    EXPECT_GE(burns, 2);
    if (c.resets) {
      EXPECT_GE(resets, 2);
      EXPECT_FALSE(ts.player("alice").is_dead());
    } else {
      EXPECT_EQ(resets, 0);
    }
  }
}

}  // namespace
}  // namespace qv::app
