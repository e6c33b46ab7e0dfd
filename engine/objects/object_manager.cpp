/*
 * Creates, steps, damages, attaches, stores and removes objects, and queues what players' clients
 * are told. Objects sit in a list sorted by id and are reached by handle; remove only marks them,
 * and flush_removals frees them at the end of a step, so a pointer survives a callback but the
 * object behind it may be dead. That is why handles are looked up again after hooks. The step
 * prepares the collision world and node facts that the movement and damage code then reads.
 * Entities go to and from map blocks through activate_block, store_block and deactivate_block.
 */
#include "engine/objects/object_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/content/dig.h"
#include "engine/objects/player_movement.h"
#include "engine/objects/step_boxes.h"
#include "engine/world/geometry.h"
#include "engine/world/map.h"

namespace qv {

namespace {

constexpr float kFallTolerance = 14.0f;  // nodes per second landing without harm
// Seconds under water for each breath lost, or for each dose of drowning damage once no breath is
// left.
constexpr float kDrownInterval = 2.0f;
// Seconds for each breath regained while the head is in a node that does not drown.
constexpr float kBreatheInterval = 0.5f;
constexpr float kNodeDamageInterval = 1.0f;

BlockPos block_of_pos(Vec3f p) { return block_of(round_to_node(p)); }

// Turns a point about the vertical axis and leaves y alone: at a yaw of a quarter turn, (1, 0, 0)
// becomes (0, 0, 1).
Vec3f rotate_yaw(Vec3f p, float yaw) {
  float c = std::cos(yaw), s = std::sin(yaw);
  return {p.x * c - p.z * s, p.y, p.x * s + p.z * c};
}

// Slab test of a segment against a box; the entry fraction 0..1.
// Where along the segment (0..1) it enters the box, and the face it enters through (the
// outward normal; zero when it starts inside).
struct SegmentEntry {
  float t = 0;
  Vec3s normal;
};

// Narrows the range t0..t1 of the segment that lies between the box's two planes on each axis; the
// segment misses once the range is empty. From (0, 0, 0) to (10, 0, 0), a box spanning x 4 to 6
// around the line gives t = 0.4 and the normal (-1, 0, 0).
std::optional<SegmentEntry> segment_enters(Vec3f from, Vec3f to, const Aabb& b) {
  float t0 = 0, t1 = 1;
  Vec3s normal;
  Vec3f d = to - from;
  for (int a = 0; a < 3; ++a) {
    float o = axis(from, a), dd = axis(d, a);
    float lo = axis(b.min, a), hi = axis(b.max, a);
    // A segment that hardly moves on this axis would divide by about zero. It is either between
    // the two planes for its whole length or misses the box.
    if (std::fabs(dd) < 1e-9f) {
      if (o < lo || o > hi) return std::nullopt;
      continue;
    }
    float ta = (lo - o) / dd, tb = (hi - o) / dd;
    if (ta > tb) std::swap(ta, tb);
    // Strictly greater, so a segment that starts inside keeps t = 0 and a zero normal, and on a
    // tie the earlier axis gives the face.
    if (ta > t0) {
      t0 = ta;
      const int16_t out = dd > 0 ? -1 : 1;
      normal = {a == 0 ? out : 0, a == 1 ? out : 0, a == 2 ? out : 0};
    }
    t1 = std::min(t1, tb);
    if (t0 > t1) return std::nullopt;
  }
  return SegmentEntry{t0, normal};
}

std::optional<float> segment_hits(Vec3f from, Vec3f to, const Aabb& b) {
  auto e = segment_enters(from, to, b);
  if (!e) return std::nullopt;
  return e->t;
}

// A node hit refined to the node's own boxes where it is pointed at with them (connected
// boxes); nothing when the segment passes through the cell without touching one.
std::optional<RayHit> refine_node_hit(const Map& map, const Registry& reg, Vec3f from, Vec3f to, const RayHit& h) {
  // No box list means that the node is not pointed at by connected boxes, so the hit on the cell
  // stands as it is.
  const auto boxes = connected_selection_boxes(map, reg, h.under);
  if (!boxes) return h;
  std::optional<SegmentEntry> first;
  for (const Box& b : *boxes) {
    auto e = segment_enters(from, to, Aabb::at(Vec3f(h.under), b));
    if (e && (!first || e->t < first->t)) first = e;
  }
  if (!first) return std::nullopt;
  RayHit out = h;
  out.intersection = from + (to - from) * first->t;
  // A zero normal means the segment began inside the box, where no face was crossed; the normal
  // and the neighbour from the cell hit are then kept.
  if (!(first->normal == Vec3s{})) {
    out.normal = first->normal;
    out.above = h.under + first->normal;
  }
  return out;
}

}  // namespace

// Both percentages scale the landing speed before the tolerance is taken off, so they also shift
// the speed at which harm begins. Landing at 20 costs 6; with a node of -50 percent the speed
// counts as 10 and costs nothing; with +100 percent it counts as 40 and costs 26.
int fall_damage(float landing_speed, int node_add_percent, int armor_add_percent) {
  float factor = (1.0f + node_add_percent / 100.0f) * (1.0f + armor_add_percent / 100.0f);
  // A bonus of -100 percent on one side alone brings the factor to zero and cancels the damage.
  if (factor <= 0) return 0;
  float speed = landing_speed * factor;
  if (speed <= kFallTolerance) return 0;
  return static_cast<int>(std::lround(speed - kFallTolerance));
}

// Per-content facts the player damage needs, and the cached collision world.
struct ObjectManager::Impl {
  // A compact copy of the few node definition fields that movement and damage read for several
  // cells per body in each step.
  struct NodeFacts {
    int drowning = 0;
    int damage_per_second = 0;
    int fall_add_percent = 0;
    bool liquid = false;
    bool climbable = false;
    int viscosity = 0;
  };
  // The map that world and facts were built for. step_entity and move_physical read it without a
  // check, so they depend on step having called impl(map) first.
  const Map* map = nullptr;
  std::unique_ptr<MapCollisionWorld> world;
  // Indexed by content id.
  std::vector<NodeFacts> facts;
  StepBoxes step_boxes;             // what physical bodies collide with this step
  std::vector<ObjectBox> near;      // the boxes near the body being moved
  // One buffer reused for all entities: the result handed to on_step is overwritten by the next
  // full move.
  CollisionMoveResult last_move;  // the result of the entity move just made
  std::map<BlockPos, std::vector<StoredObject>> last_stored;  // what each active block holds on disk
  std::map<BlockPos, std::vector<StoredObject>> unknown;      // stored objects of unregistered names
  // The kind of the latest entity made, with its shared properties: entities come in runs of one
  // kind, so most are made without looking the name up. Forgotten when a kind is registered.
  const std::pair<const std::string, EntityDef>* last_kind = nullptr;
  // Points at the entry of kind_props_ that belongs to last_kind; the two are set together, and
  // last_kind alone tells whether both may be used.
  std::shared_ptr<const ObjectProperties>* last_props = nullptr;

  // Ids beyond the table get default facts: no damage, no liquid, not climbable.
  const NodeFacts& fact(ContentId id) const {
    static const NodeFacts kNone;
    return id < facts.size() ? facts[id] : kNone;
  }
  std::optional<int> viscosity_in(const Map& m, Vec3f pos, const Box& box) const;
};

// The ring of one-shot sounds gets its full size here and keeps it, as next_one_shot_slot wraps by
// that size.
ObjectManager::ObjectManager(const Registry& reg, Log* log) : reg_(reg), log_(log), impl_(std::make_unique<Impl>()) {
  one_shots_.resize(kOneShotSoundsKept);
}
ObjectManager::~ObjectManager() = default;

// Gives the cached state for this map, rebuilding the collision world and the node facts when
// another map is passed or the number of registered nodes has changed.
ObjectManager::Impl& ObjectManager::impl(const Map& map) {
  Impl& im = *impl_;
  if (im.map != &map || im.facts.size() != reg_.node_count()) {
    im.map = &map;
    im.world = std::make_unique<MapCollisionWorld>(map, reg_);
    im.facts.assign(reg_.node_count(), {});
    for (size_t id = 0; id < im.facts.size(); ++id) {
      const NodeDef& d = reg_.node(static_cast<ContentId>(id));
      auto g = d.groups.find("fall_damage_add_percent");
      im.facts[id] = {d.drowning, d.damage_per_second, g == d.groups.end() ? 0 : g->second.rating(), d.is_liquid(), d.climbable,
                     d.liquid_viscosity};
    }
  }
  return im;
}

// --- definitions ---

void ObjectManager::register_entity(const std::string& name, EntityDef def) {
  // Assigning over an existing kind leaves its definition at the same address, so live entities
  // see the new one through their pointer. The shared properties keyed by that address are dropped
  // so the next spawn builds new ones, while existing entities keep the old set alive through
  // their shared pointer.
  auto [it, added] = defs_.insert_or_assign(name, std::move(def));
  if (!added) kind_props_.erase(&it->second);
  impl_->last_kind = nullptr;
}

const EntityDef* ObjectManager::entity_def(std::string_view name) const {
  auto it = defs_.find(name);
  return it == defs_.end() ? nullptr : &it->second;
}

std::vector<std::string> ObjectManager::entity_names() const {
  std::vector<std::string> out;
  for (const auto& [name, def] : defs_) out.push_back(name);
  return out;
}

// --- creation and removal ---

ServerObject* ObjectManager::insert(std::unique_ptr<ServerObject> obj) {
  uint32_t id = next_id_++;
  // The generation is 1 for every object because ids are not used twice; the block storage code
  // relies on this when it builds handles as {id, 1}.
  obj->ref_ = {id, 1};
  obj->grid_ = &grid_;
  grid_.place(*obj);
  // The list may reallocate as it grows, but it holds owning pointers, so the object itself does
  // not move and this pointer stays good.
  ServerObject* raw = obj.get();
  objects_.emplace_back(id, std::move(obj));  // ids only grow: the list stays sorted
  return raw;
}

// Makes an entity of a registered kind, adds it to the list and the grid, then runs on_activate
// with its static data and the seconds it was away. An unknown name logs a warning and gives an
// empty handle.
ObjectHandle ObjectManager::spawn_entity(Server& srv, Vec3f pos, const std::string& name, const std::string& staticdata,
                                      float dtime_s) {
  Impl& im = *impl_;
  if (!im.last_kind || im.last_kind->first != name) {
    const auto kind = defs_.find(name);
    if (kind == defs_.end()) {
      if (log_) log_->warning("unknown entity '" + name + "' at " + to_string(pos));
      return {};
    }
    im.last_kind = &*kind;
    im.last_props = &kind_props_[&kind->second];
  }
  const EntityDef* def = &im.last_kind->second;
  auto& shared = *im.last_props;
  // Built when the first entity of the kind is made. The reference leads into kind_props_, so
  // later entities of the kind share the same object.
  if (!shared) shared = std::make_shared<const ObjectProperties>(def->initial_properties);
  // The entity keeps the name the kind is registered under, which lives as long as the manager.
  auto e = std::make_unique<EntityObject>(im.last_kind->first, def, pos, shared);
  e->hp_ = def->initial_properties.hp_max;
  // Inserted before on_activate runs, so that the callback can reach the entity by its handle. The
  // callback may also remove it, in which case the returned handle is already dead.
  ObjectHandle ref = insert(std::move(e))->ref();
  if (def->on_activate) def->on_activate(srv, ref, staticdata, dtime_s);
  return ref;
}

ObjectHandle ObjectManager::add_entity(Server& srv, Vec3f pos, const std::string& name, const std::string& staticdata) {
  ObjectHandle ref = spawn_entity(srv, pos, name, staticdata, 0);
  // Looked up again because on_activate may have removed the entity.
  if (EntityObject* e = get_entity(ref)) ask_staticdata(srv, *e);
  return ref;
}

// Refreshes the stored answer when the kind has a get_staticdata callback, and otherwise returns
// the answer already held. The callback may remove the entity, so a caller that goes on using it
// must check.
std::string ObjectManager::ask_staticdata(Server& srv, EntityObject& e) {
  if (e.def().get_staticdata) e.staticdata_ = e.def().get_staticdata(srv, e.ref());
  return e.staticdata_;
}

PlayerObject* ObjectManager::add_player(const std::string& name) {
  // An empty name stands for no particular player in the sound, particle and exclusion arguments,
  // so no player may have it; a name already connected is refused too.
  if (name.empty() || get_player(name)) return nullptr;
  auto p = std::make_unique<PlayerObject>(name);
  // The event queue is kept by name outside the player object, so a player who leaves and joins
  // again gets the same queue, and the listener lists of sounds can hold its address.
  p->events_ = &events_[name];
  auto* raw = static_cast<PlayerObject*>(insert(std::move(p)));
  players_.push_back(raw->ref());
  player_objects_.push_back(raw);
  // Together with the grid's count of placings, this marks the cached x coordinates of players as
  // out of date.
  ++players_joined_or_left_;
  return raw;
}

bool ObjectManager::remove_player(const std::string& name) {
  PlayerObject* p = get_player(name);
  return p && remove(p->ref());
}

// Undoes an attachment on both sides, the child's record and the parent's list, without running
// any callback. It uses find_object, so a parent already marked as removed is still tidied up.
void ObjectManager::detach_quiet(ServerObject& child) {
  if (!child.attach_) return;
  if (ServerObject* parent = find_object(child.attach_->parent.id)) std::erase(parent->children_, child.ref());
  child.attach_.reset();
}

// Takes the object out of use at once but leaves its memory until flush_removals, so callers up
// the stack can still hold a pointer to it. No callback runs here, and a second call on the same
// handle returns false.
bool ObjectManager::remove(ObjectHandle ref) {
  ServerObject* o = get(ref);
  if (!o) return false;
  detach_quiet(*o);
  // A copy, because detach_quiet erases from the list being walked.
  for (ObjectHandle c : std::vector<ObjectHandle>(o->children_)) {
    if (ServerObject* child = find_object(c.id)) detach_quiet(*child);
  }
  o->removed_ = true;
  pending_removal_.push_back(ref.id);
  // Player lists are pruned now, not at the flush, so name lookups and broadcasts stop finding the
  // player immediately.
  if (o->is_player()) {
    std::erase(players_, ref);
    std::erase(player_objects_, static_cast<PlayerObject*>(o));
    ++players_joined_or_left_;
  }
  return true;
}

void ObjectManager::flush_removals() {
  // Every removed object is pending, and only those.
  if (pending_removal_.empty()) return;
  // The grid holds raw pointers, so removed objects must leave it before the next statement
  // destroys them.
  for (auto& [id, o] : objects_)
    if (o->removed_) grid_.erase(*o);
  std::erase_if(objects_, [](const auto& entry) { return entry.second->removed_; });
  pending_removal_.clear();
}

// --- handles ---

ServerObject* ObjectManager::get(ObjectHandle ref) {
  return const_cast<ServerObject*>(static_cast<const ObjectManager*>(this)->get(ref));
}

ServerObject* ObjectManager::find_object(uint32_t id) const {
  // Ids are handed out ascending and appended, so with no removal after it an object stands as
  // far from the end as its id is from the last one.
  if (!objects_.empty() && id <= objects_.back().first) {
    // With ids 8, 9 and 10 in the list, id 9 is 1 from the end and is found at index 1 directly.
    // With ids 5, 9 and 10, id 5 would be 5 from the end of a list of 3, so the binary search
    // finds it.
    const size_t from_end = objects_.back().first - id;
    if (from_end < objects_.size()) {
      const auto& guess = objects_[objects_.size() - 1 - from_end];
      if (guess.first == id) return guess.second.get();
    }
  }
  auto it = std::lower_bound(objects_.begin(), objects_.end(), id,
                             [](const auto& entry, uint32_t wanted) { return entry.first < wanted; });
  return it != objects_.end() && it->first == id ? it->second.get() : nullptr;
}

// The lookup for all outside handles: null for an unknown id, another generation or an object that
// is marked as removed but not yet flushed. find_object skips the last two checks.
const ServerObject* ObjectManager::get(ObjectHandle ref) const {
  const ServerObject* o = find_object(ref.id);
  if (!o || o->ref_.gen != ref.gen || o->removed_) return nullptr;
  return o;
}

// The type test makes the cast valid; a player's handle gives null here, just as an entity's does
// in get_player.
EntityObject* ObjectManager::get_entity(ObjectHandle ref) {
  ServerObject* o = get(ref);
  return o && !o->is_player() ? static_cast<EntityObject*>(o) : nullptr;
}

PlayerObject* ObjectManager::get_player(ObjectHandle ref) {
  ServerObject* o = get(ref);
  return o && o->is_player() ? static_cast<PlayerObject*>(o) : nullptr;
}

PlayerObject* ObjectManager::get_player(std::string_view name) {
  return const_cast<PlayerObject*>(static_cast<const ObjectManager*>(this)->get_player(name));
}

const PlayerObject* ObjectManager::get_player(std::string_view name) const {
  // A plain scan that needs no check for removed players, since remove takes them off this list.
  for (const PlayerObject* p : player_objects_)
    if (p->name() == name) return p;
  return nullptr;
}

// --- queries ---

std::vector<ObjectHandle> ObjectManager::get_objects_inside_radius(Vec3f pos, float radius) const {
  std::vector<ObjectHandle> out;
  float r2 = radius * radius;
  const float r = std::abs(radius);  // the test is on the square
  const Vec3f reach{r, r, r};
  // near_ is one scratch list shared by the queries, so its contents last only until the next
  // query. The grid gives whole cells, hence the exact test below.
  grid_.candidates(pos - reach, pos + reach, near_);
  for (const ServerObject* o : near_) {
    // Removed objects stay in the grid until the flush.
    if (o->removed_) continue;
    Vec3f d = o->pos_ - pos;
    if (d.dot(d) <= r2) out.push_back(o->ref_);
  }
  return out;
}

// Both corners count as inside. The pointers returned are good only until the next flush, so
// callers must not store them.
std::vector<PlayerObject*> ObjectManager::players_in_area(Vec3f min, Vec3f max) {
  std::vector<PlayerObject*> out;
  grid_.candidates(min, max, near_);
  for (const ServerObject* o : near_) {
    const Vec3f p = o->pos_;
    if (o->is_player() && !o->removed_ && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y &&
        p.z >= min.z && p.z <= max.z)
      out.push_back(static_cast<PlayerObject*>(const_cast<ServerObject*>(o)));
  }
  return out;
}

std::vector<ObjectHandle> ObjectManager::get_objects_in_area(Vec3f min, Vec3f max) const {
  std::vector<ObjectHandle> out;
  grid_.candidates(min, max, near_);
  for (const ServerObject* o : near_) {
    Vec3f p = o->pos_;
    if (!o->removed_ && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z)
      out.push_back(o->ref_);
  }
  return out;
}

std::vector<ObjectHandle> ObjectManager::all_objects() const {
  std::vector<ObjectHandle> out;
  for (const auto& [id, o] : objects_)
    if (!o->removed_) out.push_back(o->ref_);
  return out;
}

size_t ObjectManager::entity_count() const {
  size_t n = 0;
  for (const auto& [id, o] : objects_) n += !o->removed_ && !o->is_player();
  return n;
}

// Collects all node and object hits along the segment and orders them by distance from its start.
// Objects are tested one by one against their selection boxes, not through the grid.
std::vector<RaycastHit> ObjectManager::raycast(const Map& map, Vec3f from, Vec3f to, bool objects, bool liquids) const {
  std::vector<RaycastHit> out;
  for (const RayHit& cell : raycast_nodes(map, from, to, liquids)) {
    const std::optional<RayHit> h = refine_node_hit(map, reg_, from, to, cell);
    // A ray that passes through a cell without touching the node's boxes drops that cell and can
    // still hit what is behind it.
    if (h)
      out.push_back({PointedThing::node(h->under, h->above), h->intersection, h->normal, h->intersection.distance(from)});
  }
  if (objects) {
    Vec3f d = to - from;
    for (const auto& [id, o] : objects_) {
      // Objects whose properties say they are not pointable let the ray through.
      if (o->removed_ || !o->props_->pointable) continue;
      auto t = segment_hits(from, to, Aabb::at(o->pos_, o->props_->selectionbox));
      if (!t) continue;
      Vec3f at = from + d * *t;
      out.push_back({PointedThing::object(o->ref_), at, {}, at.distance(from)});
    }
  }
  // Stable, so at equal distance a node comes before an object, as nodes were added first.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

// --- health and punches ---

std::string ObjectManager::describe_reason(const HpChangeReason& reason) const {
  // Builds a short text for the health event, such as the type's name followed by the node or by
  // who punched.
  std::string out = hp_change_type_name(reason.type);
  if (!reason.node.empty()) out += " " + reason.node;
  if (reason.type == HpChangeType::Punch) {
    // The puncher may be gone by now, which is reported as nobody.
    const ServerObject* by = get(reason.object);
    out += " by " + (!by                 ? std::string("nobody")
                     : by->is_player() ? static_cast<const PlayerObject*>(by)->name()
                                       : static_cast<const EntityObject*>(by)->name());
  }
  return out;
}

// The one path by which health changes in play. Entities are clamped and die on reaching zero;
// players go through the hooks, which may alter the change, and get an event. The steps after each
// hook depend on what it left behind.
void ObjectManager::set_hp(Server& srv, ObjectHandle ref, int hp, const HpChangeReason& reason) {
  ServerObject* o = get(ref);
  if (!o) return;
  int old = o->hp_;
  if (!o->is_player()) {
    o->hp_ = std::clamp(hp, 0, 65535);
    // Only the passage from above zero to zero kills, so setting zero on an entity already at zero
    // does not run its death again.
    if (old > 0 && o->hp_ == 0) die_entity(srv, static_cast<EntityObject&>(*o), reason.object);
    return;
  }
  ObjectHooks& hooks = hooks_ ? *hooks_ : default_hooks_;
  // The hook sees a difference, not a total: going from 20 to 15 passes -5, and if the hook
  // answers -2 the player ends at 18.
  int change = hooks.modify_hp_change(ref, hp - old, reason);
  o = get(ref);  // a modifier may have removed the player
  if (!o) return;
  // The upper bound is raised to at least zero, because clamp needs its bounds in order even if
  // hp_max is negative.
  o->hp_ = std::clamp(old + change, 0, std::max(0, o->props_->hp_max));
  // A change that the hook or the clamp cancelled sends no event and runs no further hooks.
  if (o->hp_ == old) return;
  static_cast<PlayerObject*>(o)->events().push(HealthEvent{old, o->hp_, describe_reason(reason)});
  hooks.on_hp_changed(ref, old, reason);
  if (old > 0 && o->hp_ == 0) hooks.on_die(ref, reason);
}

void ObjectManager::set_breath(ObjectHandle player, int breath) {
  PlayerObject* p = get_player(player);
  if (!p) return;
  int old = p->breath_;
  p->set_breath_raw(breath);
  // Compared after clamping, so asking for more breath than the maximum when already full stays
  // silent.
  if (p->breath_ != old) (hooks_ ? *hooks_ : default_hooks_).on_breath_changed(player, old);
}

// Frees the entity from its parent and its children, with their callbacks, before on_death, so
// that the death callback sees no attachments. The reference stays usable throughout because
// remove only marks the entity.
void ObjectManager::die_entity(Server& srv, EntityObject& e, ObjectHandle killer) {
  ObjectHandle self = e.ref();
  if (e.attach_) set_detach(srv, self);
  // A copy, since each detach shortens the real list.
  for (ObjectHandle c : std::vector<ObjectHandle>(e.children_)) set_detach(srv, c);
  if (e.def().on_death) e.def().on_death(srv, self, killer);
  remove(self);
}

// Works out damage and tool wear, lets the hook or the entity's on_punch take over, and otherwise
// takes the damage off through set_hp. Damage and wear are filled in even when the punch was
// handled, so the caller can still wear the tool.
PunchResult ObjectManager::punch(Server& srv, ObjectHandle target, ObjectHandle puncher, float time_from_last_punch,
                                 const ToolCapabilities* caps, Vec3f dir) {
  PunchResult r;
  ServerObject* o = get(target);
  if (!o) return r;
  // Stands in when the punch comes without tool capabilities.
  static const ToolCapabilities kEmpty;
  HitParams hit = get_hit_params(o->get_armor_groups(), caps ? *caps : kEmpty, time_from_last_punch);
  r.damage = hit.hp;
  r.wear = hit.wear;
  if (o->is_player()) {
    // A dead player is not punched again: no hook runs.
    if (o->hp_ <= 0) return r;
    ObjectHooks& hooks = hooks_ ? *hooks_ : default_hooks_;
    r.handled = hooks.on_punch_player(target, puncher, time_from_last_punch, caps, dir, r.damage);
    o = get(target);
    // enable_damage spares players only; the entity branch below does not look at it.
    if (r.handled || !o || !config_.enable_damage || r.damage == 0) return r;
  } else {
    const EntityDef& def = static_cast<EntityObject*>(o)->def();
    if (def.on_punch) r.handled = def.on_punch(srv, target, puncher, time_from_last_punch, caps, dir, r.damage);
    o = get(target);
    if (r.handled || !o || r.damage == 0) return r;
  }
  HpChangeReason reason{HpChangeType::Punch, puncher, {}, {}, true};
  // Reads the health now, after the callbacks, so a change that they made themselves is kept.
  set_hp(srv, target, o->hp_ - r.damage, reason);
  ServerObject* after = get(target);
  // An entity that died has been removed and is no longer found, while a dead player stays with
  // zero health; both count as killed.
  r.killed = !after || after->hp_ <= 0;
  return r;
}

void ObjectManager::right_click(Server& srv, ObjectHandle target, ObjectHandle clicker) {
  ServerObject* o = get(target);
  if (!o) return;
  if (o->is_player()) {
    (hooks_ ? *hooks_ : default_hooks_).on_rightclick_player(target, clicker);
    return;
  }
  const EntityDef& def = static_cast<EntityObject*>(o)->def();
  if (def.on_rightclick) def.on_rightclick(srv, target, clicker);
}

Vec3f ObjectManager::spawn_position(const Map& map) const {
  // A configured point is used as it stands, with no look at the terrain there.
  if (config_.static_spawnpoint) return *config_.static_spawnpoint;
  // The nearest column to the origin with solid ground under two free nodes.
  for (int r = 0; r <= 16; ++r)
    for (int x = -r; x <= r; ++x)
      for (int z = -r; z <= r; ++z) {
        // Visits just the edge of the square of radius r, since the inside was covered by smaller
        // radii.
        if (std::max(std::abs(x), std::abs(z)) != r) continue;
        for (int y = 64; y >= -32; --y) {
          Node ground = map.get_node({x, y, z});
          // Nodes that are not loaded or not walkable are passed over on the way down.
          if (ground.is_ignore() || !map.traits_at({x, y, z}).walkable) continue;
          Vec3s feet{x, y + 1, z}, head{x, y + 2, z};
          // Only the topmost walkable node of a column is considered; if the space above it is
          // unknown or blocked, the search goes to the next column.
          if (map.get_node(feet).is_ignore() || map.get_node(head).is_ignore()) break;
          if (map.traits_at(feet).walkable || map.traits_at(head).walkable) break;
          // Nodes are centred on whole coordinates, so the top of ground at y = 8 is at 8.5.
          return {static_cast<float>(x), y + 0.5f, static_cast<float>(z)};
        }
      }
  return {0, 0, 0};
}

// Refuses a living or unknown player. Health and breath are restored before the hook is asked, and
// the hook returning true means that it has placed the player itself.
RespawnResult ObjectManager::respawn(Server& srv, const Map& map, ObjectHandle player, int mode) {
  PlayerObject* p = get_player(player);
  if (!p) return {false, "no such player", false};
  if (p->hp_ > 0) return {false, "the player is alive", false};
  // Written before any hook runs, so that hooks can read which mode was chosen.
  p->meta_.set_string("respawn_type", std::to_string(mode));
  set_hp(srv, player, p->props_->hp_max, {HpChangeType::Respawn, {}, {}, {}, false});
  set_breath(player, p->breath_max());
  ObjectHooks& hooks = hooks_ ? *hooks_ : default_hooks_;
  RespawnResult r{true, {}, hooks.on_respawn_player(player)};
  // Looked up again, as the hooks above may have removed the player.
  p = get_player(player);
  if (p && !r.handled) {
    p->set_pos(spawn_position(map));
    p->set_velocity({});
  }
  return r;
}

// --- attachment ---

bool ObjectManager::set_attach(Server& srv, ObjectHandle child, ObjectHandle parent, const std::string& bone, Vec3f position,
                               Vec3f rotation, bool forced_visible) {
  ServerObject* c = get(child);
  ServerObject* p = get(parent);
  if (!c || !p || child == parent) return false;
  // Walks up from the new parent. If A hangs on B, attaching B to A finds B as A's parent and is
  // refused; follow-up code that climbs the chain relies on there being no loops.
  for (const ServerObject* up = p; up && up->attach_; up = get(up->attach_->parent))
    if (up->attach_->parent == child) return false;  // would make a loop
  // Leaving the old parent runs callbacks that may remove either object, so both are fetched again
  // below.
  if (c->attach_) set_detach(srv, child);
  c = get(child);
  p = get(parent);
  if (!c || !p) return false;
  c->attach_ = Attachment{parent, bone, position, rotation, forced_visible};
  p->children_.push_back(child);
  // Placed at once, so the attach callback already sees the child at its new position.
  follow_parent(*c);
  if (!p->is_player()) {
    const EntityDef& def = static_cast<EntityObject*>(p)->def();
    if (def.on_attach_child) def.on_attach_child(srv, parent, child);
  }
  return true;
}

// The detach that runs callbacks: the link is cut first, then the child's kind is told, then the
// parent's. detach_quiet is the silent form.
void ObjectManager::set_detach(Server& srv, ObjectHandle child) {
  ServerObject* c = get(child);
  if (!c || !c->attach_) return;
  // Saved before the record holding it is cleared.
  ObjectHandle parent = c->attach_->parent;
  detach_quiet(*c);
  if (!c->is_player()) {
    const EntityDef& def = static_cast<EntityObject*>(c)->def();
    if (def.on_detach) def.on_detach(srv, child, parent);
  }
  if (EntityObject* pe = get_entity(parent))
    if (pe->def().on_detach_child) pe->def().on_detach_child(srv, parent, child);
}

// Puts an attached object at its offset from the parent; attach_ must be set. Offsets are in
// tenths, so a y of 10 is one node up, and only the parent's yaw turns them.
void ObjectManager::follow_parent(ServerObject& o) {
  const ServerObject* p = get(o.attach_->parent);
  // With the parent gone, the object is let go where it is.
  if (!p) {
    detach_quiet(o);
    return;
  }
  o.set_pos(p->pos_ + rotate_yaw(o.attach_->position / 10.0f, p->rot_.y));
  o.vel_ = p->vel_;
}

// --- stepping ---

namespace {

// The node cells the box reaches into; a box only touching a cell's face (feet standing on the
// top of a ladder) is not inside it.
template <typename Fn>
bool any_cell_inside(const Aabb& box, Fn&& fn) {
  // Shrinks the box slightly. Feet at exactly y = 0.5, the top face of node 0, are tested at 0.51,
  // which rounds to node 1, so the node stood upon does not count.
  constexpr float kSkin = 0.01f;
  Vec3s lo = round_to_node(box.min + Vec3f{kSkin, kSkin, kSkin});
  Vec3s hi = round_to_node(box.max - Vec3f{kSkin, kSkin, kSkin});
  for (int x = lo.x; x <= hi.x; ++x)
    for (int y = lo.y; y <= hi.y; ++y)
      for (int z = lo.z; z <= hi.z; ++z)
        if (fn(Vec3s{x, y, z})) return true;
  return false;
}

}  // namespace

// The viscosity a body at pos meets: set while its feet are in a liquid, the thickest liquid
// its box reaches into; nothing out of liquids.
std::optional<int> ObjectManager::Impl::viscosity_in(const Map& m, Vec3f pos, const Box& box) const {
  // Looks just above the feet, so that a body resting on a node's top face is judged by the cell
  // it stands in and not by the one below.
  if (!fact(m.get_node(round_to_node(pos + Vec3f{0, 0.1f, 0})).content).liquid) return std::nullopt;
  int viscosity = 0;
  any_cell_inside(Aabb::at(pos, box), [&](Vec3s n) {
    const auto& f = fact(m.get_node(n).content);
    if (f.liquid) viscosity = std::max(viscosity, f.viscosity);
    // False keeps the walk going, as every cell must be seen to find the thickest liquid.
    return false;
  });
  return viscosity;
}

// Liquids up to this viscosity do not slow entities.
constexpr int kEntityFreeViscosity = 1;

// Moves one entity in one of four ways: after its parent, not at all, with collisions or freely;
// then it turns it and runs on_step. Rotation and the callback happen even when the entity could
// not move.
void ObjectManager::step_entity(Server& srv, EntityObject& e, float dtime) {
  ObjectHandle self = e.ref();
  const ObjectProperties& pr = *e.props_;
  const CollisionMoveResult* res_seen = nullptr;
  bool at_rest = false;  // it stayed where it was, so the spatial index has it right
  bool physical = pr.physical && !e.attach_;
  if (e.attach_) {
    follow_parent(e);
  } else if (!impl_->map->is_loaded(round_to_node(e.pos_))) {
    physical = false;  // frozen until its block is loaded
  } else if (pr.physical) {
    res_seen = move_physical(e, dtime);
    // The same pointer as the kept result means that the move was recalled and not computed, so
    // the position has not changed.
    at_rest = res_seen == e.resting_.kept();
  } else {
    // Position comes first, from the old velocity: at speed 2 with acceleration -10 over 0.1 s, it
    // moves 0.2 - 0.05 = 0.15, and the speed then becomes 1.
    e.pos_ += e.vel_ * dtime + e.accel_ * (0.5f * dtime * dtime);
    e.vel_ += e.accel_ * dtime;
  }
  if (!at_rest) e.set_pos(e.pos_);  // the spatial index follows the move
  constexpr float kTau = 2 * std::numbers::pi_v<float>;
  if (pr.automatic_rotate != 0) e.rot_.y = std::fmod(e.rot_.y + pr.automatic_rotate * dtime, kTau);
  // Hardly any sideways motion gives no dependable direction, so the entity keeps its facing.
  if (pr.automatic_face_movement_dir && !e.attach_ && std::hypot(e.vel_.x, e.vel_.z) > 0.001f) {
    // Yaw 0 faces +z, so moving along +x gives -90 degrees, to which the property's offset in
    // degrees is added.
    float target = std::atan2(-e.vel_.x, e.vel_.z) + *pr.automatic_face_movement_dir * std::numbers::pi_v<float> / 180;
    // Takes the shorter way round: from 170 to -170 degrees is a turn of 20, not -340.
    float diff = std::remainder(target - e.rot_.y, kTau);
    float max_turn = pr.automatic_face_movement_max_rotation_per_sec;
    // The limit is in degrees per second and is changed to radians here; zero or less means
    // turning at once.
    if (max_turn > 0) diff = std::clamp(diff, -max_turn * dtime * kTau / 360, max_turn * dtime * kTau / 360);
    e.rot_.y = std::remainder(e.rot_.y + diff, kTau);
  }
  // Last, because the callback may remove the entity. It gets a collision result only if a
  // physical move was made in this step.
  if (e.def().on_step) e.def().on_step(srv, self, dtime, physical ? res_seen : nullptr);
}

// Moves an entity through nodes and other objects' boxes. If nothing is near and the same move was
// already found to leave it at rest, the earlier result is reused; otherwise the move is computed
// and offered to the resting record.
const CollisionMoveResult* ObjectManager::move_physical(EntityObject& e, float dtime) {
  const ObjectProperties& pr = *e.props_;
  const Map& map = *impl_->map;
  Aabb here = Aabb::at(e.pos_, pr.collisionbox);
  Vec3f reach = e.vel_ * dtime;
  // The box swept by this step's motion, with one node to spare on all sides. The reach is added
  // only on the side the entity is heading for.
  Aabb area{here.min - Vec3f{1, 1, 1} + Vec3f{std::min(reach.x, 0.f), std::min(reach.y, 0.f), std::min(reach.z, 0.f)},
            here.max + Vec3f{1, 1, 1} + Vec3f{std::max(reach.x, 0.f), std::max(reach.y, 0.f), std::max(reach.z, 0.f)}};
  std::vector<ObjectBox>& others = impl_->near;
  others.clear();
  if (pr.collide_with_objects) impl_->step_boxes.near(area, e.ref(), others);
  // Taken before the move, since move_box changes the position and the velocity.
  const MoveKey key{e.pos_, e.vel_, e.accel_, dtime, pr.collisionbox, pr.stepheight};
  // A body at rest among nodes that did not change since it came to rest stays at rest.
  if (others.empty())
    if (const CollisionMoveResult* kept = e.resting_.recall(map, key)) return kept;
  MoveInput in{pr.collisionbox, pr.stepheight, true, others, e.ref()};
  // A thick liquid slows the body: it covers 1 / viscosity of the way its velocity asks and
  // keeps that velocity (creatures steer by it). Water (viscosity 1) leaves entities as fast as
  // they were, since creatures swim by their own rules.
  const int viscosity = impl_->viscosity_in(map, e.pos_, pr.collisionbox).value_or(0);
  // Viscosity 0 or 1 gives 1, so nothing changes; viscosity 7 gives 7, so the entity covers a
  // seventh of the way.
  const float thickness = 1.0f + static_cast<float>(std::max(0, viscosity - kEntityFreeViscosity));
  Vec3f vel = e.vel_ / thickness;
  const Vec3f accel = e.accel_ / thickness;
  // The range of nodes the move reads is needed to tell later whether any of them changed. Other
  // objects can move without a node changing, so with any nearby the move is not remembered.
  std::optional<NodeRange> read = others.empty() ? move_read_range(in, e.pos_, vel, accel, dtime) : std::nullopt;
  CollisionMoveResult& res = impl_->last_move;
  move_box(*impl_->world, in, e.pos_, vel, accel, dtime, res);
  // Scaled back up, so that a velocity divided by 7 for the move is stored at its full size again.
  e.vel_ = vel * thickness;
  if (!read) {
    e.resting_.forget();
    return &res;
  }
  // The viscosity above looked at the node just over the feet too.
  const Vec3s feet = round_to_node(key.pos + Vec3f{0, 0.1f, 0});
  // Without this widening, a change to the node at the feet, such as liquid flowing in, could go
  // unnoticed by the resting record.
  read->min = {std::min(read->min.x, feet.x), std::min(read->min.y, feet.y), std::min(read->min.z, feet.z)};
  read->max = {std::max(read->max.x, feet.x), std::max(read->max.y, feet.y), std::max(read->max.z, feet.z)};
  e.resting_.remember(map, key, *read, e.pos_, e.vel_, res);
  return &res;
}


MovementSettings ObjectManager::movement_settings() const {
  return {.gravity = config_.gravity, .walk_speed = config_.walk_speed, .fast_speed = config_.fast_speed,
          .jump_speed = config_.jump_speed, .climb_speed = config_.climb_speed,
          .liquid_sink_speed = config_.liquid_sink_speed};
}

// Moves one player from the controls and physics in force, then applies damage for a landing.
// Attached players just follow their parent; players who are dead or in an unloaded place are left
// where they are.
void ObjectManager::step_player(Server& srv, PlayerObject& p, float dtime, const Map& map) {
  // Counted before the early returns, so the time since the last punch also runs while attached.
  p.since_punch_ += dtime;
  if (p.attach_) {
    follow_parent(p);
    return;
  }
  if (!config_.server_player_movement || p.hp_ <= 0 || !map.is_loaded(round_to_node(p.pos_))) return;
  Impl& im = *impl_;
  // on_ground is the outcome of the previous step's move, and is replaced after this one.
  PlayerMoveInput in{.controls = p.controls_, .yaw = p.rot_.y, .box = p.props_->collisionbox,
                     .stepheight = p.props_->stepheight, .physics = p.effective_physics(), .on_ground = p.on_ground_};
  const MovementModes wanted = p.modes_;
  // The client's wishes are not applied directly: the hooks answer which modes are allowed, and
  // are asked only if at least one is wanted.
  if (hooks_ && (wanted.fly || wanted.fast || wanted.noclip)) in.modes = hooks_->allowed_movement_modes(p.ref(), wanted);
  in.climbing = any_cell_inside(Aabb::at(p.pos_, p.props_->collisionbox),
                                [&](Vec3s n) { return im.fact(map.get_node(n).content).climbable; });
  // In a liquid when the feet are in one; the thickest liquid in the body slows it.
  in.liquid_viscosity = im.viscosity_in(map, p.pos_, p.props_->collisionbox);
  CollisionMoveResult res = move_player(*im.world, movement_settings(), in, p.pos_, p.vel_, dtime);
  p.set_pos(p.pos_);  // the spatial index follows the move
  p.on_ground_ = res.touching_ground;
  for (const Collision& col : res.collisions) {
    // Only a collision on the y axis while falling, and with a node, is a landing; walls, ceilings
    // and objects cost nothing.
    if (col.axis != 1 || col.old_velocity.y >= 0 || col.type != Collision::Type::Node) continue;
    const Groups& armor_groups = p.get_armor_groups();
    auto armor = armor_groups.find("fall_damage_add_percent");
    // The speed before the collision is negative when falling, so it is negated: -20 counts as
    // landing at 20.
    int dmg = fall_damage(-col.old_velocity.y, im.fact(map.get_node(col.node).content).fall_add_percent,
                          armor == armor_groups.end() ? 0 : armor->second.rating());
    bool immortal = armor_groups.count("immortal") && armor_groups.at("immortal") != 0;
    if (dmg > 0 && config_.enable_damage && !immortal)
      set_hp(srv, p.ref(), p.hp_ - dmg, {HpChangeType::Fall, {}, reg_.node_name(map.get_node(col.node).content), col.node, false});
    // One landing is charged per step, even if the result lists several nodes under the feet.
    break;
  }
}

// Applies drowning, breathing and node damage, each on its own timer. The player reference stays
// valid if a hook removes the player, since memory is freed at the flush, but the live lookups are
// needed to stop hurting someone who is gone or dead.
void ObjectManager::player_damage(Server& srv, PlayerObject& p, float dtime, const Map& map) {
  const Groups& armor_groups = p.get_armor_groups();
  auto imm = armor_groups.find("immortal");
  if (!config_.enable_damage || p.hp_ <= 0 || (imm != armor_groups.end() && imm->second != 0)) return;
  Impl& im = *impl_;
  ObjectHandle ref = p.ref();
  // The node at eye height decides whether the player drowns or breathes.
  Vec3s head = round_to_node(p.pos_ + Vec3f{0, p.eye_height(), 0});
  Node head_node = map.get_node(head);
  int drowning = im.fact(head_node.content).drowning;
  if (drowning > 0) {
    // Each state clears the other's timer, so surfacing briefly starts the drowning interval anew.
    p.breathe_timer_ = 0;
    // A long step is paid in full: 5 seconds under water make two ticks and leave 1 second on the
    // timer.
    for (p.drown_timer_ += dtime; p.drown_timer_ >= kDrownInterval; p.drown_timer_ -= kDrownInterval) {
      PlayerObject* live = get_player(ref);
      if (!live || live->hp_ <= 0) return;
      // Breath goes first, one per tick, and health is touched only once breath is at zero.
      if (live->breath_ > 0) set_breath(ref, live->breath_ - 1);
      else set_hp(srv, ref, live->hp_ - drowning, {HpChangeType::Drown, {}, reg_.node_name(head_node.content), head, false});
    }
  } else {
    p.drown_timer_ = 0;
    for (p.breathe_timer_ += dtime; p.breathe_timer_ >= kBreatheInterval; p.breathe_timer_ -= kBreatheInterval)
      if (p.breath_ < p.breath_max()) set_breath(ref, p.breath_ + 1);
  }
  PlayerObject* live = get_player(ref);
  if (!live || live->hp_ <= 0) return;
  // Unlike the breath timers, this one runs on in harmless nodes, so the first damage after
  // stepping into a harmful node can come in less than a full second.
  for (p.node_damage_timer_ += dtime; p.node_damage_timer_ >= kNodeDamageInterval;
       p.node_damage_timer_ -= kNodeDamageInterval) {
    live = get_player(ref);
    if (!live || live->hp_ <= 0) return;
    // The strongest damage among the nodes at the feet, the middle and the head; with no
    // damaging node there, the strongest healing one (a harmless node must not hide it).
    int harm = 0, heal = 0;
    Vec3s harm_at = head, heal_at = head;
    // With eyes at 1.6, the heights tested are 0.1, 0.8 and 1.6 above the position.
    for (float dy : {0.1f, p.eye_height() * 0.5f, p.eye_height()}) {
      Vec3s n = round_to_node(p.pos_ + Vec3f{0, dy, 0});
      int dps = im.fact(map.get_node(n).content).damage_per_second;
      // Strict comparisons, so among equally strong nodes the lowest one is named as the cause.
      if (dps > harm) harm = dps, harm_at = n;
      if (dps < heal) heal = dps, heal_at = n;
    }
    // Healing nodes have a negative value, which becomes a gain when subtracted: health minus -2
    // is 2 more.
    const int best = harm > 0 ? harm : heal;
    const Vec3s where = harm > 0 ? harm_at : heal_at;
    if (best != 0)
      set_hp(srv, ref, live->hp_ - best,
             {HpChangeType::NodeDamage, {}, reg_.node_name(map.get_node(where).content), where, false});
  }
}

// Runs one tick: refresh the cached state, gather collision boxes, step each object by id, then
// free what was removed. The flush has to come last, when no object pointer is held any more.
void ObjectManager::step(Server& srv, float dtime, Map& map) {
  Impl& im = impl(map);
  // Object boxes for object collisions, from the positions at the start of the step.
  im.step_boxes.clear();
  for (const auto& [id, o] : objects_) {
    if (o->removed_ || o->attach_) continue;
    // Players are obstacles in any case; an entity is one only if it is physical and collides with
    // objects.
    if (!o->is_player() && !(o->props_->physical && o->props_->collide_with_objects)) continue;
    im.step_boxes.add({Aabb::at(o->pos_, o->props_->collisionbox), o->ref_});
  }
  im.step_boxes.build();
  // Handles are listed beforehand because callbacks may add objects, which can reallocate the
  // list. What is spawned during this step is first stepped in the next.
  std::vector<ObjectHandle> order;
  order.reserve(objects_.size());
  for (const auto& [id, o] : objects_)
    if (!o->removed_) order.push_back(o->ref_);
  for (ObjectHandle ref : order) {
    ServerObject* o = get(ref);
    if (!o) continue;
    if (o->is_player()) {
      auto& p = static_cast<PlayerObject&>(*o);
      step_player(srv, p, dtime, map);
      // Looked up anew, since landing damage may have run hooks that removed the player.
      if (PlayerObject* live = get_player(ref)) player_damage(srv, *live, dtime, map);
    } else {
      step_entity(srv, static_cast<EntityObject&>(*o), dtime);
    }
  }
  flush_removals();
}

// --- static data with blocks ---

std::map<BlockPos, std::vector<uint32_t>> ObjectManager::entities_by_block() const {
  std::map<BlockPos, std::vector<uint32_t>> out;
  for (const auto& [id, o] : objects_)
    if (!o->removed_ && !o->is_player()) out[block_of_pos(o->pos_)].push_back(id);
  return out;
}

void ObjectManager::activate_block(Server& srv, Map& map, BlockPos block, double game_time) {
  // Marked active before anything is spawned, so a callback that activates the same block again
  // returns here and does not spawn its entities twice.
  if (!active_blocks_.insert(block).second) return;
  MapBlock* b = map.get_block(block);
  if (!b) return;
  // The block keeps its stored list until the next store, so a save in between loses nothing.
  std::vector<StoredObject> stored = b->objects;
  // Remembered as what the block holds, for store_block to compare with.
  impl_->last_stored[block] = stored;
  auto& unknown = impl_->unknown[block];
  unknown.clear();
  const double block_saved = b->timestamp;
  for (const StoredObject& so : stored) {
    // Time away counts from when the object left the active area, else from the block's save.
    const double since = so.stored_at >= 0 ? so.stored_at : block_saved;
    // Stored at 100 and activated at 160, an entity was away for 60 seconds. A negative time means
    // unknown and counts as 0, and so does a clock that has gone backwards.
    const float away = since >= 0 ? static_cast<float>(std::max(0.0, game_time - since)) : 0.0f;
    if (!entity_def(so.name)) {
      if (log_) log_->warning("stored entity of unknown kind '" + so.name + "' kept at " + to_string(so.pos));
      // Put aside so that store_block can write it back unchanged; it is not lost while its kind
      // is unregistered.
      unknown.push_back(so);
      continue;
    }
    // As for a new entity, the static data is asked right after activation.
    ObjectHandle ref = spawn_entity(srv, so.pos, so.name, so.staticdata, away);
    if (EntityObject* e = get_entity(ref)) ask_staticdata(srv, *e);
  }
}

// Rewrites the block's stored list from the put-aside unknown objects and the entities named by
// ids, asking each for fresh static data. Entities whose properties turn static_save off are
// skipped.
void ObjectManager::store_block(Server& srv, Map& map, BlockPos block, const std::vector<uint32_t>& ids,
                                double stored_at) {
  MapBlock* b = map.get_block(block);
  if (!b) return;
  std::vector<StoredObject> list = impl_->unknown[block];
  for (uint32_t id : ids) {
    // Callbacks of entities handled earlier may have removed this one.
    auto* e = get_entity({id, 1});
    if (!e || !e->props_->static_save) continue;
    std::string data = ask_staticdata(srv, *e);
    if (e->removed_) continue;  // it removed itself while answering: dropped, not stored
    list.push_back({e->name(), std::move(data), e->pos_, stored_at});
  }
  auto& last = impl_->last_stored[block];
  // The block is marked as modified only if the list differs from the last one, so that unchanged
  // entities do not cause it to be saved again.
  if (list != last) {
    b->modified = true;
    last = list;
  }
  b->objects = std::move(list);
}

// Writes the entities of all active blocks into the map while they stay alive.
void ObjectManager::store_objects(Server& srv, Map& map) {
  auto groups = entities_by_block();
  // Entities that walked into a loaded block that was never activated wake its stored ones first.
  for (const auto& [block, ids] : groups)
    if (!is_block_active(block) && map.get_block(block)) activate_block(srv, map, block, 0);
  // Grouped again because the activations above may have spawned entities.
  groups = entities_by_block();
  // A copy, since callbacks that run while storing may change the set of active blocks.
  for (BlockPos block : std::vector<BlockPos>(active_blocks_.begin(), active_blocks_.end())) {
    if (!map.get_block(block)) continue;
    auto it = groups.find(block);
    // A stored time of -1 marks an entity that never left the active area, so activate_block falls
    // back on the block's own timestamp. An active block without entities is stored too, which
    // clears out those that have left it.
    store_block(srv, map, block, it == groups.end() ? std::vector<uint32_t>{} : it->second, -1);
  }
}

// Takes a block's entities out of the world. The order matters: on_store_away may still change an
// entity, then its data is written, then on_deactivate runs, and only then is it removed.
void ObjectManager::deactivate_block(Server& srv, Map& map, BlockPos block) {
  auto groups = entities_by_block();
  std::vector<uint32_t> ids = groups[block];
  for (uint32_t id : ids)
    if (EntityObject* e = get_entity({id, 1}); e && e->def().on_store_away) e->def().on_store_away(srv, e->ref());
  // A block that is neither active nor holding entities is left alone, as storing would replace
  // its list with an empty one.
  if (is_block_active(block) || !ids.empty()) store_block(srv, map, block, ids, game_time_);
  for (uint32_t id : ids) {
    EntityObject* e = get_entity({id, 1});
    // An entity may have been removed by its own callback or by that of another.
    if (!e) continue;
    if (e->def().on_deactivate) e->def().on_deactivate(srv, e->ref(), false);
    remove({id, 1});
  }
  active_blocks_.erase(block);
  impl_->last_stored.erase(block);
  impl_->unknown.erase(block);
}

// Puts away every entity in the same order as deactivate_block, but in passes over the whole
// world. Players stay connected.
void ObjectManager::deactivate_all(Server& srv, Map& map) {
  // By index: a callback may add objects (at the end of the list).
  auto each_entity = [this](const auto& fn) {
    for (size_t i = 0; i < objects_.size(); ++i) {
      // The pointer is to the object itself, so it survives the list growing during the callback.
      ServerObject* o = objects_[i].second.get();
      if (!o->removed_ && !o->is_player()) fn(static_cast<EntityObject&>(*o));
    }
  };
  each_entity([&](EntityObject& e) {
    if (e.def().on_store_away) e.def().on_store_away(srv, e.ref());
  });
  store_objects(srv, map);
  each_entity([&](EntityObject& e) {
    if (e.def().on_deactivate) e.def().on_deactivate(srv, e.ref(), false);
  });
  // Walks a copied list of handles. Removing one entity does not remove others, so each lookup
  // here finds its object.
  for (ObjectHandle r : all_objects())
    if (!get(r)->is_player()) remove(r);
  flush_removals();
  // With the entities gone, the records of active blocks are dropped, so a later activation spawns
  // from the stored lists again.
  active_blocks_.clear();
  impl_->last_stored.clear();
  impl_->unknown.clear();
}

// --- what clients receive ---

void ObjectManager::players_near(Vec3f pos, float range, const std::string& exclude, std::vector<PlayerObject*>& out) {
  out.clear();
  // Farther along x than the range (with room for the distance's rounding) is out of reach
  // without working out the distance.
  const float reach_x = range + std::abs(range) * 1e-5f + 1e-3f;
  auto take = [&](PlayerObject* p) {
    // Written as a rejection, so an x that is not a number goes on to the exact distance test.
    if (std::abs(p->pos_.x - pos.x) > reach_x) return;
    if (p->pos_.distance(pos) <= range && (exclude.empty() || p->name() != exclude)) out.push_back(p);
  };
  // A sound or particle is heard or seen only within its range: the grid gives the objects of
  // the box round it, in id order, instead of every player on the server. It looks at each cell
  // of the box, so with fewer players than cells there, a test of each player (in join order,
  // which is id order) costs less.
  const Vec3f reach{range, range, range};
  auto cells_across = [](float lo, float hi) {
    // From -5 to 5 this is 1 - (-2) + 1 = 4 cells, or 64 for the box, so with up to 64 players the
    // plain scan is taken.
    return std::floor(hi / ObjectGrid::kCellSize) - std::floor(lo / ObjectGrid::kCellSize) + 1;
  };
  const Vec3f lo = pos - reach, hi = pos + reach;
  if (!std::isfinite(range) || static_cast<double>(player_objects_.size()) <= static_cast<double>(cells_across(lo.x, hi.x)) *
                                                                                     cells_across(lo.y, hi.y) *
                                                                                     cells_across(lo.z, hi.z)) {
    // Entry i belongs to player_objects_[i]. A compact array of x values rules out most far-off
    // players without touching the player objects.
    const std::vector<float>& xs = player_xs();
    for (size_t i = 0; i < xs.size(); ++i)
      if (!(std::abs(xs[i] - pos.x) > reach_x)) take(player_objects_[i]);
    return;
  }
  grid_.candidates(lo, hi, near_);
  for (const ServerObject* o : near_)
    if (o->is_player()) take(static_cast<PlayerObject*>(const_cast<ServerObject*>(o)));
}

// Gives the x coordinate of each player in the order of player_objects_, rebuilt only when a
// player was placed, joined or left since the last call.
const std::vector<float>& ObjectManager::player_xs() {
  // Both counts only grow, so their sum changes whenever either does.
  const uint64_t version = grid_.player_places() + players_joined_or_left_;
  if (version != player_x_version_) {
    player_x_.clear();
    for (const PlayerObject* p : player_objects_) player_x_.push_back(p->pos_.x);
    player_x_version_ = version;
  }
  return player_x_;
}

// The players a sound reaches, into reached_.
void ObjectManager::reach(const std::string& only, std::optional<Vec3f> centre, float range,
                          const std::string& exclude) {
  reached_.clear();
  // A named player is reached wherever they are: neither the range nor the exclusion applies.
  if (!only.empty()) {
    if (PlayerObject* p = get_player(only)) reached_.push_back(p);
  } else {
    // Without a centre the range is infinite, which reaches everyone except the excluded name.
    players_near(centre.value_or(Vec3f{}), centre ? range : std::numeric_limits<float>::infinity(), exclude, reached_);
  }
}

// Fills reached_ with those who hear the sound. A position given outright wins over an object's;
// with neither, it is heard everywhere.
void ObjectManager::sound_listeners(const SoundParams& params) {
  std::optional<Vec3f> centre = params.pos;
  if (!centre && params.object) {
    const ServerObject* src = get(params.object);
    // A sound meant for one player is still sent when its source is gone, because it needs no
    // centre.
    if (!src && params.to_player.empty()) {
      reached_.clear();  // the object it came from is gone: no one hears it
      return;
    }
    if (src) centre = src->pos_;
  }
  reach(params.to_player, centre, params.max_hear_distance, params.exclude_player);
}

// Hands out the oldest slot of the ring and steps on. The sound that held it can no longer be
// stopped, and the caller must fill in the slot and count it as live.
ObjectManager::OneShotSound& ObjectManager::next_one_shot_slot() {
  OneShotSound& slot = one_shots_[one_shot_next_];
  one_shot_next_ = (one_shot_next_ + 1) % one_shots_.size();
  if (slot.live) --one_shots_live_;
  return slot;
}

ObjectManager::OneShotSound* ObjectManager::one_shot(SoundHandle h) {
  // Both parts of the ring, the older from one_shot_next_ to the end and the newer before it,
  // hold handles in ascending order.
  auto in = [h](std::vector<OneShotSound>::iterator first, std::vector<OneShotSound>::iterator last) {
    // In a ring of four whose next slot is 1, handles 9, 6, 7, 8 form the runs 6, 7, 8 and 9. A
    // slot that was stopped keeps its handle, so the order holds, and the live flag rules it out.
    auto it = std::lower_bound(first, last, h, [](const OneShotSound& s, SoundHandle v) { return s.handle < v; });
    return it != last && it->handle == h && it->live ? &*it : nullptr;
  };
  const auto split = one_shots_.begin() + static_cast<std::ptrdiff_t>(one_shot_next_);
  if (OneShotSound* s = in(split, one_shots_.end())) return s;
  return in(one_shots_.begin(), split);
}

// Finds the listeners, records them so that the sound can be stopped or faded, and sends them the
// event. The handle is new even if nobody hears the sound.
SoundHandle ObjectManager::sound_play(const SoundSpec& spec, const SoundParams& params) {
  sound_listeners(params);
  SoundHandle h = next_sound_++;
  if (reached_.empty()) return h;  // heard by no one: nothing to stop later
  // A sound that does not loop ends by itself; only the latest few stay stoppable, so the
  // listener lists do not grow with every sound ever played.
  if (params.loop) {
    // Handles only grow, so the end is the right place and the hint spares a search.
    auto& listeners = looped_listeners_.emplace_hint(looped_listeners_.end(), h, std::vector<ClientEvents*>{})->second;
    listeners.reserve(reached_.size());
    // Stores event queues and not player pointers, because a player object may be destroyed while
    // the sound is still on record.
    for (PlayerObject* p : reached_) listeners.push_back(p->events_);
  } else {
    OneShotSound& slot = next_one_shot_slot();
    slot.handle = h;
    slot.live = true;
    ++one_shots_live_;
    slot.more.clear();
    slot.few_count = 0;
    // Small audiences fit in the slot's fixed array, which avoids an allocation; larger ones go to
    // the vector.
    if (reached_.size() <= slot.few.size()) {
      for (PlayerObject* p : reached_) slot.few[slot.few_count++] = p->events_;
    } else {
      for (PlayerObject* p : reached_) slot.more.push_back(p->events_);
    }
  }
  for (PlayerObject* p : reached_) p->events().push_sound_play(h, spec, params);
  return h;
}

// Compares addresses only, to tell whether a recorded queue still belongs to a player who is
// connected.
PlayerObject* ObjectManager::connected_player(const ClientEvents* events) {
  for (PlayerObject* p : player_objects_)
    if (p->events_ == events) return p;
  return nullptr;
}

// Sends a stop or fade to the sound's listeners still connected; `forget` drops its record.
void ObjectManager::tell_listeners(SoundHandle h, const SoundEvent& e, bool forget) {
  // A handle is on record either as looped or as a one-shot, never both. One that is in neither
  // place, such as an old one-shot pushed out of the ring, is ignored.
  if (auto it = looped_listeners_.find(h); it != looped_listeners_.end()) {
    for (ClientEvents* events : it->second)
      if (connected_player(events)) events->push(e);
    if (forget) looped_listeners_.erase(it);
  } else if (OneShotSound* s = one_shot(h)) {
    for (ClientEvents* events : s->listeners())
      if (connected_player(events)) events->push(e);
    if (forget) {
      // The slot stays in the ring with its handle, as one_shot needs the handles in order.
      s->live = false;
      s->more.clear();
      --one_shots_live_;
    }
  }
}

void ObjectManager::sound_stop(SoundHandle h) {
  tell_listeners(h, SoundEvent{SoundEvent::Kind::Stop, h, {}, {}, 0, 0}, true);
}

void ObjectManager::sound_fade(SoundHandle h, float step, float gain) {
  // Fading to silence ends the sound, so its record is dropped; a fade to a positive gain keeps it
  // stoppable.
  tell_listeners(h, SoundEvent{SoundEvent::Kind::Fade, h, {}, {}, step, gain}, gain <= 0);
}

void ObjectManager::add_particle(const ParticleDef& def) {
  // A named player gets the particle at any distance; otherwise those within the send range do.
  reach(def.playername, def.pos, kParticleSendRange, "");
  for (PlayerObject* p : reached_) p->events().push(ParticleEvent{ParticleEvent::Kind::Particle, 0, def, {}});
}

// Sends a spawner to the players in range of the middle of its area and returns the id needed to
// delete it. An area from 0 to 10 on an axis is centred at 5.
uint32_t ObjectManager::add_particlespawner(const ParticleSpawnerDef& def) {
  uint32_t id = next_spawner_++;
  // An attached spawner follows its object anywhere: every player sees it.
  reach(def.playername, def.attached ? std::nullopt : std::optional<Vec3f>((def.minpos + def.maxpos) * 0.5f),
        kParticleSendRange, "");
  for (PlayerObject* p : reached_) p->events().push(ParticleEvent{ParticleEvent::Kind::AddSpawner, id, {}, def});
  return id;
}

// Who received a spawner is not recorded, so the deletion goes to everyone, or just to the named
// player if one is given.
void ObjectManager::delete_particlespawner(uint32_t id, const std::string& player) {
  for (ObjectHandle r : players_) {
    PlayerObject* p = get_player(r);
    if (p && (player.empty() || p->name() == player))
      p->events().push(ParticleEvent{ParticleEvent::Kind::DeleteSpawner, id, {}, {}});
  }
}

void ObjectManager::chat_send_player(const std::string& name, const std::string& text) {
  if (PlayerObject* p = get_player(name)) p->events().push(ChatEvent{text});
}

void ObjectManager::chat_send_all(const std::string& text) {
  for (ObjectHandle r : players_)
    if (PlayerObject* p = get_player(r)) p->events().push(ChatEvent{text});
}

void ObjectManager::show_formspec(const std::string& name, const std::string& formname, const std::string& formspec) {
  if (PlayerObject* p = get_player(name)) p->events().push(FormEvent{formname, formspec});
}

// Finds the queue by name whether or not the player is connected, since remove leaves it in place;
// null if no player of that name has joined.
ClientEvents* ObjectManager::events_for(std::string_view name) {
  auto it = events_.find(name);
  return it == events_.end() ? nullptr : &it->second;
}

uint32_t ObjectManager::hud_add(ObjectHandle player, const HudElement& e) {
  PlayerObject* p = get_player(player);
  // Element ids start at 1, so 0 can stand for no such player.
  return p ? p->hud_add(e) : 0;
}

bool ObjectManager::hud_change(ObjectHandle player, uint32_t id, const std::string& field, Value value) {
  PlayerObject* p = get_player(player);
  return p && p->hud_change(id, field, std::move(value));
}

bool ObjectManager::hud_remove(ObjectHandle player, uint32_t id) {
  PlayerObject* p = get_player(player);
  return p && p->hud_remove(id);
}

}  // namespace qv
