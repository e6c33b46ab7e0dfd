#include "engine/world/pathfind.h"

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <unordered_map>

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

struct Open {
  int f;
  int g;
  Vec3s pos;
  bool operator>(const Open& o) const {
    if (f != o.f) return f > o.f;
    if (g != o.g) return g < o.g;  // deeper first among equal totals
    return pos > o.pos;
  }
};

}  // namespace

bool can_stand_at(const Map& map, Vec3s p) {
  return open(map, p) && open(map, p + Vec3s{0, 1, 0}) && walkable(map, p + Vec3s{0, -1, 0});
}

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

  std::priority_queue<Open, std::vector<Open>, std::greater<Open>> frontier;
  std::unordered_map<Vec3s, int> cost;
  std::unordered_map<Vec3s, Vec3s> came_from;
  cost[q.start] = 0;
  frontier.push({heuristic(q.start), 0, q.start});
  constexpr size_t kMaxVisited = 200000;
  while (!frontier.empty()) {
    Open cur = frontier.top();
    frontier.pop();
    if (cur.g != cost[cur.pos]) continue;  // stale entry
    if (cur.pos == q.goal) {
      std::vector<Vec3s> path{cur.pos};
      while (path.back() != q.start) path.push_back(came_from[path.back()]);
      std::reverse(path.begin(), path.end());
      return path;
    }
    if (cost.size() > kMaxVisited) break;
    for (Vec3s d : kFourDirs) {
      Vec3s side = cur.pos + d;
      std::optional<Vec3s> next;
      if (can_stand_at(map, side)) {
        next = side;
      } else if (walkable(map, side)) {
        // Climb: the first standable position above, within the jump height and with headroom
        // above the current position.
        for (int up = 1; up <= q.max_jump && !next; ++up) {
          if (!open(map, cur.pos + Vec3s{0, up + 1, 0})) break;
          if (can_stand_at(map, side + Vec3s{0, up, 0})) next = side + Vec3s{0, up, 0};
        }
      } else if (open(map, side) && open(map, side + Vec3s{0, 1, 0})) {
        for (int down = 1; down <= q.max_drop && !next; ++down) {
          Vec3s p = side - Vec3s{0, down, 0};
          if (!open(map, p)) break;
          if (can_stand_at(map, p)) next = p;
        }
      }
      if (!next || !inside(*next)) continue;
      int g = cur.g + 1 + std::abs(next->y - cur.pos.y);
      auto it = cost.find(*next);
      if (it != cost.end() && it->second <= g) continue;
      cost[*next] = g;
      came_from[*next] = cur.pos;
      frontier.push({g + heuristic(*next), g, *next});
    }
  }
  return std::nullopt;
}

}  // namespace qv
