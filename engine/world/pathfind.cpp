#include "engine/world/pathfind.h"

#include <algorithm>
#include <cstdlib>
#include <queue>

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

// The search's cells: what each node is (read from the map once) and, for positions inside the
// search box, the best cost found and where it came from, in one flat array over the box. The
// array is kept per thread from search to search; a cell holds this search's data only when
// its stamp is this search's number, so nothing is cleared between searches.
class SearchCells {
 public:
  SearchCells(const Map& map, Vec3s lo, Vec3s hi, int below, int above)
      : map_(map),
        lo_{static_cast<int>(lo.x) - 1, static_cast<int>(lo.y) - below, static_cast<int>(lo.z) - 1},
        size_{hi.x - lo.x + 3, hi.y - lo.y + 1 + below + above, hi.z - lo.z + 3},
        scratch_(scratch()) {
    const size_t n = static_cast<size_t>(size_[0]) * size_[1] * size_[2];
    if (scratch_.cells.size() < n) scratch_.cells.resize(n);
    if (++scratch_.search == 0) {  // the numbers went round: forget every stamp
      for (Cell& c : scratch_.cells) c.stamp = 0;
      scratch_.search = 1;
    }
    search_ = scratch_.search;
  }

  bool walkable(Vec3s p) { return kind(p) == kWalkable; }
  bool open(Vec3s p) { return kind(p) == kOpen; }
  bool can_stand_at(Vec3s p) {
    if (!held(p)) return stands(p);
    Cell& c = cell(index(p));
    if (c.stand < 0) c.stand = stands(p);
    return c.stand;
  }

  // The box holds every position the search may reach (start, goal and the search box).
  int index(Vec3s p) const { return ((p.z - lo_[2]) * size_[1] + (p.y - lo_[1])) * size_[0] + (p.x - lo_[0]); }
  Vec3s position(int i) const {
    const int x = i % size_[0], y = i / size_[0] % size_[1], z = i / size_[0] / size_[1];
    return {static_cast<int16_t>(x + lo_[0]), static_cast<int16_t>(y + lo_[1]), static_cast<int16_t>(z + lo_[2])};
  }
  int& cost(int i) { return cell(i).cost; }
  int& from(int i) { return cell(i).from; }

 private:
  enum : uint8_t { kUnread, kOpen, kWalkable, kNeither };
  struct Cell {
    uint32_t stamp = 0;
    int cost = -1;  // -1: not reached
    int from = -1;  // the cell it was entered from
    uint8_t kind = kUnread;
    int8_t stand = -1;  // whether it can be stood on; -1: not asked yet
  };
  struct Scratch {
    std::vector<Cell> cells;
    uint32_t search = 0;
  };
  static Scratch& scratch() {
    thread_local Scratch s;
    return s;
  }
  Cell& cell(int i) {
    Cell& c = scratch_.cells[i];
    if (c.stamp != search_) c = {search_, -1, -1, kUnread, -1};
    return c;
  }
  bool held(Vec3s p) const {
    return p.x >= lo_[0] && p.y >= lo_[1] && p.z >= lo_[2] && p.x < lo_[0] + size_[0] && p.y < lo_[1] + size_[1] &&
           p.z < lo_[2] + size_[2];
  }
  uint8_t read(Vec3s p) const {
    auto n = map_.get_node_or_none(p);
    if (!n || n->is_ignore()) return kNeither;
    return map_.nodes().traits(n->content).walkable ? kWalkable : kOpen;
  }
  bool stands(Vec3s p) { return open(p) && open(p + Vec3s{0, 1, 0}) && walkable(p + Vec3s{0, -1, 0}); }
  uint8_t kind(Vec3s p) {
    if (!held(p)) return read(p);
    Cell& c = cell(index(p));
    if (c.kind == kUnread) c.kind = read(p);
    return c.kind;
  }

  const Map& map_;
  int lo_[3];
  int size_[3];
  Scratch& scratch_;
  uint32_t search_ = 0;
};

struct OpenCell {
  int f;
  int g;
  Vec3s pos;
  int cell;
  bool operator>(const OpenCell& o) const {
    if (f != o.f) return f > o.f;
    if (g != o.g) return g < o.g;  // deeper first among equal totals
    return pos > o.pos;
  }
};

}  // namespace

std::optional<std::vector<Vec3s>> find_path(const Map& map, const PathQuery& q) {
  if (!can_stand_at(map, q.start) || !can_stand_at(map, q.goal)) return std::nullopt;
  Vec3s lo{std::min(q.start.x, q.goal.x) - q.search_distance, std::min(q.start.y, q.goal.y) - q.search_distance,
           std::min(q.start.z, q.goal.z) - q.search_distance};
  Vec3s hi{std::max(q.start.x, q.goal.x) + q.search_distance, std::max(q.start.y, q.goal.y) + q.search_distance,
           std::max(q.start.z, q.goal.z) + q.search_distance};
  auto inside = [&](Vec3s p) {
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
  };
  auto heuristic = [&](Vec3s p) {
    if (q.algorithm == PathAlgorithm::Dijkstra) return 0;
    return std::abs(p.x - q.goal.x) + std::abs(p.z - q.goal.z) + std::abs(p.y - q.goal.y);
  };
  // Reads reach below the box by a drop and the node under it, above it by a climb with headroom.
  SearchCells cells(map, lo, hi, std::max(1, q.max_drop + 1), std::max(2, q.max_jump + 2));

  std::priority_queue<OpenCell, std::vector<OpenCell>, std::greater<OpenCell>> frontier;
  const int start_cell = cells.index(q.start);
  cells.cost(start_cell) = 0;
  size_t reached = 1;
  frontier.push({heuristic(q.start), 0, q.start, start_cell});
  constexpr size_t kMaxVisited = 200000;
  while (!frontier.empty()) {
    OpenCell cur = frontier.top();
    frontier.pop();
    if (cur.g != cells.cost(cur.cell)) continue;  // stale entry
    if (cur.pos == q.goal) {
      std::vector<Vec3s> path{cur.pos};
      for (int c = cur.cell; c != start_cell; c = cells.from(c)) path.push_back(cells.position(cells.from(c)));
      std::reverse(path.begin(), path.end());
      return path;
    }
    if (reached > kMaxVisited) break;
    for (Vec3s d : kFourDirs) {
      Vec3s side = cur.pos + d;
      std::optional<Vec3s> next;
      if (cells.can_stand_at(side)) {
        next = side;
      } else if (cells.walkable(side)) {
        // Climb: the first standable position above, within the jump height and with headroom
        // above the current position.
        for (int up = 1; up <= q.max_jump && !next; ++up) {
          if (!cells.open(cur.pos + Vec3s{0, up + 1, 0})) break;
          if (cells.can_stand_at(side + Vec3s{0, up, 0})) next = side + Vec3s{0, up, 0};
        }
      } else if (cells.open(side) && cells.open(side + Vec3s{0, 1, 0})) {
        for (int down = 1; down <= q.max_drop && !next; ++down) {
          Vec3s p = side - Vec3s{0, down, 0};
          if (!cells.open(p)) break;
          if (cells.can_stand_at(p)) next = p;
        }
      }
      if (!next || !inside(*next)) continue;
      const int g = cur.g + 1 + std::abs(next->y - cur.pos.y);
      const int cell = cells.index(*next);
      int& known = cells.cost(cell);
      if (known >= 0 && known <= g) continue;
      if (known < 0) ++reached;
      known = g;
      cells.from(cell) = cur.cell;
      frontier.push({g + heuristic(*next), g, *next, cell});
    }
  }
  return std::nullopt;
}

}  // namespace qv
