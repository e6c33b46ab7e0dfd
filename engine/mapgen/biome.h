// Climate and biome choice.
//
// Heat and humidity are two 2D noises of the engine's own, each with a small blend noise,
// clamped to 0..100. A biome is chosen per point among those whose y range (with its vertical
// blend) and min_pos/max_pos box hold the point, by the nearest (heat, humidity) point; ties
// go to the earlier registered biome. No candidate: kNoBiome.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/mapgen/registry.h"
#include "engine/random/noise.h"

namespace qv {

NoiseParams heat_noise_params();
NoiseParams humidity_noise_params();

uint8_t select_biome(const std::vector<ResolvedBiome>& biomes, float heat, float humidity, Vec3s p);

// Climate at single points (biome queries).
class Climate {
 public:
  explicit Climate(uint64_t world_seed);
  float heat(int x, int z) const;
  float humidity(int x, int z) const;

 private:
  FractalNoise heat_, heat_blend_, humidity_, humidity_blend_;
};

// Climate over a grid of columns (map generation); reusable between chunks.
class ClimateMap {
 public:
  ClimateMap(uint64_t world_seed, int size_x, int size_z);
  // Columns from (x0, z0); results x fastest then z.
  void calc(int x0, int z0);
  const std::vector<float>& heat() const { return heat_; }
  const std::vector<float>& humidity() const { return humidity_; }

 private:
  FractalNoiseMap heat_n_, heat_blend_n_, humidity_n_, humidity_blend_n_;
  std::vector<float> heat_, humidity_;
};

}  // namespace qv
