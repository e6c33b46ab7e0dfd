// Map chunks and the buffer a chunk is generated in.
//
// A map chunk is 80×80×80 nodes (5×5×5 blocks), aligned so that chunk (0,0,0) spans
// −32..47 on each axis. A chunk is generated in a buffer of the chunk plus a one-block
// margin. Structures (schematics, trees, dungeons) written outside the chunk itself are
// kept as spills: the emerge step applies each to the neighbouring chunk when that chunk
// exists, or keeps it pending until the neighbour is generated, so nothing is cut at a
// chunk border and the result does not depend on which chunk was made first.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/pos.h"
#include "engine/mapgen/schematic.h"
#include "engine/world/mapblock.h"
#include "engine/world/mapnode.h"
#include "engine/world/voxel.h"

namespace qv {

constexpr int kChunkBlocks = 5;
constexpr int kChunkSize = kChunkBlocks * kBlockSize;  // 80
constexpr int kChunkOffset = -2 * kBlockSize;          // chunk (0,0,0) starts at -32
constexpr int kChunkMargin = kBlockSize;

struct ChunkPos {
  v3s16 p;
  constexpr bool operator==(const ChunkPos&) const = default;
  constexpr auto operator<=>(const ChunkPos&) const = default;
};

constexpr ChunkPos chunk_of_node(v3s16 n) {
  return {{floor_div(n.x - kChunkOffset, kChunkSize), floor_div(n.y - kChunkOffset, kChunkSize),
           floor_div(n.z - kChunkOffset, kChunkSize)}};
}
constexpr ChunkPos chunk_of(BlockPos b) {
  return {{floor_div(b.p.x + 2, kChunkBlocks), floor_div(b.p.y + 2, kChunkBlocks), floor_div(b.p.z + 2, kChunkBlocks)}};
}
constexpr v3s16 chunk_min(ChunkPos c) { return c.p * kChunkSize + v3s16{kChunkOffset, kChunkOffset, kChunkOffset}; }
constexpr v3s16 chunk_max(ChunkPos c) { return chunk_min(c) + v3s16{kChunkSize - 1, kChunkSize - 1, kChunkSize - 1}; }
constexpr BlockPos chunk_first_block(ChunkPos c) { return {c.p * kChunkBlocks - v3s16{2, 2, 2}}; }

// A write that lands outside the chunk being generated.
struct Spill {
  v3s16 pos;
  MapNode node;
  bool forced = false;
};

// Content and param2 of the chunk plus margin, indexed like VoxelArea.
struct ChunkBuffer {
  VoxelArea area;
  VoxelArea chunk;  // the chunk itself
  std::vector<ContentId> content;
  std::vector<uint8_t> param2;
  std::vector<Spill> spills;

  // fill_air = false leaves the content as it was, for generators that write every node.
  void reset(v3s16 minp, v3s16 maxp, bool fill_air = true);
  ContentId get(v3s16 p) const { return area.contains(p) ? content[area.index(p)] : kContentIgnore; }
  // A structure write: forced, or into air/ignore. Outside the chunk it is also kept as a spill.
  void place(v3s16 p, MapNode n, bool forced);
};

// Schematic placement into a chunk buffer, spilling outside the chunk.
class ChunkTarget final : public NodeTarget {
 public:
  explicit ChunkTarget(ChunkBuffer& buf) : buf_(buf) {}
  void write(v3s16 p, MapNode n, bool forced) override { buf_.place(p, n, forced); }

 private:
  ChunkBuffer& buf_;
};

// What the generator hands back for one chunk; built on a worker thread, committed to the map
// on the server thread. Reused from chunk to chunk, so every field is reset by the generator.
struct ChunkResult {
  ChunkPos chunk;
  v3s16 minp, maxp;
  uint32_t blockseed = 0;
  ChunkBuffer buf;
  // 80×80 column maps, x fastest then z.
  std::vector<int16_t> heightmap;
  std::vector<uint8_t> biomemap;
  std::vector<float> heat, humidity;
  std::map<std::string, std::vector<v3s16>> notices;
  std::vector<v3s16> liquids;     // liquid nodes next to space they can flow into
  std::vector<bool> underground;  // per block of the chunk, (z*5 + y)*5 + x
  // The chunk's 125 blocks ready for the map, in the same order; lit as the lone chunk when
  // `lit` (see chunk_light.h).
  std::vector<std::unique_ptr<MapBlock>> blocks;
  bool lit = false;
};

}  // namespace qv
