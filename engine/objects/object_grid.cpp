/*
 * Sorts objects into cubic cells by position so that a box query reads nearby cells instead of the
 * whole object list. Each object remembers the cell it was put in, and place and erase work from
 * that remembered cell, so an object can be moved after its position has already changed. The
 * table holds raw pointers, so an object must be erased here before it is destroyed.
 */
#include "engine/objects/object_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/objects/object.h"

namespace qv {
namespace {

// Cell coordinates are kept within 21 bits; far-away positions share the border cells.
constexpr int64_t kCellLimit = (1 << 20) - 1;
// Packed keys use 63 bits, so neither this key nor kNoCell can equal the key of a real cell.
const uint64_t kElsewhere = ObjectGrid::kNoCell - 1;  // the cell of positions that are not finite

// Floor, not truncation, keeps cells even across zero: with 4-node cells, -0.5 gives -1, 3.9 gives
// 0 and 4 gives 1.
int64_t cell_coord(float v) {
  const double c = std::floor(static_cast<double>(v) / ObjectGrid::kCellSize);
  return static_cast<int64_t>(std::clamp(c, static_cast<double>(-kCellLimit), static_cast<double>(kCellLimit)));
}

uint64_t pack(int64_t x, int64_t y, int64_t z) {
  auto bits = [](int64_t c) { return static_cast<uint64_t>(c + kCellLimit) & 0x1fffff; };
  return (bits(x) << 42) | (bits(y) << 21) | bits(z);
}

bool finite(Vec3f p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool by_id(const ServerObject* a, const ServerObject* b) { return a->ref().id < b->ref().id; }

}  // namespace

uint64_t ObjectGrid::cell_of(Vec3f p) {
  if (!finite(p)) return kElsewhere;
  return pack(cell_coord(p.x), cell_coord(p.y), cell_coord(p.z));
}

// The shift is 64 while the table is empty, which is no valid shift for a 64-bit value, so callers
// must make sure first that the table has slots.
size_t ObjectGrid::home_of(uint64_t key) const {
  return static_cast<size_t>((key * 0x9e3779b97f4a7c15ull) >> shift_);
}

const ObjectGrid::Cell* ObjectGrid::find(uint64_t key) const {
  if (table_.empty()) return nullptr;
  const size_t mask = table_.size() - 1;
  // The probe ends because rebuild keeps free slots in the table.
  for (size_t i = home_of(key);; i = (i + 1) & mask) {
    const Cell& c = table_[i];
    if (c.key == key) return &c;
    if (c.key == kNoCell) return nullptr;
  }
}

ObjectGrid::Cell& ObjectGrid::find_or_add(uint64_t key) {
  if (const Cell* c = find(key)) return const_cast<Cell&>(*c);
  // At most half the slots hold a cell, so a probe ends soon.
  if ((keys_ + 1) * 2 > table_.size()) rebuild(1);
  const size_t mask = table_.size() - 1;
  size_t i = home_of(key);
  while (table_[i].key != kNoCell) i = (i + 1) & mask;
  ++keys_;
  table_[i].key = key;
  return table_[i];
}

// With 10 occupied cells and 1 more asked for, 4 * 11 = 44 rounds up to 64 slots and the shift
// becomes 58.
void ObjectGrid::rebuild(size_t cells) {
  std::vector<Cell> old;
  old.swap(table_);
  const size_t size = std::bit_ceil(std::max<size_t>(16, 4 * (occupied_ + cells)));
  table_.resize(size);
  shift_ = 64 - std::countr_zero(size);
  keys_ = 0;
  const size_t mask = size - 1;
  for (Cell& c : old) {
    if (c.key == kNoCell || c.objects.empty()) continue;
    size_t i = home_of(c.key);
    while (table_[i].key != kNoCell) i = (i + 1) & mask;
    table_[i] = std::move(c);
    ++keys_;
  }
}

void ObjectGrid::place(ServerObject& o) {
  // Counted before the early return, since a move within one cell still changes the position.
  if (o.is_player()) ++player_places_;
  const uint64_t cell = cell_of(o.pos_);
  if (cell == o.grid_cell_) return;
  erase(o);
  std::vector<const ServerObject*>& list = find_or_add(cell).objects;
  if (list.empty()) ++occupied_;
  list.insert(std::upper_bound(list.begin(), list.end(), &o, by_id), &o);
  o.grid_cell_ = cell;
}

// The emptied cell keeps its key, because freeing the slot would cut the probe chains that run
// through it.
void ObjectGrid::erase(ServerObject& o) {
  const Cell* c = o.grid_cell_ == kNoCell ? nullptr : find(o.grid_cell_);
  o.grid_cell_ = kNoCell;
  if (!c) return;
  auto& list = const_cast<Cell*>(c)->objects;
  auto at = std::find(list.begin(), list.end(), &o);
  if (at == list.end()) return;
  list.erase(at);
  if (list.empty()) --occupied_;
}

void ObjectGrid::candidates(Vec3f min, Vec3f max, std::vector<const ServerObject*>& out) const {
  out.clear();
  size_t lists = 0;  // occupied cells met: more than one needs a sort
  auto take = [&](const Cell& c) {
    if (c.objects.empty()) return;
    out.insert(out.end(), c.objects.begin(), c.objects.end());
    ++lists;
  };
  if (!finite(min) || !finite(max)) {
    // A box without finite bounds: every object may be inside.
    for (const Cell& c : table_)
      if (c.key != kNoCell) take(c);
  } else {
    const int64_t x0 = cell_coord(min.x), x1 = cell_coord(max.x), y0 = cell_coord(min.y), y1 = cell_coord(max.y),
                  z0 = cell_coord(min.z), z1 = cell_coord(max.z);
    // Worked out as a double, since three sides of up to 2^21 cells overflow 64-bit signed
    // integers. A box from -5 to 5 spans cells -2 to 1 on each axis, 64 in all.
    const double cells = static_cast<double>(x1 - x0 + 1) * (y1 - y0 + 1) * (z1 - z0 + 1);
    if (x1 < x0 || y1 < y0 || z1 < z0) {
      // An empty box.
    } else if (cells > static_cast<double>(occupied_)) {
      // Fewer occupied cells than cells in the box: look at each occupied one.
      for (const Cell& c : table_) {
        if (c.key == kNoCell || c.key == kElsewhere || c.objects.empty()) continue;
        const int64_t x = static_cast<int64_t>(c.key >> 42) - kCellLimit,
                      y = static_cast<int64_t>((c.key >> 21) & 0x1fffff) - kCellLimit,
                      z = static_cast<int64_t>(c.key & 0x1fffff) - kCellLimit;
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1 && z >= z0 && z <= z1) take(c);
      }
    } else {
      for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y)
          for (int64_t z = z0; z <= z1; ++z)
            if (const Cell* c = find(pack(x, y, z))) take(*c);
    }
    // The branch for unbounded boxes has already met this cell in its table scan, so it is added
    // only here.
    if (const Cell* c = find(kElsewhere)) take(*c);
  }
  if (lists > 1) std::sort(out.begin(), out.end(), by_id);
}

}  // namespace qv
