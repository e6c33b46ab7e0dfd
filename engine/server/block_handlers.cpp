#include "engine/server/block_handlers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/parallel.h"
#include "engine/core/settings.h"
#include "engine/core/text.h"
#include "engine/world/map.h"
#include "engine/world/node_table.h"

namespace qv {
namespace {

// A content id set as a byte table (faster to test than ContentFilter's bit vector).
std::vector<uint8_t> content_table(const NodeTable& nodes, const std::vector<std::string>& names) {
  std::vector<uint8_t> out;
  if (names.empty()) return out;
  ContentFilter f = nodes.filter(names);
  out.assign(std::max<size_t>(nodes.size(), 128), 0);
  for (size_t id = 0; id < out.size(); ++id)
    if (f.contains(static_cast<ContentId>(id))) out[id] = 1;
  return out;
}

bool in_table(const std::vector<uint8_t>& t, ContentId id) { return id < t.size() && t[id]; }

// The plain names of a list that no mod registers: saved blocks may still hold them.
std::vector<std::string> unregistered_names(const NodeTable& nodes, const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const auto& name : names)
    if (name.rfind("group:", 0) != 0 && !nodes.id(name)) out.push_back(name);
  return out;
}

// Whether the block holds a node of some content of the table.
bool holds_any(const MapBlock& block, const std::vector<uint8_t>& table) {
  for (ContentId c : block.contents())
    if (in_table(table, c)) return true;
  return false;
}

// A content id set by a byte table over every content id, as the neighbour loops keep it in a
// register.
constexpr size_t kContentIdCount = size_t{1} << (8 * sizeof(ContentId));
struct ContentSet {
  const uint8_t* table;
  bool has(ContentId id) const { return table[id]; }
};

NodeInfo node_info(const NodeTable& nodes, Node n) { return {nodes.name(n.content), n.param1, n.param2}; }

constexpr double kTimeEpsilon = 1e-6;
constexpr int kCentreBlock = 13;  // of the 27 blocks around a block

// The 26 neighbour offsets, faces first: a neighbour condition is usually met by a face.
struct Offsets {
  Vec3s d[26];
  int step[26];  // the same offsets as index steps inside one block
  Offsets() {
    int n = 0;
    for (int dist = 1; dist <= 3; ++dist)
      for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (dx * dx + dy * dy + dz * dz == dist) {
              d[n] = {dx, dy, dz};
              step[n++] = (dz * kBlockSize + dy) * kBlockSize + dx;
            }
  }
};
const Offsets kNeighbours;

// Whether the kRunNodes nodes from `n` all hold content c: two 8-byte compares of the content
// fields, the params masked out.
constexpr int kRunNodes = 4;
static_assert(kBlockVolume % kRunNodes == 0);
bool same_content(const Node* n, ContentId c) {
  static_assert(sizeof(Node) * 2 == sizeof(uint64_t));
  const Node pair_mask[2] = {Node(0xffff), Node(0xffff)};
  const Node pair_want[2] = {Node(c), Node(c)};
  uint64_t mask, want, a, b;
  std::memcpy(&mask, pair_mask, sizeof mask);
  std::memcpy(&want, pair_want, sizeof want);
  std::memcpy(&a, n, sizeof a);
  std::memcpy(&b, n + 2, sizeof b);
  return ((a & mask) == want) & ((b & mask) == want);
}

bool on_block_edge(Vec3s o) {
  return o.x == 0 || o.y == 0 || o.z == 0 || o.x == kBlockSize - 1 || o.y == kBlockSize - 1 || o.z == kBlockSize - 1;
}

// The 3×3×3 blocks around one block, so that neighbours of its edge nodes are read without a
// map lookup each. The pointers live in the block's memo from pass to pass and are fetched
// again whenever the map's set of blocks changed.
class Neighbourhood {
 public:
  Neighbourhood(const Map& map, BlockPos centre, std::array<const MapBlock*, 27>& blocks, uint64_t& fetched_version)
      : map_(map), centre_(centre), blocks_(blocks), fetched_version_(fetched_version) {}

  // Whether a node at `local` (inside the centre block) has one of its 26 neighbours in `set`.
  bool any_around(Vec3s local, ContentSet set) {
    sync();
    for (const Vec3s& o : kNeighbours.d) {
      const Vec3s q = local + o;  // -1..16 on each axis
      const MapBlock* b = blocks_[(((q.z >> 4) + 1) * 3 + (q.y >> 4) + 1) * 3 + (q.x >> 4) + 1];
      if (set.has(b ? b->get(block_index(q)).content : kContentIgnore)) return true;
    }
    return false;
  }

  // Each of the 27 blocks' identity and content version.
  template <typename Stamp>
  void stamps(std::array<Stamp, 27>& out) {
    sync();
    for (int i = 0; i < 27; ++i)
      out[i] = blocks_[i] ? Stamp{blocks_[i]->serial(), blocks_[i]->content_version()} : Stamp{};
  }
  // Block i of the 27 (x fastest, then y, then z, from the corner below the centre).
  const MapBlock* block(int i) {
    sync();
    return blocks_[i];
  }
  Vec3s origin(int i) const { return block_origin({centre_.p + Vec3s{i % 3 - 1, i / 3 % 3 - 1, i / 9 - 1}}); }

  // Whether any of the 27 blocks holds some content of the set.
  bool any_holds(ContentSet set) {
    sync();
    for (const MapBlock* b : blocks_) {
      if (!b) {
        if (set.has(kContentIgnore)) return true;
        continue;
      }
      for (ContentId c : b->contents())
        if (set.has(c)) return true;
    }
    return false;
  }

 private:
  void sync() {
    if (map_.block_set_version() == fetched_version_) return;
    fetched_version_ = map_.block_set_version();
    int n = 0;
    for (int dz = -1; dz <= 1; ++dz)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const BlockPos b{centre_.p + Vec3s{dx, dy, dz}};
          // The world's limits fall on block edges: a block outside them reads as "ignore".
          blocks_[n++] = in_world(block_origin(b)) ? map_.get_block(b) : nullptr;
        }
  }

  const Map& map_;
  BlockPos centre_;
  std::array<const MapBlock*, 27>& blocks_;
  uint64_t& fetched_version_;
};

// Bits of one content set over a block and the one-node margin around it, one word per row
// along x: bit x + 1 for x = -1..16, rows by y and z from -1 to 16.
class MarginBits {
 public:
  static constexpr int kSide = kBlockSize + 2;
  using NodeBits = std::array<uint64_t, kBlockVolume / 64>;  // as the periodic handlers keep them

  // The set's nodes in the 27 blocks, as the node tests read them (a missing block reads as
  // "ignore"). Blocks holding nothing of the set, or one content only, are not read node by node.
  void fill(Neighbourhood& around, ContentSet set) {
    rows_.fill(0);
    for (int b = 0; b < 27; ++b) {
      const int k[3] = {b % 3 - 1, b / 3 % 3 - 1, b / 9 - 1};
      int lo[3], hi[3];
      for (int a = 0; a < 3; ++a) {
        lo[a] = k[a] < 0 ? kBlockSize - 1 : 0;
        hi[a] = k[a] > 0 ? 0 : kBlockSize - 1;
      }
      const MapBlock* block = around.block(b);
      bool any = !block && set.has(kContentIgnore);
      if (block)
        for (ContentId c : block->contents()) any = any || set.has(c);
      if (!any) continue;
      const bool all = !block || block->contents().size() == 1;  // every node of the part is of the set
      // Where the part's x range lands in a row.
      const int shift = k[0] < 0 ? 0 : k[0] > 0 ? kSide - 1 : 1;
      const uint32_t full = k[0] == 0 ? 0xffffu << 1 : 1u << shift;
      for (int z = lo[2]; z <= hi[2]; ++z)
        for (int y = lo[1]; y <= hi[1]; ++y) {
          uint32_t& row = at(y + k[1] * kBlockSize, z + k[2] * kBlockSize);
          if (all) {
            row |= full;
          } else if (k[0] != 0) {
            if (set.has(block->get(block_index({lo[0], y, z})).content)) row |= full;
          } else {
            row |= uint32_t{row_bits(block->data() + block_index({0, y, z}), set)} << 1;
          }
        }
    }
  }

  // Node by node of the centre block: whether a node of the set lies in the 3×3×3 nodes around
  // it, the node itself included.
  void near_any(NodeBits& out) const {
    std::array<uint32_t, kSide * kSide> wide;  // grown along x, then y
    for (int z = 0; z < kSide; ++z) {
      for (int y = 0; y < kSide; ++y) {
        const uint32_t r = rows_[z * kSide + y];
        wide[z * kSide + y] = r | r << 1 | r >> 1;
      }
      uint32_t prev = wide[z * kSide], cur = wide[z * kSide + 1];
      for (int y = 1; y < kSide - 1; ++y) {
        const uint32_t next = wide[z * kSide + y + 1];
        wide[z * kSide + y] = prev | cur | next;
        prev = cur;
        cur = next;
      }
    }
    out = {};
    for (int z = 0; z < kBlockSize; ++z)
      for (int y = 0; y < kBlockSize; ++y) {
        const int i = (z + 1) * kSide + y + 1;
        const uint32_t r = (wide[i - kSide] | wide[i] | wide[i + kSide]) >> 1 & 0xffffu;
        out[(z * kBlockSize + y) >> 2] |= uint64_t{r} << ((y & 3) * kBlockSize);
      }
  }
  // The centre block's own row (y, z) of the set, 16 bits.
  uint32_t centre_row(int y, int z) const { return rows_[(z + 1) * kSide + y + 1] >> 1 & 0xffffu; }

  // A row of 16 nodes along x: bit x when node x's content is in the set.
  static uint16_t row_bits(const Node* row, ContentSet set) {
    if (uniform_run(row)) return set.has(row->content) ? 0xffff : 0;
    uint16_t bits = 0;
    for (int x = 0; x < kBlockSize; ++x) bits |= static_cast<uint16_t>(set.has(row[x].content) ? 1u << x : 0u);
    return bits;
  }

 private:
  uint32_t& at(int y, int z) { return rows_[(z + 1) * kSide + y + 1]; }
  std::array<uint32_t, kSide * kSide> rows_;
};

// The number of nodes passed over before the next pick, when each is picked with chance 1 in
// `chance`: a geometric draw from one uniform draw.
int64_t gap_draw(double log_keep, const std::function<uint32_t()>& random) {
  const double u = (static_cast<double>(random()) + 0.5) / 4294967296.0;  // in (0, 1)
  const double g = std::floor(std::log(u) / log_keep);
  return g >= 1e9 ? int64_t{1'000'000'000} : static_cast<int64_t>(g);
}

// The bit index of the n-th (from 0) set bit of a word that has more than n set bits.
int nth_set_bit(uint64_t word, int64_t n) {
  for (; n > 0; --n) word &= word - 1;
  return std::countr_zero(word);
}

}  // namespace

bool PeriodicHandlers::pick_by_gaps(const NodeBits& from, int count, int chance, GapState& gap,
                                    const std::function<uint32_t()>& random, NodeBits& out) {
  // The gap left over from earlier blocks carries on: a geometric draw has no memory, so the
  // picks are as if drawn node by node over all blocks in turn.
  if (gap.chance != chance) {
    gap.chance = chance;
    gap.log_keep = std::log1p(-1.0 / chance);
    gap.left = gap_draw(gap.log_keep, random);
  }
  const double log_keep = gap.log_keep;
  if (gap.left >= count) {
    gap.left -= count;
    return false;
  }
  out = {};
  for (size_t w = 0; w < out.size(); ++w) {
    uint64_t word = from[w];
    if (!word) continue;
    int64_t left = std::popcount(word);
    while (gap.left < left) {
      const int bit = nth_set_bit(word, gap.left);
      out[w] |= uint64_t{1} << bit;
      word &= bit == 63 ? 0 : ~uint64_t{0} << (bit + 1);
      left = std::popcount(word);
      gap.left = gap_draw(log_keep, random);
    }
    gap.left -= left;
  }
  return true;
}

struct PeriodicHandlers::BlockPass {
  PeriodicHandlerContext& ctx;
  const Plan& plan;
  BlockPos pos;
  const MapBlock& block;
  Vec3s origin;
  Neighbourhood around;
  int count = -1;  // active objects in the block; -1 = not counted yet
  int wider = 0;   // and in the 3×3×3 blocks around it
  // While set, the memo's answers hold for this block (no action changed a content id yet).
  BlockMemo* memo = nullptr;
  // By group: the memo's entry (null when no node passes); by handler index: for a due handler
  // that draws gaps, the nodes picked to run this pass (null for the others).
  std::vector<BlockMemo::Passing*>& entry_of;
  std::vector<const NodeBits*>& picked_bits;
  std::vector<NodeBits>& picked;  // what picked_bits points into
  Scratch* scratch = nullptr;
  BlockMemo* memo_of = nullptr;  // the block's memo, also while `memo` is unset
  // While the nodes around a changed node are tested again: that node's content now, else -1.
  int beside_content = -1;
  // While the nodes beside a neighbour block that came, went or changed past its log are tested
  // again: the contents that block holds now.
  const std::vector<ContentId>* beside_block = nullptr;

  bool memo_passes(size_t group, int index) const {
    const BlockMemo::Passing* p = entry_of[group];
    return p && ((p->nodes[index >> 6] >> (index & 63)) & 1);
  }
  static bool known(const BlockMemo& memo, size_t group) { return (memo.known[group >> 6] >> (group & 63)) & 1; }
  bool memo_changed = false;  // the memo followed a change since the pass last read it

  bool has_neighbor(int index, ContentSet set) {
    const Vec3s local = index_offset(index);
    if (on_block_edge(local)) return around.any_around(local, set);
    const Node* d = block.data() + index;
    for (int step : kNeighbours.step)
      if (set.has(d[step].content)) return true;
    return false;
  }

  // Answers the change in the number of set bits (-1, 0 or 1).
  int set_bit(NodeBits& bits, int index, bool on) const {
    const uint64_t bit = uint64_t{1} << (index & 63);
    const uint64_t was = bits[index >> 6];
    bits[index >> 6] = on ? was | bit : was & ~bit;
    return static_cast<int>(on) - static_cast<int>((was & bit) != 0);
  }

  // Counted once per block, at the first action that runs there.
  void count_objects() {
    if (count >= 0) return;
    const auto& in_block = ctx.objects_in_block;
    count = in_block ? in_block(pos) : 0;
    if (!in_block) return;
    for (int dz = -1; dz <= 1; ++dz)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) wider += in_block({pos.p + Vec3s{dx, dy, dz}});
  }
};

void PeriodicHandlers::resolve(const NodeTable& nodes) {
  resolved_.clear();
  by_content_.assign(std::max<size_t>(nodes.size(), 128), {});
  timers_.assign(defs_.size(), 0.0);
  plan_ = {};
  memos_.clear();
  for (size_t i = 0; i < defs_.size(); ++i) {
    resolved_.push_back({content_table(nodes, defs_[i].nodenames), content_table(nodes, defs_[i].neighbors)});
    // The tables cover every content id, so their tests need no bound check.
    resolved_.back().nodes.resize(kContentIdCount, 0);
    if (!resolved_.back().neighbors.empty()) resolved_.back().neighbors.resize(kContentIdCount, 0);
    // Handlers over the same nodes and neighbours (many spawn rules) share the nodes a block passes.
    resolved_.back().same_as = i;
    for (size_t j = 0; j < i; ++j)
      if (resolved_[j].same_as == j && resolved_[j].nodes == resolved_[i].nodes &&
          resolved_[j].neighbors == resolved_[i].neighbors) {
        resolved_.back().same_as = j;
        break;
      }
    ContentFilter f = nodes.filter(defs_[i].nodenames);
    for (size_t id = 0; id < by_content_.size(); ++id)
      if (f.contains(static_cast<ContentId>(id))) by_content_[id].push_back(static_cast<uint16_t>(i));
  }
  resolve_neighbor_classes(nodes.size());
}

void PeriodicHandlers::resolve_neighbor_classes(size_t registered) {
  // Refined one neighbour set at a time: contents that agree on every set so far share a class.
  // Ids past the registered ones are in no set: the first of them stands for all.
  const size_t last = std::min(std::max<size_t>(registered, 128), kContentIdCount - 1);
  neighbor_class_.assign(kContentIdCount, 0);
  uint32_t classes = 1;
  std::vector<uint32_t> renamed;
  for (size_t i = 0; i < resolved_.size(); ++i) {
    const Resolved& r = resolved_[i];
    if (r.same_as != i || r.neighbors.empty()) continue;
    renamed.assign(size_t{classes} * 2, 0);
    uint32_t next = 0;
    for (size_t id = 0; id <= last; ++id) {
      uint32_t& slot = renamed[size_t{neighbor_class_[id]} * 2 + r.neighbors[id]];
      if (slot == 0) slot = ++next;
      neighbor_class_[id] = slot - 1;
    }
    classes = next;
  }
  std::fill(neighbor_class_.begin() + static_cast<std::ptrdiff_t>(last) + 1, neighbor_class_.end(), neighbor_class_[last]);
}

const PeriodicHandlers::Plan& PeriodicHandlers::plan_for(const std::vector<Due>& due) const {
  if (plan_.due == due && !plan_.wanted.empty()) return plan_;
  plan_.due = due;
  std::vector<int> chance_of(defs_.size(), 0);
  plan_.min_y = 32767;
  plan_.max_y = -32768;
  for (const Due& d : due) {
    chance_of[d.index] = d.chance;
    plan_.min_y = std::min(plan_.min_y, defs_[d.index].min_y);
    plan_.max_y = std::max(plan_.max_y, defs_[d.index].max_y);
  }
  plan_.wanted.assign(by_content_.size(), 0);
  plan_.first.assign(by_content_.size() + 1, 0);
  plan_.entries.clear();
  for (size_t id = 0; id < by_content_.size(); ++id) {
    plan_.first[id] = static_cast<uint32_t>(plan_.entries.size());
    for (uint16_t h : by_content_[id]) {
      if (chance_of[h] == 0) continue;
      const auto& near = resolved_[h].neighbors;
      plan_.entries.push_back({&defs_[h], h, resolved_[h].same_as, near.empty() ? nullptr : near.data(), chance_of[h],
                               defs_[h].draw_gaps && chance_of[h] > 1});
      plan_.wanted[id] = 1;
    }
  }
  plan_.first.back() = static_cast<uint32_t>(plan_.entries.size());
  return plan_;
}

std::vector<PeriodicHandlers::Due> PeriodicHandlers::advance(float dtime) {
  // Memos of blocks not passed over for a while (unloaded, out of reach) are let go.
  constexpr uint64_t kForgetAfter = 1024;
  if (++steps_ % kForgetAfter == 0)
    std::erase_if(memos_, [this](const auto& m) { return m.second.used + kForgetAfter < steps_; });
  std::vector<Due> due;
  for (size_t i = 0; i < defs_.size(); ++i) {
    const double interval = std::max(0.001, static_cast<double>(defs_[i].interval));
    timers_[i] += dtime;
    if (timers_[i] + kTimeEpsilon < interval) continue;
    int k = static_cast<int>(std::floor((timers_[i] + kTimeEpsilon) / interval));
    timers_[i] = std::max(0.0, timers_[i] - k * interval);
    int chance = std::max(1, defs_[i].chance);
    if (defs_[i].catch_up && k > 1) chance = std::max(1, chance / k);
    due.push_back({i, chance});
  }
  return due;
}

std::vector<PeriodicHandlers::Due> PeriodicHandlers::catch_up(double inactive_seconds) const {
  std::vector<Due> due;
  for (size_t i = 0; i < defs_.size(); ++i) {
    if (!defs_[i].catch_up) continue;
    const double interval = std::max(0.001, static_cast<double>(defs_[i].interval));
    double missed = std::floor((inactive_seconds + kTimeEpsilon) / interval);
    if (missed < 1) continue;
    int chance = std::max(1, defs_[i].chance);
    chance = missed >= chance ? 1 : std::max(1, static_cast<int>(chance / missed));
    due.push_back({i, chance});
  }
  return due;
}

void PeriodicHandlers::prepare_blocks(PeriodicHandlerContext& ctx, const std::vector<BlockPos>& blocks,
                                      const std::vector<Due>& due) const {
  if (due.empty()) return;
  const Plan& plan = plan_for(due);
  // The blocks with groups of due handlers still unknown to their memo, each with those groups.
  struct Work {
    BlockPos pos;
    const MapBlock* block;
    BlockMemo* memo;
    std::vector<size_t> handlers;  // one due handler of each unknown group
  };
  std::vector<Work> work;
  std::vector<uint8_t> listed(defs_.size(), 0);
  for (BlockPos bp : blocks) {
    const MapBlock* block = ctx.map.get_block(bp);
    if (!block) continue;
    const Vec3s origin = block_origin(bp);
    if (plan.min_y > origin.y + kBlockSize - 1 || plan.max_y < origin.y || !holds_any(*block, plan.wanted)) continue;
    BlockMemo& memo = memos_[bp];
    if (memo.known.empty()) memo.known.assign((defs_.size() + 63) / 64, 0);
    Work w{bp, block, &memo, {}};
    for (const Due& d : due) {
      const size_t group = resolved_[d.index].same_as;
      if (BlockPass::known(memo, group) || listed[group]) continue;
      listed[group] = 1;
      w.handlers.push_back(d.index);
    }
    for (size_t h : w.handlers) listed[resolved_[h].same_as] = 0;
    if (w.handlers.empty()) continue;
    // Fetched here, with every content list counted, so the threads only read.
    Neighbourhood around(ctx.map, bp, memo.blocks, memo.blocks_version);
    for (int i = 0; i < 27; ++i)
      if (const MapBlock* b = around.block(i)) b->contents();
    // A new memo is of the blocks as they are now; an older one follows what changed since its
    // stamps when the pass reaches it, the answers found here included.
    if (memo.around[kCentreBlock].serial == 0) around.stamps(memo.around);
    work.push_back(std::move(w));
  }
  // Worth threads only over many blocks (a player reaching new land).
  constexpr size_t kThreadedFrom = 16, kSlice = 8;
  if (work.size() < kThreadedFrom) return;
  const size_t slices = (work.size() + kSlice - 1) / kSlice;
  parallel_for(
      slices, hardware_threads(),
      [&](size_t slice) {
        std::vector<BlockMemo::Passing*> entry_of(defs_.size(), nullptr);
        std::vector<const NodeBits*> picked_bits;
        std::vector<NodeBits> picked;
        for (size_t k = slice * kSlice; k < std::min(work.size(), (slice + 1) * kSlice); ++k) {
          Work& w = work[k];
          BlockPass pass{ctx,
                         plan,
                         w.pos,
                         *w.block,
                         block_origin(w.pos),
                         Neighbourhood(ctx.map, w.pos, w.memo->blocks, w.memo->blocks_version),
                         -1,
                         0,
                         nullptr,
                         entry_of,
                         picked_bits,
                         picked};
          pass.memo_of = w.memo;
          for (const auto& p : w.memo->passing) entry_of[p->group] = p.get();
          for (size_t h : w.handlers) remember(pass, h);
          for (const auto& p : w.memo->passing) entry_of[p->group] = nullptr;
        }
      },
      1);
}

size_t PeriodicHandlers::run_block(PeriodicHandlerContext& ctx, BlockPos bp, const std::vector<Due>& due) const {
  if (due.empty()) return 0;
  const MapBlock* block = ctx.map.get_block(bp);
  if (!block) return 0;
  const Plan& plan = plan_for(due);
  const Vec3s origin = block_origin(bp);
  if (plan.min_y > origin.y + kBlockSize - 1 || plan.max_y < origin.y) return 0;
  if (!holds_any(*block, plan.wanted)) return 0;
  BlockMemo& memo = memos_[bp];
  if (memo.known.empty()) memo.known.assign((defs_.size() + 63) / 64, 0);
  if (scratch_.size() <= depth_) scratch_.push_back(std::make_unique<Scratch>());
  Scratch& scratch = *scratch_[depth_];
  if (scratch.entry_of.size() < defs_.size()) scratch.entry_of.resize(defs_.size(), nullptr);
  for (const auto& p : memo.passing) scratch.entry_of[p->group] = p.get();
  // Leaves entry_of all null for the next block.
  struct Nested {
    size_t& depth;
    const BlockMemo& memo;
    std::vector<BlockMemo::Passing*>& entry_of;
    ~Nested() {
      for (const auto& p : memo.passing) entry_of[p->group] = nullptr;
      --depth;
    }
  } nested{++depth_, memo, scratch.entry_of};
  BlockPass pass{ctx,     plan, bp, *block, origin, Neighbourhood(ctx.map, bp, memo.blocks, memo.blocks_version),
                 -1,      0,    nullptr,  scratch.entry_of, scratch.picked_bits, scratch.picked};
  pass.scratch = &scratch;
  pass.memo_of = &memo;
  memo.used = steps_;
  follow_changes(pass, memo);
  pass.memo = &memo;
  return run_remembered(pass);
}

bool PeriodicHandlers::follow_changes(BlockPass& pass, BlockMemo& memo) const {
  // Called after every action: most write nothing at all, which two figures tell; most others
  // write only into the block of the node they were called for, which the thread's latest
  // written block tells; otherwise each block's stamp is read and compared in one go.
  const uint64_t writes = MapBlock::content_writes_on_this_thread();
  const uint64_t set_version = pass.ctx.map.block_set_version();
  if (memo.writes_seen == writes && memo.set_seen == set_version) return true;
  const bool centre_only = memo.set_seen == set_version && memo.writes_seen != ~uint64_t{0} &&
                           MapBlock::last_written_on_this_thread() == &pass.block &&
                           MapBlock::writes_before_last_block_on_this_thread() <= memo.writes_seen;
  for (int i = centre_only ? kCentreBlock : 0; i < (centre_only ? kCentreBlock + 1 : 27); ++i) {
    const MapBlock* b = pass.around.block(i);
    const BlockStamp now = b ? BlockStamp{b->serial(), b->content_version()} : BlockStamp{};
    BlockStamp& was = memo.around[i];
    if (now == was) continue;
    const bool listed = b && now.serial == was.serial && b->changes_since(was.version, [&](int index, ContentId replaced) {
      redo_around(pass, memo, pass.around.origin(i) + index_offset(index), replaced);
    });
    was = now;
    if (listed) continue;
    // A neighbour block that came, went or changed past its log: only the nodes beside it and
    // only the neighbour tests can answer otherwise.
    if (i != kCentreBlock) {
      redo_beside(pass, memo, i);
      continue;
    }
    pass.around.stamps(memo.around);
    forget(pass, memo);
    return false;
  }
  memo.writes_seen = writes;
  memo.set_seen = set_version;
  return true;
}

void PeriodicHandlers::forget(BlockPass& pass, BlockMemo& memo) const {
  for (const auto& p : memo.passing) pass.entry_of[p->group] = nullptr;
  memo.passing.clear();
  std::fill(memo.known.begin(), memo.known.end(), 0);
}

PeriodicHandlers::BlockMemo::Passing& PeriodicHandlers::add_entry(BlockPass& pass, size_t group) const {
  auto& p = pass.memo_of->passing.emplace_back(std::make_unique<BlockMemo::Passing>(
      BlockMemo::Passing{group, !resolved_[group].neighbors.empty(), NodeBits{}, 0}));
  pass.entry_of[group] = p.get();
  return *p;
}

void PeriodicHandlers::redo_around(BlockPass& pass, BlockMemo& memo, Vec3s changed, ContentId replaced) const {
  const Vec3s l = changed - pass.origin;
  const bool inside = l.x >= 0 && l.y >= 0 && l.z >= 0 && l.x < kBlockSize && l.y < kBlockSize && l.z < kBlockSize;
  const MapBlock* holder = pass.around.block((((l.z >> 4) + 1) * 3 + (l.y >> 4) + 1) * 3 + (l.x >> 4) + 1);
  const ContentId now = holder ? holder->get(block_index(changed)).content : kContentIgnore;
  if (inside) redo_node(pass, memo, block_index(l), replaced);
  pass.memo_changed = true;
  // A node's neighbour tests depend on which neighbour sets the changed node's content is in:
  // when the replaced content is in the same ones, no node around it can answer otherwise.
  if (neighbor_class_[now] == neighbor_class_[replaced]) return;
  pass.beside_content = now;
  for (int z = std::max(0, l.z - 1); z <= std::min(kBlockSize - 1, l.z + 1); ++z)
    for (int y = std::max(0, l.y - 1); y <= std::min(kBlockSize - 1, l.y + 1); ++y)
      for (int x = std::max(0, l.x - 1); x <= std::min(kBlockSize - 1, l.x + 1); ++x) {
        const Vec3s at{x, y, z};
        if (at != l) redo_node(pass, memo, block_index(at), -1);
      }
  pass.beside_content = -1;
}

void PeriodicHandlers::redo_node(BlockPass& pass, BlockMemo& memo, int index, int replaced) const {
  const ContentId c = pass.block.data()[index].content;
  const bool content_changed = replaced >= 0;
  // A node's neighbour test does not depend on its own content: after a change of content, a
  // group whose node test answers for the new content as for the replaced one keeps its answer.
  auto same_node_test = [&](const Resolved& r) { return content_changed && r.nodes[replaced] == r.nodes[c]; };
  // Beside a changed node of content x, a neighbour test starts passing only when x is of its
  // set (then the node test alone decides) and stops only where it passed before.
  const int x = content_changed ? -1 : pass.beside_content;
  // Beside a neighbour block holding nothing of a group's neighbour set, a node can stop passing
  // that group's test but not start.
  auto may_start = [&](const Resolved& r) {
    if (content_changed || !pass.beside_block) return true;
    for (ContentId b : *pass.beside_block)
      if (r.neighbors[b]) return true;
    return false;
  };
  for (const auto& entry : memo.passing) {
    BlockMemo::Passing& p = *entry;
    if (!content_changed && !p.near) continue;
    const Resolved& r = resolved_[p.group];
    if (same_node_test(r)) continue;
    bool on;
    if (x >= 0 && r.neighbors[x])
      on = r.nodes[c] != 0;
    else if ((x >= 0 || !may_start(r)) && !((p.nodes[index >> 6] >> (index & 63)) & 1))
      continue;
    else
      on = passes(pass, p.group, c, index);
    p.count += pass.set_bit(p.nodes, index, on);
  }
  // Kept groups without an entry (no node passed them) that this node may pass now.
  if (c >= by_content_.size()) return;
  for (uint16_t h : by_content_[c]) {
    const Resolved& r = resolved_[h];
    if (r.same_as != h || pass.entry_of[h] || !BlockPass::known(memo, h)) continue;
    if (!content_changed && r.neighbors.empty()) continue;
    if (same_node_test(r)) continue;
    if (x >= 0 ? !r.neighbors[x] : !may_start(r) || !passes(pass, h, c, index)) continue;
    BlockMemo::Passing& p = add_entry(pass, h);
    p.count += pass.set_bit(p.nodes, index, true);
  }
}

void PeriodicHandlers::redo_beside(BlockPass& pass, BlockMemo& memo, int neighbour) const {
  const int k[3] = {neighbour % 3 - 1, neighbour / 3 % 3 - 1, neighbour / 9 - 1};
  int lo[3], hi[3];
  for (int a = 0; a < 3; ++a) {
    lo[a] = k[a] > 0 ? kBlockSize - 1 : 0;
    hi[a] = k[a] < 0 ? 0 : kBlockSize - 1;
  }
  static const std::vector<ContentId> kNoBlock{kContentIgnore};  // what a missing block reads as
  const MapBlock* beside = pass.around.block(neighbour);
  pass.beside_block = beside ? &beside->contents() : &kNoBlock;
  for (int z = lo[2]; z <= hi[2]; ++z)
    for (int y = lo[1]; y <= hi[1]; ++y)
      for (int x = lo[0]; x <= hi[0]; ++x) {
        redo_node(pass, memo, (z * kBlockSize + y) * kBlockSize + x, -1);
      }
  pass.beside_block = nullptr;
  pass.memo_changed = true;
}

bool PeriodicHandlers::passes(BlockPass& pass, size_t h, ContentId c, int index) const {
  const Resolved& r = resolved_[h];
  if (!r.nodes[c]) return false;
  return r.neighbors.empty() || pass.has_neighbor(index, {r.neighbors.data()});
}

void PeriodicHandlers::remember(BlockPass& pass, size_t h) const {
  const Resolved& r = resolved_[h];
  const size_t group = r.same_as;
  BlockMemo& memo = *pass.memo_of;
  if (BlockPass::known(memo, group)) return;
  memo.known[group >> 6] |= uint64_t{1} << (group & 63);
  const ContentSet nodes{r.nodes.data()};
  const bool near_needed = !r.neighbors.empty();
  const ContentSet near{near_needed ? r.neighbors.data() : nullptr};
  if (!holds_any(pass.block, r.nodes) || (near_needed && !pass.around.any_holds(near))) return;
  NodeBits bits{};
  // From the neighbours' side when asked, or when only the blocks around hold them (a block of
  // solid ground beside a cave): then only their border nodes are looked at. Otherwise the
  // neighbour test is done a row of nodes at a time on bits. All ways give the same nodes.
  if (near_needed && (defs_[h].from_neighbors || !holds_any(pass.block, r.neighbors)))
    remember_from_neighbors(pass, bits, nodes.table, near.table);
  else
    remember_by_rows(pass, bits, nodes.table, near.table);
  int count = 0;
  for (uint64_t word : bits) count += std::popcount(word);
  if (count == 0) return;
  BlockMemo::Passing& passing = add_entry(pass, group);
  passing.nodes = bits;
  passing.count = count;
}

void PeriodicHandlers::remember_by_rows(BlockPass& pass, NodeBits& bits, const uint8_t* node_table,
                                        const uint8_t* near_table) const {
  const ContentSet nodes{node_table}, near{near_table};
  const Node* data = pass.block.data();
  for (int z = 0; z < kBlockSize; ++z)
    for (int y = 0; y < kBlockSize; ++y) {
      const uint16_t row = MarginBits::row_bits(data + block_index({0, y, z}), nodes);
      bits[(z * kBlockSize + y) >> 2] |= uint64_t{row} << ((y & 3) * kBlockSize);
    }
  if (!near_table) return;
  MarginBits margin;
  margin.fill(pass.around, near);
  NodeBits around;
  margin.near_any(around);
  for (size_t w = 0; w < bits.size(); ++w) bits[w] &= around[w];
  // A node whose own content is of the neighbour set found itself: such nodes are tested on their
  // 26 neighbours alone.
  for (int z = 0; z < kBlockSize; ++z)
    for (int y = 0; y < kBlockSize; ++y) {
      uint64_t& word = bits[(z * kBlockSize + y) >> 2];
      const int shift = (y & 3) * kBlockSize;
      uint32_t self = margin.centre_row(y, z) & static_cast<uint32_t>(word >> shift);
      while (self) {
        const int x = std::countr_zero(self);
        self &= self - 1;
        const int index = block_index({x, y, z});
        if (!pass.has_neighbor(index, near)) word &= ~(uint64_t{1} << (shift + x));
      }
    }
}

void PeriodicHandlers::remember_from_neighbors(BlockPass& pass, NodeBits& bits, const uint8_t* node_table,
                                               const uint8_t* near_table) const {
  const ContentSet nodes{node_table}, near{near_table};
  const Node* data = pass.block.data();
  // The neighbour-set nodes of the 27 blocks that lie within one node of the centre block.
  for (int b = 0; b < 27; ++b) {
    const MapBlock* block = pass.around.block(b);
    if (!block) continue;
    bool holds = false;
    for (ContentId c : block->contents()) holds = holds || near.has(c);
    if (!holds) continue;
    const Vec3s rel = pass.around.origin(b) - pass.origin;
    int lo[3], hi[3];
    const int k[3] = {b % 3 - 1, b / 3 % 3 - 1, b / 9 - 1};
    for (int a = 0; a < 3; ++a) {
      lo[a] = k[a] < 0 ? kBlockSize - 1 : 0;
      hi[a] = k[a] > 0 ? 0 : kBlockSize - 1;
    }
    for (int z = lo[2]; z <= hi[2]; ++z)
      for (int y = lo[1]; y <= hi[1]; ++y)
        for (int x = lo[0]; x <= hi[0]; ++x) {
          if (!near.has(block->get(block_index({x, y, z})).content)) continue;
          const Vec3s local = rel + Vec3s{x, y, z};
          for (const Vec3s& o : kNeighbours.d) {
            const Vec3s q = local + o;
            if (q.x < 0 || q.y < 0 || q.z < 0 || q.x >= kBlockSize || q.y >= kBlockSize || q.z >= kBlockSize) continue;
            const int i = block_index(q);
            if (nodes.has(data[i].content)) pass.set_bit(bits, i, true);
          }
        }
  }
}

size_t PeriodicHandlers::run_remembered(BlockPass& pass) const {
  Scratch& scratch = *pass.scratch;
  pass.picked_bits.assign(defs_.size(), nullptr);
  pass.picked.clear();
  for (const Due& d : pass.plan.due) remember(pass, d.index);
  // The nodes to visit: a gap-drawing handler's picks, every other handler's passing nodes; due
  // handlers with the same tests share their nodes, so each group counts once. A group with no
  // passing node here is looked at again only when an action changes nodes.
  std::vector<const NodeBits*>& visit = scratch.visit;
  visit.clear();
  std::vector<size_t>& idle = scratch.idle;
  idle.clear();
  std::vector<uint8_t>& group_listed = scratch.group_listed;
  group_listed.assign(defs_.size(), 0);
  gaps_.resize(defs_.size());
  pass.picked.reserve(pass.plan.due.size());  // picked_bits point into it
  static const NodeBits kNone{};
  for (const Due& d : pass.plan.due) {
    const size_t group = resolved_[d.index].same_as;
    const BlockMemo::Passing* entry = pass.entry_of[group];
    const int count = entry ? entry->count : 0;
    if (defs_[d.index].draw_gaps && d.chance > 1) {
      // Most blocks hold fewer passing nodes than the gap left: no pick, no bit is read.
      GapState& gap = gaps_[d.index];
      if (gap.chance == d.chance && gap.left >= count) {
        gap.left -= count;
        continue;
      }
      NodeBits& picks = pass.picked.emplace_back();
      if (!pick_by_gaps(entry ? entry->nodes : kNone, count, d.chance, gap, pass.ctx.random, picks)) {
        pass.picked.pop_back();
        continue;
      }
      visit.push_back(pass.picked_bits[d.index] = &picks);
    } else if (count == 0) {
      if (!group_listed[group]) {
        group_listed[group] = 2;
        idle.push_back(group);
      }
    } else if (group_listed[group] != 1) {
      group_listed[group] = 1;
      visit.push_back(&entry->nodes);
    }
  }
  // After an action: the idle groups that nodes now pass join the visit.
  auto wake_idle = [&] {
    std::erase_if(idle, [&](size_t group) {
      const BlockMemo::Passing* entry = pass.entry_of[group];
      if (!entry || entry->count == 0) return false;
      group_listed[group] = 1;
      visit.push_back(&entry->nodes);
      return true;
    });
  };
  auto word_at = [&](size_t w) {
    uint64_t word = 0;
    for (const NodeBits* bits : visit) word |= (*bits)[w];
    return word;
  };
  // The nodes in ascending index order, as a scan reaches them.
  pass.memo_changed = false;
  size_t ran = 0;
  for (size_t w = 0; w < std::tuple_size_v<NodeBits>; ++w) {
    uint64_t word = word_at(w);
    while (word) {
      const int bit = std::countr_zero(word);
      word &= word - 1;
      const int index = static_cast<int>(w * 64) + bit;
      ran += run_node(pass, index);
      if (!pass.memo) return ran + scan(pass, index + 1);
      if (!pass.memo_changed) continue;
      // An action changed nodes: read the rest of this word again.
      pass.memo_changed = false;
      wake_idle();
      word = word_at(w) & (bit == 63 ? 0 : ~uint64_t{0} << (bit + 1));
    }
  }
  return ran;
}

size_t PeriodicHandlers::scan(BlockPass& pass, int start) const {
  // A linear scan: each node is read when the pass reaches it, after earlier actions ran.
  const Node* data = pass.block.data();
  const uint8_t* wanted = pass.plan.wanted.data();
  const size_t ncontent = pass.plan.wanted.size();
  size_t ran = 0;
  auto visit = [&](int j, ContentId& skip) {
    const ContentId c = data[j].content;
    if (c < ncontent && wanted[c])
      ran += run_node(pass, j);
    else
      skip = c;
  };
  ContentId skip = kContentIgnore;
  int i = start;
  for (; i < kBlockVolume && i % kRunNodes != 0; ++i) visit(i, skip);
  // Runs of one unwanted content (air, stone) are skipped four nodes at a time.
  for (; i < kBlockVolume; i += kRunNodes) {
    if (same_content(data + i, skip)) continue;
    for (int j = i; j < i + kRunNodes; ++j) visit(j, skip);
  }
  return ran;
}

size_t PeriodicHandlers::run_node(BlockPass& pass, int index) const {
  const Node n = pass.block.get(index);
  const Vec3s pos = pass.origin + index_offset(index);
  const Plan& plan = pass.plan;
  size_t ran = 0;
  for (uint32_t e = plan.first[n.content], end = plan.first[n.content + 1]; e < end; ++e) {
    const Plan::Entry& entry = plan.entries[e];
    const PeriodicHandlerDef& def = *entry.def;
    if (pos.y < def.min_y || pos.y > def.max_y) continue;
    auto drawn = [&] {
      if (entry.chance <= 1) return true;
      if (entry.gaps && pass.memo) {
        const NodeBits* picks = pass.picked_bits[entry.handler];
        return picks && (((*picks)[index >> 6] >> (index & 63)) & 1);
      }
      return pass.ctx.random() % static_cast<uint32_t>(entry.chance) == 0;
    };
    auto has_neighbor = [&] {
      return !entry.neighbors ||
             (pass.memo ? pass.memo_passes(entry.group, index) : pass.has_neighbor(index, {entry.neighbors}));
    };
    if (def.chance_first ? !drawn() || !has_neighbor() : !has_neighbor() || !drawn()) continue;
    pass.count_objects();
    if (def.action) {
      if (n.content >= infos_.size()) infos_.resize(n.content + 1);
      NodeInfo& info = infos_[n.content];
      if (info.name.empty()) info.name = pass.ctx.map.nodes().name(n.content);
      info.param1 = n.param1;
      info.param2 = n.param2;
      def.action(pass.ctx.server, pos, info, pass.count, pass.wider);
      // What the action changed: followed node by node, or else the rest of the block is
      // scanned.
      if (pass.memo && !follow_changes(pass, *pass.memo)) {
        pass.memo = nullptr;
        pass.picked_bits.clear();
      }
    }
    ++ran;
    // The action may have changed this node: later handlers see the new one.
    if (pass.block.get(index).content != n.content) break;
  }
  return ran;
}

void BlockLoadHandlers::resolve(const NodeTable& nodes, const std::filesystem::path& intro_file, double game_time,
                                Log& log) {
  Settings file;
  file.load_file(intro_file);
  for (const auto& p : file.problems())
    log.warning(intro_file.filename().string() + " line " + std::to_string(p.line) + ": " + p.message);
  intro_.clear();
  nodes_.clear();
  unregistered_.clear();
  bool changed = false;
  for (const auto& def : defs_) {
    nodes_.push_back(content_table(nodes, def.nodenames));
    unregistered_.push_back(unregistered_names(nodes, def.nodenames));
    auto known = file.get_number(def.name);
    if (!known && !def.run_at_every_load && Settings::is_valid_key(def.name)) {
      file.set(def.name, format_number(game_time));
      known = game_time;
      changed = true;
    }
    intro_.push_back(known.value_or(game_time));
  }
  if (changed && !file.save_to(intro_file)) log.error("cannot write " + intro_file.string());
}

void BlockLoadHandlers::match_saved_names(const NodeTable& nodes, size_t h) const {
  // Block loading gives a saved name that no mod registers an id of its own; once it has one,
  // the handler's table takes it in.
  auto& names = unregistered_[h];
  for (auto it = names.begin(); it != names.end();) {
    const auto id = nodes.id(*it);
    if (!id) {
      ++it;
      continue;
    }
    auto& table = nodes_[h];
    if (table.size() <= *id) table.resize(std::max<size_t>(*id + 1, 128), 0);
    table[*id] = 1;
    it = names.erase(it);
  }
}

size_t BlockLoadHandlers::run_block(Server& server, Map& map, BlockPos bp, double game_time) const {
  const MapBlock* block = map.get_block(bp);
  if (!block) return 0;
  const double saved = block->timestamp;
  std::vector<size_t> apply;
  size_t once = 0;
  for (size_t i = 0; i < defs_.size(); ++i) {
    if (defs_[i].run_at_every_load) {
      apply.push_back(i);
    } else if (saved >= 0 && saved <= intro_[i]) {
      apply.push_back(i);
      ++once;
    }
  }
  if (apply.empty()) return 0;
  for (size_t h : apply) match_saved_names(map.nodes(), h);
  if (std::none_of(apply.begin(), apply.end(), [&](size_t h) { return holds_any(*block, nodes_[h]); })) return once;
  const float dtime_s = saved >= 0 ? static_cast<float>(std::max(0.0, game_time - saved)) : 0.0f;
  const Vec3s origin = block_origin(bp);
  for (int i = 0; i < kBlockVolume; ++i) {
    block = map.get_block(bp);
    if (!block) break;
    Node n = block->get(i);
    for (size_t h : apply) {
      if (!in_table(nodes_[h], n.content) || !defs_[h].action) continue;
      defs_[h].action(server, origin + index_offset(i), node_info(map.nodes(), n), dtime_s);
      // Later handlers see the node as the earlier ones left it.
      block = map.get_block(bp);
      if (!block) break;
      n = block->get(i);
    }
  }
  return once;
}

}  // namespace qv
