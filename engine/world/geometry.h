// Lines through the world: ray casts through nodes and line of sight.
//
// Nodes are whole unit cubes centred on their positions (node boxes are not looked at). The
// ray visits nodes in the order it enters them; the node holding the start is visited too.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/pos.h"

namespace qv {

class Map;

// Visits every node cell the segment passes through, in order, the start's cell first and the
// end's cell last; the visitor answers false to stop.
void walk_cells(Vec3f from, Vec3f to, const std::function<bool(Vec3s cell)>& visit);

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
