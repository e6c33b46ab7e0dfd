#include "engine/random/pcg.h"

#include <utility>

namespace qv {

namespace {

// A strong 64-bit finaliser: every input bit affects every output bit.
constexpr uint64_t mix64(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

constexpr uint64_t kGolden = 0x9e3779b97f4a7c15ULL;

// Unbiased value in [0, span) from a source of uniform 32-bit words; span in 1..2^32.
template <typename Next>
uint32_t uniform_below(uint64_t span, Next&& next) {
  if (span == (uint64_t{1} << 32)) return next();
  auto s = static_cast<uint32_t>(span);
  // Values below this threshold would make the low residues more likely.
  uint32_t threshold = (0u - s) % s;
  for (;;) {
    uint32_t r = next();
    if (r >= threshold) return r % s;
  }
}

}  // namespace

uint64_t hash_seed(uint64_t a, uint64_t b) { return mix64(a ^ mix64(b + kGolden)); }

uint64_t combine_seed(uint64_t world_seed, int32_t x, int32_t y, int32_t z) {
  uint64_t h = hash_seed(world_seed, static_cast<uint32_t>(x));
  h = hash_seed(h, static_cast<uint32_t>(y));
  return hash_seed(h, static_cast<uint32_t>(z));
}

uint64_t combine_seed(uint64_t world_seed, Vec3s p) { return combine_seed(world_seed, p.x, p.y, p.z); }

// --- Pcg32 ---

void Pcg32::seed(uint64_t seed, uint64_t stream) {
  state_ = 0;
  inc_ = (stream << 1u) | 1u;
  next();
  state_ += seed;
  next();
}

int32_t Pcg32::range(int32_t min, int32_t max) {
  if (max < min) std::swap(min, max);
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
  uint32_t r = uniform_below(span, [this] { return next(); });
  return static_cast<int32_t>(static_cast<int64_t>(min) + r);
}

int32_t Pcg32::rand_normal_dist(int32_t min, int32_t max, int num_trials) {
  if (num_trials < 1) num_trials = 1;
  int64_t sum = 0;
  for (int i = 0; i < num_trials; ++i) sum += range(min, max);
  // Round sum / n to nearest with halves up, in integers: floor((2 sum + n) / 2n).
  int64_t n = num_trials;
  int64_t num = 2 * sum + n, den = 2 * n;
  int64_t q = num / den;
  if (num % den != 0 && num < 0) --q;
  return static_cast<int32_t>(q);
}

// --- LcgRandom ---

void LcgRandom::seed(int64_t seed) {
  auto u = static_cast<uint64_t>(seed);
  state_ = static_cast<uint32_t>(u) ^ static_cast<uint32_t>(u >> 32);
}

int32_t LcgRandom::next() {
  state_ = state_ * 1103515245u + 12345u;
  return static_cast<int32_t>((state_ >> 16) & 0x7fffu);
}

int32_t LcgRandom::next(int32_t min, int32_t max) {
  if (max < min) std::swap(min, max);
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
  // Join enough 15-bit draws to cover the span, then reject the biased top part.
  int draws = 1;
  while ((uint64_t{1} << (15 * draws)) < span) ++draws;
  uint64_t total = uint64_t{1} << (15 * draws);
  uint64_t limit = total - total % span;
  for (;;) {
    uint64_t r = 0;
    for (int i = 0; i < draws; ++i) r = (r << 15) | static_cast<uint64_t>(next());
    if (r < limit) return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
  }
}

// --- EnvRandom ---

void EnvRandom::seed(int64_t seconds) { rng_.seed(static_cast<uint64_t>(seconds)); }

uint64_t EnvRandom::next64() {
  uint64_t hi = rng_.next();
  return (hi << 32) | rng_.next();
}

double EnvRandom::random() {
  // 53 random bits, the full precision of a double, scaled into [0, 1).
  return static_cast<double>(next64() >> 11) * 0x1.0p-53;
}

int64_t EnvRandom::random(int64_t m, int64_t n) {
  if (n < m) std::swap(m, n);
  uint64_t span = static_cast<uint64_t>(n) - static_cast<uint64_t>(m) + 1;  // 0 means all 2^64 values
  uint64_t r;
  if (span == 0) {
    r = next64();
  } else if (span <= (uint64_t{1} << 32)) {
    r = uniform_below(span, [this] { return rng_.next(); });
  } else {
    uint64_t threshold = (0 - span) % span;
    do r = next64();
    while (r < threshold);
    r %= span;
  }
  return static_cast<int64_t>(static_cast<uint64_t>(m) + r);
}

std::optional<int64_t> EnvRandom::try_random(int64_t m) { return try_random(1, m); }

std::optional<int64_t> EnvRandom::try_random(int64_t m, int64_t n) {
  if (n < m) return std::nullopt;
  return random(m, n);
}

}  // namespace qv
