/*
 * Passes creation, removal and lookup on to the server's store of detached inventories, adding the
 * refusal of empty names and the step from a detached object to its inventory.
 */
#include "builtin/game/detached.h"

namespace qv::builtin {

DetachedInventory* create_detached_inventory(Server& server, const std::string& name, DetachedCallbacks callbacks,
                                             const std::string& player_name) {
  if (name.empty()) return nullptr;
  return &server.detached().create(name, std::move(callbacks), player_name);
}

bool remove_detached_inventory(Server& server, const std::string& name) { return server.detached().remove(name); }

Inventory* get_detached_inventory(Server& server, const std::string& name) {
  DetachedInventory* d = server.detached().get(name);
  // The pointer leads into the detached object and must not be used after that object is removed.
  return d ? &d->inventory : nullptr;
}

}  // namespace qv::builtin
