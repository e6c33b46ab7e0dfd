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
  auto noise = [&](std::optional<FractalNoiseMap>& slot, const NoiseParams& p) -> const std::vector<float>& {
    return n_->map3d_rows(slot, p, ny).calc_3d(r.minp.x, y_lo, r.minp.z);
  };
  const auto& n1 = noise(n_->cave1, kCave1);
  const auto& n2 = noise(n_->cave2, kCave2);
  const std::vector<float>* cav = nullptr;
  if (r.minp.y < kCavernLimit) cav = &noise(n_->cavern, cavern_params());
  // Layer by layer from the buffer's top, so rows are read in memory order; per column, the
  // solid nodes counted since the last liquid above.
  solid_below_liquid_.assign(static_cast<size_t>(kChunkSize) * kChunkSize, 1 << 20);
  const float* noise1 = n1.data();
  const float* noise2 = n2.data();
  for (int y = a.max.y; y >= r.minp.y; --y) {
    const bool in_chunk = y <= r.maxp.y;
    for (int z = r.minp.z; z <= r.maxp.z; ++z) {
      ContentId* row = &buf.content[a.index(r.minp.x, y, z)];
      if (row_all_equal(row, kChunkSize, kContentAir)) continue;  // air changes nothing, above or in the chunk
      int* seal = &solid_below_liquid_[static_cast<size_t>(z - r.minp.z) * kChunkSize];
      const size_t nrow = (static_cast<size_t>(z - r.minp.z) * ny + (y - y_lo)) * kChunkSize;
      for (int x = 0; x < kChunkSize; ++x) {
        const ContentId c = row[x];
        const uint8_t k = c < nkind ? kind[c] : 0;
        if (k == 1) {
          seal[x] = 0;
          continue;
        }
        if (c == kContentAir) continue;
        ++seal[x];
        if (!in_chunk || k != 2 || seal[x] <= kSealDepth) continue;  // ground lies within [y_lo, y_hi]
        const size_t ni = nrow + x;
        bool carve = contour(noise1[ni]) * contour(noise2[ni]) > kCaveWidth;
        if (!carve && cav && y < kCavernLimit) {
          float taper = std::min(1.0f, static_cast<float>(kCavernLimit - y) / kCavernTaper);
          carve = (*cav)[ni] * taper > kCavernThreshold;
        }
        if (carve) row[x] = kContentAir;
      }
    }
  }
}

}  // namespace qv
