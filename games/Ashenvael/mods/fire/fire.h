// Ashenvael's mod `fire`: the burning flame `fire:basic_flame` (spreads to flammable nodes next
// to it, burns them away, goes out when nothing is left to burn), the everlasting
// `fire:permanent_flame` a coal block carries, the tool `fire:flint_and_steel` that lights them,
// one looping fire sound per 6 × 6 × 6 area, and water, snow and ice that put flames out.
//
// Nodes take part through the groups `flammable`, `igniter` and `puts_out_fire`, and through
// the hooks below kept in a definition's `ext`. Whether fire spreads is read once at load
// (`enable_fire`, else the older `disable_fire`; both unset: on). State lives in one FireState
// per server; the area sounds are in memory only and empty at every start.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "builtin/game/fire_sounds.h"
#include "engine/core/pos.h"
#include "engine/objects/events.h"
#include "engine/server/server.h"
#include "engine/world/node_table.h"

namespace ashenvael::fire {

inline constexpr const char* kBasicFlame = "fire:basic_flame";
inline constexpr const char* kPermanentFlame = "fire:permanent_flame";
inline constexpr const char* kFlintAndSteel = "fire:flint_and_steel";

// The edge of a sound area, in nodes.
constexpr int kAreaEdge = qv::builtin::fire_sounds::kAreaEdge;
// A basic flame's timer runs a whole number of seconds in this range, both ends included.
constexpr int kFlameMinTime = 30;
constexpr int kFlameMaxTime = 60;
// Areas with at least this many basic flames play the large sound.
constexpr int kLargeFireFlames = qv::builtin::fire_sounds::kLargeFireFlames;
constexpr int kFlintAndSteelWear = 1000;
inline constexpr const char* kProtectedMessage = "This area is protected";

// Node hooks read by fire, attached to a definition's ext.
// Flint and steel calls on_ignite (pointed node, user) instead of lighting the node.
struct IgniteHook {
  std::function<void(qv::Server&, qv::Vec3s pos, qv::ObjectHandle igniter)> on_ignite;
};
// Spreading fire calls on_burn (burning node) instead of removing the node.
struct BurnHook {
  std::function<void(qv::Server&, qv::Vec3s pos)> on_burn;
};

// The looping sound an area plays.
using AreaSound = qv::builtin::fire_sounds::AreaSound;

struct FireState {
  bool enabled = true;
  // Keyed by the area's low corner.
  qv::builtin::fire_sounds::AreaSounds sounds;
  // Node sets the handlers look for among a node's neighbours, built when the mods are loaded.
  qv::ContentFilter flammable, puts_out_fire, air;
  qv::ContentId basic_flame = qv::kContentIgnore, permanent_flame = qv::kContentIgnore;
};

using AreaCorners = qv::builtin::fire_sounds::AreaCorners;
// The sound area holding pos: p0 at multiples of 6 (floor division), p1 = p0 + 5.
AreaCorners get_area_p0p1(qv::Vec3s pos);

// Brings the looping sound of the area holding pos up to date with the basic flames in it:
// none for 0, "fire_small" for 1 to 8, "fire_large" for 9 or more.
void update_sounds_around(qv::Server& server, qv::Vec3s pos);

// Whether fire spreads and burns, from the settings.
bool fire_enabled(const qv::Settings& settings);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::fire
