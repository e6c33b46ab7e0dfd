// Delayed calls: `after(seconds, fn)` runs fn once at the first step at least `seconds` of game
// time later; 0 s means the next step (never the step that registered it). Calls due in the
// same step run in the order they were registered. cancel() stops a call that has not run yet.
//
// A step looks only at the calls that fall due: the calls wait in a queue by due time, so
// thousands of pending calls cost nothing until their time comes. A call lives in a slot that is
// used again once it has run or been cancelled (a handle names the slot and its use count), so
// making a call allocates nothing once the slots have grown to the busiest moment's count (a
// function small enough to sit inside its std::function, as a few captured numbers are).
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <string_view>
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

  // `mod` names the mod that makes the call; the calls keep a small id for it.
  DelayedHandle after(double seconds, Fn fn, std::string_view mod);
  // True when the call was pending.
  bool cancel(DelayedHandle h);
  bool pending(DelayedHandle h) const { return live_slot(h) != nullptr; }
  size_t size() const { return slots_.size() - free_.size(); }

  // Advances by dtime and runs the calls that are due (only those registered before this call).
  void run_due(Server& server, float dtime);

 private:
  struct Job {
    double due_at = 0;  // on the calls' own clock (now_)
    Fn fn;
    uint32_t mod = 0;    // index into mod_names_
    uint64_t order = 0;  // registration order
    uint32_t uses = 0;   // times the slot was taken, so an old handle no longer matches
    bool live = false;
  };
  // A call in the queue: soonest first, then in registration order. Entries of cancelled calls
  // stay until they come up (their slot's use count no longer matches).
  struct Entry {
    double due_at;
    uint64_t order;
    uint32_t slot, uses;
    bool operator>(const Entry& o) const { return due_at != o.due_at ? due_at > o.due_at : order > o.order; }
  };
  static DelayedHandle handle_of(uint32_t slot, uint32_t uses) { return {(uint64_t{uses} << 32) | slot}; }
  const Job* live_slot(DelayedHandle h) const;
  bool matches(const Entry& e) const { return slots_[e.slot].live && slots_[e.slot].uses == e.uses; }
  void release(uint32_t slot);
  uint32_t mod_id(std::string_view mod);

  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue_;
  std::vector<Job> slots_;
  std::vector<uint32_t> free_;
  std::vector<Entry> due_;  // the calls of one run_due, kept with their room
  std::vector<std::string> mod_names_;  // every mod that made a call, once
  uint32_t last_mod_ = 0;               // the mod of the latest call: most calls repeat it
  double now_ = 0;          // game seconds advanced so far
  uint64_t next_order_ = 0;
};

}  // namespace qv
