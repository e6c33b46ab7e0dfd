#include "engine/world/geometry.h"

#include <cmath>
#include <functional>
#include <limits>

#include "engine/world/map.h"

namespace qv {

namespace {

// Visits the nodes on the segment in order; the visitor returns false to stop.
void walk_segment(Vec3f from, Vec3f to, const std::function<bool(Vec3s node, Vec3s normal, float t)>& visit) {
  Vec3s cell = round_to_node(from);
  Vec3s last = round_to_node(to);
  Vec3f d = to - from;
  float from_c[3] = {from.x, from.y, from.z}, d_c[3] = {d.x, d.y, d.z};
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
  if (!visit(cell, {0, 0, 0}, 0)) return;
  for (int guard = 0; guard < 100000; ++guard) {
    if (Vec3s{cell_c[0], cell_c[1], cell_c[2]} == last) return;
    int a = t_max[0] < t_max[1] ? (t_max[0] < t_max[2] ? 0 : 2) : (t_max[1] < t_max[2] ? 1 : 2);
    if (t_max[a] > 1.0f) return;
    float t = t_max[a];
    cell_c[a] += step[a];
    t_max[a] += t_delta[a];
    int n[3] = {0, 0, 0};
    n[a] = -step[a];
    if (!visit({cell_c[0], cell_c[1], cell_c[2]}, {n[0], n[1], n[2]}, t)) return;
  }
}

}  // namespace

void walk_cells(Vec3f from, Vec3f to, const std::function<bool(Vec3s cell)>& visit) {
  walk_segment(from, to, [&](Vec3s p, Vec3s, float) { return visit(p); });
}

std::vector<RayHit> raycast_nodes(const Map& map, Vec3f from, Vec3f to, bool liquids_pointable, size_t max_hits) {
  std::vector<RayHit> hits;
  walk_segment(from, to, [&](Vec3s p, Vec3s normal, float t) {
    Node n = map.get_node(p);
    const NodeTraits& tr = map.nodes().traits(n.content);
    bool liquid = tr.liquid != LiquidKind::None;
    if (!n.is_ignore() && tr.pointable && (!liquid || liquids_pointable)) {
      hits.push_back({p, p + normal, from + (to - from) * t, normal});
    } else if (liquid && liquids_pointable) {
      hits.push_back({p, p + normal, from + (to - from) * t, normal});
    }
    return hits.size() < max_hits;
  });
  return hits;
}

SightResult line_of_sight(const Map& map, Vec3f from, Vec3f to, bool liquids_block) {
  SightResult result;
  walk_segment(from, to, [&](Vec3s p, Vec3s, float) {
    auto n = map.get_node_or_none(p);
    bool blocks = !n || n->is_ignore();
    if (n && !blocks) {
      const NodeTraits& tr = map.nodes().traits(n->content);
      blocks = (tr.pointable && tr.liquid == LiquidKind::None) || (liquids_block && tr.liquid != LiquidKind::None);
    }
    if (blocks) {
      result.clear = false;
      result.blocking = p;
      return false;
    }
    return true;
  });
  return result;
}

}  // namespace qv
