// The player model with this game's rules, and the join set-up: the character model, its
// first-person ranges and the hotbar images.
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::default_ {

// Forwards the game's player-model calls to the shared builtin module, which holds the per-player
// state, and sets that module up at load time. init_player passes the rules first, then registers
// the character model, then hooks join, leave and step, so the joining handler can count on a
// registered model. Handles reach the builtin setters directly, while the animation and attachment
// queries go by player name.
void player_register_model(Server& server, const std::string& model, PlayerModelDef def) {
  qv::builtin::player_register_model(server, model, std::move(def));
}

// A player without state gets a default PlayerAnimation. With state, each empty field leaves the
// default in place, so callers can't tell an unset model from the default one.
PlayerAnimation player_get_animation(Server& server, const std::string& player) {
  const qv::builtin::PlayerModelState* st = qv::builtin::player_model_state(server, player);
  PlayerAnimation out;
  if (!st) return out;
  if (!st->model.empty()) out.model = st->model;
  if (!st->animation.empty()) out.animation = st->animation;
  if (!st->textures.empty()) out.textures = st->textures;
  return out;
}

void player_set_model(Server& server, ObjectHandle player, const std::string& model) {
  qv::builtin::player_set_model(server, player, model);
}

void player_set_textures(Server& server, ObjectHandle player, std::vector<std::string> textures) {
  qv::builtin::player_set_textures(server, player, std::move(textures));
}

void player_set_animation(Server& server, ObjectHandle player, const std::string& animation,
                          std::optional<float> speed) {
  qv::builtin::player_set_animation(server, player, animation, speed);
}

void set_player_attached(Server& server, const std::string& player, bool attached) {
  qv::builtin::set_player_attached(server, player, attached);
}

bool player_attached(Server& server, const std::string& player) { return qv::builtin::player_attached(server, player); }

void init_player(qv::ModContext& ctx) {
  Server& server = ctx.server();
  // Since the model is told not to set first-person ranges, the join handler has to set them
  // itself. Leaving doesn't clear the attached flag either, which is why joining resets it.
  qv::builtin::set_player_model_rules(server, {.model_sets_body = false,
                                               .model_sets_first_person = false,
                                               .remember_unknown_model = true,
                                               .same_animation_ignores_speed = true,
                                               .sneak_slows_only_moves = true,
                                               .leave_clears_attached = false});
  player_register_model(server, kCharacterModel,
                        {.animation_speed = 30,
                         .textures = {"character.png"},
                         .animations = {{"stand", {0, 79}},
                                        {"sit", {81, 160}},
                                        {"lay", {162, 166}},
                                        {"walk", {168, 187}},
                                        {"mine", {189, 198}},
                                        {"walk_mine", {200, 219}}}});
  auto& events = server.events();
  ctx.on(events.on_joinplayer, [](Server& s, ObjectHandle player) {
    qv::PlayerObject* p = s.objects().get_player(player);
    if (!p) return;
    set_player_attached(s, p->name(), false);
    player_set_model(s, player, kCharacterModel);
    // These ranges repeat stand, walk, mine and walk_mine from the registration above, with the
    // same speed. Change both places together, or the player's own view and the model others see
    // drift apart.
    p->set_local_animation({.idle = {0, 79}, .walk = {168, 187}, .dig = {189, 198}, .walk_while_dig = {200, 219},
                            .speed = 30});
    p->hud_set_hotbar_image("ingame_hud_hotbar.png");
    p->hud_set_hotbar_selected_image("inv_cell_selected.png");
  });
  ctx.on(events.on_leaveplayer, [](Server& s, ObjectHandle player, bool) {
    // The lookup may give null, in which case there is no name to pass on and nothing is done.
    if (qv::PlayerObject* p = s.objects().get_player(player)) qv::builtin::player_model_leave(s, p->name());
  });
  ctx.on(events.on_step, [](Server& s, float) { qv::builtin::player_model_step(s); });
}

}  // namespace fernholt::default_
