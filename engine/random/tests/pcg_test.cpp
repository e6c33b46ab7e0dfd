/*
 * Checks the random generators and seed helpers from two sides: fixed seeds must reproduce
 * recorded numbers, and bounded draws must stay inside their bounds while still reaching the
 * values they should. The generators start from constant seeds or a manual clock, so results
 * repeat from run to run and the statistical tolerances do not fail by chance. Small ranges are
 * drawn until the full set of values has appeared; wide ones are sampled and compared with a
 * threshold. The table of small ranges and the coverage helper serve the tests of more than one
 * generator.
 */
#include "engine/random/pcg.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

namespace qv {
namespace {

struct IntRange {
  // Kept in the order given, so min may exceed max; the tests over kSmallRanges sort the pair
  // themselves to get the expected bounds.
  int32_t min, max;
};

// Small ranges, including the int32 ends and bounds given the wrong way round.
const IntRange kSmallRanges[] = {
    {0, 0}, {-3, 3}, {5, 9}, {9, 5}, {INT32_MAX - 2, INT32_MAX}, {INT32_MIN, INT32_MIN + 3}, {-1, 0},
};

// Draws until every value of [lo, hi] was seen (or a generous limit), failing on any value
// outside.
template <typename Draw>
void expect_covers_exactly(int64_t lo, int64_t hi, Draw&& draw) {
  std::set<int64_t> seen;
  // 64-bit operands keep this from overflowing at the int32 ends; for INT64_MAX - 3..INT64_MAX the
  // difference is 3 and want is 4.
  const int64_t want = hi - lo + 1;
  // The widest range passed in has 11 values (-5..5), so 2000 even draws miss one with practically
  // no chance.
  for (int i = 0; i < 2000 && static_cast<int64_t>(seen.size()) < want; ++i) {
    int64_t v = draw();
    // A failed ASSERT returns from this helper only, so the calling test goes on with its next
    // range.
    ASSERT_GE(v, lo);
    ASSERT_LE(v, hi);
    seen.insert(v);
  }
  EXPECT_EQ(static_cast<int64_t>(seen.size()), want) << "range " << lo << ".." << hi;
}

// --- Pcg32 ---

TEST(Pcg32, MatchesPcg32ReferenceOutput) {
  // Published first outputs of PCG32 seeded with state 42, sequence 54.
  Pcg32 r(42, 54);
  const uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
  for (uint32_t e : expected) EXPECT_EQ(r.next(), e);
}

TEST(Pcg32, FixedSeedGivesRecordedSequence) {
  // Worlds and saved games depend on this sequence: a change here changes generated content.
  Pcg32 r(42);
  const uint32_t expected[] = {0x713066eau, 0x3c7a0d56u, 0xf424216au, 0x25c89145u, 0x43e7ef3eu, 0x90cff60cu};
  for (uint32_t e : expected) EXPECT_EQ(r.next(), e);
}

TEST(Pcg32, ReseedRestartsAndStreamsDiffer) {
  Pcg32 a(7), b(7, 99);
  std::vector<uint32_t> first;
  for (int i = 0; i < 8; ++i) first.push_back(a.next());
  a.seed(7);
  for (uint32_t v : first) EXPECT_EQ(a.next(), v);
  int same = 0;
  // Counts agreements at the same position. One is tolerated, since two unrelated 32-bit streams
  // may coincide by chance.
  for (uint32_t v : first) same += b.next() == v;
  EXPECT_LT(same, 2);
}

TEST(Pcg32, RangeHitsEveryValueAndNoOther) {
  Pcg32 r(1234);
  for (const auto& c : kSmallRanges) {
    int64_t lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
    // The bounds go in unsorted: {9, 5} must yield exactly 5..9.
    expect_covers_exactly(lo, hi, [&] { return r.range(c.min, c.max); });
  }
}

TEST(Pcg32, RangeHasNoModuloBias) {
  // A span of 3 * 2^30: reducing a 32-bit draw by plain modulo would put half of all
  // draws in the first third of the span instead of a third.
  Pcg32 r(5);
  const int32_t lo = INT32_MIN, hi = (1 << 30) - 1;  // INT32_MIN + 3 * 2^30 - 1
  int low_third = 0;
  const int n = 30000;
  for (int i = 0; i < n; ++i) {
    int64_t v = r.range(lo, hi);
    ASSERT_LE(v, hi);
    // v is 64-bit because v - lo can reach 3 * 2^30 - 1, which does not fit in int32.
    low_third += (v - lo) < (int64_t{1} << 30);
  }
  // The standard error for 30000 draws is about 0.003, so 0.02 leaves ample room, while a biased
  // share of 0.5 would miss by 0.17.
  EXPECT_NEAR(static_cast<double>(low_third) / n, 1.0 / 3.0, 0.02);
}

TEST(Pcg32, FullInt32RangeWorks) {
  Pcg32 r(3);
  bool negative = false, positive = false;
  for (int i = 0; i < 100; ++i) {
    // This span holds 2^32 values, a count that wraps to 0 in 32 bits.
    int32_t v = r.range(INT32_MIN, INT32_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(Pcg32, NormalDistStaysInBoundsAndCentres) {
  Pcg32 r(77);
  std::set<int32_t> seen;
  int central = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    int32_t v = r.rand_normal_dist(0, 100);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 100);
    seen.insert(v);
    central += v >= 25 && v <= 75;
  }
  // A uniform draw lands in the middle half about half the time; the mean of six, ~97%.
  EXPECT_GT(static_cast<double>(central) / n, 0.9);
  EXPECT_GT(seen.size(), 60u);
}

TEST(Pcg32, NormalDistWithOneTrialIsOneRangeDraw) {
  Pcg32 a(11), b(11);
  // Trial counts below 1 must act as 1. Both generators run on through all three cases, so one
  // extra draw anywhere would put them out of step for the rest.
  for (int trials : {1, 0, -4}) {
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a.rand_normal_dist(-10, 10, trials), b.range(-10, 10));
  }
}

TEST(Pcg32, NormalDistRoundsHalvesUp) {
  // Two trials over {-1, 0}: the means -1, -0.5 and 0 round to -1, 0 and 0.
  Pcg32 r(9);
  std::set<int32_t> seen;
  int zeros = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    int32_t v = r.rand_normal_dist(-1, 0, 2);
    seen.insert(v);
    zeros += v == 0;
  }
  EXPECT_EQ(seen, (std::set<int32_t>{-1, 0}));
  // Three of the four equally likely pairs give 0: (-1,0), (0,-1) and (0,0). Rounding -0.5 down to
  // -1 would give 0.25 instead.
  EXPECT_NEAR(static_cast<double>(zeros) / n, 0.75, 0.03);
}

// --- LcgRandom ---

TEST(LcgRandom, NextStaysIn15BitsAndReachesTheTop) {
  LcgRandom r(111);
  int32_t top = 0;
  for (int i = 0; i < 5000; ++i) {
    int32_t v = r.next();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, LcgRandom::kMax);
    top = std::max(top, v);
  }
  // About 2% of the 15-bit values lie above 32000, so 5000 draws are all but certain to include
  // one.
  EXPECT_GT(top, 32000);
}

TEST(LcgRandom, FixedSeedGivesRecordedSequence) {
  LcgRandom r(111);
  for (int32_t e : {1276, 14429, 23944, 2870, 14488}) EXPECT_EQ(r.next(), e);
}

TEST(LcgRandom, SeedsDifferingOnlyInHighBitsGiveDifferentSequences) {
  // The two seeds share their low 40 bits; seeding from the low 32 alone would make the sequences
  // identical.
  LcgRandom a(5), b(5 + (int64_t{1} << 40));
  int same = 0;
  for (int i = 0; i < 10; ++i) same += a.next() == b.next();
  EXPECT_LT(same, 3);
}

TEST(LcgRandom, RangeIsInclusiveAndSwapsReversedBounds) {
  LcgRandom r(42);
  for (const auto& c : kSmallRanges) {
    int64_t lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
    expect_covers_exactly(lo, hi, [&] { return r.next(c.min, c.max); });
  }
}

TEST(LcgRandom, WideSpansUseMoreThan15Bits) {
  LcgRandom r(8);
  const IntRange wide[] = {{0, 100000}, {-2000000000, 2000000000}, {INT32_MIN, INT32_MAX}};
  for (const auto& c : wide) {
    int64_t top = INT64_MIN;
    for (int i = 0; i < 500; ++i) {
      int32_t v = r.next(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LE(v, c.max);
      top = std::max<int64_t>(top, v);
    }
    // Values far above min + 32767 must appear.
    EXPECT_GT(top - c.min, (static_cast<int64_t>(c.max) - c.min) / 2);
  }
}

// --- EnvRandom ---

TEST(EnvRandom, SameSecondSameSequence) {
  ManualClock clock;
  EnvRandom a(clock);
  clock.advance_seconds(0.25);  // still the same whole second
  EnvRandom b(clock);
  // Both objects make the same calls in the same order, which keeps their states aligned across
  // the three forms.
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(a.random(), b.random());
    EXPECT_EQ(a.random(6), b.random(6));
    EXPECT_EQ(a.random(-100, 100), b.random(-100, 100));
  }
}

TEST(EnvRandom, DifferentSecondsDiffer) {
  ManualClock clock;
  EnvRandom a(clock);
  clock.advance_seconds(1);
  EnvRandom b(clock);
  int same = 0;
  for (int i = 0; i < 10; ++i) same += a.random() == b.random();
  EXPECT_EQ(same, 0);
}

TEST(EnvRandom, RealIsInUnitIntervalAndSpreadOut) {
  EnvRandom r(1700000000);
  // lo and hi start at the opposite ends, so the draws alone set them.
  double lo = 1, hi = 0, sum = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    double v = r.random();
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    sum += v;
  }
  EXPECT_LT(lo, 0.001);
  EXPECT_GT(hi, 0.999);
  EXPECT_NEAR(sum / n, 0.5, 0.01);
}

TEST(EnvRandom, WholeNumbersAreInclusive) {
  EnvRandom r(99);
  struct Case {
    int64_t m, n, lo, hi;
  };
  // The expected bounds are listed apart from the arguments: {5, -5} is to cover -5..5. The last
  // case puts the upper bound at INT64_MAX, where stepping past it would overflow.
  const Case cases[] = {
      {1, 1, 1, 1}, {1, 6, 1, 6}, {-5, 5, -5, 5}, {5, -5, -5, 5}, {INT64_MAX - 3, INT64_MAX, INT64_MAX - 3, INT64_MAX},
  };
  for (const auto& c : cases) expect_covers_exactly(c.lo, c.hi, [&] { return r.random(c.m, c.n); });
  expect_covers_exactly(1, 10, [&] { return r.random(10); });
}

TEST(EnvRandom, HugeSpansStayInRange) {
  EnvRandom r(4);
  for (int i = 0; i < 200; ++i) {
    // The span has 2^63 + 1 values, more than int64 can count.
    int64_t v = r.random(-(int64_t{1} << 62), int64_t{1} << 62);
    ASSERT_GE(v, -(int64_t{1} << 62));
    ASSERT_LE(v, int64_t{1} << 62);
  }
  bool negative = false, positive = false;
  for (int i = 0; i < 100; ++i) {
    int64_t v = r.random(INT64_MIN, INT64_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

// One argument n stands for 1..n, so 0 and -3 leave nothing to draw. Reversed bounds are refused
// here, whereas random(5, -5) swaps them.
TEST(EnvRandom, TryRandomRefusesEmptyIntervals) {
  EnvRandom r(1);
  EXPECT_FALSE(r.try_random(0).has_value());
  EXPECT_FALSE(r.try_random(-3).has_value());
  EXPECT_FALSE(r.try_random(5, 4).has_value());
  EXPECT_EQ(r.try_random(1), 1);
  EXPECT_EQ(r.try_random(7, 7), 7);
}

// --- seed helpers ---

TEST(Seeds, RecordedValues) {
  // Generated worlds depend on these: a change here changes every world's content.
  EXPECT_EQ(hash_seed(1, 2), 0xf2826f98653e9e57ULL);
  EXPECT_EQ(combine_seed(12345, 1, 2, 3), 0x88a964fa1705fd3cULL);
}

// Covers the 27 positions around the origin, negative coordinates included. A plain sum of the
// axes would fail, as (1,0,0) and (0,1,0) would share a seed.
TEST(Seeds, NeighbouringChunksAndAxesGetDistinctSeeds) {
  std::set<uint64_t> seeds;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      for (int z = -1; z <= 1; ++z) seeds.insert(combine_seed(2024, Vec3s{x, y, z}));
  EXPECT_EQ(seeds.size(), 27u);
  EXPECT_NE(combine_seed(2024, 0, 0, 0), combine_seed(2025, 0, 0, 0));
  EXPECT_NE(hash_seed(3, 4), hash_seed(4, 3));
}

}  // namespace
}  // namespace qv
