#include "engine/server/delayed.h"

#include <algorithm>

namespace qv {

DelayedHandle DelayedCalls::after(double seconds, Fn fn, std::string mod) {
  DelayedHandle h{next_id_++};
  jobs_.push_back({h.id, std::max(0.0, seconds), std::move(fn), std::move(mod)});
  return h;
}

bool DelayedCalls::cancel(DelayedHandle h) {
  auto it = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.id == h.id; });
  if (it == jobs_.end()) return false;
  jobs_.erase(it);
  return true;
}

bool DelayedCalls::pending(DelayedHandle h) const {
  return std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.id == h.id; });
}

void DelayedCalls::run_due(Server& server, float dtime) {
  // Calls registered while these run get ids above the last one seen here and wait for a later step.
  const uint64_t last_id = next_id_ - 1;
  std::vector<uint64_t> due;
  for (auto& j : jobs_) {
    j.remaining -= dtime;
    if (j.remaining <= 1e-9) due.push_back(j.id);
  }
  for (uint64_t id : due) {
    if (id > last_id) continue;
    // A call earlier in this batch may have cancelled this one.
    auto it = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.id == id; });
    if (it == jobs_.end()) continue;
    Fn fn = std::move(it->fn);
    jobs_.erase(it);
    if (fn) fn(server);
  }
}

}  // namespace qv
