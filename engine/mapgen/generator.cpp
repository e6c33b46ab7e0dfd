#include "engine/mapgen/generator.h"

#include <algorithm>

#include "engine/mapgen/generator_noises.h"
#include "engine/mapgen/ores.h"

namespace qv {

void ChunkBuffer::reset(v3s16 minp, v3s16 maxp) {
  chunk = VoxelArea(minp, maxp);
  const v3s16 m{kChunkMargin, kChunkMargin, kChunkMargin};
  area = VoxelArea(minp - m, maxp + m);
  content.assign(area.volume(), kContentAir);
  param2.assign(area.volume(), 0);
  spills.clear();
}

void ChunkBuffer::place(v3s16 p, MapNode n, bool forced) {
  if (!chunk.contains(p)) spills.push_back({p, n, forced});
  if (!area.contains(p)) return;
  size_t i = area.index(p);
  if (!forced && content[i] != kContentAir && content[i] != kContentIgnore) return;
  content[i] = n.content;
  param2[i] = n.param2;
}

uint32_t chunk_blockseed(uint64_t world_seed, v3s16 minp) {
  return static_cast<uint32_t>(combine_seed(world_seed, minp));
}

ChunkGenerator::ChunkGenerator(const GenContext& ctx)
    : ctx_(ctx), n_(std::make_unique<GeneratorNoises>(ctx.seed)), climate_(ctx.seed, kBufSide, kBufSide) {}

ChunkGenerator::~ChunkGenerator() = default;

std::unique_ptr<ChunkResult> ChunkGenerator::generate(ChunkPos chunk) {
  auto r = std::make_unique<ChunkResult>();
  r->chunk = chunk;
  r->minp = chunk_min(chunk);
  r->maxp = chunk_max(chunk);
  r->blockseed = chunk_blockseed(ctx_.seed, r->minp);
  r->buf.reset(r->minp, r->maxp);
  climate_.calc(r->buf.area.min.x, r->buf.area.min.z);
  col_biome_.assign(static_cast<size_t>(kBufSide) * kBufSide, kNoBiome);

  const std::string& name = ctx_.mg_name;
  const bool singlenode = name == "singlenode";
  if (name == "v6") {
    terrain_v6(*r);
  } else if (name == "flat") {
    terrain_flat(*r);
  } else if (!singlenode) {
    terrain_v7(*r);
  }
  if (!singlenode && name != "v6" && ctx_.flags.is_set("biomes")) biome_layers(*r);
  column_maps(*r);
  if (!singlenode) {
    if (ctx_.flags.is_set("caves")) caves(*r);
    if (ctx_.flags.is_set("dungeons")) dungeons(*r);
    if (ctx_.flags.is_set("ores")) {
      const VoxelArea& area = r->buf.area;
      OreArea target{area, r->buf.content, r->buf.param2, [&](int x, int z) {
                       return r->biomemap[static_cast<size_t>(z - r->minp.z) * kChunkSize + (x - r->minp.x)];
                     }};
      generate_ores(*ctx_.res, ctx_.seed, target, r->minp, r->maxp);
    }
    if (name == "v6") v6_surface_and_plants(*r);
    if (ctx_.flags.is_set("decorations")) decorations(*r);
  }
  finish(*r);
  return r;
}

void ChunkGenerator::biome_layers(ChunkResult& r) {
  ChunkBuffer& buf = r.buf;
  const VoxelArea& a = buf.area;
  const auto& biomes = ctx_.res->biomes;
  const MapgenNodes& mg = ctx_.mg;
  const size_t ystride = a.y_stride();
  enum class Above { Unknown, Open, Water, River, Solid };
  // The chunk's columns and a one-node ring (what neighbour tests at the edge look at); the
  // rest of the margin keeps plain terrain.
  for (int z = r.minp.z - 1; z <= r.maxp.z + 1; ++z)
    for (int x = r.minp.x - 1; x <= r.maxp.x + 1; ++x) {
      const size_t ci = static_cast<size_t>(z - a.min.z) * kBufSide + (x - a.min.x);
      const float heat = climate_.heat()[ci], hum = climate_.humidity()[ci];
      uint8_t biome = kNoBiome;
      uint8_t surface_biome = kNoBiome;
      bool surface_seen = false;
      int depth = 0, water_depth = 0;
      bool riverbed = false;
      Above above = Above::Unknown;
      size_t i = a.index(x, a.max.y, z);
      for (int y = a.max.y; y >= a.min.y; --y, i -= ystride) {
        const ContentId c = buf.content[i];
        if (c == mg.stone) {
          if (above != Above::Solid) {
            biome = select_biome(biomes, heat, hum, {x, y, z});
            // Under an unknown top the real surface is above the buffer: only stone layers.
            depth = above == Above::Unknown ? 1 << 20 : 0;
            riverbed = above == Above::River;
            if (!surface_seen && above == Above::Open) {
              surface_seen = true;
              surface_biome = biome;
              if (biome != kNoBiome && biomes[biome].dust != kNoContent && y < a.max.y &&
                  buf.content[i + ystride] == kContentAir)
                buf.content[i + ystride] = biomes[biome].dust;
            }
          }
          if (biome != kNoBiome) {
            const ResolvedBiome& b = biomes[biome];
            ContentId put = b.stone;
            if (riverbed) {
              if (depth < b.depth_riverbed) put = b.riverbed;
            } else if (depth < b.depth_top) {
              put = b.top;
            } else if (depth < b.depth_top + b.depth_filler) {
              put = b.filler;
            }
            if (put != kNoContent) buf.content[i] = put;
          }
          ++depth;
          above = Above::Solid;
        } else if (c == mg.water) {
          if (above != Above::Water) {
            biome = select_biome(biomes, heat, hum, {x, y, z});
            water_depth = above == Above::Unknown ? 1 << 20 : 0;
          }
          if (biome != kNoBiome) {
            const ResolvedBiome& b = biomes[biome];
            ContentId put = water_depth < b.depth_water_top && b.water_top != kNoContent ? b.water_top : b.water;
            if (put != kNoContent) buf.content[i] = put;
          }
          ++water_depth;
          above = Above::Water;
        } else if (c == mg.river_water) {
          if (above != Above::River) biome = select_biome(biomes, heat, hum, {x, y, z});
          if (biome != kNoBiome && biomes[biome].river_water != kNoContent) buf.content[i] = biomes[biome].river_water;
          above = Above::River;
        } else {
          above = c == kContentAir ? Above::Open : Above::Solid;
        }
      }
      col_biome_[ci] = surface_seen ? surface_biome : biome;
    }
}

void ChunkGenerator::column_maps(ChunkResult& r) {
  const VoxelArea& a = r.buf.area;
  const size_t n = static_cast<size_t>(kChunkSize) * kChunkSize;
  r.heightmap.assign(n, static_cast<int16_t>(a.min.y - 1));
  r.biomemap.resize(n);
  r.heat.resize(n);
  r.humidity.resize(n);
  const size_t ystride = a.y_stride();
  for (int z = r.minp.z; z <= r.maxp.z; ++z)
    for (int x = r.minp.x; x <= r.maxp.x; ++x) {
      size_t k = static_cast<size_t>(z - r.minp.z) * kChunkSize + (x - r.minp.x);
      size_t ci = static_cast<size_t>(z - a.min.z) * kBufSide + (x - a.min.x);
      r.biomemap[k] = col_biome_[ci];
      r.heat[k] = climate_.heat()[ci];
      r.humidity[k] = climate_.humidity()[ci];
      size_t i = a.index(x, a.max.y, z);
      for (int y = a.max.y; y >= a.min.y; --y, i -= ystride) {
        ContentId c = r.buf.content[i];
        if (c != kContentAir && !ctx_.res->is_liquid(c)) {
          r.heightmap[k] = static_cast<int16_t>(y);
          break;
        }
      }
    }
}

void ChunkGenerator::finish(ChunkResult& r) {
  const VoxelArea& a = r.buf.area;
  const auto& content = r.buf.content;
  const size_t ys = a.y_stride(), zs = a.z_stride();
  for (int z = r.minp.z; z <= r.maxp.z; ++z)
    for (int y = r.minp.y; y <= r.maxp.y; ++y) {
      size_t i = a.index(r.minp.x, y, z);
      for (int x = r.minp.x; x <= r.maxp.x; ++x, ++i) {
        if (!ctx_.res->is_liquid(content[i])) continue;
        if (content[i - 1] == kContentAir || content[i + 1] == kContentAir || content[i - ys] == kContentAir ||
            content[i - zs] == kContentAir || content[i + zs] == kContentAir)
          r.liquids.push_back({x, y, z});
      }
    }
  // A block is underground when every column over it reaches above its top.
  r.underground.assign(kChunkBlocks * kChunkBlocks * kChunkBlocks, false);
  for (int bz = 0; bz < kChunkBlocks; ++bz)
    for (int bx = 0; bx < kChunkBlocks; ++bx) {
      int lowest = 1 << 20;
      for (int z = 0; z < kBlockSize; ++z)
        for (int x = 0; x < kBlockSize; ++x)
          lowest = std::min<int>(lowest, r.heightmap[static_cast<size_t>(bz * kBlockSize + z) * kChunkSize +
                                                     bx * kBlockSize + x]);
      for (int by = 0; by < kChunkBlocks; ++by) {
        int top = r.minp.y + (by + 1) * kBlockSize - 1;
        r.underground[static_cast<size_t>((bz * kChunkBlocks + by) * kChunkBlocks + bx)] = top < lowest;
      }
    }
}

}  // namespace qv
