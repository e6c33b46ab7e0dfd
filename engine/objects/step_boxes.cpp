#include "engine/objects/step_boxes.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr uint64_t kEmpty = ~uint64_t{0};  // no packed cell has all 64 bits set
constexpr float kCellLimit = (1 << 20) - 1;  // cell coordinates fit 21 bits

// floor(v / cell size), clamped to the cell limits (0 for NaN).
int cell_of(float v) {
  const float q = v / StepBoxes::kCellSize;
  if (std::isnan(q)) return 0;
  const float c = std::clamp(q, -kCellLimit, kCellLimit);
  const int t = static_cast<int>(c);  // towards zero, then down for negative fractions
  return c < static_cast<float>(t) ? t - 1 : t;
}

uint64_t cell_key(int x, int y, int z) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x) & 0x1fffff) << 42) |
         (static_cast<uint64_t>(static_cast<uint32_t>(y) & 0x1fffff) << 21) |
         (static_cast<uint64_t>(static_cast<uint32_t>(z) & 0x1fffff));
}

size_t hash(uint64_t k) {
  k ^= k >> 31;
  k *= 0x9e3779b97f4a7c15ULL;
  return static_cast<size_t>(k ^ (k >> 29));
}

CellRange cells_of(const Aabb& b) {
  return {{cell_of(b.min.x), cell_of(b.min.y), cell_of(b.min.z)},
          {cell_of(b.max.x), cell_of(b.max.y), cell_of(b.max.z)}};
}

size_t cell_count(const CellRange& r) {
  return static_cast<size_t>(r.hi[0] - r.lo[0] + 1) * static_cast<size_t>(r.hi[1] - r.lo[1] + 1) *
         static_cast<size_t>(r.hi[2] - r.lo[2] + 1);
}

// Calls fn(cell) for each cell of the range, x outermost, z innermost.
template <typename Fn>
void for_each_cell(const CellRange& r, Fn&& fn) {
  for (int x = r.lo[0]; x <= r.hi[0]; ++x)
    for (int y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int z = r.lo[2]; z <= r.hi[2]; ++z) fn(cell_key(x, y, z));
}

}  // namespace

void StepBoxes::build() {
  // The cells of every box, and how many (box, cell) pairs they make.
  ranges_.clear();
  size_t pairs = 0;
  for (const ObjectBox& b : boxes_) {
    ranges_.push_back(cells_of(b.box));
    pairs += cell_count(ranges_.back());
  }
  size_t size = 16;
  while (size < 2 * pairs) size *= 2;
  slots_.assign(size, Slot{kEmpty, 0, 0});
  // The slot of every pair, counting each cell's boxes.
  entry_slot_.clear();
  const size_t mask = size - 1;
  for (const CellRange& r : ranges_)
    for_each_cell(r, [&](uint64_t cell) {
      size_t i = hash(cell) & mask;
      while (slots_[i].cell != kEmpty && slots_[i].cell != cell) i = (i + 1) & mask;
      slots_[i].cell = cell;
      ++slots_[i].count;
      entry_slot_.push_back(static_cast<uint32_t>(i));
    });
  // Each cell's run, then the boxes into their runs in the order they were added.
  uint32_t begin = 0;
  for (Slot& s : slots_) {
    if (s.cell == kEmpty) continue;
    s.begin = begin;
    begin += s.count;
    s.count = 0;
  }
  members_.resize(begin);
  size_t e = 0;
  for (size_t index = 0; index < boxes_.size(); ++index) {
    const size_t n = cell_count(ranges_[index]);
    for (size_t k = 0; k < n; ++k) {
      Slot& s = slots_[entry_slot_[e++]];
      members_[s.begin + s.count++] = boxes_[index];
    }
  }
}

const StepBoxes::Slot* StepBoxes::find(uint64_t cell) const {
  if (slots_.empty()) return nullptr;
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash(cell) & mask;; i = (i + 1) & mask) {
    if (slots_[i].cell == cell) return &slots_[i];
    if (slots_[i].cell == kEmpty) return nullptr;
  }
}

void StepBoxes::near(const Aabb& area, ObjectHandle self, std::vector<ObjectBox>& out) const {
  out.clear();
  for_each_cell(cells_of(area), [&](uint64_t cell) {
    const Slot* s = find(cell);
    if (!s) return;
    for (const ObjectBox* b = members_.data() + s->begin, *end = b + s->count; b != end; ++b)
      if (b->ref != self && b->box.overlaps(area) &&
          std::none_of(out.begin(), out.end(), [&](const ObjectBox& o) { return o.ref == b->ref; }))
        out.push_back(*b);
  });
}

}  // namespace qv
