// Terrain of the "v7" and "flat" generators: heights from 2D noise, mountains from 3D noise,
// river valleys along the zero line of a ridge noise.
#include <algorithm>
#include <cmath>

#include "engine/mapgen/generator.h"
#include "engine/mapgen/generator_noises.h"

namespace qv {

void ChunkGenerator::fill_columns(ChunkResult& r, const std::vector<int>& heights, const std::vector<int>& river) {
  ChunkBuffer& buf = r.buf;
  const VoxelBox& a = buf.area;
  const int wl = ctx_.water_level;
  const MapgenNodes& mg = ctx_.mg;
  // Row by row along x, the order of the buffer.
  // Heights clamped into the buffer's y range and the fluid of each column as 16-bit rows,
  // so the selects below run over same-width lanes.
  const int lo = a.min.y - 1, hi = a.max.y;
  int16_t h[kBufSide];
  ContentId fluid[kBufSide];
  const ContentId stone = mg.stone;
  for (int z = a.min.z; z <= a.max.z; ++z) {
    const size_t crow = static_cast<size_t>(z - a.min.z) * kBufSide;
    for (int x = 0; x < kBufSide; ++x) {
      h[x] = static_cast<int16_t>(std::clamp(heights[crow + x], lo, hi));
      fluid[x] = !river.empty() && river[crow + x] ? mg.river_water : mg.water;
    }
    for (int y = a.min.y; y <= a.max.y; ++y) {
      ContentId* out = &buf.content[a.index(a.min.x, y, z)];
      const auto yy = static_cast<int16_t>(y);
      if (y > wl) {
        for (int x = 0; x < kBufSide; ++x) out[x] = yy <= h[x] ? stone : kContentAir;
      } else {
        for (int x = 0; x < kBufSide; ++x) out[x] = yy <= h[x] ? stone : fluid[x];
      }
    }
  }
}

void ChunkGenerator::terrain_v7(ChunkResult& r) {
  const VoxelBox& a = r.buf.area;
  const int wl = ctx_.water_level;
  const bool ridges = ctx_.spflags.is_set("ridges");
  const auto& base = n_->map2d_kept(n_->kept_base, kBase, a.min.x, a.min.z);
  const auto& alt = n_->map2d_kept(n_->kept_alt, kAlt, a.min.x, a.min.z);
  const auto& sel = n_->map2d_kept(n_->kept_select, kSelect, a.min.x, a.min.z);
  const std::vector<float>* uw = ridges ? &n_->map2d_kept(n_->kept_uwater, kRidge, a.min.x, a.min.z) : nullptr;
  const size_t ncol = static_cast<size_t>(kBufSide) * kBufSide;
  std::vector<int> heights(ncol);
  std::vector<int> river(ncol, 0);
  for (size_t ci = 0; ci < ncol; ++ci) {
    const V7Column col = v7_column(base[ci], alt[ci], sel[ci], uw ? std::optional<float>((*uw)[ci]) : std::nullopt, wl);
    river[ci] = col.river ? 1 : 0;
    heights[ci] = col.ground;
  }
  fill_columns(r, heights, river);

  if (!ctx_.spflags.is_set("mountains")) return;
  // Mountains rise above the base terrain; skip the 3D noise where none can reach the chunk.
  const NoiseParams mp = v7_mountain_params();
  const auto& mh = n_->map2d_kept(n_->kept_mount_height, kMountHeight, a.min.x, a.min.z);
  int lowest = 1 << 20;
  float highest = -1e9f;
  for (int z = r.minp.z; z <= r.maxp.z; ++z)
    for (int x = r.minp.x; x <= r.maxp.x; ++x) {
      size_t ci = static_cast<size_t>(z - a.min.z) * kBufSide + (x - a.min.x);
      lowest = std::min(lowest, heights[ci]);
      highest = std::max(highest, v7_mountain_reach(mp, mh[ci], wl));
    }
  if (r.maxp.y <= lowest || r.minp.y > highest) return;
  // The noise over the layers mountain stone can take only: above the lowest ground, up to
  // the highest reach (one layer spare).
  const int y_lo = std::max<int>(r.minp.y, lowest + 1);
  const int y_hi = std::min<int>(r.maxp.y, static_cast<int>(std::ceil(highest)) + 1);
  const int rows = y_hi - y_lo + 1;
  // Rows along x (index z * rows + y - y_lo) with a column open to mountain stone there: above
  // its ground and no river. The noise is made over those alone.
  mountain_rows_.assign(static_cast<size_t>(kChunkSize) * rows, 0);
  for (int z = r.minp.z; z <= r.maxp.z; ++z) {
    const size_t c0 = static_cast<size_t>(z - a.min.z) * kBufSide + (r.minp.x - a.min.x);
    int low = 1 << 20;
    for (size_t x = 0; x < kChunkSize; ++x)
      if (!river[c0 + x]) low = std::min(low, heights[c0 + x]);
    uint8_t* want = &mountain_rows_[static_cast<size_t>(z - r.minp.z) * rows];
    for (int y = std::max(y_lo, low + 1); y <= y_hi; ++y) want[y - y_lo] = 1;
  }
  const auto& mnt =
      n_->map3d_rows(n_->mountain, mp, rows).calc_3d(r.minp.x, y_lo, r.minp.z, mountain_rows_);
  const ContentId stone = ctx_.mg.stone;
  for (int z = r.minp.z; z <= r.maxp.z; ++z) {
    const size_t c0 = static_cast<size_t>(z - a.min.z) * kBufSide + (r.minp.x - a.min.x);
    const int* h = &heights[c0];
    const int* rv = &river[c0];
    const float* mhr = &mh[c0];
    for (int y = y_lo; y <= y_hi; ++y) {
      const size_t row = static_cast<size_t>(z - r.minp.z) * rows + (y - y_lo);
      if (!mountain_rows_[row]) continue;
      const float* m = &mnt[row * kChunkSize];
      ContentId* out = &r.buf.content[a.index(r.minp.x, y, z)];
      for (int x = 0; x < kChunkSize; ++x)
        if (y > h[x] && !rv[x] && v7_mountain_solid(m[x], mhr[x], y, wl)) out[x] = stone;
    }
  }
}

void ChunkGenerator::terrain_flat(ChunkResult& r) {
  std::vector<int> heights(static_cast<size_t>(kBufSide) * kBufSide, ctx_.flat_ground_level);
  fill_columns(r, heights, {});
}

}  // namespace qv
