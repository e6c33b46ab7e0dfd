#include "engine/random/noise.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/random/pcg.h"

namespace qv {

namespace {

constexpr uint32_t mix32(uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

// Each coordinate is folded in through a full mix, so no linear relation between
// coordinates (or between seeds) repeats a value.
uint32_t lattice_hash(uint32_t seed, uint32_t x, uint32_t y) {
  uint32_t h = mix32(seed ^ 0x9e3779b9u);
  h = mix32(h ^ (x * 0x85ebca6bu));
  return mix32(h ^ (y * 0xc2b2ae35u));
}

uint32_t lattice_hash(uint32_t seed, uint32_t x, uint32_t y, uint32_t z) {
  return mix32(lattice_hash(seed, x, y) ^ (z * 0x27d4eb2fu));
}

// The hash read as a signed fraction: int32 / 2^31 rounds into [-1, 1] exactly.
float to_unit(uint32_t h) { return static_cast<float>(static_cast<int32_t>(h)) * 0x1.0p-31f; }

float value2(uint32_t seed, int64_t x, int64_t y) {
  return to_unit(lattice_hash(seed, static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
}

float value3(uint32_t seed, int64_t x, int64_t y, int64_t z) {
  return to_unit(lattice_hash(seed, static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(z)));
}

float lerp(float a, float b, float w) { return a + (b - a) * w; }

// Row kernels for the map passes. Fixed 8-wide steps over restrict pointers let the
// compiler vectorise them at -O2; the arithmetic is the same as lerp, so results do not change.
void lerp_row(float* __restrict out, const float* __restrict a, const float* __restrict b, float w, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8)
    for (size_t k = 0; k < 8; ++k) out[i + k] = lerp(a[i + k], b[i + k], w);
  for (; i < n; ++i) out[i] = lerp(a[i], b[i], w);
}

// out += amp * lerp (or its absolute value), one octave summed into the result.
template <bool kAbs>
void add_lerp_row(float* __restrict out, const float* __restrict a, const float* __restrict b, float w, float amp,
                  size_t n) {
  auto term = [&](size_t i) {
    float v = lerp(a[i], b[i], w);
    return amp * (kAbs ? std::fabs(v) : v);
  };
  size_t i = 0;
  for (; i + 8 <= n; i += 8)
    for (size_t k = 0; k < 8; ++k) out[i + k] += term(i + k);
  for (; i < n; ++i) out[i] += term(i);
}

// offset + scale * sum, as in point evaluation.
void finish_row(float* __restrict out, float offset, float scale, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8)
    for (size_t k = 0; k < 8; ++k) out[i + k] = offset + scale * out[i + k];
  for (; i < n; ++i) out[i] = offset + scale * out[i];
}

void add_lerp_row(bool absvalue, float* out, const float* a, const float* b, float w, float amp, size_t n) {
  if (absvalue) {
    add_lerp_row<true>(out, a, b, w, amp, n);
  } else {
    add_lerp_row<false>(out, a, b, w, amp, n);
  }
}

// The z pass over n samples: per sample, offset + scale * the sum over octaves of amp *
// lerp(below, above, weight), summed from 0 in octave order, as the row kernels above do it
// octave by octave. Eight lanes of plain IEEE arithmetic at a time (no fused multiply-add),
// so the vector widths the processor offers give the same values.
using Lanes = float __attribute__((vector_size(32)));
using LaneBits = int32_t __attribute__((vector_size(32)));

template <bool kAbs>
[[gnu::always_inline]] inline void blend_terms(float* __restrict out, const FractalNoiseMap::ZTerm* terms, int nt,
                                               size_t slice, size_t n, float offset, float scale) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    Lanes acc = {};
    for (int o = 0; o < nt; ++o) {
      Lanes a, b;
      std::memcpy(&a, terms[o].below + i, sizeof a);
      std::memcpy(&b, terms[o].below + slice + i, sizeof b);
      Lanes v = a + (b - a) * terms[o].weight;
      if constexpr (kAbs) v = reinterpret_cast<Lanes>(reinterpret_cast<LaneBits>(v) & 0x7fffffff);
      acc = acc + terms[o].amp * v;
    }
    const Lanes r = offset + scale * acc;
    std::memcpy(out + i, &r, sizeof r);
  }
  for (; i < n; ++i) {
    float acc = 0.0f;
    for (int o = 0; o < nt; ++o) {
      float v = lerp(terms[o].below[i], terms[o].below[slice + i], terms[o].weight);
      acc += terms[o].amp * (kAbs ? std::fabs(v) : v);
    }
    out[i] = offset + scale * acc;
  }
}

__attribute__((target_clones("avx2", "default"))) void blend_z_lanes(bool absvalue, float* out,
                                                                       const FractalNoiseMap::ZTerm* terms, int nt,
                                                                       size_t slice, size_t n, float offset,
                                                                       float scale) {
  if (absvalue) {
    blend_terms<true>(out, terms, nt, slice, n, offset, scale);
  } else {
    blend_terms<false>(out, terms, nt, slice, n, offset, scale);
  }
}

// Weight toward the cell's high corner; smoothstep flattens the noise at lattice points.
float weight(double c, double cell, bool eased) {
  auto t = static_cast<float>(c - cell);
  return eased ? t * t * (3.0f - 2.0f * t) : t;
}

// A world coordinate in one octave's lattice units. Point and map evaluation both come
// here, so they agree bit for bit. Kept within +-2^52 (NaN to 0) so that converting the
// lattice cell to an integer is always defined, whatever the octave count.
double lattice_coord(double p, double freq, float spread) {
  constexpr double kLimit = 0x1.0p52;
  double c = spread == 0.0f ? 0.0 : p * freq / spread;
  if (!(c == c)) return 0.0;
  return std::clamp(c, -kLimit, kLimit);
}

// Octave i's frequency, amplitude and seed, stepped the same way everywhere.
struct Octave {
  double freq = 1.0;
  float amp = 1.0f;
  uint32_t seed = 0;
  void advance(const NoiseParams& p) {
    freq *= p.lacunarity;
    amp *= p.persistence;
    ++seed;
  }
};

void plan_axis(FractalNoiseMap::AxisPlan& plan, int n, double origin, double freq, float spread, bool eased) {
  plan.lattice.clear();
  plan.cell.resize(n);
  plan.weight.resize(n);
  for (int i = 0; i < n; ++i) {
    double c = lattice_coord(origin + i, freq, spread);
    double cell = std::floor(c);
    plan.lattice.push_back(static_cast<int64_t>(cell));
    plan.lattice.push_back(static_cast<int64_t>(cell) + 1);
    plan.weight[i] = weight(c, cell, eased);
  }
  std::sort(plan.lattice.begin(), plan.lattice.end());
  plan.lattice.erase(std::unique(plan.lattice.begin(), plan.lattice.end()), plan.lattice.end());
  // Whole numbers: cell + 1 is always the next entry after cell.
  for (int i = 0; i < n; ++i) {
    double cell = std::floor(lattice_coord(origin + i, freq, spread));
    auto it = std::lower_bound(plan.lattice.begin(), plan.lattice.end(), static_cast<int64_t>(cell));
    plan.cell[i] = static_cast<int32_t>(it - plan.lattice.begin());
  }
}

}  // namespace

// --- flags ---

namespace {

struct FlagName {
  std::string_view name;
  uint8_t set;
  uint8_t clear_on_no;
};

constexpr FlagName kFlagNames[] = {
    {"defaults", NoiseFlags::kDefaults, NoiseFlags::kDefaults},
    {"eased", NoiseFlags::kEased, NoiseFlags::kEased | NoiseFlags::kDefaults},
    {"absvalue", NoiseFlags::kAbsValue, NoiseFlags::kAbsValue},
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Applies one word; false when it names no flag.
bool apply_flag_word(std::string_view word, NoiseFlags& flags) {
  bool negate = word.size() > 2 && word.substr(0, 2) == "no";
  std::string_view name = negate ? word.substr(2) : word;
  for (const auto& f : kFlagNames) {
    if (f.name != name) continue;
    if (negate) {
      flags.bits &= static_cast<uint8_t>(~f.clear_on_no);
    } else {
      flags.bits |= f.set;
    }
    return true;
  }
  return false;
}

}  // namespace

NoiseFlagsParse parse_noise_flags(std::string_view text, NoiseFlags base) {
  NoiseFlagsParse out;
  out.flags = base;
  while (true) {
    size_t comma = text.find(',');
    std::string_view word = trim(text.substr(0, comma));
    if (!word.empty() && !apply_flag_word(word, out.flags) && out.unknown.empty()) out.unknown = word;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return out;
}

std::string to_string(NoiseFlags flags) {
  std::string out;
  for (const auto& f : kFlagNames) {
    if (!flags.has(f.set)) continue;
    if (!out.empty()) out += ", ";
    out += f.name;
  }
  return out;
}

// --- parameters and seeds ---

float noise_max_deviation(const NoiseParams& params) {
  float sum = 0.0f, amp = 1.0f;
  for (int i = 0; i < params.octaves; ++i) {
    sum += amp;
    amp *= std::fabs(params.persistence);
  }
  return std::fabs(params.scale) * sum;
}

int32_t noise_seed(uint64_t world_seed, int32_t params_seed) {
  return static_cast<int32_t>(static_cast<uint32_t>(hash_seed(world_seed, static_cast<uint32_t>(params_seed))));
}

// --- single octaves ---

float noise2d_lattice(double x, double y, int32_t seed, bool eased) {
  double cx = std::floor(x), cy = std::floor(y);
  auto x0 = static_cast<int64_t>(cx), y0 = static_cast<int64_t>(cy);
  auto s = static_cast<uint32_t>(seed);
  float wx = weight(x, cx, eased), wy = weight(y, cy, eased);
  float v0 = lerp(value2(s, x0, y0), value2(s, x0 + 1, y0), wx);
  float v1 = lerp(value2(s, x0, y0 + 1), value2(s, x0 + 1, y0 + 1), wx);
  return lerp(v0, v1, wy);
}

float noise3d_lattice(double x, double y, double z, int32_t seed, bool eased) {
  double cx = std::floor(x), cy = std::floor(y), cz = std::floor(z);
  auto x0 = static_cast<int64_t>(cx), y0 = static_cast<int64_t>(cy), z0 = static_cast<int64_t>(cz);
  auto s = static_cast<uint32_t>(seed);
  float wx = weight(x, cx, eased), wy = weight(y, cy, eased), wz = weight(z, cz, eased);
  // Same order as the map: along x first, then y, then z.
  float v00 = lerp(value3(s, x0, y0, z0), value3(s, x0 + 1, y0, z0), wx);
  float v10 = lerp(value3(s, x0, y0 + 1, z0), value3(s, x0 + 1, y0 + 1, z0), wx);
  float v01 = lerp(value3(s, x0, y0, z0 + 1), value3(s, x0 + 1, y0, z0 + 1), wx);
  float v11 = lerp(value3(s, x0, y0 + 1, z0 + 1), value3(s, x0 + 1, y0 + 1, z0 + 1), wx);
  float v0 = lerp(v00, v10, wy);
  float v1 = lerp(v01, v11, wy);
  return lerp(v0, v1, wz);
}

// --- FractalNoise ---

FractalNoise::FractalNoise(const NoiseParams& params, uint64_t world_seed)
    : params_(params), seed_(noise_seed(world_seed, params.seed)) {}

float FractalNoise::get2d(double x, double y) const {
  const NoiseParams& p = params_;
  bool eased = p.flags.eased();
  float sum = 0.0f;
  Octave o{.seed = static_cast<uint32_t>(seed_)};
  for (int i = 0; i < p.octaves; ++i, o.advance(p)) {
    float n = noise2d_lattice(lattice_coord(x, o.freq, p.spread.x), lattice_coord(y, o.freq, p.spread.y),
                               static_cast<int32_t>(o.seed), eased);
    if (p.flags.absvalue()) n = std::fabs(n);
    sum += o.amp * n;
  }
  return p.offset + p.scale * sum;
}

float FractalNoise::get3d(double x, double y, double z) const {
  const NoiseParams& p = params_;
  bool eased = p.flags.eased();
  float sum = 0.0f;
  Octave o{.seed = static_cast<uint32_t>(seed_)};
  for (int i = 0; i < p.octaves; ++i, o.advance(p)) {
    float n = noise3d_lattice(lattice_coord(x, o.freq, p.spread.x), lattice_coord(y, o.freq, p.spread.y),
                               lattice_coord(z, o.freq, p.spread.z), static_cast<int32_t>(o.seed), eased);
    if (p.flags.absvalue()) n = std::fabs(n);
    sum += o.amp * n;
  }
  return p.offset + p.scale * sum;
}

// --- FractalNoiseMap ---

FractalNoiseMap::FractalNoiseMap(const NoiseParams& params, uint64_t world_seed, Vec3s size)
    : params_(params),
      seed_(noise_seed(world_seed, params.seed)),
      size_(size),
      nx_(std::max<int>(size.x, 0)),
      ny_(std::max<int>(size.y, 0)),
      nz_(std::max<int>(size.z, 0)) {}

const std::vector<float>& FractalNoiseMap::calc_2d(double origin_x, double origin_y) {
  const NoiseParams& p = params_;
  result_.assign(static_cast<size_t>(nx_) * ny_, 0.0f);
  bool eased = p.flags.eased();
  Octave o{.seed = static_cast<uint32_t>(seed_)};
  for (int i = 0; i < p.octaves && !result_.empty(); ++i, o.advance(p)) {
    plan_axis(plan_[0], nx_, origin_x, o.freq, p.spread.x, eased);
    plan_axis(plan_[1], ny_, origin_y, o.freq, p.spread.y, eased);
    add_octave_2d(plan_[0], plan_[1], o.seed, o.amp);
  }
  finish_row(result_.data(), p.offset, p.scale, result_.size());
  return result_;
}

// Each octave's lattice slices interpolated along x and y, ready for the z pass.
void FractalNoiseMap::plan_3d(double origin_x, double origin_y, double origin_z) {
  const NoiseParams& p = params_;
  const int octaves = std::max(p.octaves, 0);
  if (octave_scratch_.size() < static_cast<size_t>(octaves)) octave_scratch_.resize(octaves);
  bool eased = p.flags.eased();
  Octave o{.seed = static_cast<uint32_t>(seed_)};
  for (int i = 0; i < octaves; ++i, o.advance(p)) {
    OctaveScratch& s = octave_scratch_[i];
    s.amp = o.amp;
    plan_axis(plan_[0], nx_, origin_x, o.freq, p.spread.x, eased);
    plan_axis(plan_[1], ny_, origin_y, o.freq, p.spread.y, eased);
    plan_axis(s.plan_z, nz_, origin_z, o.freq, p.spread.z, eased);
    interpolate_xy(plan_[0], plan_[1], s.plan_z, o.seed, s.pass_xy);
  }
}

// The n values from `first` in slice iz: every octave blended along z and summed, then scaled.
void FractalNoiseMap::blend_z(int iz, size_t first, size_t n) {
  const NoiseParams& p = params_;
  const size_t slice = static_cast<size_t>(nx_) * ny_;
  z_terms_.clear();
  for (int i = 0; i < std::max(p.octaves, 0); ++i) {
    const OctaveScratch& s = octave_scratch_[i];
    z_terms_.push_back({&s.pass_xy[s.plan_z.cell[iz] * slice + first], s.plan_z.weight[iz], s.amp});
  }
  const auto nt = static_cast<int>(z_terms_.size());
  float* out = &result_[iz * slice + first];
  blend_z_lanes(p.flags.absvalue(), out, z_terms_.data(), nt, slice, n, p.offset, p.scale);
}

const std::vector<float>& FractalNoiseMap::calc_3d(double origin_x, double origin_y, double origin_z) {
  const size_t slice = static_cast<size_t>(nx_) * ny_;
  result_.resize(slice * nz_);
  if (result_.empty()) return result_;
  plan_3d(origin_x, origin_y, origin_z);
  // Along z, one slice at a time with every octave, so the slice stays in cache.
  for (int iz = 0; iz < nz_; ++iz) blend_z(iz, 0, slice);
  return result_;
}

const std::vector<float>& FractalNoiseMap::calc_3d(double origin_x, double origin_y, double origin_z,
                                                   const std::vector<uint8_t>& rows) {
  const size_t slice = static_cast<size_t>(nx_) * ny_;
  result_.resize(slice * nz_);
  if (result_.empty()) return result_;
  plan_3d(origin_x, origin_y, origin_z);
  // Runs of wanted rows in each slice, blended at once.
  const size_t nx = nx_;
  for (int iz = 0; iz < nz_; ++iz) {
    const uint8_t* want = &rows[static_cast<size_t>(iz) * ny_];
    for (int iy = 0; iy < ny_;) {
      if (!want[iy]) {
        ++iy;
        continue;
      }
      int end = iy + 1;
      while (end < ny_ && want[end]) ++end;
      blend_z(iz, iy * nx, (end - iy) * nx);
      iy = end;
    }
  }
  return result_;
}

// Separable interpolation: lattice values, then every lattice row interpolated along x,
// then along y. Each pass after the first runs over contiguous rows of x.
void FractalNoiseMap::add_octave_2d(const AxisPlan& px, const AxisPlan& py, uint32_t seed, float amp) {
  const size_t lx = px.lattice.size(), ly = py.lattice.size();
  lattice_values_.resize(lx * ly);
  for (size_t ky = 0; ky < ly; ++ky)
    for (size_t kx = 0; kx < lx; ++kx) lattice_values_[ky * lx + kx] = value2(seed, px.lattice[kx], py.lattice[ky]);

  pass_x_.resize(ly * nx_);
  for (size_t ky = 0; ky < ly; ++ky) {
    const float* row = &lattice_values_[ky * lx];
    float* out = &pass_x_[ky * nx_];
    for (int ix = 0; ix < nx_; ++ix) out[ix] = lerp(row[px.cell[ix]], row[px.cell[ix] + 1], px.weight[ix]);
  }

  const bool absvalue = params_.flags.absvalue();
  const size_t nx = nx_;
  for (int iy = 0; iy < ny_; ++iy) {
    const float* a = &pass_x_[py.cell[iy] * nx];
    add_lerp_row(absvalue, &result_[iy * nx], a, a + nx, py.weight[iy], amp, nx);
  }
}

// Every lattice z plane interpolated along x, then y: xy slices of the grid, one per
// lattice z, that the z pass blends.
void FractalNoiseMap::interpolate_xy(const AxisPlan& px, const AxisPlan& py, const AxisPlan& pz, uint32_t seed,
                                    std::vector<float>& out) {
  const size_t lx = px.lattice.size(), ly = py.lattice.size(), lz = pz.lattice.size();
  const size_t nx = nx_, ny = ny_;
  lattice_values_.resize(lx * ly * lz);
  for (size_t kz = 0; kz < lz; ++kz)
    for (size_t ky = 0; ky < ly; ++ky)
      for (size_t kx = 0; kx < lx; ++kx)
        lattice_values_[(kz * ly + ky) * lx + kx] = value3(seed, px.lattice[kx], py.lattice[ky], pz.lattice[kz]);

  // Along x: one row of samples per lattice (y, z).
  pass_x_.resize(lz * ly * nx);
  for (size_t r = 0; r < lz * ly; ++r) {
    const float* row = &lattice_values_[r * lx];
    float* dst = &pass_x_[r * nx];
    for (size_t ix = 0; ix < nx; ++ix) dst[ix] = lerp(row[px.cell[ix]], row[px.cell[ix] + 1], px.weight[ix]);
  }

  // Along y: one row per lattice z and sample y.
  out.resize(lz * ny * nx);
  for (size_t kz = 0; kz < lz; ++kz) {
    for (size_t iy = 0; iy < ny; ++iy) {
      const float* a = &pass_x_[(kz * ly + py.cell[iy]) * nx];
      lerp_row(&out[(kz * ny + iy) * nx], a, a + nx, py.weight[iy], nx);
    }
  }
}

}  // namespace qv
