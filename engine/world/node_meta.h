// NodeMeta: the metadata of one node: string fields (read and written as text, whole numbers
// or decimals), the private flag per field (private fields are never sent to clients), and an
// inventory of named lists. "infotext" and "formspec" are the fields the server shows.
//
// Setting a field to "" removes it. to_table() gives {fields = {...}, inventory = {list =
// {item strings...}}}; from_table() replaces the whole metadata and refuses malformed tables.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/value.h"
#include "engine/inventory/inventory.h"

namespace qv {

class NodeMeta {
 public:
  bool contains(std::string_view key) const { return fields_.find(key) != fields_.end(); }
  const std::string& get_string(std::string_view key) const;
  void set_string(std::string_view key, std::string_view value);
  // The field as a whole number (0 when absent or not a number; decimals are truncated).
  long long get_int(std::string_view key) const;
  void set_int(std::string_view key, long long value);
  double get_float(std::string_view key) const;
  void set_float(std::string_view key, double value);

  void mark_private(std::string_view key, bool is_private);
  bool is_private(std::string_view key) const { return private_.find(key) != private_.end(); }
  const std::map<std::string, std::string, std::less<>>& fields() const { return fields_; }
  const std::set<std::string, std::less<>>& private_fields() const { return private_; }

  Inventory& inventory() { return inventory_; }
  const Inventory& inventory() const { return inventory_; }

  // No fields and no inventory lists: such metadata is not stored.
  bool empty() const;
  void clear();

  Value to_table() const;
  bool from_table(const Value& table);

  // The fields a client may see (private ones left out).
  std::map<std::string, std::string> public_fields() const;

 private:
  std::map<std::string, std::string, std::less<>> fields_;
  std::set<std::string, std::less<>> private_;
  Inventory inventory_;
};

// A stored form with each "${key}" replaced by that field's value, escaped for forms
// ("\", "[", "]", ";" and "," get a backslash). Unknown keys become "".
std::string expand_form(const NodeMeta& meta, std::string_view form);

}  // namespace qv
