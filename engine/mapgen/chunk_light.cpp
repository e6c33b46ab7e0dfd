#include "engine/mapgen/chunk_light.h"

#include <algorithm>
#include <map>

#include "engine/mapgen/chunk.h"
#include "engine/world/map.h"

namespace qv {

namespace {

constexpr int kChunkCells = kChunkSize;
constexpr int kTopBlockLayer = kChunkBlocks - 1;

struct Span {
  Vec3s min, max;
  bool contains(Vec3s p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
  // Grown to hold `o` too.
  void join(const Span& o) {
    min = {std::min(min.x, o.min.x), std::min(min.y, o.min.y), std::min(min.z, o.min.z)};
    max = {std::max(max.x, o.max.x), std::max(max.y, o.max.y), std::max(max.z, o.max.z)};
  }
};

// The layer of `b` facing direction d (kDirs order).
Span face_of(Span b, int d) {
  int16_t* lo[3] = {&b.min.x, &b.min.y, &b.min.z};
  int16_t* hi[3] = {&b.max.x, &b.max.y, &b.max.z};
  const int axis = d / 2;
  if (d % 2 == 0) {
    *lo[axis] = *hi[axis];
  } else {
    *hi[axis] = *lo[axis];
  }
  return b;
}

// Node access by position over the map's blocks, remembering the last block.
class NodeCursor {
 public:
  explicit NodeCursor(Map& map) : map_(map) {}

  // The node at p, or null when p is outside the world or its block is not loaded.
  Node* at(Vec3s p) {
    if (!in_world(p)) return nullptr;
    BlockPos b{{static_cast<int16_t>(p.x >> 4), static_cast<int16_t>(p.y >> 4), static_cast<int16_t>(p.z >> 4)}};
    if (!has_last_ || b != last_) {
      last_ = b;
      has_last_ = true;
      block_ = map_.get_block(b);
    }
    return block_ ? block_->light_data() + block_index(p) : nullptr;
  }
  // The block of the last at() call.
  MapBlock* block() const { return block_; }

 private:
  Map& map_;
  BlockPos last_{};
  bool has_last_ = false;
  MapBlock* block_ = nullptr;
};

constexpr Vec3s kDirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
constexpr int kDownDir = 3;

uint8_t bank_light(const Node& n, LightBank bank) { return n.light(bank); }

// The level light of `level` gives a neighbour with flags f in direction d.
int next_level(int level, int d, uint8_t f, bool day) {
  return day && level == kLightMax && d == kDownDir && (f & LightTable::kSun) ? kLightMax : level - 1;
}

constexpr int kSteps[6] = {1, -1, kBlockSize, -kBlockSize, kBlockSize* kBlockSize, -kBlockSize* kBlockSize};

// Whether the neighbour of q (in-block coordinates l) in direction d lies in q's block.
bool same_block(const int l[3], int d) { return d % 2 == 0 ? l[d / 2] < kBlockSize - 1 : l[d / 2] > 0; }

// Spreads light from the queued nodes, raising neighbours only; with a limit, only nodes
// inside it are raised. Neighbours in the node's own block are reached without a lookup.
void flood(NodeCursor& cur, NodeCursor& side, const LightTable& t, std::vector<Vec3s>& queue, LightBank bank,
           const Span* limit) {
  const bool day = bank == LightBank::Day;
  for (size_t k = 0; k < queue.size(); ++k) {
    const Vec3s q = queue[k];
    Node* qn = cur.at(q);
    if (!qn || !(t.flags(qn->content) & LightTable::kRelevant)) continue;
    const int level = bank_light(*qn, bank);
    if (level <= 1) continue;
    MapBlock* qb = cur.block();
    const int l[3] = {q.x & 15, q.y & 15, q.z & 15};
    for (int d = 0; d < 6; ++d) {
      const Vec3s m = q + kDirs[d];
      if (limit && !limit->contains(m)) continue;
      Node* mn;
      MapBlock* mb;
      if (same_block(l, d)) {
        mn = qn + kSteps[d];
        mb = qb;
      } else {
        mn = side.at(m);
        mb = side.block();
        if (!mn) continue;
      }
      const uint8_t f = t.flags(mn->content);
      if (!(f & LightTable::kProp)) continue;
      const int next = next_level(level, d, f, day);
      if (next <= bank_light(*mn, bank)) continue;
      mn->set_light(bank, static_cast<uint8_t>(next));
      mb->modified = true;
      queue.push_back(m);
    }
  }
}

// Whether a node would raise its neighbour `to` (direction d from it) in either bank.
bool would_raise(const LightTable& t, const Node& from, const Node* to, int d) {
  if (!to || !(t.flags(from.content) & LightTable::kRelevant)) return false;
  const uint8_t f = t.flags(to->content);
  if (!(f & LightTable::kProp)) return false;
  const int day = from.light(LightBank::Day), night = from.light(LightBank::Night);
  return (day > 1 && next_level(day, d, f, true) > to->light(LightBank::Day)) ||
         (night > 1 && night - 1 > to->light(LightBank::Night));
}

// Light from a node outside the box (level per bank) entering its neighbour `into`.
void enter(NodeCursor& cur, const LightTable& t, Vec3s into, int d, const int levels[2], std::vector<Vec3s> queues[2]) {
  Node* n = cur.at(into);
  if (!n) return;
  uint8_t f = t.flags(n->content);
  if (!(f & LightTable::kProp)) return;
  for (int b = 0; b < 2; ++b) {
    if (levels[b] <= 1) continue;
    LightBank bank = b == 0 ? LightBank::Day : LightBank::Night;
    int next = next_level(levels[b], d, f, b == 0);
    if (next <= n->light(bank)) continue;
    n->set_light(bank, static_cast<uint8_t>(next));
    cur.block()->modified = true;
    queues[b].push_back(into);
  }
}

// fn(y, z) for every row of the box along x.
template <typename RowFn>
void for_each_row(const Span& box, RowFn&& fn) {
  for (int z = box.min.z; z <= box.max.z; ++z)
    for (int y = box.min.y; y <= box.max.y; ++y) fn(y, z);
}

// fn(part) for the parts of the box that each lie in one block.
template <typename PartFn>
void for_each_block_part(const Span& box, PartFn&& fn) {
  auto next_edge = [](int v) { return (v & ~15) + 15; };
  for (int z = box.min.z; z <= box.max.z; z = next_edge(z) + 1)
    for (int y = box.min.y; y <= box.max.y; y = next_edge(y) + 1)
      for (int x = box.min.x; x <= box.max.x; x = next_edge(x) + 1)
        fn(Span{{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)},
                {static_cast<int16_t>(std::min<int>(box.max.x, next_edge(x))),
                 static_cast<int16_t>(std::min<int>(box.max.y, next_edge(y))),
                 static_cast<int16_t>(std::min<int>(box.max.z, next_edge(z)))}});
}

// A relevant node starts again from its own light source; sources are queued.
void reset_to_sources(NodeCursor& cur, const LightTable& t, Vec3s p, std::vector<Vec3s> queues[2]) {
  Node* n = cur.at(p);
  if (!n) return;
  uint8_t f = t.flags(n->content);
  if (!(f & LightTable::kRelevant)) return;
  uint8_t s = t.source(n->content);
  n->param1 = static_cast<uint8_t>(s | (s << 4));
  cur.block()->modified = true;
  if (s > 1) {
    queues[0].push_back(p);
    queues[1].push_back(p);
  }
}

void flood_both(NodeCursor& cur, const LightTable& t, std::vector<Vec3s> queues[2], const Span* limit) {
  NodeCursor side(cur);
  flood(cur, side, t, queues[0], LightBank::Day, limit);
  flood(cur, side, t, queues[1], LightBank::Night, limit);
  queues[0].clear();
  queues[1].clear();
}

// Sunlight the lone chunk assumed at the top of column (x, z).
bool assumed_sky(Map& map, int x, int top_y, int z) {
  if (!in_world(x, top_y + 1, z)) return false;
  const MapBlock* b = map.get_block(block_of({x, top_y, z}));
  return b && !b->underground;
}

// Relights `r` (inside the chunk) from scratch as the lone chunk would be lit: its nodes'
// sources, the chunk's nodes around it as they are, the assumed sunlight at the chunk's top.
void relight_alone(Map& map, NodeCursor& cur, const LightTable& t, const Span& c, const Span& r) {
  std::vector<Vec3s> queues[2];
  for_each_row(r, [&](int y, int z) {
    for (int x = r.min.x; x <= r.max.x; ++x) reset_to_sources(cur, t, {x, y, z}, queues);
  });
  // The chunk's nodes just outside r carry light into it.
  const Span ring{r.min - Vec3s{1, 1, 1}, r.max + Vec3s{1, 1, 1}};
  for_each_row(ring, [&](int y, int z) {
    for (int x = ring.min.x; x <= ring.max.x; ++x) {
      Vec3s p{x, y, z};
      if (r.contains(p) || !c.contains(p)) continue;
      queues[0].push_back(p);
      queues[1].push_back(p);
    }
  });
  if (r.max.y == c.max.y) {
    const int sky[2] = {kLightMax, 0};
    for (int z = r.min.z; z <= r.max.z; ++z)
      for (int x = r.min.x; x <= r.max.x; ++x)
        if (assumed_sky(map, x, c.max.y, z)) enter(cur, t, {x, c.max.y, z}, kDownDir, sky, queues);
  }
  flood_both(cur, t, queues, &r);
}

// The parts of chunk c whose light the changed nodes can alter: round each block column's changes,
// 15 nodes sideways and up, and down to 15 below the lowest node that full sunlight falling
// past a change could reach (a change can take sunlight away from, or let it into, the nodes
// below it that let it through), those boxes that overlap or touch joined into one. Nothing
// outside them changes, and each is relit alone: no box's border lies in another, so each starts
// from settled light around it.
std::vector<Span> reach_of_changes(NodeCursor& cur, const LightTable& t, const Span& c,
                                   const std::vector<Vec3s>& changed) {
  std::map<std::pair<int, int>, Span> by_column;
  std::map<std::pair<int, int>, int> lowest;  // by node column: its lowest change
  for (Vec3s p : changed) {
    auto [it, fresh] = by_column.try_emplace({p.x >> 4, p.z >> 4}, Span{p, p});
    it->second.join({p, p});
    auto [low, first] = lowest.try_emplace({p.x, p.z}, p.y);
    low->second = std::min<int>(low->second, p.y);
  }
  std::map<std::pair<int, int>, int> floor;  // by block column: the lowest node sunlight could reach
  for (const auto& [xz, y] : lowest) {
    int bottom = y;
    for (; bottom > c.min.y; --bottom) {
      const Node* n =
          cur.at({static_cast<int16_t>(xz.first), static_cast<int16_t>(bottom - 1), static_cast<int16_t>(xz.second)});
      const uint8_t f = n ? t.flags(n->content) : 0;
      if (!(f & LightTable::kProp) || !(f & LightTable::kSun)) break;
    }
    auto [it, fresh] = floor.try_emplace({xz.first >> 4, xz.second >> 4}, bottom);
    it->second = std::min(it->second, bottom);
  }
  std::vector<Span> boxes;
  const int reach = kLightMax;
  for (auto& [column, r] : by_column)
    boxes.push_back({{static_cast<int16_t>(std::max<int>(r.min.x - reach, c.min.x)),
                      static_cast<int16_t>(std::max<int>(floor.at(column) - reach, c.min.y)),
                      static_cast<int16_t>(std::max<int>(r.min.z - reach, c.min.z))},
                     {static_cast<int16_t>(std::min<int>(r.max.x + reach, c.max.x)),
                      static_cast<int16_t>(std::min<int>(r.max.y + reach, c.max.y)),
                      static_cast<int16_t>(std::min<int>(r.max.z + reach, c.max.z))}});
  auto near = [](const Span& a, const Span& b) {
    return a.min.x <= b.max.x + 1 && b.min.x <= a.max.x + 1 && a.min.y <= b.max.y + 1 && b.min.y <= a.max.y + 1 &&
           a.min.z <= b.max.z + 1 && b.min.z <= a.max.z + 1;
  };
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < boxes.size() && !joined; ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        if (!near(boxes[i], boxes[j])) continue;
        boxes[i].join(boxes[j]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
        break;
      }
  }
  return boxes;
}

}  // namespace

LightTable::LightTable(const NodeTable& nodes) {
  flags_.resize(nodes.size());
  source_.resize(nodes.size());
  for (size_t c = 0; c < nodes.size(); ++c) {
    const NodeTraits& tr = nodes.traits(static_cast<ContentId>(c));
    bool relevant = tr.light_propagates || tr.light_source > 0;
    flags_[c] = static_cast<uint8_t>((tr.light_propagates ? kProp : 0) | (tr.sunlight_propagates ? kSun : 0) |
                                     (relevant ? kRelevant : 0));
    source_[c] = tr.light_source;
  }
  unknown_ = kContentUnknown;
  if (flags_.size() <= unknown_) {
    flags_.resize(size_t{unknown_} + 1, 0);
    source_.resize(size_t{unknown_} + 1, 0);
  }
}

void ChunkLighter::light(const LightTable& table, const ChunkBuffer& buf, const std::vector<bool>& underground,
                         bool sky) {
  // The ring stays zero from the first call on; the fill below writes every chunk node.
  const size_t volume = static_cast<size_t>(kSide) * kSide * kSide;
  if (flags_.size() != volume) {
    flags_.assign(volume, 0);
    day_.assign(volume, 0);
    night_.assign(volume, 0);
  }
  for (auto& b : buckets_) b.clear();
  const VoxelBox& a = buf.area;
  const Vec3s minp = buf.chunk.min, maxp = buf.chunk.max;
  std::vector<uint32_t>& sources = buckets_[0];  // level 0 is never spread: a free list
  emitters_.clear();

  // The night bank starts as the sources alone; it is only filled in when some source spreads.
  // Raw table pointers: byte stores could alias the vectors' own pointers.
  const uint8_t* const tflags = table.flag_data();
  const uint8_t* const tsource = table.source_data();
  const size_t tsize = table.size();
  const ContentId tunknown = table.unknown();
  for (int z = 0; z < kChunkCells; ++z)
    for (int y = 0; y < kChunkCells; ++y) {
      const ContentId* src = &buf.content[a.index(minp.x, minp.y + y, minp.z + z)];
      const size_t row = index(0, y, z);
      uint8_t* f = &flags_[row];
      uint8_t* d = &day_[row];
      for (int x = 0; x < kChunkCells; ++x) {
        const ContentId c = src[x] < tsize ? src[x] : tunknown;
        const uint8_t fl = tflags[c];
        f[x] = fl;
        const uint8_t s = (fl & LightTable::kRelevant) ? tsource[c] : 0;
        d[x] = s;
        if (s == 0) continue;
        emitters_.push_back(static_cast<uint32_t>((row + x) << 4 | s));
        if (s > 1) sources.push_back(static_cast<uint32_t>(row + x));
      }
    }

  // Sunlight straight down the open columns, layer by layer from the top.
  std::vector<uint8_t>& open = open_;
  open.assign(static_cast<size_t>(kChunkCells) * kChunkCells, 0);
  int open_columns = 0;
  if (sky)
    for (int z = 0; z < kChunkCells; ++z)
      for (int x = 0; x < kChunkCells; ++x) {
        const size_t ub =
            static_cast<size_t>((z / kBlockSize * kChunkBlocks + kTopBlockLayer) * kChunkBlocks + x / kBlockSize);
        const bool o = !underground[ub] && in_world(minp.x + x, maxp.y + 1, minp.z + z);
        open[static_cast<size_t>(z) * kChunkCells + x] = o;
        open_columns += o;
      }
  const int sz = kSide * kSide;
  const uint8_t* const fl = flags_.data();
  uint8_t* const dl = day_.data();
  // Down to the layer where the last column is shut; below it sunlight only spreads.
  for (int y = kChunkCells - 1; y >= 0 && open_columns > 0; --y) {
    bool any = false;
    for (int z = 0; z < kChunkCells; ++z) {
      const size_t row = index(0, y, z);
      uint8_t* col = &open[static_cast<size_t>(z) * kChunkCells];
      for (int x = 0; x < kChunkCells; ++x) {
        if (!col[x]) continue;
        const uint8_t f = fl[row + x];
        if ((f & LightTable::kProp) && (f & LightTable::kSun)) {
          dl[row + x] = kLightMax;
          any = true;
          continue;
        }
        col[x] = 0;
        --open_columns;
        if ((f & LightTable::kProp) && dl[row + x] < kLightMax - 1) {
          dl[row + x] = kLightMax - 1;
          buckets_[kLightMax - 1].push_back(static_cast<uint32_t>(row + x));
        }
      }
    }
    // A layer sunlit throughout has no darker neighbour in it.
    if (!any || open_columns == kChunkCells * kChunkCells) continue;
    // Sunlit nodes with a darker open neighbour beside them start the spread.
    for (int z = 0; z < kChunkCells; ++z) {
      const size_t row = index(0, y, z);
      for (int x = 0; x < kChunkCells; ++x) {
        const size_t i = row + x;
        if (dl[i] != kLightMax) continue;
        auto dark = [&](size_t j) { return (fl[j] & LightTable::kProp) && dl[j] < kLightMax - 1; };
        if (dark(i + 1) || dark(i - 1) || dark(i + sz) || dark(i - sz))
          buckets_[kLightMax].push_back(static_cast<uint32_t>(i));
      }
    }
  }
  for (uint32_t i : sources)
    if (day_[i] < kLightMax) buckets_[day_[i]].push_back(i);
  spread(day_, true);
  if (!sources.empty()) {
    std::fill(night_.begin(), night_.end(), 0);
    for (uint32_t e : emitters_) night_[e >> 4] = static_cast<uint8_t>(e & 15);
    for (uint32_t i : sources) buckets_[night_[i]].push_back(i);
    spread(night_, false);
    for (size_t i = 0; i < volume; ++i) day_[i] = static_cast<uint8_t>(day_[i] | (night_[i] << 4));
  }
  sources.clear();
}

void ChunkLighter::spread(std::vector<uint8_t>& light, bool sun) {
  const int sy = kSide, sz = kSide * kSide;
  const int offsets[6] = {1, -1, sy, -sy, sz, -sz};
  for (int level = kLightMax; level > 1; --level) {
    auto& bucket = buckets_[level];
    for (size_t k = 0; k < bucket.size(); ++k) {
      const uint32_t i = bucket[k];
      if (light[i] != level) continue;
      for (int d = 0; d < 6; ++d) {
        const size_t j = static_cast<size_t>(static_cast<int64_t>(i) + offsets[d]);
        const uint8_t f = flags_[j];
        if (!(f & LightTable::kProp)) continue;
        const int next = sun && level == kLightMax && d == kDownDir && (f & LightTable::kSun) ? kLightMax : level - 1;
        if (next <= light[j]) continue;
        light[j] = static_cast<uint8_t>(next);
        buckets_[next].push_back(static_cast<uint32_t>(j));
      }
    }
    bucket.clear();
  }
}

bool join_chunk_light(Map& map, const LightTable& t, Vec3s cmin, Vec3s cmax, Vec3s bmin, Vec3s bmax,
                      const std::vector<Vec3s>& changed) {
  const Span c{cmin, cmax}, b{bmin, bmax};
  NodeCursor cur(map), side(map);  // side: the nodes beyond a face, so `cur` keeps its block
  std::vector<Vec3s> queues[2];

  // Structures written into the chunk after it was lit reach at most 15 nodes sideways and up,
  // and down their columns: relight those parts as the lone chunk.
  for (const Span& r : reach_of_changes(cur, t, c, changed)) relight_alone(map, cur, t, c, r);

  // Nodes of the box outside the chunk start again from their own sources; the chunk's
  // nodes beside them give them its light.
  for_each_row(b, [&](int y, int z) {
    const bool beside = y >= cmin.y && y <= cmax.y && z >= cmin.z && z <= cmax.z;
    for (int x = bmin.x; x <= bmax.x; ++x) {
      if (beside && x == cmin.x) x = cmax.x + 1;
      if (x > bmax.x) break;
      reset_to_sources(cur, t, {x, y, z}, queues);
    }
  });
  const bool grown[6] = {bmax.x > cmax.x, bmin.x<cmin.x, bmax.y> cmax.y, bmin.y<cmin.y, bmax.z> cmax.z,
                         bmin.z < cmin.z};
  for (int d = 0; d < 6; ++d) {
    if (!grown[d]) continue;
    // The chunk's face layer toward direction d pushes its light outward.
    const Span face = face_of(c, d);
    // The chunk is lit through; only its light into the box's nodes beyond the face counts.
    for_each_row(face, [&](int y, int z) {
      for (int x = face.min.x; x <= face.max.x; ++x) {
        const Vec3s p{x, y, z};
        const Node* n = cur.at(p);
        if (!n || !would_raise(t, *n, side.at(p + kDirs[d]), d)) continue;
        queues[0].push_back(p);
        queues[1].push_back(p);
      }
    });
  }

  // Light of the loaded nodes around the box enters it; sunlight enters its top where
  // nothing is loaded above a block that is not underground.
  // A part of a face with nothing loaded beyond it lets in nothing but the sky's light, from above.
  auto loaded_beyond = [&](const Span& part, int d) { return map.get_block(block_of(part.min + kDirs[d])) != nullptr; };
  for (int d = 0; d < 6; ++d) {
    const int back = d ^ 1;  // from the outside node toward the box
    for_each_block_part(face_of(b, d), [&](const Span& part) {
      if (d != 2 && !loaded_beyond(part, d)) return;
      for_each_row(part, [&](int y, int z) {
        for (int x = part.min.x; x <= part.max.x; ++x) {
          const Vec3s in{x, y, z}, out = in + kDirs[d];
          int levels[2] = {0, 0};
          if (const Node* m = side.at(out)) {
            if (!(t.flags(m->content) & LightTable::kRelevant)) continue;
            levels[0] = m->light(LightBank::Day);
            levels[1] = m->light(LightBank::Night);
          } else {
            if (d != 2 || !in_world(out)) continue;
            const Node* n = cur.at(in);
            if (!n || cur.block()->underground) continue;
            levels[0] = kLightMax;
          }
          enter(cur, t, in, back, levels, queues);
        }
      });
    });
  }
  flood_both(cur, t, queues, &b);

  // The chunk was lit assuming full sunlight from above; if the world above gives less, that
  // light was too much and only a full recompute can take it back.
  for (int z = cmin.z; z <= cmax.z; ++z)
    for (int x = cmin.x; x <= cmax.x; ++x) {
      if (!assumed_sky(map, x, cmax.y, z)) continue;
      const Node* above = cur.at({x, static_cast<int16_t>(cmax.y + 1), z});
      if (!above) continue;  // unloaded: sunlight, as assumed
      if (!(t.flags(above->content) & LightTable::kRelevant) || above->light(LightBank::Day) != kLightMax) return false;
    }

  // Light leaving the box brightens what lies around it. The box is lit through, so only
  // nodes that raise a neighbour outside it start the spread.
  std::vector<Vec3s> edge;
  for (int d = 0; d < 6; ++d)
    for_each_block_part(face_of(b, d), [&](const Span& part) {
      if (!loaded_beyond(part, d)) return;
      for_each_row(part, [&](int y, int z) {
        for (int x = part.min.x; x <= part.max.x; ++x) {
          const Vec3s p{x, y, z};
          const Node* n = cur.at(p);
          if (n && would_raise(t, *n, side.at(p + kDirs[d]), d)) edge.push_back(p);
        }
      });
    });
  queues[0] = edge;
  queues[1] = std::move(edge);
  flood_both(cur, t, queues, nullptr);

  const BlockPos lo = block_of(bmin), hi = block_of(bmax);
  for (int z = lo.p.z; z <= hi.p.z; ++z)
    for (int y = lo.p.y; y <= hi.p.y; ++y)
      for (int x = lo.p.x; x <= hi.p.x; ++x) {
        MapBlock* blk = map.get_block({{x, y, z}});
        const Vec3s o = block_origin({{x, y, z}});
        if (blk && b.contains(o) && b.contains(o + Vec3s{15, 15, 15})) blk->lighting_complete = true;
      }
  return true;
}

}  // namespace qv
