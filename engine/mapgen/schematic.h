// Schematics: boxes of nodes saved as ".vrs" text files (see docs/schematics.md) and placed
// into the world, into a voxel buffer, or into a chunk being generated.
//
// A cell holds a palette index (a node name), param2, a probability 0..255 (255 always,
// 0 never: a cell that leaves the world as it is) and a force flag. Placement without
// force_placement writes only into air and ungenerated ("ignore") space, except cells marked
// forced, which always write. Placement runs no node hooks and no construction callbacks.
// Rotation turns the box around the vertical axis, clockwise seen from above, and turns
// facedir and wallmounted param2 with it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/pos.h"
#include "engine/world/node.h"

namespace qv {

class Map;
class NodeTable;
class VoxelBuffer;

struct SchematicCell {
  uint16_t name = 0;  // index into Schematic::names
  uint8_t param2 = 0;
  uint8_t prob = 255;
  bool force = false;
  uint16_t meta = 0;  // 1 + index into Schematic::metas; 0: no metadata
  bool operator==(const SchematicCell&) const = default;
};

struct Schematic {
  Vec3s size;  // x, y, z extents
  std::vector<std::string> names;
  std::vector<SchematicCell> cells;  // (z * size.y + y) * size.x + x
  std::vector<uint8_t> layer_prob;   // per y layer; empty = all 255
  // Node metadata of palette entries, as serialized-table text ("return {fields = {...}}").
  // Placement writes no metadata; tools that build stored buildings carry it over.
  std::vector<std::string> metas;

  size_t index(int x, int y, int z) const { return (static_cast<size_t>(z) * size.y + y) * size.x + x; }
  const SchematicCell& at(int x, int y, int z) const { return cells[index(x, y, z)]; }
  SchematicCell& at(int x, int y, int z) { return cells[index(x, y, z)]; }
  uint8_t layer(int y) const { return layer_prob.empty() ? 255 : layer_prob[static_cast<size_t>(y)]; }
  size_t volume() const { return static_cast<size_t>(size.x) * size.y * size.z; }
  bool valid() const;
  bool operator==(const Schematic&) const = default;
};

enum class Rotation : uint8_t { R0, R90, R180, R270 };
// "0", "90", "180", "270"; nothing for anything else ("random" included: the caller draws).
std::optional<Rotation> parse_rotation(std::string_view text);
// The size of the box after turning it.
Vec3s rotated_size(Vec3s size, Rotation rot);
// Where cell (x, z) of a box of size sx × sz lands after the turn.
void rotate_xz(int x, int z, int sx, int sz, Rotation rot, int& ox, int& oz);

struct PlaceOptions {
  Rotation rotation = Rotation::R0;
  std::map<std::string, std::string> replacements;  // node name → node name
  bool force_placement = false;
  bool place_center_x = false, place_center_y = false, place_center_z = false;
  uint64_t seed = 0;  // draws for cell and layer probabilities
};

// Reads "place_center_x, force_placement" style flag lists into the options.
void apply_place_flags(PlaceOptions& opts, std::string_view flags);

// Where placement writes. write() is given whether the cell is forced (force_placement or the
// cell's own flag) and applies the rule itself: forced, or the old node is air or ignore.
class NodeTarget {
 public:
  virtual ~NodeTarget() = default;
  virtual void write(Vec3s p, Node n, bool forced) = 0;
};

struct PlaceStats {
  size_t cells = 0;          // cells the schematic asked to write
  size_t unknown_names = 0;  // cells skipped because the node is not registered
};

// The lowest corner of the placed box for a position and options (centring applied).
Vec3s placement_origin(const Schematic& s, Vec3s pos, const PlaceOptions& opts);
// The core placement: every cell that passes its probabilities goes to target.write.
PlaceStats place_schematic_on(NodeTarget& target, const NodeTable& nodes, Vec3s pos, const Schematic& s,
                              const PlaceOptions& opts);

// Into the loaded world (set_node_raw, then light over the box and liquids queued). False
// when nothing of the box is loaded.
bool place_schematic(Map& map, Vec3s pos, const Schematic& s, const PlaceOptions& opts, Log* log = nullptr);
// Into a voxel buffer (cells outside its area are dropped); the caller writes it back.
void place_schematic_on_buffer(VoxelBuffer& vm, const NodeTable& nodes, Vec3s pos, const Schematic& s,
                               const PlaceOptions& opts);

// The box [min, max] of the loaded world; nothing when a bound is reversed. Unloaded cells
// become air with probability 0 (they leave the world as it is when placed).
std::optional<Schematic> create_schematic(const Map& map, Vec3s min, Vec3s max);

struct SchematicRead {
  std::optional<Schematic> schematic;
  std::string error;  // "line N: why" when the text cannot be read
};
SchematicRead parse_schematic(std::string_view text);
SchematicRead read_schematic(const std::filesystem::path& path);
// A mod's schematic files, each read once: later calls answer the cached one, null when the file
// could not be read (its error logged once, after `who` and ": ").
using SchematicCache = std::map<std::string, std::shared_ptr<const Schematic>, std::less<>>;
std::shared_ptr<const Schematic> read_schematic_cached(SchematicCache& cache, const std::filesystem::path& folder,
                                                       std::string_view file, Log& log, std::string_view who);
std::string write_schematic(const Schematic& s);
bool save_schematic(const std::filesystem::path& path, const Schematic& s);

// The region [minp, maxp] of the world as a ".vrs" file; false (with a log line) on failure.
bool save_region_schematic(Map& map, Vec3s minp, Vec3s maxp, const std::filesystem::path& path,
                           Log* log = nullptr);

}  // namespace qv
