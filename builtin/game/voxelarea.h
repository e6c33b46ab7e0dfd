// Voxel area helpers: walking a VoxelBox's cells in index order and testing index ranges,
// for bulk work on a VoxelBuffer buffer.
#pragma once

#include <algorithm>
#include <cstddef>

#include "engine/world/voxel.h"

namespace qv::builtin {

// Calls fn(index, pos) for every cell of [pmin, pmax] ∩ area, x fastest, then y, then z.
template <class Fn>
void for_each_in_area(const VoxelBox& area, Vec3s pmin, Vec3s pmax, Fn&& fn) {
  const int x0 = std::max<int>(pmin.x, area.min.x), x1 = std::min<int>(pmax.x, area.max.x);
  const int y0 = std::max<int>(pmin.y, area.min.y), y1 = std::min<int>(pmax.y, area.max.y);
  const int z0 = std::max<int>(pmin.z, area.min.z), z1 = std::min<int>(pmax.z, area.max.z);
  for (int z = z0; z <= z1; ++z)
    for (int y = y0; y <= y1; ++y) {
      size_t i = area.index(x0, y, z);
      for (int x = x0; x <= x1; ++x, ++i) fn(i, Vec3s{x, y, z});
    }
}

inline bool contains_index(const VoxelBox& area, size_t i) { return i < area.volume(); }

}  // namespace qv::builtin
