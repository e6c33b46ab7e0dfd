// The player model: joining players get the character, animations follow the controls, and
// attached players are left alone.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::default_::test {
namespace {

// Checks how a player's controls become an animation, first in choose_animation alone and then on
// a joined player in a running server. Death wins over whatever keys are held. In the server,
// controls take effect at the next step, so each change is followed by a short one, and the
// animations are told apart by their first frame. A player marked as attached is passed over by
// that step until the mark is taken away.
TEST(ChooseAnimation, FromControls) {
  struct Case {
    qv::PlayerControls c;
    bool dead;
    const char* anim;
  } cases[] = {
      {{}, false, "stand"},
      {{.up = true}, false, "walk"},
      {{.left = true, .dig = true}, false, "walk_mine"},
      {{.dig = true}, false, "mine"},
      {{.up = true}, true, "lay"},
  };
  for (const Case& c : cases) EXPECT_EQ(choose_animation(c.c, c.dead), c.anim);
}

TEST(PlayerModel, FollowsControlsUnlessAttached) {
  World w;
  w.join_near_origin();
  auto& ts = w.ts;
  qv::PlayerObject& p = ts.player("alice");
  EXPECT_EQ(p.properties().mesh, "character.b3d");
  EXPECT_EQ(p.properties().textures, std::vector<std::string>{"character.png"});
  EXPECT_EQ(p.get_animation().range.x, 0);
  EXPECT_EQ(p.get_animation().range.y, 79);
  EXPECT_EQ(p.get_inventory_formspec(), build_survival_form());
  p.set_player_control({.up = true});
  ts.step(0.1f);
  EXPECT_EQ(p.get_animation().range.x, 168);
  p.set_player_control({.up = true, .sneak = true});
  ts.step(0.1f);
  EXPECT_FLOAT_EQ(p.get_animation().speed, 15);
  // Seated: the step leaves the animation that was set.
  set_player_attached(ts.server(), "alice", true);
  player_set_animation(ts.server(), p.ref(), "sit");
  p.set_player_control({.dig = true});
  ts.step(0.1f);
  // Still the first frame of "sit". Had the step followed the dig key, it would be 189, the start
  // of "mine".
  EXPECT_EQ(p.get_animation().range.x, 81);
  EXPECT_TRUE(player_attached(ts.server(), "alice"));
  // The dig key is still held, so the next step goes straight to mining.
  set_player_attached(ts.server(), "alice", false);
  ts.step(0.1f);
  EXPECT_EQ(p.get_animation().range.x, 189);
  player_set_textures(ts.server(), p.ref(), {"skin.png", "armor.png", "wield.png"});
  EXPECT_EQ(p.properties().textures.size(), 3u);
}

}  // namespace
}  // namespace ashenvael::default_::test
