// What the server layer's built-in entities (dropped items, falling nodes) share: finding one of
// them by handle and the base of their definitions.
#pragma once

#include <string_view>

#include "engine/server/server.h"

namespace qv::builtin {

// The entity behind ref when it is one of the given name; null otherwise (or when removed).
EntityObject* entity_named(Server& server, ObjectHandle ref, std::string_view name);

// A built-in entity drawn as an item ("wielditem"): 1 hp, physical with the given box, passing
// through other objects, its first texture set later from what it carries.
EntityDef wielditem_entity_def(const Box& box, v2f visual_size);

}  // namespace qv::builtin
