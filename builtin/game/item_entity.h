// The dropped-item entity "__builtin:item": a stack lying in the world. It falls and collides,
// slows by friction (slides on `slippery` nodes), drifts with flowing liquids, burns in lava,
// merges with nearby stacks of the same item, despawns after the setting `item_entity_ttl`
// (900 s; 0 or less never) and is taken into a player's "main" when punched.
//
// Game code reads and writes the entity's record through item_entity(): `itemstring` ("" once
// taken), `physical_state` (true while it collides; goes with the object's physical property)
// and `collect` (set by explosions on the stacks they eject).
#pragma once

#include <string>

#include "engine/inventory/stack.h"
#include "engine/server/server.h"

namespace qv::builtin {

inline constexpr const char* kItemEntityName = "__builtin:item";

struct ItemEntity {
  std::string itemstring;
  bool physical_state = true;
  bool collect = false;
  float age = 0;  // seconds since it was dropped (kept while stored)
  // The itemstring last found to hold a full stack (a tool, say), which no other can join: a
  // resting stack is not read again every step while it stays the same.
  std::string full_itemstring;
};

// The record of a live dropped item; null for other objects and stale handles.
ItemEntity* item_entity(Server& server, ObjectHandle ref);
// Replaces the carried stack (an empty stack leaves itemstring "").
void set_item(Server& server, ObjectHandle ref, const ItemStack& stack);
// Turns collision on or off together with physical_state.
void set_item_physical(Server& server, ObjectHandle ref, bool on);
// Spawns a dropped item carrying the stack; a null handle when it cannot be created.
ObjectHandle spawn_item_entity(Server& server, Vec3f pos, const ItemStack& stack);

// The entity definition (registered by the module's init).
EntityDef item_entity_def();
void init_item_entity(ModContext& ctx);

}  // namespace qv::builtin
