// Fernholt's player model through the server step: the join look, the animation picked from
// the controls (sneak halving walking and standing only, a new speed only on a change), death,
// attached players left alone, and unknown models shown as the flat picture.
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::default_ {
namespace {

struct ModelWorld : test::World {
  ModelWorld() { ref = join_near_origin("alice"); }
  qv::PlayerObject& p() { return ts.player("alice"); }
  void controls(bool walk, bool sneak, bool dig = false) {
    p().set_player_control({.up = walk, .sneak = sneak, .dig = dig});
    ts.step(0.1);
  }
  std::string anim() { return player_get_animation(server(), "alice").animation.value_or(""); }
  float speed() { return p().get_animation().speed; }
  qv::ObjectHandle ref;
};

TEST(FernholtPlayerModel, JoinShowsTheCharacterStandingAtThirtyFrames) {
  ModelWorld w;
  w.ts.step(0.1);
  EXPECT_EQ(w.p().properties().mesh, kCharacterModel);
  EXPECT_EQ(w.p().properties().textures, (std::vector<std::string>{"character.png"}));
  EXPECT_EQ(w.anim(), "stand");
  EXPECT_EQ(w.speed(), 30);
  EXPECT_EQ(w.p().get_animation().range, (qv::v2f{0, 79}));
  EXPECT_FALSE(player_attached(w.server(), "alice"));
}

TEST(FernholtPlayerModel, SneakHalvesWalkingAndStandingAndANewSpeedWaitsForAChange) {
  struct Step {
    bool walk, sneak, dig;
    const char* anim;
    float speed;
  } steps[] = {
      {true, true, false, "walk", 15},   // walking while sneaking
      {true, false, false, "walk", 30},  // releasing sneak while walking switches at once
      {true, true, false, "walk", 15},
      {false, true, false, "stand", 15},  // stopping while sneaking
      {false, false, false, "stand", 15},  // releasing sneak standing still keeps the speed
      {false, true, true, "mine", 30},    // mining plays at the model's own speed
      {true, false, true, "walk_mine", 30},
  };
  ModelWorld w;
  for (const Step& s : steps) {
    w.controls(s.walk, s.sneak, s.dig);
    EXPECT_EQ(w.anim(), s.anim) << s.anim << " " << s.speed;
    EXPECT_EQ(w.speed(), s.speed) << s.anim;
  }
}

TEST(FernholtPlayerModel, DeathLaysDownAttachedPlayersAreLeftAndRequestsForTheSameOrMissingAnimationChangeNothing) {
  ModelWorld w;
  w.controls(true, false);
  player_set_animation(w.server(), w.ref, "walk", 10.0f);
  EXPECT_EQ(w.speed(), 30);
  player_set_animation(w.server(), w.ref, "swim");
  EXPECT_EQ(w.anim(), "walk");
  set_player_attached(w.server(), "alice", true);
  player_set_animation(w.server(), w.ref, "sit", 30.0f);
  w.controls(true, true);
  EXPECT_EQ(w.anim(), "sit");
  set_player_attached(w.server(), "alice", false);
  w.ts->objects().set_hp(w.server(), w.ref, 0);
  w.controls(true, true);
  EXPECT_EQ(w.anim(), "lay");
  EXPECT_EQ(w.speed(), 30);
}

TEST(FernholtPlayerModel, AnUnknownModelShowsTheFlatPictureAndTheStepSkipsThePlayer) {
  ModelWorld w;
  player_set_textures(w.server(), w.ref, {"skin.png"});
  player_set_model(w.server(), w.ref, "nobody.x");
  EXPECT_EQ(w.p().properties().visual, "upright_sprite");
  EXPECT_EQ(w.p().properties().textures, (std::vector<std::string>{"player.png", "player_back.png"}));
  EXPECT_EQ(player_get_animation(w.server(), "alice").model, "nobody.x");
  const qv::Animation before = w.p().get_animation();
  w.controls(true, false);
  EXPECT_EQ(w.p().get_animation(), before);
  // The same model again changes nothing, not even the textures.
  player_set_model(w.server(), w.ref, kCharacterModel);
  EXPECT_EQ(w.p().properties().textures, (std::vector<std::string>{"skin.png"}));
  player_set_textures(w.server(), w.ref, {"other.png"});
  player_set_model(w.server(), w.ref, kCharacterModel);
  EXPECT_EQ(w.p().properties().textures, (std::vector<std::string>{"other.png"}));
}

}  // namespace
}  // namespace fernholt::default_
