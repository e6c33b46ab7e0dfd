// BlockWriter: writes serialized blocks to a BlockStore on a thread of its own, so that a map
// dropping many changed blocks (a map picture leaving the land it has drawn), or saving them
// (the server's periodic save), goes on at once.
//
// The map hands over either the blocks themselves with a copy of the node names (the writer's
// thread serializes them, so the blocks, 16 KiB each, go) or blocks it serialized itself; the
// writer encodes them into the store's rows at once, then writes each batch in one transaction,
// in the order submitted. A batch may carry extras: work done inside its transaction after the
// rows (the server writes its players there, so that they and the map are one commit) and work
// done once it is committed. Until its batch is written, a block stays readable through
// pending(): the map loads a block from there first, so a block dropped and wanted again at
// once comes back as it was left, never older. A batch the store refuses stays pending (nothing
// is lost) and is tried again, first and in its own transaction, with the next one; flush()
// answers false while any is left unwritten. A block the store cannot hold (refuses_block, or
// bytes that do not encode) is left out of its batch, so that it never holds back the others: it
// is logged with its position and why, and its bytes stay readable through pending() as an
// unwritten block until the map takes it back as changed (unwritten(), forget_unwritten()), so
// that a later save writes its state of then.
//
// The writer writes through a second handle on the store (the one given, else open_writer), so
// the map's own reads go on meanwhile; without one every other use of the store goes through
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
  // Writes through writer_store when given (it must outlive the writer), else through a handle
  // of the store's own.
  BlockWriter(BlockStore& store, Log* log, BlockStore* writer_store = nullptr);
  // Writes what is left, then stops.
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // Queues a batch of blocks taken out of the map; waits while one is still waiting, so what is
  // held stays bounded.
  void submit(std::vector<std::unique_ptr<MapBlock>> blocks, std::shared_ptr<const NodeNames> names);
  using Batch = std::vector<std::pair<BlockPos, std::string>>;
  // What a batch does besides writing its rows, on the writer's thread.
  struct Extras {
    // Inside the batch's transaction, after its rows; false (error set) refuses the batch.
    BlockStore::BeforeCommit in_transaction;
    // Once the batch is committed.
    std::function<void()> after_commit;
    // Told a refusal in place of the writer's own log line. When several batches are refused
    // in one round (a refused one tried again with the next), the newest that has this tells it.
    std::function<void(const std::string& error)> refused;
  };
  // Queues blocks serialized already (possibly none, for the extras alone); waits as submit does.
  void submit_serialized(Batch serialized, Extras extras);
  // A block submitted and not yet written, as the store would answer it; none for other blocks.
  std::optional<StoreLoad> pending(BlockPos b) const;
  bool is_pending(BlockPos b) const;
  // Pending blocks, unwritten ones included.
  size_t pending_count() const;
  // The blocks left out of their batches because the store could not hold them.
  std::vector<BlockPos> unwritten() const;
  // Forgets b's unwritten bytes (the map holds its state again); false when b has none.
  bool forget_unwritten(BlockPos b);
  // Waits until every batch is written; false when the store refused some (they stay pending).
  bool flush();
  // Waits until the writer has nothing queued and nothing under way; refused batches are left to
  // be tried with the next one.
  void wait();
  // Runs fn with the map's store: at once when the writer has a handle of its own, else while the
  // writer is between batches.
  template <typename Fn>
  auto with_store(Fn&& fn) {
    if (separate_) return fn(store_);
    std::lock_guard lock(store_mutex_);
    return fn(store_);
  }

 private:
  // A submitted batch: the blocks (or their serialized bytes) until encoded, the store's rows
  // after.
  struct Job {
    std::vector<std::unique_ptr<MapBlock>> held;
    std::shared_ptr<const NodeNames> names;
    Batch serialized;
    Batch rows;
    bool encoded = false;
    bool retry_only = false;  // flush's call to try the refused batches again
    Extras extras;
  };
  void queue(std::shared_ptr<Job> job, size_t blocks);
  void run();
  // The store the writer writes to: its own handle, or the map's.
  BlockStore& target() { return separate_ ? *separate_ : store_; }
  const BlockStore& target() const { return separate_ ? *separate_ : store_; }
  // One job's transaction, through the writer's handle or the map's store.
  StoreSave write(const Job& job);
  // Makes the job's rows; a block the store cannot hold is left out, logged, and kept as
  // unwritten unless submitted again since.
  void encode(Job& job);

  BlockStore& store_;
  std::unique_ptr<BlockStore> own_;  // the writer's handle, when the store gives one
  BlockStore* separate_ = nullptr;   // the handle written through: given, or own_
  Log* log_;
  mutable std::mutex mutex_;  // the queue, the pending bytes, the flags
  std::condition_variable work_, done_;
  std::deque<std::shared_ptr<Job>> queue_;
  std::vector<std::shared_ptr<Job>> failed_;  // refused batches, tried again with the next
  std::unordered_map<uint64_t, std::pair<std::shared_ptr<Job>, size_t>> pending_;  // block key: batch, index
  std::unordered_map<uint64_t, std::pair<BlockPos, std::string>> unwritten_;       // block key: serialized bytes
  bool busy_ = false;
  bool stop_ = false;
  std::mutex store_mutex_;
  std::thread thread_;
};

}  // namespace qv
