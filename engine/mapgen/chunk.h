// Map chunks and the buffer a chunk is generated in.
//
// A map chunk is 80×80×80 nodes (5×5×5 blocks), aligned so that chunk (0,0,0) spans
// −32..47 on each axis. A chunk is generated in a buffer of the chunk plus a one-block
// margin. Structures (schematics, trees, dungeons) written outside the chunk itself are
// kept as spills: the generation step applies each to the neighbouring chunk when that chunk
// exists, or keeps it pending until the neighbour is generated, so nothing is cut at a
// chunk border and the result does not depend on which chunk was made first.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/pos.h"
#include "engine/mapgen/schematic.h"
#include "engine/world/mapblock.h"
#include "engine/world/node.h"
#include "engine/world/voxel.h"

namespace qv {

constexpr int kChunkBlocks = 5;
constexpr int kChunkSize = kChunkBlocks * kBlockSize;  // 80
constexpr int kChunkOffset = -2 * kBlockSize;          // chunk (0,0,0) starts at -32
constexpr int kChunkMargin = kBlockSize;

struct ChunkPos {
  Vec3s p;
  constexpr bool operator==(const ChunkPos&) const = default;
  constexpr auto operator<=>(const ChunkPos&) const = default;
};

constexpr ChunkPos chunk_of_node(Vec3s n) {
  return {{floor_div(n.x - kChunkOffset, kChunkSize), floor_div(n.y - kChunkOffset, kChunkSize),
           floor_div(n.z - kChunkOffset, kChunkSize)}};
}
constexpr ChunkPos chunk_of(BlockPos b) {
  return {{floor_div(b.p.x + 2, kChunkBlocks), floor_div(b.p.y + 2, kChunkBlocks), floor_div(b.p.z + 2, kChunkBlocks)}};
}
constexpr Vec3s chunk_min(ChunkPos c) { return c.p * kChunkSize + Vec3s{kChunkOffset, kChunkOffset, kChunkOffset}; }
constexpr Vec3s chunk_max(ChunkPos c) { return chunk_min(c) + Vec3s{kChunkSize - 1, kChunkSize - 1, kChunkSize - 1}; }
constexpr BlockPos chunk_first_block(ChunkPos c) { return {c.p * kChunkBlocks - Vec3s{2, 2, 2}}; }

// A write that lands outside the chunk being generated.
struct Spill {
  Vec3s pos;
  Node node;
  bool forced = false;
};

// Content and param2 of the chunk plus margin, indexed like VoxelBox.
struct ChunkBuffer {
  VoxelBox area;
  VoxelBox chunk;  // the chunk itself
  std::vector<ContentId> content;
  std::vector<uint8_t> param2;
  std::vector<Spill> spills;

  // fill_air = false leaves the content as it was, for generators that write every node.
  void reset(Vec3s minp, Vec3s maxp, bool fill_air = true);
  ContentId get(Vec3s p) const { return area.contains(p) ? content[area.index(p)] : kContentIgnore; }
  // A structure write: forced, or into air/ignore. Outside the chunk it is also kept as a spill.
  void place(Vec3s p, Node n, bool forced);
};

// Schematic placement into a chunk buffer, spilling outside the chunk.
class ChunkTarget final : public NodeTarget {
 public:
  explicit ChunkTarget(ChunkBuffer& buf) : buf_(buf) {}
  void write(Vec3s p, Node n, bool forced) override { buf_.place(p, n, forced); }

 private:
  ChunkBuffer& buf_;
};

// Where one chunk's making spent its time, in the phase clock's unit, when the queue has a phase
// clock (benchmarks set one; without it nothing is measured).
enum class ChunkPhase : uint8_t {
  Terrain, Biomes, Caves, Dungeons, Ores, Decorations, Finish, Light, Blocks,  // the generator
  Commit, CommitLight, Handlers,                                            // the server thread
  Count
};
const char* chunk_phase_name(ChunkPhase p);
using PhaseClock = std::function<double()>;
struct ChunkPhaseTimes {
  std::array<double, static_cast<size_t>(ChunkPhase::Count)> spent{};
  std::vector<double> handlers;  // per map-chunk handler, in registration order
  double& operator[](ChunkPhase p) { return spent[static_cast<size_t>(p)]; }
  double operator[](ChunkPhase p) const { return spent[static_cast<size_t>(p)]; }
  double total() const;
  void clear() {
    spent.fill(0);
    handlers.clear();
  }
};

// Adds the time since the last mark to each phase marked; does nothing without a clock.
class PhaseTimer {
 public:
  PhaseTimer(const PhaseClock& clock, ChunkPhaseTimes& times) : clock_(clock), times_(times) {
    if (clock_) last_ = clock_();
  }
  double lap() {
    if (!clock_) return 0;
    const double now = clock_(), spent = now - last_;
    last_ = now;
    return spent;
  }
  void mark(ChunkPhase p) { times_[p] += lap(); }

 private:
  const PhaseClock& clock_;
  ChunkPhaseTimes& times_;
  double last_ = 0;
};

// What the generator hands back for one chunk; built on a worker thread, committed to the map
// on the server thread. Reused from chunk to chunk, so every field is reset by the generator.
struct ChunkResult {
  ChunkPos chunk;
  Vec3s minp, maxp;
  uint32_t blockseed = 0;
  // Input: writes other chunks left for this one when its generation began. The generator
  // applies them (the same rule as on the map) after its own content and before lighting, so
  // the chunk is lit with them; the commit applies only those added later.
  std::vector<Spill> pending_in;
  ChunkBuffer buf;
  // 80×80 column maps, x fastest then z.
  std::vector<int16_t> heightmap;
  std::vector<uint8_t> biomemap;
  std::vector<float> heat, humidity;
  std::map<std::string, std::vector<Vec3s>> notices;
  std::vector<Vec3s> liquids;     // liquid nodes next to space they can flow into
  std::vector<bool> underground;  // per block of the chunk, (z*5 + y)*5 + x
  // The chunk's 125 blocks ready for the map, in the same order; lit as the lone chunk when
  // `lit` (see chunk_light.h).
  std::vector<std::unique_ptr<MapBlock>> blocks;
  bool lit = false;
  ChunkPhaseTimes times;
};

}  // namespace qv
