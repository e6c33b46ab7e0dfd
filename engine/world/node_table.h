// NodeTable: the per-content facts the world needs (walkable, light, liquid, support groups),
// flattened from the content registry into arrays indexed by content id so hot loops never
// touch a definition. Also the name ↔ id map used by block serialization; names met in saved
// blocks that no mod registers get an "unknown" id of their own so the name survives a save.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/defs.h"
#include "engine/world/node.h"

namespace qv {

class Registry;

enum class LiquidKind : uint8_t { None, Source, Flowing };
enum class Param2Kind : uint8_t { None, Facedir, Wallmounted, FlowingLiquid, Other };

struct NodeTraits {
  bool walkable = true;
  bool pointable = true;
  bool buildable_to = false;
  bool floodable = false;
  bool light_propagates = false;     // paramtype "light": light enters the node
  bool sunlight_propagates = false;  // full sunlight passes straight down
  uint8_t light_source = 0;          // 0..14
  LiquidKind liquid = LiquidKind::None;
  ContentId liquid_source = kContentIgnore;
  ContentId liquid_flowing = kContentIgnore;
  uint8_t liquid_range = 8;
  uint8_t liquid_viscosity = 0;
  bool liquid_renewable = true;
  Param2Kind param2 = Param2Kind::None;
  int falling_node = 0;   // group rating
  int attached_node = 0;  // group rating
};

// A set of content ids built from names and "group:x" entries.
class ContentFilter {
 public:
  bool contains(ContentId id) const { return id < bits_.size() && bits_[id]; }
  bool empty() const { return count_ == 0; }
  void add(ContentId id);

 private:
  std::vector<uint8_t> bits_;  // bytes, not bits: the searches test them in their inner loops
  size_t count_ = 0;
};

class NodeTable {
 public:
  // Starts with the built-in nodes air, ignore and unknown at their fixed ids.
  NodeTable();
  // The table of a finalized registry: its content ids, names, traits and aliases.
  static NodeTable from_registry(const Registry& reg);

  // Adds a node under the next free id (the fixed built-in ids are skipped).
  ContentId add(const std::string& name, const NodeDef& def);
  // Sets a node at a given id (the registry's own numbering).
  void set(ContentId id, const std::string& name, const NodeDef& def);
  // Resolves liquid alternatives by name; call after the last add.
  void resolve();
  // An id for a saved name that no mod registers: a solid unknown node that keeps its name.
  ContentId add_unknown(const std::string& name);
  // Saved names under an old name resolve through aliases (old → new).
  void add_alias(const std::string& old_name, const std::string& new_name);
  // The name an old name resolves to (node or item, registered or not), or nothing.
  std::optional<std::string> alias_target(std::string_view old_name) const;

  const NodeTraits& traits(ContentId id) const { return id < traits_.size() ? traits_[id] : traits_[kContentUnknown]; }
  std::optional<ContentId> id(std::string_view name) const;
  const std::string& name(ContentId id) const;
  int group(ContentId id, std::string_view group) const;
  size_t size() const { return traits_.size(); }
  // Changes whenever a node's traits are set (never the same for two different tables), so
  // tables built from the traits know when to rebuild.
  uint64_t version() const { return version_; }
  // Names and "group:x" entries; names that are not registered are left out.
  ContentFilter filter(const std::vector<std::string>& names) const;

 private:
  void ensure_size(ContentId id);
  std::vector<NodeTraits> traits_;
  uint64_t version_ = 0;
  std::vector<std::string> names_;
  std::vector<Groups> groups_;
  std::vector<std::string> source_names_, flowing_names_;
  std::unordered_map<std::string, ContentId> ids_;
  std::unordered_map<std::string, std::string> aliases_;
};

}  // namespace qv
