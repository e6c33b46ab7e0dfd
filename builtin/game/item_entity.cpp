/*
 * Runs the dropped-item entity through four callbacks that share one ItemEntity record. Activation
 * fills the record from staticdata, each step ages it and moves or removes the object, a punch
 * hands the stack to a player, and get_staticdata writes the record out again. The itemstring is
 * the source of truth: the look is derived from it by apply_item_look, so changes to a live stack
 * go through set_item, which updates both. An empty itemstring marks an item as spent, and it is
 * cleared before the object is removed. Per-server caches in ItemStepFacts keep the step cheap.
 */
#include "builtin/game/item_entity.h"

#include <algorithm>
#include <cmath>

#include "builtin/game/constants.h"
#include "builtin/game/entity_base.h"
#include "engine/core/serialize.h"
#include "engine/objects/physics.h"
#include "engine/world/direction.h"

namespace qv::builtin {

namespace {

constexpr Box kItemBox{-0.3f, -0.3f, -0.3f, 0.3f, 0.3f, 0.3f};
constexpr float kMergeRadius = 1.0f;
constexpr float kFlowSpeed = 1.0f;
constexpr float kGroundFriction = 8.0f;  // per second, fraction of horizontal speed lost
// Below this horizontal speed the item is set to exactly zero, which on_step requires before it
// tries to merge.
constexpr float kStopSpeed = 0.05f;

EntityObject* entity_of(Server& server, ObjectHandle ref) { return entity_named(server, ref, kItemEntityName); }

// What the item step asks of every node it stands in or on, by content id, and the time to live
// as last read from the settings: thousands of items ask each step.
struct ItemStepFacts {
  struct NodeFacts {
    bool known = false;
    bool lava = false;
    bool flowing = false;
    int slippery = 0;
  };
  std::vector<NodeFacts> nodes;
  // Starts at the largest value so that the first ttl_of call sees a different version and reads
  // the setting.
  uint64_t settings_version = ~uint64_t{0};
  float ttl = 0;
};

float ttl_of(Server& server, ItemStepFacts& facts) {
  if (facts.settings_version != server.settings().version()) {
    facts.ttl = static_cast<float>(server.settings().get_number("item_entity_ttl").value_or(kDefaultItemEntityTtl));
    facts.settings_version = server.settings().version();
  }
  return facts.ttl;
}

// The facts of a node kind, worked out at its first use (items step only once the registry is final).
ItemStepFacts::NodeFacts node_facts(Server& server, ItemStepFacts& facts, ContentId id) {
  if (id >= facts.nodes.size()) facts.nodes.resize(static_cast<size_t>(id) + 1);
  // Taken after the resize, which may move the vector's storage and would leave an earlier
  // reference dangling.
  ItemStepFacts::NodeFacts& f = facts.nodes[id];
  if (!f.known) {
    const NodeDef& def = server.registry().node(id);
    f = {.known = true,
         .lava = group_rating(def.groups, "lava") > 0,
         .flowing = def.liquidtype == "flowing",
         .slippery = group_rating(def.groups, "slippery")};
  }
  // Returned by value, so the caller's facts stay valid when a later call for a higher id grows
  // the vector.
  return f;
}

const NodeDef& node_def_at(Server& server, Vec3s p, Node* out = nullptr) {
  Node n = server.map().get_node(p);
  if (out) *out = n;
  return server.registry().node(n.content);
}

// The horizontal direction a flowing liquid at p runs: toward lower levels of itself and toward
// places it can flood.
Vec3f flow_direction(Server& server, Vec3s p, const NodeDef& here, Node hn) {
  // The low three bits of param2 hold the liquid level, 0 to 7; the mask drops the other bits.
  const int level = hn.param2 & 7;
  Vec3f dir;
  for (Vec3s d : kFourDirs) {
    Node nn;
    const NodeDef& nd = node_def_at(server, p + d, &nn);
    const bool same = nd.name == here.name || nd.name == here.liquid_alternative_source;
    // With level 5 here, a neighbour of the same liquid at level 3 pulls and one at level 6 does
    // not. A source neighbour is the same liquid but not flowing, so it adds nothing. Pulls from
    // opposite sides cancel.
    if (same && nd.liquidtype == "flowing" && (nn.param2 & 7) < level) dir += Vec3f(d);
    else if (!same && !nd.walkable && !nd.is_liquid() && nn.content != kContentIgnore) dir += Vec3f(d);
  }
  return dir.normalize();
}

void apply_item_look(EntityObject& e, const ItemStack& stack, const Registry& reg) {
  ObjectProperties& pr = e.edit_properties();
  if (stack.empty()) {
    pr.is_visible = false;
    pr.textures = {""};
    pr.infotext.clear();
    return;
  }
  // The size grows with the cube root of the count, so volume follows the amount: 1 item gives
  // 0.3, 8 give 0.4, and 64 or more stop at 0.6.
  const float size = 0.2f + 0.1f * std::min(4.0f, std::cbrt(static_cast<float>(stack.count)));
  pr.is_visible = true;
  pr.visual = "wielditem";
  pr.textures = {stack.name};
  pr.visual_size = {size, size};
  pr.infotext = stack.get_description(reg);
}

void merge_nearby(Server& server, EntityObject& self, ItemEntity& data) {
  // Compares strings instead of keeping a flag, so any change of the itemstring makes the stack
  // count as unchecked again.
  if (!data.full_itemstring.empty() && data.itemstring == data.full_itemstring) return;
  ItemStack own = ItemStack::from_string(server.registry(), data.itemstring);
  const int max = own.get_stack_max(server.registry());
  if (own.count >= max) {
    // Nothing can join it; the stack is written back as the merge would write it.
    if (own.to_string() != data.itemstring) set_item(server, self.ref(), own);
    // Must follow set_item, which may have rewritten data.itemstring; the string remembered here
    // has to be the final one.
    data.full_itemstring = data.itemstring;
    return;
  }
  for (ObjectHandle other : server.objects().get_objects_inside_radius(self.get_pos(), kMergeRadius)) {
    if (other == self.ref() || own.count >= max) continue;
    EntityObject* oe = entity_of(server, other);
    ItemEntity* od = oe ? oe->data<ItemEntity>() : nullptr;
    if (!od || od->itemstring.empty() || !od->physical_state) continue;
    ItemStack theirs = ItemStack::from_string(server.registry(), od->itemstring);
    // Stacks join whole or not at all. With a maximum of 99, 60 takes in 30 and becomes 90, while
    // a neighbour of 50 is left alone and the loop goes on to look for a smaller one.
    if (!own.stacks_with(theirs) || own.count + theirs.count > max) continue;
    own.count += theirs.count;
    // The merged stack takes the younger age, so fresh items do not despawn early by joining an
    // old stack.
    data.age = std::min(data.age, od->age);
    // Emptied as well as removed: the count now lives in own, and an empty record is passed over
    // by the other merge and punch code.
    od->itemstring.clear();
    server.objects().remove(other);
  }
  // Written once after the loop, so several merges cost one update of the object's properties.
  if (own.to_string() != data.itemstring) set_item(server, self.ref(), own);
}

void on_activate(Server& server, ObjectHandle self, const std::string& staticdata, float dtime_s) {
  EntityObject* e = entity_of(server, self);
  if (!e) return;
  // A new record starts with physical_state true, which get_staticdata does not store, so an item
  // loaded again collides again.
  ItemEntity& data = e->emplace_data<ItemEntity>();
  auto parsed = deserialize(staticdata);
  if (parsed.ok() && parsed.value->is_table()) {
    const Value& t = *parsed.value;
    data.itemstring = t.get("itemstring").as_string();
    // Time spent stored counts toward the time to live: a saved age of 100 with dtime_s 50 resumes
    // at 150.
    data.age = static_cast<float>(t.get("age").as_number(0)) + dtime_s;
    data.collect = t.get("collect").as_bool(false);
  } else {
    // Staticdata that does not parse to a table is taken as a bare itemstring, and the age starts
    // at 0.
    data.itemstring = staticdata;
  }
  e->set_armor_groups({{"immortal", 1}});
  e->set_velocity({0, 0, 0});
  e->set_acceleration({0, -kDefaultGravity, 0});
  apply_item_look(*e, ItemStack::from_string(server.registry(), data.itemstring), server.registry());
}

std::string get_staticdata(Server& server, ObjectHandle self) {
  EntityObject* e = entity_of(server, self);
  const ItemEntity* data = e ? e->data<ItemEntity>() : nullptr;
  if (!data) return "";
  Value t = Value::table();
  t.set("itemstring", data->itemstring);
  t.set("age", static_cast<double>(data->age));
  if (data->collect) t.set("collect", true);
  return serialize(t);
}

// True when the point lies inside the node's collision boxes (an item resting on a slab or a
// snow layer lies in that node's cell but above its box).
bool inside_boxes(Vec3f at, Vec3s p, const NodeDef& def, Node n) {
  // Boxes are relative to the node's centre, which lies at its integer position. The comparisons
  // are strict, so a point exactly on a face counts as outside.
  const Vec3f local = at - Vec3f(p);
  for (const Box& b : node_collision_boxes(def, n.param2))
    if (local.x > b.x1 && local.x < b.x2 && local.y > b.y1 && local.y < b.y2 && local.z > b.z1 && local.z < b.z2)
      return true;
  return false;
}

// Moves a stack stuck in a solid node to the free node above it.
void push_out(Server& server, EntityObject& e, Vec3s p) {
  // Looks one node up only. If that node is walkable too the item stays put, and the next step
  // tries again.
  const Vec3s up = p + Vec3s{0, 1, 0};
  if (!node_def_at(server, up).walkable) e.set_pos(Vec3f(up));
}

void on_step(Server& server, ObjectHandle self, float dtime, const CollisionMoveResult* moveresult) {
  EntityObject* e = entity_of(server, self);
  ItemEntity* data = e ? e->data<ItemEntity>() : nullptr;
  if (!data) return;
  data->age += dtime;
  ItemStepFacts& facts = server.state<ItemStepFacts>();
  const float ttl = ttl_of(server, facts);
  // The age advances before this test, and a ttl of 0 or less switches expiry off. A spent
  // itemstring also ends the object here.
  if (data->itemstring.empty() || (ttl > 0 && data->age > ttl)) {
    server.objects().remove(self);
    return;
  }
  const Vec3s p = round_to_node(e->get_pos());
  Node hn;
  const NodeDef& here = node_def_at(server, p, &hn);
  const ItemStepFacts::NodeFacts here_facts = node_facts(server, facts, hn.content);
  if (here_facts.lava) {
    server.objects().sound_play({"builtin_item_lava", 1.0f, 1.0f},
                                SoundParams{.pos = e->get_pos(), .gain = 1.0f, .max_hear_distance = 8});
    data->itemstring.clear();
    server.objects().remove(self);
    return;
  }
  // Comes after the expiry and lava checks, so an item without physics still ages and still burns.
  if (!data->physical_state) return;  // drawn in by someone; no physics of its own
  if (here.walkable && hn.content != kContentIgnore && inside_boxes(e->get_pos(), p, here, hn)) {
    push_out(server, *e, p);
    return;
  }
  Vec3f vel = e->get_velocity();
  if (here_facts.flowing) {
    const Vec3f dir = flow_direction(server, p, here, hn);
    // Only the horizontal part is replaced; keeping vel.y lets gravity go on acting. The return
    // means items do not merge while a current carries them.
    e->set_velocity({dir.x * kFlowSpeed, vel.y, dir.z * kFlowSpeed});
    return;
  }
  if (!moveresult || !moveresult->touching_ground) return;
  // The item box reaches 0.3 below the position, so 0.35 probes just beneath it. An item resting
  // at y 0.8 on a full node at y 0 is itself in cell 1, but 0.45 rounds to 0.
  const Vec3s below = round_to_node(e->get_pos() - Vec3f{0, 0.35f, 0});
  const int slippery = node_facts(server, facts, server.map().get_node(below).content).slippery;
  const float rate = slippery > 0 ? 0.5f / static_cast<float>(slippery) : kGroundFriction;
  // With dtime 0.05, ordinary ground keeps 0.6 of the speed and slippery 1 keeps 0.975. The clamp
  // matters for steps longer than 0.125 s, where friction would otherwise reverse the motion.
  const float keep = std::max(0.0f, 1.0f - rate * dtime);
  vel.x *= keep;
  vel.z *= keep;
  if (std::hypot(vel.x, vel.z) < kStopSpeed) vel.x = vel.z = 0;
  e->set_velocity(vel);
  if (vel.x == 0 && vel.z == 0) merge_nearby(server, *e, *data);
}

bool on_punch(Server& server, ObjectHandle self, ObjectHandle puncher, float, const ToolCapabilities*, Vec3f, int) {
  EntityObject* e = entity_of(server, self);
  ItemEntity* data = e ? e->data<ItemEntity>() : nullptr;
  PlayerObject* p = server.objects().get_player(puncher);
  if (!data || !p || data->itemstring.empty()) return true;
  ItemStack stack = ItemStack::from_string(server.registry(), data->itemstring);
  // What does not fit comes back in left, so a nearly full inventory takes part of the stack and
  // the rest stays in the world.
  ItemStack left = p->inventory().add_item(server.registry(), "main", stack);
  if (left.empty()) {
    // Clearing the record first makes a further punch on it stop at the empty check above, so the
    // stack is given once.
    data->itemstring.clear();
    server.objects().remove(self);
  } else {
    set_item(server, self, left);
  }
  return true;  // items take no damage
}

}  // namespace

ItemEntity* item_entity(Server& server, ObjectHandle ref) {
  EntityObject* e = entity_of(server, ref);
  return e ? e->data<ItemEntity>() : nullptr;
}

void set_item(Server& server, ObjectHandle ref, const ItemStack& stack) {
  // Looks the entity up again by handle, and does nothing for a handle that is not a dropped item.
  // The age is left as it was.
  EntityObject* e = entity_of(server, ref);
  ItemEntity* data = e ? e->data<ItemEntity>() : nullptr;
  if (!data) return;
  data->itemstring = stack.empty() ? "" : stack.to_string();
  apply_item_look(*e, stack, server.registry());
}

void set_item_physical(Server& server, ObjectHandle ref, bool on) {
  EntityObject* e = entity_of(server, ref);
  ItemEntity* data = e ? e->data<ItemEntity>() : nullptr;
  if (!data) return;
  // The record and the object property change together because on_step reads only the record.
  // Gravity goes off too, or an item being drawn in would keep gaining downward speed; its current
  // velocity is not touched.
  data->physical_state = on;
  e->edit_properties().physical = on;
  e->set_acceleration(on ? Vec3f{0, -kDefaultGravity, 0} : Vec3f{});
}

ObjectHandle spawn_item_entity(Server& server, Vec3f pos, const ItemStack& stack) {
  if (stack.empty()) return {};
  // The same table form that on_activate reads; without an age entry the item starts from 0.
  Value t = Value::table();
  t.set("itemstring", stack.to_string());
  return server.objects().add_entity(server, pos, kItemEntityName, serialize(t));
}

EntityDef item_entity_def() {
  EntityDef def = wielditem_entity_def(kItemBox, {0.4f, 0.4f});
  def.initial_properties.is_visible = false;  // shown once it carries a stack
  def.on_activate = on_activate;
  def.get_staticdata = get_staticdata;
  def.on_step = on_step;
  def.on_punch = on_punch;
  return def;
}

void init_item_entity(ModContext& ctx) { ctx.server().objects().register_entity(kItemEntityName, item_entity_def()); }

}  // namespace qv::builtin
