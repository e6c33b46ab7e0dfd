#include "engine/server/delayed.h"

#include <algorithm>

namespace qv {

namespace {
// A call falls due when its remaining time is within this of zero.
constexpr double kDueEpsilon = 1e-9;
}  // namespace

DelayedHandle DelayedCalls::after(double seconds, Fn fn, std::string mod) {
  DelayedHandle h{next_id_++};
  const double due_at = now_ + std::max(0.0, seconds);
  jobs_.emplace(h.id, Job{due_at, std::move(fn), std::move(mod)});
  queue_.push({due_at, h.id});
  return h;
}

bool DelayedCalls::cancel(DelayedHandle h) {
  if (jobs_.erase(h.id) == 0) return false;
  // Many calls made and cancelled long before their time would leave the queue full of
  // entries for nothing: then it is rebuilt from the pending calls.
  if (queue_.size() > 2 * jobs_.size() + 64) {
    std::vector<Entry> live;
    live.reserve(jobs_.size());
    for (const auto& [id, job] : jobs_) live.push_back({job.due_at, id});
    queue_ = decltype(queue_)(std::greater<Entry>(), std::move(live));
  }
  return true;
}

void DelayedCalls::run_due(Server& server, float dtime) {
  now_ += dtime;
  // Calls registered while these run get ids above the last one seen here and wait for a later
  // step (they are due no sooner than now_, so the queue gives them up only then).
  std::vector<uint64_t> due;
  while (!queue_.empty() && queue_.top().first - now_ <= kDueEpsilon) {
    const uint64_t id = queue_.top().second;
    queue_.pop();
    if (jobs_.count(id)) due.push_back(id);
  }
  std::sort(due.begin(), due.end());  // registration order
  for (uint64_t id : due) {
    // A call earlier in this batch may have cancelled this one.
    auto it = jobs_.find(id);
    if (it == jobs_.end()) continue;
    Fn fn = std::move(it->second.fn);
    jobs_.erase(it);
    if (fn) fn(server);
  }
}

}  // namespace qv
