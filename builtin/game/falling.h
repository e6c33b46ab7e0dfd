// Falling and attached nodes: nodes of the group `falling_node` without walkable support turn
// into the "__builtin:falling_node" entity, which falls and becomes the node again where it
// lands (keeping its metadata) or drops as items where it cannot; nodes of the group
// `attached_node` whose support is gone drop as items. The module's init registers the entity
// and runs check_for_falling after every dig and every placement.
#pragma once

#include <optional>

#include "engine/core/value.h"
#include "engine/server/server.h"

namespace qv::builtin {

inline constexpr const char* kFallingNodeEntityName = "__builtin:falling_node";

// The falling entity's record: the node it carries and its metadata as a table.
struct FallingNode {
  NodeInfo node;
  Value meta;  // NodeMeta::to_table() of the node when it started to fall (nil = none)
};

FallingNode* falling_node_entity(Server& server, ObjectHandle ref);

// Turns the node at pos into a falling entity (node removed, metadata carried); null handle
// when there is no node to take.
ObjectHandle spawn_falling_node(Server& server, Vec3s pos);
// Drops the node at pos as its items and removes it.
void drop_attached_node(Server& server, Vec3s pos);
// Checks pos and its neighbours, and onward from every node that fell or dropped, up to a
// limit of nodes per call; answers how many nodes fell or dropped.
int check_for_falling(Server& server, Vec3s pos);
// Whether the node at pos would fall (falling_node) or drop (attached_node) now.
bool lacks_support(Server& server, Vec3s pos);

EntityDef falling_node_entity_def();
void init_falling(ModContext& ctx);

}  // namespace qv::builtin
