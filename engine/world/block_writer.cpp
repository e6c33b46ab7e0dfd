#include "engine/world/block_writer.h"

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
  auto shared = std::make_shared<Batch>(std::move(batch));
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return queue_.empty(); });
  for (size_t i = 0; i < shared->size(); ++i) pending_[pack_block_key((*shared)[i].first)] = {shared, i};
  queue_.push_back(std::move(shared));
  work_.notify_one();
}

std::optional<std::string> BlockWriter::pending(BlockPos b) const {
  std::lock_guard lock(mutex_);
  auto it = pending_.find(pack_block_key(b));
  if (it == pending_.end()) return std::nullopt;
  return (*it->second.first)[it->second.second].second;
}

bool BlockWriter::flush() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return queue_.empty() && !busy_; });
  if (failed_.empty()) return true;
  // The refused batches are tried once more.
  queue_.push_back(std::make_shared<Batch>());
  work_.notify_one();
  done_.wait(lock, [&] { return queue_.empty() && !busy_; });
  return failed_.empty();
}

void BlockWriter::run() {
  for (;;) {
    std::vector<std::shared_ptr<Batch>> batches;
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;
      // Refused batches go first, so that no block's older bytes land after its newer ones.
      batches.swap(failed_);
      batches.push_back(std::move(queue_.front()));
      queue_.pop_front();
      busy_ = true;
    }
    bool refused = false;
    for (auto& batch : batches) {
      if (batch->empty()) continue;
      StoreSave saved;
      if (!refused && own_) {
        saved = own_->save_blocks_only(*batch);
      } else if (!refused) {
        std::lock_guard store_lock(store_mutex_);
        saved = store_.save_blocks_only(*batch);
      }
      std::lock_guard lock(mutex_);
      if (refused || !saved.ok) {
        if (!refused && log_)
          log_->error("Map: writing " + std::to_string(batch->size()) + " dropped blocks failed (" + saved.error +
                      "); they are kept and tried again");
        refused = true;
        failed_.push_back(std::move(batch));
        continue;
      }
      // A block submitted again since keeps its newer bytes pending.
      for (const auto& entry : *batch) {
        auto it = pending_.find(pack_block_key(entry.first));
        if (it != pending_.end() && it->second.first == batch) pending_.erase(it);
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
