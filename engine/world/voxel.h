// VoxelBox and VoxelBuffer: a box of nodes copied out of the map for bulk work.
//
// VoxelBox indexes a box x fastest, then y, then z. VoxelBuffer reads whole blocks from the
// map (loading stored ones, generating nothing; cells of absent blocks read "ignore") and
// writes back in one operation with no hooks. Metadata and node timers of the cells it writes
// stay as they were, unless the write is asked to clear them where the content changed (a
// blast that blows a furnace away leaves no inventory or timer behind). Write-back rule: the buffer
// remembers which cells it changed (a dirty bitmap) and writes back only those, so two buffers
// over one area never overwrite each other's later writes with stale data. Cells of blocks that
// are not loaded at write time are skipped (or handed to on_unwritten). After writing, light is recomputed over the written
// box and liquids there are queued.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/pos.h"
#include "engine/world/node.h"

namespace qv {

class Map;

struct VoxelBox {
  Vec3s min, max;  // inclusive

  VoxelBox() = default;
  VoxelBox(Vec3s mn, Vec3s mx) : min(mn), max(mx) {}
  int size_x() const { return max.x - min.x + 1; }
  int size_y() const { return max.y - min.y + 1; }
  int size_z() const { return max.z - min.z + 1; }
  size_t volume() const {
    if (empty()) return 0;
    return static_cast<size_t>(size_x()) * size_y() * size_z();
  }
  bool empty() const { return max.x < min.x || max.y < min.y || max.z < min.z; }
  bool contains(Vec3s p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
  size_t index(int x, int y, int z) const {
    return (static_cast<size_t>(z - min.z) * size_y() + (y - min.y)) * size_x() + (x - min.x);
  }
  size_t index(Vec3s p) const { return index(p.x, p.y, p.z); }
  Vec3s position(size_t i) const {
    int sx = size_x(), sy = size_y();
    return {min.x + static_cast<int>(i % sx), min.y + static_cast<int>((i / sx) % sy),
            min.z + static_cast<int>(i / (static_cast<size_t>(sx) * sy))};
  }
  size_t y_stride() const { return static_cast<size_t>(size_x()); }
  size_t z_stride() const { return static_cast<size_t>(size_x()) * size_y(); }
};

// What a write back does with the metadata and node timers of cells whose content it changes.
enum class OverwrittenMeta { Keep, Clear };

struct WriteBackResult {
  size_t written = 0;
  size_t skipped = 0;  // changed cells in blocks that were not loaded
};

class VoxelBuffer {
 public:
  // Reads the blocks covering [pmin, pmax]; the area grows to whole blocks.
  VoxelBox read_from_map(Map& map, Vec3s pmin, Vec3s pmax, double game_time = 0);
  // Covers the blocks of [pmin, pmax] reading none of them (a pass over a large area that reads
  // little of it), no cell marked; read_block then reads one, as read_from_map does. A cell of a
  // block not read holds anything and must be neither read nor set.
  VoxelBox cover(Vec3s pmin, Vec3s pmax);
  void read_block(Map& map, BlockPos b, double game_time = 0);
  const VoxelBox& area() const { return area_; }

  std::optional<Node> get_node(Vec3s p) const;
  bool set_node(Vec3s p, Node n);
  // The cell at an index of the area (no bounds test), and a write there, marked when it
  // changes: bulk passes work on the buffer in place instead of copying its arrays out and in.
  const Node& at(size_t i) const { return nodes_[i]; }
  void set_at(size_t i, Node n) {
    if (nodes_[i] == n) return;
    nodes_[i] = n;
    mark(i);
  }

  std::vector<ContentId> get_data() const;
  std::vector<uint8_t> get_light_data() const;
  std::vector<uint8_t> get_param2_data() const;
  // The same into `out`, reusing its room.
  void get_param2_data(std::vector<uint8_t>& out) const;
  // Replace the arrays (size must be the area's volume); only cells whose value changes are
  // marked. False (nothing changes) on a wrong size.
  bool set_data(const std::vector<ContentId>& data);
  bool set_light_data(const std::vector<uint8_t>& data);
  bool set_param2_data(const std::vector<uint8_t>& data);
  // Content and param2 together in one pass, as the two calls above would set them.
  bool set_data(const std::vector<ContentId>& content, const std::vector<uint8_t>& param2);

  // Writes the changed cells, then light and liquids over their box; clears the marks.
  WriteBackResult write_to_map(Map& map, bool update_light = true, OverwrittenMeta meta = OverwrittenMeta::Keep);
  // The same, but relights only the written cells whose light traits changed, together in one
  // light batch, instead of recomputing the whole box: a sparse change over a large area (a
  // chunk's plants, rock swapped for rock) costs what it changed.
  WriteBackResult write_to_map_relit(Map& map, OverwrittenMeta meta = OverwrittenMeta::Keep);
  size_t changed_count() const;

  // When set, write_to_map hands it every changed cell (not "ignore") that it could not write
  // because the cell's block is not loaded (a map-chunk handler's buffer gives them to the
  // generator's pending writes, so a shape across a chunk border stays whole).
  std::function<void(Vec3s, Node)> on_unwritten;

 private:
  enum class Relight { None, Box, ChangedCells };
  WriteBackResult write_back(Map& map, Relight relight, OverwrittenMeta meta);
  void mark(size_t i) { dirty_[i >> 6] |= uint64_t{1} << (i & 63); }
  bool is_dirty(size_t i) const { return (dirty_[i >> 6] >> (i & 63)) & 1; }

  VoxelBox area_;
  std::vector<Node> nodes_;
  std::vector<uint64_t> dirty_;
};

}  // namespace qv
