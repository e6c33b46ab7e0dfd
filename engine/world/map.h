// Map: the loaded world, a hash of MapBlocks by block position, with the three write paths,
// node metadata, node timers, light, liquid flow, support tests and block loading and saving.
//
// Reads: get_node answers "ignore" for positions that are unloaded, not generated or outside
// the world's limits; get_node_or_none answers nothing for unloaded positions.
// Writes:
//  - set_node/add_node: old node's on_destruct, write (metadata and timer cleared), new node's
//    on_construct, old node's after_destruct, then on_node_changed; light and liquids update.
//  - swap_node: content and param2 only; metadata and timer stay; only on_node_changed runs.
//  - remove_node: set_node to air.
//  - set_node_raw: no hooks, no metadata change, no light or liquid update (bulk writes).
//  - set_node_lit: as set_node_raw, but the light is kept right (bulk writes of lights).
// Light batches: while a Map::LightBatch lives, node changes record what they changed instead
// of relighting; when the outermost batch ends, one removal pass over all the light that went
// and one level-ordered spread from all the light that stays or came relight them together,
// with the same result as relighting after each change. Hooks and handlers that run inside a
// batch (on_construct, after_destruct, on_node_changed, node timers) see the light as it was
// before the batch until it ends.
// Nesting: hooks may call set_node. Up to kMaxHookDepth nested set_node calls run at once; a
// deeper one is queued and runs, in call order, when the outermost set_node finishes, so a
// chain of any length never grows the stack (the deep caller sees its change only later).
// Time: the map reads no clock; game seconds are passed in by the caller.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/world/block_index.h"
#include "engine/world/block_serial.h"
#include "engine/world/block_store.h"
#include "engine/world/block_writer.h"
#include "engine/world/hooks.h"
#include "engine/world/mapblock.h"
#include "engine/world/node_table.h"
#include "engine/world/position_set.h"

namespace qv {

class LightWork;

enum class LoadStatus { Loaded, AlreadyLoaded, NotStored, Corrupt, NoStore, OutsideWorld };

struct SaveResult {
  bool ok = true;
  size_t saved = 0;
  std::string error;
  // Changed blocks the store cannot hold, left out (still changed) while the others were saved.
  size_t left_out = 0;
};

// Counts of one liquid pass, for tests and the server's budget.
struct LiquidStats {
  size_t processed = 0;
  size_t changed = 0;
};

class Map {
 public:
  static constexpr int kMaxHookDepth = 16;
  // Timer handler: (pos, elapsed seconds) → true restarts the timer with the same timeout.
  using TimerFn = std::function<bool(Vec3s pos, float elapsed)>;

  explicit Map(NodeTable& nodes, Log* log = nullptr);
  ~Map();
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;

  void set_hooks(MapHooks* hooks) { hooks_ = hooks; }
  void set_store(BlockStore* store) {
    writer_.reset();  // writes what it holds to the store before
    writer_store_ = nullptr;
    drop_behind_ = false;
    store_ = store;
    not_stored_.clear();
  }
  // Gives the map a writer thread for good (block_writer.h), writing through writer_store (a
  // second handle on the store, which must outlive the map or the next set_store): save_behind
  // hands it the saves, and background writes use it. Null stops it, after it wrote what it holds.
  void set_writer_store(BlockStore* writer_store);
  const NodeTable& nodes() const { return nodes_; }
  NodeTable& nodes() { return nodes_; }

  // --- reads ---
  Node get_node(Vec3s p) const {
    const MapBlock* b = block_at(p);
    return b ? b->get(block_index(p)) : kIgnoreNode;
  }
  std::optional<Node> get_node_or_none(Vec3s p) const {
    const MapBlock* b = block_at(p);
    if (!b) return std::nullopt;
    return b->get(block_index(p));
  }
  bool is_loaded(Vec3s p) const { return block_at(p) != nullptr; }
  const NodeTraits& traits_at(Vec3s p) const { return nodes_.traits(get_node(p).content); }

  // --- writes; false when the position is not loaded or outside the world ---
  bool set_node(Vec3s p, Node n);
  bool add_node(Vec3s p, Node n) { return set_node(p, n); }
  bool swap_node(Vec3s p, Node n);
  bool remove_node(Vec3s p) { return set_node(p, Node{kContentAir}); }
  bool set_node_raw(Vec3s p, Node n) {
    MapBlock* b = block_at(p);
    if (!b) return false;
    b->set(block_index(p), n);
    b->modified = true;
    return true;
  }
  bool set_node_lit(Vec3s p, Node n);
  // Relights after a raw write at p that replaced `old`, for bulk writers that relight later.
  void relight_raw_write(Vec3s p, Node old);

  // --- node metadata ---
  // The metadata at p, created empty when absent; null when not loaded.
  NodeMeta* meta(Vec3s p);
  const NodeMeta* find_meta(Vec3s p) const;
  void remove_meta(Vec3s p);
  // Positions with non-empty metadata in the box, in block order.
  std::vector<Vec3s> meta_positions(Vec3s min, Vec3s max) const;
  // Marks the block at p changed (after editing metadata through meta()).
  void mark_modified(Vec3s p);

  // --- node timers ---
  NodeTimer timer(Vec3s p) const;
  bool start_timer(Vec3s p, float timeout) { return set_timer(p, timeout, 0); }
  bool set_timer(Vec3s p, float timeout, float elapsed);
  void stop_timer(Vec3s p);
  // Advances every timer of the loaded blocks; each due timer is removed and fires once with
  // its whole elapsed time. A handler returning true restarts it with the same timeout unless
  // it started a new one itself.
  void step_timers(float dtime, const TimerFn& fire);

  // --- blocks ---
  MapBlock* get_block(BlockPos b) { return index_.find(pack_block_key(b)); }
  const MapBlock* get_block(BlockPos b) const { return index_.find(pack_block_key(b)); }
  // A new block filled with `fill` (replacing a loaded one); null outside the world or where a
  // stored block failed to decode (it must never be overwritten).
  MapBlock* create_block(BlockPos b, Node fill = kIgnoreNode);
  // A block built elsewhere (a map generator's worker) put in as create_block would: it
  // replaces a loaded one and is marked changed; null (the block dropped) in the same cases.
  MapBlock* insert_block(std::unique_ptr<MapBlock> block);
  // Loads a stored block; its timers advance by game_time minus the block's timestamp.
  LoadStatus load_block(BlockPos b, double game_time);
  // Loads many blocks as load_block would one by one, in the order given, answering one status
  // per position: the store reads them together and they decode on several threads.
  std::vector<LoadStatus> load_blocks(const std::vector<BlockPos>& positions, double game_time);
  // The loaded block, loading it from the store when stored; null otherwise. Generates nothing.
  MapBlock* generate_block(BlockPos b, double game_time);
  // Saves the changed blocks (all loaded blocks with all = true) in one batch; a refusal is not logged here.
  SaveResult save(double game_time, bool all = false);
  // Saves the changed blocks through the writer's thread (set_writer_store): they are serialized
  // here, on several threads, and their changed flags cleared; the writer encodes and commits
  // them with `extras` in one transaction while the caller goes on, and until then they load
  // back from the bytes waiting. Waits while an earlier batch is still queued. Answers how many
  // blocks were handed over; none without a writer.
  std::optional<size_t> save_behind(double game_time, BlockWriter::Extras extras);
  // Waits until the writer has written or refused everything handed to it.
  void wait_for_writes() {
    if (writer_) writer_->wait();
  }
  // Waits for the writer and tries what it was refused once more; false when some is left unwritten.
  bool flush_writes() { return !writer_ || writer_->flush(); }
  // Changed blocks not in the store: changed in memory, or waiting in the writer.
  size_t unsaved_block_count() const;
  // Saves the block when changed, then drops it. False (block kept) when the save failed.
  bool unload_block(BlockPos b, double game_time);
  // Unloads every block for which keep() is false; answers how many were unloaded.
  size_t unload_unused(double game_time, const std::function<bool(BlockPos)>& keep);
  // With background writes on, the changed blocks unload_unused drops are written by a thread of
  // their own (block_writer.h) while the caller goes on; they load back from the bytes waiting
  // until written. Every other save waits for those writes first. Turning it off waits for them;
  // false when some could not be written (they were logged).
  bool set_background_writes(bool on);
  std::vector<BlockPos> loaded_blocks() const;
  size_t block_count() const { return index_.size(); }
  // Moves on whenever a block is added, replaced or removed (pointers fetched before may dangle).
  uint64_t block_set_version() const { return index_.version(); }
  bool is_corrupt(BlockPos b) const { return corrupt_.count(b) != 0; }

  // --- light (light.cpp) ---
  // 0..15 with the day bank scaled by the time of day (0..1, noon 0.5); none when unloaded.
  std::optional<int> get_node_light(Vec3s p, float time_of_day) const;
  std::optional<int> get_natural_light(Vec3s p, float time_of_day) const;
  std::optional<int> get_artificial_light(Vec3s p) const;
  // Recomputes both light banks of the box from scratch, then spreads light out of it.
  void update_lighting(Vec3s min, Vec3s max);
  // Node changes made while one lives relight together when the outermost one ends. Nestable.
  class LightBatch {
   public:
    explicit LightBatch(Map& map) : map_(map) { ++map_.light_batch_depth_; }
    ~LightBatch() {
      if (--map_.light_batch_depth_ == 0) map_.relight_batch();
    }
    LightBatch(const LightBatch&) = delete;
    LightBatch& operator=(const LightBatch&) = delete;

   private:
    Map& map_;
  };

  // --- liquids (liquid.cpp) ---
  void queue_liquid(Vec3s p);
  // Processes up to max_updates queued positions of this pass; changes queue their neighbours
  // for the next pass. Viscous liquids are held back viscosity passes.
  LiquidStats update_liquids(size_t max_updates);
  size_t liquid_queue_size() const { return liquid_queue_.size() + liquid_next_.size(); }

  // --- falling and attached nodes ---
  // False only for a falling_node without a walkable node below, or an attached_node whose
  // support (by wallmounted/facedir direction, below or above by rating) is not walkable.
  // Unloaded neighbours count as support.
  bool is_supported(Vec3s p) const;
  // The node an attached node hangs on.
  std::optional<Vec3s> attachment_of(Vec3s p) const;

 private:
  struct PendingSet {
    Vec3s pos;
    Node node;
  };
  struct LiquidItem {
    Vec3s pos;
    uint8_t wait = 0;
  };

  // The block holding p, through a one-block cache: runs of writes and reads stay in one block.
  const MapBlock* block_at(Vec3s p) const {
    if (!in_world(p)) return nullptr;
    const uint64_t key = block_key_at(p);
    if (key == cache_key_) [[likely]]
      return cache_block_;
    return cache_miss(key);
  }
  // Out of line, so that block_at stays small enough to inline into every node read.
  const MapBlock* cache_miss(uint64_t key) const;
  // The block holding p, leaving the cache as it is (a glance at a neighbouring block).
  const MapBlock* peek_block_at(Vec3s p) const { return in_world(p) ? index_.find(block_key_at(p)) : nullptr; }
  static uint64_t block_key_at(Vec3s p) { return pack_block_key(p.x >> 4, p.y >> 4, p.z >> 4); }
  MapBlock* block_at(Vec3s p) { return const_cast<MapBlock*>(static_cast<const Map*>(this)->block_at(p)); }
  void reset_cache() const { cache_key_ = ~uint64_t{0}; }

  void run_set(Vec3s p, Node n);
  // Writes n at p keeping the map's light rules, then updates light and liquids.
  void write_with_updates(MapBlock& b, Vec3s p, Node old, Node n);
  // Writes n at p keeping the map's light rules and updates light (no liquids).
  void write_lit(MapBlock& b, Vec3s p, Node old, Node n);
  // Queues the liquids at p (in block `here`) and beside it.
  void queue_liquids_around(const MapBlock& here, Vec3s p);
  std::string serialize_block(const MapBlock& b) const;
  // The store's answer for b, the background writer's waiting bytes first.
  StoreLoad store_load(BlockPos b);
  // A save of blocks that are in the map, after the background writes before it.
  StoreSave store_save(const std::vector<std::pair<BlockPos, std::string>>& blocks);
  using Serialized = std::vector<std::pair<BlockPos, std::string>>;
  // The blocks stamped and serialized for a save, leaving out (from both lists, and logged with
  // why, once a minute each) those the store cannot hold: they stay changed, for a later save to
  // write as they are then.
  Serialized serialize_writable(std::vector<MapBlock*>& blocks, double game_time);
  // The loaded blocks the writer could not write become changed again, and the writer forgets
  // their bytes.
  void take_back_unwritten();
  // load_block's answer when the store need not be asked.
  std::optional<LoadStatus> load_status_without_store(BlockPos b) const;
  // A decoded block made current: stacks renamed through the aliases, timers caught up. Reads
  // only the node table, so it may run on other threads.
  void prepare_loaded(MapBlock& block, double game_time) const;
  // Puts a block the store answered into the map (or notes it missing or corrupt).
  LoadStatus place_loaded(BlockPos b, const StoreLoad& loaded, BlockDecode decoded);

  // light.cpp
  void relight_after_change(Vec3s p, Node old, const NodeTraits& old_t, const NodeTraits& new_t);
  // The light work with its tables current and no blocks reached yet.
  LightWork& start_light_pass();
  // One bank of relight_after_change for the node e.
  template <int Shift>
  void relight_changed_node(LightWork& w, uint32_t e, Node old, const NodeTraits& old_t, const NodeTraits& new_t,
                            bool only_brighter);
  // A node change inside a light batch: its light and traits before the batch.
  struct LightChange {
    Vec3s pos;
    uint8_t old_param1;
    bool old_relevant, old_propagates, old_sunlight;
    uint8_t old_source;
  };
  template <int Shift>
  void relight_batch_bank(LightWork& w);
  void relight_batch();
  // liquid.cpp
  bool update_liquid_at(Vec3s p);

  NodeTable& nodes_;
  Log* log_;
  MapHooks* hooks_ = nullptr;
  BlockStore* store_ = nullptr;
  std::unique_ptr<BlockWriter> writer_;          // with background writes on, or given for good
  BlockStore* writer_store_ = nullptr;           // the handle the writer given for good writes through
  bool drop_behind_ = false;                     // background writes: unload_unused hands blocks over
  std::shared_ptr<const NodeNames> names_copy_;  // the node names the writer serializes with
  BlockIndex index_;
  uint64_t next_block_serial_ = 1;  // MapBlock::serial of the next block put in
  // Keys of the blocks that may hold node timers (every block given one since it was put in),
  // so that advancing timers does not visit every loaded block.
  std::unordered_set<uint64_t> timed_blocks_;
  // Blocks the store could not hold: when each was last logged (game time), so that one left
  // out save after save is told once a minute.
  std::unordered_map<uint64_t, double> unwritable_logged_;
  std::set<BlockPos> corrupt_;
  // Keys the store answered missing for: only this map puts blocks in its store, and only blocks
  // it holds, so they stay missing until a block is made there (a map chunk's margin asks again
  // and again for the blocks of chunks not generated yet).
  std::unordered_set<uint64_t> not_stored_;
  mutable uint64_t cache_key_ = ~uint64_t{0};
  mutable const MapBlock* cache_block_ = nullptr;
  int hook_depth_ = 0;
  std::deque<PendingSet> deferred_;
  std::deque<LiquidItem> liquid_queue_, liquid_next_;
  PositionSet liquid_queued_;
  // The light passes' tables, block links and work lists, kept with their room: a node change
  // allocates nothing, so thousands of changes (a field ripening at once) cost only the nodes
  // they touch.
  std::unique_ptr<LightWork> light_;
  int light_batch_depth_ = 0;
  std::vector<LightChange> light_changes_;
};

}  // namespace qv
