// One number for a generated map chunk: every node's name and param2, x fastest, then y, then z.
// Tests pin it under a fixed seed, so a change to a generator that moves any node shows.
#pragma once

#include <cstdint>
#include <ios>
#include <vector>

#include <gtest/gtest.h>

#include "engine/mapgen/chunk.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/server/server.h"

namespace qv::testing {

inline uint64_t chunk_content_hash(Server& s, ChunkPos c) {
  uint64_t h = 1469598103934665603ull;  // 64-bit FNV-1a
  auto mix = [&](uint8_t b) { h = (h ^ b) * 1099511628211ull; };
  const Vec3s lo = chunk_min(c), hi = chunk_max(c);
  for (int z = lo.z; z <= hi.z; ++z)
    for (int y = lo.y; y <= hi.y; ++y)
      for (int x = lo.x; x <= hi.x; ++x) {
        const Node n = s.map().get_node({x, y, z});
        for (char ch : s.registry().node_name(n.content)) mix(static_cast<uint8_t>(ch));
        mix(0);
        mix(n.param2);
      }
  return h;
}

struct PinnedChunk {
  Vec3s chunk;
  uint64_t hash;
};

// Generates each chunk, then expects its content hash to be the pinned one.
inline void expect_pinned_chunks(Server& s, const std::vector<PinnedChunk>& chunks) {
  for (const PinnedChunk& c : chunks) s.generation_queue().generate_chunk(s, ChunkPos{c.chunk});
  for (const PinnedChunk& c : chunks) {
    const uint64_t got = chunk_content_hash(s, ChunkPos{c.chunk});
    EXPECT_EQ(got, c.hash) << c.chunk.x << " " << c.chunk.y << " " << c.chunk.z << " got 0x" << std::hex << got;
  }
}

}  // namespace qv::testing
