// Ashenvael's mod `tnt`: explosions. `boom` blows a ragged sphere of nodes away, leaves nodes
// with a blast hook to decide their own fate, hurts and throws back players and entities, ejects
// the drops and shows flash, smoke and debris; `register_tnt` makes an explosive node and its lit
// variant; `burn` lights an explosive or gunpowder. The mod's own content: the bomb `tnt:tnt`
// (placed and lit, or thrown from the hand as `tnt:tnt_object`, which goes off 3 s later), the
// gunpowder trail that carries fire to explosives, and the centre marker `tnt:boom`.
//
// Explosions are on in single player unless `enable_tnt` is false, and on a server only when it
// is true. When they are off the mod registers nothing of its own and logs one line; the three
// operations stay callable: `register_tnt` registers an inert node (it cannot be lit and has no
// timer), `boom` and `burn` do nothing.
//
// Order of a blast: the sound, the centre marker (whatever stood there, protected or not), the
// count pass (every bomb within 2 folds into the blast and raises its radius, protected or not),
// the destruction pass written in one bulk write (light, liquids; metadata and timers of the
// replaced cells cleared, and the flames it writes get no timer, so they burn until put out), the
// falling check, the blast hooks in scan order, the objects in the damage radius, the ejection
// of the drops, the particles. State lives in one TntState per server.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/defs.h"
#include "engine/server/server.h"
#include "games/Ashenvael/mods/default/blast.h"

namespace ashenvael::tnt {

inline constexpr const char* kTnt = "tnt:tnt";
inline constexpr const char* kTntBurning = "tnt:tnt_burning";
inline constexpr const char* kBoom = "tnt:boom";
inline constexpr const char* kGunpowder = "tnt:gunpowder";
inline constexpr const char* kGunpowderBurning = "tnt:gunpowder_burning";
inline constexpr const char* kBombEntity = "tnt:tnt_object";
inline constexpr const char* kBurningSuffix = "_burning";

// The radius of `tnt:tnt` when the setting `tnt_radius` is unset, and the largest it takes
// (a blast reads a cube of 2R + 1 nodes a side; larger settings are clamped).
constexpr float kDefaultRadius = 3;
constexpr float kMaxRadiusSetting = 32;
// Fuses: a torch punch (the lit variant's own timer), `burn` and the thrown bomb.
constexpr float kTorchFuse = 4;
constexpr float kBurnFuse = 1;
constexpr float kBombFuse = 3;
// An explosive a blast reaches goes off this much later.
constexpr float kChainDelay = 0.1f;

// The record `register_tnt` takes; its blast fields are the blast definition `boom` takes.
struct TntDefinition {
  std::string name;  // without ":" it gets "tnt:"
  std::string description;
  std::string drawtype = "normal";
  std::string mesh;
  std::vector<qv::Tile> tiles;  // for the node and its lit variant alike
  qv::NodeBox selection_box;
  qv::NodeBox collision_box;
  std::function<void(qv::Server&, qv::Vec3s)> on_construct;
  decltype(qv::NodeDef::on_rightclick) on_rightclick;

  float radius = kDefaultRadius;
  // Unset: 2 × radius when registered; callers of `boom` give it.
  std::optional<float> damage_radius;
  bool ignore_protection = false;
  bool ignore_on_blast = false;
  bool disable_drops = false;
  bool disable_playerdamage = false;
};

// Item name to one merged stack; its count may pass the item's stack maximum.
using BlastDrops = std::map<std::string, qv::ItemStack>;

// One explosion at pos (any point: the blast works on the nearest node) with def's blast fields.
void boom(qv::Server& server, qv::Vec3f pos, const TntDefinition& def);
// Lights what is at pos: an explosive (group `tnt`) becomes its lit variant on a 1 s fuse,
// gunpowder starts burning; anything else stays.
void burn(qv::Server& server, qv::Vec3s pos);
// Registers the explosive def.name and, with explosions on, its lit variant name + "_burning",
// both in any mod's namespace.
void register_tnt(qv::Server& server, TntDefinition def);

// The blast radius R reached with base radius r0 when n explosives are folded together.
int folded_radius(float r0, int n);
// Whether explosions are on, from the game mode and `enable_tnt`.
bool explosions_enabled(bool singleplayer, const qv::Settings& settings);
// Whether they are on in this server (decided once, at the mod's load).
bool explosions_on(qv::Server& server);

// Per content id, what the blast decides by.
struct BlastNode {
  const qv::NodeDef* def = nullptr;  // null: no registered node
  int flammable = 0;
  const default_::BlastHook* hook = nullptr;
  bool door = false;  // a door's lower node, which carries the hidden node above it
};

struct TntState {
  std::optional<bool> enabled;  // decided at the mod's load (or the first registration before it)
  float radius = kDefaultRadius;
  // Built when every mod has loaded, so that a blast in the first step knows every node.
  std::vector<BlastNode> nodes;
  qv::ContentId air = qv::kContentAir, boom = qv::kContentIgnore, tnt = qv::kContentIgnore,
                tnt_burning = qv::kContentIgnore, flame = qv::kContentIgnore, door_hidden = qv::kContentIgnore;
  // Contents the falling check acts on (falling and attached nodes).
  qv::ContentFilter may_fall;
};

void init(qv::ModContext& ctx);

}  // namespace ashenvael::tnt
