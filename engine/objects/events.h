// ClientEvents: what the server sends to one player's client, recorded by kind so tests can
// assert on it, and in the order it was sent (`order`) so the console client shows it as it
// happened: chat lines, forms shown and closed, HUD additions, changes and removals, sounds
// played, stopped and faded, particles and particle spawners, health changes with their
// reason, sky changes, tools of the player broken by wear, and the player's deaths (a death, or joining while dead: the client then
// shows its death screen). Also the sound and particle descriptions the ObjectManager routes.
//
// Routing (ObjectManager): a sound to_player reaches that player only; one with a position or
// an object reaches the players within max_hear_distance of it; one with neither reaches every
// connected player. Particles with a playername reach that player, others every connected
// player within kParticleSendRange of their position (spawners attached to an object: all).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/defs.h"
#include "engine/core/handle.h"
#include "engine/core/pos.h"
#include "engine/core/value.h"
#include "engine/objects/hud.h"

namespace qv {

constexpr float kParticleSendRange = 160.0f;

using SoundHandle = int32_t;  // > 0; 0 = none

struct SoundParams {
  std::optional<Vec3f> pos;
  ObjectHandle object;
  std::string to_player;
  std::string exclude_player;
  float gain = 1.0f;
  float pitch = 1.0f;
  float max_hear_distance = 32.0f;
  bool loop = false;
  float fade = 0.0f;  // > 0 fades in at this gain per second
};

struct ParticleDef {
  Vec3f pos, velocity, acceleration;
  float expirationtime = 1;
  float size = 1;
  bool collisiondetection = false;
  bool collision_removal = false;
  bool object_collision = false;
  bool vertical = false;
  std::string texture;
  std::string playername;
  int glow = 0;
  std::string node;  // node tile particles
  Value animation;   // as the client reads it
  Value extra;       // any further fields, passed on unchanged
};

struct ParticleSpawnerDef {
  int amount = 1;
  float time = 1;  // 0 = until deleted
  Vec3f minpos, maxpos, minvel, maxvel, minacc, maxacc;
  float minexptime = 1, maxexptime = 1;
  float minsize = 1, maxsize = 1;
  bool collisiondetection = false;
  bool collision_removal = false;
  bool object_collision = false;
  ObjectHandle attached;
  bool vertical = false;
  std::string texture;
  std::string playername;
  int glow = 0;
  std::string node;
  Value animation;
  Value extra;
};

struct ChatEvent {
  std::string text;
};

struct FormEvent {
  std::string formname;
  std::string formspec;  // "" = the form was closed
};

// A change names only the field and its new value (the element as it now is stays with the
// player: PlayerObject::hud_get), so a HUD that refreshes many lines a second records little.
struct HudEvent {
  enum class Kind { Add, Change, Remove } kind = Kind::Add;
  uint32_t id = 0;
  HudElement element;  // Add: the new element
  std::string field;   // Change
  Value value;         // Change
};

struct SoundEvent {
  enum class Kind { Play, Stop, Fade } kind = Kind::Play;
  SoundHandle handle = 0;
  SoundSpec spec;
  SoundParams params;
  float fade_step = 0, fade_gain = 0;  // Fade
};

struct ParticleEvent {
  enum class Kind { Particle, AddSpawner, DeleteSpawner } kind = Kind::Particle;
  uint32_t spawner_id = 0;
  ParticleDef particle;
  ParticleSpawnerDef spawner;
};

// A player's health changed: "fall", "node_damage NODE", "drown NODE", "punch by WHO",
// "set_hp", "respawn".
struct HealthEvent {
  int old_hp = 0, new_hp = 0;
  std::string reason;
};

// The sky, sun, moon, stars or clouds of a player changed: "sky type=plain", "sun visible=false".
struct SkyEvent {
  std::string text;
};

// A tool of the player broke: wear passed the end of its scale (Server::wear_tool). A stack
// emptied another way (a thrown boomerang, a tool turned into another item) is no break.
struct ToolBrokeEvent {
  std::string item;
};

enum class ClientEventType { Chat, Form, Hud, Sound, Particle, Health, Sky, ToolBroke };

struct ClientEventOrder {
  ClientEventType type;
  size_t index;  // into the list of that type
};

class ClientEvents {
 public:
  std::vector<ChatEvent> chat;
  std::vector<FormEvent> forms;
  std::vector<HudEvent> hud;
  std::vector<SoundEvent> sounds;
  std::vector<ParticleEvent> particles;
  int deaths = 0;  // times the client was told its player is dead
  std::vector<HealthEvent> health;
  std::vector<SkyEvent> sky;
  std::vector<ToolBrokeEvent> tools_broken;
  std::vector<ClientEventOrder> order;  // every event pushed, in the order sent

  void push(ChatEvent e) { add(chat, ClientEventType::Chat, std::move(e)); }
  void push(FormEvent e) { add(forms, ClientEventType::Form, std::move(e)); }
  void push(HudEvent e) { add(hud, ClientEventType::Hud, std::move(e)); }
  void push(SoundEvent e) { add(sounds, ClientEventType::Sound, std::move(e)); }
  // A sound played, made in place in the list: one copy of the sound for each listener.
  void push_sound_play(SoundHandle h, const SoundSpec& spec, const SoundParams& params) {
    order.push_back({ClientEventType::Sound, sounds.size()});
    sounds.emplace_back(SoundEvent::Kind::Play, h, spec, params);
  }
  void push(ParticleEvent e) { add(particles, ClientEventType::Particle, std::move(e)); }
  void push(HealthEvent e) { add(health, ClientEventType::Health, std::move(e)); }
  void push(SkyEvent e) { add(sky, ClientEventType::Sky, std::move(e)); }
  void push(ToolBrokeEvent e) { add(tools_broken, ClientEventType::ToolBroke, std::move(e)); }
  // A HUD change, made in place in the list: a HUD refreshing many lines sends thousands a second.
  void push_hud_change(uint32_t id, const std::string& field, Value value) {
    order.push_back({ClientEventType::Hud, hud.size()});
    HudEvent& e = hud.emplace_back();
    e.kind = HudEvent::Kind::Change;
    e.id = id;
    e.field = field;
    e.value = std::move(value);
  }
  bool empty() const {
    return chat.empty() && forms.empty() && hud.empty() && sounds.empty() && particles.empty() && health.empty() &&
           sky.empty() && tools_broken.empty() && deaths == 0;
  }

  // Empties every list and keeps their room, so a client taking its events every step does not
  // make the server allocate them again.
  void clear() {
    chat.clear();
    forms.clear();
    hud.clear();
    sounds.clear();
    particles.clear();
    deaths = 0;
    health.clear();
    sky.clear();
    tools_broken.clear();
    order.clear();
  }
  // Hands everything recorded to `out` (emptied first) and keeps out's room for what comes next:
  // a client that takes its events into the same buffer each step swaps two sets of lists.
  void take(ClientEvents& out) {
    out.clear();
    std::swap(*this, out);
  }
  // Short text lines for the console client ("sound default_dig_crumbly", "particle at (1,2,3)").
  std::vector<std::string> summary() const;

 private:
  template <class T>
  void add(std::vector<T>& list, ClientEventType type, T&& e) {
    order.push_back({type, list.size()});
    list.push_back(std::move(e));
  }
};

}  // namespace qv
