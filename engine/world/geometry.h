// Lines through the world: ray casts through nodes and line of sight.
//
// Nodes are whole unit cubes centred on their positions (node boxes are not looked at). The
// ray visits nodes in the order it enters them; the node holding the start is visited too.
#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/pos.h"

namespace qv {

class Map;

// Visits the nodes on the segment in the order it enters them, the start's node first, with the
// face entered (zero for the start) and the segment's fraction there; the visitor answers false
// to stop.
template <typename Visit>
void walk_segment(Vec3f from, Vec3f to, Visit&& visit) {
  const Vec3s cell = round_to_node(from);
  const Vec3s last = round_to_node(to);
  const Vec3f d = to - from;
  const float from_c[3] = {from.x, from.y, from.z}, d_c[3] = {d.x, d.y, d.z};
  int cell_c[3] = {cell.x, cell.y, cell.z};
  int step[3];
  float t_max[3], t_delta[3];
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (int a = 0; a < 3; ++a) {
    if (d_c[a] > 0) {
      step[a] = 1;
      t_max[a] = (cell_c[a] + 0.5f - from_c[a]) / d_c[a];
      t_delta[a] = 1.0f / d_c[a];
    } else if (d_c[a] < 0) {
      step[a] = -1;
      t_max[a] = (cell_c[a] - 0.5f - from_c[a]) / d_c[a];
      t_delta[a] = -1.0f / d_c[a];
    } else {
      step[a] = 0;
      t_max[a] = kInf;
      t_delta[a] = kInf;
    }
  }
  if (!visit(cell, Vec3s{0, 0, 0}, 0.0f)) return;
  for (int guard = 0; guard < 100000; ++guard) {
    if (Vec3s{cell_c[0], cell_c[1], cell_c[2]} == last) return;
    const int a = t_max[0] < t_max[1] ? (t_max[0] < t_max[2] ? 0 : 2) : (t_max[1] < t_max[2] ? 1 : 2);
    if (t_max[a] > 1.0f) return;
    const float t = t_max[a];
    cell_c[a] += step[a];
    t_max[a] += t_delta[a];
    int n[3] = {0, 0, 0};
    n[a] = -step[a];
    if (!visit(Vec3s{cell_c[0], cell_c[1], cell_c[2]}, Vec3s{n[0], n[1], n[2]}, t)) return;
  }
}

// Visits every node cell the segment passes through, in order, the start's cell first and the
// end's cell last; the visitor answers false to stop.
template <typename Visit>
void walk_cells(Vec3f from, Vec3f to, Visit&& visit) {
  walk_segment(from, to, [&](Vec3s p, Vec3s, float) { return visit(p); });
}

struct RayHit {
  Vec3s under;         // the node hit
  Vec3s above;         // the node the ray came from (equal to under for the start node)
  Vec3f intersection;    // where the ray enters the node
  Vec3s normal;        // the face entered, pointing out of the node
};

// Pointable nodes along the segment, in order; liquids only when liquids_pointable.
std::vector<RayHit> raycast_nodes(const Map& map, Vec3f from, Vec3f to, bool liquids_pointable = false,
                                  size_t max_hits = 64);

struct SightResult {
  bool clear = true;
  std::optional<Vec3s> blocking;  // the first node in the way
};
// Blocked by the first pointable, non-liquid node or an unloaded position between the two
// points (the nodes holding the end points included); with liquids_block, liquids block too.
SightResult line_of_sight(const Map& map, Vec3f from, Vec3f to, bool liquids_block = false);

}  // namespace qv
