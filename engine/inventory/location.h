// Inventory locations: where an inventory lives (a player, a node's metadata, a free-standing
// inventory by name), with the text form forms use: "current_player", "player:<name>",
// "nodemeta:<x>,<y>,<z>", "detached:<name>".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/pos.h"

namespace qv {

struct InventoryLocation {
  enum class Type { Undefined, CurrentPlayer, Player, NodeMeta, Detached };
  Type type = Type::Undefined;
  std::string name;  // player or free-standing inventory name
  Vec3s pos;         // node position for NodeMeta

  static InventoryLocation current_player() { return {Type::CurrentPlayer, "", {}}; }
  static InventoryLocation player(std::string n) { return {Type::Player, std::move(n), {}}; }
  static InventoryLocation node(Vec3s p) { return {Type::NodeMeta, "", p}; }
  static InventoryLocation detached(std::string n) { return {Type::Detached, std::move(n), {}}; }

  std::string to_string() const;
  // nullopt for malformed text or an empty name.
  static std::optional<InventoryLocation> parse(std::string_view text);
  bool operator==(const InventoryLocation&) const = default;
};

}  // namespace qv
