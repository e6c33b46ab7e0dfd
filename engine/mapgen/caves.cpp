// Caves: noise tunnels where two 3D noises are both near zero, and large caverns deep down.
// Only ground content is carved, and never right under a liquid, so seas keep their floors.
#include <cmath>

#include "engine/mapgen/generator.h"
#include "engine/mapgen/generator_noises.h"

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
  const VoxelArea& a = buf.area;
  const auto& n1 = n_->map3d(n_->cave1, kCave1).calc_3d(r.minp.x, r.minp.y, r.minp.z);
  const auto& n2 = n_->map3d(n_->cave2, kCave2).calc_3d(r.minp.x, r.minp.y, r.minp.z);
  const std::vector<float>* cav = nullptr;
  if (r.minp.y < kCavernLimit) cav = &n_->map3d(n_->cavern, cavern_params()).calc_3d(r.minp.x, r.minp.y, r.minp.z);
  const size_t ystride = a.y_stride();
  const ResolvedMapgen& res = *ctx_.res;
  for (int z = r.minp.z; z <= r.maxp.z; ++z)
    for (int x = r.minp.x; x <= r.maxp.x; ++x) {
      int solid_below_liquid = 1 << 20;
      size_t i = a.index(x, a.max.y, z);
      for (int y = a.max.y; y >= r.minp.y; --y, i -= ystride) {
        ContentId c = buf.content[i];
        if (res.is_liquid(c)) {
          solid_below_liquid = 0;
          continue;
        }
        if (c == kContentAir) continue;
        ++solid_below_liquid;
        if (y > r.maxp.y || !res.is_ground(c) || solid_below_liquid <= kSealDepth) continue;
        size_t ni = (static_cast<size_t>(z - r.minp.z) * kChunkSize + (y - r.minp.y)) * kChunkSize + (x - r.minp.x);
        bool carve = contour(n1[ni]) * contour(n2[ni]) > kCaveWidth;
        if (!carve && cav && y < kCavernLimit) {
          float taper = std::min(1.0f, static_cast<float>(kCavernLimit - y) / kCavernTaper);
          carve = (*cav)[ni] * taper > kCavernThreshold;
        }
        if (carve) buf.content[i] = kContentAir;
      }
    }
}

}  // namespace qv
