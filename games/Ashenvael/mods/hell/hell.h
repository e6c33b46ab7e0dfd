// The Ashenvael mod `hell`: the band of the world from y -30000 to -20000 is an underground realm.
// Every new chunk reaching into the band is rebuilt whole as glowing sand cut by noise caves,
// open above and filled with lava in chunks whose top lies below -25000, and the ores are run
// again over it. Players inside the band see a dark red sky, checked every 10 s. Stored blocks of
// the band get lava geysers on exposed sand and lose their water at their first load after the
// handlers are known; a freshly rebuilt chunk is new, not stored, so it gets no geysers.
//
// Each player's flag says whether this mod last gave them the regular sky; a player not handled
// yet counts as not. So the first pass gives a player outside the regular sky, and a player who
// is inside without the flag (joined there, or walked in before any pass) is left as they are.
// The two console lines go to the server's standard output (an injectable sink).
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

// Work arrays of the chunk rebuild, kept from chunk to chunk.
struct RebuildScratch {
  qv::VoxelBuffer buffer;
  std::vector<qv::ContentId> content;
  std::vector<uint8_t> param2;
  std::optional<qv::FractalNoiseMap> caves;
};

struct State {
  float sky_color_timer = 0;
  std::map<std::string, bool, std::less<>> regular_sky;  // per player name; absent: false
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
