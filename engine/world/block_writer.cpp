/*
 * Hands batches of blocks to a thread that turns them into store rows and commits them, while
 * callers can still read a block's newest bytes. A submitted job passes through queue_ to the run
 * loop, which encodes it, writes it and then drops its pending_ entries; a refused job goes to
 * failed_ and joins the next round. The writer's thread lets go of mutex_ while it serializes and
 * writes. Each pending_ entry names its job, and comparing that job tells whether a newer
 * submission has replaced the bytes.
 */
#include "engine/world/block_writer.h"

#include "engine/core/parallel.h"

namespace qv {

BlockWriter::BlockWriter(BlockStore& store, Log* log, BlockStore* writer_store)
    : store_(store), own_(writer_store ? nullptr : store.open_writer()), log_(log) {
  // separate_ must be set before the thread starts, because run reads it without a lock. It stays
  // null when the store opens no second handle, and writes then take store_mutex_.
  separate_ = writer_store ? writer_store : own_.get();
  thread_ = std::thread([this] { run(); });
}

BlockWriter::~BlockWriter() {
  // flush gives refused batches one last try. run returns only once queue_ is empty, so after the
  // join the maps can be read without the lock.
  flush();
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  thread_.join();
  const size_t lost = pending_.size() + unwritten_.size();
  if (lost && log_) log_->error("Map: " + std::to_string(lost) + " blocks could not be written and are lost");
}

void BlockWriter::queue(std::shared_ptr<Job> job, size_t blocks) {
  std::unique_lock lock(mutex_);
  // At most one batch waits while another is being written. Only the writer's thread empties
  // queue_ and clears busy_, so a batch's callbacks, which run on that thread, must not call flush
  // or wait, nor submit while a batch is waiting.
  done_.wait(lock, [&] { return queue_.empty(); });
  for (size_t i = 0; i < blocks; ++i) {
    const BlockPos b = job->held.empty() ? job->serialized[i].first : job->held[i]->pos();
    // Replacing the entry points readers at the newer job. The older job still writes its row
    // first, but finishing it leaves this entry alone because the jobs differ.
    pending_[pack_block_key(b)] = {job, i};
    unwritten_.erase(pack_block_key(b));  // newer bytes
  }
  queue_.push_back(std::move(job));
  work_.notify_one();
}

void BlockWriter::submit(std::vector<std::unique_ptr<MapBlock>> blocks, std::shared_ptr<const NodeNames> names) {
  if (blocks.empty()) return;
  auto job = std::make_shared<Job>();
  job->held = std::move(blocks);
  job->names = std::move(names);
  const size_t n = job->held.size();
  queue(std::move(job), n);
}

void BlockWriter::submit_serialized(Batch serialized, Extras extras) {
  auto job = std::make_shared<Job>();
  job->serialized = std::move(serialized);
  job->extras = std::move(extras);
  const size_t n = job->serialized.size();
  queue(std::move(job), n);
}

bool BlockWriter::is_pending(BlockPos b) const {
  std::lock_guard lock(mutex_);
  return pending_.count(pack_block_key(b)) != 0 || unwritten_.count(pack_block_key(b)) != 0;
}

size_t BlockWriter::pending_count() const {
  std::lock_guard lock(mutex_);
  return pending_.size() + unwritten_.size();
}

std::vector<BlockPos> BlockWriter::unwritten() const {
  std::lock_guard lock(mutex_);
  std::vector<BlockPos> out;
  for (const auto& [key, block] : unwritten_) out.push_back(block.first);
  return out;
}

bool BlockWriter::forget_unwritten(BlockPos b) {
  std::lock_guard lock(mutex_);
  return unwritten_.erase(pack_block_key(b)) != 0;
}

std::optional<StoreLoad> BlockWriter::pending(BlockPos b) const {
  std::string bytes;
  {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(pack_block_key(b));
    if (it == pending_.end()) {
      auto left = unwritten_.find(pack_block_key(b));
      if (left == unwritten_.end()) return std::nullopt;
      return StoreLoad{StoreStatus::Ok, left->second.second, {}};
    }
    const Job& job = *it->second.first;
    const size_t i = it->second.second;
    // Until encoded is set, the block or its bytes are read under the lock, because encode swaps
    // them away under that same lock. Afterwards just the row is copied here, and decoding it does
    // not hold up the writer.
    if (!job.encoded) {
      if (job.held.empty()) return StoreLoad{StoreStatus::Ok, job.serialized[i].second, {}};
      return StoreLoad{StoreStatus::Ok, serialize_block(*job.held[i], *job.names), {}};
    }
    bytes = job.rows[i].second;
  }
  std::optional<std::string> data = target().decode_row(bytes);
  if (!data) return StoreLoad{StoreStatus::Corrupt, {}, "the row waiting to be written does not decompress"};
  return StoreLoad{StoreStatus::Ok, std::move(*data), {}};
}

bool BlockWriter::flush() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return queue_.empty() && !busy_; });
  if (failed_.empty()) return true;
  // The refused batches are tried once more.
  auto retry = std::make_shared<Job>();
  // run picks up failed_ only when something is queued, so this job without blocks serves to wake
  // it. The wait below tests busy_ too, as the queue is already empty while the round is being
  // written.
  retry->retry_only = true;
  queue_.push_back(std::move(retry));
  work_.notify_one();
  done_.wait(lock, [&] { return queue_.empty() && !busy_; });
  return failed_.empty();
}

void BlockWriter::wait() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

void BlockWriter::encode(Job& job) {
  const bool held = !job.held.empty();
  const size_t n = held ? job.held.size() : job.serialized.size();
  // A row each; a block the store cannot hold keeps its serialized bytes there instead, and why.
  Batch rows(n);
  std::vector<std::string> why(n);
  // Each call touches only its own slots of rows and why, so the parallel calls need no lock
  // between them.
  parallel_for(n, hardware_threads(), [&](size_t i) {
    rows[i].first = held ? job.held[i]->pos() : job.serialized[i].first;
    std::string made = held ? serialize_block(*job.held[i], *job.names) : std::string();
    const std::string_view bytes = held ? std::string_view(made) : std::string_view(job.serialized[i].second);
    if (auto refused = target().refuses_block(bytes))
      why[i] = *refused;
    else if ((rows[i].second = target().encode_row(bytes)).empty())
      why[i] = "its data does not encode";
    if (!why[i].empty()) rows[i].second = held ? std::move(made) : std::string(bytes);
  });
  Batch written, unwritable;
  std::vector<std::string> whys;
  for (size_t i = 0; i < n; ++i) {
    if (why[i].empty()) {
      written.push_back(std::move(rows[i]));
      continue;
    }
    unwritable.push_back(std::move(rows[i]));
    whys.push_back(std::move(why[i]));
  }
  std::vector<std::unique_ptr<MapBlock>> done;
  Batch serialized;
  {
    std::lock_guard lock(mutex_);
    job.rows.swap(written);
    job.encoded = true;
    // Leaving blocks out shifts the rows: with the second of three unwritable, the third block's
    // index goes from 2 to 1. The indexes must change under the same lock as the rows, or pending
    // could read another block's row.
    for (size_t i = 0; i < job.rows.size(); ++i) {
      auto it = pending_.find(pack_block_key(job.rows[i].first));
      if (it != pending_.end() && it->second.first.get() == &job) it->second.second = i;
    }
    // Each unwritable block's bytes wait as unwritten, unless it was submitted again since.
    for (auto& [b, bytes] : unwritable) {
      auto it = pending_.find(pack_block_key(b));
      if (it == pending_.end() || it->second.first.get() != &job) continue;
      pending_.erase(it);
      unwritten_[pack_block_key(b)] = {b, std::move(bytes)};
    }
    done.swap(job.held);  // the blocks and bytes are freed as this returns, on the writer's thread
    serialized.swap(job.serialized);
  }
  if (log_)
    for (size_t i = 0; i < unwritable.size(); ++i)
      log_->error("Map: block " + to_string(unwritable[i].first.p) + " cannot be written (" + whys[i] +
                  "); it is left out of the save and kept until it can be written");
}

StoreSave BlockWriter::write(const Job& job) {
  if (separate_) return separate_->save_rows(job.rows, job.extras.in_transaction);
  std::lock_guard store_lock(store_mutex_);
  return store_.save_rows(job.rows, job.extras.in_transaction);
}

void BlockWriter::run() {
  for (;;) {
    std::vector<std::shared_ptr<Job>> jobs;
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;
      // Refused batches go first, so that no block's older bytes land after its newer ones.
      jobs.swap(failed_);
      jobs.push_back(std::move(queue_.front()));
      queue_.pop_front();
      busy_ = true;
    }
    bool refused = false;
    std::string refusal;
    size_t refused_rows = 0;
    // The refusal is told once a round, by the newest refused batch that tells its own (the one
    // its submitter is waiting on), else in the writer's log line.
    std::shared_ptr<Job> teller;
    for (auto& job : jobs) {
      if (job->retry_only) continue;
      if (!job->encoded) encode(*job);
      StoreSave saved;
      // After one refusal the rest of the round goes unwritten to failed_ in the same order, so an
      // older batch cannot later overwrite a newer one. Those jobs are still encoded, which frees
      // their blocks.
      if (!refused) saved = write(*job);
      if (refused || !saved.ok) {
        if (!refused) refusal = saved.error;
        refused = true;
        refused_rows += job->rows.size();
        if (job->extras.refused) teller = job;
        std::lock_guard lock(mutex_);
        failed_.push_back(std::move(job));
        continue;
      }
      // Runs without mutex_ and before the entries are erased, so the batch's blocks still answer
      // as pending during the call.
      if (job->extras.after_commit) job->extras.after_commit();
      std::lock_guard lock(mutex_);
      // A block submitted again since keeps its newer bytes pending.
      for (const auto& entry : job->rows) {
        auto it = pending_.find(pack_block_key(entry.first));
        if (it != pending_.end() && it->second.first == job) pending_.erase(it);
      }
    }
    if (teller)
      teller->extras.refused(refusal);
    else if (refused && log_)
      log_->error("Map: writing " + std::to_string(refused_rows) + " dropped blocks failed (" + refusal +
                  "); they are kept and tried again");
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
    }
    done_.notify_all();
  }
}

}  // namespace qv
