// Normal and Poisson draws on the server's generator.
#include <array>
#include <cmath>
#include <numbers>

#include "games/Ashenvael/mods/farming/farming.h"

namespace ashenvael::farming {

namespace {

// Uniform in [0, 1) from 53 random bits.
double uniform01(qv::Pcg32& rng) {
  const uint64_t hi = rng.next() >> 5, lo = rng.next() >> 6;
  return static_cast<double>((hi << 26) | lo) / 9007199254740992.0;
}

}  // namespace

double normal(qv::Pcg32& rng, double mean, double deviation) {
  // Box-Muller; 1 - u keeps the logarithm finite.
  const double u1 = 1.0 - uniform01(rng), u2 = uniform01(rng);
  return mean + deviation * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

int poisson(qv::Pcg32& rng, double lambda, int max) {
  if (max <= 0 || !(lambda > 0)) return 0;
  if (!std::isfinite(lambda)) return max;
  // Inverts the distribution over 0..max-1, each term in log space so a huge lambda neither
  // overflows nor underflows into a wrong answer; the rest of the mass answers max.
  // The logarithms of the first whole numbers, as std::log gives them (a catch-up draws thousands).
  static const std::array<double, 16> kLogs = [] {
    std::array<double, 16> logs{};
    for (size_t k = 1; k < logs.size(); ++k) logs[k] = std::log(static_cast<double>(k));
    return logs;
  }();
  const double u = uniform01(rng);
  const double log_lambda = std::log(lambda);
  double cumulative = 0, log_factorial = 0;
  for (int k = 0; k < max; ++k) {
    if (k > 0) log_factorial += k < static_cast<int>(kLogs.size()) ? kLogs[k] : std::log(static_cast<double>(k));
    cumulative += std::exp(-lambda + k * log_lambda - log_factorial);
    if (u < cumulative) return k;
  }
  return max;
}

}  // namespace ashenvael::farming
