// ObjectGrid: the object manager's spatial index, a hash grid of cubic cells holding object ids,
// for radius and box queries that look only at the cells they overlap. Positions that are not
// finite go to one cell of their own that every query looks at; callers test each candidate's
// exact position.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/pos.h"

namespace qv {

class ServerObject;

class ObjectGrid {
 public:
  static constexpr float kCellSize = 4.0f;
  static constexpr uint64_t kNoCell = ~uint64_t{0};

  // The cell of a position.
  static uint64_t cell_of(Vec3f p);
  // Puts an object in the cell of its position (after it moved, or when it is new).
  void place(ServerObject& o);
  void erase(ServerObject& o);
  // The objects in the cells the box overlaps, by id ascending (creation order).
  std::vector<const ServerObject*> candidates(Vec3f min, Vec3f max) const;

 private:
  std::unordered_map<uint64_t, std::vector<const ServerObject*>> cells_;
};

}  // namespace qv
