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

void BlockWriter::submit(Batch batch) {
  if (batch.empty()) return;
  auto job = std::make_shared<Job>();
  job->blocks = std::move(batch);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return queue_.empty(); });
  for (size_t i = 0; i < job->blocks.size(); ++i) pending_[pack_block_key(job->blocks[i].first)] = {job, i};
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
    bytes = job.blocks[it->second.second].second;
    if (!job.rows) return StoreLoad{StoreStatus::Ok, std::move(bytes), {}};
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
  Batch rows(job.blocks.size());
  parallel_for(rows.size(), hardware_threads(), [&](size_t i) {
    rows[i].first = job.blocks[i].first;
    rows[i].second = target().encode_row(job.blocks[i].second);
  });
  std::lock_guard lock(mutex_);
  job.blocks.swap(rows);
  job.rows = true;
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
      if (job->blocks.empty()) continue;
      if (!job->rows) encode(*job);
      StoreSave saved;
      if (!refused && own_) {
        saved = own_->save_rows_only(job->blocks);
      } else if (!refused) {
        std::lock_guard store_lock(store_mutex_);
        saved = store_.save_rows_only(job->blocks);
      }
      std::lock_guard lock(mutex_);
      if (refused || !saved.ok) {
        if (!refused && log_)
          log_->error("Map: writing " + std::to_string(job->blocks.size()) + " dropped blocks failed (" + saved.error +
                      "); they are kept and tried again");
        refused = true;
        failed_.push_back(std::move(job));
        continue;
      }
      // A block submitted again since keeps its newer bytes pending.
      for (const auto& entry : job->blocks) {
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
