// MapHooks: how the world tells its owner about node changes. The world never calls node
// definitions itself; the server implements these by calling the definitions' callbacks.
//
// Order on set_node: on_destruct(pos) while the old node is still there, the write (metadata
// and timer cleared), on_construct(pos), after_destruct(pos, oldnode), then on_node_changed.
// swap_node calls only on_node_changed; liquid flow calls on_flood before washing a floodable
// node away (true keeps the node) and on_node_changed for each change. Bulk writes call nothing.
// Hooks may call set_node; see Map::set_node for the nesting rule.
#pragma once

#include "engine/core/pos.h"
#include "engine/world/node.h"

namespace qv {

class MapHooks {
 public:
  virtual ~MapHooks() = default;
  virtual void on_construct(Vec3s /*pos*/) {}
  virtual void on_destruct(Vec3s /*pos*/) {}
  virtual void after_destruct(Vec3s /*pos*/, Node /*oldnode*/) {}
  // True stops the flood: the node stays.
  virtual bool on_flood(Vec3s /*pos*/, Node /*oldnode*/, Node /*newnode*/) { return false; }
  // After every hooked change (set, swap, remove, liquid flow): falling nodes, bookkeeping.
  virtual void on_node_changed(Vec3s /*pos*/, Node /*oldnode*/, Node /*newnode*/) {}
};

}  // namespace qv
