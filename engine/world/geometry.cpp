/*
 * Both queries walk the segment node by node with walk_segment and stop it early by answering
 * false, one once it has enough hits, the other at the first obstacle.
 */
#include "engine/world/geometry.h"

#include <cmath>

#include "engine/world/map.h"

namespace qv {

std::vector<RayHit> raycast_nodes(const Map& map, Vec3f from, Vec3f to, bool liquids_pointable, size_t max_hits) {
  std::vector<RayHit> hits;
  walk_segment(from, to, [&](Vec3s p, Vec3s normal, float t) {
    Node n = map.get_node(p);
    const NodeTraits& tr = map.nodes().traits(n.content);
    bool liquid = tr.liquid != LiquidKind::None;
    if (!n.is_ignore() && tr.pointable && (!liquid || liquids_pointable)) {
      hits.push_back({p, p + normal, from + (to - from) * t, normal});
    } else if (liquid && liquids_pointable) {
      // Reached by liquids that are not pointable themselves, which still count when the caller
      // asks for liquids.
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
    // A position without a node blocks, so a clear result means every node visited was loaded.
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
