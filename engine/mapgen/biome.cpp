/*
 * Makes heat and humidity values for columns and picks the biome that suits them at a point.
 * Climate works out one column per call, while ClimateMap fills a whole grid; both use the same
 * parameters, blend seeds and clamp, so a change to one must be made in the other. select_biome
 * keeps no state and takes the climate as plain arguments.
 */
#include "engine/mapgen/biome.h"

#include <algorithm>

#include "engine/random/pcg.h"

namespace qv {

namespace {

NoiseParams blend_params(int32_t seed) {
  return {.offset = 0, .scale = 1.5f, .spread = {8, 8, 8}, .seed = seed, .octaves = 2, .persistence = 1.0f};
}

float clamp_climate(float v) { return std::clamp(v, 0.0f, 100.0f); }

bool in_box(const ResolvedBiome& b, Vec3s p) {
  return p.x >= b.min_pos.x && p.x <= b.max_pos.x && p.z >= b.min_pos.z && p.z <= b.max_pos.z &&
         p.y >= b.min_pos.y && p.y <= b.max_pos.y;
}

// Above y_max but inside the blend band, a point belongs to the biome on a fixed dither.
bool in_y_range(const ResolvedBiome& b, Vec3s p) {
  if (p.y < b.y_min) return false;
  if (p.y <= b.y_max) return true;
  if (b.vertical_blend <= 0 || p.y > b.y_max + b.vertical_blend) return false;
  // Hashes the position alone, so repeated queries for a node agree and biomes with the same y_max
  // and blend share its outcome.
  uint64_t h = hash_seed(combine_seed(0x6b1e, p.x, p.y, p.z), 0);
  // Fades out with height: with y_max 10 and a blend of 4, y = 12 passes on remainders 2 to 4 of
  // 0..4, y = 14 on 4 alone.
  return static_cast<int>(h % static_cast<uint64_t>(b.vertical_blend + 1)) >= p.y - b.y_max;
}

}  // namespace

NoiseParams heat_noise_params() {
  return {.offset = 50, .scale = 50, .spread = {1000, 1000, 1000}, .seed = 5349, .octaves = 3, .persistence = 0.5f};
}

NoiseParams humidity_noise_params() {
  return {.offset = 50, .scale = 50, .spread = {1000, 1000, 1000}, .seed = 842, .octaves = 3, .persistence = 0.5f};
}

uint8_t select_biome(const std::vector<ResolvedBiome>& biomes, float heat, float humidity, Vec3s p) {
  uint8_t best = kNoBiome;
  float best_d = 0;
  for (size_t i = 0; i < biomes.size(); ++i) {
    const ResolvedBiome& b = biomes[i];
    if (!in_y_range(b, p) || !in_box(b, p)) continue;
    float dh = heat - b.heat, dm = humidity - b.humidity;
    // Squared distance is enough for ranking: from (50, 50), a biome at (45, 45) scores 50 and
    // beats one at (60, 50) with 100.
    float d = dh * dh + dm * dm;
    if (best == kNoBiome || d < best_d) {
      best = static_cast<uint8_t>(i);
      best_d = d;
    }
  }
  return best;
}

Climate::Climate(uint64_t seed)
    : heat_(heat_noise_params(), seed),
      heat_blend_(blend_params(13), seed),
      humidity_(humidity_noise_params(), seed),
      humidity_blend_(blend_params(90003), seed) {}

float Climate::heat(int x, int z) const { return clamp_climate(heat_.get2d(x, z) + heat_blend_.get2d(x, z)); }

float Climate::humidity(int x, int z) const {
  return clamp_climate(humidity_.get2d(x, z) + humidity_blend_.get2d(x, z));
}

// World z is the noise's second axis, hence the depth of 1.
ClimateMap::ClimateMap(uint64_t seed, int sx, int sz)
    : heat_n_(heat_noise_params(), seed, {sx, sz, 1}),
      heat_blend_n_(blend_params(13), seed, {sx, sz, 1}),
      humidity_n_(humidity_noise_params(), seed, {sx, sz, 1}),
      humidity_blend_n_(blend_params(90003), seed, {sx, sz, 1}) {}

void ClimateMap::calc(int x0, int z0) {
  const auto& h = heat_n_.calc_2d(x0, z0);
  const auto& hb = heat_blend_n_.calc_2d(x0, z0);
  const auto& m = humidity_n_.calc_2d(x0, z0);
  const auto& mb = humidity_blend_n_.calc_2d(x0, z0);
  heat_.resize(h.size());
  humidity_.resize(m.size());
  // One bound serves all four arrays because the constructor gives every noise the same sx by sz
  // grid.
  for (size_t i = 0; i < h.size(); ++i) {
    heat_[i] = clamp_climate(h[i] + hb[i]);
    humidity_[i] = clamp_climate(m[i] + mb[i]);
  }
}

}  // namespace qv
