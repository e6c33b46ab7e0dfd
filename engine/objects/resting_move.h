// RestingMove: the last move of an object's box that left it exactly where it was, with what that
// move depended on. move_box is a function of its inputs and of the nodes it reads, so the same
// inputs over unchanged nodes give the same result again: a body lying on the ground is not swept
// through the world every step. Nodes count as unchanged while the blocks holding them are the
// same blocks (serial) at the same shape version (content and param2).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/objects/physics.h"

namespace qv {

class Map;
class MapBlock;

// The inputs of one move of an object's box (its velocity and acceleration as the object holds them).
struct MoveKey {
  Vec3f pos, vel, accel;
  float dtime = 0;
  Box box;
  float stepheight = 0;
  bool operator==(const MoveKey&) const;  // bit for bit
};

class RestingMove {
 public:
  // Keeps the move when it read the nodes of `read` (at most 2×2×2 blocks) and ended with the
  // object's position and velocity as they were before it; forgets any earlier move otherwise.
  void remember(const Map& map, const MoveKey& key, const NodeRange& read, Vec3f pos_after, Vec3f vel_after,
                const CollisionMoveResult& result);
  // The kept result when `key` is the kept move's and none of the blocks it read has changed.
  const CollisionMoveResult* recall(const Map& map, const MoveKey& key);
  void forget() { kept_.reset(); }
  // The kept result (what recall answers), null when none.
  const CollisionMoveResult* kept() const { return kept_ ? &kept_->result : nullptr; }

 private:
  struct Stamp {
    BlockPos pos;
    const MapBlock* block = nullptr;  // valid while the map's block set stays the same
    uint64_t serial = 0, shape_version = 0;
  };
  struct Kept {
    MoveKey key;
    CollisionMoveResult result;
    std::array<Stamp, 8> stamps;
    int count = 0;
    uint64_t block_set_version = 0;
  };
  std::optional<Kept> kept_;
  bool unchanged(const Map& map, Kept& k) const;
};

}  // namespace qv
