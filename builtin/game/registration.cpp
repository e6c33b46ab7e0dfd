/*
 * Thin helpers over the registry that pick the register call from an item's type, load whole
 * tables and search by group.
 */
#include "builtin/game/registration.h"

namespace qv::builtin {

RegResult register_item(Registry& reg, std::string name, ItemDef def) {
  switch (def.type) {
    case ItemDef::Type::Node: return reg.register_node(std::move(name), std::move(def));
    case ItemDef::Type::Tool: return reg.register_tool(std::move(name), std::move(def));
    default: return reg.register_craftitem(std::move(name), std::move(def));
  }
}

std::vector<std::string> register_items(Registry& reg, std::span<const NamedDef> defs) {
  std::vector<std::string> errors;
  // A failed entry does not stop the loop: later ones are still tried and earlier ones stay
  // registered.
  for (const auto& d : defs)
    if (RegResult r = register_item(reg, d.name, d.def); !r) errors.push_back(d.name + ": " + r.error);
  return errors;
}

std::vector<std::string> items_in_group(const Registry& reg, std::string_view group) {
  std::vector<std::string> out;
  for (const ItemDef* d : reg.all_items()) {
    auto it = d->groups.find(std::string(group));
    // A group stored with 0 counts as absent, while a negative rating counts as membership.
    if (it != d->groups.end() && it->second != 0) out.push_back(d->name);
  }
  return out;
}

}  // namespace qv::builtin
