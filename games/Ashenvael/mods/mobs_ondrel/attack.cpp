// Targets and attacks: the target searches, the sight test, the attack state (melee, shooting,
// alternating, exploding), blast damage around an exploding creature and path finding with
// building up and digging through.
#include <cmath>

#include "builtin/orvendel/server.h"
#include "engine/world/geometry.h"
#include "engine/world/map.h"
#include "engine/world/pathfind.h"
#include "engine/world/search.h"
#include "games/Ashenvael/mods/mobs_ondrel/internal.h"

namespace ashenvael::mobs {

namespace {

// No list admits all names, while a list that is present but empty admits none.
bool specific_ok(const MobDefinition& d, const std::string& name) {
  if (!d.specific_attack) return true;
  for (const auto& n : *d.specific_attack)
    if (n == name) return true;
  return false;
}

bool day_docile(const Mob& m) {
  // An unknown time counts as 0.5, midday, so a creature docile by day stays calm until the time
  // is known. The bounds 0.2 and 0.8 themselves count as night.
  const double t = m.self.time_of_day.value_or(0.5);
  return m.self.def().docile_by_day && t > 0.2 && t < 0.8;
}

// Ends an attack and clears the fuse fields too, so that the next explode attack starts its count
// from zero.
void give_up(Mob& m) {
  MobEntity& e = m.self;
  e.state = "stand";
  stop(m);
  e.attack = {};
  e.v_start = false;
  e.timer = 0;
  e.blinktimer = 0;
}

// Halves go up on both sides of zero: 1.5 gives 2 and -1.5 gives -1, where std::round would give
// -2.
qv::Vec3f rounded(qv::Vec3f p) { return {std::floor(p.x + 0.5f), std::floor(p.y + 0.5f), std::floor(p.z + 0.5f)}; }

// Digs a node for a builder: not protected, neither air nor ignore, registered, not of the
// groups level or unbreakable, allowed by its own can_dig, holding no metadata; it drops.
bool dig_for_path(qv::Server& s, qv::Vec3s p) {
  // The empty name stands for no player, so a creature digs with nobody's rights.
  if (s.is_protected(p, "")) return false;
  const std::string name = node_ok(s, p, "");
  if (name.empty() || name == "air" || name == "ignore") return false;
  const qv::NodeDef* def = s.registry().node_def(name);
  if (!def || node_group(s, name, "level") != 0 || node_group(s, name, "unbreakable") != 0) return false;
  if (def->can_dig && !def->can_dig(s, p, {})) return false;
  // Nodes with metadata may hold an inventory or settings that digging would destroy.
  if (s.map().find_meta(p) != nullptr) return false;
  s.set_node(p, {"air"});
  // The node drops as itself, by its own name, without consulting a drop table.
  qv::builtin::drop_item(s, qv::Vec3f(p), qv::ItemStack(name));
  return true;
}

// Last resort of smart_mobs when no path exists. Towards a higher target it fills the node at its
// feet, opens the one above its head and moves up; otherwise it digs two nodes, one above the
// other, straight ahead.
void build_or_dig(Mob& m, qv::Vec3f start, qv::Vec3f end) {
  const auto& box = m.self.get_collisionbox();
  const qv::Vec3s s = qv::round_to_node(start);
  if (start.y < end.y) {
    const std::string in = node_ok(m.server, s, "air");
    const qv::NodeDef* def = m.server.registry().node_def(in);
    // Dirt replaces nothing solid: the node must be one that can be built over, or a liquid.
    if (!m.server.is_protected(s, "") && def && (def->buildable_to || node_group(m.server, in, "liquid") != 0))
      m.server.set_node(s, {"default:dirt"});
    // Clears the node above the box: a top of 0.8 rounds up to 1, and one more gives the node 2
    // above the start.
    dig_for_path(m.server, s + qv::Vec3s{0, static_cast<int>(std::ceil(box[4])) + 1, 0});
    m.object.set_pos(qv::Vec3f(s) + qv::Vec3f{0, 2, 0});
  } else {
    const float yaw = m.object.get_yaw();
    // One node along the heading, with the same -sin and cos as in is_at_cliff.
    const qv::Vec3s ahead = qv::round_to_node(start + qv::Vec3f{-std::sin(yaw), 0, std::cos(yaw)});
    if (m.server.is_protected(ahead, "")) return;
    dig_for_path(m.server, ahead);
    dig_for_path(m.server, ahead + qv::Vec3s{0, 1, 0});
  }
}

// Watches whether the chase makes headway and, once stuck for long enough, looks for a path to the
// target. melee_attack calls it while the target is out of reach and then walks along path.way.
void smart_mobs(Mob& m, qv::Vec3f s, qv::Vec3f p, float dtime) {
  MobEntity& e = m.self;
  MobPath& path = e.path;
  // Compares with the position at the last call, adding the x and z distances; height is left out,
  // so jumping on the spot still counts as stuck.
  if (std::abs(path.lastpos.x - s.x) + std::abs(path.lastpos.z - s.z) < 1.5f) {
    path.stuck_timer += dtime;
  } else {
    path.stuck_timer = 0;
  }
  path.lastpos = s;
  // A creature already on a path gets more patience, 10 instead of 3, before the path is searched
  // anew.
  if (!((path.stuck_timer > 3 && !path.following) || (path.stuck_timer > 10 && path.following))) return;
  path.stuck_timer = 0;
  const auto& box = e.get_collisionbox();
  qv::Vec3f start = rounded(s);
  // Lowers the start by the height of the box, then looks up to 4 nodes down for ground; a
  // blocking node at y 7 puts the start at 8, on top of it.
  start.y -= box[4] - box[1];
  qv::SightResult down = qv::line_of_sight(m.server.map(), start, start - qv::Vec3f{0, 4, 0});
  if (!down.clear && down.blocking) start.y = static_cast<float>(down.blocking->y + 1);
  const qv::Vec3f end = rounded(p);
  auto way = qv::find_path(m.server.map(), {.start = qv::round_to_node(start), .goal = qv::round_to_node(end),
                                            .search_distance = 16, .max_jump = 2, .max_drop = 6,
                                            .algorithm = qv::PathAlgorithm::Dijkstra});
  const float u = static_cast<float>(m.server.random().random(0, 1)), w = static_cast<float>(m.server.random().random(0, 1));
  // Moves the creature onto the path's start, shifted by 0.1 either way in x and z: a draw of 0
  // gives -0.1 and 1 gives +0.1. This happens whether or not a path was found.
  m.object.set_pos({start.x + 0.1f * (2 * u - 1), start.y + 1, start.z + 0.1f * (2 * w - 1)});
  // do_attack returns at once in the attack state, so the state is cleared to let it set the
  // target again.
  e.state = "";
  do_attack(m, e.attack);
  if (!way) {
    path.following = false;
    path.way.clear();
    // Only pathfinding 2 may change the world; other nonzero values search for paths and leave
    // nodes alone.
    if (e.def().pathfinding == 2) build_or_dig(m, start, end);
    // Starting from 1 instead of 0 brings the next search sooner, after a little over 2 more.
    path.stuck_timer = 1;
    mob_sound(m, e.def().sounds.random);
    return;
  }
  path.way = std::move(*way);
  mob_sound(m, e.def().sounds.attack);
  set_velocity(m, e.def().walk_velocity);
  path.following = true;
}

// Runs at the target, then stands and lets a fuse burn while it stays in reach. A target that
// steps out of reach resets the fuse, so the count must pass 3 without a break.
void explode_attack(Mob& m, qv::Vec3f s, qv::Vec3f p, float dist, float dtime) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  face(m, p);
  if (dist > d.reach) {
    e.v_start = true;
    e.timer = 0;
    e.blinktimer = 0;
    set_velocity(m, d.run_velocity);
    set_animation(m, "run");
    return;
  }
  stop(m, "punch");
  e.timer = e.timer.value_or(0) + dtime;
  e.blinktimer = e.blinktimer.value_or(0) + dtime;
  // Toggles the brightening each time the blink count passes 0.2, so the creature flashes while
  // the fuse burns.
  if (*e.blinktimer > 0.2f) {
    e.blinktimer = 0;
    e.blinkstatus = !e.blinkstatus.value_or(false);
    m.object.set_texture_mod(*e.blinkstatus ? "^[brighten" : "");
  }
  if (*e.timer <= 3) return;
  const float r = d.explosion_radius;
  const qv::Vec3s at = qv::round_to_node(s);
  // Near water, its own node included, or in a protected place the blast breaks no nodes: smoke,
  // sound and the damage of entity_physics remain.
  const bool wet = qv::find_node_near(m.server.map(), at, 1, {"group:water"}, true).has_value();
  if (wet || m.server.is_protected(at, "")) {
    mob_sound(m, d.sounds.explode);
    // Removed before entity_physics so that it is not among the objects hit. What follows uses the
    // position and radius copied earlier, not the creature's data.
    m.server.objects().remove(m.ref);
    effect(m.server, s, 15, "tnt_smoke.png");
    entity_physics(m.server, s, r);
    return;
  }
  // The blast is centred one node lower than the creature's position.
  const qv::Vec3f low = s - qv::Vec3f{0, 1, 0};
  explosion(m.server, low, r, 1, 1, d.sounds.explode);
  m.server.objects().remove(m.ref);
  entity_physics(m.server, low, r);
}

void strike(Mob& m, qv::ObjectHandle target, qv::Vec3f p) {
  const MobDefinition& d = m.self.def();
  if (d.custom_attack) {
    // A custom attack replaces the whole blow, including the animation, sight test, sound and
    // punch below.
    d.custom_attack(m, p);
    return;
  }
  set_animation(m, d.double_melee_attack && m.server.random().random(1, 2) == 1 ? "punch2" : "punch");
  // The animation has started by now, so a swing at a target behind a wall is seen but does no
  // harm.
  if (!line_of_sight(m.server, p + qv::Vec3f{0, 0.5f, 0}, m.pos() + qv::Vec3f{0, 0.5f, 0})) return;
  // A rider's mount (a passenger's boat) takes the blow and stays the target after the rider is off.
  const qv::ServerObject* t = m.server.objects().get(target);
  if (t && t->get_attach()) {
    target = t->get_attach()->parent;
    m.self.attack = target;
  }
  mob_sound(m, d.sounds.attack);
  qv::ToolCapabilities caps;
  caps.full_punch_interval = 1.0f;
  // Damage is cut to a whole number: a scaled 4.5 strikes for 4. The elapsed time of 1.0 passed to
  // punch equals the full interval, so the blow has full strength.
  caps.damage_groups = {{"fleshy", static_cast<int>(d.damage)}};
  m.server.objects().punch(m.server, target, m.ref, 1.0f, &caps, {});
}

// One tick of close combat: fliers adjust their height, the creature turns to the next path node
// or the target, runs while out of reach and strikes when near. With dogshoot set, a stored path
// is ignored.
void melee_attack(Mob& m, qv::Vec3f s, qv::Vec3f p, float dist, float dtime, bool dogshoot) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  if (d.fly && dist > d.reach) {
    // Whole nodes are compared, aiming one above the target, so small differences cause no
    // bobbing. Outside the medium it can fly in, the creature gets a mere 0.01 of lift or sink.
    const int a = static_cast<int>(std::floor(s.y)), b = static_cast<int>(std::floor(p.y + 1));
    const bool in = flight_check(m);
    qv::Vec3f v = m.object.get_velocity();
    if (a < b) v.y = in ? d.walk_velocity : 0.01f;
    if (a > b) v.y = in ? -d.walk_velocity : -0.01f;
    m.object.set_velocity(v);
  }
  qv::Vec3f head_for = p;
  if (!dogshoot && e.path.following) {
    auto& way = e.path.way;
    // A path that is too long, used up or no longer needed is dropped and the tick ends; the next
    // one heads straight for the target.
    if (way.size() > 50 || dist < d.reach || way.empty()) {
      e.path.following = false;
      return;
    }
    head_for = qv::Vec3f(way.front());
    // Close to the front node, the next one takes its place. head_for is a copy, so the turn below
    // still uses the node just erased.
    if (std::abs(head_for.x - s.x) + std::abs(head_for.z - s.z) < 0.6f) way.erase(way.begin());
  }
  face(m, head_for);
  if (dist > d.reach) {
    // Gets the target's position, not the next path node, since a new search must end at the
    // target.
    if (d.pathfinding) smart_mobs(m, s, p, dtime);
    if (is_at_cliff(m)) {
      stop(m);
    } else {
      set_velocity(m, d.run_velocity);
      set_animation(m, "run");
    }
    return;
  }
  // Standing still to fight would otherwise count as being stuck.
  e.path.stuck = false;
  e.path.stuck_timer = 0;
  e.path.following = false;
  // Passing the running animation's name keeps stop from replacing a punch that is still playing.
  stop(m, e.current_animation.empty() ? "stand" : e.current_animation.c_str());
  // The timer is reset with each blow, which spaces the blows more than 1 apart.
  if (e.timer.value_or(0) > 1) {
    e.timer = 0;
    strike(m, e.attack, head_for);
  }
}

// Turns to the target, stands still and, once the interval has passed, may send off an arrow.
void shoot_attack(Mob& m, qv::Vec3f s, qv::Vec3f p) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  const qv::Vec3f from = s + qv::Vec3f{0, 0.5f, 0};
  qv::Vec3f v = (p - qv::Vec3f{0, 0.5f, 0}) - from;
  face(m, s + v);
  stop(m, e.current_animation.empty() ? "stand" : e.current_animation.c_str());
  // Once due, each tick fires with a chance of 60 in 100, so shots do not come at an even beat.
  // The timer is reset only after passing, so a failed roll is tried again at the next tick.
  if (!d.shoot_interval || e.timer.value_or(0) <= *d.shoot_interval || m.server.random().random(1, 100) > 60) return;
  e.timer = 0;
  set_animation(m, "shoot");
  mob_sound(m, d.sounds.shoot_attack);
  const float len = v.length();
  if (len == 0 || d.arrow.empty()) return;  // a target at the shooter's own point gives no aim
  const auto& box = e.get_collisionbox();
  // Leaves from the middle of the box: with a bottom of -1 and a top of 0.8 that is 0.1 below the
  // creature's position.
  qv::ObjectHandle arrow = m.server.objects().add_entity(m.server, s + qv::Vec3f{0, (box[1] + box[4]) / 2, 0}, d.arrow);
  ArrowEntity* a = get_arrow(m.server, arrow);
  // The kind's arrow name may lead to an entity that is no arrow; it is taken out of the world
  // again.
  if (!a) {
    if (arrow) m.server.objects().remove(arrow);
    return;
  }
  a->switch_ = 1;
  a->owner_id = owner_id_of(m.ref);
  // The length was measured before this offset. With v (3, 0, 4), length 5, offset 1 and arrow
  // velocity 10, the factor 2 gives (6, 2, 8), slightly faster than 10.
  v.y += d.shoot_offset;
  const float speed = a->def->velocity;
  if (qv::ServerObject* o = m.server.objects().get(arrow)) o->set_velocity(v * (speed / len));
}

// The alternating mode after counting dtime.
int dogswitch(MobEntity& e, float dtime) {
  const MobDefinition& d = e.def();
  // Mode 1 lasts up to dogshoot_count_max and mode 2 up to dogshoot_count2_max; passing the limit
  // zeroes the count and swaps modes. The creature's own mode, once stored, overrides the kind's
  // starting mode.
  e.dogshoot_count = e.dogshoot_count.value_or(0) + dtime;
  int mode = e.dogshoot_switch.value_or(d.dogshoot_switch);
  const float max = mode == 1 ? d.dogshoot_count_max : d.dogshoot_count2_max.value_or(d.dogshoot_count_max);
  if (*e.dogshoot_count > max) {
    e.dogshoot_count = 0;
    mode = mode == 1 ? 2 : 1;
    e.dogshoot_switch = mode;
  }
  return mode;
}

}  // namespace

// Sight test that sees past nodes that cannot be walked on, such as plants, and past nodeboxes.
// When the straight ray is blocked by one of these, the probe moves a step towards the goal and
// casts again; another walkable node or an unregistered one ends the search with false.
bool line_of_sight(qv::Server& server, qv::Vec3f from, qv::Vec3f to, float step) {
  qv::SightResult r = qv::line_of_sight(server.map(), from, to);
  if (r.clear) return true;
  const float total = from.distance(to);
  qv::Vec3f probe = from;
  float travelled = 0;
  while (r.blocking) {
    const std::string name = node_ok(server, *r.blocking, "");
    const qv::NodeDef* def = name.empty() ? nullptr : server.registry().node_def(name);
    if (!def || (def->walkable && def->drawtype != "nodebox")) return false;
    // Less than one step is left, which counts as arrival. With a total of 5 and a step of 2 the
    // probe moves twice, to 4, and then passes.
    if (total < travelled + step) return true;
    if (total == 0) return false;
    probe = probe + (to - from) * (step / total);
    if (std::isnan(probe.x) || std::isnan(probe.y) || std::isnan(probe.z)) return false;
    travelled += step;
    r = qv::line_of_sight(server.map(), probe, to);
    if (r.clear) return true;
  }
  return false;
}

// Picks the nearest visible target: players and npcs, animals if the kind attacks them, but never
// other monsters. A specific_attack list narrows this further, with players going by the name
// "player".
void monster_attack(Mob& m) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  if (e.get_type() != "monster" || !m.server.state<MobsState>().enable_damage || e.get_state() == "attack" ||
      day_docile(m))
    return;
  // Both ends are raised one node so that the sight line runs above the ground.
  const qv::Vec3f s = m.pos() + qv::Vec3f{0, 1, 0};
  float best = d.view_range + 1;
  qv::ObjectHandle target;
  for (qv::ObjectHandle r : m.server.objects().get_objects_inside_radius(m.pos(), d.view_range)) {
    if (r == m.ref) continue;
    std::string type, name;
    if (m.server.objects().get_player(r)) {
      if (is_invisible(m.server, r)) continue;
      type = name = "player";
    } else if (auto other = get_mob(m.server, r)) {
      type = other->self.get_type();
      name = other->self.name;
    } else {
      continue;
    }
    if (!specific_ok(d, name) || !(type == "player" || type == "npc" || (type == "animal" && d.attack_animals))) continue;
    const qv::Vec3f p = m.server.objects().get(r)->get_pos() + qv::Vec3f{0, 1, 0};
    const float dist = s.distance(p);
    // The sight test stands last, so it runs just for candidates closer than the best one so far.
    if (dist < d.view_range && dist < best && line_of_sight(m.server, s, p, 2)) {
      best = dist;
      target = r;
    }
  }
  if (target) do_attack(m, target);
}

// Picks the nearest monster for npcs whose kind attacks monsters. Unlike monster_attack it has no
// sight test, so a monster behind a wall can be chosen.
void npc_attack(Mob& m) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  if (e.get_type() != "npc" || !d.attacks_monsters || e.get_state() == "attack") return;
  float best = d.view_range + 1;
  qv::ObjectHandle target;
  for (qv::ObjectHandle r : m.server.objects().get_objects_inside_radius(m.pos(), d.view_range)) {
    auto other = get_mob(m.server, r);
    if (!other || r == m.ref || other->self.get_type() != "monster") continue;
    const float dist = other->pos().distance(m.pos());
    if (dist < best) best = dist, target = r;
  }
  if (target) do_attack(m, target);
}

void do_attack_state(Mob& m, float dtime) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  const qv::ServerObject* t = m.server.objects().get(e.attack);
  const qv::Vec3f s = m.pos();
  // Tested each tick before the target is used: one that is gone, out of view, dead or invisible
  // ends the attack.
  if (!t || t->get_pos().distance(s) > d.view_range || t->get_hp() <= 0 || is_invisible(m.server, e.attack)) {
    give_up(m);
    return;
  }
  const qv::Vec3f p = t->get_pos();
  const float dist = s.distance(p);
  if (d.attack_type == "explode") {
    explode_attack(m, s, p, dist, dtime);
  } else if (d.attack_type == "dogfight") {
    melee_attack(m, s, p, dist, dtime, false);
  } else if (d.attack_type == "shoot") {
    shoot_attack(m, s, p);
  } else if (d.attack_type == "dogshoot") {
    // The switch can come from the kind or from the creature itself. Without one, distance alone
    // decides between blow and shot.
    const bool has_switch = d.dogshoot_switch != 0 || e.dogshoot_switch.has_value();
    bool melee = dist <= d.reach;
    if (has_switch) {
      if (dogswitch(e, dtime) == 2) {
        // Mode 2 means melee at every distance, so the creature runs at a target it cannot reach
        // yet.
        melee = true;
      } else if (!melee) {
        dogswitch(e, dtime);
      }
    }
    if (melee) {
      melee_attack(m, s, p, dist, dtime, true);
    } else {
      shoot_attack(m, s, p);
    }
  }
}

// Harms all objects within twice the given radius, less with distance. At radius 3 the reach is 6,
// and an object 2 away takes floor(4 / 2 * 6) = 12.
void entity_physics(qv::Server& server, qv::Vec3f pos, float radius) {
  const float r2 = radius * 2;
  for (qv::ObjectHandle ref : server.objects().get_objects_inside_radius(pos, r2)) {
    const qv::ServerObject* o = server.objects().get(ref);
    if (!o) continue;
    // Distances under 1 count as 1, which avoids dividing by zero and caps the damage at four
    // times the reach.
    const float d = std::max(1.0f, o->get_pos().distance(pos));
    qv::ToolCapabilities caps;
    caps.full_punch_interval = 1.0f;
    caps.damage_groups = {{"fleshy", static_cast<int>(std::floor(4 / d * r2))}};
    // Each object is its own puncher, so the blow names no other creature as the culprit.
    server.objects().punch(server, ref, ref, 1.0f, &caps, {});
  }
}

}  // namespace ashenvael::mobs
