// CallbackList<Fn>: an ordered list of callbacks, each stored with the mod that registered it.
//
// Iteration runs the callbacks present when it starts; a callback may register further ones
// while the list runs (they run from the next iteration on). Entries live in a deque so a
// registration never moves the callback that is running.
#pragma once

#include <deque>
#include <string>
#include <utility>

namespace qv {

template <class Fn>
class CallbackList {
 public:
  struct Entry {
    Fn fn;
    std::string mod;  // origin mod ("" = the builtin layer)
  };

  void add(Fn fn, std::string mod) { entries_.push_back({std::move(fn), std::move(mod)}); }
  const std::deque<Entry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // Every callback, in registration order.
  template <class... A>
  void run(A&&... args) const {
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i)
      if (entries_[i].fn) entries_[i].fn(args...);
  }
  // In registration order until one answers true; true when one did.
  template <class... A>
  bool run_until_true(A&&... args) const {
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i)
      if (entries_[i].fn && entries_[i].fn(args...)) return true;
    return false;
  }
  // Last registered first, until one answers true; true when one did.
  template <class... A>
  bool run_reverse_until_true(A&&... args) const {
    for (size_t i = entries_.size(); i-- > 0;)
      if (entries_[i].fn && entries_[i].fn(args...)) return true;
    return false;
  }
  // Every callback in order; true when any answered true.
  template <class... A>
  bool run_any_true(A&&... args) const {
    bool any = false;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i)
      if (entries_[i].fn && entries_[i].fn(args...)) any = true;
    return any;
  }
  // Visits the entries in order (for lists whose callbacks pass a value along).
  template <class F>
  void for_each(F&& f) const {
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) f(entries_[i]);
  }
  template <class F>
  void for_each_reverse(F&& f) const {
    for (size_t i = entries_.size(); i-- > 0;) f(entries_[i]);
  }

 private:
  std::deque<Entry> entries_;
};

}  // namespace qv
