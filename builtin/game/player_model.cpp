/*
 * Keeps each player's model, textures and animation in per-server state and pushes changes to the
 * player object. Models are registered by mesh name, a player is then given one, and
 * player_model_step picks an animation from the controls on each call. PlayerModelRules selects
 * between variants of this behaviour. State is keyed by player name and lasts until
 * player_model_leave drops it. Attached players are skipped by the step, so their animation is
 * left to whoever attached them.
 */
#include "builtin/game/player_model.h"

namespace qv::builtin {

namespace {

PlayerModels& models_of(Server& server) { return server.state<PlayerModels>(); }

PlayerModelState* state_of(Server& server, ObjectHandle player) {
  PlayerObject* p = server.objects().get_player(player);
  // The index operator creates an empty state at first use, so a live player always gets one; null
  // means the handle is no player.
  return p ? &models_of(server).players[p->name()] : nullptr;
}

void apply_textures(PlayerObject& p, const std::vector<std::string>& textures) {
  ObjectProperties props = p.properties();
  props.textures = textures;
  p.set_properties(props);
}

void show_sprite(PlayerObject& p) {
  ObjectProperties props = p.properties();
  props.visual = "upright_sprite";
  props.mesh.clear();
  props.textures = {"player.png", "player_back.png"};
  props.visual_size = {1, 2};
  p.set_properties(props);
}

}  // namespace

void set_player_model_rules(Server& server, PlayerModelRules rules) { models_of(server).rules = rules; }

void player_register_model(Server& server, const std::string& mesh, PlayerModelDef def) {
  models_of(server).models[mesh] = std::move(def);
}

const PlayerModelState* player_model_state(Server& server, const std::string& name) {
  const auto& players = models_of(server).players;
  // Uses find, unlike state_of, so that asking about a name does not create a state. The pointer
  // is valid only until player_model_leave erases the entry.
  auto it = players.find(name);
  return it == players.end() ? nullptr : &it->second;
}

void player_set_model(Server& server, ObjectHandle player, const std::string& mesh) {
  PlayerObject* p = server.objects().get_player(player);
  PlayerModelState* ms = state_of(server, player);
  if (!p || !ms) return;
  PlayerModels& all = models_of(server);
  auto it = all.models.find(mesh);
  if (it == all.models.end()) {
    show_sprite(*p);
    // With either value player_set_animation finds no registered model and returns, so the sprite
    // is not animated.
    ms->model = all.rules.remember_unknown_model ? mesh : "";
    ms->animation.clear();
    return;
  }
  if (ms->model == mesh) return;
  const PlayerModelDef& def = it->second;
  ObjectProperties props = p->properties();
  props.visual = "mesh";
  props.mesh = mesh;
  // Textures set for this player outlast a change of model; the model's own serve only when there
  // are none.
  props.textures = ms->textures.empty() ? def.textures : ms->textures;
  props.visual_size = def.visual_size;
  if (all.rules.model_sets_body) {
    props.collisionbox = def.collisionbox;
    props.stepheight = def.stepheight;
    props.eye_height = def.eye_height;
  }
  p->set_properties(props);
  if (all.rules.model_sets_first_person) {
    auto range = [&def](const char* name) {
      // An animation the model lacks becomes an empty range rather than an error.
      auto a = def.animations.find(name);
      return a == def.animations.end() ? v2f{} : v2f{a->second.x, a->second.y};
    };
    p->set_local_animation({.idle = range("stand"),
                            .walk = range("walk"),
                            .dig = range("mine"),
                            .walk_while_dig = range("walk_mine"),
                            .speed = def.animation_speed});
  }
  // The order matters: player_set_animation looks the model up through ms->model, and the cleared
  // name keeps "stand" from being skipped as already playing.
  ms->model = mesh;
  ms->animation.clear();
  player_set_animation(server, player, "stand");
}

void player_set_textures(Server& server, ObjectHandle player, std::vector<std::string> textures) {
  PlayerObject* p = server.objects().get_player(player);
  PlayerModelState* ms = state_of(server, player);
  if (!p || !ms) return;
  const auto& models = models_of(server).models;
  auto it = models.find(ms->model);
  ms->textures = std::move(textures);
  // An empty list goes back to the model's own textures; when the model is not registered either,
  // the object keeps what it shows.
  if (!ms->textures.empty())
    apply_textures(*p, ms->textures);
  else if (it != models.end())
    apply_textures(*p, it->second.textures);
}

void player_set_animation(Server& server, ObjectHandle player, const std::string& anim, std::optional<float> speed) {
  PlayerObject* p = server.objects().get_player(player);
  PlayerModelState* ms = state_of(server, player);
  if (!p || !ms || ms->model.empty()) return;
  const PlayerModels& all = models_of(server);
  auto it = all.models.find(ms->model);
  if (it == all.models.end()) return;
  const float s = speed ? *speed : it->second.animation_speed;
  // Skips a repeat, since the step asks for an animation on every call. Under
  // same_animation_ignores_speed a change of speed alone is skipped too.
  if (ms->animation == anim && (all.rules.same_animation_ignores_speed || ms->animation_speed == s)) return;
  auto a = it->second.animations.find(anim);
  // A name the model does not define leaves the current animation running and the state unchanged.
  if (a == it->second.animations.end()) return;
  ms->animation = anim;
  ms->animation_speed = s;
  p->set_animation({.range = {a->second.x, a->second.y}, .speed = s, .blend = 0, .loop = true});
}

void set_player_attached(Server& server, const std::string& name, bool attached) {
  auto& set = models_of(server).attached;
  if (attached)
    set.insert(name);
  else
    set.erase(name);
}

bool player_attached(Server& server, const std::string& name) { return models_of(server).attached.count(name) != 0; }

std::string choose_animation(const PlayerControls& c, bool dead) {
  if (dead) return "lay";
  const bool walking = c.up || c.down || c.left || c.right;
  if (walking && c.dig) return "walk_mine";
  if (walking) return "walk";
  if (c.dig) return "mine";
  return "stand";
}

void player_model_step(Server& server) {
  PlayerModels& all = models_of(server);
  for (ObjectHandle ref : server.objects().get_connected_players()) {
    PlayerObject* p = server.objects().get_player(ref);
    if (!p || all.attached.count(p->name())) continue;
    auto st = all.players.find(p->name());
    if (st == all.players.end() || st->second.model.empty()) continue;
    const auto model = all.models.find(st->second.model);
    if (model == all.models.end()) continue;
    const PlayerControls& c = p->get_player_control();
    // A model speed of 0 or less falls back to 30, so sneaking gives 15.
    const float own = model->second.animation_speed > 0 ? model->second.animation_speed : 30;
    const float speed = c.sneak ? own / 2 : own;
    const std::string anim = choose_animation(c, p->is_dead());
    if (!all.rules.sneak_slows_only_moves) {
      player_set_animation(server, ref, anim, speed);
      continue;
    }
    const bool walking = anim == "walk" || anim == "walk_mine";
    if (walking && c.sneak != st->second.sneak) {
      // Forgetting the name forces player_set_animation to apply the new speed even when the rules
      // ignore speed changes. The stored sneak value changes only while walking, so a switch made
      // standing still is noticed at the next walk.
      st->second.animation.clear();
      st->second.sneak = c.sneak;
    }
    // Lying and mining run at full speed here even while sneaking; walking, walk_mine and standing
    // get the halved speed.
    player_set_animation(server, ref, anim, anim == "lay" || anim == "mine" ? own : speed);
  }
}

void player_model_leave(Server& server, const std::string& name) {
  PlayerModels& all = models_of(server);
  // The chosen model and textures go with the state, so a returning player starts empty. The
  // attached mark stays unless the rules clear it.
  all.players.erase(name);
  if (all.rules.leave_clears_attached) all.attached.erase(name);
}

}  // namespace qv::builtin
