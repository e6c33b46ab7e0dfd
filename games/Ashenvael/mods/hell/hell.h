// The Ashenvael mod `hell`: the band of the world from y -30000 to -20000 is an underground realm.
// Every new chunk reaching into the band is rebuilt whole as glowing sand cut by noise caves,
// open above and filled with lava in chunks whose top lies below -25000, and the ores are run
// again over it. Players inside the band see a dark red sky, checked every 10 s. Stored blocks of
// the band get lava geysers on exposed sand and lose their water at their first load after the
// handlers are known; a freshly rebuilt chunk is new, not stored, so it gets no geysers.
//
// The sky flag of a player is unknown until the first pass, which then sets what the position
// needs. The two console lines go to the server's standard output (an injectable sink).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/random/noise.h"
#include "engine/world/voxel.h"

#include "engine/server/server.h"

namespace ashenvael::hell {

inline constexpr int kTop = -20000, kBottom = -30000, kLavaLevel = -25000;
inline constexpr float kSkyInterval = 10.0f;
inline constexpr int kGeyserChance = 500;

enum class Sky { Unknown, Regular, Red };

// Work arrays of the chunk rebuild, kept from chunk to chunk.
struct RebuildScratch {
  qv::VoxelBuffer buffer;
  std::vector<qv::ContentId> content;
  std::vector<uint8_t> param2;
  std::optional<qv::FractalNoiseMap> caves;
};

struct State {
  float sky_color_timer = 0;
  std::map<std::string, Sky, std::less<>> sky;  // per player name
  std::function<void(const std::string&)> print;  // standard output unless a test sets it
  RebuildScratch rebuild;
};

// Strictly inside the band.
inline bool in_band(double y) { return y > kBottom && y < kTop; }

// Rebuilds the chunk [minp, maxp] when it reaches into the band (the map-chunk handler).
void rebuild_chunk(qv::Server& server, qv::Vec3s minp, qv::Vec3s maxp);
// The geyser rule for one sand node.
void maybe_geyser(qv::Server& server, qv::Vec3s pos);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::hell
