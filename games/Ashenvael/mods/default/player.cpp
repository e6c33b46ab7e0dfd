// The player model: registered models with their animations, each player's model, textures
// and running animation, and the model step that picks the animation from the controls
// (standing, walking, mining, both, lying when dead) unless the player is seated or riding.
// Joining players get the character model, the survival inventory form and the hotbar look.
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::default_ {

namespace {

constexpr const char* kCharacter = "character.b3d";

PlayerModelState* model_state(Server& server, ObjectHandle player) {
  qv::PlayerObject* p = server.objects().get_player(player);
  if (!p) return nullptr;
  return &server.state<DefaultState>().players[p->name()];
}

void apply_textures(qv::PlayerObject& p, const std::vector<std::string>& textures) {
  qv::ObjectProperties props = p.properties();
  props.textures = textures;
  p.set_properties(props);
}

void model_step(Server& server, float) {
  auto& st = server.state<DefaultState>();
  for (ObjectHandle ref : server.objects().get_connected_players()) {
    qv::PlayerObject* p = server.objects().get_player(ref);
    if (!p || st.attached.count(p->name())) continue;
    auto it = st.players.find(p->name());
    if (it == st.players.end() || it->second.model.empty()) continue;
    const auto model = st.models.find(it->second.model);
    if (model == st.models.end()) continue;
    const qv::PlayerControls& c = p->get_player_control();
    // Sneaking slows the animation with the walk.
    const float speed = c.sneak ? model->second.animation_speed / 2 : model->second.animation_speed;
    player_set_animation(server, ref, choose_animation(c, p->is_dead()), speed);
  }
}

}  // namespace

std::string choose_animation(const qv::PlayerControls& c, bool dead) {
  if (dead) return "lay";
  const bool walking = c.up || c.down || c.left || c.right;
  if (walking && c.dig) return "walk_mine";
  if (walking) return "walk";
  if (c.dig) return "mine";
  return "stand";
}

void player_register_model(Server& server, const std::string& mesh, PlayerModelDef def) {
  server.state<DefaultState>().models[mesh] = std::move(def);
}

void player_set_model(Server& server, ObjectHandle player, const std::string& mesh) {
  qv::PlayerObject* p = server.objects().get_player(player);
  PlayerModelState* ms = model_state(server, player);
  if (!p || !ms) return;
  auto& models = server.state<DefaultState>().models;
  auto it = models.find(mesh);
  qv::ObjectProperties props = p->properties();
  if (it == models.end()) {
    // An unknown model shows the plain upright picture.
    props.visual = "upright_sprite";
    props.mesh.clear();
    props.textures = {"player.png", "player_back.png"};
    props.visual_size = {1, 2};
    p->set_properties(props);
    ms->model.clear();
    ms->animation.clear();
    return;
  }
  if (ms->model == mesh) return;
  const PlayerModelDef& def = it->second;
  props.visual = "mesh";
  props.mesh = mesh;
  props.textures = ms->textures.empty() ? def.textures : ms->textures;
  props.visual_size = def.visual_size;
  props.collisionbox = def.collisionbox;
  props.stepheight = def.stepheight;
  props.eye_height = def.eye_height;
  p->set_properties(props);
  auto anim = [&def](const char* name) {
    auto a = def.animations.find(name);
    return a == def.animations.end() ? qv::v2f{} : qv::v2f{a->second.x, a->second.y};
  };
  p->set_local_animation({.idle = anim("stand"), .walk = anim("walk"), .dig = anim("mine"),
                          .walk_while_dig = anim("walk_mine"), .speed = def.animation_speed});
  ms->model = mesh;
  ms->animation.clear();
  player_set_animation(server, player, "stand", def.animation_speed);
}

void player_set_textures(Server& server, ObjectHandle player, std::vector<std::string> textures) {
  qv::PlayerObject* p = server.objects().get_player(player);
  PlayerModelState* ms = model_state(server, player);
  if (!p || !ms) return;
  const auto& models = server.state<DefaultState>().models;
  auto it = models.find(ms->model);
  ms->textures = std::move(textures);
  if (!ms->textures.empty())
    apply_textures(*p, ms->textures);
  else if (it != models.end())
    apply_textures(*p, it->second.textures);
}

void player_set_animation(Server& server, ObjectHandle player, const std::string& anim, float speed) {
  qv::PlayerObject* p = server.objects().get_player(player);
  PlayerModelState* ms = model_state(server, player);
  if (!p || !ms || ms->model.empty()) return;
  if (ms->animation == anim && ms->animation_speed == speed) return;
  const auto& models = server.state<DefaultState>().models;
  auto it = models.find(ms->model);
  if (it == models.end()) return;
  auto a = it->second.animations.find(anim);
  if (a == it->second.animations.end()) return;
  ms->animation = anim;
  ms->animation_speed = speed;
  p->set_animation({.range = {a->second.x, a->second.y}, .speed = speed, .blend = 0, .loop = true});
}

void set_player_attached(Server& server, const std::string& name, bool attached) {
  auto& set = server.state<DefaultState>().attached;
  if (attached)
    set.insert(name);
  else
    set.erase(name);
}

bool player_attached(Server& server, const std::string& name) {
  return server.state<DefaultState>().attached.count(name) != 0;
}

void init_player(qv::ModContext& ctx) {
  Server& server = ctx.server();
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
  ctx.on(events.on_joinplayer, [](Server& s, ObjectHandle player) {
    qv::PlayerObject* p = s.objects().get_player(player);
    if (!p) return;
    player_set_model(s, player, kCharacter);
    p->set_inventory_formspec(s.state<DefaultState>().survival_form);
    p->hud_set_hotbar_image("gui_hotbar.png");
    p->hud_set_hotbar_selected_image("gui_hotbar_selected.png");
  });
  ctx.on(events.on_leaveplayer, [](Server& s, ObjectHandle player, bool) {
    qv::PlayerObject* p = s.objects().get_player(player);
    if (!p) return;
    auto& st = s.state<DefaultState>();
    st.players.erase(p->name());
    st.attached.erase(p->name());
  });
  ctx.on(events.on_step, model_step);
}

}  // namespace ashenvael::default_
