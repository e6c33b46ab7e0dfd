// Delayed calls: `after(seconds, fn)` runs fn once at the first step at least `seconds` of game
// time later; 0 s means the next step (never the step that registered it). Calls due in the
// same step run in the order they were registered. cancel() stops a call that has not run yet.
//
// A step looks only at the calls that fall due: the calls wait in a queue by due time, so
// thousands of pending calls cost nothing until their time comes.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <unordered_map>
#include <utility>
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
  bool pending(DelayedHandle h) const { return jobs_.count(h.id) != 0; }
  size_t size() const { return jobs_.size(); }

  // Advances by dtime and runs the calls that are due (only those registered before this call).
  void run_due(Server& server, float dtime);

 private:
  struct Job {
    double due_at;  // on the calls' own clock (now_)
    Fn fn;
    std::string mod;
  };
  // (due time, id), soonest first; entries of cancelled calls stay until they come up.
  using Entry = std::pair<double, uint64_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue_;
  std::unordered_map<uint64_t, Job> jobs_;
  double now_ = 0;  // game seconds advanced so far
  uint64_t next_id_ = 1;
};

}  // namespace qv
