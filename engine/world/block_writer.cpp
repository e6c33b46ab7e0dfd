#include "engine/world/block_writer.h"

#include "engine/core/parallel.h"

namespace qv {

BlockWriter::BlockWriter(BlockStore& store, Log* log)
    : store_(store), own_(store.open_writer()), log_(log), thread_([this] { run(); }) {}

BlockWriter::~BlockWriter() {
  const bool written = flush();
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  thread_.join();
  if (!written && log_)
    log_->error("Map: " + std::to_string(pending_.size()) + " dropped blocks could not be written and are lost");
}

void BlockWriter::submit(std::vector<std::unique_ptr<MapBlock>> blocks, std::shared_ptr<const NodeNames> names) {
  if (blocks.empty()) return;
  auto job = std::make_shared<Job>();
  job->held = std::move(blocks);
  job->names = std::move(names);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return queue_.empty(); });
  for (size_t i = 0; i < job->held.size(); ++i) pending_[pack_block_key(job->held[i]->pos())] = {job, i};
  queue_.push_back(std::move(job));
  work_.notify_one();
}

bool BlockWriter::is_pending(BlockPos b) const {
  std::lock_guard lock(mutex_);
  return pending_.count(pack_block_key(b)) != 0;
}

std::optional<StoreLoad> BlockWriter::pending(BlockPos b) const {
  std::string bytes;
  {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(pack_block_key(b));
    if (it == pending_.end()) return std::nullopt;
    const Job& job = *it->second.first;
    if (!job.encoded)
      return StoreLoad{StoreStatus::Ok, serialize_block(*job.held[it->second.second], *job.names), {}};
    bytes = job.rows[it->second.second].second;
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
  queue_.push_back(std::make_shared<Job>());
  work_.notify_one();
  done_.wait(lock, [&] { return queue_.empty() && !busy_; });
  return failed_.empty();
}

void BlockWriter::encode(Job& job) {
  Batch rows(job.held.size());
  parallel_for(rows.size(), hardware_threads(), [&](size_t i) {
    rows[i].first = job.held[i]->pos();
    rows[i].second = target().encode_row(serialize_block(*job.held[i], *job.names));
  });
  std::vector<std::unique_ptr<MapBlock>> done;
  {
    std::lock_guard lock(mutex_);
    job.rows.swap(rows);
    job.encoded = true;
    done.swap(job.held);  // the blocks are freed as this returns, on the writer's thread
  }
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
    for (auto& job : jobs) {
      if (job->held.empty() && job->rows.empty()) continue;
      if (!job->encoded) encode(*job);
      StoreSave saved;
      if (!refused && own_) {
        saved = own_->save_rows_only(job->rows);
      } else if (!refused) {
        std::lock_guard store_lock(store_mutex_);
        saved = store_.save_rows_only(job->rows);
      }
      std::lock_guard lock(mutex_);
      if (refused || !saved.ok) {
        if (!refused && log_)
          log_->error("Map: writing " + std::to_string(job->rows.size()) + " dropped blocks failed (" + saved.error +
                      "); they are kept and tried again");
        refused = true;
        failed_.push_back(std::move(job));
        continue;
      }
      // A block submitted again since keeps its newer bytes pending.
      for (const auto& entry : job->rows) {
        auto it = pending_.find(pack_block_key(entry.first));
        if (it != pending_.end() && it->second.first == job) pending_.erase(it);
      }
    }
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
    }
    done_.notify_all();
  }
}

}  // namespace qv
