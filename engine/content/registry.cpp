/*
 * Stores the definitions that mods register and finds them by name, by alias or, for nodes, by
 * numeric content id. Definitions are owned by entries_, by_name_ holds indices into it, and
 * by_id_ and id_names_ are parallel tables indexed by content id, so changes to nodes must keep
 * all of them in step. Registration runs under the mod name last given to set_current_mod. Then
 * finalize renumbers the nodes, cleans up references to missing items and freezes items and
 * aliases. Privileges and chat commands live in maps of their own, which the freeze does not
 * touch.
 */
#include "engine/content/registry.h"

#include <algorithm>
#include <cassert>

#include "engine/core/text.h"

namespace qv {

namespace {

constexpr ContentId kMaxContentId = 0x7fff;
// Limits each walk along an alias chain, so a lookup ends even if the chain is very long.
constexpr int kMaxAliasDepth = 64;

bool is_reserved_id(ContentId id) { return id == kContentUnknown || id == kContentAir || id == kContentIgnore; }

// An empty name passes, so callers that need a name test for that themselves. register_alias
// relies on this to let an alias point at the hand, whose name is "".
bool valid_name_chars(std::string_view name) {
  int colons = 0;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.' || c == ':';
    if (!ok) return false;
    if (c == ':') ++colons;
  }
  return colons <= 1;
}

// The item name of an item string "name count wear ...".
std::string_view item_string_name(std::string_view s) {
  s = trim(s);
  size_t sp = s.find(' ');
  return sp == std::string_view::npos ? s : s.substr(0, sp);
}

NodeDef builtin_unknown() {
  NodeDef d;
  d.description = "Unknown Node";
  d.drawtype = "normal";
  d.walkable = true;
  return d;
}

NodeDef builtin_air() {
  NodeDef d;
  d.description = "Air";
  d.drawtype = "airlike";
  d.paramtype = "light";
  d.walkable = false;
  d.pointable = false;
  d.diggable = false;
  d.buildable_to = true;
  d.floodable = true;
  d.sunlight_propagates = true;
  d.is_ground_content = true;
  // The empty string means no drop at all. Left unset, the drop would be the node itself.
  d.drop = "";
  return d;
}

NodeDef builtin_ignore() {
  NodeDef d;
  d.description = "Ignore";
  d.drawtype = "airlike";
  d.paramtype = "none";
  d.walkable = false;
  d.pointable = false;
  d.diggable = false;
  d.buildable_to = true;  // a player may build into not yet loaded space
  d.is_ground_content = true;
  d.drop = "";
  return d;
}

}  // namespace

// One registered item and the owner of its definition. is_node must be true only when def really
// holds a NodeDef, because node() casts without checking.
struct Registry::Entry {
  std::unique_ptr<ItemDef> def;
  bool is_node = false;
  ContentId id = 0;
  NodeDef* node() const { return is_node ? static_cast<NodeDef*>(def.get()) : nullptr; }
};

Registry::Registry() {
  // Both tables reach up to kContentIgnore from the start, so the built-in nodes can be written by
  // index. Slots without a node hold null.
  by_id_.assign(kContentIgnore + 1, nullptr);
  id_names_.assign(kContentIgnore + 1, "");
  struct Builtin {
    const char* name;
    ContentId id;
    NodeDef def;
  };
  Builtin builtins[] = {{"unknown", kContentUnknown, builtin_unknown()},
                        {"air", kContentAir, builtin_air()},
                        {"ignore", kContentIgnore, builtin_ignore()}};
  for (auto& b : builtins) {
    auto e = std::make_unique<Entry>();
    b.def.name = b.name;
    b.def.type = ItemDef::Type::Node;
    b.def.groups["not_in_creative_inventory"] = 1;
    e->def = std::make_unique<NodeDef>(std::move(b.def));
    e->is_node = true;
    e->id = b.id;
    by_id_[b.id] = e->node();
    id_names_[b.id] = b.name;
    // The size is read before the push, so it is the index the new entry is about to get.
    by_name_[b.name] = entries_.size();
    entries_.push_back(std::move(e));
  }
  // The hand: the item "" whose tool capabilities a game sets.
  auto hand = std::make_unique<Entry>();
  hand->def = std::make_unique<ItemDef>();
  hand->def->type = ItemDef::Type::None;
  hand->def->tool_capabilities = ToolCapabilities{};
  hand->def->groups["not_in_creative_inventory"] = 1;
  by_name_[""] = entries_.size();
  entries_.push_back(std::move(hand));
}

Registry::~Registry() = default;

void Registry::set_current_mod(std::string mod) { current_mod_ = std::move(mod); }

// Strips a leading ':' from the caller's string, so the caller goes on with the bare name. With
// current mod "default", "default:dirt" passes, "dirt" fails, and ":dirt" passes as "dirt".
// "default:" fails because nothing follows the prefix. With no current mod, the prefix rule and
// the "__builtin:" ban do not apply.
RegResult Registry::check_name(std::string& name) const {
  bool forced = !name.empty() && name[0] == ':';
  if (forced) name.erase(0, 1);
  if (name.empty()) return RegResult::fail("empty item name");
  if (!valid_name_chars(name)) return RegResult::fail("invalid characters in name '" + name + "'");
  bool builtin_name = starts_with(name, "__builtin:");
  if (current_mod_.empty()) return RegResult::success();
  if (builtin_name) return RegResult::fail("name '" + name + "' is reserved for the builtin layer");
  if (forced) return RegResult::success();
  std::string prefix = current_mod_ + ":";
  if (!starts_with(name, prefix) || name.size() == prefix.size()) {
    return RegResult::fail("name '" + name + "' does not follow the naming convention: '" + prefix +
                           "' or ':' prefix required");
  }
  return RegResult::success();
}

// The Entry is held by pointer in entries_, so it stays where it is when more items are added.
// by_name_ does not lead to an emptied slot, since unregister_item removes the name along with the
// entry.
Registry::Entry* Registry::find_entry(std::string_view name) {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : entries_[it->second].get();
}

const Registry::Entry* Registry::find_entry(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : entries_[it->second].get();
}

// Gives the node the next free id and fills both id tables. The definition must already be in the
// entry with its name set, because both are read here. The tables grow together, and node_name
// counts on their equal length.
void Registry::assign_content_id(Entry& e) {
  while (is_reserved_id(next_id_)) ++next_id_;
  e.id = next_id_++;
  if (by_id_.size() <= e.id) {
    by_id_.resize(e.id + 1, nullptr);
    id_names_.resize(e.id + 1, "");
  }
  by_id_[e.id] = e.node();
  id_names_[e.id] = e.def->name;
}

RegResult Registry::add_item(std::string name, std::unique_ptr<ItemDef> def) {
  assert(!frozen_ && "item registration after the registry froze");
  if (frozen_) return RegResult::fail("registration of '" + name + "' after the registry froze");
  // The hand is reached as ":" from a mod, or as "" when no mod is current. It skips check_name,
  // which would refuse the empty name.
  bool hand = name == ":" || (name.empty() && current_mod_.empty());
  if (hand) {
    if (def->type == ItemDef::Type::Node) return RegResult::fail("the hand cannot be a node");
    name.clear();
  } else if (auto r = check_name(name); !r) {
    return r;
  }
  def->name = name;
  def->mod_origin = current_mod_.empty() ? "??" : current_mod_;
  bool is_node = def->type == ItemDef::Type::Node;

  if (Entry* old = find_entry(name)) {
    // A later definition replaces the earlier one; a node keeps its content id.
    if (old->is_node != is_node) return RegResult::fail("'" + name + "' is already registered as another kind");
    // This destroys the old definition, so pointers to it obtained earlier from item() or
    // node_def() are no longer valid.
    old->def = std::move(def);
    if (is_node) {
      // by_id_ still points at the destroyed definition and has to be redirected.
      by_id_[old->id] = old->node();
      id_names_[old->id] = name;
    }
    return RegResult::success();
  }
  // Comes after the replacement branch, so existing nodes can still be redefined when ids run out,
  // and before the alias is erased, so a refused registration changes nothing.
  if (is_node && next_id_ >= kMaxContentId) return RegResult::fail("no content ids left for '" + name + "'");
  aliases_.erase(name);  // a registered item is never shadowed by an alias
  alias_mods_.erase(name);
  auto e = std::make_unique<Entry>();
  e->def = std::move(def);
  e->is_node = is_node;
  if (is_node) assign_content_id(*e);
  by_name_[name] = entries_.size();
  entries_.push_back(std::move(e));
  return RegResult::success();
}

namespace {

// A box given with a corner's bounds the wrong way round spans the same cells in order.
void order_corners(std::vector<Box>& boxes) {
  for (Box& b : boxes) {
    if (b.x1 > b.x2) std::swap(b.x1, b.x2);
    if (b.y1 > b.y2) std::swap(b.y1, b.y2);
    if (b.z1 > b.z2) std::swap(b.z1, b.z2);
  }
}

void order_corners(NodeBox& box) {
  for (auto* list : {&box.fixed, &box.wall_top, &box.wall_bottom, &box.wall_side}) order_corners(*list);
  for (auto& [side, list] : box.connect) order_corners(list);
}

}  // namespace

// The type is forced here because add_item reads it to decide whether the entry is a node. It has
// to agree with the NodeDef allocated below. Corners are put in order before the definition is
// stored, so readers find the lower bound first.
RegResult Registry::register_node(std::string name, NodeDef def) {
  def.type = ItemDef::Type::Node;
  for (NodeBox* box : {&def.node_box, &def.selection_box, &def.collision_box}) order_corners(*box);
  return add_item(std::move(name), std::make_unique<NodeDef>(std::move(def)));
}

RegResult Registry::register_craftitem(std::string name, ItemDef def) {
  def.type = ItemDef::Type::Craft;
  return add_item(std::move(name), std::make_unique<ItemDef>(std::move(def)));
}

RegResult Registry::register_tool(std::string name, ItemDef def) {
  def.type = ItemDef::Type::Tool;
  if (def.stack_max == 99) def.stack_max = 1;  // tools do not stack unless asked to
  return add_item(std::move(name), std::make_unique<ItemDef>(std::move(def)));
}

// The target need not be registered yet, so mods can declare aliases in any order;
// check_references reports those still open at the end. Registering the same old name again
// replaces its target. The mod prefix rule of check_name is not applied.
RegResult Registry::register_alias(std::string old_name, std::string new_name) {
  if (frozen_) return RegResult::fail("alias '" + old_name + "' after the registry froze");
  if (!old_name.empty() && old_name[0] == ':') old_name.erase(0, 1);
  if (!new_name.empty() && new_name[0] == ':') new_name.erase(0, 1);
  if (old_name.empty() || !valid_name_chars(old_name)) return RegResult::fail("invalid alias name '" + old_name + "'");
  if (!valid_name_chars(new_name)) return RegResult::fail("invalid alias target '" + new_name + "'");
  if (find_entry(old_name)) return RegResult::fail("alias '" + old_name + "' would shadow a registered item");
  if (old_name == new_name) return RegResult::fail("alias '" + old_name + "' names itself");
  // Follows the existing aliases from the new target and refuses if they lead back to old_name.
  // With a → b and b → c present, adding c → a starts at a, steps to b, and finds that b leads to
  // c, the name being added.
  std::string cur = new_name;
  for (int i = 0; i < kMaxAliasDepth; ++i) {
    auto it = aliases_.find(cur);
    if (it == aliases_.end()) break;
    if (it->second == old_name) return RegResult::fail("alias '" + old_name + "' → '" + new_name + "' makes a cycle");
    cur = it->second;
  }
  aliases_[old_name] = new_name;
  alias_mods_[old_name] = current_mod_.empty() ? "??" : current_mod_;
  return RegResult::success();
}

// Edits the definition in place, so pointers to it stay valid. Aliases are followed, so overriding
// an old name changes the item it stands for.
RegResult Registry::override_item(std::string name, const std::function<void(ItemDef&)>& change) {
  if (frozen_) return RegResult::fail("override of '" + name + "' after the registry froze");
  if (!name.empty() && name[0] == ':') name.erase(0, 1);
  Entry* e = find_entry(resolve_alias(name));
  if (!e) return RegResult::fail("override of unknown item '" + name + "'");
  std::string keep_name = e->def->name;
  ItemDef::Type keep_type = e->def->type;
  std::string keep_origin = e->def->mod_origin;
  change(*e->def);
  // The callback may have changed these three fields. The name must match its key in by_name_ and
  // the type must match is_node, so all are put back.
  e->def->name = keep_name;
  e->def->type = keep_type;
  e->def->mod_origin = keep_origin;
  return RegResult::success();
}

RegResult Registry::override_node(std::string name, const std::function<void(NodeDef&)>& change) {
  if (!name.empty() && name[0] == ':') name.erase(0, 1);
  const Entry* e = find_entry(resolve_alias(name));
  // The cast below is valid only for a node, so other kinds are refused first. An unknown name
  // goes on to override_item, which reports it.
  if (e && !e->is_node) return RegResult::fail("'" + name + "' is not a node");
  return override_item(std::move(name), [&](ItemDef& d) { change(static_cast<NodeDef&>(d)); });
}

RegResult Registry::unregister_item(std::string name) {
  if (frozen_) return RegResult::fail("unregister of '" + name + "' after the registry froze");
  if (!name.empty() && name[0] == ':') name.erase(0, 1);
  // Looked up directly, without aliases: passing an old name fails and does not remove the item it
  // points to.
  auto it = by_name_.find(name);
  if (it == by_name_.end()) return RegResult::fail("unregister of unknown item '" + name + "'");
  Entry& e = *entries_[it->second];
  // The unknown node must stay, because node() and node_name() fall back on it for ids that have
  // no node.
  if (name.empty() || (e.is_node && is_reserved_id(e.id))) return RegResult::fail("built-in '" + name + "' stays");
  if (e.is_node) {
    by_id_[e.id] = nullptr;
    id_names_[e.id].clear();
  }
  // The slot is emptied, not erased, because by_name_ holds indices and erasing would shift the
  // later ones. Loops over entries_ therefore test for null. The name goes last, since its
  // iterator supplies the index.
  entries_[it->second].reset();
  by_name_.erase(it);
  return RegResult::success();
}

// Ids handed out during registration can change here: if the middle one of three nodes was
// unregistered, the third moves down to fill the gap. An id is worth storing only after finalize.
void Registry::rebuild_id_table() {
  // Dense ids in registration order: unregistered nodes leave no hole.
  by_id_.assign(kContentIgnore + 1, nullptr);
  id_names_.assign(kContentIgnore + 1, "");
  next_id_ = 0;
  for (auto& e : entries_) {
    if (!e || !e->is_node) continue;
    // The built-in nodes keep their fixed ids. The others are numbered again from 0, and
    // assign_content_id steps over the reserved values.
    if (is_reserved_id(e->id) && e->def->name == (e->id == kContentUnknown ? "unknown"
                                                  : e->id == kContentAir   ? "air"
                                                                           : "ignore")) {
      by_id_[e->id] = e->node();
      id_names_[e->id] = e->def->name;
      continue;
    }
    assign_content_id(*e);
  }
}

// Repairs node definitions as well as reporting: unknown drops are removed and unknown liquid
// alternatives cleared, so later code does not meet those names. It needs all registrations done,
// or it would remove references to items that were still to come.
void Registry::check_references(Log& log, UnknownNames* unknown) {
  auto warn = [&](const std::string& name, NameUse use, const std::string& mod, const std::string& what) {
    report_unknown(log, unknown, name, use, mod + ": " + what);
  };
  // Aliases to names nobody registered stay: stacks under the old name take the new one (an item
  // without a definition) and resolve once a mod registers it. Each is reported once.
  for (const auto& [old_name, new_name] : aliases_) {
    std::string target = resolve_alias(old_name);
    if (!find_entry(target))
      warn(target, NameUse::Alias, alias_mods_[old_name],
           "alias '" + old_name + "' names '" + target + "', which is not registered; kept");
  }
  for (auto& e : entries_) {
    if (!e || !e->is_node) continue;
    NodeDef& n = *e->node();
    const std::string& mod = n.mod_origin;
    auto drop_known = [&](std::string_view item) {
      if (is_known(item_string_name(item))) return true;
      const std::string name(item_string_name(item));
      warn(name, NameUse::Drop, mod, "unknown item '" + name + "' in drop of '" + n.name + "'");
      return false;
    };
    // Set to "" and not unset, because an unset drop would make the node drop itself.
    if (n.drop.item && !n.drop.item->empty() && !drop_known(*n.drop.item)) n.drop.item = "";
    for (auto& di : n.drop.items) std::erase_if(di.items, [&](const std::string& s) { return !drop_known(s); });
    // An entry left without items would still count towards max_items in get_node_drops. With
    // max_items 1 it could use up the only turn and give nothing.
    std::erase_if(n.drop.items, [](const DropItem& di) { return di.items.empty(); });
    for (std::string* alt : {&n.liquid_alternative_flowing, &n.liquid_alternative_source}) {
      if (alt->empty()) continue;
      // node_def also accepts an alias. In that case the registered name is written back, so later
      // comparisons by name need no alias lookup.
      if (!node_def(*alt)) {
        warn(*alt, NameUse::Liquid, mod, "unknown node '" + *alt + "' as liquid alternative of '" + n.name + "'");
        alt->clear();
      } else {
        *alt = resolve_alias(*alt);
      }
    }
  }
}

// Call once all mods have registered. A second call returns at once, so ids keep their values from
// then on.
void Registry::finalize(Log& log, UnknownNames* unknown) {
  if (frozen_) return;
  rebuild_id_table();
  check_references(log, unknown);
  frozen_ = true;
}

// A registered name is returned unchanged, even if an alias of that name exists. Otherwise the
// chain is followed to the first registered name or to its end, so the result may be a name
// without a definition. A name with no alias comes back as given.
std::string Registry::resolve_alias(std::string_view name) const {
  if (find_entry(name)) return std::string(name);
  std::string_view cur = name;
  for (int i = 0; i < kMaxAliasDepth; ++i) {
    auto it = aliases_.find(cur);
    if (it == aliases_.end()) break;
    cur = it->second;
    if (find_entry(cur)) break;
  }
  return std::string(cur);
}

const ItemDef* Registry::item(std::string_view name) const {
  const Entry* e = find_entry(name);
  // The alias walk builds a string, so it runs only after the direct lookup has missed.
  if (!e && !aliases_.empty()) e = find_entry(resolve_alias(name));
  return e ? e->def.get() : nullptr;
}

// The item's own range comes first, then the hand's, then the default. An unknown item also gets
// the hand's range.
float Registry::reach_of(std::string_view item_name) const {
  constexpr float kDefaultReach = 4.0f;
  if (const ItemDef* d = item(item_name); d && d->range) return *d->range;
  if (const ItemDef* hand = item(""); hand && hand->range) return *hand->range;
  return kDefaultReach;
}

// Gives null for an item that exists but is not a node, as well as for an unknown name.
const NodeDef* Registry::node_def(std::string_view name) const {
  const Entry* e = find_entry(name);
  if (!e && !aliases_.empty()) e = find_entry(resolve_alias(name));
  return e ? e->node() : nullptr;
}

// Ids beyond the table and ids without a node give the unknown node, so callers always get a
// definition and need no null check.
const NodeDef& Registry::node(ContentId id) const {
  const NodeDef* n = id < by_id_.size() ? by_id_[id] : nullptr;
  return n ? *n : *by_id_[kContentUnknown];
}

std::optional<ContentId> Registry::content_id(std::string_view name) const {
  const Entry* e = find_entry(name);
  if (!e && !aliases_.empty()) e = find_entry(resolve_alias(name));
  if (!e || !e->is_node) return std::nullopt;
  return e->id;
}

// by_id_ is tested too, because an unregistered node leaves an empty name behind. The reference
// points into id_names_, and registering another node can move that storage, so copy the name if
// it must outlive registration.
const std::string& Registry::node_name(ContentId id) const {
  if (id < id_names_.size() && by_id_[id]) return id_names_[id];
  return id_names_[kContentUnknown];
}

// No value means that either the item or the group is missing. A group that is present with rating
// 0 gives 0, a difference get_item_group drops.
std::optional<int> Registry::find_item_group(std::string_view name, std::string_view group) const {
  const ItemDef* d = item(name);
  if (!d) return std::nullopt;
  auto it = d->groups.find(std::string(group));
  if (it == d->groups.end()) return std::nullopt;
  return it->second.rating();
}

int Registry::get_item_group(std::string_view name, std::string_view group) const {
  return find_item_group(name, group).value_or(0);
}

double Registry::get_item_group_value(std::string_view name, std::string_view group) const {
  const ItemDef* d = item(name);
  return d ? group_value(d->groups, std::string(group)) : 0.0;
}

// A plain pattern matches when both names resolve to the same one, so old and new names are
// interchangeable. "group:wood,flammable" needs both groups, each with a value other than 0; a
// single missing group fails the match.
bool Registry::matches(std::string_view item_name, std::string_view pattern) const {
  if (!starts_with(pattern, "group:")) return resolve_alias(item_name) == resolve_alias(pattern);
  const ItemDef* d = item(item_name);
  if (!d) return false;
  for (const std::string& g : split(pattern.substr(6), ',', true)) {
    auto it = d->groups.find(g);
    if (it == d->groups.end() || it->second == 0) return false;
  }
  return true;
}

// Empty slots are skipped but the built-in nodes are counted, so a new registry reports 3.
size_t Registry::node_count() const {
  size_t n = 0;
  for (const NodeDef* d : by_id_) n += d != nullptr;
  return n;
}

// Follows first registration order: a redefined item keeps its place. The built-in nodes and the
// hand are included.
std::vector<const ItemDef*> Registry::all_items() const {
  std::vector<const ItemDef*> out;
  for (const auto& e : entries_)
    if (e) out.push_back(e->def.get());
  return out;
}

std::vector<const NodeDef*> Registry::all_nodes() const {
  std::vector<const NodeDef*> out;
  for (const auto& e : entries_)
    if (e && e->is_node) out.push_back(e->node());
  return out;
}

std::vector<const ItemDef*> Registry::all_craftitems() const {
  std::vector<const ItemDef*> out;
  for (const auto& e : entries_)
    if (e && e->def->type == ItemDef::Type::Craft) out.push_back(e->def.get());
  return out;
}

// Selects by type, so the hand appears only once it has been registered again through
// register_tool, which replaces its initial type None.
std::vector<const ItemDef*> Registry::all_tools() const {
  std::vector<const ItemDef*> out;
  for (const auto& e : entries_)
    if (e && e->def->type == ItemDef::Type::Tool) out.push_back(e->def.get());
  return out;
}

RegResult Registry::register_privilege(std::string name, Privilege def) {
  if (name.empty() || name.find_first_of(" ,:\t\n") != std::string::npos)
    return RegResult::fail("invalid privilege name '" + name + "'");
  def.name = name;
  def.mod_origin = current_mod_;
  privileges_[name] = std::move(def);
  return RegResult::success();
}

RegResult Registry::unregister_privilege(std::string_view name) {
  auto it = privileges_.find(name);
  if (it == privileges_.end()) return RegResult::fail("unknown privilege '" + std::string(name) + "'");
  privileges_.erase(it);
  return RegResult::success();
}

const Privilege* Registry::privilege(std::string_view name) const {
  auto it = privileges_.find(name);
  return it == privileges_.end() ? nullptr : &it->second;
}

std::vector<const Privilege*> Registry::all_privileges() const {
  std::vector<const Privilege*> out;
  for (const auto& [_, p] : privileges_) out.push_back(&p);
  return out;
}

// One leading slash is dropped, so "/help" and "help" are the same command, and the later
// registration wins.
RegResult Registry::register_chatcommand(std::string name, ChatCommandDef def) {
  if (!name.empty() && name[0] == '/') name.erase(0, 1);
  if (name.empty() || name.find_first_of(" \t\n") != std::string::npos)
    return RegResult::fail("invalid chat command name '" + name + "'");
  // Tested before storing, so a refused definition leaves an existing command of that name
  // untouched.
  if (!def.func) return RegResult::fail("chat command '" + name + "' has no function");
  def.name = name;
  def.mod_origin = current_mod_;
  commands_[name] = std::move(def);
  return RegResult::success();
}

RegResult Registry::override_chatcommand(std::string_view name, const std::function<void(ChatCommandDef&)>& change) {
  auto it = commands_.find(name);
  if (it == commands_.end()) return RegResult::fail("override of unknown chat command '" + std::string(name) + "'");
  change(it->second);
  // The map key is what chatcommand() searches by, so a name changed by the callback is set back
  // to it. Other fields, including mod_origin, keep what the callback wrote.
  it->second.name = it->first;
  return RegResult::success();
}

// Expects the bare name: the slash is dropped only at registration, so "/help" is not found here.
RegResult Registry::unregister_chatcommand(std::string_view name) {
  auto it = commands_.find(name);
  if (it == commands_.end()) return RegResult::fail("unknown chat command '" + std::string(name) + "'");
  commands_.erase(it);
  return RegResult::success();
}

const ChatCommandDef* Registry::chatcommand(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<const ChatCommandDef*> Registry::all_chatcommands() const {
  std::vector<const ChatCommandDef*> out;
  for (const auto& [_, c] : commands_) out.push_back(&c);
  return out;
}

}  // namespace qv
