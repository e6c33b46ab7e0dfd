// Free-standing inventories of the server layer: create and remove named inventories held
// apart from players and nodes, with their allow/on callbacks, optionally shown to one player.
#pragma once

#include <string>

#include "engine/inventory/detached.h"
#include "engine/server/server.h"

namespace qv::builtin {

// Creates (or replaces) the inventory; an empty name is refused with null.
DetachedInventory* create_detached_inventory(Server& server, const std::string& name, DetachedCallbacks callbacks = {},
                                             const std::string& player_name = "");
bool remove_detached_inventory(Server& server, const std::string& name);
// The inventory, or null.
Inventory* get_detached_inventory(Server& server, const std::string& name);

}  // namespace qv::builtin
