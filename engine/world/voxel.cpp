#include "engine/world/voxel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "engine/world/direction.h"
#include "engine/world/map.h"

namespace qv {

namespace {
// A block row of "ignore", copied where a block is absent (a plain copy, as for present blocks).
constexpr std::array<Node, kBlockSize> kIgnoreRow = [] {
  std::array<Node, kBlockSize> row{};
  row.fill(kIgnoreNode);
  return row;
}();
}  // namespace

VoxelBox VoxelBuffer::read_from_map(Map& map, Vec3s pmin, Vec3s pmax, double game_time) {
  cover(pmin, pmax);
  const BlockPos bmin = block_of(pmin), bmax = block_of(pmax);
  for (int bz = bmin.p.z; bz <= bmax.p.z; ++bz)
    for (int by = bmin.p.y; by <= bmax.p.y; ++by)
      for (int bx = bmin.p.x; bx <= bmax.p.x; ++bx) read_block(map, {{bx, by, bz}}, game_time);
  return area_;
}

VoxelBox VoxelBuffer::cover(Vec3s pmin, Vec3s pmax) {
  area_ = VoxelBox(block_origin(block_of(pmin)), block_origin(block_of(pmax)) + Vec3s{15, 15, 15});
  // Every cell is written when its block is read, so the room is only resized.
  nodes_.resize(area_.volume());
  dirty_.assign((area_.volume() + 63) / 64, 0);
  return area_;
}

void VoxelBuffer::read_block(Map& map, BlockPos bp, double game_time) {
  const MapBlock* b = map.generate_block(bp, game_time);
  const Vec3s o = block_origin(bp);
  for (int z = 0; z < kBlockSize; ++z)
    for (int y = 0; y < kBlockSize; ++y) {
      auto dst = nodes_.begin() + static_cast<std::ptrdiff_t>(area_.index(o.x, o.y + y, o.z + z));
      const Node* src = b ? b->data() + (z * kBlockSize + y) * kBlockSize : kIgnoreRow.data();
      std::copy(src, src + kBlockSize, dst);
    }
}

std::optional<Node> VoxelBuffer::get_node(Vec3s p) const {
  if (!area_.contains(p)) return std::nullopt;
  return nodes_[area_.index(p)];
}

bool VoxelBuffer::set_node(Vec3s p, Node n) {
  if (!area_.contains(p)) return false;
  size_t i = area_.index(p);
  if (nodes_[i] != n) {
    nodes_[i] = n;
    mark(i);
  }
  return true;
}

std::vector<ContentId> VoxelBuffer::get_data() const {
  std::vector<ContentId> out(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i) out[i] = nodes_[i].content;
  return out;
}

std::vector<uint8_t> VoxelBuffer::get_light_data() const {
  std::vector<uint8_t> out(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i) out[i] = nodes_[i].param1;
  return out;
}

std::vector<uint8_t> VoxelBuffer::get_param2_data() const {
  std::vector<uint8_t> out;
  get_param2_data(out);
  return out;
}

void VoxelBuffer::get_param2_data(std::vector<uint8_t>& out) const {
  out.resize(nodes_.size());
  // Raw pointers: byte stores through the vector would make it reload its data every cell.
  const Node* src = nodes_.data();
  uint8_t* dst = out.data();
  for (size_t i = 0, n = nodes_.size(); i < n; ++i) dst[i] = src[i].param2;
}

namespace {

// Sets every node by set_cell(node, index), which answers whether it changed, marking the cells
// that did: 64 cells a word, the marks of a word gathered without a branch per cell.
template <typename SetCell>
void set_cells(std::vector<Node>& nodes, std::vector<uint64_t>& dirty, SetCell&& set_cell) {
  const size_t n = nodes.size();
  for (size_t w = 0, start = 0; start < n; ++w, start += 64) {
    const size_t count = std::min<size_t>(64, n - start);
    Node* cell = nodes.data() + start;
    uint64_t changed = 0;
    for (size_t k = 0; k < count; ++k) changed |= static_cast<uint64_t>(set_cell(cell[k], start + k)) << k;
    dirty[w] |= changed;
  }
}

// Writes one field of every node from `data`.
template <typename T, typename Field>
void set_field(std::vector<Node>& nodes, std::vector<uint64_t>& dirty, const std::vector<T>& data, Field field) {
  const T* value = data.data();
  set_cells(nodes, dirty, [value, field](Node& cell, size_t i) {
    const bool changed = cell.*field != value[i];
    cell.*field = value[i];
    return changed;
  });
}

}  // namespace

bool VoxelBuffer::set_data(const std::vector<ContentId>& data) {
  if (data.size() != nodes_.size()) return false;
  set_field(nodes_, dirty_, data, &Node::content);
  return true;
}

bool VoxelBuffer::set_light_data(const std::vector<uint8_t>& data) {
  if (data.size() != nodes_.size()) return false;
  set_field(nodes_, dirty_, data, &Node::param1);
  return true;
}

bool VoxelBuffer::set_param2_data(const std::vector<uint8_t>& data) {
  if (data.size() != nodes_.size()) return false;
  set_field(nodes_, dirty_, data, &Node::param2);
  return true;
}

bool VoxelBuffer::set_data(const std::vector<ContentId>& content, const std::vector<uint8_t>& param2) {
  const size_t n = nodes_.size();
  if (content.size() != n || param2.size() != n) return false;
  const ContentId* cs = content.data();
  const uint8_t* ps = param2.data();
  set_cells(nodes_, dirty_, [cs, ps](Node& cell, size_t i) {
    const bool changed = cell.content != cs[i] || cell.param2 != ps[i];
    cell.content = cs[i];
    cell.param2 = ps[i];
    return changed;
  });
  return true;
}

size_t VoxelBuffer::changed_count() const {
  size_t n = 0;
  for (uint64_t w : dirty_) n += static_cast<size_t>(std::popcount(w));
  return n;
}

namespace {

// The map's nodes around a buffer's area, its blocks looked up once: a write-back reads every
// written cell's neighbours, mostly inside the area. Reads outside it go to the map.
class AreaReader {
 public:
  AreaReader(Map& map, const VoxelBox& area)
      : map_(map),
        min_(area.min),
        bx_(area.size_x() / kBlockSize),
        by_(area.size_y() / kBlockSize),
        bz_(area.size_z() / kBlockSize),
        area_(area),
        blocks_(static_cast<size_t>(bx_) * by_ * bz_) {
    refresh();
  }
  // Looks the blocks up again (after something may have added or removed blocks).
  void refresh() {
    version_ = map_.block_set_version();
    for (int z = 0; z < bz_; ++z)
      for (int y = 0; y < by_; ++y)
        for (int x = 0; x < bx_; ++x)
          blocks_[(static_cast<size_t>(z) * by_ + y) * bx_ + x] =
              map_.get_block(block_of(min_ + Vec3s{x * kBlockSize, y * kBlockSize, z * kBlockSize}));
  }
  // The loaded block holding p, a cell of the area; null when it is not loaded.
  MapBlock* block(Vec3s p) const {
    const int x = (p.x - min_.x) >> 4, y = (p.y - min_.y) >> 4, z = (p.z - min_.z) >> 4;
    return blocks_[(static_cast<size_t>(z) * by_ + y) * bx_ + x];
  }
  Node get(Vec3s p) const {
    if (!area_.contains(p)) return map_.get_node(p);
    const MapBlock* b = block(p);
    return b ? b->get(block_index(p)) : kIgnoreNode;
  }
  bool stale() const { return version_ != map_.block_set_version(); }

 private:
  Map& map_;
  Vec3s min_;
  int bx_, by_, bz_;
  VoxelBox area_;
  std::vector<MapBlock*> blocks_;
  uint64_t version_ = 0;
};

// What the liquid pass of a write-back needs of a content, looked up once per content.
// kOpen: air or floodable; kSolid: none of the others.
enum : uint8_t { kSource = 1, kFlowing = 2, kOpen = 4, kSolid = 8 };

std::vector<uint8_t> liquid_flags(const NodeTable& nodes) {
  std::vector<uint8_t> flags(nodes.size());
  for (size_t c = 0; c < flags.size(); ++c) {
    const NodeTraits& t = nodes.traits(static_cast<ContentId>(c));
    flags[c] = (t.liquid == LiquidKind::Source ? kSource : 0) | (t.liquid == LiquidKind::Flowing ? kFlowing : 0) |
               (c == kContentAir || t.floodable ? kOpen : 0);
    if (!flags[c]) flags[c] = kSolid;
  }
  return flags;
}

}  // namespace

namespace {

// Calls fn(first, marks) for each run of 16 cells in x within one block holding set bits, in
// index order; bit k of marks is cell first + k. The area is whole blocks, so every 16th index
// starts a run and the runs are the 16-bit quarters of the bitmap's words (words without marks
// are passed over). fn may clear bits of its own run.
template <typename Fn>
void for_each_marked_run(const std::vector<uint64_t>& bits, Fn&& fn) {
  static_assert(64 % kBlockSize == 0);
  for (size_t w = 0; w < bits.size(); ++w)
    for (int shift = 0; shift < 64 && (bits[w] >> shift); shift += kBlockSize) {
      const auto marks = static_cast<uint32_t>((bits[w] >> shift) & 0xffff);
      if (marks) fn(w * 64 + static_cast<size_t>(shift), marks);
    }
}

// The liquid queueing of one written cell p of the loaded block `block` (the rule above).
template <typename FlagOf>
void queue_cell_liquids(Map& map, const AreaReader& reader, const MapBlock& block, Vec3s p, FlagOf&& flag_of) {
  constexpr int kRow = kBlockSize, kLayer = kBlockSize * kBlockSize;
  // Below and the four sides (the ways a source spreads), then those of a cell wakes.
  static constexpr Vec3s kSpreadDirs[5] = {{0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  static constexpr int kSpreadSteps[5] = {-kRow, 1, -1, kLayer, -kLayer};
  static constexpr Vec3s kWakeDirs[5] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}};
  static constexpr int kWakeSteps[5] = {1, -1, kRow, kLayer, -kLayer};
  const Node* data = block.data();
  const int i = block_index(p);
  const uint8_t here = flag_of(data[i]);
  const int lx = p.x & 15, ly = p.y & 15, lz = p.z & 15;
  const bool interior = lx > 0 && ly > 0 && lz > 0 && lx < 15 && ly < 15 && lz < 15;
  auto beside = [&](const Vec3s& d, int step) { return interior ? data[i + step] : reader.get(p + d); };
  if (here & (kSource | kFlowing)) {
    bool flows = here & kFlowing;
    for (int k = 0; k < 5 && !flows; ++k) {
      const Node n = beside(kSpreadDirs[k], kSpreadSteps[k]);
      flows = !n.is_ignore() && (flag_of(n) & (kOpen | kFlowing));
    }
    if (flows) map.queue_liquid(p);
    return;
  }
  for (int k = 0; k < 5; ++k) {
    const uint8_t f = flag_of(beside(kWakeDirs[k], kWakeSteps[k]));
    if (!(f & (kSource | kFlowing)) || (!(here & kOpen) && !(f & kFlowing))) continue;
    map.queue_liquid(p + kWakeDirs[k]);
    map.queue_liquid(p);
  }
}

// Queues the liquids the written cells (the bitmap over the reader's area) wake, in index order.
// A liquid cell is queued when flowing, or when a source has a neighbour below or beside it
// could spread into (air, floodable or flowing): a source walled in by solid nodes and sources
// has nowhere to go, so a buried lava or water mass of a whole chunk stays off the queue. Any
// other cell wakes the liquids beside it and itself when a liquid may now enter it (air or
// floodable), only the flowing ones when it is solid.
void queue_written_liquids(Map& map, const AreaReader& reader, const VoxelBox& area,
                           const std::vector<uint64_t>& written) {
  const std::vector<uint8_t> flags = liquid_flags(map.nodes());
  const uint8_t unknown = flags.size() > kContentUnknown ? flags[kContentUnknown] : 0;
  auto flag_of = [&](Node n) { return n.content < flags.size() ? flags[n.content] : unknown; };
  // What a neighbour must be for a cell to matter, by the cell's own flags.
  auto needed_by = [](uint8_t here) -> uint8_t {
    return ((here & kFlowing) ? 0xff : 0) | ((here & kSource) ? kOpen | kFlowing : 0) |
           ((here & kOpen) ? kSource | kFlowing : 0) | ((here & kSolid) ? kFlowing : 0);
  };
  // Per block of the area: whether a written cell of it can matter, from the flags of every
  // content in it and its six neighbours (a block that is not loaded reads "ignore"). Worked
  // out for the blocks holding written cells only, when the first of them is met.
  auto block_flags = [&](BlockPos b) -> uint8_t {
    const MapBlock* mb = map.get_block(b);
    if (!mb) return flag_of(kIgnoreNode);
    uint8_t f = 0;
    for (ContentId c : mb->contents()) f |= c < flags.size() ? flags[c] : unknown;
    return f;
  };
  const int bx = area.size_x() / kBlockSize, by = area.size_y() / kBlockSize, bz = area.size_z() / kBlockSize;
  enum : uint8_t { kUnknown = 2 };
  std::vector<uint8_t> matters(static_cast<size_t>(bx) * by * bz, kUnknown);
  auto block_matters = [&](int x, int y, int z) {
    uint8_t& m = matters[(static_cast<size_t>(z) * by + y) * bx + x];
    if (m == kUnknown) {
      const BlockPos b =
          block_of(area.min + Vec3s{static_cast<int16_t>(x * kBlockSize), static_cast<int16_t>(y * kBlockSize),
                                    static_cast<int16_t>(z * kBlockSize)});
      const uint8_t own = block_flags(b);
      uint8_t near = own;
      for (Vec3s d : kSixDirs) near |= block_flags({b.p + d});
      m = (near & needed_by(own)) != 0;
    }
    return m == 1;
  };
  // Whether a block matters is asked once per run of its cells.
  for_each_marked_run(written, [&](size_t first, uint32_t marks) {
    const Vec3s run = area.position(first);
    if (!block_matters((run.x - area.min.x) >> 4, (run.y - area.min.y) >> 4, (run.z - area.min.z) >> 4)) return;
    const MapBlock* block = reader.block(run);
    if (!block) return;
    for (; marks; marks &= marks - 1) {
      const Vec3s p{static_cast<int16_t>(run.x + std::countr_zero(marks)), run.y, run.z};
      queue_cell_liquids(map, reader, *block, p, flag_of);
    }
  });
}

}  // namespace

WriteBackResult VoxelBuffer::write_to_map(Map& map, bool update_light, OverwrittenMeta meta) {
  return write_back(map, update_light ? Relight::Box : Relight::None, meta);
}

WriteBackResult VoxelBuffer::write_to_map_relit(Map& map, OverwrittenMeta meta) {
  return write_back(map, Relight::ChangedCells, meta);
}

WriteBackResult VoxelBuffer::write_back(Map& map, Relight relight, OverwrittenMeta meta) {
  WriteBackResult result;
  const NodeTable& nodes = map.nodes();
  // The written cells whose node lets light through or shines differently, with the old node.
  std::vector<std::pair<Vec3s, Node>> relit;
  Vec3s lo{32767, 32767, 32767}, hi{-32768, -32768, -32768};
  // The marks become the set of written cells: a cell that could not be written loses its mark.
  std::vector<uint64_t> written(dirty_.size(), 0);
  std::swap(written, dirty_);
  AreaReader reader(map, area_);
  // The area is whole blocks, so each row falls into runs of 16 cells of one block, each run
  // within one word of the marks: the block and its metadata are looked at once a run, and the
  // run's cells are written in index order.
  auto must_clear = [meta](const MapBlock* b) {
    return meta == OverwrittenMeta::Clear && b && (!b->meta.empty() || !b->timers.empty());
  };
  for_each_marked_run(written, [&](size_t first, uint32_t marks) {
    uint64_t& word = written[first >> 6];
    const int shift = static_cast<int>(first & 63);
    const Vec3s p = area_.position(first);
    MapBlock* block = reader.block(p);
    const int base = block_index(p);
    bool clear_meta = must_clear(block);
    uint32_t done = 0;  // the run's cells written
    const bool as_they_are = block && !clear_meta && relight != Relight::ChangedCells;
    if (as_they_are) {
      // The common case: the run's cells go to their block as they are, "ignore" ones skipped.
      const Node* src = nodes_.data() + first;
      uint32_t ignored = 0;
      for (int k = 0; k < kBlockSize; ++k) ignored |= static_cast<uint32_t>(src[k].is_ignore()) << k;
      ignored &= marks;
      done = marks & ~ignored;
      if (ignored) {
        result.skipped += static_cast<size_t>(std::popcount(ignored));
        word &= ~(uint64_t{ignored} << shift);
      }
      block->set_marked(base, src, done);
    }
    for (uint32_t m = as_they_are ? 0 : marks; m; m &= m - 1) {
      const int k = std::countr_zero(m);
      Node n = nodes_[first + k];
      // A cell whose node changes loses its metadata and timer; a cell of no block has neither.
      if (clear_meta && !n.is_ignore() && block->get(base + k).content != n.content) {
        const auto at = static_cast<uint16_t>(base + k);
        if (!block->meta.empty() && block->meta.erase(at)) block->modified = true;
        if (!block->timers.empty() && block->timers.erase(at)) block->modified = true;
      }
      if (n.is_ignore() || !block) {
        if (on_unwritten && !n.is_ignore()) {
          on_unwritten(Vec3s{static_cast<int16_t>(p.x + k), p.y, p.z}, n);
          if (reader.stale()) {
            reader.refresh();
            // The rest of the run may now have its block.
            block = reader.block(p);
            clear_meta = must_clear(block);
          }
        }
        ++result.skipped;
        word &= ~(uint64_t{1} << (shift + k));
        continue;
      }
      if (relight == Relight::ChangedCells) {
        // The map owns light: a cell keeps its light where the light cannot change, and a node
        // light enters keeps it until the relight below, as a single lit write does.
        const Node old = block->get(base + k);
        const NodeTraits &ot = nodes.traits(old.content), &nt = nodes.traits(n.content);
        const bool same = ot.light_propagates == nt.light_propagates &&
                          ot.sunlight_propagates == nt.sunlight_propagates && ot.light_source == nt.light_source;
        if (same || nt.light_propagates || nt.light_source > 0) n.param1 = old.param1;
        if (!same) relit.emplace_back(Vec3s{static_cast<int16_t>(p.x + k), p.y, p.z}, old);
      }
      block->set(base + k, n);
      done |= 1u << k;
    }
    if (!done) return;
    block->modified = true;
    result.written += static_cast<size_t>(std::popcount(done));
    lo = {std::min<int16_t>(lo.x, static_cast<int16_t>(p.x + std::countr_zero(done))), std::min(lo.y, p.y),
          std::min(lo.z, p.z)};
    hi = {std::max<int16_t>(hi.x, static_cast<int16_t>(p.x + 31 - std::countl_zero(done))), std::max(hi.y, p.y),
          std::max(hi.z, p.z)};
  });
  if (result.written == 0) return result;
  if (relight == Relight::Box) map.update_lighting(lo, hi);
  if (!relit.empty()) {
    Map::LightBatch batch(map);
    for (const auto& [p, old] : relit) map.relight_raw_write(p, old);
  }
  if (reader.stale()) reader.refresh();
  queue_written_liquids(map, reader, area_, written);
  return result;
}

}  // namespace qv
