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
    if (!slot) slot.emplace(p, seed, Vec3s{kChunkSize, kChunkSize, kChunkSize});
    return *slot;
  }
};

}  // namespace qv
