// PositionSet: a set of node positions for membership tests on hot paths (the liquid queue asks
// it at every node change beside a liquid). An open-addressing hash table of packed positions:
// linear probing, erase by shifting the entries after it back, grows at half full.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/pos.h"

namespace qv {

class PositionSet {
 public:
  // False when p was already in the set.
  bool insert(Vec3s p) {
    if ((size_ + 1) * 2 > cells_.size()) grow();
    const uint64_t k = key(p);
    size_t i = home(k);
    for (; cells_[i] != kEmpty; i = (i + 1) & mask_)
      if (cells_[i] == k) return false;
    cells_[i] = k;
    ++size_;
    return true;
  }
  // False when p was not in the set.
  bool erase(Vec3s p) {
    if (size_ == 0) return false;
    const uint64_t k = key(p);
    size_t i = home(k);
    for (; cells_[i] != k; i = (i + 1) & mask_)
      if (cells_[i] == kEmpty) return false;
    // Entries after the hole whose home is not between the hole and them move back into it, so
    // every entry stays reachable from its home without a gap.
    for (size_t j = (i + 1) & mask_; cells_[j] != kEmpty; j = (j + 1) & mask_) {
      const size_t h = home(cells_[j]);
      const bool stays = i < j ? (h > i && h <= j) : (h > i || h <= j);
      if (stays) continue;
      cells_[i] = cells_[j];
      i = j;
    }
    cells_[i] = kEmpty;
    --size_;
    return true;
  }
  bool contains(Vec3s p) const {
    if (size_ == 0) return false;
    const uint64_t k = key(p);
    for (size_t i = home(k); cells_[i] != kEmpty; i = (i + 1) & mask_)
      if (cells_[i] == k) return true;
    return false;
  }
  size_t size() const { return size_; }

 private:
  static constexpr uint64_t kEmpty = ~uint64_t{0};  // no packed position has its top bits set
  static uint64_t key(Vec3s p) { return pack_position(p.x, p.y, p.z); }
  size_t home(uint64_t k) const { return static_cast<size_t>((k * 0x9e3779b97f4a7c15ULL) >> 32) & mask_; }
  void grow() {
    std::vector<uint64_t> old(cells_.empty() ? 64 : cells_.size() * 2, kEmpty);
    old.swap(cells_);
    mask_ = cells_.size() - 1;
    for (uint64_t k : old) {
      if (k == kEmpty) continue;
      size_t i = home(k);
      while (cells_[i] != kEmpty) i = (i + 1) & mask_;
      cells_[i] = k;
    }
  }

  std::vector<uint64_t> cells_;
  size_t mask_ = 0;
  size_t size_ = 0;
};

}  // namespace qv
