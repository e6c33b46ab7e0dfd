// Ore placement: "scatter", "sheet", "puff", "blob", "vein" and "stratum", in registration
// order, over a box of a content buffer. Draws come from the world seed, the ore's index and
// the box's lowest corner, so a chunk's ores do not depend on other chunks. Used per chunk by
// the generator and, over any area, by the "place every ore again" service.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/mapgen/registry.h"
#include "engine/world/voxel.h"

namespace qv {

struct OreArea {
  const VoxelBox& area;            // the buffer's layout
  std::vector<ContentId>& content;  // indexed by area
  std::vector<uint8_t>& param2;
  std::function<uint8_t(int x, int z)> biome;  // biome of a column; null = no biome filter
};

// Places every resolved ore inside [minp, maxp] (clipped to the buffer).
void generate_ores(const ResolvedMapgen& res, uint64_t world_seed, OreArea& target, Vec3s minp, Vec3s maxp);
// One ore; answers how many nodes it placed.
size_t generate_ore(const ResolvedOre& ore, uint64_t world_seed, OreArea& target, Vec3s minp, Vec3s maxp);

}  // namespace qv
