/*
 * Runs indexed calls on several threads, which claim slices from one shared atomic counter.
 */
#include "engine/core/parallel.h"

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <atomic>
#include <thread>
#include <vector>

namespace qv {

size_t hardware_threads(size_t limit) {
  // hardware_concurrency may answer 0 when the count is unknown; that counts as 1.
  const size_t hw = std::thread::hardware_concurrency();
  return std::clamp<size_t>(hw == 0 ? 1 : hw, 1, std::max<size_t>(limit, 1));
}

void parallel_for(size_t n, size_t threads, const std::function<void(size_t)>& fn, size_t grain) {
  grain = std::max<size_t>(grain, 1);
  // Rounds up: 20 indices with a grain of 8 make 3 slices, and threads beyond that would find no
  // work.
  const size_t slices = (n + grain - 1) / grain;
  threads = std::min(std::max<size_t>(threads, 1), slices);
  if (threads <= 1) {
    for (size_t i = 0; i < n; ++i) fn(i);
    return;
  }
  std::atomic<size_t> next{0};
  auto run = [&] {
    for (size_t start; (start = next.fetch_add(grain)) < n;)
      for (size_t i = start, end = std::min(n, start + grain); i < end; ++i) fn(i);
  };
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(run);
  run();
  // The threads use run's captures on this stack frame, so they must end before it does.
  for (auto& th : pool) th.join();
}

void limit_allocator_arenas() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 4);
#endif
}

}  // namespace qv
