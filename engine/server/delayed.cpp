#include "engine/server/delayed.h"

#include <algorithm>

namespace qv {

namespace {
// A call falls due when its remaining time is within this of zero.
constexpr double kDueEpsilon = 1e-9;
}  // namespace

uint32_t DelayedCalls::mod_id(std::string_view mod) {
  if (last_mod_ < mod_names_.size() && mod_names_[last_mod_] == mod) return last_mod_;
  auto it = std::find(mod_names_.begin(), mod_names_.end(), mod);
  if (it == mod_names_.end()) it = mod_names_.emplace(mod_names_.end(), mod);
  last_mod_ = static_cast<uint32_t>(it - mod_names_.begin());
  return last_mod_;
}

DelayedHandle DelayedCalls::after(double seconds, Fn fn, std::string_view mod) {
  uint32_t slot;
  if (free_.empty()) {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    slot = free_.back();
    free_.pop_back();
  }
  Job& job = slots_[slot];
  job.due_at = now_ + std::max(0.0, seconds);
  job.fn = std::move(fn);
  job.mod = mod_id(mod);
  job.order = next_order_++;
  job.uses += 1;
  job.live = true;
  queue_.push({job.due_at, job.order, slot, job.uses});
  return handle_of(slot, job.uses);
}

const DelayedCalls::Job* DelayedCalls::live_slot(DelayedHandle h) const {
  const uint64_t slot = h.id & 0xffffffffu;
  if (!h || slot >= slots_.size()) return nullptr;
  const Job& job = slots_[slot];
  return job.live && job.uses == (h.id >> 32) ? &job : nullptr;
}

void DelayedCalls::release(uint32_t slot) {
  Job& job = slots_[slot];
  job.live = false;
  job.fn = nullptr;
  free_.push_back(slot);
}

bool DelayedCalls::cancel(DelayedHandle h) {
  if (!live_slot(h)) return false;
  release(static_cast<uint32_t>(h.id & 0xffffffffu));
  // Many calls made and cancelled long before their time would leave the queue full of
  // entries for nothing: then it is rebuilt from the pending calls.
  if (queue_.size() > 2 * size() + 64) {
    std::vector<Entry> live;
    live.reserve(size());
    for (uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].live) live.push_back({slots_[i].due_at, slots_[i].order, i, slots_[i].uses});
    queue_ = decltype(queue_)(std::greater<Entry>(), std::move(live));
  }
  return true;
}

void DelayedCalls::run_due(Server& server, float dtime) {
  now_ += dtime;
  // Calls registered while these run come later in the order than every one taken here and wait
  // for a later step (they are due no sooner than now_, so the queue gives them up only then).
  due_.clear();
  while (!queue_.empty() && queue_.top().due_at - now_ <= kDueEpsilon) {
    if (matches(queue_.top())) due_.push_back(queue_.top());
    queue_.pop();
  }
  std::sort(due_.begin(), due_.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
  // A call may make more calls (the slots may grow) and run_due is not entered again meanwhile,
  // so the list is walked by index.
  const size_t n = due_.size();
  for (size_t i = 0; i < n; ++i) {
    const Entry e = due_[i];
    // A call earlier in this batch may have cancelled this one.
    if (!matches(e)) continue;
    Fn fn = std::move(slots_[e.slot].fn);
    release(e.slot);
    if (fn) fn(server);
  }
}

}  // namespace qv
