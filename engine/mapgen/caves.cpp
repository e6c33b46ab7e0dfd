// Caves: noise tunnels where two 3D noises are both near zero, and large caverns deep down.
// Only ground content is carved, and never right under a liquid, so seas keep their floors.
#include <algorithm>
#include <cmath>

#include "engine/mapgen/generator.h"
#include "engine/mapgen/generator_noises.h"
#include "engine/mapgen/row_scan.h"

namespace qv {

namespace {

const NoiseParams kCave1 = np(0, 12, 61, 52534, 3, 0.5f);
const NoiseParams kCave2 = np(0, 12, 67, 10325, 3, 0.5f);
NoiseParams cavern_params() {
  NoiseParams p = np(0, 1, 384, 723, 5, 0.63f);
  p.spread = {384, 128, 384};
  return p;
}

constexpr float kCaveWidth = 0.09f;
constexpr int kCavernLimit = -256;
constexpr int kCavernTaper = 256;
constexpr float kCavernThreshold = 0.7f;
constexpr int kSealDepth = 4;  // solid nodes kept under any liquid

float contour(float v) {
  v = std::fabs(v);
  return v >= 1.0f ? 0.0f : 1.0f - v;
}

}  // namespace

// What the caves make of each cell of their noise grid.
enum CaveCell : uint8_t {
  kKept,         // not ground the caves may carve
  kCandidate,    // ground deep enough under any liquid, not carved (yet)
  kTunnelChance, // a candidate where the first tunnel noise leaves the second a chance
  kCarved,
};

void ChunkGenerator::caves(ChunkResult& r) {
  ChunkBuffer& buf = r.buf;
  const VoxelBox& a = buf.area;
  const ResolvedMapgen& res = *ctx_.res;
  // Per content id: 1 liquid, 2 ground (raw tables: the byte stores below could alias vectors).
  cave_kind_.assign(std::max(res.liquid.size(), res.ground_content.size()), 0);
  for (size_t c = 0; c < cave_kind_.size(); ++c)
    cave_kind_[c] = static_cast<uint8_t>(res.is_liquid(static_cast<ContentId>(c))   ? 1
                                         : res.is_ground(static_cast<ContentId>(c)) ? 2
                                                                                    : 0);
  const uint8_t* kind = cave_kind_.data();
  const size_t nkind = cave_kind_.size();
  // Only layers of the chunk holding ground are carved: the noises are made over those alone.
  auto layer_has_ground = [&](int y) {
    for (int z = r.minp.z; z <= r.maxp.z; ++z) {
      const ContentId* row = &buf.content[a.index(r.minp.x, y, z)];
      const ContentId first = row[0];
      if (row_all_equal(row, kChunkSize, first)) {
        if (first < nkind && kind[first] == 2) return true;
        continue;
      }
      for (int x = 0; x < kChunkSize; ++x)
        if (row[x] < nkind && kind[row[x]] == 2) return true;
    }
    return false;
  };
  int y_hi = r.maxp.y;
  while (y_hi >= r.minp.y && !layer_has_ground(y_hi)) --y_hi;
  if (y_hi < r.minp.y) return;
  int y_lo = r.minp.y;
  while (!layer_has_ground(y_lo)) ++y_lo;
  const int ny = y_hi - y_lo + 1;
  // Per row along x of the noise grid (index z * ny + y - y_lo), and per cell (x fastest).
  const size_t nrows = static_cast<size_t>(kChunkSize) * ny;
  cave_cells_.assign(nrows * kChunkSize, kKept);
  cave_rows_.assign(nrows, 0);
  mark_cave_candidates(r, y_lo, ny);
  // A noise is made over the rows noise_rows_ marks alone: a cell's value depends on its
  // position only, so those are the values a map of the whole grid holds.
  auto noise = [&](std::optional<FractalNoiseMap>& slot, const NoiseParams& p) {
    return n_->map3d_rows(slot, p, ny).calc_3d(r.minp.x, y_lo, r.minp.z, noise_rows_).data();
  };
  auto row_y = [&](size_t row) { return y_lo + static_cast<int>(row % ny); };
  auto row_nodes = [&](size_t row) {
    return &buf.content[a.index(r.minp.x, row_y(row), r.minp.z + static_cast<int>(row / ny))];
  };
  // Tunnels: neither contour exceeds 1, so the second noise matters only where the first
  // contour alone is above the width.
  const float* n1 = noise(n_->cave1, kCave1);
  for (size_t row = 0; row < nrows; ++row) {
    if (!cave_rows_[row]) continue;
    uint8_t* cells = &cave_cells_[row * kChunkSize];
    const float* v = &n1[row * kChunkSize];
    bool any = false;
    for (int x = 0; x < kChunkSize; ++x) {
      const bool chance = cells[x] == kCandidate && contour(v[x]) > kCaveWidth;
      cells[x] = chance ? static_cast<uint8_t>(kTunnelChance) : cells[x];
      any |= chance;
    }
    noise_rows_[row] = any;
  }
  const float* n2 = noise(n_->cave2, kCave2);
  for (size_t row = 0; row < nrows; ++row) {
    if (!noise_rows_[row]) continue;
    uint8_t* cells = &cave_cells_[row * kChunkSize];
    const size_t i0 = row * kChunkSize;
    ContentId* nodes = row_nodes(row);
    for (int x = 0; x < kChunkSize; ++x) {
      if (cells[x] != kTunnelChance) continue;
      const bool carve = contour(n1[i0 + x]) * contour(n2[i0 + x]) > kCaveWidth;
      cells[x] = carve ? kCarved : kCandidate;
      if (carve) nodes[x] = kContentAir;
    }
  }
  // Caverns, in what the tunnels left.
  if (r.minp.y >= kCavernLimit) return;
  for (size_t row = 0; row < nrows; ++row) noise_rows_[row] = cave_rows_[row] && row_y(row) < kCavernLimit;
  const float* cav = noise(n_->cavern, cavern_params());
  for (size_t row = 0; row < nrows; ++row) {
    if (!noise_rows_[row]) continue;
    const uint8_t* cells = &cave_cells_[row * kChunkSize];
    const float* v = &cav[row * kChunkSize];
    const int y = row_y(row);
    const float taper = std::min(1.0f, static_cast<float>(kCavernLimit - y) / kCavernTaper);
    ContentId* nodes = row_nodes(row);
    for (int x = 0; x < kChunkSize; ++x)
      if (cells[x] == kCandidate && v[x] * taper > kCavernThreshold) nodes[x] = kContentAir;
  }
}

// Marks the ground cells of the chunk with more than kSealDepth solid nodes since the last
// liquid above, and the rows holding any in cave_rows_; noise_rows_ becomes a copy of those.
// Carving only turns a counted cell into air after it was counted, so the counts, and with
// them the candidates, do not depend on what the caves carve.
void ChunkGenerator::mark_cave_candidates(ChunkResult& r, int y_lo, int ny) {
  ChunkBuffer& buf = r.buf;
  const VoxelBox& a = buf.area;
  const uint8_t* kind = cave_kind_.data();
  const size_t nkind = cave_kind_.size();
  // Layer by layer from the buffer's top, so rows are read in memory order; per column, the
  // solid nodes counted since the last liquid above.
  solid_below_liquid_.assign(static_cast<size_t>(kChunkSize) * kChunkSize, 1 << 20);
  for (int y = a.max.y; y >= r.minp.y; --y) {
    // Ground lies within [y_lo, y_hi] of the chunk: the layers of the noise grid.
    const bool in_grid = y >= y_lo && y < y_lo + ny;
    for (int z = r.minp.z; z <= r.maxp.z; ++z) {
      const ContentId* row = &buf.content[a.index(r.minp.x, y, z)];
      if (row_all_equal(row, kChunkSize, kContentAir)) continue;  // air changes no count
      int* seal = &solid_below_liquid_[static_cast<size_t>(z - r.minp.z) * kChunkSize];
      const size_t nrow = static_cast<size_t>(z - r.minp.z) * ny + (y - y_lo);
      uint8_t* cells = in_grid ? &cave_cells_[nrow * kChunkSize] : nullptr;
      bool any = false;
      const ContentId first = row[0];
      const uint8_t first_kind = first < nkind ? kind[first] : 0;
      if (first_kind != 1 && row_all_equal(row, kChunkSize, first)) {
        // One solid content along the row: every count goes up by one.
        if (!in_grid || first_kind != 2) {
          for (int x = 0; x < kChunkSize; ++x) ++seal[x];
          continue;
        }
        for (int x = 0; x < kChunkSize; ++x) {
          const bool deep = ++seal[x] > kSealDepth;
          cells[x] = deep ? kCandidate : kKept;
          any |= deep;
        }
        if (any) cave_rows_[nrow] = 1;
        continue;
      }
      for (int x = 0; x < kChunkSize; ++x) {
        const ContentId c = row[x];
        const uint8_t k = c < nkind ? kind[c] : 0;
        if (k == 1) {
          seal[x] = 0;
          continue;
        }
        if (c == kContentAir) continue;
        ++seal[x];
        if (!in_grid || k != 2 || seal[x] <= kSealDepth) continue;
        cells[x] = kCandidate;
        any = true;
      }
      if (any) cave_rows_[nrow] = 1;
    }
  }
  noise_rows_ = cave_rows_;
}

}  // namespace qv
