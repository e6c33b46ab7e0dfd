// The Ashenvael mod `music`: now and then one of three tracks plays to one player, a boss theme
// beside boss spawner blocks, a village theme among roof slabs and straw, and a rare ambient theme
// anywhere. At most one track plays on the whole server at a time. Played music is a sound event
// to that player alone; the setting `music` 0 switches the mod off.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/server/server.h"

namespace ashenvael::music {

struct Track {
  std::string name;
  double length = 0;  // seconds
  float gain = 1;
};

inline const Track kBossTrack{"Hollowmarch", 105, 0.8f};
inline const Track kVillageTrack{"Rookmeadow", 93, 1};
inline const Track kAmbientTrack{"Lanternfall", 75, 1};
inline constexpr int kVillageChance = 5000;
inline constexpr int kAmbientChance = 10000;

// What is near one player: boss spawner blocks and village blocks in its box.
struct Nearby {
  int boss = 0, village = 0;
  double counted_at = -1;  // game time of the count
};

// The mod's state, one per server, in memory only.
struct State {
  std::optional<Track> pending;
  bool playing = false;
  std::map<std::string, Nearby> nearby;  // by player name
};

// Counts the blocks in the box from (x - 5, y - 3, z - 5) to (x + 5, y + 5, z + 5) around pos.
Nearby count_nearby(qv::Server& server, qv::Vec3f pos);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::music
