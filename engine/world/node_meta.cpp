/*
 * Keeps a node's metadata as string fields, a set of keys marked private and an inventory. Numbers
 * are stored as text, so the typed getters and setters all pass through the string ones. A field
 * set to the empty string is removed, which makes absent and empty the same to a reader. Tables
 * carry fields and inventory but no private marks.
 */
#include "engine/world/node_meta.h"

#include <cmath>

#include "engine/core/text.h"
#include "engine/forms/escape.h"

namespace qv {

namespace {
// Gives get_string something lasting to refer to when the key is absent, since it returns a
// reference.
const std::string kEmpty;
}

const std::string& NodeMeta::get_string(std::string_view key) const {
  auto it = fields_.find(key);
  return it == fields_.end() ? kEmpty : it->second;
}

void NodeMeta::set_string(std::string_view key, std::string_view value) {
  if (value.empty()) {
    auto it = fields_.find(key);
    if (it != fields_.end()) fields_.erase(it);
    // The mark goes with the field, so a later field of the same name starts public; overwriting
    // with a non-empty value keeps the mark.
    auto p = private_.find(key);
    if (p != private_.end()) private_.erase(p);
    return;
  }
  fields_.insert_or_assign(std::string(key), std::string(value));
}

long long NodeMeta::get_int(std::string_view key) const {
  auto n = parse_number(trim(get_string(key)));
  if (!n || !std::isfinite(*n)) return 0;
  // The bounds lie just inside the 64-bit range (about 9.22e18), because converting a double
  // outside it is undefined. Within them the cast drops the fraction: 3.7 gives 3, -3.7 gives -3.
  if (*n >= 9.2e18 || *n <= -9.2e18) return 0;
  return static_cast<long long>(*n);
}

void NodeMeta::set_int(std::string_view key, long long value) { set_string(key, std::to_string(value)); }

double NodeMeta::get_float(std::string_view key) const { return parse_number(trim(get_string(key))).value_or(0.0); }

void NodeMeta::set_float(std::string_view key, double value) { set_string(key, format_number(value)); }

void NodeMeta::mark_private(std::string_view key, bool is_private) {
  if (is_private) {
    // Only an existing field can be marked, so set the value first and mark it after.
    if (contains(key)) private_.insert(std::string(key));
    return;
  }
  auto it = private_.find(key);
  if (it != private_.end()) private_.erase(it);
}

// An inventory list counts even when its stacks hold nothing.
bool NodeMeta::empty() const { return fields_.empty() && inventory_.lists().empty(); }

void NodeMeta::clear() {
  fields_.clear();
  private_.clear();
  inventory_.clear();
}

Value NodeMeta::to_table() const {
  Value fields = Value::table();
  for (const auto& [k, v] : fields_) fields.set(k, v);
  Value inv = Value::table();
  for (const auto& list : inventory_.lists()) {
    Value items = Value::table();
    for (const auto& stack : list.stacks()) items.push(stack.to_string());
    inv.set(list.name(), items);
  }
  Value t = Value::table();
  t.set("fields", fields);
  t.set("inventory", inv);
  return t;
}

bool NodeMeta::from_table(const Value& table) {
  if (table.is_nil()) {
    clear();
    return true;
  }
  if (!table.is_table()) return false;
  // Everything is built in a separate object and moved over at the end, so a refused table leaves
  // the current metadata untouched.
  NodeMeta next;
  const Value& fields = table.get("fields");
  if (!fields.is_nil() && !fields.is_table()) return false;
  if (fields.is_table()) {
    for (const auto& [k, v] : fields.entries()) {
      if (!k.is_string()) return false;
      if (v.is_string()) next.set_string(k.as_string(), v.as_string());
      else if (v.is_number()) next.set_string(k.as_string(), format_number(v.as_number()));
      else return false;
    }
  }
  const Value& inv = table.get("inventory");
  if (!inv.is_nil() && !inv.is_table()) return false;
  if (inv.is_table()) {
    for (const auto& [name, items] : inv.entries()) {
      if (!name.is_string() || !items.is_table()) return false;
      std::vector<ItemStack> stacks;
      for (const auto& item : items.array_part()) {
        if (!item.is_string()) return false;
        auto stack = ItemStack::parse(item.as_string());
        if (!stack) return false;
        stacks.push_back(*stack);
      }
      next.inventory_.set_list(name.as_string(), std::move(stacks));
    }
  }
  *this = std::move(next);
  return true;
}

std::map<std::string, std::string> NodeMeta::public_fields() const {
  std::map<std::string, std::string> out;
  for (const auto& [k, v] : fields_)
    if (!is_private(k)) out.emplace(k, v);
  return out;
}

std::string expand_form(const NodeMeta& meta, std::string_view form) {
  return substitute_fields(form, [&meta](std::string_view key) -> std::optional<std::string> {
    return meta.get_string(key);  // an unknown key reads as ""
  });
}

}  // namespace qv
