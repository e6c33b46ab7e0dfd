// The registration module: registering an item by its type, tables of definitions in one loop,
// and lookups over what is registered (items of a group). Event-list registration itself is
// the server's (Server::add_callback / ModContext::on).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/content/registry.h"

namespace qv::builtin {

struct NamedDef {
  std::string name;
  ItemDef def;
};

// Registers by def.type: nodes, tools, and everything else as a craft item.
RegResult register_item(Registry& reg, std::string name, ItemDef def);
// Registers each entry; answers the failures' messages (empty when all succeeded).
std::vector<std::string> register_items(Registry& reg, std::span<const NamedDef> defs);
// Names of the registered items with the group (rating ≠ 0), in registration order.
std::vector<std::string> items_in_group(const Registry& reg, std::string_view group);

}  // namespace qv::builtin
