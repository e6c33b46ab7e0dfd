// The Ashenvael mod `music`: now and then one of three tracks plays to one player, a boss theme
// beside boss spawner blocks, a village theme among roof slabs and straw, and a rare ambient theme
// anywhere. At most one track plays on the whole server at a time. Played music is a sound event
// to that player alone; the setting `music` 0 switches the mod off. What is near a player is
// counted in every step; a count stands while no node of the blocks its box touches changes.
#pragma once

#include <array>
#include <cstdint>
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
};

// The map blocks a player's box touched at its last count, as the count saw them: a block's serial
// names its stay in the map and its content version moves with every node change, so while the
// box's corner and every stamp hold, nothing in the box has changed and the count stands.
struct BlockStamp {
  uint64_t serial = 0, content_version = 0;  // serial 0: the block was not loaded
  bool operator==(const BlockStamp&) const = default;
};
struct Count {
  Nearby nearby;
  qv::Vec3s corner;
  std::array<BlockStamp, 8> blocks;  // a box of 11 x 9 x 11 touches at most 2 x 2 x 2 blocks
};

// The mod's state, one per server, in memory only.
struct State {
  std::optional<Track> pending;
  bool playing = false;
  std::map<std::string, Count> counts;  // by player name
};

// Counts the blocks in the box from (x - 5, y - 3, z - 5) to (x + 5, y + 5, z + 5) around pos.
Nearby count_nearby(qv::Server& server, qv::Vec3f pos);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::music
