// Movement and senses: headings and speeds, sight, cliffs, jumps, falling, the environment
// check, the path finder with digging and building, eating nodes, day docility, breeding and
// held food.
#include <cmath>
#include <numbers>

#include "builtin/game/creature.h"
#include "builtin/game/item.h"
#include "builtin/game/item_entity.h"
#include "engine/world/geometry.h"
#include "engine/world/map.h"
#include "engine/world/node_meta.h"
#include "engine/world/pathfind.h"
#include "games/Fernholt/mods/mobs/internal.h"

namespace fernholt::mobs {

namespace {

// line_of_sight_water accepts both names when a creature's fly_in is the source node, since one
// pool holds sources and flowing nodes.
constexpr const char* kWaterSource = "default:water_source";
constexpr const char* kWaterFlowing = "default:water_flowing";

// Rounds a float position to its node. The result can be null, and the two helpers below settle
// what that means.
const qv::NodeDef* node_at(qv::Server& server, qv::Vec3f pos, const std::string& fallback = "default:dirt") {
  return qv::builtin::node_def_or_fallback(server, qv::round_to_node(pos), fallback);
}

// A node without a definition counts as solid here.
bool walkable_at(qv::Server& server, qv::Vec3f pos) {
  const qv::NodeDef* d = node_at(server, pos);
  return !d || d->walkable;
}

// A missing definition rates 0, so callers need no null check of their own.
int group_of(const qv::NodeDef* d, const char* group) { return d ? qv::group_rating(d->groups, group) : 0; }

// Yaw 0 points along +z and a growing yaw turns towards -x, hence the minus on the sine. With yaw
// 0 and dist 1 the point lies at z + 1.
qv::Vec3f ahead(const Mob& m, float dist, float dy) {
  const float yaw = m.object.get_yaw();
  const qv::Vec3f p = m.pos();
  return {p.x - std::sin(yaw) * dist, p.y + dy, p.z + std::cos(yaw) * dist};
}

// The digging path finder takes a node out of its way: the node goes and one item of its own name
// drops where it stood (stone gives stone). Air, unloaded cells, protected positions, nodes that
// refuse digging and nodes holding items stay.
void dig_out_for_path(qv::Server& server, qv::Vec3s p) {
  const qv::NodeInfo n = server.node_info(p);
  if (n.name == "air" || n.name == "ignore" || server.is_protected(p, "")) return;
  const qv::NodeDef* def = server.registry().node_def(n.name);
  // can_dig gets an empty third argument because no player is doing the digging.
  if (!def || !def->diggable || (def->can_dig && !def->can_dig(server, p, {}))) return;
  // One filled inventory list is enough to keep the node. A container whose lists are all empty is
  // dug like any other node.
  if (const qv::NodeMeta* meta = server.map().find_meta(p))
    for (const qv::InventoryList& list : meta->inventory().lists())
      if (!list.is_empty()) return;
  server.set_node(p, {.name = "air"});
  // n was read before the node became air, so the drop still carries the old name.
  qv::builtin::add_item(server, qv::Vec3f(p), qv::ItemStack(n.name));
}

}  // namespace

float distance(qv::Vec3f a, qv::Vec3f b) { return a.distance(b); }

// Adds rotate() to the yaw, the counterpart of face(), which subtracts it. The vertical speed is
// carried over, so changing pace never interrupts a jump or a fall.
void set_velocity(Mob& m, float speed) {
  const float heading = m.object.get_yaw() + m.self.rotate();
  m.object.set_velocity(qv::builtin::velocity_along_heading(heading, speed, m.object.get_velocity().y));
}

// Horizontal speed only; a mob falling straight down reports 0.
float get_velocity(const Mob& m) {
  const qv::Vec3f v = m.object.get_velocity();
  return std::sqrt(v.x * v.x + v.z * v.z);
}

// Takes rotate() off the heading so that a following set_velocity, which adds it again, moves the
// mob straight at the point. Returns the yaw it has set.
float face(Mob& m, qv::Vec3f point) {
  const float yaw = qv::builtin::heading_towards(m.pos(), point) - m.self.rotate();
  m.object.set_yaw(yaw);
  return yaw;
}

void turn_back_on(Mob& m, qv::Vec3f point) {
  m.object.set_yaw(qv::builtin::heading_towards(m.pos(), point) + std::numbers::pi_v<float> - m.self.rotate());
}

std::string node_ok(qv::Server& server, qv::Vec3s pos, const std::string& fallback) {
  return qv::builtin::node_or_fallback(server, pos, fallback);
}

bool within_limits(qv::Vec3f pos, float radius) { return qv::builtin::within_map_limits(pos, radius); }

// The invisible set is keyed by player name. A handle that is not a player is never invisible.
bool is_invisible(qv::Server& server, qv::ObjectHandle player) {
  const qv::PlayerObject* p = server.player(player);
  return p && server.state<MobsState>().invisible.count(p->name());
}

std::string player_name(qv::Server& server, qv::ObjectHandle ref) {
  const qv::PlayerObject* p = server.player(ref);
  return p ? p->name() : std::string();
}

// Ordinary sight first. A flier whose line is blocked may still see through its own medium, so the
// name of the blocking node is compared with fly_in. Walkers get the plain result.
bool line_of_sight_water(Mob& m, qv::Vec3f from, qv::Vec3f to, float) {
  const qv::SightResult r = qv::line_of_sight(m.server.map(), from, to, true);
  if (r.clear) return true;
  if (!m.self.def().fly || !r.blocking) return false;
  const std::string blocking = node_ok(m.server, *r.blocking, "air");
  if (m.self.def().fly_in == kWaterSource) return blocking == kWaterSource || blocking == kWaterFlowing;
  return blocking == m.self.def().fly_in;
}

// Drops a sight line of fear_height from a point half a node beyond the edge of the collision box,
// at foot level. If nothing stops it, the ground is too far down. With collisionbox[3] at 0.5 and
// a fear of 4, the probe starts 1 node ahead and reaches 4 down. A fear_height of 0 turns the
// check off.
bool is_at_cliff(Mob& m) {
  const float fear = m.self.def().fear_height;
  if (fear == 0) return false;
  const qv::Vec3f p = ahead(m, m.self.collisionbox[3] + 0.5f, m.self.collisionbox[1]);
  return qv::line_of_sight(m.server.map(), p, {p.x, p.y - fear, p.z}).clear;
}

void do_jump(Mob& m) {
  MobEntity& e = m.self;
  if (e.def().fly || e.child) return;
  const qv::Vec3f p = m.pos();
  // 0.2 below the bottom of the box lies the supporting node. Unless it is walkable the mob is in
  // the air and must not jump again.
  const qv::Vec3f foot{p.x, p.y + e.collisionbox[1] - 0.2f, p.z};
  if (!walkable_at(m.server, foot)) return;
  const float yaw = m.object.get_yaw();
  const float dist = e.collisionbox[3] + 0.5f;
  // Ends up 0.3 above the bottom of the box, so it samples the obstacle at the mob's feet and not
  // the floor.
  const qv::Vec3f front{foot.x - std::sin(yaw) * dist, foot.y + 0.5f, foot.z + std::cos(yaw) * dist};
  const std::string name = node_ok(m.server, qv::round_to_node(front));
  if (name == "default:snow") return;
  const qv::NodeDef* d = m.server.registry().node_def(name);
  // Fences and gates are matched by name and do not count as walls, so a walking mob does not try
  // to leap them.
  const bool wall = (!d || d->walkable) && name.find("fence") == std::string::npos && name.find("gate") == std::string::npos;
  // A mob with walk_chance 0 jumps whether or not a wall is ahead.
  if (wall || e.def().walk_chance == 0) {
    qv::Vec3f v = m.object.get_velocity();
    v.y = e.def().jump_height + 1;
    m.object.set_velocity(v);
    mob_sound(m, e.def().sounds.jump);
    return;
  }
  // An attacking mob keeps its state, so a failed jump does not end the attack.
  if (e.state != "attack") {
    e.state = "stand";
    stand(m);
  }
}

void falling(Mob& m, qv::Vec3f pos) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  if (d.fly) return;
  const qv::Vec3f v = m.object.get_velocity();
  // On dry ground the same value is set again further down. This one matters for a rising mob in
  // liquid that does not float.
  if (v.y > 0.1f) m.object.set_acceleration({0, d.fall_speed, 0});
  const qv::NodeDef* here = node_at(m.server, pos);
  if (group_of(here, "liquid")) {
    if (d.floats == 1) {
      // Lift weakens with the square of the upward speed, which damps the bobbing. With fall_speed
      // -10, a mob rising at 2 gets 10 / 4 = 2.5, while at 1 or slower it gets the full 10.
      const float speed = std::max(1.0f, v.y);
      m.object.set_acceleration({0, -d.fall_speed / (speed * speed), 0});
    }
    return;
  }
  m.object.set_acceleration({0, d.fall_speed, 0});
  // old_y stays at the last resting height until vertical speed is exactly 0, so the whole fall is
  // measured on landing.
  if (d.fall_damage != 1 || v.y != 0) return;
  const double drop = e.old_y - pos.y;
  // The first 5 nodes are free and the rest is rounded down: a drop of 8.5 costs 3 health.
  if (drop > 5) {
    e.health -= std::floor(drop - 5);
    effect(m.server, pos, 5, "tnt_smoke.png");
    // On death, leave before e is written again.
    if (check_for_death(m).value_or(false)) return;
  }
  e.old_y = pos.y;
}

void do_env_damage(Mob& m) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  // Counts calls, not seconds. When it runs out, the name tag stashed in nametag2 is put back.
  if (e.htimer > 0) e.htimer -= 1;
  if (e.htimer < 1 && e.nametag2) {
    e.nametag = *e.nametag2;
    e.nametag2.reset();
    update_tag(m);
  }
  // day_docile reads this stored value, so it is only as fresh as the last call here.
  e.time_of_day = m.server.time_of_day();
  const qv::Vec3f pos = m.pos();
  if (!within_limits(pos, 0)) {
    m.server.objects().remove(m.ref);
    return;
  }
  // Light hurts only above height 0, by day and at level 13 or more. Without a light reading there
  // is no damage.
  if (d.light_damage != 0 && pos.y > 0 && e.time_of_day > 0.2 && e.time_of_day < 0.8) {
    const auto light = m.server.map().get_node_light(qv::round_to_node(pos), static_cast<float>(e.time_of_day));
    if (light && *light > 12) {
      e.health -= d.light_damage;
      effect(m.server, pos, 5, "tnt_smoke.png");
    }
  }
  // Just above the bottom of the box, so this finds the node the feet are in, not the one they
  // rest on.
  const qv::Vec3f foot{pos.x, pos.y + e.collisionbox[1] + 0.1f, pos.z};
  e.standing_in = node_ok(m.server, qv::round_to_node(foot), "air");
  if (d.water_damage != 0 || d.lava_damage != 0) {
    const qv::NodeDef* in = m.server.registry().node_def(e.standing_in);
    const qv::Vec3f above{foot.x, foot.y + 1, foot.z};
    // Water is tested first, so one call applies water or fire damage, never both.
    if (group_of(in, "water")) {
      if (d.water_damage != 0) {
        e.health -= d.water_damage;
        effect(m.server, above, 5, "bubble.png");
      }
    } else if (group_of(in, "lava") || e.standing_in == "fire:basic_flame" || e.standing_in == "fire:permanent_flame") {
      if (d.lava_damage != 0) {
        e.health -= d.lava_damage;
        effect(m.server, above, 5, "fire_basic_flame.png");
      }
    }
  }
  // Runs last, once light and liquid damage have both been taken off.
  check_for_death(m);
}

// Called repeatedly during an attack. It measures how long the mob has barely moved, then looks
// for a path to its target, and on failure may dig or build its way on.
void smart_mobs(Mob& m, qv::Vec3f pos, qv::Vec3f, float, float dtime) {
  MobEntity& e = m.self;
  MobPath& path = e.path;
  // Only horizontal movement since the previous call counts, summed over x and z.
  if (std::abs(pos.x - path.lastpos.x) + std::abs(pos.z - path.lastpos.z) < 1.5f) path.stuck_timer += dtime;
  else path.stuck_timer = 0;
  path.lastpos = pos;
  // A mob already on a path gets 10 seconds before a new search, any other 3.
  const bool due = path.following ? path.stuck_timer > 10 : path.stuck_timer > 3;
  if (!due) return;
  path.stuck_timer = 0;
  const qv::ServerObject* target = m.server.objects().get(e.attack);
  if (!target) return;
  const float height = e.collisionbox[4] - e.collisionbox[1];
  // Lowers the rounded height by the body height. At y 10.4 and height 1.8 that is 10 - 1.8 = 8.2,
  // so 8. The sight line below then settles the start on top of the first node within 4 below.
  qv::Vec3s start{static_cast<int16_t>(std::lround(pos.x)),
                  static_cast<int16_t>(std::lround(std::round(pos.y) - height)),
                  static_cast<int16_t>(std::lround(pos.z))};
  const qv::Vec3f start_f{static_cast<float>(start.x), static_cast<float>(start.y), static_cast<float>(start.z)};
  const qv::SightResult down = qv::line_of_sight(m.server.map(), start_f, {start_f.x, start_f.y - 4, start_f.z});
  if (!down.clear && down.blocking) start.y = static_cast<int16_t>(down.blocking->y + 1);
  const qv::Vec3s goal = qv::round_to_node(target->get_pos());
  auto way = qv::find_path(m.server.map(), {.start = start, .goal = goal, .search_distance = 16, .max_jump = 2,
                                            .max_drop = 6, .algorithm = qv::PathAlgorithm::Dijkstra});
  // Offsets from 0 to 0.099 keep the mob off the exact node centre.
  const auto jitter = [&] { return static_cast<float>(m.server.random().random(0, 99)) / 1000; };
  m.object.set_pos({start.x + jitter(), start.y + 1.0f, start.z + jitter()});
  e.state = "";
  do_attack(m, e.attack);
  if (!way) {
    path.way.clear();
    path.following = false;
    if (e.def().pathfinding == 2) {
      auto dig = [&](qv::Vec3s p) { dig_out_for_path(m.server, p); };
      // The target is higher: put dirt at the start, clear the node above the head and stand the
      // mob on top. With collisionbox[4] at 0.8 the cleared node is start.y + 2.
      if (start.y < goal.y) {
        if (!m.server.is_protected(start, "")) m.server.set_node(start, {.name = "default:dirt"});
        dig({start.x, static_cast<int16_t>(start.y + static_cast<int>(std::ceil(e.collisionbox[4])) + 1), start.z});
        m.object.set_pos({static_cast<float>(start.x), start.y + 2.0f, static_cast<float>(start.z)});
      } else {
        const float yaw = m.object.get_yaw();
        // The target is level or lower: open a gap two nodes high, one step along the yaw.
        const qv::Vec3s front = qv::round_to_node(qv::Vec3f{start.x - std::sin(yaw), static_cast<float>(start.y), start.z + std::cos(yaw)});
        if (!m.server.is_protected(front, "")) {
          dig(front);
          dig({front.x, static_cast<int16_t>(front.y + 1), front.z});
        }
      }
    }
    // Starting from 1 brings the next try after about 2 more seconds instead of 3.
    path.stuck_timer = 1;
    mob_sound(m, e.def().sounds.random);
    return;
  }
  path.way = *way;
  mob_sound(m, e.def().sounds.attack);
  path.following = true;
}

void replace(Mob& m, qv::Vec3f) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  // Acts on average once in replace_rate calls; a rate of 0 or less disables it, and children
  // never eat.
  if (d.replace_rate <= 0 || e.child || m.server.random().random(1, d.replace_rate) != 1) return;
  qv::Vec3f p = m.pos();
  p.y += d.replace_offset;
  const qv::Vec3s at = qv::round_to_node(p);
  if (!d.replace_what.empty() && !d.replace_with.empty() && m.object.get_velocity().y == 0) {
    const std::string here = node_ok(m.server, at, "air");
    bool match = false;
    // An entry is either an exact node name or, with the prefix "group:", a group the node must
    // have a nonzero rating in.
    for (const std::string& w : d.replace_what)
      match |= w.rfind("group:", 0) == 0 ? group_of(m.server.registry().node_def(here), w.substr(6).c_str()) != 0
                                         : w == here;
    if (match) m.server.set_node(at, {.name = d.replace_with});
  }
  if (e.gotten) {
    e.gotten = false;
    refresh_look(m);
    apply_properties(m);
  }
}

bool day_docile(const Mob& m) {
  return m.self.def().docile_by_day && m.self.time_of_day > 0.2 && m.self.time_of_day < 0.8;
}

// hornytimer counts calls and serves two purposes. For a child it measures growth, and past 240
// the base look and size return. For a horny adult, values up to 40 are the mating window and the
// rest up to 240 is a pause before both fields reset.
void breed(Mob& m) {
  MobEntity& e = m.self;
  if (e.child) {
    e.hornytimer += 1;
    if (e.hornytimer > 240) {
      e.child = false;
      e.hornytimer = 0;
      e.textures = e.base_texture;
      e.mesh = e.base_mesh;
      e.visual_size = e.base_size;
      e.collisionbox = e.base_colbox;
      apply_properties(m);
      m.object.set_velocity({0, e.def().jump_height, 0});
    }
    return;
  }
  if (e.horny && e.hornytimer < 240) {
    e.hornytimer += 1;
    if (e.hornytimer >= 240) {
      e.hornytimer = 0;
      e.horny = false;
    }
  }
  if (!e.horny || e.hornytimer > 40) return;
  const qv::Vec3f pos = m.pos();
  effect(m.server, {pos.x, pos.y + 1, pos.z}, 4, "heart.png");
  // Cuts a name at the first underscore after the colon, so "mobs:sheep_white" and
  // "mobs:sheep_black" both give "mobs:sheep" and can pair.
  const auto family = [](const std::string& n) {
    const size_t colon = n.find(':');
    const std::string mod = n.substr(0, colon);
    const std::string rest = colon == std::string::npos ? n : n.substr(colon + 1);
    return mod + ":" + rest.substr(0, rest.find('_'));
  };
  int count = 0;
  for (qv::ObjectHandle other : m.server.objects().get_objects_inside_radius(pos, 3)) {
    auto o = get_mob(m.server, other);
    if (!o) continue;
    const bool kin = o->self.name == e.name || family(o->self.name) == family(e.name);
    if (!kin || !o->self.horny || o->self.hornytimer > 40) continue;
    // The search is centred on this mob and finds it too, so a count of 2 means one willing
    // partner is near.
    if (++count < 2) continue;
    // 41 is the first value outside the mating window, which prevents a second child from the same
    // round.
    e.hornytimer = 41;
    o->self.hornytimer = 41;
    schedule_child(m, pos);
    return;
  }
}

// Copies all it needs from the parent up front, because the callback runs 5 seconds later, when
// the parent may be gone. The base fields keep the adult look for breed() to restore.
void schedule_child(Mob& m, qv::Vec3f pos) {
  const MobEntity& parent = m.self;
  const std::string kind = parent.name;
  const std::vector<std::string> base = parent.base_texture;
  const std::vector<std::string> textures = parent.def().child_texture.empty() ? base : parent.def().child_texture.front();
  const qv::v2f base_size = parent.base_size;
  const std::array<float, 6> base_box = parent.base_colbox;
  const qv::v2f size{parent.base_size.x / 2, parent.base_size.y / 2};
  std::array<float, 6> box = parent.base_colbox;
  // Halves all six bounds, so a box from -0.5 to 0.5 becomes -0.25 to 0.25.
  for (float& c : box) c /= 2;
  const std::string owner = parent.owner();
  m.server.after(5, [=](qv::Server& s) {
    qv::ObjectHandle child = s.objects().add_entity(s, pos, kind);
    // The new entity is looked up afresh; if it is not a mob, the birth is dropped.
    auto c = get_mob(s, child);
    if (!c) return;
    MobEntity& e = c->self;
    e.base_texture = base;
    e.base_size = base_size;
    e.base_colbox = base_box;
    e.textures = textures;
    e.visual_size = size;
    e.collisionbox = box;
    e.child = true;
    e.tamed = true;
    e.own.owner = owner;
    apply_properties(*c);
  });
}

// Compares the wielded item's name with each entry of follow(). Invisible players attract nothing.
bool follow_holding(Mob& m, qv::ObjectHandle player) {
  const qv::PlayerObject* p = m.server.player(player);
  if (!p || is_invisible(m.server, player)) return false;
  const std::string item = p->get_wielded_item().name;
  for (const std::string& f : m.self.follow())
    if (f == item) return true;
  return false;
}

}  // namespace fernholt::mobs
