#include "engine/world/pathfind.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#include "engine/world/direction.h"
#include "engine/world/map.h"

namespace qv {

namespace {

bool walkable(const Map& map, Vec3s p) {
  auto n = map.get_node_or_none(p);
  return n && !n->is_ignore() && map.nodes().traits(n->content).walkable;
}

bool open(const Map& map, Vec3s p) {
  auto n = map.get_node_or_none(p);
  return n && !n->is_ignore() && !map.nodes().traits(n->content).walkable;
}

}  // namespace

bool can_stand_at(const Map& map, Vec3s p) {
  return open(map, p) && open(map, p + Vec3s{0, 1, 0}) && walkable(map, p + Vec3s{0, -1, 0});
}

namespace {

// The search's cells over its box (start, goal and the search margin, widened by what climbs and
// drops read), a cell named by its index with its position beside it. Each cell has one state
// byte: what the node is (read from the map once), whether it can be stood on (asked once) and
// whether this search reached it. The bytes are cleared per search (a 16-node search's box is
// some 100 kB, which stays in cache); the best cost and origin of a reached cell live in a
// second array that is never cleared, as its reached bit says whether it holds this search's
// data. Both arrays are kept per thread between searches. Columns are contiguous: a step reads
// a few nodes up and down one column.
class SearchCells {
 public:
  SearchCells(const Map& map, Vec3s lo, Vec3s hi, int below, int above)
      : map_(map),
        lo_{static_cast<int>(lo.x) - 1, static_cast<int>(lo.y) - below, static_cast<int>(lo.z) - 1},
        size_{hi.x - lo.x + 3, hi.y - lo.y + 1 + below + above, hi.z - lo.z + 3},
        scratch_(scratch()) {
    const size_t n = static_cast<size_t>(size_[0]) * size_[1] * size_[2];
    if (scratch_.state.size() < n) scratch_.state.resize(n);
    std::memset(scratch_.state.data(), 0, n);
    if (scratch_.reached.size() < n) scratch_.reached.resize(n);
    state_ = scratch_.state.data();
    block_lo_ = block_of({lo_[0], lo_[1], lo_[2]}).p;
    const Vec3s block_hi = block_of({lo_[0] + size_[0] - 1, lo_[1] + size_[1] - 1, lo_[2] + size_[2] - 1}).p;
    blocks_size_ = {block_hi.x - block_lo_.x + 1, block_hi.y - block_lo_.y + 1, block_hi.z - block_lo_.z + 1};
    scratch_.blocks.assign(static_cast<size_t>(blocks_size_.x) * blocks_size_.y * blocks_size_.z, kNotFetched);
    box_in_world_ = in_world(lo_[0], lo_[1], lo_[2]) &&
                    in_world(lo_[0] + size_[0] - 1, lo_[1] + size_[1] - 1, lo_[2] + size_[2] - 1);
  }

  // The index steps of one node along x and z (along y it is 1).
  int step_x() const { return size_[1]; }
  int step_z() const { return size_[1] * size_[0]; }
  int index(Vec3s p) const { return ((p.z - lo_[2]) * size_[0] + (p.x - lo_[0])) * size_[1] + (p.y - lo_[1]); }
  Vec3s position(int i) const {
    const int y = i % size_[1], x = i / size_[1] % size_[0], z = i / size_[1] / size_[0];
    return {static_cast<int16_t>(x + lo_[0]), static_cast<int16_t>(y + lo_[1]), static_cast<int16_t>(z + lo_[2])};
  }

  // The cell i at position p, with the node above and below it, must lie inside the box.
  bool walkable(int i, Vec3s p) { return kind(i, p) == kWalkable; }
  bool open(int i, Vec3s p) { return kind(i, p) == kOpen; }
  bool can_stand_at(int i, Vec3s p) {
    if (!(state_[i] & kStandAsked)) {
      const bool yes = open(i, p) && open(i + 1, p + Vec3s{0, 1, 0}) && walkable(i - 1, p - Vec3s{0, 1, 0});
      state_[i] |= kStandAsked | (yes ? kStands : 0);
    }
    return state_[i] & kStands;
  }

  // The best cost found so far; -1 when not reached.
  int cost(int i) const { return state_[i] & kReached ? scratch_.reached[i].cost : -1; }
  int from(int i) const { return scratch_.reached[i].from; }
  void reach(int i, int cost, int from) {
    state_[i] |= kReached;
    scratch_.reached[i] = {cost, from};
  }

 private:
  // The state byte: the kind in the low two bits, then the flags.
  enum : uint8_t { kUnread = 0, kOpen = 1, kWalkable = 2, kNeither = 3, kKindMask = 3 };
  enum : uint8_t { kStandAsked = 4, kStands = 8, kReached = 16 };
  struct Reached {
    int cost;
    int from;  // the cell it was entered from
  };
  struct Scratch {
    std::vector<uint8_t> state;
    std::vector<Reached> reached;
    std::vector<const MapBlock*> blocks;  // the map blocks over the box, fetched when first read
  };
  static inline const MapBlock* const kNotFetched = reinterpret_cast<const MapBlock*>(uintptr_t{1});
  static Scratch& scratch() {
    thread_local Scratch s;
    return s;
  }
  uint8_t kind(int i, Vec3s p) {
    if (!(state_[i] & kKindMask)) [[unlikely]]
      state_[i] |= read(p);
    return state_[i] & kKindMask;
  }
  // What a node is, through the box's own block table (once per cell, so kept out of line).
  [[gnu::noinline]] uint8_t read(Vec3s p) {
    if (!box_in_world_ && !in_world(p)) return kNeither;
    const Vec3s b = block_of(p).p - block_lo_;
    const MapBlock*& block = scratch_.blocks[(b.z * blocks_size_.y + b.y) * blocks_size_.x + b.x];
    if (block == kNotFetched) block = map_.get_block(block_of(p));
    if (!block) return kNeither;
    const Node n = block->get(block_index(p));
    if (n.is_ignore()) return kNeither;
    return map_.nodes().traits(n.content).walkable ? kWalkable : kOpen;
  }

  const Map& map_;
  int lo_[3];
  int size_[3];
  Scratch& scratch_;
  uint8_t* state_ = nullptr;
  Vec3s block_lo_, blocks_size_;
  bool box_in_world_ = false;  // then no read needs the world's limits tested
};

// The open cells by total cost (cost plus estimate), one bucket per total. Totals never fall
// below the one being taken (the estimate is consistent), so the buckets are taken in order; a
// bucket is sorted when its turn comes (deeper first, then by position, the first at the back)
// and a cell added to the bucket being taken goes to its place in that order. The cells are
// taken as from one heap over (total, deeper first, position).
class Frontier {
 public:
  struct Cell {
    int g;
    Vec3s pos;
    int cell;
  };
  Frontier() : buckets_(scratch()) {
    for (auto& b : buckets_) b.clear();
  }
  void push(int f, const Cell& c) {
    const size_t at = static_cast<size_t>(f);
    if (at >= buckets_.size()) buckets_.resize(at + 1);
    auto& b = buckets_[at];
    if (at == current_ && sorted_) {
      b.insert(std::upper_bound(b.begin(), b.end(), c, after), c);
    } else {
      b.push_back(c);
      if (at < current_) {  // not met with a consistent estimate; kept right all the same
        current_ = at;
        sorted_ = false;
      }
    }
    ++size_;
  }
  bool empty() const { return size_ == 0; }
  // The first cell; the frontier must not be empty.
  Cell pop() {
    while (buckets_[current_].empty()) {
      ++current_;
      sorted_ = false;
    }
    auto& b = buckets_[current_];
    if (!sorted_) {
      std::sort(b.begin(), b.end(), after);
      sorted_ = true;
    }
    const Cell c = b.back();
    b.pop_back();
    --size_;
    return c;
  }

 private:
  // Whether a is taken after b, among cells of one total: the one taken first sorts last.
  static bool after(const Cell& a, const Cell& b) {
    if (a.g != b.g) return a.g < b.g;  // deeper first
    return a.pos > b.pos;
  }
  static std::vector<std::vector<Cell>>& scratch() {
    thread_local std::vector<std::vector<Cell>> s;
    return s;
  }
  std::vector<std::vector<Cell>>& buckets_;
  size_t current_ = 0;
  bool sorted_ = false;
  size_t size_ = 0;
};

}  // namespace

std::optional<std::vector<Vec3s>> find_path(const Map& map, const PathQuery& q) {
  if (!can_stand_at(map, q.start) || !can_stand_at(map, q.goal)) return std::nullopt;
  Vec3s lo{std::min(q.start.x, q.goal.x) - q.search_distance, std::min(q.start.y, q.goal.y) - q.search_distance,
           std::min(q.start.z, q.goal.z) - q.search_distance};
  Vec3s hi{std::max(q.start.x, q.goal.x) + q.search_distance, std::max(q.start.y, q.goal.y) + q.search_distance,
           std::max(q.start.z, q.goal.z) + q.search_distance};
  auto within = [](int v, int from, int to) { return static_cast<unsigned>(v - from) <= static_cast<unsigned>(to - from); };
  auto inside = [&](Vec3s p) { return within(p.x, lo.x, hi.x) && within(p.y, lo.y, hi.y) && within(p.z, lo.z, hi.z); };
  auto heuristic = [&](Vec3s p) {
    if (q.algorithm == PathAlgorithm::Dijkstra) return 0;
    return std::abs(p.x - q.goal.x) + std::abs(p.z - q.goal.z) + std::abs(p.y - q.goal.y);
  };
  // Reads reach below the box by a drop and the node under it, above it by a climb with headroom.
  SearchCells cells(map, lo, hi, std::max(1, q.max_drop + 1), std::max(2, q.max_jump + 2));

  Frontier frontier;
  const int start_cell = cells.index(q.start);
  cells.reach(start_cell, 0, -1);
  size_t reached = 1;
  frontier.push(heuristic(q.start), {0, q.start, start_cell});
  constexpr size_t kMaxVisited = 200000;
  while (!frontier.empty()) {
    const Frontier::Cell cur = frontier.pop();
    if (cur.g != cells.cost(cur.cell)) continue;  // stale entry
    if (cur.pos == q.goal) {
      std::vector<Vec3s> path{cur.pos};
      for (int c = cur.cell; c != start_cell; c = cells.from(c)) path.push_back(cells.position(cells.from(c)));
      std::reverse(path.begin(), path.end());
      return path;
    }
    if (reached > kMaxVisited) break;
    // Every cell read from a cell inside the search box lies inside the cells' box.
    const int steps[4] = {cells.step_x(), -cells.step_x(), cells.step_z(), -cells.step_z()};
    for (int k = 0; k < 4; ++k) {
      const Vec3s side = cur.pos + kFourDirs[k];
      const int at = cur.cell + steps[k];
      std::optional<Vec3s> next;
      int next_cell = at;
      if (cells.can_stand_at(at, side)) {
        next = side;
      } else if (cells.walkable(at, side)) {
        // Climb: the first standable position above, within the jump height and with headroom
        // above the current position.
        for (int up = 1; up <= q.max_jump && !next; ++up) {
          if (!cells.open(cur.cell + up + 1, cur.pos + Vec3s{0, up + 1, 0})) break;
          if (cells.can_stand_at(at + up, side + Vec3s{0, up, 0})) next = side + Vec3s{0, up, 0}, next_cell = at + up;
        }
      } else if (cells.open(at, side) && cells.open(at + 1, side + Vec3s{0, 1, 0})) {
        for (int down = 1; down <= q.max_drop && !next; ++down) {
          const Vec3s p = side - Vec3s{0, down, 0};
          if (!cells.open(at - down, p)) break;
          if (cells.can_stand_at(at - down, p)) next = p, next_cell = at - down;
        }
      }
      if (!next || !inside(*next)) continue;
      const int g = cur.g + 1 + std::abs(next->y - cur.pos.y);
      const int known = cells.cost(next_cell);
      if (known >= 0 && known <= g) continue;
      if (known < 0) ++reached;
      cells.reach(next_cell, g, cur.cell);
      frontier.push(g + heuristic(*next), {g, *next, next_cell});
    }
  }
  return std::nullopt;
}

}  // namespace qv
