/*
 * Keeps a map from name to inventory and carries out player takes, puts and moves on its entries.
 * Each action checks visibility first, looks up its lists, fills an InventoryAction, asks the
 * allow callback, makes the change and then tells the on callback the real amount. One action
 * object serves both callbacks, with its count overwritten in between. A refusal returns before
 * the on callback runs.
 */
#include "engine/inventory/detached.h"

#include <algorithm>

namespace qv {

namespace {

InventoryActionResult refuse(std::string why) { return {false, 0, {}, std::move(why)}; }

// A put receives its stack by value, so a refusal has to return it in the result; otherwise the
// caller would have nothing to give back to the player.
InventoryActionResult refuse_put(ItemStack back, std::string why) {
  return {false, 0, std::move(back), std::move(why)};
}

}  // namespace

DetachedInventory& DetachedInventories::create(std::string name, DetachedCallbacks callbacks, std::string player_name) {
  auto inv = std::make_unique<DetachedInventory>();
  // Copied rather than moved, because name is needed again as the map key below.
  inv->name = name;
  inv->callbacks = std::move(callbacks);
  inv->player_name = std::move(player_name);
  auto& slot = items_[name];
  // Assigning over an existing entry destroys the old inventory, so pointers and references to it
  // end here. Entries are held by unique_ptr, so adding or removing other names does not move this
  // one.
  slot = std::move(inv);
  return *slot;
}

bool DetachedInventories::remove(std::string_view name) {
  // The map's std::less<> allows a lookup by string_view without building a std::string.
  auto it = items_.find(name);
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

DetachedInventory* DetachedInventories::get(std::string_view name) {
  auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second.get();
}

const DetachedInventory* DetachedInventories::get(std::string_view name) const {
  auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second.get();
}

std::vector<std::string> DetachedInventories::names() const {
  std::vector<std::string> out;
  for (const auto& [n, _] : items_) out.push_back(n);
  return out;
}

InventoryActionResult detached_take(Server& server, const Registry& /*reg*/, DetachedInventory& inv, ObjectHandle player,
                                    std::string_view player_name, std::string_view list, int index, int count) {
  if (!inv.visible_to(player_name)) return refuse("not visible to this player");
  InventoryList* l = inv.inventory.get_list(list);
  if (!l || index < 0 || index >= l->size()) return refuse("no such slot");
  const ItemStack& slot = l->get_stack(index);
  if (slot.empty()) return refuse("nothing to take");
  // A request of zero, below zero or above the stack means the whole stack: with 20 in the slot, 0
  // and 50 both become 20, while 5 stays 5.
  if (count <= 0 || count > slot.count) count = slot.count;
  InventoryAction action{.kind = InventoryAction::Kind::Take,
                         .count = count,
                         .list = std::string(list),
                         .index = index,
                         .stack = slot.peek_item(count)};
  int allowed = inv.callbacks.allow_take ? inv.callbacks.allow_take(server, action, player) : count;
  // -1 passes on to the endless branch; lower numbers refuse just as 0 does.
  if (allowed == 0 || allowed < -1) return refuse("take refused");
  ItemStack taken;
  if (allowed == -1) {
    taken = slot.peek_item(count);  // endless: a copy, the slot stays full
  } else {
    // The callback can lower the request but not raise it: for 10 asked, an answer of 4 takes 4
    // and an answer of 99 takes 10.
    taken = l->take_item(index, std::min(allowed, count));
  }
  action.count = taken.count;
  action.stack = taken;
  if (inv.callbacks.on_take) inv.callbacks.on_take(server, action, player);
  return {true, taken.count, taken, ""};
}

InventoryActionResult detached_put(Server& server, const Registry& reg, DetachedInventory& inv, ObjectHandle player,
                                   std::string_view player_name, std::string_view list, int index, ItemStack stack) {
  if (!inv.visible_to(player_name)) return refuse_put(std::move(stack), "not visible to this player");
  InventoryList* l = inv.inventory.get_list(list);
  if (!l || index < 0 || index >= l->size()) return refuse_put(std::move(stack), "no such slot");
  // Plain refuse is enough here, as there are no items to hand back.
  if (stack.empty()) return refuse("nothing to put");
  InventoryAction action{.kind = InventoryAction::Kind::Put,
                         .count = stack.count,
                         .list = std::string(list),
                         .index = index,
                         .stack = stack};
  int allowed = inv.callbacks.allow_put ? inv.callbacks.allow_put(server, action, player) : stack.count;
  // For a put, -1 means the whole stack; anything lower is refused on the next line.
  if (allowed == -1) allowed = stack.count;
  if (allowed <= 0) return refuse_put(std::move(stack), "put refused");
  // Splits off the allowed part. Say the player offers 30, the callback allows 20 and the slot has
  // room for 15: putting holds 20, stack keeps 10, leftover is 5 and put is 15.
  ItemStack putting = stack.take_item(std::min(allowed, stack.count));
  ItemStack leftover = l->add_item_at(reg, index, putting);
  int put = putting.count - leftover.count;
  // What did not fit rejoins what was not allowed, so the result carries one remainder: 10 + 5 =
  // 15 in the example above.
  stack.add_item(reg, leftover);
  if (put == 0) return refuse_put(std::move(stack), "the slot has no room");
  action.count = put;
  // on_put must see only what landed in the slot, not the amount first asked for.
  action.stack = putting.peek_item(put);
  if (inv.callbacks.on_put) inv.callbacks.on_put(server, action, player);
  return {true, put, std::move(stack), ""};
}

InventoryActionResult detached_move(Server& server, const Registry& reg, DetachedInventory& inv, ObjectHandle player,
                                    std::string_view player_name, std::string_view from_list, int from_index,
                                    std::string_view to_list, int to_index, int count) {
  if (!inv.visible_to(player_name)) return refuse("not visible to this player");
  InventoryList* from = inv.inventory.get_list(from_list);
  InventoryList* to = inv.inventory.get_list(to_list);
  if (!from || !to) return refuse("no such list");
  // An index out of range reads as the shared empty stack, so it ends as "nothing to move". The
  // target index is checked later, in move_stack.
  const ItemStack& src = from->get_stack(from_index);
  if (src.empty()) return refuse("nothing to move");
  if (count <= 0 || count > src.count) count = src.count;
  InventoryAction action{.kind = InventoryAction::Kind::Move,
                         .from_list = std::string(from_list),
                         .from_index = from_index,
                         .to_list = std::string(to_list),
                         .to_index = to_index,
                         .count = count};
  int allowed = inv.callbacks.allow_move ? inv.callbacks.allow_move(server, action, player) : count;
  if (allowed == -1) allowed = count;
  if (allowed <= 0) return refuse("move refused");
  // A reduced count also decides whether a swap is possible: if 4 of 10 are allowed and the target
  // holds another item, move_stack refuses, because it swaps whole stacks only.
  MoveResult m = move_stack(reg, *from, from_index, *to, to_index, std::min(allowed, count));
  if (!m.ok()) return refuse(m.reason);
  action.count = m.moved;
  if (inv.callbacks.on_move) inv.callbacks.on_move(server, action, player);
  return {true, m.moved, {}, ""};
}

}  // namespace qv
