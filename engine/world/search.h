// Area searches over loaded blocks (unloaded blocks are skipped).
//
// Node lists are names and "group:x" entries, or a ContentFilter resolved from such a list once
// (NodeTable::filter) by callers that search often. find_node_near visits positions within a cube
// of the radius nearest first (Euclidean distance, ties by y, then z, then x ascending).
// find_nodes_in_area visits z, then y, then x ascending and counts matches per node name.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/pos.h"
#include "engine/world/node_table.h"

namespace qv {

class Map;

// Larger boxes are refused (an empty result with ok = false).
constexpr size_t kMaxSearchVolume = 4'096'000;

std::optional<Vec3s> find_node_near(const Map& map, Vec3s center, int radius, const std::vector<std::string>& names,
                                    bool include_center = false);

std::optional<Vec3s> find_node_near(const Map& map, Vec3s center, int radius, const ContentFilter& filter,
                                    bool include_center = false);

// The offsets of the cube of a radius in find_node_near's visiting order, the centre first.
// Radii up to kCachedSearchRadius share tables made once and never changed; larger ones are
// made for each call.
constexpr int kCachedSearchRadius = 16;
std::vector<Vec3s> search_order(int radius);

struct AreaSearch {
  bool ok = true;
  std::vector<Vec3s> positions;
  std::map<std::string, int> counts;  // every plain name asked for, and each matched node's name
};
AreaSearch find_nodes_in_area(const Map& map, Vec3s min, Vec3s max, const std::vector<std::string>& names);
// As find_nodes_in_area, keeping only matches with air directly above.
AreaSearch find_nodes_in_area_under_air(const Map& map, Vec3s min, Vec3s max, const std::vector<std::string>& names);
// As find_nodes_in_area, keeping only matches with air directly below (ceilings).
AreaSearch find_nodes_in_area_over_air(const Map& map, Vec3s min, Vec3s max, const std::vector<std::string>& names);

}  // namespace qv
