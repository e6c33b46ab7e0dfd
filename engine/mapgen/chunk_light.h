// Light of a freshly generated chunk, split between the worker thread and the map.
//
// A worker lights the chunk alone (ChunkLighter): its own light sources, full sunlight
// entering its top through the columns of blocks that are not underground, darkness on the
// other faces. Committing to the map (join_chunk_light) then adds what the loaded world
// around brings in and spreads the chunk's light out of it, touching only what changes. The
// result is the one Map::update_lighting gives over the same box; when the world above blocks
// the assumed sunlight the join answers false and the caller recomputes the box in full.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/pos.h"
#include "engine/world/node.h"

namespace qv {

class Map;
class NodeTable;
struct ChunkBuffer;

// Light traits per content id, one byte each, looked up in the inner loops.
class LightTable {
 public:
  static constexpr uint8_t kProp = 1;      // light enters the node
  static constexpr uint8_t kSun = 2;       // full sunlight passes straight down
  static constexpr uint8_t kRelevant = 4;  // holds light: propagates it or is a source

  LightTable() = default;
  explicit LightTable(const NodeTable& nodes);
  uint8_t flags(ContentId c) const { return flags_[c < flags_.size() ? c : unknown_]; }
  uint8_t source(ContentId c) const { return source_[c < source_.size() ? c : unknown_]; }
  // The raw tables, for loops over many nodes: index min(c, size) with ids past the end as unknown.
  size_t size() const { return flags_.size(); }
  ContentId unknown() const { return unknown_; }
  const uint8_t* flag_data() const { return flags_.data(); }
  const uint8_t* source_data() const { return source_.data(); }

 private:
  std::vector<uint8_t> flags_, source_;
  ContentId unknown_ = 0;
};

// Lights one chunk of a buffer; keeps its scratch between chunks (one per worker).
class ChunkLighter {
 public:
  // underground: per block of the chunk, (z*5 + y)*5 + x. sky: sunlight enters the top at all.
  void light(const LightTable& table, const ChunkBuffer& buf, const std::vector<bool>& underground, bool sky);
  // param1 (day bank low nibble, night bank high) of the chunk nodes from a chunk-local
  // position on along x.
  const uint8_t* param1_row(int x, int y, int z) const { return &day_[index(x, y, z)]; }

 private:
  static constexpr int kSide = 82;  // the chunk plus a one-node ring that light never enters
  static size_t index(int x, int y, int z) { return (static_cast<size_t>(z + 1) * kSide + (y + 1)) * kSide + (x + 1); }
  void spread(std::vector<uint8_t>& light, bool sun);

  std::vector<uint8_t> flags_, day_, night_;  // day_ ends up holding param1
  std::vector<uint8_t> open_;                 // per column: sunlight still going down
  std::vector<uint32_t> emitters_;            // nodes with a light source: index << 4 | level
  std::vector<uint32_t> buckets_[16];
};

// Joins a chunk lit by ChunkLighter and already in the map (box [cmin, cmax]) to its
// surroundings, over the box [bmin, bmax] that holds it and every node written around it.
// changed: nodes of the chunk written after it was lit (structures of other chunks). False
// when the loaded world above gives the chunk less sunlight than it assumed: the box is then
// left for Map::update_lighting.
bool join_chunk_light(Map& map, const LightTable& table, Vec3s cmin, Vec3s cmax, Vec3s bmin, Vec3s bmax,
                      const std::vector<Vec3s>& changed);

}  // namespace qv
