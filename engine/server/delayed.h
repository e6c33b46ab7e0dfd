// Delayed calls: `after(seconds, fn)` runs fn once at the first step at least `seconds` of game
// time later; 0 s means the next step (never the step that registered it). Calls due in the
// same step run in the order they were registered. cancel() stops a call that has not run yet.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {

class Server;

struct DelayedHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class DelayedCalls {
 public:
  using Fn = std::function<void(Server&)>;

  DelayedHandle after(double seconds, Fn fn, std::string mod);
  // True when the call was pending.
  bool cancel(DelayedHandle h);
  bool pending(DelayedHandle h) const;
  size_t size() const { return jobs_.size(); }

  // Advances by dtime and runs the calls that are due (only those registered before this call).
  void run_due(Server& server, float dtime);

 private:
  struct Job {
    uint64_t id;
    double remaining;
    Fn fn;
    std::string mod;
  };
  std::vector<Job> jobs_;
  uint64_t next_id_ = 1;
};

}  // namespace qv
