// The "v6" generator: an older style of terrain with built-in biomes (normal, desert, jungle,
// tundra, taiga) that ignores the biome registry, and places its own trees, jungle grass,
// papyrus and cacti through the mapgen_* aliases. Registered decorations still run after it.
#include <algorithm>
#include <cmath>

#include "engine/mapgen/generator.h"
#include "engine/mapgen/generator_noises.h"

namespace qv {

namespace {

// Builds v6 ground in two passes. The first turns four 2D noises into one height per buffer
// column, fills the columns, then lays surface nodes by biome, depth and water level. The second
// reads those surface nodes back and draws trees and plants from one random stream, so it has to
// run later. Both derive the biome from heat_ and humidity_, which must already hold this buffer's
// values, so ground and plants agree.
const NoiseParams kV6Trees = np(0, 1, 125, 2, 4, 0.66f);

enum class V6Biome : uint8_t { Normal, Desert, Jungle, Tundra, Taiga };

// Tests run in order with strict bounds: heat 20 with humidity 50 is Tundra, with 51 Taiga, and
// heat exactly 25 is Normal.
V6Biome v6_biome(float heat, float humidity) {
  if (heat > 70 && humidity < 40) return V6Biome::Desert;
  if (heat > 60 && humidity > 65) return V6Biome::Jungle;
  if (heat < 25) return humidity > 50 ? V6Biome::Taiga : V6Biome::Tundra;
  return V6Biome::Normal;
}

}  // namespace

void ChunkGenerator::terrain_v6(ChunkResult& r) {
  const VoxelBox& a = r.buf.area;
  const auto& base = n_->map2d(n_->v6_base, kV6Base).calc_2d(a.min.x, a.min.z);
  const auto& higher = n_->map2d(n_->v6_higher, kV6Higher).calc_2d(a.min.x, a.min.z);
  const auto& steep = n_->map2d(n_->v6_steep, kV6Steep).calc_2d(a.min.x, a.min.z);
  const auto& sel = n_->map2d(n_->v6_select, kV6Select).calc_2d(a.min.x, a.min.z);
  const size_t ncol = static_cast<size_t>(kBufSide) * kBufSide;
  std::vector<int> heights(ncol);
  for (size_t ci = 0; ci < ncol; ++ci) {
    heights[ci] = v6_ground(base[ci], higher[ci], steep[ci], sel[ci]);
  }
  // The surface loop overwrites nodes by depth below each height, so the columns have to be filled
  // before it.
  fill_columns(r, heights, {});

  // Surfaces by built-in biome.
  const MapgenNodes& mg = ctx_.mg;
  const int wl = ctx_.water_level;
  ChunkBuffer& buf = r.buf;
  for (int z = a.min.z; z <= a.max.z; ++z)
    for (int x = a.min.x; x <= a.max.x; ++x) {
      size_t ci = static_cast<size_t>(z - a.min.z) * kBufSide + (x - a.min.x);
      int h = heights[ci];
      V6Biome biome = v6_biome(heat_[ci], humidity_[ci]);
      // With water level 1, heights up to 2 count as beach; the desert line below still replaces
      // the beach sand with desert sand.
      bool beach = h <= wl + 1;
      ContentId top = beach ? mg.sand : mg.dirt_with_grass, filler = beach ? mg.sand : mg.dirt;
      if (biome == V6Biome::Desert) top = filler = mg.desert_sand;
      if ((biome == V6Biome::Tundra || biome == V6Biome::Taiga) && !beach) top = mg.dirt_with_snow;
      // Comes last so that it overrides every biome: with water level 1, ground at -2 or lower is
      // plain sand, even in a desert.
      if (h < wl - 2) top = filler = mg.sand;
      // Only depths 0 to 12 are touched: top at 0, filler at 1 to 3, and in deserts desert stone
      // at 4 to 12. Clamping to the buffer keeps the index valid when the surface lies outside it.
      for (int y = std::max<int>(h - 12, a.min.y); y <= std::min<int>(h, a.max.y); ++y) {
        size_t i = a.index(x, y, z);
        int depth = h - y;
        if (depth == 0) buf.content[i] = top;
        else if (depth <= 3) buf.content[i] = filler;
        else if (biome == V6Biome::Desert) buf.content[i] = mg.desert_stone;
      }
      if (biome == V6Biome::Tundra || biome == V6Biome::Taiga) {
        if (h >= wl && h + 1 >= a.min.y && h + 1 <= a.max.y) buf.content[a.index(x, h + 1, z)] = mg.snow;
        // Ice replaces just the node at water level, and only where the ground is lower; ground
        // exactly at water level gets snow instead.
        if (h < wl && wl >= a.min.y && wl <= a.max.y) buf.content[a.index(x, wl, z)] = mg.ice;
      }
    }
}

void ChunkGenerator::v6_surface_and_plants(ChunkResult& r) {
  const MapgenNodes& mg = ctx_.mg;
  ChunkBuffer& buf = r.buf;
  const VoxelBox& a = buf.area;
  const int wl = ctx_.water_level;
  const auto& trees = n_->map2d(n_->v6_trees, kV6Trees).calc_2d(a.min.x, a.min.z);
  // All draws below share this stream, so adding, removing or reordering one changes the plants in
  // the rest of the chunk.
  Pcg32 rng(hash_seed(r.blockseed, 0x76), 6);
  // An alias that resolved to air is skipped, so a missing plant never carves air into existing
  // nodes.
  auto place = [&](Vec3s p, ContentId c) {
    if (c != kContentAir) buf.place(p, Node(c), false);
  };
  auto leaves_ball = [&](Vec3s top, int radius, ContentId leaves, bool apples) {
    for (int dz = -radius; dz <= radius; ++dz)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
          // Only the four corner columns reach the draw, and each of their nodes is dropped half
          // the time, which rounds the crown.
          if (std::abs(dx) == radius && std::abs(dz) == radius && rng.range(0, 1) == 0) continue;
          bool apple = apples && rng.range(0, 9) == 0;
          place(top + Vec3s{dx, dy, dz}, apple ? mg.apple : leaves);
        }
  };
  for (int z = r.minp.z; z <= r.maxp.z; ++z)
    for (int x = r.minp.x; x <= r.maxp.x; ++x) {
      // The heightmap covers just the chunk, while noise, heat and humidity cover the wider
      // buffer, hence two indices for one column.
      size_t k = static_cast<size_t>(z - r.minp.z) * kChunkSize + (x - r.minp.x);
      int h = r.heightmap[k];
      if (h < r.minp.y || h > r.maxp.y || h + 1 > a.max.y || buf.get({x, h + 1, z}) != kContentAir) continue;
      ContentId ground = buf.get({x, h, z});
      size_t ci = static_cast<size_t>(z - a.min.z) * kBufSide + (x - a.min.x);
      V6Biome biome = v6_biome(heat_[ci], humidity_[ci]);
      Vec3s above{x, h + 1, z};
      // Negative noise gives no trees. In a jungle, noise 1 gives 0.25, so 250 of the 1000
      // possible draws plant one.
      float density = std::max(0.0f, trees[ci]) * (biome == V6Biome::Jungle ? 0.25f : 0.04f);
      bool soil = ground == mg.dirt_with_grass || ground == mg.dirt_with_snow;
      if (soil && h > wl && rng.range(0, 999) < static_cast<int>(density * 1000)) {
        int height = rng.range(4, 6);
        ContentId trunk = mg.tree, leaves = mg.leaves;
        int radius = 2;
        // Jungle trunks end up 8 to 10 nodes tall, with a crown 7 wide instead of 5.
        if (biome == V6Biome::Jungle) trunk = mg.jungletree, leaves = mg.jungleleaves, height += 4, radius = 3;
        if (biome == V6Biome::Taiga || biome == V6Biome::Tundra) trunk = mg.pine_tree, leaves = mg.pine_needles;
        if (trunk == kContentAir) continue;
        for (int i = 0; i < height; ++i) place(above + Vec3s{0, i, 0}, trunk);
        leaves_ball(above + Vec3s{0, height - 1, 0}, radius, leaves, biome == V6Biome::Normal);
        continue;
      }
      if (biome == V6Biome::Jungle && ground == mg.dirt_with_grass && rng.range(0, 7) == 0) {
        place(above, mg.junglegrass);
      } else if (biome == V6Biome::Desert && ground == mg.desert_sand && rng.range(0, 199) == 0) {
        int height = rng.range(2, 4);
        for (int i = 0; i < height; ++i) place(above + Vec3s{0, i, 0}, mg.cactus);
      } else if ((ground == mg.dirt_with_grass || ground == mg.dirt) && (h == wl || h == wl + 1) &&
                 rng.range(0, 2) == 0) {
        bool by_water = false;
        // The offsets go one down from h + 1, so this looks at the four side neighbours level with
        // the ground node, not at diagonals.
        for (Vec3s d : {Vec3s{1, -1, 0}, Vec3s{-1, -1, 0}, Vec3s{0, -1, 1}, Vec3s{0, -1, -1}})
          by_water = by_water || buf.get(Vec3s{x, h + 1, z} + d) == mg.water;
        if (by_water) {
          int height = rng.range(2, 4);
          for (int i = 0; i < height; ++i) place(above + Vec3s{0, i, 0}, mg.papyrus);
        }
      }
    }
}

}  // namespace qv
