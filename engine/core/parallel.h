// Work spread over threads: parallel_for hands the indices 0..n-1 to up to `threads` threads (the
// calling one among them) in slices of `grain`, and returns when every call is done. For work
// that touches nothing shared but what it reads (serializing and compressing blocks).
#pragma once

#include <cstddef>
#include <functional>

namespace qv {

// The machine's hardware threads, at least 1 and at most `limit`.
size_t hardware_threads(size_t limit = 8);

void parallel_for(size_t n, size_t threads, const std::function<void(size_t)>& fn, size_t grain = 8);

}  // namespace qv
