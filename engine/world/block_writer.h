// BlockWriter: writes serialized blocks to a BlockStore on a thread of its own, so that a map
// dropping many changed blocks (a map picture leaving the land it has drawn) goes on at once.
//
// The map hands over the blocks themselves with a copy of the node names: the writer's thread
// serializes and encodes them into the store's rows at once (so the blocks, 16 KiB each, go),
// then writes each batch in one transaction, in the order submitted. Until its batch is written, a block stays readable through pending(): the map loads
// a block from there first, so a block dropped and wanted again at once comes back as it was
// left, never older. A batch the store refuses stays pending (nothing is lost) and is tried
// again with the next one; flush() answers false while any is left unwritten.
//
// The writer writes through a second handle on the store when it has one (open_writer), so the
// map's own reads go on meanwhile; otherwise every other use of the store goes through
// with_store(), which holds the writer off while it runs.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/world/block_index.h"
#include "engine/world/block_serial.h"
#include "engine/world/block_store.h"

namespace qv {

class BlockWriter {
 public:
  BlockWriter(BlockStore& store, Log* log);
  // Writes what is left, then stops.
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // Queues a batch of blocks taken out of the map; waits while one is still waiting, so what is
  // held stays bounded.
  void submit(std::vector<std::unique_ptr<MapBlock>> blocks, std::shared_ptr<const NodeNames> names);
  // A block submitted and not yet written, as the store would answer it; none for other blocks.
  std::optional<StoreLoad> pending(BlockPos b) const;
  bool is_pending(BlockPos b) const;
  // Waits until every batch is written; false when the store refused some (they stay pending).
  bool flush();
  // Runs fn with the map's store: at once when the writer has a handle of its own, else while the
  // writer is between batches.
  template <typename Fn>
  auto with_store(Fn&& fn) {
    if (own_) return fn(store_);
    std::lock_guard lock(store_mutex_);
    return fn(store_);
  }

 private:
  using Batch = std::vector<std::pair<BlockPos, std::string>>;
  // A submitted batch: the blocks until encoded, the store's rows after.
  struct Job {
    std::vector<std::unique_ptr<MapBlock>> held;
    std::shared_ptr<const NodeNames> names;
    Batch rows;
    bool encoded = false;
  };
  void run();
  // The store the writer writes to: its own handle, or the map's.
  BlockStore& target() { return own_ ? *own_ : store_; }
  const BlockStore& target() const { return own_ ? *own_ : store_; }
  void encode(Job& job);

  BlockStore& store_;
  std::unique_ptr<BlockStore> own_;  // the writer's handle, when the store gives one
  Log* log_;
  mutable std::mutex mutex_;  // the queue, the pending bytes, the flags
  std::condition_variable work_, done_;
  std::deque<std::shared_ptr<Job>> queue_;
  std::vector<std::shared_ptr<Job>> failed_;  // refused batches, tried again with the next
  std::unordered_map<uint64_t, std::pair<std::shared_ptr<Job>, size_t>> pending_;  // block key: batch, index
  bool busy_ = false;
  bool stop_ = false;
  std::mutex store_mutex_;
  std::thread thread_;
};

}  // namespace qv
