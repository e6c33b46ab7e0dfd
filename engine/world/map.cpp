/*
 * Holds the loaded world: node writes with their light, liquid and hook follow-ups, node metadata
 * and timers, and the traffic of blocks to and from the store. Writes funnel through write_lit,
 * loads through place_loaded, and direct saves through serialize_writable and store_save. The
 * modified flag ties the halves together: changes set it, and it is cleared once a block's bytes
 * have been stored or handed to the background writer. Blocks live in index_ behind a one-entry
 * cache, so code that inserts or erases blocks must call reset_cache afterwards; blocks with
 * timers must also have their key in timed_blocks_ or step_timers passes them by.
 */
#include "engine/world/map.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/core/parallel.h"
#include "engine/world/block_serial.h"
#include "engine/world/direction.h"
#include "engine/world/light_work.h"

namespace qv {

namespace {

// The blocks stamped with game_time and serialized on several threads: serializing reads only the
// block and the node names. The store compresses them likewise.
std::vector<std::pair<BlockPos, std::string>> serialize_blocks(const std::vector<MapBlock*>& blocks,
                                                               const NodeTable& nodes, double game_time) {
  std::vector<std::pair<BlockPos, std::string>> out(blocks.size());
  // Stamping happens here, before the threads start, because the timestamp is part of what a later
  // load needs to catch timers up.
  for (size_t i = 0; i < blocks.size(); ++i) {
    blocks[i]->timestamp = game_time;
    out[i].first = blocks[i]->pos();
  }
  // The result is sized beforehand, so each task writes only its own slot and the order of the
  // input is kept without a lock.
  parallel_for(blocks.size(), hardware_threads(),
               [&](size_t i) { out[i].second = serialize_block(*blocks[i], nodes); });
  return out;
}

// Two nodes equal in these three traits light their surroundings alike, so exchanging one for the
// other lets the writers skip relighting.
bool same_light_traits(const NodeTraits& a, const NodeTraits& b) {
  return a.light_propagates == b.light_propagates && a.sunlight_propagates == b.sunlight_propagates &&
         a.light_source == b.light_source;
}
}  // namespace

Map::Map(NodeTable& nodes, Log* log) : nodes_(nodes), log_(log), light_(std::make_unique<LightWork>()) {}
Map::~Map() = default;

// A block that is not found is remembered too, as a null pointer. Without reset_cache after an
// insert, a lookup of the same key could go on answering null, and after an erase it could return
// a freed block.
const MapBlock* Map::cache_miss(uint64_t key) const {
  cache_key_ = key;
  cache_block_ = index_.find(key);
  return cache_block_;
}

// --- writes ---

bool Map::set_node(Vec3s p, Node n) {
  if (!block_at(p) || n.content == kContentIgnore) return false;
  // Hooks may set nodes themselves, which run hooks again. At the depth limit the write is put off
  // instead of recursing further, and true then means accepted, not yet written.
  if (hook_depth_ >= kMaxHookDepth) {
    deferred_.push_back({p, n});
    return true;
  }
  bool outermost = hook_depth_ == 0;
  run_set(p, n);
  if (outermost) {
    // Only the outermost call drains the queue, in first-in order, including writes put off while
    // it drains. The block is looked up again for each one because a hook may have unloaded it
    // since.
    while (!deferred_.empty()) {
      PendingSet next = deferred_.front();
      deferred_.pop_front();
      if (block_at(next.pos)) run_set(next.pos, next.node);
    }
  }
  return true;
}

// The destruct hook runs first, while the old node, its metadata and its timer are still in place
// for it to read. The other hooks run after the write, which is why after_destruct is handed the
// old node as a value.
void Map::run_set(Vec3s p, Node n) {
  const auto index = static_cast<uint16_t>(block_index(p));
  MapBlock* b = block_at(p);
  Node old = b->get(index);
  if (hooks_) {
    ++hook_depth_;
    hooks_->on_destruct(p);
    --hook_depth_;
    // The hook may have written to this position or freed the block, so both the pointer and the
    // old node are fetched afresh; a stale old node would give relighting the wrong starting
    // point.
    b = block_at(p);
    if (!b) return;  // the hook unloaded the block
    old = b->get(index);
  }
  if (!b->meta.empty()) b->meta.erase(index);
  if (!b->timers.empty()) b->timers.erase(index);
  write_with_updates(*b, p, old, n);
  if (hooks_) {
    ++hook_depth_;
    hooks_->on_construct(p);
    hooks_->after_destruct(p, old);
    hooks_->on_node_changed(p, old, n);
    --hook_depth_;
  }
}

// Unlike set_node, this keeps metadata, timer and param1 and runs no construct or destruct hooks;
// only on_node_changed hears of it.
bool Map::swap_node(Vec3s p, Node n) {
  MapBlock* b = block_at(p);
  if (!b || n.content == kContentIgnore) return false;
  const Node old = b->get(block_index(p));
  Node w = old;
  w.content = n.content;
  w.param2 = n.param2;
  write_with_updates(*b, p, old, w);
  if (hooks_) {
    ++hook_depth_;
    hooks_->on_node_changed(p, old, w);
    --hook_depth_;
  }
  return true;
}

// The write must come first: the liquid scan reads the block's array and has to see the new node,
// not the one it replaces.
void Map::write_with_updates(MapBlock& b, Vec3s p, Node old, Node n) {
  write_lit(b, p, old, n);
  queue_liquids_around(b, p);
}

// Writes and relights but runs no hooks, queues no liquid and leaves metadata and timers as they
// are.
bool Map::set_node_lit(Vec3s p, Node n) {
  MapBlock* b = block_at(p);
  if (!b) return false;
  write_lit(*b, p, b->get(block_index(p)), n);
  return true;
}

// For a node already written by other means: the caller passes what stood there before, and the
// present node is read from the map to decide whether light must be redone.
void Map::relight_raw_write(Vec3s p, Node old) {
  const std::optional<Node> now = get_node_or_none(p);
  if (!now) return;
  const NodeTraits& ot = nodes_.traits(old.content);
  const NodeTraits& nt = nodes_.traits(now->content);
  if (!same_light_traits(ot, nt)) relight_after_change(p, old, ot, nt);
}

void Map::write_lit(MapBlock& b, Vec3s p, Node old, Node n) {
  const NodeTraits& ot = nodes_.traits(old.content);
  const NodeTraits& nt = nodes_.traits(n.content);
  // For nodes that pass or give light, param1 holds light, so the caller's value is dropped for
  // the old one. Other nodes keep the param1 they were given.
  bool light_node = nt.light_propagates || nt.light_source > 0;
  if (light_node) n.param1 = old.param1;  // the map owns light; relight fixes it below
  b.set(block_index(p), n);
  b.modified = true;
  if (!same_light_traits(ot, nt)) relight_after_change(p, old, ot, nt);
}

// Queues the liquid neighbours of a changed position, and the position itself if it or a neighbour
// is liquid. Neighbours matter even when the new node is dry, since removing a node may open a way
// for them to flow.
void Map::queue_liquids_around(const MapBlock& here, Vec3s p) {
  const Node* data = here.data();
  const int i = block_index(p);
  const int lx = p.x & 15, ly = p.y & 15, lz = p.z & 15;
  auto is_liquid = [this](ContentId c) { return nodes_.traits(c).liquid != LiquidKind::None; };
  bool any = is_liquid(data[i].content);
  // The quick test needs all three local coordinates in 1..14, so that each step stays inside this
  // block's array. At 0 or 15 a step could land on an unrelated node or outside the array.
  if (!any && lx > 0 && ly > 0 && lz > 0 && lx < 15 && ly < 15 && lz < 15) {
    // Inside a block: look at the six neighbours in its array without any lookup.
    const int steps[6] = {1, -1, kBlockSize, -kBlockSize, kBlockSize * kBlockSize, -kBlockSize * kBlockSize};
    bool near = false;
    for (int step : steps) near |= is_liquid(data[i + step].content);
    if (!near) return;
  }
  for (Vec3s d : kSixDirs) {
    // Two coordinates share a block when they differ only in their low four bits. From x 14 to 15
    // the xor is 1, and 1 >> 4 is 0: inside. From 15 to 16 it is 31, and 31 >> 4 is 1: another
    // block.
    const Vec3s q = p + d;
    // A neighbour in another block is looked up without moving the cache off this block.
    const bool inside = ((q.x ^ p.x) | (q.y ^ p.y) | (q.z ^ p.z)) >> 4 == 0;
    const MapBlock* b = inside && in_world(q) ? &here : peek_block_at(q);
    if (b && is_liquid(b->get(block_index(q)).content)) {
      queue_liquid(q);
      any = true;
    }
  }
  if (any) queue_liquid(p);
}

// --- metadata ---

NodeMeta* Map::meta(Vec3s p) {
  MapBlock* b = block_at(p);
  if (!b) return nullptr;
  b->modified = true;
  return &b->meta[static_cast<uint16_t>(block_index(p))];
}

const NodeMeta* Map::find_meta(Vec3s p) const {
  const MapBlock* b = block_at(p);
  if (!b) return nullptr;
  auto it = b->meta.find(static_cast<uint16_t>(block_index(p)));
  return it == b->meta.end() ? nullptr : &it->second;
}

void Map::remove_meta(Vec3s p) {
  MapBlock* b = block_at(p);
  if (b && b->meta.erase(static_cast<uint16_t>(block_index(p)))) b->modified = true;
}

void Map::mark_modified(Vec3s p) {
  if (MapBlock* b = block_at(p)) b->modified = true;
}

// Both corners are inclusive. Blocks that are not loaded are passed over, and entries that exist
// but are empty are left out.
std::vector<Vec3s> Map::meta_positions(Vec3s min, Vec3s max) const {
  std::vector<Vec3s> out;
  BlockPos bmin = block_of(min), bmax = block_of(max);
  for (int z = bmin.p.z; z <= bmax.p.z; ++z)
    for (int y = bmin.p.y; y <= bmax.p.y; ++y)
      for (int x = bmin.p.x; x <= bmax.p.x; ++x) {
        // Whole blocks are visited, so each position is checked against the box below: for x from
        // 5 to 20 the walk takes in blocks 0 and 1, which cover 0 to 31.
        const MapBlock* b = get_block({{x, y, z}});
        if (!b) continue;
        for (const auto& [index, m] : b->meta) {
          Vec3s p = block_origin(b->pos()) + index_offset(index);
          if (m.empty() || p.x < min.x || p.y < min.y || p.z < min.z || p.x > max.x || p.y > max.y || p.z > max.z)
            continue;
          out.push_back(p);
        }
      }
  return out;
}

// --- timers ---

NodeTimer Map::timer(Vec3s p) const {
  const MapBlock* b = block_at(p);
  if (!b) return {};
  auto it = b->timers.find(static_cast<uint16_t>(block_index(p)));
  return it == b->timers.end() ? NodeTimer{} : it->second;
}

// A timeout of zero or less removes the timer instead of setting one, yet still returns true;
// false means only that the block is not loaded.
bool Map::set_timer(Vec3s p, float timeout, float elapsed) {
  MapBlock* b = block_at(p);
  if (!b) return false;
  auto index = static_cast<uint16_t>(block_index(p));
  if (timeout <= 0) {
    b->timers.erase(index);
  } else {
    b->timers[index] = NodeTimer{timeout, elapsed};
    // The key is not removed when a timer ends; step_timers drops it when it finds the block gone
    // or without timers.
    timed_blocks_.insert(pack_block_key(b->pos()));
  }
  b->modified = true;
  return true;
}

void Map::stop_timer(Vec3s p) {
  MapBlock* b = block_at(p);
  if (b && b->timers.erase(static_cast<uint16_t>(block_index(p)))) b->modified = true;
}

// Works in two passes: due timers are first taken out of their blocks, then fired. The callback
// can therefore set timers or unload blocks without disturbing the loops over timed_blocks_ and
// the timers.
void Map::step_timers(float dtime, const TimerFn& fire) {
  struct Due {
    uint64_t order;  // the position packed so that it sorts as the position does
    Vec3s pos;
    NodeTimer timer;
  };
  auto order_of = [](Vec3s p) {
    // Adding 32768 makes negative coordinates positive, so an unsigned compare orders them
    // rightly: -1 becomes 32767 and sorts before 0, which becomes 32768. x weighs most, then y,
    // then z.
    return static_cast<uint64_t>(p.x + 32768) << 32 | static_cast<uint64_t>(p.y + 32768) << 16 |
           static_cast<uint64_t>(p.z + 32768);
  };
  std::vector<Due> due;
  for (auto key = timed_blocks_.begin(); key != timed_blocks_.end();) {
    MapBlock* found = index_.find(*key);
    if (!found || found->timers.empty()) {
      key = timed_blocks_.erase(key);
      continue;
    }
    ++key;
    MapBlock& b = *found;
    for (auto it = b.timers.begin(); it != b.timers.end();) {
      // Ageing alone does not mark the block modified: a block dropped unsaved gets the time since
      // its stored timestamp added again by prepare_loaded.
      it->second.elapsed += dtime;
      if (it->second.elapsed >= it->second.timeout) {
        const Vec3s p = block_origin(b.pos()) + index_offset(it->first);
        due.push_back({order_of(p), p, it->second});
        it = b.timers.erase(it);
        b.modified = true;
      } else {
        ++it;
      }
    }
  }
  // Sorting makes the firing order depend on positions alone, not on how the containers happen to
  // iterate.
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.order < b.order; });
  for (const Due& d : due) {
    bool restart = fire(d.pos, d.timer.elapsed);
    // A timer the callback started itself wins over the restart. The overshoot is not carried on:
    // with timeout 1, an elapsed 0.9 plus a step of 0.25 fires with 1.15 and restarts from 0.
    if (restart && !timer(d.pos).is_started()) set_timer(d.pos, d.timer.timeout, 0);
  }
}

// --- blocks ---

MapBlock* Map::create_block(BlockPos b, Node fill) {
  // A position marked corrupt is refused, so that a fresh block is not saved over the bytes still
  // in the database.
  if (!in_world(block_origin(b)) || is_corrupt(b)) return nullptr;
  auto made = std::make_unique<MapBlock>(b, fill);
  made->set_serial(next_block_serial_++);
  // The position may be saved from now on; a leftover mark would make a later load answer
  // NotStored without asking the store.
  not_stored_.erase(pack_block_key(b));
  MapBlock* block = index_.insert(pack_block_key(b), std::move(made));
  block->modified = true;
  reset_cache();
  return block;
}

MapBlock* Map::insert_block(std::unique_ptr<MapBlock> block) {
  const BlockPos b = block->pos();
  if (!in_world(block_origin(b)) || is_corrupt(b)) return nullptr;
  block->modified = true;
  block->set_serial(next_block_serial_++);
  // The block may arrive with timers already set, and step_timers visits only the keys listed
  // here.
  if (!block->timers.empty()) timed_blocks_.insert(pack_block_key(b));
  not_stored_.erase(pack_block_key(b));
  MapBlock* placed = index_.insert(pack_block_key(b), std::move(block));
  reset_cache();
  return placed;
}

// Answers what memory alone can tell; nullopt means the store has to be asked. A loaded block is
// reported as such before the store or the marks are looked at.
std::optional<LoadStatus> Map::load_status_without_store(BlockPos b) const {
  if (!in_world(block_origin(b))) return LoadStatus::OutsideWorld;
  if (get_block(b)) return LoadStatus::AlreadyLoaded;
  if (!store_) return LoadStatus::NoStore;
  if (is_corrupt(b)) return LoadStatus::Corrupt;
  if (not_stored_.count(pack_block_key(b))) return LoadStatus::NotStored;
  return std::nullopt;
}

void Map::prepare_loaded(MapBlock& block, double game_time) const {
  // Stacks stored under an old name take the current one, as the nodes do.
  for (auto& [index, meta] : block.meta)
    meta.inventory().rename_items([&](std::string_view name) { return nodes_.alias_target(name); });
  // A negative timestamp adds no time. Otherwise a block stamped at 100 and loaded at 160 turns an
  // elapsed 5 into 65, and timers that are now due fire at the next step_timers.
  if (block.timestamp >= 0 && game_time > block.timestamp) {
    auto passed = static_cast<float>(game_time - block.timestamp);
    for (auto& [index, t] : block.timers) t.elapsed += passed;
  }
}

// The single end point for both single and batch loads; it changes the map's own sets and index,
// so load_blocks calls it after the threaded decoding is done.
LoadStatus Map::place_loaded(BlockPos b, const StoreLoad& loaded, BlockDecode decoded) {
  const uint64_t key = pack_block_key(b);
  if (loaded.status == StoreStatus::Missing) {
    not_stored_.insert(key);
    return LoadStatus::NotStored;
  }
  // Reached both when the store failed to read and when its bytes did not decode; the message is
  // taken from whichever of the two went wrong.
  if (!decoded.block) {
    corrupt_.insert(b);
    const std::string& error = loaded.status == StoreStatus::Ok ? decoded.error : loaded.error;
    if (log_)
      log_->error("Map: block " + to_string(b.p) + " could not be read (" + error +
                  "); it is left as it is in the database and treated as not loaded");
    return LoadStatus::Corrupt;
  }
  std::unique_ptr<MapBlock> block = std::move(decoded.block);
  // Renamed items and advanced timers do not count as changes, since loading the same stored bytes
  // again repeats them.
  block->modified = false;
  block->set_serial(next_block_serial_++);
  if (!block->timers.empty()) timed_blocks_.insert(key);
  index_.insert(key, std::move(block));
  reset_cache();
  return LoadStatus::Loaded;
}

LoadStatus Map::load_block(BlockPos b, double game_time) {
  if (auto known = load_status_without_store(b)) return *known;
  StoreLoad loaded = store_load(b);
  BlockDecode decoded;
  if (loaded.status == StoreStatus::Ok) {
    decoded = deserialize_block(b, loaded.data, nodes_);
    if (decoded.block) prepare_loaded(*decoded.block, game_time);
  }
  const LoadStatus status = place_loaded(b, loaded, std::move(decoded));
  // Bytes the writer could not write come back as a changed block, for the next save to try.
  if (status == LoadStatus::Loaded && writer_ && writer_->forget_unwritten(b)) get_block(b)->modified = true;
  return status;
}

// Sorts the positions into those answered from memory, repeats, blocks waiting in the writer, and
// the rest, which go to the store as one batch. Results come back in the order of the positions
// given.
std::vector<LoadStatus> Map::load_blocks(const std::vector<BlockPos>& positions, double game_time) {
  std::vector<LoadStatus> status(positions.size(), LoadStatus::Loaded);
  // The positions the store is asked for, each once; a repeated one answers as its first would
  // have left it.
  std::vector<size_t> asked;
  std::vector<BlockPos> ask;
  std::unordered_map<uint64_t, size_t> first_asked;
  std::vector<std::pair<size_t, size_t>> repeats;
  for (size_t i = 0; i < positions.size(); ++i) {
    if (auto known = load_status_without_store(positions[i])) {
      status[i] = *known;
      continue;
    }
    auto [it, fresh] = first_asked.try_emplace(pack_block_key(positions[i]), i);
    if (!fresh) {
      repeats.emplace_back(i, it->second);
      continue;
    }
    // A block whose background write still waits loads from its bytes.
    if (writer_ && writer_->is_pending(positions[i])) {
      status[i] = load_block(positions[i], game_time);
      continue;
    }
    asked.push_back(i);
    ask.push_back(positions[i]);
  }
  if (ask.empty()) return status;
  // Decoding reads only the store's bytes and the node table, so it runs on the store's threads.
  // A block naming a node the table lacks keeps its bytes and is decoded again below, in order,
  // so that unknown names get the ids one-by-one loads would give them.
  std::vector<BlockDecode> decoded(ask.size());
  std::vector<std::string> redo(ask.size());
  // Runs on the store's threads, so it touches only slot j of the two vectors, which were sized
  // beforehand and never grow meanwhile.
  auto each = [&](size_t j, std::string_view data) {
    decoded[j] = deserialize_block_known_names(ask[j], data, nodes_);
    if (decoded[j].block)
      prepare_loaded(*decoded[j].block, game_time);
    else if (decoded[j].unknown_names)
      redo[j] = data;
  };
  std::vector<StoreLoad> loaded = writer_ ? writer_->with_store([&](BlockStore& s) { return s.load_batch(ask, each); })
                                          : store_->load_batch(ask, each);
  // Positions the store left unanswered are filled in as errors, so that the loop below can index
  // every asked position.
  loaded.resize(ask.size(), StoreLoad{StoreStatus::Error, {}, "the store gave no answer"});
  for (size_t j = 0; j < ask.size(); ++j) {
    if (decoded[j].unknown_names) {
      decoded[j] = deserialize_block(ask[j], redo[j], nodes_);
      if (decoded[j].block) prepare_loaded(*decoded[j].block, game_time);
    }
    status[asked[j]] = place_loaded(ask[j], loaded[j], std::move(decoded[j]));
  }
  for (auto [i, first] : repeats)
    status[i] = status[first] == LoadStatus::Loaded ? LoadStatus::AlreadyLoaded : status[first];
  return status;
}

// Makes no terrain: it returns the loaded block or tries to load it, and gives null when that
// yields none.
MapBlock* Map::generate_block(BlockPos b, double game_time) {
  if (MapBlock* block = get_block(b)) return block;
  load_block(b, game_time);
  return get_block(b);
}

std::string Map::serialize_block(const MapBlock& b) const { return qv::serialize_block(b, nodes_); }

// Drops the blocks the store refuses from both lists, keeping them in step by index. Callers clear
// modified on what remains in blocks, so a refused block stays changed and is tried again.
Map::Serialized Map::serialize_writable(std::vector<MapBlock*>& blocks, double game_time) {
  Serialized out = serialize_blocks(blocks, nodes_, game_time);
  if (!store_) return out;
  constexpr double kLogInterval = 60;
  size_t kept = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const uint64_t key = pack_block_key(out[i].first);
    if (auto why = store_->refuses_block(out[i].second)) {
      // The first refusal is logged at once, later ones only after 60 of game_time, so that
      // repeated saves do not flood the log. A block accepted again is forgotten and would log
      // afresh.
      auto [logged, first] = unwritable_logged_.try_emplace(key, game_time);
      if (log_ && (first || game_time - logged->second >= kLogInterval)) {
        logged->second = game_time;
        log_->error("Map: block " + to_string(out[i].first.p) + " cannot be written (" + *why +
                    "); it is left out of the save and stays changed");
      }
      continue;
    }
    unwritable_logged_.erase(key);
    // Closes the gaps in place: with the second of three refused, the third moves to slot 1 and
    // both lists are cut to two.
    if (kept != i) {
      out[kept] = std::move(out[i]);
      blocks[kept] = blocks[i];
    }
    ++kept;
  }
  out.resize(kept);
  blocks.resize(kept);
  return out;
}

// Must run before changed blocks are collected, as it sets modified on loaded blocks whose
// background write failed. Bytes of blocks no longer loaded stay with the writer.
void Map::take_back_unwritten() {
  if (!writer_) return;
  for (BlockPos b : writer_->unwritten())
    if (MapBlock* block = get_block(b)) {
      block->modified = true;
      writer_->forget_unwritten(b);
    }
}

SaveResult Map::save(double game_time, bool all) {
  if (!store_) return {false, 0, "no block store"};
  take_back_unwritten();
  std::vector<MapBlock*> blocks;
  index_.for_each([&](const MapBlock& b) {
    if (all || b.modified) blocks.push_back(const_cast<MapBlock*>(&b));
  });
  if (blocks.empty()) return {};
  const size_t changed = blocks.size();
  Serialized serialized = serialize_writable(blocks, game_time);
  const size_t left_out = changed - blocks.size();
  if (blocks.empty()) return {true, 0, {}, left_out};
  StoreSave saved = store_save(serialized);
  // A refusal is the caller's to report, with what it loses.
  if (!saved.ok) return {false, 0, saved.error, left_out};
  // Cleared only after the store has accepted the batch; on failure the blocks stay modified for
  // the next save.
  for (MapBlock* b : blocks) b->modified = false;
  return {true, blocks.size(), {}, left_out};
}

std::optional<size_t> Map::save_behind(double game_time, BlockWriter::Extras extras) {
  if (!writer_) return std::nullopt;
  take_back_unwritten();
  std::vector<MapBlock*> blocks;
  index_.for_each([&](const MapBlock& b) {
    if (b.modified) blocks.push_back(const_cast<MapBlock*>(&b));
  });
  // Submitted even when no block changed, so that the extras still reach the writer.
  writer_->submit_serialized(serialize_writable(blocks, game_time), std::move(extras));
  for (MapBlock* b : blocks) b->modified = false;
  return blocks.size();
}

// True means the block is not loaded afterwards, also when it was not loaded before. If its
// changes cannot be stored it stays, and the result is false.
bool Map::unload_block(BlockPos b, double game_time) {
  take_back_unwritten();
  MapBlock* block = get_block(b);
  if (!block) return true;
  if (block->modified) {
    if (!store_) return false;
    std::vector<MapBlock*> one{block};
    Serialized serialized = serialize_writable(one, game_time);
    if (one.empty() || !store_save(serialized).ok) return false;
  }
  index_.erase(pack_block_key(b));
  reset_cache();
  return true;
}

size_t Map::unload_unused(double game_time, const std::function<bool(BlockPos)>& keep) {
  take_back_unwritten();
  // Positions are gathered first because erasing blocks while for_each walks the index would
  // disturb the walk.
  std::vector<BlockPos> drop;
  index_.for_each([&](const MapBlock& b) {
    if (!keep(b.pos())) drop.push_back(b.pos());
  });
  if (writer_ && drop_behind_) {
    // The changed blocks themselves go to the writer, which serializes, writes and frees them.
    std::vector<std::unique_ptr<MapBlock>> behind;
    for (BlockPos b : drop) {
      std::unique_ptr<MapBlock> block = index_.erase(pack_block_key(b));
      if (!block || !block->modified) continue;
      block->timestamp = game_time;
      behind.push_back(std::move(block));
    }
    // The writer gets its own shared, unchanging copy of the names, as the table may grow while it
    // serializes. The copy is reused until the table's size differs.
    if (!names_copy_ || names_copy_->size() != nodes_.size())
      names_copy_ = std::make_shared<const NodeNames>(node_names(nodes_));
    writer_->submit(std::move(behind), names_copy_);
    reset_cache();
    return drop.size();
  }
  // Saved a thousand at a time: few transactions, and little memory for their serialized forms.
  // A block the store cannot hold stays loaded and changed.
  constexpr size_t kSaveBatch = 1024;
  size_t unloaded = 0;
  std::vector<MapBlock*> changed;
  for (size_t start = 0; start < drop.size(); start += kSaveBatch) {
    const size_t end = std::min(drop.size(), start + kSaveBatch);
    changed.clear();
    for (size_t i = start; i < end; ++i)
      if (MapBlock* b = get_block(drop[i]); b->modified) changed.push_back(b);
    if (!changed.empty()) {
      Serialized serialized = serialize_writable(changed, game_time);
      // A failed save stops the loop: batches already done stay unloaded, while this one and those
      // after it remain loaded, even their unchanged blocks.
      if (!store_ || (!serialized.empty() && !store_save(serialized).ok)) {
        if (log_) log_->error("Map: saving blocks before unloading failed; they stay loaded");
        break;
      }
      for (MapBlock* b : changed) b->modified = false;
    }
    for (size_t i = start; i < end; ++i) {
      // Still modified here means the store refused this block, so erasing it would lose its
      // changes.
      if (get_block(drop[i])->modified) continue;
      index_.erase(pack_block_key(drop[i]));
      ++unloaded;
    }
  }
  reset_cache();
  return unloaded;
}

bool Map::set_background_writes(bool on) {
  if (on) {
    if (!writer_ && store_) writer_ = std::make_unique<BlockWriter>(*store_, log_);
    drop_behind_ = writer_ != nullptr;
    return true;
  }
  drop_behind_ = false;
  const bool written = !writer_ || writer_->flush();
  // The writer is kept if the flush failed, since it still holds unwritten bytes, or if a separate
  // writer store was set.
  if (written && !writer_store_) writer_.reset();
  return written;
}

void Map::set_writer_store(BlockStore* writer_store) {
  writer_.reset();
  writer_store_ = writer_store;
  if (writer_store_ && store_) writer_ = std::make_unique<BlockWriter>(*store_, log_, writer_store_);
  drop_behind_ = drop_behind_ && writer_;
}

StoreLoad Map::store_load(BlockPos b) {
  if (!writer_) return store_->load(b);
  // Waiting bytes are newer than what the store holds, so they are used first; reading the store
  // would bring back an older state.
  if (auto waiting = writer_->pending(b)) return std::move(*waiting);
  return writer_->with_store([&](BlockStore& s) { return s.load(b); });
}

StoreSave Map::store_save(const std::vector<std::pair<BlockPos, std::string>>& blocks) {
  if (!writer_) return store_->save_batch(blocks);
  // A block dropped earlier and changed since must not be overwritten by its older bytes.
  if (!writer_->flush()) return {false, "blocks dropped earlier could not be written"};
  return writer_->with_store([&](BlockStore& s) { return s.save_batch(blocks); });
}

size_t Map::unsaved_block_count() const {
  size_t n = writer_ ? writer_->pending_count() : 0;
  index_.for_each([&](const MapBlock& b) {
    // A loaded, changed block that is also waiting in the writer counts once: with 3 waiting and 2
    // changed, one of them among the waiting, the result is 4.
    if (b.modified && !(writer_ && writer_->is_pending(b.pos()))) ++n;
  });
  return n;
}

std::vector<BlockPos> Map::loaded_blocks() const {
  std::vector<BlockPos> out;
  index_.for_each([&](const MapBlock& b) { out.push_back(b.pos()); });
  std::sort(out.begin(), out.end());
  return out;
}

// --- support ---

std::optional<Vec3s> Map::attachment_of(Vec3s p) const {
  Node n = get_node(p);
  const NodeTraits& t = nodes_.traits(n.content);
  switch (t.attached_node) {
    case 0: return std::nullopt;
    case 3: return p + Vec3s{0, -1, 0};
    case 4: return p + Vec3s{0, 1, 0};
    case 2:
      if (t.param2 == Param2Kind::Facedir) return p + facedir_to_dir(n.param2);
      return p + Vec3s{0, -1, 0};
    default:
      if (t.param2 == Param2Kind::Wallmounted) return p + wallmounted_to_dir(n.param2);
      return p + Vec3s{0, -1, 0};
  }
}

bool Map::is_supported(Vec3s p) const {
  Node n = get_node(p);
  const NodeTraits& t = nodes_.traits(n.content);
  std::optional<Vec3s> support;
  // Attachment takes precedence over falling; a node with neither needs no support.
  if (t.attached_node > 0) support = attachment_of(p);
  else if (t.falling_node > 0) support = p + Vec3s{0, -1, 0};
  if (!support) return true;
  std::optional<Node> s = get_node_or_none(*support);
  // An unloaded or ignore support counts as holding, so nodes at the edge of the loaded area are
  // not judged unsupported merely because the next block is absent.
  if (!s || s->is_ignore()) return true;
  return nodes_.traits(s->content).walkable;
}

}  // namespace qv
