// Area searches over loaded blocks (unloaded blocks are skipped).
//
// Node lists are names and "group:x" entries. find_node_near visits positions within a cube
// of the radius nearest first (Euclidean distance, ties by y, then z, then x ascending).
// find_nodes_in_area visits z, then y, then x ascending and counts matches per node name.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/pos.h"

namespace qv {

class Map;

// Larger boxes are refused (an empty result with ok = false).
constexpr size_t kMaxSearchVolume = 4'096'000;

std::optional<Vec3s> find_node_near(const Map& map, Vec3s center, int radius, const std::vector<std::string>& names,
                                    bool include_center = false);

struct AreaSearch {
  bool ok = true;
  std::vector<Vec3s> positions;
  std::map<std::string, int> counts;  // every plain name asked for, and each matched node's name
};
AreaSearch find_nodes_in_area(const Map& map, Vec3s min, Vec3s max, const std::vector<std::string>& names);
// As find_nodes_in_area, keeping only matches with air directly above.
AreaSearch find_nodes_in_area_under_air(const Map& map, Vec3s min, Vec3s max, const std::vector<std::string>& names);

}  // namespace qv
