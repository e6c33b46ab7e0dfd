// InventoryList (named slots of item stacks with a display width) and Inventory (ordered lists),
// with the moves between slots and the text form the world store keeps.
//
// add_item fills stacks of the same item first (in slot order), then empty slots, and answers the
// leftover. remove_item takes from the last slot backwards. Moving a whole stack onto a slot with
// another item swaps the two; onto the same item it merges up to stack_max and the rest stays.
// Operations that need stack_max take `const Registry&`.
//
// Text form (one line each): "List <name> <size>", "Width <w>", then one "Item <item string>" or
// "Empty" per slot, "EndInventoryList"; after the last list "EndInventory".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/registry.h"
#include "engine/inventory/stack.h"

namespace qv {

struct MoveResult {
  int moved = 0;         // items that left the source slot (a swap moves the whole stack)
  bool swapped = false;  // the two slots exchanged their stacks
  std::string reason;    // why nothing moved
  bool ok() const { return moved > 0; }
};

class InventoryList {
 public:
  InventoryList() = default;
  InventoryList(std::string name, int size, int width = 0);

  const std::string& name() const { return name_; }
  int size() const { return static_cast<int>(stacks_.size()); }
  int width() const { return width_; }
  void set_width(int w) { width_ = w < 0 ? 0 : w; }
  // Growing adds empty slots; shrinking drops the slots past the end and keeps the rest.
  void set_size(int size);

  // The empty stack for an index out of range.
  const ItemStack& get_stack(int index) const;
  bool set_stack(int index, ItemStack stack);
  const std::vector<ItemStack>& stacks() const { return stacks_; }
  // Replaces the slots; the size becomes the vector's size.
  void set_stacks(std::vector<ItemStack> stacks) { stacks_ = std::move(stacks); }
  bool is_empty() const;
  void clear();

  // Adds into the list (matching stacks first, then empty slots); answers the leftover.
  ItemStack add_item(const Registry& reg, ItemStack stack);
  // Adds into one slot; answers the leftover.
  ItemStack add_item_at(const Registry& reg, int index, ItemStack stack);
  bool room_for_item(const Registry& reg, const ItemStack& stack) const;
  // Total count of the item is at least stack.count; with match_meta only stacks with equal metadata count.
  bool contains_item(const ItemStack& stack, bool match_meta = false) const;
  int count_item(std::string_view name) const;
  // Removes up to stack.count of the item, last slot first; answers what was removed.
  ItemStack remove_item(const ItemStack& stack, bool match_meta = false);
  // Takes up to count from a slot.
  ItemStack take_item(int index, int count);

  bool operator==(const InventoryList&) const = default;

 private:
  std::string name_;
  int width_ = 0;
  std::vector<ItemStack> stacks_;
};

// Moves `count` items (count ≤ 0 = the whole stack) from one slot to another, possibly of the
// same list.
MoveResult move_stack(const Registry& reg, InventoryList& from, int from_index, InventoryList& to, int to_index,
                      int count = 0);

class Inventory {
 public:
  // The list, or null when absent.
  InventoryList* get_list(std::string_view name);
  const InventoryList* get_list(std::string_view name) const;
  // Creates the list or resizes it (keeping stacks that fit); size 0 removes it (answers null).
  InventoryList* set_size(std::string_view name, int size);
  int get_size(std::string_view name) const;
  bool set_width(std::string_view name, int width);
  int get_width(std::string_view name) const;
  // Replaces (or creates) a list with these stacks.
  void set_list(std::string_view name, std::vector<ItemStack> stacks);
  std::vector<ItemStack> get_stacks(std::string_view name) const;
  bool delete_list(std::string_view name);
  const std::vector<InventoryList>& lists() const { return lists_; }
  void clear() { lists_.clear(); }
  // Gives every stack the name `rename` answers for its own (stored stacks under an old alias
  // take the current name); a stack it answers nothing for stays as it is.
  void rename_items(const std::function<std::optional<std::string>(std::string_view)>& rename);

  const ItemStack& get_stack(std::string_view list, int index) const;
  bool set_stack(std::string_view list, int index, ItemStack stack);
  // The list is empty or absent.
  bool is_empty(std::string_view list) const;
  // An absent list takes nothing: the whole stack is the leftover.
  ItemStack add_item(const Registry& reg, std::string_view list, ItemStack stack);
  bool room_for_item(const Registry& reg, std::string_view list, const ItemStack& stack) const;
  bool contains_item(std::string_view list, const ItemStack& stack, bool match_meta = false) const;
  ItemStack remove_item(std::string_view list, const ItemStack& stack, bool match_meta = false);

  std::string serialize() const;
  bool operator==(const Inventory&) const = default;

 private:
  std::vector<InventoryList> lists_;
};

struct InventoryParse {
  std::optional<Inventory> inventory;
  std::string error;  // with the line number
};

// Reads the text form; an unknown line or a bad item string is an error.
InventoryParse deserialize_inventory(std::string_view text);
// One list in the text form (the lines "List" to "EndInventoryList").
std::string serialize_list(const InventoryList& list);

}  // namespace qv
