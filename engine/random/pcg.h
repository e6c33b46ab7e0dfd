// Random number generators and seed derivation.
//
// Pcg32 is the main generator (PCG32: 64-bit state, 64-bit stream increment).
// LcgRandom is the small seeded generator scripts and mods use for short, reproducible
// sequences (15-bit draws). EnvRandom is the generator behind the script layer's random():
// it is seeded once from a clock's whole seconds. hash_seed / combine_seed derive
// independent seeds (per chunk, per noise) from the world seed, so generated content never
// depends on the order in which it is made.
//
// Every generator here is fully specified integer arithmetic: the same seed gives the same
// sequence with any compiler, standard library or machine.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/clock.h"
#include "engine/core/pos.h"

namespace qv {

// A well-mixed 64-bit value from a and b; hash_seed(a, b) != hash_seed(b, a) in general.
uint64_t hash_seed(uint64_t a, uint64_t b);
// A seed for something placed at (x, y, z) in a world with this seed, e.g. a map chunk.
uint64_t combine_seed(uint64_t world_seed, int32_t x, int32_t y, int32_t z);
uint64_t combine_seed(uint64_t world_seed, Vec3s p);

class Pcg32 {
 public:
  static constexpr uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;
  static constexpr uint64_t kDefaultStream = 0xda3e39cb94b95bdbULL;

  explicit Pcg32(uint64_t seed = kDefaultSeed, uint64_t stream = kDefaultStream) { this->seed(seed, stream); }

  // Restarts the sequence; generators with different streams give unrelated sequences.
  void seed(uint64_t seed, uint64_t stream = kDefaultStream);

  uint32_t next() {
    uint64_t old = state_;
    state_ = old * kMultiplier + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }

  // A whole number in [min, max], both ends included, without modulo bias.
  // Bounds given in the wrong order are swapped.
  int32_t range(int32_t min, int32_t max);

  // The mean of num_trials uniform draws in [min, max], rounded to nearest (halves up):
  // a bell-shaped distribution that stays within the bounds. num_trials below 1 counts as 1.
  int32_t rand_normal_dist(int32_t min, int32_t max, int num_trials = 6);

 private:
  static constexpr uint64_t kMultiplier = 6364136223846793005ULL;
  uint64_t state_ = 0;
  uint64_t inc_ = 1;
};

// A small linear congruential generator: next() gives 0..32767.
class LcgRandom {
 public:
  static constexpr int32_t kMax = 32767;

  // The seed is folded to 32 bits (high half xor low half), so nearby 64-bit seeds differ.
  explicit LcgRandom(int64_t seed = 0) { this->seed(seed); }
  void seed(int64_t seed);

  int32_t next();
  // A whole number in [min, max], both ends included, without modulo bias; spans wider than
  // 32768 are built from several draws. Bounds given in the wrong order are swapped rather
  // than refused, so next(5, 1) draws from 1..5.
  int32_t next(int32_t min, int32_t max);

 private:
  uint32_t state_ = 0;
};

// The environment generator behind the script layer's random(). Seeded once with whole
// seconds: two environments started in the same second draw the same sequence.
class EnvRandom {
 public:
  explicit EnvRandom(int64_t seconds) { seed(seconds); }
  explicit EnvRandom(const Clock& clock) : EnvRandom(clock.seconds()) {}

  void seed(int64_t seconds);

  // A real number in [0, 1).
  double random();
  // A whole number in 1..m. As with random(m, n), bounds in the wrong order (m < 1) are
  // swapped; use try_random to refuse an empty interval instead.
  int64_t random(int64_t m) { return random(1, m); }
  // A whole number in m..n, both ends included; m > n is treated as n..m.
  int64_t random(int64_t m, int64_t n);

  // As random(m) and random(m, n), but an empty interval (m < 1, or m > n) gives nothing,
  // which the script layer reports as an error.
  std::optional<int64_t> try_random(int64_t m);
  std::optional<int64_t> try_random(int64_t m, int64_t n);

 private:
  uint64_t next64();
  Pcg32 rng_;
};

}  // namespace qv
