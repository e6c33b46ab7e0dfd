// StepBoxes: the collision boxes of the objects that others collide with, as they stand at the
// start of a step, by cubic grid cell. A box is listed in every cell it overlaps. Built once a
// step into flat arrays (an open-addressing table from cell to a run of box indices), so asking
// for the boxes near a moving body costs one probe per cell and no allocation once warm.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/objects/physics.h"

namespace qv {

// The grid cells a box covers, inclusive, by axis.
struct CellRange {
  int lo[3], hi[3];
};

class StepBoxes {
 public:
  static constexpr float kCellSize = 4.0f;

  void clear() { boxes_.clear(); }
  void add(const ObjectBox& b) { boxes_.push_back(b); }
  // Indexes the boxes added since clear(); call before near().
  void build();
  // The boxes other than self's that overlap area, each once, in the order of the cells (x, then
  // y, then z ascending) and within a cell in the order they were added. Replaces out's content.
  void near(const Aabb& area, ObjectHandle self, std::vector<ObjectBox>& out) const;

 private:
  struct Slot {
    uint64_t cell;
    uint32_t begin, count;  // the run in members_
  };
  std::vector<ObjectBox> boxes_;
  std::vector<Slot> slots_;          // power-of-two size, at most half full
  std::vector<ObjectBox> members_;   // the boxes grouped by cell, in the order added within a cell
  std::vector<CellRange> ranges_;    // scratch for build(): the cells of each box
  std::vector<uint32_t> entry_slot_;  // scratch for build(): the slot of each (box, cell) pair
  const Slot* find(uint64_t cell) const;
};

}  // namespace qv
