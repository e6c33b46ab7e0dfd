// The noise buffers of one ChunkGenerator (private to the generator's source files).
#pragma once

#include <optional>

#include "engine/mapgen/chunk.h"
#include "engine/mapgen/terrain_shape.h"
#include "engine/random/noise.h"

namespace qv {

constexpr int kBufSide = kChunkSize + 2 * kChunkMargin;  // 112

struct GeneratorNoises {
  explicit GeneratorNoises(uint64_t seed) : seed(seed) {}
  uint64_t seed;
  // 2D over the buffer's columns.
  std::optional<FractalNoiseMap> base, alt, select, mount_height, uwater;
  std::optional<FractalNoiseMap> v6_base, v6_higher, v6_steep, v6_select, v6_biome, v6_trees;
  // 3D over the chunk itself.
  std::optional<FractalNoiseMap> mountain, cave1, cave2, cavern;

  FractalNoiseMap& map2d(std::optional<FractalNoiseMap>& slot, const NoiseParams& p) {
    if (!slot) slot.emplace(p, seed, Vec3s{kBufSide, kBufSide, 1});
    return *slot;
  }
  FractalNoiseMap& map3d(std::optional<FractalNoiseMap>& slot, const NoiseParams& p) {
    return map3d_rows(slot, p, kChunkSize);
  }
  // A 3D map over `rows` layers of the chunk. A sample's value depends on its position alone,
  // so a band of layers holds the same values as the whole chunk's map there, bit for bit.
  FractalNoiseMap& map3d_rows(std::optional<FractalNoiseMap>& slot, const NoiseParams& p, int rows) {
    const Vec3s size{kChunkSize, rows, kChunkSize};
    if (!slot || slot->size() != size) slot.emplace(p, seed, size);
    return *slot;
  }
};

}  // namespace qv
