// Conversions of numbers that come from outside (files, commands, forms, scripts) into
// narrower types. Each is defined for every input, NaN and infinities included, so a bad value
// is never undefined behaviour: it lands on the nearest bound.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

// The whole part of v (fraction dropped) within [lo, hi]; NaN gives `if_nan`, clamped too.
constexpr int clamp_to_int(double v, int lo = std::numeric_limits<int>::min(),
                           int hi = std::numeric_limits<int>::max(), int if_nan = 0) {
  if (v != v) return std::clamp(if_nan, lo, hi);
  if (v <= static_cast<double>(lo)) return lo;
  if (v >= static_cast<double>(hi)) return hi;
  return static_cast<int>(v);
}

// v as a float: finite values past the float range become the largest float of their sign.
inline float clamp_to_float(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (std::isfinite(v)) return static_cast<float>(std::clamp(v, -kMax, kMax));
  return static_cast<float>(v);
}

}  // namespace qv
