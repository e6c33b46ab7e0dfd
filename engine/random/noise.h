// Coherent noise for terrain, ores and decorations.
//
// noise2d_lattice / noise3d_lattice give smooth noise in [-1, 1]: pseudo-random values on
// the integer lattice (an integer hash of the lattice point and the seed), interpolated in
// between, linearly or with smoothstep-eased weights. FractalNoise sums octaves of it at
// single points; FractalNoiseMap fills whole grids at once, evaluating each octave's lattice
// only once and interpolating across the grid, and gives the same values as FractalNoise at
// the same coordinates.
//
// Fractal sum: offset + scale * sum over octaves i of persistence^i * n_i, where n_i is the
// noise at p * lacunarity^i / spread with seed (noise seed + i), and |n_i| under "absvalue".
//
// 2D noise is a plane with its own coordinates (x, y), scaled by spread.x and spread.y;
// map generators pass a world column's (x, z) as the plane's (x, y). 3D noise uses all three
// spread components.
//
// Everything is computed with fully specified arithmetic (no platform hashes), so a world
// seed gives the same terrain on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/pos.h"

namespace qv {

struct NoiseFlags {
  static constexpr uint8_t kDefaults = 1;  // the engine's defaults: eased interpolation
  static constexpr uint8_t kEased = 2;
  static constexpr uint8_t kAbsValue = 4;

  uint8_t bits = 0;  // no flags at all: linear interpolation, signed octaves

  constexpr bool has(uint8_t flag) const { return (bits & flag) != 0; }
  constexpr bool eased() const { return has(kDefaults) || has(kEased); }
  constexpr bool absvalue() const { return has(kAbsValue); }
  constexpr bool operator==(const NoiseFlags&) const = default;
};

struct NoiseFlagsParse {
  NoiseFlags flags;
  std::string unknown;  // the first word that is no flag name, empty when all were known
  bool ok() const { return unknown.empty(); }
};

// Reads a comma-separated list of flag words onto base: "defaults", "eased", "absvalue" set
// a flag, the same words prefixed by "no" clear it ("noeased" also clears "defaults", since
// defaults imply easing). Spaces around words and empty entries are ignored; unknown words
// are skipped and the first is reported.
NoiseFlagsParse parse_noise_flags(std::string_view text, NoiseFlags base = {});
// "defaults, eased, absvalue" order; "" for no flags.
std::string to_string(NoiseFlags flags);

struct NoiseParams {
  float offset = 0.0f;
  float scale = 1.0f;
  Vec3f spread{250.0f, 250.0f, 250.0f};  // a zero component makes the noise constant along that axis
  int32_t seed = 0;                    // combined with the world seed, see noise_seed
  int octaves = 3;                     // below 1: the value is just offset
  float persistence = 0.6f;
  float lacunarity = 2.0f;
  NoiseFlags flags{NoiseFlags::kDefaults};
};

// The largest distance of a fractal value from offset: |scale| * sum of |persistence|^i.
float noise_max_deviation(const NoiseParams& params);

// The seed a noise uses in a world: its own seed mixed with the world seed.
int32_t noise_seed(uint64_t world_seed, int32_t params_seed);

// One octave of noise in [-1, 1] at a point in lattice units.
float noise2d_lattice(double x, double y, int32_t seed, bool eased);
float noise3d_lattice(double x, double y, double z, int32_t seed, bool eased);

// Fractal noise at single points.
class FractalNoise {
 public:
  FractalNoise(const NoiseParams& params, uint64_t world_seed);

  float get2d(double x, double y) const;
  float get3d(double x, double y, double z) const;

  const NoiseParams& params() const { return params_; }
  int32_t seed() const { return seed_; }

 private:
  NoiseParams params_;
  int32_t seed_;
};

// Fractal noise over a grid of whole-node steps. 3D results are indexed x fastest, then y,
// then z: index = (z * size.y + y) * size.x + x. 2D results cover size.x by size.y (the
// plane's x and y, i.e. a world's x and z) with index = y * size.x + x; size.z is not read.
// Negative size components count as 0.
class FractalNoiseMap {
 public:
  FractalNoiseMap(const NoiseParams& params, uint64_t world_seed, Vec3s size);

  // Fill the grid whose first sample is at the given origin; the returned array stays valid
  // until the next calc call.
  const std::vector<float>& calc_2d(double origin_x, double origin_y);
  const std::vector<float>& calc_3d(double origin_x, double origin_y, double origin_z);
  // The same, for the rows along x that `rows` marks alone (index z * size.y + y, nonzero for
  // a wanted row): a wanted row's values are those calc_3d gives, the others are undefined.
  const std::vector<float>& calc_3d(double origin_x, double origin_y, double origin_z,
                                    const std::vector<uint8_t>& rows);

  const std::vector<float>& result() const { return result_; }
  Vec3s size() const { return size_; }
  const NoiseParams& params() const { return params_; }

  // Lattice points one axis of the grid touches in one octave, and where each sample sits.
  struct AxisPlan {
    std::vector<int64_t> lattice;  // sorted lattice coordinates
    std::vector<int32_t> cell;     // per sample: index in lattice of the cell's low corner
    std::vector<float> weight;     // per sample: interpolation weight toward the high corner
  };
  // One octave's part in a z pass: its xy slice below the sample (the one above follows a slice
  // later) and the blend between them.
  struct ZTerm {
    const float* below;
    float weight, amp;
  };

 private:
  void add_octave_2d(const AxisPlan& px, const AxisPlan& py, uint32_t seed, float amp);
  void plan_3d(double origin_x, double origin_y, double origin_z);
  void blend_z(int iz, size_t first, size_t n);
  void interpolate_xy(const AxisPlan& px, const AxisPlan& py, const AxisPlan& pz, uint32_t seed,
                      std::vector<float>& out);

  // What the 3D z pass needs of one octave.
  struct OctaveScratch {
    AxisPlan plan_z;
    std::vector<float> pass_xy;  // per lattice z: the xy slice interpolated along x and y
    float amp = 1.0f;
  };

  NoiseParams params_;
  int32_t seed_;
  Vec3s size_;
  int nx_, ny_, nz_;
  std::vector<float> result_;
  // Scratch reused between calls so repeated fills do not allocate.
  AxisPlan plan_[2];
  std::vector<OctaveScratch> octave_scratch_;
  std::vector<ZTerm> z_terms_;
  std::vector<float> lattice_values_, pass_x_;
};

}  // namespace qv
