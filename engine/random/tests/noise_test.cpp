/*
 * Checks the noise functions from the bottom up: single lattice octaves first, then fractal sums
 * at points, then grid fills, and last the flag words. Properties such as range, continuity and
 * seed dependence are tested on the point functions. The grid tests then take FractalNoise as
 * their reference, and the partial fills take a full grid as theirs. So when tests fail at several
 * levels, the lowest one is the place to start reading. Inputs come from small parameter builders
 * and one shared world seed, which makes each run repeat the same numbers.
 */
#include "engine/random/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace qv {
namespace {

// The figures in RecordedValues hold for this seed alone, so changing it means recording them
// again.
constexpr uint64_t kWorldSeed = 12345;

// Gives the three axes the same spread and leaves lacunarity at its default of 2. The seed 436 is
// part of what RecordedValues pins down, and SeedsChangeOutput relies on 437 being a different
// one.
NoiseParams make_params(float spread, int octaves, float persistence, uint8_t flags) {
  NoiseParams p;
  p.offset = 0.0f;
  p.scale = 1.0f;
  p.spread = {spread, spread, spread};
  p.seed = 436;
  p.octaves = octaves;
  p.persistence = persistence;
  p.flags = NoiseFlags{flags};
  return p;
}

// --- single octaves ---

TEST(LatticeNoise, LatticeValuesAreSharedByBothInterpolations) {
  // At whole coordinates the weights are 0, so easing cannot matter; between them it does.
  int differ = 0;
  // Starting at -20 takes in negative cells, where rounding toward zero instead of down would pick
  // the wrong corner.
  for (int i = -20; i < 20; ++i) {
    EXPECT_EQ(noise2d_lattice(i, 3 * i, 7, true), noise2d_lattice(i, 3 * i, 7, false));
    EXPECT_EQ(noise3d_lattice(i, -i, 2 * i, 7, true), noise3d_lattice(i, -i, 2 * i, 7, false));
    // At a fraction of 0.3 the smoothstep weight is 0.3 * 0.3 * (3 - 0.6) = 0.216, so the two
    // results should part at nearly all of the 40 points; the limit of 30 leaves room for chance
    // matches.
    differ += noise3d_lattice(i + 0.3, -i + 0.3, 2 * i + 0.3, 7, true) !=
              noise3d_lattice(i + 0.3, -i + 0.3, 2 * i + 0.3, 7, false);
  }
  EXPECT_GT(differ, 30);
}

TEST(LatticeNoise, StaysInUnitRangeAndUsesIt) {
  // The bounds start reversed, so the first sample replaces both of them.
  float lo2 = 1, hi2 = -1, lo3 = 1, hi3 = -1;
  for (int i = 0; i < 4000; ++i) {
    // The uneven steps spread the samples over many positions within a cell. Whole steps would
    // test little but the lattice values themselves.
    double x = i * 0.37 - 700, y = i * 0.113 + 5, z = -i * 0.71;
    float a = noise2d_lattice(x, y, 99, i % 2 == 0);
    float b = noise3d_lattice(x, y, z, 99, i % 2 == 0);
    ASSERT_LE(std::fabs(a), 1.0f);
    ASSERT_LE(std::fabs(b), 1.0f);
    lo2 = std::min(lo2, a), hi2 = std::max(hi2, a), lo3 = std::min(lo3, b), hi3 = std::max(hi3, b);
  }
  EXPECT_LT(lo2, -0.7f);
  EXPECT_GT(hi2, 0.7f);
  EXPECT_LT(lo3, -0.7f);
  EXPECT_GT(hi3, 0.7f);
}

TEST(LatticeNoise, IsContinuousAcrossCellBorders) {
  for (bool eased : {false, true}) {
    for (int i = -5; i <= 5; ++i) {
      double x = i, y = 0.5, z = 2.25;
      // x - 1e-6 lies in the cell below with a weight close to 1, while x opens the next cell with
      // weight 0, so both must come out near the same lattice value. Neighbouring values differ by
      // at most 2 and the eased slope peaks at 1.5, so the true change is about 3e-6 at most, well
      // inside the tolerance.
      EXPECT_NEAR(noise3d_lattice(x - 1e-6, y, z, 3, eased), noise3d_lattice(x, y, z, 3, eased), 1e-4);
      // The arguments are swapped here so that the border is crossed along the plane's y instead.
      EXPECT_NEAR(noise2d_lattice(y, x - 1e-6, 3, eased), noise2d_lattice(y, x, 3, eased), 1e-4);
    }
  }
}

TEST(LatticeNoise, EasingFlattensAtLatticePoints) {
  // The eased slope at a lattice point is zero; the linear one is the step to the neighbour.
  const double h = 1e-3;
  // Absolute steps are summed so that rising and falling cells do not cancel out. With h = 0.001
  // the eased weight is about 3e-6 against 1e-3 for the linear one, a ratio near 0.003, far below
  // the 0.05 allowed.
  double eased_slope = 0, linear_slope = 0;
  for (int i = 0; i < 50; ++i) {
    eased_slope += std::fabs(noise2d_lattice(i + h, 0, 5, true) - noise2d_lattice(i, 0, 5, true)) / h;
    linear_slope += std::fabs(noise2d_lattice(i + h, 0, 5, false) - noise2d_lattice(i, 0, 5, false)) / h;
  }
  EXPECT_LT(eased_slope, 0.05 * linear_slope);
}

TEST(LatticeNoise, SeedChangesOutput) {
  // Counts equal pairs among 100 comparisons; a few are tolerated because different seeds may
  // still collide at a point.
  int same = 0;
  for (int i = 0; i < 50; ++i) {
    same += noise3d_lattice(i * 1.5, 2, 3, 1, true) == noise3d_lattice(i * 1.5, 2, 3, 2, true);
    same += noise2d_lattice(i * 1.5, 2, 1, true) == noise2d_lattice(i * 1.5, 2, 2, true);
  }
  EXPECT_LT(same, 3);
}

// --- fractal noise at points ---

TEST(FractalNoise, RecordedValues) {
  // Terrain depends on these: a change here changes every world.
  NoiseParams p = make_params(100, 3, 0.6f, NoiseFlags::kDefaults);
  FractalNoise n(p, kWorldSeed);
  // Checking the derived seed by itself tells a change in how seeds are mixed from a change in the
  // noise arithmetic. It is compared exactly, while the values below allow for float rounding.
  EXPECT_EQ(n.seed(), -1230876959);
  EXPECT_NEAR(n.get2d(0, 0), -0.2629196f, 1e-6);
  EXPECT_NEAR(n.get2d(123, -456), 0.1261758f, 1e-6);
  EXPECT_NEAR(n.get3d(0, 0, 0), -0.7263539f, 1e-6);
  EXPECT_NEAR(n.get3d(-31000, 17, 2999), -0.02536352f, 1e-6);
}

struct RangeCase {
  const char* name;
  NoiseParams params;
};

// Takes the parameters by value, so it can wrap a make_params call inside a table entry.
NoiseParams with_offset_scale(NoiseParams p, float offset, float scale) {
  p.offset = offset;
  p.scale = scale;
  return p;
}

TEST(FractalNoise, ValuesStayWithinOffsetPlusMinusAmplitude) {
  const RangeCase cases[] = {
      {"one octave", make_params(20, 1, 0.5f, NoiseFlags::kDefaults)},
      {"three octaves", make_params(50, 3, 0.6f, NoiseFlags::kDefaults)},
      {"linear, strong persistence", make_params(10, 5, 0.9f, 0)},
      {"offset and negative scale", with_offset_scale(make_params(30, 4, 0.7f, NoiseFlags::kEased), 2.5f, -0.3f)},
      {"absvalue", with_offset_scale(make_params(30, 3, 0.6f, NoiseFlags::kAbsValue), -1.0f, 2.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FractalNoise n(c.params, kWorldSeed);
    // For the offset and negative scale case this is 0.3 * (1 + 0.7 + 0.49 + 0.343) = 0.76, so
    // values must lie within about 1.74 to 3.26. With absvalue only one side of the offset can be
    // reached, which is why the spread test below asks for no more than 0.3 of the deviation.
    const float dev = noise_max_deviation(c.params);
    float lo = c.params.offset, hi = c.params.offset;
    for (int i = 0; i < 3000; ++i) {
      double x = i * 1.7 - 2000, y = i * 0.3, z = i * -2.9;
      for (float v : {n.get2d(x, z), n.get3d(x, y, z)}) {
        ASSERT_LE(std::fabs(v - c.params.offset), dev + 1e-5f);
        lo = std::min(lo, v), hi = std::max(hi, v);
      }
    }
    // Not stuck at the offset: the noise uses a fair share of its range.
    EXPECT_GT(hi - lo, 0.3f * dev);
  }
}

TEST(FractalNoise, AbsValueOctaveSumsAreNonNegative) {
  NoiseParams p = make_params(15, 4, 0.7f, NoiseFlags::kAbsValue | NoiseFlags::kEased);
  FractalNoise n(p, kWorldSeed);
  bool signed_params_go_negative = false;
  // The same noise without absvalue serves as a control: it must dip below zero somewhere on these
  // points, or the assertions on n would prove nothing. They also depend on offset 0 and a
  // positive scale and persistence.
  FractalNoise plain(make_params(15, 4, 0.7f, NoiseFlags::kEased), kWorldSeed);
  for (int i = 0; i < 2000; ++i) {
    double x = i * 0.9 - 500, y = i * 0.21, z = i * 1.3;
    ASSERT_GE(n.get2d(x, z), 0.0f);
    ASSERT_GE(n.get3d(x, y, z), 0.0f);
    signed_params_go_negative |= plain.get3d(x, y, z) < 0;
  }
  EXPECT_TRUE(signed_params_go_negative);
}

TEST(FractalNoise, SeedsChangeOutput) {
  NoiseParams p = make_params(40, 3, 0.6f, NoiseFlags::kDefaults);
  NoiseParams other_seed = p;
  other_seed.seed = 437;
  FractalNoise base(p, kWorldSeed), other_world(p, kWorldSeed + 1), other_noise(other_seed, kWorldSeed);
  FractalNoise again(p, kWorldSeed);
  int same_world = 0, same_noise = 0;
  for (int i = 0; i < 100; ++i) {
    double x = i * 3.1, y = 7, z = -i * 2.3;
    // Two objects built from equal inputs must agree to the last bit, so no tolerance is given.
    EXPECT_EQ(base.get3d(x, y, z), again.get3d(x, y, z));
    same_world += base.get3d(x, y, z) == other_world.get3d(x, y, z);
    same_noise += base.get2d(x, z) == other_noise.get2d(x, z);
  }
  EXPECT_LT(same_world, 3);
  EXPECT_LT(same_noise, 3);
}

TEST(FractalNoise, NoOctavesGiveTheOffset) {
  // With no octaves the sum is empty, so the scale of 3 has nothing to act on. The maps must still
  // write the offset to every sample: 3 * 2 * 2 = 12 values in 3D and 3 * 2 = 6 in 2D.
  NoiseParams p = with_offset_scale(make_params(40, 0, 0.6f, NoiseFlags::kDefaults), 1.25f, 3.0f);
  FractalNoise n(p, kWorldSeed);
  EXPECT_EQ(n.get2d(17, 4), 1.25f);
  EXPECT_EQ(n.get3d(-3, 9, 4), 1.25f);
  EXPECT_EQ(noise_max_deviation(p), 0.0f);
  FractalNoiseMap map(p, kWorldSeed, {3, 2, 2});
  EXPECT_EQ(map.calc_3d(5, 6, 7), std::vector<float>(12, 1.25f));
  EXPECT_EQ(map.calc_2d(5, 6), std::vector<float>(6, 1.25f));
}

TEST(FractalNoise, ZeroSpreadIsConstantAlongThatAxis) {
  NoiseParams p = make_params(30, 2, 0.5f, NoiseFlags::kDefaults);
  p.spread.y = 0;
  FractalNoise n(p, kWorldSeed);
  // Exact equality means y has to drop out entirely. Dividing by the zero spread would give
  // infinity or NaN, and a NaN fails the comparison even against itself.
  for (int y : {-100, 0, 1, 55}) EXPECT_EQ(n.get3d(12.5, y, -8), n.get3d(12.5, 0, -8));
}

TEST(FractalNoise, ManyOctavesStayFiniteAndBounded) {
  // Octave frequencies pass 2^64 here; lattice cells must still be computed safely.
  NoiseParams p = make_params(1, 90, 0.9f, NoiseFlags::kDefaults);
  FractalNoise n(p, kWorldSeed);
  FractalNoiseMap map(p, kWorldSeed, {3, 3, 3});
  // With lacunarity 2 the coordinate 30000 * 2^i exceeds the int64_t range from octave 49 on, so a
  // plain conversion to a lattice index would be undefined. A NaN fails this assertion too, which
  // covers finiteness. The bound is close to 10, the sum of 0.9^i.
  for (float v : map.calc_3d(30000, -30000, 12)) ASSERT_LE(std::fabs(v), noise_max_deviation(p) + 1e-4f);
  EXPECT_NEAR(map.result()[0], n.get3d(30000, -30000, 12), 1e-4);
}

TEST(FractalNoise, LacunarityShapesHigherOctaves) {
  NoiseParams a = make_params(60, 3, 0.6f, NoiseFlags::kDefaults);
  NoiseParams b = a;
  b.lacunarity = 3.0f;
  FractalNoise na(a, kWorldSeed), nb(b, kWorldSeed);
  int same = 0;
  // Octave 0 is the same in both, since any lacunarity to the power 0 is 1; the difference has to
  // come from octaves 1 and 2.
  for (int i = 0; i < 50; ++i) same += na.get2d(i * 7.3, 11) == nb.get2d(i * 7.3, 11);
  EXPECT_LT(same, 3);
}

// --- maps ---

struct MapCase {
  const char* name;
  NoiseParams params;
  Vec3s size;
  // World coordinates of the first sample. The 2D test passes ox and oz and leaves oy out.
  double ox, oy, oz;
};

// Sets lacunarity as well, back to 2 when the argument is left out.
NoiseParams with_spread(NoiseParams p, Vec3f spread, float lacunarity = 2.0f) {
  p.spread = spread;
  p.lacunarity = lacunarity;
  return p;
}

// Shared by the 3D and 2D comparisons. Several sizes differ on each axis, so an index formula that
// mixes up two axes shows as a mismatch.
const MapCase kMapCases[] = {
    {"defaults", make_params(100, 3, 0.6f, NoiseFlags::kDefaults), {16, 12, 10}, 0, 0, 0},
    {"linear, negative origin", make_params(25, 2, 0.5f, 0), {9, 7, 11}, -1234, -31, -77},
    {"absvalue with offset",
     with_offset_scale(make_params(30, 3, 0.6f, NoiseFlags::kAbsValue), 0.5f, 2.0f),
     {10, 10, 10},
     300,
     -8,
     45},
    {"uneven spread, odd lacunarity",
     with_spread(make_params(1, 4, 0.63f, NoiseFlags::kEased), {51, 23, 7}, 1.7f),
     {13, 9, 8},
     -20,
     5,
     3},
    // Finer than one node per lattice cell: the map must still match point evaluation.
    {"spread below one node", make_params(0.4f, 3, 0.5f, NoiseFlags::kDefaults), {7, 6, 5}, 2, -3, 1},
    {"negative spread",
     with_spread(make_params(1, 2, 0.5f, NoiseFlags::kDefaults), {-40, 30, -20}),
     {8, 8, 8},
     -5,
     0,
     5},
    {"fractional origin, far out",
     make_params(80, 3, 0.6f, NoiseFlags::kDefaults),
     {6, 5, 4},
     30000.5,
     -200.25,
     -30900.75},
};

TEST(FractalNoiseMap, ThreeDMatchesPointEvaluation) {
  for (const auto& c : kMapCases) {
    SCOPED_TRACE(c.name);
    FractalNoiseMap map(c.params, kWorldSeed, c.size);
    FractalNoise point(c.params, kWorldSeed);
    const auto& values = map.calc_3d(c.ox, c.oy, c.oz);
    // Must hold before the loops index into values, hence an assertion that ends the test.
    ASSERT_EQ(values.size(), static_cast<size_t>(c.size.x) * c.size.y * c.size.z);
    for (int z = 0; z < c.size.z; ++z)
      for (int y = 0; y < c.size.y; ++y)
        for (int x = 0; x < c.size.x; ++x) {
          float expected = point.get3d(c.ox + x, c.oy + y, c.oz + z);
          // For the 16 by 12 by 10 case, sample (3, 2, 1) is at (1 * 12 + 2) * 16 + 3 = 227. The
          // tolerance is there because the grid and the point path may round differently.
          ASSERT_NEAR(values[(z * c.size.y + y) * c.size.x + x], expected, 1e-4) << x << "," << y << "," << z;
        }
  }
}

TEST(FractalNoiseMap, TwoDMatchesPointEvaluation) {
  for (const auto& c : kMapCases) {
    SCOPED_TRACE(c.name);
    FractalNoiseMap map(c.params, kWorldSeed, c.size);
    FractalNoise point(c.params, kWorldSeed);
    // The plane's y is the world's z, so the origin is oz while the number of rows is still
    // size.y.
    const auto& values = map.calc_2d(c.ox, c.oz);
    ASSERT_EQ(values.size(), static_cast<size_t>(c.size.x) * c.size.y);
    for (int y = 0; y < c.size.y; ++y)
      for (int x = 0; x < c.size.x; ++x)
        ASSERT_NEAR(values[y * c.size.x + x], point.get2d(c.ox + x, c.oz + y), 1e-4) << x << "," << y;
  }
}

TEST(FractalNoiseMap, RefillingAtAnotherOriginMatchesAFreshMap) {
  NoiseParams p = make_params(40, 3, 0.6f, NoiseFlags::kDefaults);
  FractalNoiseMap reused(p, kWorldSeed, {8, 8, 8});
  // These two fills leave 512 and then 64 results plus used scratch buffers behind; nothing of
  // them may show in the next fill.
  reused.calc_3d(0, 0, 0);
  reused.calc_2d(100, 100);
  std::vector<float> again = reused.calc_3d(80, -16, 160);
  FractalNoiseMap fresh(p, kWorldSeed, {8, 8, 8});
  EXPECT_EQ(again, fresh.calc_3d(80, -16, 160));
  // Adjacent grids continue each other: the first column of the next grid is one step on.
  std::vector<float> next = fresh.calc_3d(88, -16, 160);
  FractalNoise point(p, kWorldSeed);
  EXPECT_NEAR(next[0], point.get3d(88, -16, 160), 1e-4);
}

// A map over a band of another map's rows repeats that map's values there exactly, for eased,
// linear and absolute-value noise: generators fill only the layers they read.
TEST(FractalNoiseMap, ABandOfRowsRepeatsTheFullGridBitForBit) {
  for (const uint8_t flags : {uint8_t{NoiseFlags::kDefaults}, uint8_t{0}, uint8_t{NoiseFlags::kAbsValue}}) {
    NoiseParams p = make_params(12, 3, 0.5f, flags);
    FractalNoiseMap full(p, kWorldSeed, {20, 20, 20});
    const std::vector<float> all = full.calc_3d(-32, -113, 48);
    FractalNoiseMap band(p, kWorldSeed, {20, 7, 20});
    // Starts 5 rows higher, so band row y is full row y + 5. Sample (2, 3, 1) is index (1 * 7 + 3)
    // * 20 + 2 = 202 here and (20 + 8) * 20 + 2 = 562 in the full grid. Equality to the bit
    // requires that a sample does not depend on the row its grid starts at.
    const auto& some = band.calc_3d(-32, -113 + 5, 48);
    ASSERT_EQ(some.size(), 20u * 7 * 20);
    for (int z = 0; z < 20; ++z)
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 20; ++x)
          ASSERT_EQ(some[(z * 7 + y) * 20 + x], all[(z * 20 + y + 5) * 20 + x]) << x << "," << y << "," << z;
  }
}

// Only the marked rows along x, single and in runs: each repeats the full grid's row exactly.
TEST(FractalNoiseMap, MarkedRowsRepeatTheFullGridBitForBit) {
  for (const uint8_t flags : {uint8_t{NoiseFlags::kDefaults}, uint8_t{0}, uint8_t{NoiseFlags::kAbsValue}}) {
    NoiseParams p = make_params(12, 4, 0.5f, flags);
    const Vec3s size{21, 9, 6};
    FractalNoiseMap full(p, kWorldSeed, size);
    const std::vector<float> all = full.calc_3d(-32, -113, 48);
    std::vector<uint8_t> rows(static_cast<size_t>(size.y) * size.z);
    // Marks rows 0 to 2, 6 to 9, 11 alone, 14 to 16 and so on. With 9 rows per z slice, the run
    // from 6 to 9 also crosses from the first slice into the second.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = i % 5 == 1 || i % 7 < 3;
    FractalNoiseMap some(p, kWorldSeed, size);
    const auto& got = some.calc_3d(-32, -113, 48, rows);
    // The result keeps its full size and indexing however few rows are marked.
    ASSERT_EQ(got.size(), all.size());
    // Unmarked rows hold undefined values, so the inner loop's condition skips them.
    for (size_t row = 0; row < rows.size(); ++row)
      for (int x = 0; rows[row] && x < size.x; ++x) ASSERT_EQ(got[row * size.x + x], all[row * size.x + x]) << row;
  }
}

TEST(FractalNoiseMap, EmptyAndNegativeSizesGiveEmptyResults) {
  NoiseParams p = make_params(40, 3, 0.6f, NoiseFlags::kDefaults);
  FractalNoiseMap empty(p, kWorldSeed, {0, 5, 5});
  EXPECT_TRUE(empty.calc_3d(0, 0, 0).empty());
  EXPECT_TRUE(empty.calc_2d(0, 0).empty());
  // The negative component has to be raised to 0 before multiplying: 4 * -2 * 4 = -32 would turn
  // into a huge count as a size_t.
  FractalNoiseMap negative(p, kWorldSeed, {4, -2, 4});
  EXPECT_TRUE(negative.calc_3d(0, 0, 0).empty());
  // 2D maps do not read size.z.
  FractalNoiseMap flat(p, kWorldSeed, {4, 3, 0});
  EXPECT_EQ(flat.calc_2d(0, 0).size(), 12u);
}

// --- flags ---

TEST(NoiseFlags, Parsing) {
  using F = NoiseFlags;
  struct Case {
    const char* text;
    // Flags already set before the text is read, which shows what the "no" words clear and what an
    // empty list keeps.
    uint8_t base;
    uint8_t expected;
    const char* unknown;
  };
  // Names are case-sensitive, a bare "no" counts as an unknown word, and an unknown word does not
  // undo flags read before it.
  const Case cases[] = {
      {"", 0, 0, ""},
      {"defaults", 0, F::kDefaults, ""},
      {"eased, absvalue", 0, F::kEased | F::kAbsValue, ""},
      {" absvalue ,, eased ,", 0, F::kEased | F::kAbsValue, ""},
      {"noeased", F::kDefaults | F::kEased | F::kAbsValue, F::kAbsValue, ""},
      {"noabsvalue", F::kAbsValue | F::kDefaults, F::kDefaults, ""},
      {"nodefaults, absvalue", F::kDefaults, F::kAbsValue, ""},
      {"", F::kDefaults, F::kDefaults, ""},
      {"eased, bogus, alsobad", 0, F::kEased, "bogus"},
      {"no", 0, 0, "no"},
      {"Eased", 0, 0, "Eased"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    NoiseFlagsParse r = parse_noise_flags(c.text, NoiseFlags{c.base});
    EXPECT_EQ(r.flags.bits, c.expected);
    EXPECT_EQ(r.unknown, c.unknown);
    EXPECT_EQ(r.ok(), std::string(c.unknown).empty());
  }
}

TEST(NoiseFlags, MeaningOfFlags) {
  EXPECT_FALSE(NoiseFlags{}.eased());  // no flags: linear
  EXPECT_TRUE(NoiseFlags{NoiseFlags::kDefaults}.eased());
  EXPECT_TRUE(NoiseFlags{NoiseFlags::kEased}.eased());
  EXPECT_FALSE(NoiseFlags{NoiseFlags::kDefaults}.absvalue());
  // Default parameters are eased although a default NoiseFlags is linear, because NoiseParams
  // starts its flags from kDefaults.
  EXPECT_TRUE(NoiseParams{}.flags.eased());
}

TEST(NoiseFlags, TextRoundTrips) {
  // 0 to 7 covers every combination of the three flag bits. Parsing starts from no flags and the
  // bits themselves are compared, so "defaults" and "eased" must both be written when both are
  // set, even though either one turns easing on.
  for (uint8_t bits = 0; bits < 8; ++bits) {
    NoiseFlags f{bits};
    NoiseFlagsParse r = parse_noise_flags(to_string(f));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.flags, f) << to_string(f);
  }
  // Pins the exact order and separator, which the round trip alone would not notice.
  EXPECT_EQ(to_string(NoiseFlags{NoiseFlags::kEased | NoiseFlags::kAbsValue}), "eased, absvalue");
}

}  // namespace
}  // namespace qv
