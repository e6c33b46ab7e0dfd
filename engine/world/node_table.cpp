/*
 * Keeps what is known about each content id in parallel vectors that share one index, with hash
 * maps leading from names and aliases back to ids. The constructor fills the built-in ids, set()
 * writes full definitions, and add() and add_unknown() pick a free id. Liquid alternatives are
 * stored as names first, and resolve() turns them into ids once the nodes they refer to exist.
 * Writes to the traits also take a new version number.
 */
#include "engine/world/node_table.h"

#include <algorithm>
#include <atomic>

#include "engine/content/registry.h"

namespace qv {

namespace {
// One counter for every table, so a table assigned over another never repeats its version.
uint64_t next_table_version() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

NodeTraits traits_from(const NodeDef& def) {
  NodeTraits t;
  t.walkable = def.walkable;
  t.pointable = def.pointable;
  t.buildable_to = def.buildable_to;
  t.floodable = def.floodable;
  t.light_propagates = def.paramtype == "light";
  t.sunlight_propagates = def.sunlight_propagates;
  // Clamped before narrowing, as a plain cast to uint8_t would wrap: 300 would become 44.
  t.light_source = static_cast<uint8_t>(std::clamp(def.light_source, 0, int{kLightSourceMax}));
  // Any other text counts as no liquid. The ids of the alternatives stay at ignore here, as names
  // can't be looked up without the table.
  t.liquid = def.liquidtype == "source"    ? LiquidKind::Source
             : def.liquidtype == "flowing" ? LiquidKind::Flowing
                                           : LiquidKind::None;
  t.liquid_range = static_cast<uint8_t>(std::clamp(def.liquid_range, 0, 8));
  t.liquid_viscosity = static_cast<uint8_t>(std::clamp(def.liquid_viscosity, 0, 7));
  t.liquid_renewable = def.liquid_renewable;
  // The coloured kinds keep their colour in the high bits and orient by the low ones.
  t.param2 = def.paramtype2 == ""                                                      ? Param2Kind::None
             : def.paramtype2 == "facedir" || def.paramtype2 == "colorfacedir"         ? Param2Kind::Facedir
             : def.paramtype2 == "wallmounted" || def.paramtype2 == "colorwallmounted" ? Param2Kind::Wallmounted
             : def.paramtype2 == "flowingliquid"                                       ? Param2Kind::FlowingLiquid
                                                                                       : Param2Kind::Other;
  t.falling_node = group_rating(def.groups, "falling_node");
  t.attached_node = group_rating(def.groups, "attached_node");
  return t;
}

}  // namespace

void ContentFilter::add(ContentId id) {
  if (bits_.size() <= id) bits_.resize(id + 1u, 0);
  // Tested before the byte is set, so an id matched by two entries, say by name and by group,
  // counts once.
  if (!bits_[id]) ++count_;
  bits_[id] = 1;
}

NodeTable::NodeTable() {
  NodeTraits air;
  air.walkable = false;
  air.pointable = false;
  air.buildable_to = true;
  air.floodable = true;
  air.light_propagates = true;
  air.sunlight_propagates = true;
  NodeTraits ignore;
  ignore.walkable = false;
  ignore.pointable = false;
  NodeTraits unknown;  // solid and opaque
  // The built-in ids are indexed directly below, so this one size has to cover all three.
  ensure_size(kContentIgnore);
  traits_[kContentAir] = air;
  traits_[kContentIgnore] = ignore;
  traits_[kContentUnknown] = unknown;
  names_[kContentAir] = "air";
  names_[kContentIgnore] = "ignore";
  names_[kContentUnknown] = "unknown";
  for (ContentId id : {kContentAir, kContentIgnore, kContentUnknown}) ids_[names_[id]] = id;
  version_ = next_table_version();
}

// Grows all the vectors together, since other methods check the length of one and index another.
// Slots in between get an empty name, which marks them as free.
void NodeTable::ensure_size(ContentId id) {
  if (traits_.size() > id) return;
  traits_.resize(id + 1u, NodeTraits{});
  names_.resize(id + 1u);
  groups_.resize(id + 1u);
  source_names_.resize(id + 1u);
  flowing_names_.resize(id + 1u);
}

ContentId NodeTable::add(const std::string& name, const NodeDef& def) {
  if (auto existing = id(name)) {
    set(*existing, name, def);
    return *existing;
  }
  // The lowest free id is taken, so gaps left by set() at higher ids are filled first. With no
  // gap, next ends at the size and set() grows the vectors.
  ContentId next = 0;
  while (next < names_.size() && !names_[next].empty()) ++next;
  set(next, name, def);
  return next;
}

void NodeTable::set(ContentId id, const std::string& name, const NodeDef& def) {
  ensure_size(id);
  version_ = next_table_version();
  // This puts the liquid ids back to ignore, so resolve() has to run again after a liquid is set.
  traits_[id] = traits_from(def);
  names_[id] = name;
  groups_[id] = def.groups;
  source_names_[id] = def.liquid_alternative_source;
  flowing_names_[id] = def.liquid_alternative_flowing;
  ids_[name] = id;
}

void NodeTable::resolve() {
  version_ = next_table_version();
  for (size_t i = 0; i < traits_.size(); ++i) {
    if (traits_[i].liquid == LiquidKind::None) continue;
    traits_[i].liquid_source = id(source_names_[i]).value_or(kContentIgnore);
    traits_[i].liquid_flowing = id(flowing_names_[i]).value_or(kContentIgnore);
  }
}

ContentId NodeTable::add_unknown(const std::string& name) {
  // A known name is returned with its traits and the version untouched, unlike in add().
  if (auto existing = id(name)) return *existing;
  ContentId next = 0;
  while (next < names_.size() && !names_[next].empty()) ++next;
  ensure_size(next);
  version_ = next_table_version();
  traits_[next] = NodeTraits{};
  names_[next] = name;
  ids_[name] = next;
  return next;
}

std::optional<ContentId> NodeTable::id(std::string_view name) const {
  std::string key(name);
  auto it = ids_.find(key);
  if (it == ids_.end()) {
    auto alias = aliases_.find(key);
    if (alias == aliases_.end()) return std::nullopt;
    // A registered name wins over an alias, and only one alias step is taken: with a → b and b →
    // c, looking up a finds nothing unless b itself is registered.
    it = ids_.find(alias->second);
    if (it == ids_.end()) return std::nullopt;
  }
  return it->second;
}

void NodeTable::add_alias(const std::string& old_name, const std::string& new_name) { aliases_[old_name] = new_name; }

std::optional<std::string> NodeTable::alias_target(std::string_view old_name) const {
  if (aliases_.empty()) return std::nullopt;
  auto it = aliases_.find(std::string(old_name));
  if (it == aliases_.end()) return std::nullopt;
  return it->second;
}

NodeTable NodeTable::from_registry(const Registry& reg) {
  NodeTable table;
  for (size_t i = 0; i < reg.node_count(); ++i) {
    auto id = static_cast<ContentId>(i);
    if (id == kContentAir || id == kContentIgnore || id == kContentUnknown) continue;
    const std::string& name = reg.node_name(id);
    // Setting another id under "unknown" would point that name away from the built-in id.
    if (name.empty() || name == "unknown") continue;
    table.set(id, name, reg.node(id));
  }
  for (const auto& [old_name, new_name] : reg.aliases()) table.add_alias(old_name, reg.resolve_alias(new_name));
  // Runs after the aliases are in, as a liquid may name its alternative by an old name.
  table.resolve();
  return table;
}

// Free slots and ids past the end read as "unknown". The reference may dangle once the table
// grows.
const std::string& NodeTable::name(ContentId id) const {
  return id < names_.size() && !names_[id].empty() ? names_[id] : names_[kContentUnknown];
}

int NodeTable::group(ContentId id, std::string_view group) const {
  if (id >= groups_.size()) return 0;
  auto it = groups_[id].find(std::string(group));
  return it == groups_[id].end() ? 0 : it->second.rating();
}

ContentFilter NodeTable::filter(const std::vector<std::string>& names) const {
  ContentFilter f;
  for (const auto& entry : names) {
    // Matches only at the start of the entry; "group:stone" leaves "stone" after its six
    // characters are cut.
    if (entry.rfind("group:", 0) == 0) {
      std::string g = entry.substr(6);
      // Tests the ids present now, so a node added later is not in a filter built earlier. Any
      // rating but 0 counts, negative ones too.
      for (size_t i = 0; i < groups_.size(); ++i)
        if (group(static_cast<ContentId>(i), g) != 0) f.add(static_cast<ContentId>(i));
    } else if (auto cid = id(entry)) {
      f.add(*cid);
    }
  }
  return f;
}

}  // namespace qv
