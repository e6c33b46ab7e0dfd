// World overview images: a top-down PNG of a world, one pixel per column, the top node's
// colour (from a table by node name and group: water, grass, sand, stone, snow, leaves,
// lava...) shaded by its height. The quickest way to see whether generation looks right.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace qv {

class GenerationQueue;
class Map;
class NodeTable;
struct Node;

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The colour of a node by its name and groups; unknown names get a stable colour of their own.
Rgb node_colour(const NodeTable& nodes, uint16_t content);

struct OverviewRange {
  int y_min = -112;  // the columns are searched from y_max down to y_min
  int y_max = 207;
};

// Generates the chunks the rectangle needs (x1..x2, z1..z2 inclusive, any order), then renders.
bool render_overview_png(GenerationQueue& generation_queue, int x1, int z1, int x2, int z2, const std::filesystem::path& path,
                         OverviewRange range = {});
// Renders what the map holds (stored blocks are loaded); columns with nothing are black.
bool render_overview_png(Map& map, int x1, int z1, int x2, int z2, const std::filesystem::path& path,
                         OverviewRange range = {});

}  // namespace qv
