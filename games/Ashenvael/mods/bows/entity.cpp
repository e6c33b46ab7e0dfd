// The bow and arrow registry, loading and shooting, and the arrow entity's flight, impacts,
// punches and collection.
#include <cmath>
#include <numbers>

#include "builtin/game/item.h"
#include "games/Ashenvael/mods/bows/arrow_record.h"

namespace ashenvael::bows {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;

constexpr float kPullRadius = 2, kCollectRadius = 0.3f, kHitRadius = 1;
// The timer starts at 20 and counts down, hence 20 - 4 = 16.
constexpr float kFlightEnd = 16;  // timer value after 4 s of flight

void impact_sound(Server& s, const ArrowDefinition& kind, Vec3f pos) {
  s.objects().sound_play({kind.on_hit_sound, 1.0f}, {.pos = pos, .gain = 1.0f, .max_hear_distance = 7});
}

// Setting `stuck` sends later steps to stuck_step, so an arrow has one impact. The callers do this
// before any handler runs, which lets a handler set the arrow moving again.
void stop(qv::ServerObject& o, Arrow& a) {
  o.set_velocity({});
  o.set_acceleration({});
  a.stuck = true;
}

// A stuck arrow: pulled to players within 2, collected by the first within 0.3.
void stuck_step(Server& s, ObjectHandle self, qv::ServerObject& o, Arrow& a) {
  // A captive down to its last health point ends the carrier at once, through the test just below.
  // A captive that has vanished does not; the timer then runs out as usual.
  if (a.target) {
    const qv::ServerObject* t = s.objects().get(a.target);
    if (t && t->get_hp() <= 1) a.timer = -1;
  }
  // The flight's timer simply runs on. An arrow that struck after 1 s stays for about 19 s more,
  // one that flew its full time for about 16 s.
  if (a.timer < 0) return arrow_remove(s, self);
  const Vec3f pos = o.get_pos();
  // The speed would close the gap in 0.15 s: a player 1.5 away draws the arrow at 10 nodes a
  // second. With several players near, the last one listed sets the velocity.
  for (ObjectHandle ref : s.objects().get_objects_inside_radius(pos, kPullRadius))
    if (const qv::PlayerObject* p = s.player(ref)) o.set_velocity((p->get_pos() - pos) * (1 / 0.15f));
  for (ObjectHandle ref : s.objects().get_objects_inside_radius(pos, kCollectRadius)) {
    qv::PlayerObject* p = s.player(ref);
    if (!p) continue;
    // One time in seven the collector gets the arrow itself, otherwise a stick. With no room for
    // the gift nothing is added, and the arrow is still removed.
    const qv::ItemStack gift(draw(s, 1, 7) == 1 ? a.name : "default:stick");
    if (p->inventory().room_for_item(s.registry(), "main", gift)) p->inventory().add_item(s.registry(), "main", gift);
    s.objects().sound_play({"item_drop_pickup", 0.3f}, {.pos = pos, .gain = 0.3f, .max_hear_distance = 16});
    arrow_remove(s, self);  // a carrier's captive is punched and thrown free, as at any removal
    return;  // one collector per arrow
  }
}

// Decides what a flying arrow can hit. Players count when PvP is on, except the shooter. Entities
// must be physical, and dropped items are passed through.
bool strikes(Server& s, ObjectHandle ref, ObjectHandle self, const Arrow& a) {
  if (ref == self) return false;
  if (s.player(ref)) return s.state<State>().pvp && ref != a.user;
  const qv::EntityObject* e = s.objects().get_entity(ref);
  if (!e || e->name() == "__builtin:item" || !e->properties().physical) return false;
  // An arrow turned into a carrier by arrow_tetanus is physical, so this test is what keeps other
  // arrows from striking it.
  return !(e->name() == kArrowEntity || const_cast<qv::EntityObject*>(e)->data<Arrow>());
}

// Runs once per step for each arrow. Objects are tested after nodes, so an arrow already inside a
// walkable node does not also hit somebody standing there.
void arrow_step(Server& s, ObjectHandle self, float dt) {
  qv::ServerObject* o = s.objects().get(self);
  Arrow* a = record(s, self);
  if (!o || !a) return;
  a->timer -= dt;
  if (a->stuck) return stuck_step(s, self, *o, *a);
  const auto& arrows = s.state<State>().registered_arrows;
  const auto kind = arrows.find(a->name);
  // A kind that is not registered has no definition to fly by.
  if (kind == arrows.end()) return arrow_remove(s, self);
  const ArrowDefinition& def = kind->second;
  const Vec3f pos = o->get_pos();
  const bool shooter = s.objects().get(a->user) != nullptr;
  if (!shooter || a->timer < kFlightEnd || s.map().traits_at(qv::round_to_node(pos)).walkable) {
    // From here on `o` and `a` are not used once the handler has been called, since it may remove
    // the arrow. The sound below relies on the copied `pos`.
    stop(*o, *a);
    // With the shooter gone the kind's handler still runs: its protection test then asks for "".
    if (def.on_hit_node)
      def.on_hit_node(s, self, pos, a->user, a->last);
    else
      on_hit_node(s, self, pos, a->user, a->last);
    impact_sound(s, def, pos);
    return;
  }
  if (def.on_step) def.on_step(s, self, dt, a->user, pos, a->last);
  // The step handler may have removed the arrow, which would leave the old pointer dangling, so
  // the record is fetched again.
  a = record(s, self);
  if (!a) return;
  // Set after the node test, so at a node impact `last` still holds the previous step's position.
  // on_hit_node takes the direction of flight from the difference.
  a->last = pos;
  for (ObjectHandle ref : s.objects().get_objects_inside_radius(pos, kHitRadius)) {
    if (!strikes(s, ref, self, *a)) continue;
    stop(*o, *a);
    // Copied out because on_hit_object may remove the arrow and its record with it.
    const ObjectHandle user = a->user;
    const int dmg = a->dmg;
    // The common damage comes first, then the kind's own effect. By then the target, the arrow or
    // both may be gone, so the kind's handlers look their handles up again. Both receive `pos` as
    // `last`.
    on_hit_object(s, self, ref, dmg, user, pos);
    if (def.on_hit_object) def.on_hit_object(s, self, ref, dmg, user, pos);
    impact_sound(s, def, pos);
    return;
  }
}

// A punch on an arrow: with a captive, the captive takes what the carrier took.
bool arrow_punched(Server& s, ObjectHandle self) {
  // Arrows without a captive have nothing to pass on, and `released` stops a second release.
  Arrow* a = record(s, self);
  if (!a || !a->target || a->released) return true;
  qv::ServerObject* me = s.objects().get(self);
  if (!me) return true;
  const int now = me->get_hp();
  // The damage is the drop in the carrier's health since it was last noted. From 10 down to 7 it
  // is 3, which the captive loses too.
  const int hurt = a->hp.value_or(now) - now;
  a->hp = now;
  const ObjectHandle target = a->target;
  if (const qv::ServerObject* t = s.objects().get(target)) {
    s.objects().set_hp(s, target, t->get_hp() - hurt);
    s.objects().punch(s, target, self, static_cast<float>(hurt), &fleshy4(), {});
  }
  // The captive comes free when one blow costs over 100 or at least as much as the carrier has
  // left. After a drop from 10 to 7 it stays held, as 7 is more than 3; a further drop to 3 costs
  // 4 and frees it.
  if (hurt > 100 || now <= hurt) {
    a = record(s, self);
    if (!a) return true;
    // Marked before the captive is let go, so neither a later punch nor arrow_remove frees it a
    // second time.
    a->released = true;
    if (s.objects().get(target)) release(s, target);
    a->target = {};
    // Removed directly and not through arrow_remove, which would punch a captive it still held.
    s.objects().remove(self);
  }
  return true;
}

// Fills the new arrow's record from the handoff that shoot leaves in the state. This depends on
// activation running inside add_entity, because shoot clears the handoff as soon as that call
// returns.
void activate(Server& s, ObjectHandle self) {
  auto* e = s.objects().get_entity(self);
  State& st = s.state<State>();
  if (!e) return;
  if (!st.tmp) {
    s.objects().remove(self);  // loaded again from stored data: nothing to fly for
    return;
  }
  const Handoff h = *st.tmp;
  const auto kind = st.registered_arrows.find(h.name);
  Arrow& a = e->emplace_data<Arrow>();
  a.arrow = h.arrow;
  a.name = h.name;
  a.user = h.user;
  // An unknown kind gets no damage here, and arrow_step removes the arrow on its first step.
  a.dmg = kind == st.registered_arrows.end() ? 0 : kind->second.damage;
  // Starting at the spawn point gives an impact in the very first step a usable `last`.
  a.last = e->get_pos();
  e->edit_properties().wield_item = h.arrow;
  e->edit_properties().textures = {h.arrow};
}

}  // namespace

// Halves go up, also below zero: -0.5 becomes 0, where std::round would give -1.
float round(float v) { return std::floor(v + 0.5f); }

// Registers the item, its recipe if it has one, and the record that shoot and arrow_step look up.
// An empty name is refused before anything is changed, and a repeated name replaces the earlier
// record.
bool register_arrow(Server& s, const std::string& name, ArrowDefinition def) {
  if (name.empty()) return false;
  def.name = "bows:" + name;
  if (def.description.empty()) def.description = name;
  qv::Groups groups{{"arrow", 1}};
  if (def.hidden) groups["not_in_creative_inventory"] = 1;
  s.registry().register_craftitem(":" + def.name,
                                  {.description = def.description, .inventory_image = def.texture, .groups = groups});
  if (!def.craft.empty())
    s.crafts().register_craft({.type = qv::CraftType::Shaped,
                               .output = def.name + " " + std::to_string(def.craft_count),
                               .recipe = def.craft},
                              "bows");
  // The record goes in last, since the move empties `def`. The key is read from `def.name` before
  // the assignment takes its contents.
  s.state<State>().registered_arrows[def.name] = std::move(def);
  return true;
}

bool register_bow(Server& s, const std::string& name, BowDefinition def) {
  if (name.empty()) return false;
  def.name = "bows:" + name;
  def.replace = def.name + "_loaded";
  // The stored count is the divisor shoot uses for wear, so 50 uses are kept as 49.
  def.uses -= 1;
  const qv::Groups groups{{"bow", 1}, {"stick", 1}, {"ranged", 1}};
  qv::Groups loaded_groups = groups;
  loaded_groups["not_in_creative_inventory"] = 1;
  qv::Registry& reg = s.registry();
  reg.register_tool(":" + def.name,
                    {.description = def.description, .inventory_image = def.texture, .groups = groups, .on_use = load});
  reg.register_tool(":" + def.replace, {.description = def.description,
                                        .inventory_image = def.texture_loaded,
                                        .groups = loaded_groups,
                                        .on_use = shoot});
  if (!def.craft.empty())
    s.crafts().register_craft({.type = qv::CraftType::Shaped, .output = def.name, .recipe = def.craft}, "bows");
  // Keyed by the loaded name, because that is the name of the item in hand when shoot looks the
  // bow up.
  s.state<State>().registered_bows[def.replace] = std::move(def);
  return true;
}

// Answers nothing if the user is not a player, and the bow unchanged if there is no arrow to load.
std::optional<qv::ItemStack> load(Server& s, qv::ItemStack bow, ObjectHandle user, const qv::PointedThing&) {
  qv::PlayerObject* p = s.player(user);
  if (!p) return std::nullopt;
  // With the first slot wielded this is -1: there is no slot before it, and the bow stays as it
  // is.
  const int before = p->get_wield_index() - 1;
  if (before < 0) return bow;
  qv::ItemStack arrows = p->inventory().get_stack("main", before);
  if (arrows.empty() || s.registry().get_item_group(arrows.name, "arrow") == 0) return bow;
  // The suffix must match the one register_bow puts in `replace`, or shoot would not find the bow.
  bow.name += "_loaded";
  bow.meta.clear();
  // The arrow travels in the bow's metadata, which is how shoot learns the kind.
  bow.meta.set("arrow", arrows.name);
  if (!s.state<State>().creative) {
    arrows.take_item(1);
    p->inventory().set_stack("main", before, arrows);
  }
  return bow;
}

std::optional<qv::ItemStack> shoot(Server& s, qv::ItemStack bow, ObjectHandle user, const qv::PointedThing&) {
  State& st = s.state<State>();
  const qv::PlayerObject* p = s.player(user);
  const auto def = st.registered_bows.find(bow.name);
  if (!p || def == st.registered_bows.end()) return std::nullopt;
  const std::string kind = bow.meta.get("arrow");
  // load accepts any item in the group "arrow", so the kind may be unknown here. The bow then
  // stays loaded and nothing is shot.
  if (!st.registered_arrows.contains(kind)) return bow;
  const float speed = 19.0f + static_cast<float>(def->second.level);
  const int uses = def->second.uses;
  // Set just before the entity is added, for activate to read.
  st.tmp = Handoff{.arrow = kind, .name = kind, .user = user};
  bow.name = def->second.name;
  bow.meta.clear();
  // 1.5 above the player's position, so the arrow starts near the head and not at the feet.
  const ObjectHandle arrow = s.objects().add_entity(s, p->get_pos() + Vec3f{0, 1.5f, 0}, kArrowEntity);
  st.tmp.reset();  // whatever became of the add
  if (qv::ServerObject* o = s.objects().get(arrow)) {
    const Vec3f d = p->get_look_dir();
    o->set_velocity(d * speed);
    // Slows the arrow against its horizontal direction at 3 and pulls it down at 10.
    o->set_acceleration({-3 * d.x, -10, -3 * d.z});
    o->set_yaw(p->get_look_yaw() + std::numbers::pi_v<float>);
  }
  // A stored use count of 1 or less (the Admin bow) wears nothing and divides by nothing.
  if (!st.creative && uses > 1) s.wear_tool(user, bow, 65535 / uses);
  s.objects().sound_play({"bows_shoot", 1.0f}, {.pos = p->get_pos()});
  return bow;
}

// A handler that is set but does nothing still differs from an unset one: arrow_step then does not
// call on_hit_node, so the arrow stays exactly where it stopped.
void nothing(Server&, ObjectHandle, Vec3f, ObjectHandle, Vec3f) {}

// Moves the arrow back out of a full node so that it rests just outside the face it came through.
// A node with its own node box is left alone, as its faces may lie elsewhere.
void on_hit_node(Server& s, ObjectHandle arrow, Vec3f pos, ObjectHandle, Vec3f last) {
  const qv::NodeDef& def = s.registry().node(s.map().get_node(qv::round_to_node(pos)).content);
  if (def.node_box.is_set()) return;
  const Vec3f m = pos - last;
  const Vec3f c{round(pos.x), round(pos.y), round(pos.z)};
  Vec3f to = pos;
  const float ax = std::abs(m.x), ay = std::abs(m.y), az = std::abs(m.z);
  // The axis with the largest movement picks the face, with ties going to x and then y. Coming
  // from x 4.2 to 5.1, the node's centre is 5 and the arrow is set to 4.4, which is 0.1 outside
  // the face at 4.5.
  if (ax >= ay && ax >= az)
    to.x = m.x >= 0 ? c.x - 0.6f : c.x + 0.6f;
  else if (ay >= az)
    to.y = m.y >= 0 ? c.y - 0.6f : c.y + 0.6f;
  else
    to.z = m.z >= 0 ? c.z - 0.6f : c.z + 0.6f;
  if (qv::ServerObject* o = s.objects().get(arrow)) o->set_pos(to);
}

// The common hit: takes the arrow's damage, adds the shooter's punch if the shooter is still
// there, then leaves the arrow attached to a survivor or removes it.
void on_hit_object(Server& s, ObjectHandle arrow, ObjectHandle target, int damage, ObjectHandle user, Vec3f) {
  const qv::ServerObject* t = s.objects().get(target);
  if (!t) return;
  const int remaining = t->get_hp() - damage;
  s.objects().set_hp(s, target, remaining);
  if (s.objects().get(user) && s.objects().get(target)) s.objects().punch(s, target, user, 1.0f, &fleshy4(), {});
  // Looked up again, since the lost health or the punch may have removed the target.
  t = s.objects().get(target);
  const qv::ServerObject* a = s.objects().get(arrow);
  // `remaining` is the health before the punch, so it is the arrow's own damage that decides here,
  // along with whether both objects still exist.
  if (remaining > 0 && t && a) {
    const Vec3f tp = t->get_pos(), ap = a->get_pos();
    s.objects().set_attach(s, arrow, target, "", Vec3f{tp.x - ap.x, ap.y - tp.y, ap.z - tp.z} * 4.0f, {0, -90, 0});
  } else {
    arrow_remove(s, arrow);
  }
}

// Does nothing for an arrow that is already gone, so handlers may call it after the common hit has
// removed the arrow.
void arrow_remove(Server& s, ObjectHandle arrow) {
  qv::ServerObject* o = s.objects().get(arrow);
  if (!o) return;
  if (o->get_attach()) s.objects().set_detach(s, arrow);
  if (Arrow* a = record(s, arrow); a && a->target && !a->released) {
    // Marked before the punch, so a removal or punch that it sets off does not free the captive
    // again. The target is copied for the same reason, as the record may not outlast the punch.
    a->released = true;
    const ObjectHandle target = a->target;
    s.objects().punch(s, target, arrow, 1.0f, &fleshy4(), {});
    if (s.objects().get(target)) release(s, target);
  }
  s.objects().remove(arrow);
}

// The arrow is not physical and has an empty collision box: it flies through everything, and
// arrow_step finds the impacts by position. That is why the collision result passed to the step is
// ignored.
void register_arrow_entity(qv::ModContext& ctx) {
  qv::EntityDef def;
  def.initial_properties = {.hp_max = 10,
                            .physical = false,
                            .collisionbox = {0, 0, 0, 0, 0, 0},
                            .visual = "wielditem",
                            .textures = {"bows:arrow"},
                            .visual_size = {0.2f, 0.2f},
                            .static_save = false};
  def.on_activate = [](Server& s, ObjectHandle self, const std::string&, float) { activate(s, self); };
  def.on_step = [](Server& s, ObjectHandle self, float dt, const qv::CollisionMoveResult*) { arrow_step(s, self, dt); };
  // The puncher and the damage are dropped, as arrow_punched works from the change in the
  // carrier's health, which starts from the `hp_max` of 10.
  def.on_punch = [](Server& s, ObjectHandle self, ObjectHandle, float, const qv::ToolCapabilities*, Vec3f, int) {
    return arrow_punched(s, self);
  };
  ctx.server().objects().register_entity(kArrowEntity, std::move(def));
}

}  // namespace ashenvael::bows
