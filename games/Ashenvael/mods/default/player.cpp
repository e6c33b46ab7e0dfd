// The player model with this game's rules: the body and first-person ranges follow the model,
// an unknown model is forgotten, sneaking halves every animation's speed. Joining players get
// the character model, the survival inventory form and the hotbar look.
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::default_ {

namespace {

// Serves both as the key the model is registered under in init_player and as the mesh given to
// joining players, so the two cannot drift apart.
constexpr const char* kCharacter = "character.b3d";

}  // namespace

std::string choose_animation(const qv::PlayerControls& c, bool dead) { return qv::builtin::choose_animation(c, dead); }

// Takes the definition by value and moves it on, so a caller's temporary with its texture and
// animation lists is not copied here.
void player_register_model(Server& server, const std::string& mesh, PlayerModelDef def) {
  qv::builtin::player_register_model(server, mesh, std::move(def));
}

void player_set_model(Server& server, ObjectHandle player, const std::string& mesh) {
  qv::builtin::player_set_model(server, player, mesh);
}

void player_set_textures(Server& server, ObjectHandle player, std::vector<std::string> textures) {
  qv::builtin::player_set_textures(server, player, std::move(textures));
}

void player_set_animation(Server& server, ObjectHandle player, const std::string& anim, float speed) {
  qv::builtin::player_set_animation(server, player, anim, speed);
}

void set_player_attached(Server& server, const std::string& name, bool attached) {
  qv::builtin::set_player_attached(server, name, attached);
}

bool player_attached(Server& server, const std::string& name) { return qv::builtin::player_attached(server, name); }

void init_player(qv::ModContext& ctx) {
  Server& server = ctx.server();
  // The empty braces leave each rule at its default value. This comes first, so the rules stand
  // before the model is registered and before any handler can run.
  qv::builtin::set_player_model_rules(server, {});
  // Ranges are first and last frame, both in one shared timeline. "walk" and "walk_mine" each span
  // 19 frames from start to end (187 - 168 and 219 - 200). At the base speed of 30, sneaking plays
  // them at 15.
  player_register_model(server, kCharacter,
                        {.animation_speed = 30,
                         .textures = {"character.png"},
                         .animations = {{"stand", {0, 79}},
                                        {"lay", {162, 166}},
                                        {"walk", {168, 187}},
                                        {"mine", {189, 198}},
                                        {"walk_mine", {200, 219}},
                                        {"sit", {81, 160}}}});
  auto& events = server.events();
  // The handle is looked up again here, and a handle that yields no player leaves everything
  // untouched.
  ctx.on(events.on_joinplayer, [](Server& s, ObjectHandle player) {
    qv::PlayerObject* p = s.objects().get_player(player);
    if (!p) return;
    player_set_model(s, player, kCharacter);
    p->set_inventory_formspec(s.state<DefaultState>().survival_form);
    p->hud_set_hotbar_image("gui_hotbar.png");
    p->hud_set_hotbar_selected_image("gui_hotbar_selected.png");
  });
  // The model state is dropped by name, and the name comes from the player object, so this works
  // only while the object can still be looked up.
  ctx.on(events.on_leaveplayer, [](Server& s, ObjectHandle player, bool) {
    if (qv::PlayerObject* p = s.objects().get_player(player)) qv::builtin::player_model_leave(s, p->name());
  });
  // The elapsed time is ignored, as the shared step takes only the server.
  ctx.on(events.on_step, [](Server& s, float) { qv::builtin::player_model_step(s); });
}

}  // namespace ashenvael::default_
