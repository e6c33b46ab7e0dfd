// The terrain shape of the "v7" and "v6" generators: their height noises and the formulas that
// turn a column's noise values into its ground height. Shared by chunk generation (noise maps
// over a whole chunk) and the ground-level estimate (noise at single points), so both agree.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/random/noise.h"

namespace qv {

inline NoiseParams np(float offset, float scale, float spread, int32_t seed, int octaves, float persistence) {
  return {.offset = offset, .scale = scale, .spread = {spread, spread, spread}, .seed = seed, .octaves = octaves,
          .persistence = persistence};
}

// --- v7 ---
inline const NoiseParams kBase = np(4, 70, 600, 82341, 5, 0.6f);
inline const NoiseParams kAlt = np(4, 25, 600, 5934, 5, 0.6f);
inline const NoiseParams kSelect = np(-8, 16, 500, 4213, 6, 0.7f);
inline const NoiseParams kMountHeight = np(256, 112, 1000, 72449, 3, 0.6f);
inline const NoiseParams kRidge = np(0, 1, 1000, 85039, 5, 0.6f);
inline NoiseParams v7_mountain_params() {
  NoiseParams p = np(-0.6f, 1, 250, 5333, 5, 0.63f);
  p.spread = {250, 350, 250};
  return p;
}

constexpr float kValleyWidth = 0.3f;
constexpr float kRiverWidth = 0.06f;
constexpr int kRiverDepth = 4;

struct V7Column {
  int ground = 0;      // the highest stone of the base terrain
  bool river = false;  // a river bed: water (river water) above the ground
};

// A column from its base, alt and select noise, and its ridge noise when rivers are on.
inline V7Column v7_column(float base, float alt, float select, std::optional<float> ridge, int water_level) {
  auto smooth = [](float t) { return t * t * (3 - 2 * t); };
  const float hs = std::clamp(select, 0.0f, 1.0f);
  float h = alt > base ? alt : base * hs + alt * (1 - hs);
  const auto wl = static_cast<float>(water_level);
  bool river = false;
  if (ridge) {
    const float u = std::fabs(*ridge);
    if (u < kValleyWidth && h > wl) h = wl + (h - wl) * smooth(u / kValleyWidth);
    if (u < kRiverWidth && h > wl - kRiverDepth - 2) {
      river = true;
      const float bed = wl - 1 - std::round(kRiverDepth * (1 - u / kRiverWidth));
      h = std::min(h, bed);
    }
  }
  return {static_cast<int>(std::floor(h)), river};
}

// Mountains: stone above the base terrain where the 3D noise beats the height above water
// scaled by the column's mountain height.
inline bool v7_mountain_solid(float mountain, float mount_height, int y, int water_level) {
  return mountain - static_cast<float>(y - water_level) / std::max(1.0f, mount_height) >= 0;
}
// No mountain stone of the column reaches above this height.
inline float v7_mountain_reach(const NoiseParams& mp, float mount_height, int water_level) {
  return static_cast<float>(water_level) + std::max(1.0f, mount_height) * (mp.offset + noise_max_deviation(mp));
}

// --- v6 ---
inline const NoiseParams kV6Base = np(-4, 20, 250, 82341, 5, 0.6f);
inline const NoiseParams kV6Higher = np(20, 16, 500, 85039, 5, 0.6f);
inline const NoiseParams kV6Steep = np(0.85f, 0.5f, 125, -932, 5, 0.7f);
inline const NoiseParams kV6Select = np(0.5f, 1, 250, 4213, 5, 0.69f);

// The highest solid node of a v6 column: the base height blended towards the higher terrain.
inline int v6_ground(float base, float higher, float steep, float select) {
  const float b = std::clamp((select - 0.5f) * steep * 4 + 0.5f, 0.0f, 1.0f);
  return static_cast<int>(std::floor(base * (1 - b) + std::max(base, higher) * b));
}

}  // namespace qv
