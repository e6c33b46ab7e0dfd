// Vector utilities of the server layer: the small operations game code does on positions and
// directions (rounding, direction between two points, yaw to direction, sorting a box's
// corners), on top of the engine's Vec3s / Vec3f.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/pos.h"

namespace qv::builtin::vec {

inline Vec3f floor(Vec3f p) { return {std::floor(p.x), std::floor(p.y), std::floor(p.z)}; }
// Each coordinate to the nearest whole number, halves away from zero (-3.5 gives -4): the
// script layer's rounding, not the node that holds the point (round_to_node).
inline Vec3f round(Vec3f p) { return {std::round(p.x), std::round(p.y), std::round(p.z)}; }
inline Vec3f abs(Vec3f p) { return {std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}; }
inline float distance(Vec3f a, Vec3f b) { return a.distance(b); }
// The unit vector from a towards b (zero when they coincide).
inline Vec3f direction(Vec3f a, Vec3f b) { return (b - a).normalize(); }
inline Vec3f multiply(Vec3f a, Vec3f b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline Vec3f offset(Vec3s p, float dx, float dy, float dz) { return {p.x + dx, p.y + dy, p.z + dz}; }

// The horizontal unit vector of a yaw (yaw 0 looks along +z, turning towards -x).
inline Vec3f yaw_to_dir(float yaw) { return {-std::sin(yaw), 0.0f, std::cos(yaw)}; }
// The yaw of a direction's horizontal part (0 for straight up or down).
inline float dir_to_yaw(Vec3f dir) { return std::atan2(-dir.x, dir.z); }

// The two corners with each coordinate sorted: (min, max).
inline std::pair<Vec3s, Vec3s> sort_box(Vec3s a, Vec3s b) {
  return {{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
          {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
}
inline std::pair<Vec3f, Vec3f> sort_box(Vec3f a, Vec3f b) {
  return {{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
          {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
}

}  // namespace qv::builtin::vec
