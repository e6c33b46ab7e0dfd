// The two tree shapes, built into a voxel buffer from a seed: the apple tree (trunk 4 or 5, a
// crown of leaves reaching 2 around and above the top) and the jungle tree (roots, trunk 8 to 12,
// a crown reaching 3 around and 2 above).
#include <array>

#include "engine/random/pcg.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::default_ {

namespace {

using qv::ContentId;
using qv::VoxelBox;

// A trunk goes into air, and always into the sapling's own cell.
void put_trunk(std::vector<ContentId>& data, const VoxelBox& area, Vec3s p, bool sapling_cell, ContentId trunk,
               const TreeNodes& ids) {
  if (!area.contains(p)) return;
  ContentId& cell = data[area.index(p)];
  if (sapling_cell || cell == ids.air) cell = trunk;
}

// Leaves never replace a trunk or any other node.
bool takes_leaf(const std::vector<ContentId>& data, const VoxelBox& area, Vec3s p, const TreeNodes& ids) {
  if (!area.contains(p)) return false;
  const ContentId cell = data[area.index(p)];
  return cell == ids.air || cell == ids.ignore;
}

// The marks of a crown: the cube of half-width 1 around the top, then `clusters` random 2×2×2
// cubes whose lowest corner lies in [-r, r-1] × [-1, 1] × [-r, r-1] (the pattern spans
// [-r, r] × [-ry, 2] × [-r, r]).
template <int R, int RY>
struct CrownPattern {
  static constexpr int kSx = 2 * R + 1, kSy = RY + 3;
  std::array<bool, kSx * kSy * kSx> marks{};
  bool& at(int x, int y, int z) { return marks[((x + R) * kSy + (y + RY)) * kSx + (z + R)]; }
  void mark_cube(int x0, int y0, int z0, int size) {
    for (int x = x0; x < x0 + size; ++x)
      for (int y = y0; y < y0 + size; ++y)
        for (int z = z0; z < z0 + size; ++z) at(x, y, z) = true;
  }
  void grow(qv::LcgRandom& g, int clusters) {
    mark_cube(-1, -1, -1, 3);
    for (int i = 0; i < clusters; ++i) {
      const int a = g.next(-R, R - 1);
      const int b = g.next(-RY, 1);
      const int c = g.next(-R, R - 1);
      mark_cube(a, b, c, 2);
    }
  }
  // Visits the marked cells x outermost, then y, then z.
  template <class Fn>
  void for_each_marked(Fn&& fn) {
    for (int x = -R; x <= R; ++x)
      for (int y = -RY; y <= 2; ++y)
        for (int z = -R; z <= R; ++z)
          if (at(x, y, z)) fn(Vec3s{x, y, z});
  }
};

// The trunk of `height` from pos up, then a crown of `clusters` around its top: every marked
// cell that takes a leaf gets what leaf() answers.
template <int R, int RY, class Leaf>
void trunk_and_crown(std::vector<ContentId>& data, const VoxelBox& area, Vec3s pos, qv::LcgRandom& g, int height,
                     ContentId trunk, int clusters, const TreeNodes& ids, Leaf&& leaf) {
  for (int level = 0; level < height; ++level) put_trunk(data, area, pos + Vec3s{0, level, 0}, level == 0, trunk, ids);
  const Vec3s top = pos + Vec3s{0, height - 1, 0};
  CrownPattern<R, RY> crown;
  crown.grow(g, clusters);
  crown.for_each_marked([&](Vec3s cell) {
    const Vec3s p = top + cell;
    if (takes_leaf(data, area, p, ids)) data[area.index(p)] = leaf();
  });
}

}  // namespace

const TreeNodes& tree_nodes(Server& server) { return server.state<DefaultState>().tree_ids; }

void grow_tree(std::vector<ContentId>& data, const VoxelBox& area, Vec3s pos, bool is_apple_tree, int seed,
               const TreeNodes& ids) {
  qv::LcgRandom g(seed);
  const int height = g.next(4, 5);
  trunk_and_crown<2, 1>(data, area, pos, g, height, ids.tree, 8, ids, [&] {
    return is_apple_tree && g.next(1, 100) <= 10 ? ids.apple : ids.leaves;
  });
}

void grow_jungletree(std::vector<ContentId>& data, const VoxelBox& area, Vec3s pos, int seed, const TreeNodes& ids) {
  qv::LcgRandom g(seed);
  for (int dx = -1; dx <= 1; ++dx)
    for (int dz = -1; dz <= 1; ++dz) {
      if (g.next(1, 3) < 2) continue;
      for (const int dy : {-1, 0}) {
        const Vec3s p = pos + Vec3s{dx, dy, dz};
        if (area.contains(p) && data[area.index(p)] == ids.air) {
          data[area.index(p)] = ids.jungletree;
          break;
        }
      }
    }
  const int height = g.next(8, 12);
  trunk_and_crown<3, 2>(data, area, pos, g, height, ids.jungletree, 30, ids, [&] { return ids.jungleleaves; });
}

void init_trees(qv::ModContext& ctx) {
  ctx.on(ctx.server().events().on_mods_loaded, [](Server& s) {
    const qv::NodeTable& nodes = s.map().nodes();
    const auto id = [&](const char* name) { return nodes.id(name).value_or(qv::kContentUnknown); };
    s.state<DefaultState>().tree_ids = {.tree = id("default:tree"),
                                        .leaves = id("default:leaves"),
                                        .apple = id("default:apple"),
                                        .jungletree = id("default:jungletree"),
                                        .jungleleaves = id("default:jungleleaves")};
  });
}

}  // namespace fernholt::default_
