#include "engine/world/search.h"

#include <algorithm>
#include <mutex>

#include "engine/world/map.h"

namespace qv {

namespace {

Vec3s lower(Vec3s a, Vec3s b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3s upper(Vec3s a, Vec3s b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

// Which neighbour of a match must be air: none, the one above, the one below.
enum class AirSide { None, Above, Below };

bool holds_any(const MapBlock& b, const ContentFilter& filter) {
  for (ContentId c : b.contents())
    if (filter.contains(c)) return true;
  return false;
}

bool holds_air(const MapBlock& b) {
  const std::vector<ContentId>& held = b.contents();
  return std::binary_search(held.begin(), held.end(), kContentAir);
}

// The matches of one block, as node indices in the block (ascending: z, then y, then x).
struct BlockMatches {
  const MapBlock* block = nullptr;
  std::vector<uint16_t> at;
  size_t next = 0;  // the first not yet given out
};

// The node indices of `block` inside [lo, hi] (coordinates within the block) whose content is
// wanted and, for an air side, whose neighbour on that side is air; `above` and `below` are the
// blocks over and under it (null when not loaded: "ignore", never air).
void scan_block(const MapBlock& block, const MapBlock* above, const MapBlock* below, Vec3s lo, Vec3s hi,
                const ContentFilter& filter, AirSide side, std::vector<uint16_t>& at) {
  const Node* data = block.data();
  const bool air_inside = side == AirSide::None || holds_air(block);
  const MapBlock* next_block = side == AirSide::Above ? above : below;
  const Node* next_data = next_block && holds_air(*next_block) ? next_block->data() : nullptr;
  for (int z = lo.z; z <= hi.z; ++z)
    for (int y = lo.y; y <= hi.y; ++y) {
      const int row = (z * kBlockSize + y) * kBlockSize;
      const Node* beside = nullptr;
      if (side != AirSide::None) {
        const int ny = side == AirSide::Above ? y + 1 : y - 1;
        if (ny >= 0 && ny < kBlockSize) {
          if (!air_inside) continue;
          beside = data + (z * kBlockSize + ny) * kBlockSize;
        } else {
          if (!next_data) continue;
          beside = next_data + (z * kBlockSize + (ny & 15)) * kBlockSize;
        }
      }
      const Node* nodes = data + row;
      if (lo.x == 0 && hi.x == kBlockSize - 1) {
        // Whole rows of one content (stone, air) are settled by one test.
        if (beside && beside[0].content != kContentAir && uniform_run(beside)) continue;
        if (uniform_run(nodes)) {
          if (!filter.contains(nodes[0].content)) continue;
          if (!beside || (beside[0].content == kContentAir && uniform_run(beside))) {
            for (int x = 0; x < kBlockSize; ++x) at.push_back(static_cast<uint16_t>(row + x));
            continue;
          }
        }
      }
      for (int x = lo.x; x <= hi.x; ++x) {
        if (!filter.contains(nodes[x].content)) continue;
        if (beside && beside[x].content != kContentAir) continue;
        at.push_back(static_cast<uint16_t>(row + x));
      }
    }
}

// Block by block, passing over blocks that hold none of the listed nodes; then the matches are
// given out in the order the header gives (z, then y, then x ascending) by walking each layer
// of blocks row by row, so they need no sorting. Matches are counted by content id and named
// once at the end.
AreaSearch search(const Map& map, Vec3s a, Vec3s b, const std::vector<std::string>& names, AirSide side) {
  AreaSearch out;
  Vec3s min = lower(a, b), max = upper(a, b);
  size_t volume = static_cast<size_t>(max.x - min.x + 1) * (max.y - min.y + 1) * (max.z - min.z + 1);
  if (volume > kMaxSearchVolume) {
    out.ok = false;
    return out;
  }
  ContentFilter filter = map.nodes().filter(names);
  for (const auto& n : names)
    if (n.rfind("group:", 0) != 0) out.counts[n] = 0;
  if (filter.empty()) return out;
  const Vec3s bmin = block_of(min).p, bmax = block_of(max).p;
  const int nbx = bmax.x - bmin.x + 1, nby = bmax.y - bmin.y + 1;
  std::vector<BlockMatches> layer(static_cast<size_t>(nbx) * nby);
  std::vector<uint32_t> hits;  // by content id
  auto local = [](int v, int block) { return std::clamp(v - block * kBlockSize, 0, kBlockSize - 1); };
  for (int bz = bmin.z; bz <= bmax.z; ++bz) {
    bool any = false;
    for (int by = bmin.y; by <= bmax.y; ++by)
      for (int bx = bmin.x; bx <= bmax.x; ++bx) {
        BlockMatches& m = layer[static_cast<size_t>(by - bmin.y) * nbx + (bx - bmin.x)];
        m.at.clear();
        m.next = 0;
        m.block = map.get_block(BlockPos{Vec3s{bx, by, bz}});
        if (!m.block || !holds_any(*m.block, filter)) continue;
        const MapBlock* above = side == AirSide::Above ? map.get_block(BlockPos{Vec3s{bx, by + 1, bz}}) : nullptr;
        const MapBlock* below = side == AirSide::Below ? map.get_block(BlockPos{Vec3s{bx, by - 1, bz}}) : nullptr;
        const Vec3s lo{local(min.x, bx), local(min.y, by), local(min.z, bz)};
        const Vec3s hi{local(max.x, bx), local(max.y, by), local(max.z, bz)};
        scan_block(*m.block, above, below, lo, hi, filter, side, m.at);
        any |= !m.at.empty();
      }
    if (!any) continue;
    const int z_lo = std::max<int>(min.z, bz * kBlockSize),
              z_hi = std::min<int>(max.z, bz * kBlockSize + kBlockSize - 1);
    for (int z = z_lo; z <= z_hi; ++z)
      for (int by = bmin.y; by <= bmax.y; ++by) {
        const int y_lo = std::max<int>(min.y, by * kBlockSize),
                  y_hi = std::min<int>(max.y, by * kBlockSize + kBlockSize - 1);
        BlockMatches* row = &layer[static_cast<size_t>(by - bmin.y) * nbx];
        for (int y = y_lo; y <= y_hi; ++y) {
          const int row_index = ((z & 15) * kBlockSize + (y & 15)) * kBlockSize;
          for (int bx = 0; bx < nbx; ++bx) {
            BlockMatches& m = row[bx];
            for (; m.next < m.at.size() && m.at[m.next] < row_index + kBlockSize; ++m.next) {
              const int i = m.at[m.next];
              const ContentId c = m.block->data()[i].content;
              out.positions.push_back(Vec3s{(bmin.x + bx) * kBlockSize + (i & 15), y, z});
              if (c >= hits.size()) hits.resize(c + 1u, 0);
              ++hits[c];
            }
          }
        }
      }
  }
  for (size_t c = 0; c < hits.size(); ++c)
    if (hits[c]) out.counts[map.nodes().name(static_cast<ContentId>(c))] += static_cast<int>(hits[c]);
  return out;
}

}  // namespace

std::vector<Vec3s> search_order(int radius) {
  std::vector<Vec3s> offsets;
  if (radius < 0) return offsets;
  offsets.reserve(static_cast<size_t>(2 * radius + 1) * (2 * radius + 1) * (2 * radius + 1));
  for (int y = -radius; y <= radius; ++y)
    for (int z = -radius; z <= radius; ++z)
      for (int x = -radius; x <= radius; ++x) offsets.push_back({x, y, z});
  auto dist = [](Vec3s o) { return o.x * o.x + o.y * o.y + o.z * o.z; };
  std::stable_sort(offsets.begin(), offsets.end(), [&](Vec3s a, Vec3s b) { return dist(a) < dist(b); });
  return offsets;
}

namespace {

// The shared tables for radii 0..kCachedSearchRadius, each made at its first use.
class SearchOrders {
 public:
  const std::vector<Vec3s>& of(int radius) {
    std::call_once(made_[radius], [this, radius] { orders_[radius] = search_order(radius); });
    return orders_[radius];
  }

 private:
  std::once_flag made_[kCachedSearchRadius + 1];
  std::vector<Vec3s> orders_[kCachedSearchRadius + 1];
};

// The blocks a search cube touches, looked up once: a radius of at most half a block's size
// touches at most two blocks along each axis. Per axis, each offset's block (0 or 1) and its
// place inside that block are worked out once, so a node is found with three table reads.
class CubeBlocks {
 public:
  CubeBlocks(const Map& map, Vec3s center, int radius) : map_(map), radius_(radius) {
    first_ = block_of(Vec3s(center.x - radius, center.y - radius, center.z - radius)).p;
    const Vec3s origin = block_origin({first_});
    for (int d = -radius; d <= radius; ++d) {
      const int i = d + radius;
      const int x = center.x + d - origin.x, y = center.y + d - origin.y, z = center.z + d - origin.z;
      x_[i] = {static_cast<uint16_t>(x & 15), static_cast<uint8_t>(x >> 4)};
      y_[i] = {static_cast<uint16_t>((y & 15) * kBlockSize), static_cast<uint8_t>((y >> 4) << 1)};
      z_[i] = {static_cast<uint16_t>((z & 15) * kBlockSize * kBlockSize), static_cast<uint8_t>((z >> 4) << 2)};
    }
  }
  // The block holding the node at offset o and the node's index in it.
  const MapBlock* find(Vec3s o, int& index) const {
    const Axis& x = x_[o.x + radius_];
    const Axis& y = y_[o.y + radius_];
    const Axis& z = z_[o.z + radius_];
    index = x.index + y.index + z.index;
    const int i = x.block | y.block | z.block;
    // Fetched at first use: most searches end inside the centre's block.
    if (!(fetched_ & (1u << i))) {
      fetched_ |= 1u << i;
      blocks_[i] = map_.get_block({first_ + Vec3s{i & 1, (i >> 1) & 1, (i >> 2) & 1}});
    }
    return blocks_[i];
  }

 private:
  struct Axis {
    uint16_t index;  // the part of the node index along this axis
    uint8_t block;   // the part of the block number along this axis
  };
  const Map& map_;
  int radius_;
  Vec3s first_;
  mutable unsigned fetched_ = 0;
  mutable const MapBlock* blocks_[8];
  Axis x_[kBlockSize + 1], y_[kBlockSize + 1], z_[kBlockSize + 1];
};

std::optional<Vec3s> first_match(const Map& map, Vec3s center, const std::vector<Vec3s>& order,
                                 const ContentFilter& filter, bool include_center) {
  // The centre comes first in every order.
  for (size_t i = include_center ? 0 : 1; i < order.size(); ++i) {
    const Vec3s o = order[i];
    const Vec3s p{center.x + o.x, center.y + o.y, center.z + o.z};
    auto n = map.get_node_or_none(p);
    if (n && filter.contains(n->content)) return p;
  }
  return std::nullopt;
}

// As first_match, for radii up to half a block's size, away from the world's limits.
std::optional<Vec3s> first_match_small(const Map& map, Vec3s center, int radius, const std::vector<Vec3s>& order,
                                       const ContentFilter& filter, bool include_center) {
  const CubeBlocks blocks(map, center, radius);
  for (size_t i = include_center ? 0 : 1; i < order.size(); ++i) {
    const Vec3s o = order[i];
    int index;
    const MapBlock* b = blocks.find(o, index);
    if (b && filter.contains(b->get(index).content)) return Vec3s{center.x + o.x, center.y + o.y, center.z + o.z};
  }
  return std::nullopt;
}

}  // namespace

std::optional<Vec3s> find_node_near(const Map& map, Vec3s center, int radius, const ContentFilter& filter,
                                    bool include_center) {
  if (radius < 0 || filter.empty()) return std::nullopt;
  if (radius > kCachedSearchRadius) return first_match(map, center, search_order(radius), filter, include_center);
  static SearchOrders shared;
  const std::vector<Vec3s>& order = shared.of(radius);
  const bool inside = in_world(center.x - radius, center.y - radius, center.z - radius) &&
                      in_world(center.x + radius, center.y + radius, center.z + radius);
  if (radius <= kBlockSize / 2 && inside) return first_match_small(map, center, radius, order, filter, include_center);
  return first_match(map, center, order, filter, include_center);
}

std::optional<Vec3s> find_node_near(const Map& map, Vec3s center, int radius, const std::vector<std::string>& names,
                                    bool include_center) {
  return find_node_near(map, center, radius, map.nodes().filter(names), include_center);
}

AreaSearch find_nodes_in_area(const Map& map, Vec3s min, Vec3s max, const std::vector<std::string>& names) {
  return search(map, min, max, names, AirSide::None);
}

AreaSearch find_nodes_in_area_under_air(const Map& map, Vec3s min, Vec3s max, const std::vector<std::string>& names) {
  return search(map, min, max, names, AirSide::Above);
}

}  // namespace qv

namespace qv {

AreaSearch find_nodes_in_area_over_air(const Map& map, Vec3s min, Vec3s max, const std::vector<std::string>& names) {
  return search(map, min, max, names, AirSide::Below);
}

}  // namespace qv
