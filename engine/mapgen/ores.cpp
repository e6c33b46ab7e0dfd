#include "engine/mapgen/ores.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/settings.h"
#include "engine/random/pcg.h"

namespace qv {

namespace {

class OreWriter {
 public:
  OreWriter(const ResolvedOre& ore, OreArea& t, Vec3s lo, Vec3s hi) : ore_(ore), t_(t), lo_(lo), hi_(hi) {}

  bool in_range(Vec3s p) const {
    return p.x >= lo_.x && p.x <= hi_.x && p.y >= lo_.y && p.y <= hi_.y && p.z >= lo_.z && p.z <= hi_.z;
  }
  bool biome_ok(int x, int z) const {
    if (ore_.biomes.empty() || !t_.biome) return true;
    return std::find(ore_.biomes.begin(), ore_.biomes.end(), t_.biome(x, z)) != ore_.biomes.end();
  }
  // Whether put(p) would place (inside the range, over a node the ore may replace).
  bool accepts(Vec3s p) const { return in_range(p) && ore_.wherein.contains(t_.content[t_.area.index(p)]); }
  // Places the ore where the node is one it may replace.
  bool put(Vec3s p) {
    if (!in_range(p)) return false;
    size_t i = t_.area.index(p);
    if (!ore_.wherein.contains(t_.content[i])) return false;
    t_.content[i] = ore_.ore;
    t_.param2[i] = ore_.def.ore_param2;
    ++placed;
    return true;
  }
  size_t placed = 0;

 private:
  const ResolvedOre& ore_;
  OreArea& t_;
  Vec3s lo_, hi_;
};

int64_t volume_of(Vec3s lo, Vec3s hi) { return int64_t{hi.x - lo.x + 1} * (hi.y - lo.y + 1) * (hi.z - lo.z + 1); }

// Clusters of clust_size³ cells, each cell ore with chance clust_num_ores / clust_size³.
void scatter(const ResolvedOre& o, OreWriter& w, Pcg32& rng, Vec3s lo, Vec3s hi, uint64_t seed, bool blob) {
  const OreDef& d = o.def;
  int size = std::max(1, d.clust_size);
  int64_t clusters = volume_of(lo, hi) / std::max(1, d.clust_scarcity);
  std::optional<FractalNoise> noise;
  if (d.noise_params) noise.emplace(*d.noise_params, seed);
  int cells = size * size * size;
  for (int64_t c = 0; c < clusters; ++c) {
    Vec3s base{rng.range(lo.x, hi.x), rng.range(lo.y, hi.y), rng.range(lo.z, hi.z)};
    if (!w.biome_ok(base.x, base.z)) continue;
    if (noise && !blob && noise->get3d(base.x, base.y, base.z) < d.noise_threshold) continue;
    float radius = size / 2.0f;
    for (int z = 0; z < size; ++z)
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          Vec3s p = base + Vec3s{x, y, z};
          if (blob) {
            // A rounded lump: distance from the centre against a noise-wobbled radius; a cell
            // the ore cannot take costs no noise.
            if (!w.accepts(p)) continue;
            float dx = x - radius + 0.5f, dy = y - radius + 0.5f, dz = z - radius + 0.5f;
            float wobble = noise ? noise->get3d(p.x, p.y, p.z) * 0.5f : 0;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) > radius + wobble) continue;
            w.put(p);
          } else if (rng.range(0, cells - 1) < d.clust_num_ores) {
            w.put(p);
          }
        }
  }
}

// A 2D noise over the box's columns, x fastest, then z: a map gives the values point
// evaluation gives at each column, for one lattice pass per octave.
std::vector<float> column_noise(const NoiseParams& p, uint64_t seed, Vec3s lo, Vec3s hi) {
  FractalNoiseMap m(p, seed, {static_cast<int16_t>(hi.x - lo.x + 1), static_cast<int16_t>(hi.z - lo.z + 1), 1});
  return m.calc_2d(lo.x, lo.z);
}

// A layer whose middle height follows 2D noise; sheet thickness is drawn per column, puff
// thickness above and below the middle follows two more noises.
void sheet_or_puff(const ResolvedOre& o, OreWriter& w, Pcg32& rng, Vec3s lo, Vec3s hi, uint64_t seed, bool puff) {
  const OreDef& d = o.def;
  const std::vector<float> noise = column_noise(d.noise_params.value_or(NoiseParams{}), seed, lo, hi);
  std::vector<float> top, bottom;
  if (puff && d.np_puff_top) top = column_noise(*d.np_puff_top, seed, lo, hi);
  if (puff && d.np_puff_bottom) bottom = column_noise(*d.np_puff_bottom, seed, lo, hi);
  const int mid = (d.y_min + d.y_max) / 2;
  size_t k = 0;
  for (int z = lo.z; z <= hi.z; ++z)
    for (int x = lo.x; x <= hi.x; ++x, ++k) {
      if (!w.biome_ok(x, z)) continue;
      float n = noise[k];
      if (n < d.noise_threshold) continue;
      int y0 = 0, y1 = 0;
      if (puff) {
        int t = top.empty() ? 0 : static_cast<int>(std::round(top[k]));
        int b = bottom.empty() ? 0 : static_cast<int>(std::round(bottom[k]));
        y0 = mid - std::max(0, b);
        y1 = mid + std::max(0, t);
      } else {
        int height = rng.range(std::max(1, d.column_height_min), std::max(d.column_height_min, d.column_height_max));
        int ystart = mid + static_cast<int>(std::round(n * 2)) - static_cast<int>(height * d.column_midpoint_factor);
        y0 = ystart;
        y1 = ystart + height - 1;
      }
      for (int y = std::max<int>(y0, lo.y); y <= std::min<int>(y1, hi.y); ++y) w.put({x, y, z});
    }
}

// Thin winding veins where two 3D noises are both near zero.
void vein(const ResolvedOre& o, OreWriter& w, Pcg32& rng, Vec3s lo, Vec3s hi, uint64_t seed) {
  const OreDef& d = o.def;
  NoiseParams p1 = d.noise_params.value_or(NoiseParams{});
  NoiseParams p2 = p1;
  p2.seed += 5333;
  Vec3s size{hi.x - lo.x + 1, hi.y - lo.y + 1, hi.z - lo.z + 1};
  FractalNoiseMap m1(p1, seed, size), m2(p2, seed, size);
  const auto& n1 = m1.calc_3d(lo.x, lo.y, lo.z);
  const auto& n2 = m2.calc_3d(lo.x, lo.y, lo.z);
  float limit = d.noise_threshold > 0 ? d.noise_threshold : 0.1f;
  int chance = static_cast<int>(std::clamp(d.random_factor, 0.0f, 1.0f) * 1000);
  size_t i = 0;
  for (int z = lo.z; z <= hi.z; ++z)
    for (int y = lo.y; y <= hi.y; ++y)
      for (int x = lo.x; x <= hi.x; ++x, ++i) {
        if (std::fabs(n1[i]) > limit || std::fabs(n2[i]) > limit) continue;
        if (!w.biome_ok(x, z) || rng.range(0, 999) >= chance) continue;
        w.put({x, y, z});
      }
}

// A band of fixed or noise-varying height and thickness.
void stratum(const ResolvedOre& o, OreWriter& w, Vec3s lo, Vec3s hi, uint64_t seed) {
  const OreDef& d = o.def;
  std::vector<float> mid, thick;
  if (d.noise_params) mid = column_noise(*d.noise_params, seed, lo, hi);
  if (d.noise_params && d.np_stratum_thickness) thick = column_noise(*d.np_stratum_thickness, seed, lo, hi);
  size_t k = 0;
  for (int z = lo.z; z <= hi.z; ++z)
    for (int x = lo.x; x <= hi.x; ++x, ++k) {
      if (!w.biome_ok(x, z)) continue;
      int y0 = lo.y, y1 = hi.y;
      if (!mid.empty()) {
        int m = static_cast<int>(std::round(mid[k]));
        int t = thick.empty() ? d.stratum_thickness : static_cast<int>(std::round(thick[k]));
        y0 = std::max<int>(y0, m - t / 2);
        y1 = std::min<int>(y1, m + (t - 1) / 2);
      }
      for (int y = y0; y <= y1; ++y) w.put({x, y, z});
    }
}

// Whether any node in the box is one the ore may replace. An ore with nothing to replace places
// nothing, and its draws come from its own generator, so it is passed over without changing
// any other ore's result.
bool holds_replaceable(const ResolvedOre& ore, const OreArea& t, Vec3s lo, Vec3s hi) {
  for (int z = lo.z; z <= hi.z; ++z)
    for (int y = lo.y; y <= hi.y; ++y) {
      const ContentId* row = &t.content[t.area.index(lo.x, y, z)];
      for (int i = 0, n = hi.x - lo.x + 1; i < n; ++i)
        if (ore.wherein.contains(row[i])) return true;
    }
  return false;
}

// The contents each layer of a box holds, so an ore with nothing to replace in its layers is
// passed over without a scan of the box per ore. A layer's list only grows: an ore that placed
// adds its own node to its layers, and a node it replaced stays listed, which can only send a
// later ore to the full test of holds_replaceable.
class LayerContents {
 public:
  LayerContents(const OreArea& t, Vec3s lo, Vec3s hi) : y0_(lo.y), layers_(static_cast<size_t>(hi.y - lo.y + 1)) {
    std::vector<int> last_layer;
    for (int y = lo.y; y <= hi.y; ++y) {
      std::vector<ContentId>& list = layers_[static_cast<size_t>(y - lo.y)];
      for (int z = lo.z; z <= hi.z; ++z) {
        const ContentId* row = &t.content[t.area.index(lo.x, y, z)];
        ContentId prev = row[0];
        note(list, last_layer, prev, y);
        for (int i = 1, n = hi.x - lo.x + 1; i < n; ++i)
          if (row[i] != prev) note(list, last_layer, prev = row[i], y);
      }
    }
  }
  // Whether any layer of [y0, y1] lists a node the filter holds.
  bool any(const ContentFilter& f, int y0, int y1) const {
    for (int y = y0; y <= y1; ++y)
      for (ContentId c : layers_[static_cast<size_t>(y - y0_)])
        if (f.contains(c)) return true;
    return false;
  }
  void add(ContentId c, int y0, int y1) {
    for (int y = y0; y <= y1; ++y) {
      auto& list = layers_[static_cast<size_t>(y - y0_)];
      if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
    }
  }

 private:
  static void note(std::vector<ContentId>& list, std::vector<int>& last_layer, ContentId c, int y) {
    if (c >= last_layer.size()) last_layer.resize(static_cast<size_t>(c) + 1, std::numeric_limits<int>::min());
    if (last_layer[c] == y) return;
    last_layer[c] = y;
    list.push_back(c);
  }
  int y0_;
  std::vector<std::vector<ContentId>> layers_;
};

// The box of the buffer an ore may write: [minp, maxp] in the buffer, within the ore's heights.
bool ore_box(const ResolvedOre& ore, const OreArea& t, Vec3s minp, Vec3s maxp, Vec3s& lo, Vec3s& hi) {
  const OreDef& d = ore.def;
  lo = {std::max(minp.x, t.area.min.x), std::max<int>(std::max(minp.y, t.area.min.y), d.y_min),
        std::max(minp.z, t.area.min.z)};
  hi = {std::min(maxp.x, t.area.max.x), std::min<int>(std::min(maxp.y, t.area.max.y), d.y_max),
        std::min(maxp.z, t.area.max.z)};
  return lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z;
}

size_t place_ore(const ResolvedOre& ore, uint64_t world_seed, OreArea& t, Vec3s minp, Vec3s lo, Vec3s hi) {
  const OreDef& d = ore.def;
  uint64_t seed = hash_seed(world_seed, 0x0e5 + ore.index);
  Pcg32 rng(combine_seed(seed, minp), ore.index);
  OreWriter w(ore, t, lo, hi);
  const std::string& type = d.ore_type;
  if (type == "scatter" || type == "blob") {
    scatter(ore, w, rng, lo, hi, seed, type == "blob");
  } else if (type == "sheet" || type == "puff") {
    sheet_or_puff(ore, w, rng, lo, hi, seed, type == "puff");
  } else if (type == "vein") {
    vein(ore, w, rng, lo, hi, seed);
  } else if (type == "stratum") {
    stratum(ore, w, lo, hi, seed);
  }
  return w.placed;
}

}  // namespace

size_t generate_ore(const ResolvedOre& ore, uint64_t world_seed, OreArea& t, Vec3s minp, Vec3s maxp) {
  Vec3s lo, hi;
  if (!ore_box(ore, t, minp, maxp, lo, hi) || !holds_replaceable(ore, t, lo, hi)) return 0;
  return place_ore(ore, world_seed, t, minp, lo, hi);
}

void generate_ores(const ResolvedMapgen& res, uint64_t world_seed, OreArea& t, Vec3s minp, Vec3s maxp) {
  const Vec3s all_lo{std::max(minp.x, t.area.min.x), std::max(minp.y, t.area.min.y), std::max(minp.z, t.area.min.z)};
  const Vec3s all_hi{std::min(maxp.x, t.area.max.x), std::min(maxp.y, t.area.max.y), std::min(maxp.z, t.area.max.z)};
  if (res.ores.empty() || all_lo.x > all_hi.x || all_lo.y > all_hi.y || all_lo.z > all_hi.z) return;
  LayerContents layers(t, all_lo, all_hi);
  for (const ResolvedOre& ore : res.ores) {
    Vec3s lo, hi;
    if (!ore_box(ore, t, minp, maxp, lo, hi) || !layers.any(ore.wherein, lo.y, hi.y)) continue;
    if (place_ore(ore, world_seed, t, minp, lo, hi) > 0) layers.add(ore.ore, lo.y, hi.y);
  }
}

}  // namespace qv
