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

// Caps the C library's allocation arenas at four for the whole process; call it before the
// threads start. The generation workers allocate the blocks that the server thread frees and the
// writer's threads encode them: with an arena per thread, each keeps its freed room apart, and a
// long map run holds some 150 MB more for the same blocks. Does nothing where there is no such
// setting.
void limit_allocator_arenas();

}  // namespace qv
