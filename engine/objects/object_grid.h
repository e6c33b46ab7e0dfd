// ObjectGrid: the object manager's spatial index, a hash grid of cubic cells holding object ids,
// for radius and box queries that look only at the cells they overlap. Positions that are not
// finite go to one cell of their own that every query looks at; callers test each candidate's
// exact position.
//
// The cells live in one open-addressing table (linear probing, a power-of-two size); a cell
// that empties keeps its room for the next object to enter it, and empty cells are let go when
// the table would grow. Each cell keeps its objects by id ascending, so a query that meets one
// occupied cell answers in id order without a sort.
#pragma once

#include <cstdint>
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
  // Counts every placing of a player, moved or not, so a copy of the players' positions can
  // tell it is out of date.
  uint64_t player_places() const { return player_places_; }
  // The objects in the cells the box overlaps, by id ascending (creation order), into `out`
  // (emptied first).
  void candidates(Vec3f min, Vec3f max, std::vector<const ServerObject*>& out) const;

 private:
  struct Cell {
    uint64_t key = kNoCell;  // kNoCell: a free slot
    std::vector<const ServerObject*> objects;  // by id ascending
  };
  size_t home_of(uint64_t key) const;
  const Cell* find(uint64_t key) const;
  Cell& find_or_add(uint64_t key);
  // Rebuilds the table without its empty cells, large enough for `cells` more.
  void rebuild(size_t cells);

  std::vector<Cell> table_;
  int shift_ = 64;        // home slot: the top bits of the key's hash
  size_t keys_ = 0;       // slots holding a cell, empty or not
  size_t occupied_ = 0;   // cells holding objects
  uint64_t player_places_ = 0;
};

}  // namespace qv
