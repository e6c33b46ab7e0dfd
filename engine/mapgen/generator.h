// ChunkGenerator: makes one map chunk from the world seed alone, in this order: terrain
// (stone, water below the water level, rivers), biome layers, caves and dungeons, ores,
// decorations. The result depends only on the seed, the settings, the registered content and
// the chunk position — never on other chunks or on the order chunks are made — so chunks can
// be generated on worker threads. One generator per thread: it keeps its noise buffers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/mapgen/biome.h"
#include "engine/mapgen/chunk.h"
#include "engine/mapgen/chunk_light.h"
#include "engine/mapgen/mapgen_nodes.h"
#include "engine/mapgen/registry.h"
#include "engine/random/noise.h"
#include "engine/random/pcg.h"

namespace qv {

class NodeTable;
struct GeneratorNoises;
class ColumnCache;

// Read-only inputs shared by all generators of a world.
struct GenContext {
  const ResolvedMapgen* res = nullptr;
  const NodeTable* nodes = nullptr;
  MapgenNodes mg;
  uint64_t seed = 0;
  int water_level = 1;
  std::string mg_name = "v7";
  FlagSet flags;    // caves, dungeons, light, decorations, biomes, ores
  FlagSet spflags;  // the generator's own flags
  int flat_ground_level = 8;
  LightTable light;
  PhaseClock phase_clock;  // empty: phases are not timed
};

// The seed handed to map-chunk handlers and used for a chunk's random draws.
uint32_t chunk_blockseed(uint64_t world_seed, Vec3s minp);

class ChunkGenerator {
 public:
  explicit ChunkGenerator(const GenContext& ctx);
  ~ChunkGenerator();
  std::unique_ptr<ChunkResult> generate(ChunkPos chunk);
  // The same into a result reused from an earlier chunk (its buffers keep their memory).
  void generate(ChunkPos chunk, ChunkResult& out);

 private:
  // terrain.cpp
  void terrain_v7(ChunkResult& r);
  void terrain_flat(ChunkResult& r);
  void fill_columns(ChunkResult& r, const std::vector<int>& heights, const std::vector<int>& river_depth);
  // mapgen_v6.cpp
  void terrain_v6(ChunkResult& r);
  void v6_surface_and_plants(ChunkResult& r);
  // generator.cpp
  void biome_layers(ChunkResult& r);
  void column_maps(ChunkResult& r);
  void finish(ChunkResult& r);
  void apply_pending_in(ChunkResult& r);
  void make_blocks(ChunkResult& r);
  // caves.cpp
  void caves(ChunkResult& r);
  void mark_cave_candidates(ChunkResult& r, int y_lo, int ny);
  // dungeons.cpp
  void dungeons(ChunkResult& r);
  // decorations.cpp
  void decorations(ChunkResult& r);

  const GenContext& ctx_;
  std::unique_ptr<GeneratorNoises> n_;
  ClimateMap climate_;
  std::unique_ptr<ColumnCache> climate_kept_;   // heat then humidity, per chunk column
  const float *heat_ = nullptr, *humidity_ = nullptr;  // the current chunk's, over the buffer's columns
  ChunkLighter lighter_;
  std::vector<uint8_t> col_biome_;       // biome of each buffer column at its surface
  std::vector<int> solid_below_liquid_;  // caves: per chunk column
  std::vector<uint8_t> mountain_rows_;   // terrain: the rows of the chunk mountain stone may take
  std::vector<uint8_t> cave_kind_;       // caves: per content id, liquid or ground
  std::vector<uint8_t> cave_cells_;      // caves: per cell of the noise grid, what becomes of it
  std::vector<uint8_t> cave_rows_;       // caves: per row of the grid, whether it holds candidates
  std::vector<uint8_t> noise_rows_;      // caves: the rows the next noise is made over
  // biome_layers: the walk down one column.
  enum class Above : uint8_t { Unknown, Open, Water, River, Solid };
  struct BiomeColumn {
    uint8_t biome = kNoBiome, surface_biome = kNoBiome;
    bool surface_seen = false, riverbed = false;
    Above above = Above::Unknown;
    int depth = 0, water_depth = 0;
  };
  std::vector<BiomeColumn> columns_;
  std::vector<uint8_t> quiet_;        // per column of the walk: what the next cell may skip
  std::vector<ContentId> deep_stone_;  // per column of the walk: its biome's stone, once below its layers
};

}  // namespace qv
