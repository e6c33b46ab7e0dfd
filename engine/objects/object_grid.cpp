#include "engine/objects/object_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/object.h"

namespace qv {
namespace {

// Cell coordinates are kept within 21 bits; far-away positions share the border cells.
constexpr int64_t kCellLimit = (1 << 20) - 1;
const uint64_t kElsewhere = ObjectGrid::kNoCell - 1;  // the cell of positions that are not finite

int64_t cell_coord(float v) {
  const double c = std::floor(static_cast<double>(v) / ObjectGrid::kCellSize);
  return static_cast<int64_t>(std::clamp(c, static_cast<double>(-kCellLimit), static_cast<double>(kCellLimit)));
}

uint64_t pack(int64_t x, int64_t y, int64_t z) {
  auto bits = [](int64_t c) { return static_cast<uint64_t>(c + kCellLimit) & 0x1fffff; };
  return (bits(x) << 42) | (bits(y) << 21) | bits(z);
}

bool finite(Vec3f p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

uint64_t ObjectGrid::cell_of(Vec3f p) {
  if (!finite(p)) return kElsewhere;
  return pack(cell_coord(p.x), cell_coord(p.y), cell_coord(p.z));
}

void ObjectGrid::place(ServerObject& o) {
  const uint64_t cell = cell_of(o.pos_);
  if (cell == o.grid_cell_) return;
  erase(o);
  cells_[cell].push_back(&o);
  o.grid_cell_ = cell;
}

void ObjectGrid::erase(ServerObject& o) {
  auto it = cells_.find(o.grid_cell_);
  o.grid_cell_ = kNoCell;
  if (it == cells_.end()) return;
  auto& list = it->second;
  auto at = std::find(list.begin(), list.end(), &o);
  if (at == list.end()) return;
  *at = list.back();
  list.pop_back();
  if (list.empty()) cells_.erase(it);
}

std::vector<const ServerObject*> ObjectGrid::candidates(Vec3f min, Vec3f max) const {
  std::vector<const ServerObject*> out;
  auto take = [&out](const std::vector<const ServerObject*>& list) { out.insert(out.end(), list.begin(), list.end()); };
  if (!finite(min) || !finite(max)) {
    // A box without finite bounds: every object may be inside.
    for (const auto& [cell, list] : cells_) take(list);
  } else {
    const int64_t x0 = cell_coord(min.x), x1 = cell_coord(max.x), y0 = cell_coord(min.y), y1 = cell_coord(max.y),
                  z0 = cell_coord(min.z), z1 = cell_coord(max.z);
    const double cells = static_cast<double>(x1 - x0 + 1) * (y1 - y0 + 1) * (z1 - z0 + 1);
    if (x1 < x0 || y1 < y0 || z1 < z0) {
      // An empty box.
    } else if (cells > static_cast<double>(cells_.size())) {
      // Fewer occupied cells than cells in the box: look at each occupied one.
      for (const auto& [cell, list] : cells_) {
        if (cell == kElsewhere) continue;
        const int64_t x = static_cast<int64_t>(cell >> 42) - kCellLimit,
                      y = static_cast<int64_t>((cell >> 21) & 0x1fffff) - kCellLimit,
                      z = static_cast<int64_t>(cell & 0x1fffff) - kCellLimit;
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1 && z >= z0 && z <= z1) take(list);
      }
    } else {
      for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y)
          for (int64_t z = z0; z <= z1; ++z)
            if (auto it = cells_.find(pack(x, y, z)); it != cells_.end()) take(it->second);
    }
    if (auto it = cells_.find(kElsewhere); it != cells_.end()) take(it->second);
  }
  std::sort(out.begin(), out.end(), [](const ServerObject* a, const ServerObject* b) { return a->ref().id < b->ref().id; });
  return out;
}

}  // namespace qv
