// Inventory moves by players, with the permission callbacks of node and free-standing
// inventories: allow_* decides the count (0 refuses; a take answered -1 copies the stack and
// leaves the source as it was), the change happens, then on_* runs with what moved.
// A move onto a slot of another inventory that holds a different item swaps the two stacks only
// when both sides' rules let both stacks through, and then both sides' callbacks run.
// Only player actions fire these callbacks; mods changing inventories directly fire nothing.
#include <algorithm>

#include "engine/server/server.h"
#include "engine/world/node_meta.h"

namespace qv {
namespace {

// One end of a move: which inventory, and whose callbacks apply.
struct Side {
  InventoryLocation loc;
  Inventory* inv = nullptr;
  const NodeDef* node = nullptr;       // node inventories
  DetachedInventory* detached = nullptr;
};

// The count a side's take rule allows of `stack` from a slot (no rule: all of it).
int ask_take(Server& server, const Side& side, const std::string& list, int index, const ItemStack& stack,
             ObjectHandle player) {
  if (side.node && side.node->allow_metadata_inventory_take)
    return side.node->allow_metadata_inventory_take(server, side.loc.pos, list, index, stack, player);
  if (side.detached && side.detached->callbacks.allow_take)
    return side.detached->callbacks.allow_take(
        server, {InventoryAction::Kind::Take, "", 0, "", 0, stack.count, list, index, stack}, player);
  return stack.count;
}

// The count a side's put rule allows of `stack` into a slot (no rule: all of it).
int ask_put(Server& server, const Side& side, const std::string& list, int index, const ItemStack& stack,
            ObjectHandle player) {
  if (side.node && side.node->allow_metadata_inventory_put)
    return side.node->allow_metadata_inventory_put(server, side.loc.pos, list, index, stack, player);
  if (side.detached && side.detached->callbacks.allow_put)
    return side.detached->callbacks.allow_put(
        server, {InventoryAction::Kind::Put, "", 0, "", 0, stack.count, list, index, stack}, player);
  return stack.count;
}

void after_take(Server& server, const Side& side, const std::string& list, int index, const ItemStack& stack,
                ObjectHandle player) {
  if (side.node && side.node->on_metadata_inventory_take)
    side.node->on_metadata_inventory_take(server, side.loc.pos, list, index, stack, player);
  else if (side.detached && side.detached->callbacks.on_take)
    side.detached->callbacks.on_take(server, {InventoryAction::Kind::Take, "", 0, "", 0, stack.count, list, index, stack},
                                     player);
}

void after_put(Server& server, const Side& side, const std::string& list, int index, const ItemStack& stack,
               ObjectHandle player) {
  if (side.node && side.node->on_metadata_inventory_put)
    side.node->on_metadata_inventory_put(server, side.loc.pos, list, index, stack, player);
  else if (side.detached && side.detached->callbacks.on_put)
    side.detached->callbacks.on_put(server, {InventoryAction::Kind::Put, "", 0, "", 0, stack.count, list, index, stack},
                                    player);
}

}  // namespace

Inventory* Server::inventory_at(ObjectHandle player, const InventoryLocation& loc) {
  auto* p = objects_->get_player(player);
  if (!p) return nullptr;
  switch (loc.type) {
    case InventoryLocation::Type::CurrentPlayer:
      return &p->inventory();
    case InventoryLocation::Type::Player:
      // A player reaches only its own inventory.
      return loc.name == p->name() ? &p->inventory() : nullptr;
    case InventoryLocation::Type::NodeMeta: {
      if (!within_reach(*p, loc.pos, p->get_wielded_item())) return nullptr;
      NodeMeta* m = map_->meta(loc.pos);
      return m ? &m->inventory() : nullptr;
    }
    case InventoryLocation::Type::Detached: {
      DetachedInventory* d = detached_.get(loc.name);
      return d && d->visible_to(p->name()) ? &d->inventory : nullptr;
    }
    case InventoryLocation::Type::Undefined:
      break;
  }
  return nullptr;
}

ActionResult Server::inventory_move(ObjectHandle player, const InventoryLocation& from, const std::string& from_list,
                                    int from_index, const InventoryLocation& to, const std::string& to_list,
                                    int to_index, int count) {
  auto* p = objects_->get_player(player);
  if (!p) return ActionResult::fail("no such player");
  // Whatever the move did to the craft grid shows in the craft preview at once.
  struct ShowCraftPreview {
    Server& server;
    ObjectHandle player;
    ~ShowCraftPreview() { server.update_craft_preview(player); }
  } show_preview{*this, player};
  auto side = [&](const InventoryLocation& loc) {
    Side s{loc, inventory_at(player, loc)};
    if (loc.type == InventoryLocation::Type::NodeMeta) s.node = def_at(loc.pos);
    if (loc.type == InventoryLocation::Type::Detached) s.detached = detached_.get(loc.name);
    return s;
  };
  Side src = side(from), dst = side(to);
  if (!src.inv || !dst.inv) return ActionResult::fail("the inventory is not reachable");
  InventoryList* sl = src.inv->get_list(from_list);
  InventoryList* dl = dst.inv->get_list(to_list);
  if (!sl || !dl) return ActionResult::fail("no such inventory list");
  const ItemStack have = sl->get_stack(from_index);
  if (have.empty()) return ActionResult::fail("the slot is empty");
  if (from_index < 0 || from_index >= sl->size() || to_index < 0 || to_index >= dl->size())
    return ActionResult::fail("no such slot");
  Inventory* own = &p->inventory();
  if (dst.inv == own && to_list == "craftpreview") return ActionResult::fail("the craft preview takes no items");
  if (src.inv == own && from_list == "craftpreview") {
    if (dst.inv != own) return ActionResult::fail("crafted items go into the player's own inventory");
    return take_crafted(player, to_list, to_index, count);
  }
  count = count <= 0 ? have.count : std::min(count, have.count);

  if (src.inv == dst.inv) {
    // A move inside one inventory asks allow_move only.
    int allowed = count;
    InventoryAction act{InventoryAction::Kind::Move, from_list, from_index, to_list, to_index, count, "", 0, {}};
    if (src.node && src.node->allow_metadata_inventory_move)
      allowed = src.node->allow_metadata_inventory_move(*this, from.pos, from_list, from_index, to_list, to_index,
                                                        count, player);
    else if (src.detached && src.detached->callbacks.allow_move)
      allowed = src.detached->callbacks.allow_move(*this, act, player);
    if (allowed <= 0) return ActionResult::fail("the move is not allowed");
    count = std::min(count, allowed);
    MoveResult mr = move_stack(registry_, *sl, from_index, *dl, to_index, count);
    if (!mr.ok()) return ActionResult::fail(mr.reason.empty() ? "nothing moved" : mr.reason);
    act.count = mr.moved;
    if (src.node && src.node->on_metadata_inventory_move) {
      map_->mark_modified(from.pos);
      src.node->on_metadata_inventory_move(*this, from.pos, from_list, from_index, to_list, to_index, mr.moved, player);
    } else if (src.node) {
      map_->mark_modified(from.pos);
    } else if (src.detached && src.detached->callbacks.on_move) {
      src.detached->callbacks.on_move(*this, act, player);
    }
    return ActionResult::success();
  }

  // Between two inventories: a take from the source and a put into the destination.
  ItemStack moving = have.peek_item(count);
  int allowed_take = ask_take(*this, src, from_list, from_index, moving, player);
  if (allowed_take == 0) return ActionResult::fail("taking is not allowed");
  // -1 is the endless take of node and free-standing inventories alike: the source keeps its stack.
  const bool endless = allowed_take < 0;
  if (allowed_take > 0) count = std::min(count, allowed_take);
  moving = have.peek_item(count);
  int allowed_put = ask_put(*this, dst, to_list, to_index, moving, player);
  if (allowed_put <= 0) return ActionResult::fail("putting is not allowed");
  count = std::min(count, allowed_put);
  moving = have.peek_item(count);

  // Onto a slot holding another item the two stacks swap, which is a take and a put on each side:
  // the destination must let its occupant out and the source must take it in, whole.
  const ItemStack occupant = dl->get_stack(to_index);
  const bool swap = !occupant.empty() && !occupant.stacks_with(moving);
  if (swap) {
    if (endless || count != have.count) return ActionResult::fail("the target slot holds another item");
    if (ask_take(*this, dst, to_list, to_index, occupant, player) < occupant.count)
      return ActionResult::fail("the occupant of the target slot may not be taken");
    if (ask_put(*this, src, from_list, from_index, occupant, player) < occupant.count)
      return ActionResult::fail("the occupant of the target slot may not go into the source");
  }

  int moved = 0;
  if (endless) {
    // The endless take copies: the source slot stays full.
    ItemStack left = dl->add_item_at(registry_, to_index, moving);
    moved = moving.count - left.count;
  } else {
    MoveResult mr = move_stack(registry_, *sl, from_index, *dl, to_index, count);
    moved = mr.moved;
  }
  if (moved <= 0) return ActionResult::fail("nothing moved");
  moving.count = moved;
  if (src.node) map_->mark_modified(from.pos);
  if (dst.node) map_->mark_modified(to.pos);
  after_take(*this, src, from_list, from_index, moving, player);
  if (swap) after_take(*this, dst, to_list, to_index, occupant, player);
  after_put(*this, dst, to_list, to_index, moving, player);
  if (swap) after_put(*this, src, from_list, from_index, occupant, player);
  return ActionResult::success();
}

}  // namespace qv
