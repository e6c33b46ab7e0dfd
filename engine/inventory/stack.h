// ItemStack: a count of one item with its wear and metadata, and the item string that holds it.
//
// Item string: "name", "name count", "name count wear", or "name count wear META" where META is a
// double-quoted string (escapes \" \\ \n \t \r and \u00XX for other control bytes; other bytes as they
// are) whose content is a JSON object of the metadata's string fields:
//   default:book 1 0 "{\"title\":\"x\"}"
// Any bytes round-trip. The shortest form that holds the stack is written; "" is the empty stack.
//
// Stacks do not keep a registry pointer: the operations that need a definition (stack_max, tool
// capabilities) take `const Registry&`. Two stacks merge when name, wear and metadata are equal.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/defs.h"
#include "engine/content/dig.h"
#include "engine/content/registry.h"

namespace qv {

// The largest count an item string holds.
constexpr int kMaxItemCount = 65535;

// An item's metadata: string fields. "description" and "color" are read by the engine.
class ItemMeta {
 public:
  static constexpr const char* kDescription = "description";
  static constexpr const char* kColor = "color";
  static constexpr const char* kPaletteIndex = "palette_index";

  // "" when absent; setting "" removes the field.
  const std::string& get(std::string_view key) const;
  void set(std::string_view key, std::string value);
  bool contains(std::string_view key) const;
  std::optional<int> get_int(std::string_view key) const;
  void set_int(std::string_view key, int value) { set(key, std::to_string(value)); }
  // Structured data kept in a field as serialized table text ("return {...}").
  void set_value(std::string_view key, const Value& value);
  // The field read back as a Value; nullopt when absent or not a serialized table.
  std::optional<Value> get_value(std::string_view key) const;
  const std::map<std::string, std::string, std::less<>>& fields() const { return fields_; }
  bool empty() const { return fields_.empty(); }
  void clear() { fields_.clear(); }
  bool operator==(const ItemMeta&) const = default;

  // The fields as a JSON object text, and back (nullopt when malformed).
  std::string to_json() const;
  static std::optional<ItemMeta> from_json(std::string_view text);

 private:
  std::map<std::string, std::string, std::less<>> fields_;
};

class ItemStack {
 public:
  std::string name;
  int count = 0;
  uint16_t wear = 0;
  ItemMeta meta;

  ItemStack() = default;
  ItemStack(std::string n, int c = 1, uint16_t w = 0) : name(std::move(n)), count(c), wear(w) { normalize_empty(); }

  // Parses an item string; nullopt when malformed (bad count, wear, or metadata).
  static std::optional<ItemStack> parse(std::string_view text);
  // As parse, with the name's alias resolved; a malformed string gives the empty stack.
  static ItemStack from_string(const Registry& reg, std::string_view text);
  std::string to_string() const;

  bool empty() const { return count <= 0 || name.empty(); }
  void clear() { *this = ItemStack(); }

  bool is_known(const Registry& reg) const { return reg.is_known(name); }
  // The item's definition, or null for an unknown item.
  const ItemDef* get_definition(const Registry& reg) const { return reg.item(name); }
  // The tool's capabilities, else the hand's.
  const ToolCapabilities& get_tool_capabilities(const Registry& reg) const;
  // The definition's stack_max (99 for an unknown item); at least 1.
  int get_stack_max(const Registry& reg) const;
  int get_free_space(const Registry& reg) const;
  // The description to show: the metadata's "description", else the definition's.
  std::string get_description(const Registry& reg) const;
  // Resolves the name's alias.
  void normalize(const Registry& reg);

  // Same item, wear and metadata: the two can share a slot.
  bool stacks_with(const ItemStack& other) const;

  // Adds wear; a stack whose wear would pass 65535 breaks: it is cleared and the answer is true.
  // A player's tool wears through Server::wear_tool, which tells the player when it breaks.
  bool add_wear(int amount);
  // Adds wear for one use out of `uses` (65535 / uses); true when it broke.
  bool add_wear_by_uses(int uses) { return add_wear(wear_per_use(uses)); }

  // Adds as much of `other` as fits; answers the leftover (empty when all fitted).
  ItemStack add_item(const Registry& reg, ItemStack other);
  // True when all of `other` fits onto this stack.
  bool item_fits(const Registry& reg, const ItemStack& other) const;
  // Takes up to n items off this stack and answers them.
  ItemStack take_item(int n = 1);
  // The stack take_item(n) would answer, leaving this one unchanged.
  ItemStack peek_item(int n = 1) const;

  bool operator==(const ItemStack& o) const {
    return (empty() && o.empty()) || (name == o.name && count == o.count && wear == o.wear && meta == o.meta);
  }

 private:
  void normalize_empty() {
    if (empty()) {
      name.clear();
      count = 0;
      wear = 0;
      meta.clear();
    }
  }
};

// A dropped item as a stack, with its palette index in the metadata when it inherits a colour.
ItemStack drop_to_stack(const Registry& reg, const DroppedItem& drop);
std::vector<ItemStack> drops_to_stacks(const Registry& reg, const std::vector<DroppedItem>& drops);

// Quoted string with the escapes of the item string format, and its reader (advances `pos`).
std::string quote_string(std::string_view s);
std::optional<std::string> unquote_string(std::string_view text, size_t& pos);

}  // namespace qv
