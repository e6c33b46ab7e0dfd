// BlockIndex: the loaded blocks, an open-addressing hash table keyed by the packed block
// position (linear probing, tombstones on erase, grows at 50% load).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/world/mapblock.h"

namespace qv {

// A block position as one 64-bit key (16 bits per axis).
constexpr uint64_t pack_block_key(int bx, int by, int bz) { return pack_position(bx, by, bz); }
constexpr uint64_t pack_block_key(BlockPos b) { return pack_block_key(b.p.x, b.p.y, b.p.z); }

class BlockIndex {
 public:
  BlockIndex() { slots_.resize(64); }

  MapBlock* find(uint64_t key) const {
    size_t mask = slots_.size() - 1;
    for (size_t i = hash(key) & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.key == key && s.block) return s.block.get();
      if (s.key == kEmpty) return nullptr;
    }
  }
  // Takes ownership; an existing block at that key is replaced.
  MapBlock* insert(uint64_t key, std::unique_ptr<MapBlock> block);
  // The removed block (null when absent).
  std::unique_ptr<MapBlock> erase(uint64_t key);
  size_t size() const { return used_; }
  // Moves on whenever a block is added, replaced or removed: a block pointer fetched at the same
  // version still points at the block of its key.
  uint64_t version() const { return version_; }

  template <typename F>
  void for_each(F&& f) const {
    for (const Slot& s : slots_)
      if (s.block) f(*s.block);
  }

 private:
  static constexpr uint64_t kEmpty = ~uint64_t{0};
  static constexpr uint64_t kTomb = ~uint64_t{0} - 1;
  struct Slot {
    uint64_t key = kEmpty;
    std::unique_ptr<MapBlock> block;
  };
  static size_t hash(uint64_t k) {
    k ^= k >> 31;
    k *= 0x9e3779b97f4a7c15ULL;
    return static_cast<size_t>(k ^ (k >> 29));
  }
  void grow();

  std::vector<Slot> slots_;
  size_t used_ = 0;
  size_t tombs_ = 0;
  uint64_t version_ = 0;
};

}  // namespace qv
