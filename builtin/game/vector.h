// Vector utilities of the server layer: the small operations game code does on positions and
// directions (rounding, direction between two points, yaw to direction, sorting a box's
// corners), on top of the engine's v3s16 / v3f.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/pos.h"

namespace qv::builtin::vec {

inline v3f floor(v3f p) { return {std::floor(p.x), std::floor(p.y), std::floor(p.z)}; }
inline v3f round(v3f p) { return v3f(round_to_node(p)); }
inline v3f abs(v3f p) { return {std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}; }
inline float distance(v3f a, v3f b) { return a.distance(b); }
// The unit vector from a towards b (zero when they coincide).
inline v3f direction(v3f a, v3f b) { return (b - a).normalize(); }
inline v3f multiply(v3f a, v3f b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline v3f offset(v3s16 p, float dx, float dy, float dz) { return {p.x + dx, p.y + dy, p.z + dz}; }

// The horizontal unit vector of a yaw (yaw 0 looks along +z, turning towards -x).
inline v3f yaw_to_dir(float yaw) { return {-std::sin(yaw), 0.0f, std::cos(yaw)}; }
// The yaw of a direction's horizontal part (0 for straight up or down).
inline float dir_to_yaw(v3f dir) { return std::atan2(-dir.x, dir.z); }

// The two corners with each coordinate sorted: (min, max).
inline std::pair<v3s16, v3s16> sort_box(v3s16 a, v3s16 b) {
  return {{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
          {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
}
inline std::pair<v3f, v3f> sort_box(v3f a, v3f b) {
  return {{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
          {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
}

}  // namespace qv::builtin::vec
