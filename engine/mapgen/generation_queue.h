// GenerationQueue: makes map chunks on demand and owns the world's generator.
//
// A chunk is generated once: its 125 blocks are stored with the "generated" flag and never
// generated again. Generation of a batch may run on worker threads (terrain through
// decorations, which depend only on the seed and the chunk position); committing to the map
// and every callback run on the calling (server) thread, chunk by chunk in position order.
//
// Per chunk, after the generator: the chunk's blocks are written, pending writes kept for it
// are applied, its spills are written into generated neighbours or kept pending for
// ungenerated ones, light is computed for the chunk and spread into its margin, liquids are
// queued to settle, then map-chunk handlers run in registration order with
// (server, minp, maxp, blockseed). Workers light each chunk alone; the commit joins that
// light to the world around (chunk_light.h), with the result of Map::update_lighting over the
// chunk and the nodes its spills wrote. Chunks are committed in position order while the
// workers go on with later ones; a batch asked for from inside a handler, or of one chunk, is
// generated on the calling thread unless the workers made it already (prefetch). The workers
// are threads kept from batch to batch, each with its own generator.
//
// Cross-border writes: a write into a chunk that does not exist yet (a tree's crown, a
// schematic placed across the border, place_schematic into ungenerated space) is kept in a
// pending list per chunk and applied right after that chunk's own generation, with the same
// rule as a direct write (forced, or into air/ignore); so a structure stays whole whichever
// chunk is made first. With a pending file set, the list survives restarts: prepare() reads
// it, save_pending() writes it (the server does so right after each map save). A file that
// does not parse is reported and moved aside, and generation goes on without its writes.
// Writes for a chunk that turns out to be generated already (the map was saved after them)
// are dropped when that chunk is first looked at.
//
// Inside a handler: current_voxel_buffer() is a buffer over the chunk plus its one-block margin
// read from the map when first asked (so it holds every earlier handler's and single-node
// write); writing it back (VoxelBuffer::write_to_map) updates light and liquids, and hands the
// cells it changed in chunks not generated yet to the pending writes (forced). The
// heightmap, biome map, heat and humidity maps (80×80, x fastest then z) and generator
// notices ("dungeon": room centres; "decoration#N") are those of the chunk being handled.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/mapgen/biome.h"
#include "engine/mapgen/chunk.h"
#include "engine/mapgen/generator.h"
#include "engine/mapgen/registry.h"
#include "engine/mapgen/settings.h"
#include "engine/world/voxel.h"

namespace qv {

class Map;
class Registry;
class Server;
class SpawnLevelEstimate;

using OnGeneratedFn = std::function<void(Server&, Vec3s minp, Vec3s maxp, uint32_t blockseed)>;
// Called once per block of the requested area as it becomes available: (block, done, total).
using GenerationProgressFn = std::function<void(BlockPos, size_t done, size_t total)>;

struct BiomeData {
  uint8_t biome = kNoBiome;
  float heat = 0, humidity = 0;
};

class GenerationQueue {
 public:
  GenerationQueue(Map& map, MapgenRegistry& mapgen, Log& log);
  ~GenerationQueue();
  GenerationQueue(const GenerationQueue&) = delete;
  GenerationQueue& operator=(const GenerationQueue&) = delete;

  // The world's generator settings; changes take effect only before prepare().
  MapgenSettings& settings() { return settings_; }
  const MapgenSettings& settings() const { return settings_; }
  // Worker threads for batches; 0 = one per core (at most 8). 1 generates on the calling thread.
  void set_threads(int n);
  // Light every committed chunk with Map::update_lighting from scratch instead of joining the
  // workers' light: the slow reference the fast path must match.
  void set_full_relight(bool on) { full_relight_ = on; }
  // Times every chunk's phases with this clock (benchmarks); last_times() holds those of the
  // chunk committed last.
  void set_phase_clock(PhaseClock clock);
  const ChunkPhaseTimes& last_times() const { return last_times_; }

  // After the last mod: resolves the mapgen_* aliases, biomes, ores and decorations, and locks
  // the settings. Nothing is generated before it (an error line says so).
  // Also reads the pending file when one is set. Node names no mod registers go to `unknown`
  // when given, else to the log as warnings.
  void prepare(const Registry& reg, UnknownNames* unknown = nullptr);
  bool prepared() const { return ctx_ != nullptr; }

  // Handlers run in registration order after each chunk; the server passes itself in.
  void register_on_generated(OnGeneratedFn fn, std::string origin_mod = "");
  size_t handler_count() const { return handlers_.size(); }
  const std::string& handler_origin(size_t i) const { return handlers_[i].origin_mod; }

  bool is_generated(ChunkPos c);
  // Generate when missing. The overloads without a server run no handlers (tests, tools).
  void generate_chunk(Server& server, ChunkPos c) { generate({c}, &server); }
  void generate_chunk(ChunkPos c) { generate({c}, nullptr); }
  void ensure_generated(Server& server, BlockPos b) { generate({chunk_of(b)}, &server); }
  void ensure_generated(BlockPos b) { generate({chunk_of(b)}, nullptr); }
  // Every chunk touching the node box [min, max]; answers the number of chunks generated.
  size_t generate_area(Server& server, Vec3s min, Vec3s max, const GenerationProgressFn& progress = {});
  size_t generate_area(Vec3s min, Vec3s max, const GenerationProgressFn& progress = {});
  // A batch of chunks, worker threads when there are several.
  size_t generate(std::vector<ChunkPos> chunks, Server* server);
  // Chunks the workers make in the background, ahead of need (where a moving player is going):
  // each is committed only when a generate call asks for it, in that call's order, so what the
  // map gets and when is the same as without it; the call only waits less. Each call replaces the
  // list before: results no longer asked for are dropped. Chunks are looked up as is_generated does
  // (the first block of a stored one is loaded); with one thread nothing is made ahead.
  // `early` (a part of the chunks: a moving player's way ahead) may be committed before they are
  // wanted, by commit_ahead, once a second call asks for them early too.
  void prefetch(std::vector<ChunkPos> chunks, std::vector<ChunkPos> early = {});
  // Commits (with the handlers) up to `max` chunks asked for early in the last two prefetch
  // calls, in position order, waiting for the workers if they are not done: what is committed
  // when depends on the calls made, never on the threads. Answers how many were committed.
  size_t commit_ahead(Server& server, size_t max);
  // The same for every chunk touching the node box [min, max].
  void prefetch_area(Vec3s min, Vec3s max) { prefetch(chunks_touching(min, max)); }

  // --- for the map-chunk handler being run (null / empty outside one) ---
  VoxelBuffer* current_voxel_buffer();
  const ChunkResult* current() const { return current_; }
  const std::vector<int16_t>* current_heightmap() const { return current_ ? &current_->heightmap : nullptr; }
  const std::vector<uint8_t>* current_biomemap() const { return current_ ? &current_->biomemap : nullptr; }
  const std::vector<float>* current_heatmap() const { return current_ ? &current_->heat : nullptr; }
  const std::vector<float>* current_humiditymap() const { return current_ ? &current_->humidity : nullptr; }
  // Positions of one notice of the current chunk ("dungeon", "decoration#2").
  std::vector<Vec3s> gennotify(const std::string& name) const;

  // --- biome queries ---
  BiomeData get_biome_data(Vec3s pos);
  std::optional<uint8_t> get_biome_id(std::string_view name) const { return mapgen_.biome_id(name); }
  std::string get_biome_name(uint8_t id) const;
  float get_heat(Vec3s pos);
  float get_humidity(Vec3s pos);

  // --- services ---
  // The estimated height where feet stand on the column's dry ground, from the terrain noise
  // alone (nothing is generated); none where the column is unsuitable or before prepare().
  std::optional<int> get_spawn_level(int x, int z);
  // Runs every registered ore again over [minp, maxp] of the buffer.
  void generate_ores(VoxelBuffer& vm, Vec3s minp, Vec3s maxp);
  // The same over content and param2 arrays laid out by `area` (a pass that keeps its own copy).
  void generate_ores(const VoxelBox& area, std::vector<ContentId>& content, std::vector<uint8_t>& param2, Vec3s minp,
                     Vec3s maxp);
  // A schematic into the world; cells in chunks not generated yet are kept pending for them.
  // No node hooks. Light and liquids are updated over the box.
  void place_schematic(Vec3s pos, const Schematic& s, const PlaceOptions& opts);
  // One structure write with the pending rule (see above).
  void write_node(Vec3s pos, Node n, bool forced);
  // Many such writes together, as a handler's buffer writes back: through `room` (read over the
  // cells' box; its storage kept from call to call), relit only where light traits changed,
  // liquids woken, cells of chunks not made yet kept pending. A cell whose node the map holds
  // already still goes back, as a buffer's changed cell does.
  void write_nodes(VoxelBuffer& room, const std::vector<std::pair<Vec3s, Node>>& cells);
  // The changed cells of a handler's buffer, written back the same way.
  void write_buffer(VoxelBuffer& buffer);
  size_t pending_count() const;
  // Where pending writes are kept between runs (the world folder's kPendingFileName); set it
  // before prepare().
  void set_pending_file(std::filesystem::path path) { pending_path_ = std::move(path); }
  // Writes the pending file when the list changed since it was read or last written. False
  // (logged, old file untouched) when the write failed; true when there was nothing to do.
  bool save_pending();
  // The same in two halves, for a save written on another thread: the file's path and text when
  // the list changed since it was read or last written (the list counts as written from here),
  // and mark_pending_unwritten() when that write failed, so the next save writes it again.
  struct PendingFileText {
    std::filesystem::path path;
    std::string text;
  };
  std::optional<PendingFileText> take_pending_file();
  void mark_pending_unwritten() { pending_dirty_ = true; }

  Map& map() { return map_; }
  MapgenRegistry& registry() { return mapgen_; }
  uint64_t seed() const { return settings_.seed(); }

 private:
  struct Handler {
    OnGeneratedFn fn;
    std::string origin_mod;
  };

  struct Workers;

  size_t generate_area_impl(Server* server, Vec3s min, Vec3s max, const GenerationProgressFn& progress);
  static std::vector<ChunkPos> chunks_touching(Vec3s min, Vec3s max);
  size_t pool_threads() const;
  // The worker threads, started at first use and kept until the settings or threads change.
  Workers& workers();
  void stop_workers();
  void work_loop(ChunkGenerator& gen);
  // What the workers made of chunk c (waiting while one is at it), taking it off their queues;
  // null when they have nothing of it.
  std::unique_ptr<ChunkResult> claim_made(ChunkPos c);
  // Results for chunks generated meanwhile by other means are given back.
  void drop_stale_made();
  void generate_in_workers(const std::vector<ChunkPos>& chunks, Server* server);
  void commit_and_handle(ChunkResult& r, Server* server);
  std::unique_ptr<ChunkResult> take_result();
  void give_back(std::unique_ptr<ChunkResult> r);
  void commit(ChunkResult& r);
  void relight_chunk_below_if_shaded(const ChunkResult& r);
  void run_handlers(Server& server, ChunkResult& r);
  bool apply_write(Vec3s pos, Node n, bool forced);
  void add_pending(const Spill& s);
  // Copies the writes waiting for chunk c into the result, for its generator to apply.
  void take_pending_into(ChunkResult& r, ChunkPos c);
  void load_pending();
  ChunkGenerator& generator(size_t i);
  Climate& climate();

  Map& map_;
  MapgenRegistry& mapgen_;
  Log& log_;
  MapgenSettings settings_;
  std::unique_ptr<GenContext> ctx_;
  std::vector<std::unique_ptr<ChunkGenerator>> generators_;  // one per worker thread
  std::unique_ptr<ChunkGenerator> main_generator_;           // the calling thread's
  std::mutex spare_mutex_;
  std::vector<std::unique_ptr<ChunkResult>> spare_;  // results kept for reuse
  int batch_depth_ = 0;
  bool full_relight_ = false;
  PhaseClock phase_clock_;
  ChunkPhaseTimes last_times_;
  std::unique_ptr<Climate> climate_;
  std::unique_ptr<SpawnLevelEstimate> spawn_level_;
  int threads_ = 0;
  std::vector<Handler> handlers_;
  std::set<ChunkPos> generated_;
  // Chunks found neither in the map nor in the store as generated: only this queue's commit
  // makes a chunk generated, so the answer holds until then and the store is asked once.
  std::set<ChunkPos> ungenerated_;
  // Written on the server thread only; workers read a chunk's list under the mutex.
  std::mutex pending_mutex_;
  std::map<ChunkPos, std::vector<Spill>> pending_;
  std::filesystem::path pending_path_;  // empty: pending writes are not kept between runs
  bool pending_dirty_ = false;          // changed since the file was read or written
  const ChunkResult* current_ = nullptr;
  std::unique_ptr<VoxelBuffer> current_vm_;
  std::unique_ptr<VoxelBuffer> spare_vm_;  // a finished handler's buffer, its room reused by the next
  std::vector<ChunkPos> early_asked_;      // the last prefetch call's early chunks
  std::vector<ChunkPos> early_settled_;    // early in the last two calls: commit_ahead's
  std::unique_ptr<Workers> workers_;       // last: stopped before the generators go
};

}  // namespace qv
