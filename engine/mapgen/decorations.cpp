// Decorations, in registration order: "simple" (a node or a column of nodes on a surface)
// and "schematic". The chunk side is split into max(1, 80 / sidelen) equal squares; each
// square gets fill_ratio (or the noise at its centre) times its area placements, the
// fraction decided by a draw. The surface node must lie inside the chunk, so every surface is
// decorated by exactly one chunk; what a placement writes outside the chunk spills over.
// A decoration with the liquid_surface flag, or whose ground list holds only liquids, stands on
// a liquid's top surface; there a listed biome counts at the bed under it or at the top itself.
#include <algorithm>
#include <cmath>

#include "engine/mapgen/generator.h"
#include "engine/world/node_table.h"

namespace qv {

namespace {

struct Surface {
  int y;
  bool ceiling;
};

// The top surface of a column: first node under open air that is not air (and, unless the
// liquid surface counts, not a liquid). Nothing when the column is full to the buffer's top.
std::optional<int> top_surface(const ChunkBuffer& buf, const ResolvedMapgen& res, int x, int z, bool liquid_surface) {
  const VoxelBox& a = buf.area;
  size_t i = a.index(x, a.max.y, z);
  if (buf.content[i] != kContentAir) return std::nullopt;
  for (int y = a.max.y - 1; y >= a.min.y; --y) {
    i -= a.y_stride();
    ContentId c = buf.content[i];
    if (c == kContentAir) continue;
    if (res.is_liquid(c) && !liquid_surface) continue;
    return y;
  }
  return std::nullopt;
}

void all_surfaces(const ChunkBuffer& buf, int x, int z, bool floors, bool ceilings, std::vector<Surface>& out) {
  const VoxelBox& a = buf.area;
  for (int y = buf.chunk.min.y; y <= buf.chunk.max.y; ++y) {
    size_t i = a.index(x, y, z);
    ContentId c = buf.content[i];
    if (c == kContentAir) continue;
    if (floors && buf.content[i + a.y_stride()] == kContentAir) out.push_back({y, false});
    if (ceilings && buf.content[i - a.y_stride()] == kContentAir) out.push_back({y, true});
  }
}

// The biome at a liquid's top surface. A column's biome is that of its ground, which under
// standing water is the bed's; the water's top has the biome of its own point (a swamp's water
// top, while the bed under it belongs to the shore's climate).
uint8_t liquid_top_biome(const ResolvedMapgen& res, const ChunkResult& r, size_t column, Vec3s top) {
  return select_biome(res.biomes, r.heat[column], r.humidity[column], top);
}

int count_spawn_by(const ChunkBuffer& buf, const ContentFilter& by, Vec3s p) {
  int n = 0;
  for (int dy = 0; dy <= 1; ++dy)
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx == 0 && dz == 0) continue;
        n += by.contains(buf.get(p + Vec3s{dx, dy, dz}));
      }
  return n;
}

}  // namespace

void ChunkGenerator::decorations(ChunkResult& r) {
  ChunkBuffer& buf = r.buf;
  const ResolvedMapgen& res = *ctx_.res;
  std::vector<Surface> surfaces;
  for (const ResolvedDecoration& deco : res.decorations) {
    const DecorationDef& d = deco.def;
    const int divs = std::max(1, kChunkSize / std::max(1, d.sidelen));
    Pcg32 rng(combine_seed(hash_seed(ctx_.seed, 0xdec0 + deco.index), r.minp), deco.index);
    std::optional<FractalNoise> noise;
    if (d.noise_params) noise.emplace(*d.noise_params, ctx_.seed);
    auto& notice = r.notices["decoration#" + std::to_string(deco.index)];
    for (int sz = 0; sz < divs; ++sz)
      for (int sx = 0; sx < divs; ++sx) {
        int x0 = r.minp.x + sx * kChunkSize / divs, x1 = r.minp.x + (sx + 1) * kChunkSize / divs - 1;
        int z0 = r.minp.z + sz * kChunkSize / divs, z1 = r.minp.z + (sz + 1) * kChunkSize / divs - 1;
        int area = (x1 - x0 + 1) * (z1 - z0 + 1);
        float ratio = noise ? noise->get2d((x0 + x1) / 2.0, (z0 + z1) / 2.0) : d.fill_ratio;
        float want = area * ratio;
        if (want <= 0) continue;
        int count = static_cast<int>(std::floor(want));
        if (rng.range(0, 999) < static_cast<int>((want - count) * 1000)) ++count;
        count = std::min(count, area * 4);
        for (int k = 0; k < count; ++k) {
          int x = rng.range(x0, x1), z = rng.range(z0, z1);
          // The column's biome first: most decorations belong to a few biomes, and the surface
          // search walks the column. One that may stand on a liquid is judged where it stands.
          const size_t column = static_cast<size_t>(z - r.minp.z) * kChunkSize + (x - r.minp.x);
          const uint8_t biome = r.biomemap[column];
          auto in_biomes = [&deco](uint8_t b) {
            return deco.biomes.empty() || std::find(deco.biomes.begin(), deco.biomes.end(), b) != deco.biomes.end();
          };
          if (!deco.liquid_surface && !in_biomes(biome)) continue;
          surfaces.clear();
          if (deco.all_floors || deco.all_ceilings) {
            all_surfaces(buf, x, z, deco.all_floors, deco.all_ceilings, surfaces);
          } else if (auto y = top_surface(buf, res, x, z, deco.liquid_surface)) {
            surfaces.push_back({*y, false});
          }
          for (const Surface& s : surfaces) {
            if (s.y < r.minp.y || s.y > r.maxp.y || s.y < d.y_min || s.y > d.y_max) continue;
            Vec3s ground{x, s.y, z};
            if (!deco.place_on.contains(buf.get(ground))) continue;
            // On a liquid the plant is over the bed's biome and in the water top's: either counts.
            if (deco.liquid_surface && !in_biomes(biome) &&
                (biome == kNoBiome || !res.is_liquid(buf.get(ground)) ||
                 !in_biomes(liquid_top_biome(res, r, column, ground))))
              continue;
            const int dir = s.ceiling ? -1 : 1;
            Vec3s at = ground + Vec3s{0, dir, 0};
            if (d.num_spawn_by >= 0 && !d.spawn_by.empty() && count_spawn_by(buf, deco.spawn_by, at) < d.num_spawn_by)
              continue;
            if (!deco.schematic) {
              ContentId node = deco.nodes[deco.nodes.size() == 1 ? 0 : rng.range(0, static_cast<int>(deco.nodes.size()) - 1)];
              int height = d.height_max > d.height ? rng.range(d.height, d.height_max) : d.height;
              uint8_t p2 = d.param2_max > d.param2 ? static_cast<uint8_t>(rng.range(d.param2, d.param2_max)) : d.param2;
              Vec3s p = at + Vec3s{0, d.place_offset_y * dir, 0};
              for (int h = 0; h < height; ++h, p.y = static_cast<int16_t>(p.y + dir)) {
                ContentId old = buf.get(p);
                if (!deco.force_placement && old != kContentAir && old != kContentIgnore) break;
                buf.place(p, Node(node, 0, p2), deco.force_placement);
              }
            } else {
              PlaceOptions opts = deco.place;
              if (deco.random_rotation) opts.rotation = static_cast<Rotation>(rng.range(0, 3));
              opts.force_placement = opts.force_placement || deco.force_placement;
              // The schematic's y = 0 layer replaces the surface node itself.
              Vec3s p = ground + Vec3s{0, d.place_offset_y, 0};
              if (s.ceiling) p.y = static_cast<int16_t>(ground.y - deco.schematic->size.y + 1 - d.place_offset_y);
              opts.seed = combine_seed(r.blockseed, p);
              ChunkTarget target(buf);
              place_schematic_on(target, *ctx_.nodes, p, *deco.schematic, opts);
            }
            notice.push_back(at);
          }
        }
      }
    if (notice.empty()) r.notices.erase("decoration#" + std::to_string(deco.index));
  }
}

}  // namespace qv
