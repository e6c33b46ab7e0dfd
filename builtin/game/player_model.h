// The player model layer both games share: registered models with their named animation ranges,
// each player's model, textures and running animation, the "attached" flag of seated, lying or
// riding players, and the per-step pick of the animation from what the player does.
// Each game sets its rules once (set_player_model_rules); state lives in one PlayerModels per
// server and in memory only.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/server/server.h"

namespace qv::builtin {

struct ModelAnimation {
  float x = 0, y = 0;  // first and last frame
};

struct PlayerModelDef {
  float animation_speed = 30;
  std::vector<std::string> textures;
  std::map<std::string, ModelAnimation> animations;
  v2f visual_size{1, 1};
  Box collisionbox{-0.3f, 0.0f, -0.3f, 0.3f, 1.7f, 0.3f};
  float stepheight = 0.6f;
  float eye_height = 1.47f;
};

struct PlayerModelRules {
  // The body (collision box, step height, eye height) follows the model.
  bool model_sets_body = true;
  // The first-person ranges (idle, walk, dig, walk while digging) follow the model.
  bool model_sets_first_person = true;
  // A model name without a definition is still remembered (the step then skips the player);
  // otherwise it is forgotten.
  bool remember_unknown_model = false;
  // A request for the animation already playing changes nothing even at another speed.
  bool same_animation_ignores_speed = false;
  // The step: lying and mining play at the model's speed (sneak halves only the others), and a
  // change of sneak while walking restarts the walk at the new speed.
  bool sneak_slows_only_moves = false;
  bool leave_clears_attached = true;
};

struct PlayerModelState {
  std::string model;
  std::vector<std::string> textures;
  std::string animation;
  float animation_speed = 0;
  bool sneak = false;  // the sneak state seen last while walking
};

struct PlayerModels {
  PlayerModelRules rules;
  std::map<std::string, PlayerModelDef> models;
  std::map<std::string, PlayerModelState, std::less<>> players;
  std::set<std::string, std::less<>> attached;
};

void set_player_model_rules(Server& server, PlayerModelRules rules);
void player_register_model(Server& server, const std::string& mesh, PlayerModelDef def);
const PlayerModelState* player_model_state(Server& server, const std::string& name);
// An unknown model shows the flat two-sided picture "player.png" / "player_back.png".
void player_set_model(Server& server, ObjectHandle player, const std::string& mesh);
// Skin, armour and wielded-item layers; an empty list restores the model's textures.
void player_set_textures(Server& server, ObjectHandle player, std::vector<std::string> textures);
// Plays the model's range for the animation at the speed (the model's when unset); nothing when
// the model lacks it or it runs already.
void player_set_animation(Server& server, ObjectHandle player, const std::string& anim,
                          std::optional<float> speed = std::nullopt);
// While set, the step leaves the player's animation alone.
void set_player_attached(Server& server, const std::string& name, bool attached);
bool player_attached(Server& server, const std::string& name);
// The animation for a player's controls: lying when dead, then walking (and mining), mining, standing.
std::string choose_animation(const PlayerControls& controls, bool dead);
// Picks each connected player's animation (skipping attached players and unknown models).
void player_model_step(Server& server);
// Forgets a leaving player's model, textures and animation.
void player_model_leave(Server& server, const std::string& name);

}  // namespace qv::builtin
