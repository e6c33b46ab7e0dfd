// Movement and collision of boxes through the world: a pure function of its inputs.
//
// move_box advances an object's position and velocity by dtime: velocity gains accel × dtime,
// then the collision box sweeps along the motion one axis at a time (Y, then X, then Z) and
// stops flush against the collision boxes of walkable nodes (and of other physical objects
// when given). Nodes are gathered one cell beyond the swept box on every side, since a box may
// reach past its own cell. A blocked axis has its velocity set to exactly 0 — so on landing the vertical
// velocity is 0 — and the other axes keep moving (sliding along walls). When a horizontal move
// is blocked while standing, the move is tried again raised by up to stepheight and kept when it
// gets further (stepping up stairs and slabs). Without collide the box moves freely.
// Unloaded ("ignore") nodes count as solid full nodes so nothing falls out of the loaded world.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/content/defs.h"
#include "engine/core/handle.h"
#include "engine/core/pos.h"

namespace qv {

class Map;
class Registry;

// An axis-aligned box in world coordinates.
struct Aabb {
  Vec3f min, max;
  static Aabb at(Vec3f pos, const Box& b) { return {{pos.x + b.x1, pos.y + b.y1, pos.z + b.z1}, {pos.x + b.x2, pos.y + b.y2, pos.z + b.z2}}; }
  bool overlaps(const Aabb& o) const {
    return min.x < o.max.x && max.x > o.min.x && min.y < o.max.y && max.y > o.min.y && min.z < o.max.z && max.z > o.min.z;
  }
};

struct NodeCollisionBox {
  Aabb box;
  Vec3s node;
};

// What move_box asks of the world: the collision boxes of walkable nodes.
class CollisionWorld {
 public:
  virtual ~CollisionWorld() = default;
  // Appends the world-coordinate boxes of the nodes from min to max (inclusive); with `within`,
  // only the boxes that overlap it.
  virtual void collect_boxes(Vec3s min, Vec3s max, std::vector<NodeCollisionBox>& out,
                             const Aabb* within = nullptr) const = 0;
};

// A CollisionWorld over a Map: walkable nodes' collision_box, else node_box, else the full node;
// "leveled" boxes take their height from the node's level; facedir and wallmounted boxes turn
// with param2; "connected" boxes add the arm of each side whose neighbour they connect to. Build it once per registry; it keeps references to both.
class MapCollisionWorld final : public CollisionWorld {
 public:
  MapCollisionWorld(const Map& map, const Registry& reg);
  ~MapCollisionWorld() override;
  void collect_boxes(Vec3s min, Vec3s max, std::vector<NodeCollisionBox>& out,
                     const Aabb* within = nullptr) const override;

 private:
  struct Shape;
  const Map& map_;
  const Registry& reg_;
  std::vector<Shape> shapes_;  // by content id
  // How far any node's boxes reach past its own cell, towards -x, -y, -z and +x, +y, +z: cells
  // farther than this from a query box cannot touch it.
  float reach_neg_[3] = {0, 0, 0}, reach_pos_[3] = {0, 0, 0};
  void widen_reach(const Box& b);
};

// The boxes of one node (relative to its centre) as MapCollisionWorld uses them.
std::vector<Box> node_collision_boxes(const NodeDef& def, uint8_t param2);

// The boxes (relative to its centre) a node at pos is pointed at with when its selection shape
// (selection_box, else node_box) is a connected node box: the fixed part and the arm of each side
// whose neighbour it connects to. Nothing for every other node, which is pointed at as a whole cube.
std::optional<std::vector<Box>> connected_selection_boxes(const Map& map, const Registry& reg, Vec3s pos);

// Another physical object's box, for object collisions.
struct ObjectBox {
  Aabb box;
  ObjectHandle ref;
};

struct Collision {
  enum class Type { Node, Object } type = Type::Node;
  int axis = 1;  // 0 x, 1 y, 2 z
  Vec3s node;    // Node
  ObjectHandle object;
  Vec3f old_velocity, new_velocity;
};

struct CollisionMoveResult {
  bool touching_ground = false;
  bool collides = false;
  bool standing_on_object = false;
  std::vector<Collision> collisions;
};

struct MoveInput {
  Box box;                // collision box relative to pos
  float stepheight = 0;
  bool collide = true;    // false: passes through everything
  std::span<const ObjectBox> objects = {};
  ObjectHandle self;         // skipped among objects
};

CollisionMoveResult move_box(const CollisionWorld& world, const MoveInput& in, Vec3f& pos, Vec3f& vel, Vec3f accel,
                             float dtime);
// The same into `res`, reusing its storage (a caller moving many bodies keeps one result).
void move_box(const CollisionWorld& world, const MoveInput& in, Vec3f& pos, Vec3f& vel, Vec3f accel, float dtime,
              CollisionMoveResult& res);

// The nodes (inclusive) whose content and param2 move_box reads for this move; none when the move
// takes more than one pass or collides with nothing.
struct NodeRange {
  Vec3s min, max;
};
std::optional<NodeRange> move_read_range(const MoveInput& in, Vec3f pos, Vec3f vel, Vec3f accel, float dtime);

}  // namespace qv
