// Path finding over walkable ground.
//
// A position can be stood on when it and the node above it are not walkable (two nodes of
// headroom) and the node below is walkable. Moves go to the four horizontal neighbours,
// climbing at most max_jump nodes or dropping at most max_drop; a step costs 1 plus the height
// change. Positions farther than search_distance (on any axis) from the box spanned by start
// and goal are not searched. A* and Dijkstra answer paths of the same cost; ties are broken by
// position, so the answer is always the same.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/pos.h"

namespace qv {

class Map;

enum class PathAlgorithm { AStar, Dijkstra };

struct PathQuery {
  Vec3s start, goal;
  int search_distance = 16;
  int max_jump = 1;
  int max_drop = 2;
  PathAlgorithm algorithm = PathAlgorithm::AStar;
};

bool can_stand_at(const Map& map, Vec3s p);
// The positions from start to goal, both included; none when unreachable or invalid.
std::optional<std::vector<Vec3s>> find_path(const Map& map, const PathQuery& query);

}  // namespace qv
