// The noise buffers of one ChunkGenerator (private to the generator's source files).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/mapgen/chunk.h"
#include "engine/mapgen/terrain_shape.h"
#include "engine/random/noise.h"

namespace qv {

constexpr int kBufSide = kChunkSize + 2 * kChunkMargin;  // 112

// Results of a 2D computation over the buffer's columns for the last few chunk columns: the
// chunks of one column (made one above another) share them. A map's value depends on its
// position alone, so a kept result is the one the computation would make again, bit for bit.
class ColumnCache {
 public:
  // The result for the columns from (x0, z0), made by compute(out) when not kept.
  template <typename Compute>
  const std::vector<float>& get(int x0, int z0, Compute&& compute) {
    Entry* slot = &entries_[0];
    for (Entry& e : entries_) {
      if (e.filled && e.x0 == x0 && e.z0 == z0) {
        e.used = ++clock_;
        return e.values;
      }
      if (e.used < slot->used) slot = &e;
    }
    *slot = {x0, z0, ++clock_, true, std::move(slot->values)};
    compute(slot->values);
    return slot->values;
  }

 private:
  static constexpr int kKept = 4;
  struct Entry {
    int x0 = 0, z0 = 0;
    uint64_t used = 0;
    bool filled = false;
    std::vector<float> values;
  };
  Entry entries_[kKept];
  uint64_t clock_ = 0;
};

struct GeneratorNoises {
  explicit GeneratorNoises(uint64_t seed) : seed(seed) {}
  uint64_t seed;
  // 2D over the buffer's columns.
  std::optional<FractalNoiseMap> v6_base, v6_higher, v6_steep, v6_select, v6_biome, v6_trees;
  // 3D over the chunk itself.
  std::optional<FractalNoiseMap> mountain, cave1, cave2, cavern;

  FractalNoiseMap& map2d(std::optional<FractalNoiseMap>& slot, const NoiseParams& p) {
    if (!slot) slot.emplace(p, seed, Vec3s{kBufSide, kBufSide, 1});
    return *slot;
  }
  // The same map's values from (x0, z0), kept for the chunks above and below.
  struct KeptMap {
    std::optional<FractalNoiseMap> map;
    ColumnCache kept;
  };
  const std::vector<float>& map2d_kept(KeptMap& m, const NoiseParams& p, int x0, int z0) {
    return m.kept.get(x0, z0, [&](std::vector<float>& out) { out = map2d(m.map, p).calc_2d(x0, z0); });
  }
  KeptMap kept_base, kept_alt, kept_select, kept_mount_height, kept_uwater;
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
