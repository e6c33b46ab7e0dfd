// The fire sound areas both games share: the world cut into 6 × 6 × 6 cubes aligned to
// multiples of 6, each playing at most one looping sound at its centre, "fire_small" for 1 to 8
// flames and "fire_large" for 9 or more, switched only when the count crosses those bounds.
// Each game keeps its own table of playing sounds and gives its loudness.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/pos.h"
#include "engine/objects/events.h"
#include "engine/server/server.h"

namespace qv::builtin::fire_sounds {

// The edge of a sound area, in nodes.
constexpr int kAreaEdge = 6;
// Areas with at least this many flames play the large sound.
constexpr int kLargeFireFlames = 9;

struct AreaSound {
  SoundHandle handle = 0;
  std::string name;
};
// Keyed by the area's low corner.
using AreaSounds = std::unordered_map<Vec3s, AreaSound>;

struct AreaCorners {
  Vec3s p0, p1;
};
// The area holding pos: p0 at multiples of 6 (floor division), p1 = p0 + 5.
AreaCorners get_area_p0p1(Vec3s pos);

struct Loudness {
  float small_gain = 1.0f;
  float large_gain = 1.0f;
  float max_hear_distance = 32.0f;
};

// Counts the `flame` nodes in the area of pos and brings its sound in `sounds` up to date.
void update_area_sound(Server& server, AreaSounds& sounds, Vec3s pos, ContentId flame, const Loudness& loudness);

// A flame node as both Fernholt flames are made: drawn fire-like from an animated image (one loop
// a second), light 14, not walkable, built over, 4 damage a second, dropping nothing. A flame a
// player places calls `placed`, one a player digs `dug`, with its position (the game refreshes the
// area's sound there); a flame set or removed by a plain node change calls neither.
struct FlameLook {
  std::string description, inventory_image, animated_image;
  Groups groups;
};
NodeDef flame_node(const FlameLook& look, void (*placed)(Server&, Vec3s), void (*dug)(Server&, Vec3s));

}  // namespace qv::builtin::fire_sounds
