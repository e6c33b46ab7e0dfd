/*
 * Turns an inventory location into its text form and reads that text back. Both functions spell
 * out the same prefixes, so a change to one needs the same change in the other. An Undefined
 * location is written as "undefined", which parse refuses.
 */
#include "engine/inventory/location.h"

#include "engine/core/text.h"

namespace qv {

std::string InventoryLocation::to_string() const {
  switch (type) {
    case Type::CurrentPlayer: return "current_player";
    case Type::Player: return "player:" + name;
    case Type::NodeMeta:
      return "nodemeta:" + std::to_string(pos.x) + "," + std::to_string(pos.y) + "," + std::to_string(pos.z);
    case Type::Detached: return "detached:" + name;
    case Type::Undefined: break;
  }
  return "undefined";
}

std::optional<InventoryLocation> InventoryLocation::parse(std::string_view text) {
  text = trim(text);
  if (text == "current_player") return current_player();
  if (starts_with(text, "player:") && text.size() > 7) return player(std::string(text.substr(7)));
  if (starts_with(text, "detached:") && text.size() > 9) return detached(std::string(text.substr(9)));
  if (starts_with(text, "nodemeta:")) {
    // The coordinates get parentheses for parse_node_pos, so "nodemeta:1,-2,30" is read as
    // "(1,-2,30)".
    auto p = parse_node_pos("(" + std::string(text.substr(9)) + ")");
    if (p) return node(*p);
  }
  return std::nullopt;
}

}  // namespace qv
