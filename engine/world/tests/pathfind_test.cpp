/*
 * Compares find_path with a slow, plain search over the same random hills and demands the same
 * path node for node, not just one of equal cost. HillWorld builds the terrain from a fixed seed
 * and picks standing places, plain_search works out the expected answer, and the test runs both on
 * a table of limits with A* and Dijkstra. Because whole paths are compared, the order in which
 * ties are broken is part of what is checked. A change to costs, neighbours or tie-breaking has to
 * be made in both searches.
 */
#include "engine/world/pathfind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <queue>
#include <tuple>

#include "engine/world/direction.h"
#include "engine/world/tests/ascii_world.h"

namespace qv {
namespace {

using testing_world::TestWorld;

// A small fixed random sequence (the world library does not link the random one).
struct Lcg {
  uint32_t state;
  int range(int lo, int hi) {
    // Unsigned arithmetic wraps at 32 bits, which serves as the generator's modulus. The low bits
    // of such a sequence repeat quickly, so the next line drops eight of them. Both bounds are
    // included, and hi must not be below lo.
    state = state * 1664525u + 1013904223u;
    return lo + static_cast<int>((state >> 8) % static_cast<uint32_t>(hi - lo + 1));
  }
};

// The search as its header states it, written plainly: every node read from the map when asked,
// costs in a std::map, one binary heap ordered by total, deeper first, then position.
std::optional<std::vector<Vec3s>> plain_search(const Map& map, const PathQuery& q) {
  if (!can_stand_at(map, q.start) || !can_stand_at(map, q.goal)) return std::nullopt;
  auto read = [&](Vec3s p) -> int {  // 0 open, 1 walkable, 2 neither (unloaded, ignore)
    auto n = map.get_node_or_none(p);
    if (!n || n->is_ignore()) return 2;
    return map.nodes().traits(n->content).walkable ? 1 : 0;
  };
  // The box around start and goal, widened by search_distance on each side; its edges are still
  // inside.
  const Vec3s lo{std::min(q.start.x, q.goal.x) - q.search_distance, std::min(q.start.y, q.goal.y) - q.search_distance,
                 std::min(q.start.z, q.goal.z) - q.search_distance};
  const Vec3s hi{std::max(q.start.x, q.goal.x) + q.search_distance, std::max(q.start.y, q.goal.y) + q.search_distance,
                 std::max(q.start.z, q.goal.z) + q.search_distance};
  // A step moves one node sideways and costs 1 plus its height change, so this distance never
  // exceeds the true remaining cost. With 0 the search becomes Dijkstra's.
  auto h = [&](Vec3s p) {
    if (q.algorithm == PathAlgorithm::Dijkstra) return 0;
    return std::abs(p.x - q.goal.x) + std::abs(p.y - q.goal.y) + std::abs(p.z - q.goal.z);
  };
  using Entry = std::tuple<int, int, Vec3s>;  // total, -cost, position
  // std::greater puts the smallest tuple on top. The cost is stored negated so that, at equal
  // totals, the deeper entry comes first: for total 10, cost 6 gives -6 and beats cost 4 with -4.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  std::map<Vec3s, std::pair<int, Vec3s>> best;  // cost, came from
  best[q.start] = {0, q.start};
  open.push({h(q.start), 0, q.start});
  while (!open.empty()) {
    const auto [f, minus_g, p] = open.top();
    open.pop();
    // A cheaper way to p was found after this entry was pushed, so the entry is stale.
    if (-minus_g != best[p].first) continue;
    if (p == q.goal) {
      std::vector<Vec3s> path{p};
      for (Vec3s c = p; c != q.start; c = best[c].second) path.push_back(best[c].second);
      std::reverse(path.begin(), path.end());
      return path;
    }
    for (Vec3s d : kFourDirs) {
      const Vec3s side = p + d;
      std::optional<Vec3s> next;
      if (can_stand_at(map, side)) {
        next = side;
      } else if (read(side) == 1) {
        for (int up = 1; up <= q.max_jump && !next; ++up) {
          // Climbing needs open space above the present place as well: for up = 1 the node at p.y
          // + 2 must be open. The first height that can be stood on wins.
          if (read(p + Vec3s{0, up + 1, 0}) != 0) break;
          if (can_stand_at(map, side + Vec3s{0, up, 0})) next = side + Vec3s{0, up, 0};
        }
      } else if (read(side) == 0 && read(side + Vec3s{0, 1, 0}) == 0) {
        for (int down = 1; down <= q.max_drop && !next; ++down) {
          if (read(side - Vec3s{0, down, 0}) != 0) break;
          if (can_stand_at(map, side - Vec3s{0, down, 0})) next = side - Vec3s{0, down, 0};
        }
      }
      if (!next || next->x < lo.x || next->y < lo.y || next->z < lo.z || next->x > hi.x || next->y > hi.y ||
          next->z > hi.z)
        continue;
      // A level step costs 1, a climb or drop of two costs 3.
      const int g = -minus_g + 1 + std::abs(next->y - p.y);
      auto known = best.find(*next);
      // At equal cost the earlier parent stays, which decides between equally good paths.
      if (known != best.end() && known->second.first <= g) continue;
      best[*next] = {g, p};
      open.push({g + h(*next), -g, *next});
    }
  }
  return std::nullopt;
}

// Rough hills over 3 × 2 × 3 loaded blocks, with pillars, pits and overhangs; the loaded area
// ends inside every search box, so searches also meet unloaded ground.
struct HillWorld : TestWorld {
  HillWorld() {
    load_area({0, 0, 0}, {47, 31, 47});
    Lcg rng{11};
    const ContentId stone = id("t:stone");
    int height[48][48];
    for (int z = 0; z < 48; ++z)
      for (int x = 0; x < 48; ++x) {
        // Each column takes the mean of two neighbours already built, shifted by -2 to 2.
        // Neighbours of 9 and 12 give 10, and a draw of 4 makes it 12.
        const int base = x == 0 ? (z == 0 ? 8 : height[z - 1][0]) : height[z][x - 1];
        const int above = z == 0 ? base : height[z - 1][x];
        height[z][x] = std::clamp((base + above) / 2 + static_cast<int>(rng.range(0, 4)) - 2, 2, 20);
        for (int y = 0; y < height[z][x]; ++y) map.set_node_raw({x, y, z}, Node{stone});
        if (rng.range(1, 30) == 1)  // a pillar
          for (int y = height[z][x]; y < height[z][x] + 5; ++y) map.set_node_raw({x, y, z}, Node{stone});
        if (rng.range(1, 40) == 1) map.set_node_raw({x, height[z][x] + 2, z}, Node{stone});  // an overhang
        if (rng.range(1, 40) == 1)  // a pit
          for (int y = height[z][x] - 4; y < height[z][x]; ++y) map.set_node_raw({x, y, z}, Node{kContentAir});
      }
  }
  // A standing place in column (x, z), from the top down.
  std::optional<Vec3s> ground(int x, int z) const {
    for (int y = 30; y > 0; --y)
      if (can_stand_at(map, {x, y, z})) return Vec3s{x, y, z};
    return std::nullopt;
  }
};

TEST(PathFinding, AnswersWhatThePlainSearchAnswersOverHills) {
  HillWorld w;
  struct Case {
    int search_distance, max_jump, max_drop;
  } cases[] = {{16, 2, 6}, {16, 1, 2}, {4, 1, 3}, {8, 0, 1}, {2, 3, 8}};
  Lcg rng{5};
  int found = 0, missed = 0;
  // Up to 5 × 2 × 12 = 120 queries; those without a standing place at either end are skipped.
  for (const Case& c : cases)
    for (PathAlgorithm algo : {PathAlgorithm::AStar, PathAlgorithm::Dijkstra})
      for (int i = 0; i < 12; ++i) {
        auto start = w.ground(rng.range(0, 47), rng.range(0, 47));
        auto goal = w.ground(rng.range(0, 47), rng.range(0, 47));
        if (!start || !goal) continue;
        const PathQuery q{.start = *start, .goal = *goal, .search_distance = c.search_distance,
                          .max_jump = c.max_jump, .max_drop = c.max_drop, .algorithm = algo};
        const auto want = plain_search(w.map, q);
        (want ? found : missed) += 1;
        EXPECT_EQ(find_path(w.map, q), want)
            << "from " << start->x << "," << start->y << "," << start->z << " to " << goal->x << "," << goal->y
            << "," << goal->z << " distance " << c.search_distance << " jump " << c.max_jump << " drop "
            << c.max_drop << (algo == PathAlgorithm::Dijkstra ? " Dijkstra" : " A*");
      }
  // The table covers both answers.
  EXPECT_GT(found, 10);
  EXPECT_GT(missed, 10);
}

}  // namespace
}  // namespace qv
