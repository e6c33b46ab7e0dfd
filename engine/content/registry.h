// The content registry: items, craft items, tools and nodes with their names, aliases, overrides
// and content ids; privileges and chat command definitions.
//
// Phases: mods register while they load (set_current_mod decides the name rules and mod_origin);
// finalize() resolves aliases, compacts content ids, checks the names definitions refer to
// (drops, liquid alternatives), reports each unknown one with the mod that used it and drops that
// entry (an alias to a name nobody registers is kept and reported once), then freezes. Registering items after the
// freeze is a programming error: it is refused with a RegResult and an assertion in debug builds. Privileges and chat
// commands stay open.
//
// Names: the mod "mymod" registers "mymod:thing". A leading ":" registers into any namespace
// (":othermod:thing", ":thing"). The builtin layer (current mod "") registers any name, and
// "__builtin:" names belong to it alone. A later definition of a name replaces the earlier one,
// keeping its content id and its place in the enumeration order.
//
// Content ids: dense, in node registration order, skipping 125..127 which are the built-in
// "unknown", "air" and "ignore". The first registered node has id 0.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/defs.h"
#include "engine/content/unknown_names.h"
#include "engine/core/log.h"

namespace qv {

struct RegResult {
  bool ok = true;
  std::string error;
  explicit operator bool() const { return ok; }
  static RegResult success() { return {}; }
  static RegResult fail(std::string why) { return {false, std::move(why)}; }
};

struct Privilege {
  std::string name;
  std::string description;
  bool give_to_singleplayer = true;
  bool give_to_admin = true;
  std::string mod_origin;
};

// A chat command's function: (server, issuing player's name, parameter text) → (success, message).
using ChatCommandFn =
    std::function<std::pair<bool, std::string>(Server&, const std::string& name, const std::string& param)>;

struct ChatCommandDef {
  std::string name;  // set by the registry
  std::string params;
  std::string description;
  std::vector<std::string> privs;  // all are needed to run the command
  ChatCommandFn func;
  std::string mod_origin;
};

class Registry {
 public:
  Registry();
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // --- registration while mods load ---
  void set_current_mod(std::string mod);  // "" = the engine/builtin layer (no prefix check)
  const std::string& current_mod() const { return current_mod_; }

  RegResult register_node(std::string name, NodeDef def);
  RegResult register_craftitem(std::string name, ItemDef def);
  RegResult register_tool(std::string name, ItemDef def);
  // old → new. Refused when old is a registered item, when it would make a cycle, or for bad names.
  // Chains resolve to their end; an alias to a not yet registered name is allowed and kept (finalize
  // reports it once): stacks take the new name and resolve when a mod registers it.
  RegResult register_alias(std::string old_name, std::string new_name);
  // Changes fields of a registered item (aliases resolve). The item's name and type stay.
  RegResult override_item(std::string name, const std::function<void(ItemDef&)>& change);
  // As override_item, for a node's node fields; refused when the name is not a node.
  RegResult override_node(std::string name, const std::function<void(NodeDef&)>& change);
  RegResult unregister_item(std::string name);

  // Resolves, reports unknown names ("<mod>: unknown item 'x' in drop of 'y'") to the log as
  // warnings, or to `unknown` when given, and freezes. Calling it again does nothing.
  void finalize(Log& log, UnknownNames* unknown = nullptr);
  bool frozen() const { return frozen_; }

  // --- lookups; item lookups resolve aliases and answer null when unknown ---
  const ItemDef* item(std::string_view name) const;
  // How far an item reaches: its own range when it sets one (also when shorter than the hand's),
  // else the hand's (""), else 4 nodes.
  float reach_of(std::string_view item_name) const;
  const NodeDef* node_def(std::string_view name) const;
  // Fast array index; an id without a node answers the "unknown" node.
  const NodeDef& node(ContentId id) const;
  std::optional<ContentId> content_id(std::string_view name) const;
  // The name of the node with this id ("unknown" for an id without a node).
  const std::string& node_name(ContentId id) const;
  // The end of the alias chain starting at name, or name itself.
  std::string resolve_alias(std::string_view name) const;
  const std::map<std::string, std::string, std::less<>>& aliases() const { return aliases_; }
  // True when the name (aliases resolve) is a registered item, node or tool.
  bool is_known(std::string_view name) const { return item(name) != nullptr; }
  int get_item_group(std::string_view name, std::string_view group) const;  // 0 when absent
  // nullopt = absent, 0 = present with rating 0.
  std::optional<int> find_item_group(std::string_view name, std::string_view group) const;
  // The group's real value (fractions kept), 0 when absent or the item is unknown.
  double get_item_group_value(std::string_view name, std::string_view group) const;
  // pattern "name" (aliases resolve) or "group:a,b" (the item has every listed group, rating ≠ 0).
  bool matches(std::string_view item_name, std::string_view pattern) const;
  size_t node_count() const;  // content ids in use, built-ins included

  // --- stable enumeration: registration order, built-ins first ---
  std::vector<const ItemDef*> all_items() const;  // nodes, craft items and tools ("" the hand included)
  std::vector<const NodeDef*> all_nodes() const;
  std::vector<const ItemDef*> all_craftitems() const;
  std::vector<const ItemDef*> all_tools() const;

  // --- privileges ---
  RegResult register_privilege(std::string name, Privilege def);
  RegResult unregister_privilege(std::string_view name);
  const Privilege* privilege(std::string_view name) const;
  std::vector<const Privilege*> all_privileges() const;  // by name

  // --- chat commands; a later registration of a name replaces the earlier (built-ins can be replaced) ---
  RegResult register_chatcommand(std::string name, ChatCommandDef def);
  RegResult override_chatcommand(std::string_view name, const std::function<void(ChatCommandDef&)>& change);
  RegResult unregister_chatcommand(std::string_view name);
  const ChatCommandDef* chatcommand(std::string_view name) const;
  std::vector<const ChatCommandDef*> all_chatcommands() const;  // by name

 private:
  struct Entry;
  RegResult add_item(std::string name, std::unique_ptr<ItemDef> def);
  RegResult check_name(std::string& name) const;
  Entry* find_entry(std::string_view name);
  const Entry* find_entry(std::string_view name) const;
  void assign_content_id(Entry& e);
  void rebuild_id_table();
  void check_references(Log& log, UnknownNames* unknown);

  std::string current_mod_;
  bool frozen_ = false;
  std::vector<std::unique_ptr<Entry>> entries_;  // registration order; null after unregister
  std::map<std::string, size_t, std::less<>> by_name_;
  std::map<std::string, std::string, std::less<>> aliases_;
  std::map<std::string, std::string, std::less<>> alias_mods_;  // alias → the mod that made it
  std::vector<const NodeDef*> by_id_;                           // content id → node; null = none
  std::vector<std::string> id_names_;
  ContentId next_id_ = 0;
  std::map<std::string, Privilege, std::less<>> privileges_;
  std::map<std::string, ChatCommandDef, std::less<>> commands_;
};

}  // namespace qv
