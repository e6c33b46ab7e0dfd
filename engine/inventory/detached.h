// Free-standing (detached) inventories: inventories held apart from any player or node, created
// by name with permission callbacks, optionally visible to one player only.
//
// A player action on one runs: allow_* (the count allowed; an absent callback allows all; 0
// refuses), then the change, then on_*. For a take, allow_take answering -1 is the endless take:
// the player gets a copy of the requested count and the slot stays full (creative lists, work
// tables). Callbacks run on the server thread and must not remove the inventory they are called for.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/inventory/inventory.h"

namespace qv {

class Server;

// What a player asks to do to a free-standing inventory. Move: from_list/from_index to
// to_list/to_index, `count` items. Put and take: list/index with `stack` (the items put, or the
// items asked for).
struct InventoryAction {
  enum class Kind { Move, Put, Take };
  Kind kind = Kind::Move;
  std::string from_list;
  int from_index = 0;
  std::string to_list;
  int to_index = 0;
  int count = 0;
  std::string list;
  int index = 0;
  ItemStack stack;
};

struct DetachedCallbacks {
  // Answer the count allowed (0 refuses; -1 from allow_take = endless take).
  std::function<int(Server&, const InventoryAction&, ObjectHandle player)> allow_move;
  std::function<int(Server&, const InventoryAction&, ObjectHandle player)> allow_put;
  std::function<int(Server&, const InventoryAction&, ObjectHandle player)> allow_take;
  // Run after the change, with the action as it happened (count/stack actually moved).
  std::function<void(Server&, const InventoryAction&, ObjectHandle player)> on_move;
  std::function<void(Server&, const InventoryAction&, ObjectHandle player)> on_put;
  std::function<void(Server&, const InventoryAction&, ObjectHandle player)> on_take;
};

struct DetachedInventory {
  std::string name;
  Inventory inventory;
  DetachedCallbacks callbacks;
  std::string player_name;  // "" = every player sees it
  bool visible_to(std::string_view player) const { return player_name.empty() || player_name == player; }
};

struct InventoryActionResult {
  bool ok = false;
  int count = 0;       // items moved, put or taken
  ItemStack stack;     // take: the items the player gets; put: the leftover the player keeps
  std::string reason;  // why it was refused
};

// The free-standing inventories of one server, by name.
class DetachedInventories {
 public:
  // Creates (or replaces) the named inventory and answers it.
  DetachedInventory& create(std::string name, DetachedCallbacks callbacks = {}, std::string player_name = "");
  bool remove(std::string_view name);
  DetachedInventory* get(std::string_view name);
  const DetachedInventory* get(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, std::unique_ptr<DetachedInventory>, std::less<>> items_;
};

// Player actions through the callbacks, as described at the top. `player_name` is checked against
// the inventory's visibility.
InventoryActionResult detached_take(Server& server, const Registry& reg, DetachedInventory& inv, ObjectHandle player,
                                    std::string_view player_name, std::string_view list, int index, int count);
InventoryActionResult detached_put(Server& server, const Registry& reg, DetachedInventory& inv, ObjectHandle player,
                                   std::string_view player_name, std::string_view list, int index, ItemStack stack);
InventoryActionResult detached_move(Server& server, const Registry& reg, DetachedInventory& inv, ObjectHandle player,
                                    std::string_view player_name, std::string_view from_list, int from_index,
                                    std::string_view to_list, int to_index, int count);

}  // namespace qv
