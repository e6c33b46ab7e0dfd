/*
 * Turns unsupported nodes into falling entities or dropped items, and falling entities back into
 * nodes. Digging or placing a node runs check_for_falling, which spreads outwards from that
 * position and either drops an attached node as items or spawns an entity carrying the node and
 * its metadata as serialized staticdata. on_activate unpacks that into FallingNode, and on_step
 * waits for ground contact before calling land. Landing writes the node back, or scatters it as
 * items if there is no room, and then checks the surroundings again.
 */
#include "builtin/game/falling.h"

#include <deque>

#include "engine/core/numeric.h"
#include "builtin/game/constants.h"
#include "builtin/game/entity_base.h"
#include "builtin/game/item.h"
#include "engine/content/dig.h"
#include "engine/core/serialize.h"
#include "engine/world/direction.h"

namespace qv::builtin {

namespace {

constexpr Box kFallingBox{-0.49f, -0.49f, -0.49f, 0.49f, 0.49f, 0.49f};
// Bounds the work of one check_for_falling call, so that a large collapse cannot keep the server
// in its loop.
constexpr int kMaxChecksPerCall = 4096;

EntityObject* entity_of(Server& server, ObjectHandle ref) { return entity_named(server, ref, kFallingNodeEntityName); }

RandomFn server_rng(Server& server) {
  return [&server](int lo, int hi) { return static_cast<int>(server.random().random(lo, hi)); };
}

std::vector<ItemStack> node_drops(Server& server, const NodeInfo& node) {
  const NodeDef* def = server.registry().node_def(node.name);
  if (!def) return {};
  return drops_to_stacks(server.registry(), get_node_drops(*def, "", server_rng(server), node.param2));
}

// The node and its metadata's inventory, scattered as items around pos.
void drop_as_items(Server& server, Vec3f pos, const NodeInfo& node, const Value& meta) {
  for (const ItemStack& s : node_drops(server, node)) drop_item_scattered(server, pos, s);
  // Without metadata there is no table, and the node's own drops are all that falls.
  if (!meta.is_table()) return;
  // The metadata keeps its inventory as named lists of item strings. Each is parsed back into a
  // stack, and empty slots are passed over.
  for (const auto& [list, stacks] : meta.get("inventory").entries())
    for (const Value& item : stacks.array_part())
      if (ItemStack s = ItemStack::from_string(server.registry(), item.as_string()); !s.empty())
        drop_item_scattered(server, pos, s);
}

Value node_to_value(const NodeInfo& n) {
  Value t = Value::table();
  t.set("name", n.name);
  t.set("param1", static_cast<int>(n.param1));
  t.set("param2", static_cast<int>(n.param2));
  return t;
}

// The params are clamped before narrowing to a byte: 300 becomes 255, where a plain cast would
// wrap it to 44. A missing param reads as 0.
NodeInfo node_from_value(const Value& t) {
  return {t.get("name").as_string(), static_cast<uint8_t>(clamp_to_int(t.get("param1").as_number(0), 0, 255)),
          static_cast<uint8_t>(clamp_to_int(t.get("param2").as_number(0), 0, 255))};
}

// The staticdata comes from spawn_falling_node or from get_staticdata. Both write the same "node"
// and "meta" keys, so a change to the format has to be made in all three places.
void on_activate(Server& server, ObjectHandle self, const std::string& staticdata, float) {
  EntityObject* e = entity_of(server, self);
  if (!e) return;
  FallingNode& data = e->emplace_data<FallingNode>();
  auto parsed = deserialize(staticdata);
  if (parsed.ok() && parsed.value->is_table()) {
    data.node = node_from_value(parsed.value->get("node"));
    data.meta = parsed.value->get("meta");
  }
  // Staticdata that cannot be read leaves the name empty, and a saved node may no longer be
  // registered; in both cases the entity is removed.
  if (data.node.name.empty() || !server.registry().node_def(data.node.name)) {
    server.objects().remove(self);
    return;
  }
  e->set_armor_groups({{"immortal", 1}});
  e->set_acceleration({0, -kDefaultGravity, 0});
  e->edit_properties().textures = {data.node.name};
}

std::string get_staticdata(Server& server, ObjectHandle self) {
  EntityObject* e = entity_of(server, self);
  const FallingNode* data = e ? e->data<FallingNode>() : nullptr;
  if (!data) return "";
  Value t = Value::table();
  t.set("node", node_to_value(data->node));
  if (data->meta.is_table()) t.set("meta", data->meta);
  return serialize(t);
}

// Unloaded cells and "ignore" count as not buildable, so a falling node does not overwrite unknown
// terrain.
bool buildable_at(Server& server, Vec3s p) {
  auto n = server.map().get_node_or_none(p);
  return n && !n->is_ignore() && server.registry().node(n->content).buildable_to;
}

// Clears a buildable node (grass, flowers) the falling node lands in, dropping its items.
void clear_landing(Server& server, Vec3s p) {
  NodeInfo old = server.node_info(p);
  // Air needs no clearing and has nothing to drop.
  if (old.name == "air") return;
  server.map().remove_node(p);
  for (const ItemStack& s : node_drops(server, old)) drop_item_scattered(server, Vec3f(p), s);
}

void land(Server& server, EntityObject& e, FallingNode& data) {
  Vec3s at = round_to_node(e.get_pos());
  // When the rounded position falls in an occupied cell, the cell above gets one try. If that is
  // taken too, the node ends as items.
  if (!buildable_at(server, at)) at += Vec3s{0, 1, 0};
  server.objects().remove(e.ref());
  if (!buildable_at(server, at)) {
    drop_as_items(server, e.get_pos(), data.node, data.meta);
    return;
  }
  clear_landing(server, at);
  if (!server.set_node(at, data.node)) {
    drop_as_items(server, e.get_pos(), data.node, data.meta);
    return;
  }
  // The metadata is restored after set_node, so that it belongs to the node just written.
  if (data.meta.is_table()) {
    if (NodeMeta* m = server.map().meta(at)) {
      m->from_table(data.meta);
      server.map().mark_modified(at);
    }
  }
  // The landed node may itself lack support, or change what its neighbours rest on.
  check_for_falling(server, at);
}

void on_step(Server& server, ObjectHandle self, float, const CollisionMoveResult* moveresult) {
  EntityObject* e = entity_of(server, self);
  FallingNode* data = e ? e->data<FallingNode>() : nullptr;
  if (!data) return;
  if (moveresult && moveresult->touching_ground) land(server, *e, *data);
}

bool on_punch(Server&, ObjectHandle, ObjectHandle, float, const ToolCapabilities*, Vec3f, int) { return true; }

}  // namespace

FallingNode* falling_node_entity(Server& server, ObjectHandle ref) {
  EntityObject* e = entity_of(server, ref);
  return e ? e->data<FallingNode>() : nullptr;
}

// Nodes in neither of the two groups stay put whatever is below them, and so do unloaded
// positions.
bool lacks_support(Server& server, Vec3s pos) {
  auto n = server.map().get_node_or_none(pos);
  if (!n || n->is_ignore()) return false;
  const NodeDef& def = server.registry().node(n->content);
  if (group_rating(def.groups, "falling_node") == 0 && group_rating(def.groups, "attached_node") == 0) return false;
  return !server.map().is_supported(pos);
}

ObjectHandle spawn_falling_node(Server& server, Vec3s pos) {
  const NodeInfo node = server.node_info(pos);
  if (node.name == "air" || node.name == "ignore" || !server.registry().node_def(node.name)) return {};
  Value meta;
  // The metadata is copied out while the node still stands, because remove_node comes next and the
  // entity becomes its carrier.
  if (const NodeMeta* m = server.map().find_meta(pos); m && !m->empty()) meta = m->to_table();
  Value t = Value::table();
  t.set("node", node_to_value(node));
  if (meta.is_table()) t.set("meta", meta);
  server.map().remove_node(pos);
  return server.objects().add_entity(server, Vec3f(pos), kFallingNodeEntityName, serialize(t));
}

void drop_attached_node(Server& server, Vec3s pos) {
  const NodeInfo node = server.node_info(pos);
  Value meta;
  if (const NodeMeta* m = server.map().find_meta(pos); m && !m->empty()) meta = m->to_table();
  server.map().remove_node(pos);
  drop_as_items(server, Vec3f(pos), node, meta);
}

// Searches breadth-first from pos and its six neighbours. If three falling nodes are stacked above
// a dug cell, each resting on the one below, removing the lowest queues the next, and the answer
// is 3.
int check_for_falling(Server& server, Vec3s pos) {
  std::deque<Vec3s> queue{pos};
  for (Vec3s d : kSixDirs) queue.push_back(pos + d);
  int changed = 0;
  for (int checks = 0; !queue.empty() && checks < kMaxChecksPerCall; ++checks) {
    const Vec3s p = queue.front();
    queue.pop_front();
    if (!lacks_support(server, p)) continue;
    const NodeDef* def = server.registry().node_def(server.node_info(p).name);
    // A node in both groups is treated as attached and drops as items.
    if (def && group_rating(def->groups, "attached_node") > 0) drop_attached_node(server, p);
    else spawn_falling_node(server, p);
    ++changed;
    // The removed node may have held up its neighbours, so they are looked at next.
    for (Vec3s d : kSixDirs) queue.push_back(p + d);
  }
  return changed;
}

EntityDef falling_node_entity_def() {
  EntityDef def = wielditem_entity_def(kFallingBox, {0.667f, 0.667f});
  // Players cannot point at the node while it falls.
  def.initial_properties.pointable = false;
  def.on_activate = on_activate;
  def.get_staticdata = get_staticdata;
  def.on_step = on_step;
  def.on_punch = on_punch;
  return def;
}

void init_falling(ModContext& ctx) {
  Server& s = ctx.server();
  s.objects().register_entity(kFallingNodeEntityName, falling_node_entity_def());
  // The dug position is checked along with its neighbours, which is how sand above a dug cell
  // starts to fall.
  ctx.on(s.events().on_dignode,
         [](Server& srv, Vec3s pos, const NodeInfo&, ObjectHandle) { check_for_falling(srv, pos); });
  ctx.on(s.events().on_placenode, [](Server& srv, Vec3s pos, const NodeInfo&, ObjectHandle, const NodeInfo&,
                                     const ItemStack&, const PointedThing&) {
    check_for_falling(srv, pos);
    return false;
  });
}

}  // namespace qv::builtin
