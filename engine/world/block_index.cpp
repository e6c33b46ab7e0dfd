/*
 * Adds, removes and rehashes entries of the linear-probing table. A probe stops at its key or an
 * empty slot, so insert calls grow before live slots and tombstones fill more than half the table,
 * and erase leaves a tombstone to keep later entries reachable.
 */
#include "engine/world/block_index.h"

namespace qv {

MapBlock* BlockIndex::insert(uint64_t key, std::unique_ptr<MapBlock> block) {
  ++version_;
  // With 64 slots, 32 live blocks make the next insert grow to 256; 10 live and 22 tombstones keep
  // 64 slots and only shed the tombstones.
  if ((used_ + tombs_ + 1) * 2 > slots_.size()) grow();
  size_t mask = slots_.size() - 1;
  Slot* tomb = nullptr;
  for (size_t i = hash(key) & mask;; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    if (s.key == key && s.block) {
      s.block = std::move(block);
      return s.block.get();
    }
    // Only remembered for reuse: the key itself may still lie further along the probe.
    if (s.key == kTomb && !tomb) tomb = &s;
    if (s.key == kEmpty) {
      Slot& target = tomb ? *tomb : s;
      if (tomb) --tombs_;
      target.key = key;
      target.block = std::move(block);
      ++used_;
      return target.block.get();
    }
  }
}

std::unique_ptr<MapBlock> BlockIndex::erase(uint64_t key) {
  size_t mask = slots_.size() - 1;
  for (size_t i = hash(key) & mask;; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    if (s.key == key && s.block) {
      ++version_;
      s.key = kTomb;
      --used_;
      ++tombs_;
      return std::move(s.block);
    }
    if (s.key == kEmpty) return nullptr;
  }
}

void BlockIndex::grow() {
  std::vector<Slot> old = std::move(slots_);
  size_t size = old.size();
  while (used_ * 4 >= size) size *= 2;  // after the rehash the table is at most a quarter full
  slots_ = std::vector<Slot>(size);
  used_ = 0;
  tombs_ = 0;
  for (Slot& s : old)
    if (s.block) insert(s.key, std::move(s.block));
}

}  // namespace qv
