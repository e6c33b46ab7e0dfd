// Movement and behaviour states: standing, wandering, fleeing, following and flopping, breeding
// and growing up, and grazing.
#include <cmath>
#include <numbers>

#include "engine/world/geometry.h"
#include "engine/world/map.h"
#include "engine/world/search.h"
#include "games/Ashenvael/mods/mobs_ondrel/internal.h"

namespace ashenvael::mobs {

namespace {

// The draw runs from 1 to 100, so 0 percent never passes and 100 does each time.
bool rolls(qv::Server& s, int percent) { return s.random().random(1, 100) <= percent; }

// The nearest node of the hazard groups within 1 node, by the damages the creature takes.
std::optional<qv::Vec3s> hazard_near(Mob& m) {
  const MobDefinition& d = m.self.def();
  std::vector<std::string> groups;
  if (d.water_damage > 0) groups.push_back("group:water");
  if (d.lava_damage > 0) groups.push_back("group:lava");
  // A creature that neither water nor lava hurts skips the map search; one with water damage 0 and
  // lava damage 4 looks for lava alone.
  if (groups.empty()) return std::nullopt;
  return qv::find_node_near(m.server.map(), qv::round_to_node(m.pos()), 1, groups, true);
}

const std::vector<std::string>& land_nodes() {
  static const std::vector<std::string> kLand = {"group:soil", "group:stone", "group:sand", "default:ice",
                                                 "default:snowblock"};
  return kLand;
}

void do_stand(Mob& m) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  // One tick in four it turns, towards the first player found within 3 nodes, or else in a random
  // direction.
  if (m.server.random().random(1, 4) == 1) {
    std::optional<qv::Vec3f> target;
    for (qv::ObjectHandle r : m.server.objects().get_objects_inside_radius(m.pos(), 3))
      if (const qv::PlayerObject* p = m.server.objects().get_player(r)) {
        target = p->get_pos();
        break;
      }
    set_yaw(m.object, target ? yaw_towards(m, *target) : random_yaw(m.server));
  }
  stop(m);
  // Npcs ordered to stand may turn but never start to walk, which is what keeps the traders at
  // their place.
  if (e.get_type() == "npc" && e.get_order() == "stand") return;
  if (d.walk_chance == 0 || !rolls(m.server, d.walk_chance) || is_at_cliff(m)) return;
  set_velocity(m, d.walk_velocity);
  e.state = "walk";
  set_animation(m, "walk");
  if (d.fly && rolls(m.server, d.walk_chance)) {
    qv::Vec3f v = m.object.get_velocity();
    // Gives fliers a slight drift, from -1/9 to 2/9, while keeping the horizontal speed just set.
    m.object.set_velocity({v.x, static_cast<float>(m.server.random().random(-1, 2)) / 9, v.z});
  }
}

void do_walk(Mob& m) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  if (auto hazard = hazard_near(m)) {
    const std::string& in = e.standing_in.value_or("");
    // Already inside the hazard, it heads for solid land within 5 nodes and jumps to get out, or
    // turns at random when there is none.
    if (node_group(m.server, in, "lava") != 0 || node_group(m.server, in, "water") != 0) {
      if (auto land = qv::find_node_near(m.server.map(), qv::round_to_node(m.pos()), 5, land_nodes())) {
        face(m, qv::Vec3f(*land));
        do_jump(m);
        set_velocity(m, d.walk_velocity);
      } else {
        set_yaw(m.object, random_yaw(m.server));
      }
    } else {
      face(m, qv::Vec3f(*hazard));
    }
  } else if (rolls(m.server, 30)) {
    set_yaw(m.object, static_cast<float>(m.server.random().random() * 2 * std::numbers::pi));
  }
  // Comes after the turns above so that the cliff test looks along the new heading. Even on level
  // ground, 30 ticks in 100 end the walk.
  if (is_at_cliff(m) || rolls(m.server, 30)) {
    stop(m);
    e.state = "stand";
    return;
  }
  set_velocity(m, d.walk_velocity);
  // set_animation ignores names the kind lacks, so "fly" is asked for only when that range exists;
  // otherwise the old animation would go on.
  const bool fly_anim = d.animation && d.animation->ranges.count("fly");
  set_animation(m, flight_check(m) && fly_anim ? "fly" : "walk");
}

void do_runaway(Mob& m) {
  MobEntity& e = m.self;
  e.runaway_timer = e.runaway_timer.value_or(0) + 1;
  // Counts calls, not time: five calls run and the sixth stops, with the count back at 0 for the
  // next flight.
  if (*e.runaway_timer > 5 || is_at_cliff(m)) {
    e.runaway_timer = 0;
    stop(m);
    e.state = "stand";
    return;
  }
  set_velocity(m, e.def().run_velocity);
  set_animation(m, "walk");
}

// Kinds match when they are equal, or share the prefix before the colon and the name up to the
// first underscore: "farm:sheep_white" mates with "farm:sheep_black" but not with "farm:cow".
// Different names need a colon in both.
bool can_mate(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const auto ca = a.find(':'), cb = b.find(':');
  if (ca == std::string::npos || cb == std::string::npos || a.substr(0, ca) != b.substr(0, cb)) return false;
  const std::string na = a.substr(ca + 1), nb = b.substr(cb + 1);
  return na.substr(0, na.find('_')) == nb.substr(0, nb.find('_'));
}

// What a newborn takes from the parent whose tick found the partner, taken at once.
struct Newborn {
  std::string kind, owner;
  std::vector<std::string> textures;
  qv::v2f size;
  std::array<float, 6> colbox;
  qv::Vec3f pos;
};

// Runs some time after the mating, from copied values alone, so the birth takes place even if the
// parents are gone by then.
void give_birth(qv::Server& server, const Newborn& n) {
  qv::ObjectHandle ref = server.objects().add_entity(server, n.pos, n.kind);
  auto child = get_mob(server, ref);
  if (!child) return;
  MobEntity& c = child->self;
  c.textures = n.textures;
  c.visual_size = n.size;
  c.collisionbox = n.colbox;
  c.child = true;
  c.tamed = true;
  c.owner = n.owner;
  // Needed because the fields above change the entity but not yet what the engine shows and
  // collides with.
  apply_properties(*child);
}

// Puts back the adult looks and box, each only where a base value was stored.
void grow_up(Mob& m) {
  MobEntity& e = m.self;
  e.child = false;
  e.hornytimer = 0;
  if (e.base_texture) e.textures = *e.base_texture;
  if (e.base_mesh) e.mesh = *e.base_mesh;
  if (e.base_size) e.visual_size = *e.base_size;
  if (e.base_colbox) e.collisionbox = *e.base_colbox;
  apply_properties(m);
  // The full box reaches lower than the halved one, for instance to -1 instead of -0.5, and the
  // hop lifts the creature clear of the ground.
  m.object.set_velocity({0, e.def().jump_height, 0});
}

}  // namespace

// Clears the horizontal speed and keeps the vertical, so a creature stopped in the air still
// falls.
void stop(Mob& m, const char* animation) {
  qv::Vec3f v = m.object.get_velocity();
  m.object.set_velocity({0, v.y, 0});
  set_animation(m, animation);
}

float face(Mob& m, qv::Vec3f point) { return set_yaw(m.object, yaw_towards(m, point)); }

bool follow_holding(Mob& m, qv::ObjectHandle player) {
  qv::PlayerObject* p = m.server.objects().get_player(player);
  if (!p || is_invisible(m.server, player)) return false;
  const std::string item = p->get_wielded_item().name;
  // An empty hand never attracts, even if the follow list held an empty name. Item names must
  // match exactly; groups are not looked up.
  if (item.empty()) return false;
  for (const auto& f : m.self.get_follow())
    if (f == item) return true;
  return false;
}

// Tells whether the creature is in a medium it can fly or swim in. A source also admits its
// flowing form: "default:water_source" covers "default:water_flowing", built by swapping the last
// 7 characters.
bool flight_check(const Mob& m) {
  const std::string& in = m.self.standing_in.value_or("");
  for (const auto& medium : m.self.def().fly_in) {
    if (in == medium) return true;
    if (medium.size() > 7 && medium.ends_with("_source") &&
        in == medium.substr(0, medium.size() - 7) + "_flowing")
      return true;
  }
  return false;
}

// Looks straight down from a point half a node past the edge of the box, at foot level. No node
// within fear_height means a cliff; a fear_height of 0 turns the test off.
bool is_at_cliff(Mob& m) {
  const float fear = m.self.def().fear_height;
  if (fear == 0) return false;
  const auto& box = m.self.get_collisionbox();
  const qv::Vec3f pos = m.pos();
  const float yaw = m.object.get_yaw(), d = box[3] + 0.5f;
  const qv::Vec3f ahead{pos.x - std::sin(yaw) * d, pos.y + box[1], pos.z + std::cos(yaw) * d};
  return qv::line_of_sight(m.server.map(), ahead, ahead - qv::Vec3f{0, fear, 0}).clear;
}

void do_states(Mob& m, float dtime) {
  // A copy, since the handlers change the state while they run. States without a branch here, such
  // as "flop", do nothing.
  const std::string state = m.self.get_state();
  if (state == "stand") {
    do_stand(m);
  } else if (state == "walk") {
    do_walk(m);
  } else if (state == "runaway") {
    do_runaway(m);
  } else if (state == "attack") {
    do_attack_state(m, dtime);
  }
}

// Chooses a player to follow, drops one who no longer qualifies and moves towards the rest. A
// creature that is following returns early, so the handling of stranded fliers below is reached
// only without a leader.
void follow_flop(Mob& m) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  const std::string state = e.get_state();
  const bool npc_follows = e.get_type() == "npc" && e.get_order() == "follow";
  if ((!e.get_follow().empty() || e.get_order() == "follow") && !e.following && state != "attack" &&
      state != "runaway") {
    for (qv::ObjectHandle r : m.server.objects().get_connected_players()) {
      const qv::PlayerObject* p = m.server.objects().get_player(r);
      if (p && !is_invisible(m.server, r) && p->get_pos().distance(m.pos()) < d.view_range) {
        // Takes the first player in view, not the nearest; the checks below may drop this choice
        // in the same call.
        e.following = r;
        break;
      }
    }
  }
  if (e.following) {
    // An npc under the follow order with an owner follows that owner whatever is held; in the
    // other cases the player must hold an item from the follow list.
    if (npc_follows && state != "attack" && !e.get_owner().empty()) {
      if (player_name(m.server, e.following) != e.get_owner()) e.following = {};
    } else if (!follow_holding(m, e.following)) {
      e.following = {};
    }
  }
  if (e.following) {
    const qv::ServerObject* p = m.server.objects().get(e.following);
    const float dist = p ? p->get_pos().distance(m.pos()) : 1e9f;
    if (!p || dist > d.view_range) {
      e.following = {};
    } else {
      face(m, p->get_pos());
      // Within reach, or ordered to stand, the creature merely faces the player, as a trader does
      // with someone holding a diamond.
      if (dist > d.reach && e.get_order() != "stand") {
        set_velocity(m, d.walk_velocity);
        if (d.walk_chance != 0) set_animation(m, "walk");
      } else {
        stop(m);
      }
      return;
    }
  }
  if (!d.fly) return;
  // Out of its medium a flier sinks at 5 in a state that do_states ignores, until flight_check
  // passes again and it returns to standing.
  if (!flight_check(m)) {
    e.state = "flop";
    m.object.set_velocity({0, -5, 0});
    set_animation(m, "stand");
  } else if (e.get_state() == "flop") {
    e.state = "stand";
  }
}

// Advances one counter per call with two uses: a child grows up once it passes 240, while an adult
// can mate up to 40 and then rests until 240 ends the cycle.
void breed(Mob& m) {
  MobEntity& e = m.self;
  if (e.is_child()) {
    e.hornytimer = e.hornytimer.value_or(0) + 1;
    if (*e.hornytimer > 240) grow_up(m);
    return;
  }
  if (e.is_horny() && e.hornytimer.value_or(0) < 240) {
    e.hornytimer = e.hornytimer.value_or(0) + 1;
    if (*e.hornytimer >= 240) {
      e.hornytimer = 0;
      e.horny = false;
    }
  }
  if (!e.is_horny() || e.hornytimer.value_or(0) > 40) return;
  effect(m.server, m.pos() + qv::Vec3f{0, 1, 0}, 8, "heart.png", 3, 4, 1, 0.1f);
  for (qv::ObjectHandle r : m.server.objects().get_objects_inside_radius(m.pos(), 3)) {
    if (r == m.ref) continue;
    auto other = get_mob(m.server, r);
    if (!other) continue;
    MobEntity& o = other->self;
    if (!o.is_horny() || o.hornytimer.value_or(0) > 40 || !can_mate(e.name, o.name)) continue;
    // Above 40 both parents are out of the mating window, so the partner's own call cannot produce
    // a second child. From 41 it takes 199 more calls to reach 240.
    e.hornytimer = 41;
    o.hornytimer = 41;
    Newborn n{e.name, e.get_owner(), {}, {}, {}, m.pos()};
    // The kind's first child texture is preferred, then the parent's base texture.
    n.textures = e.def().child_texture.empty() ? e.base_texture.value_or(std::vector<std::string>{})
                                               : e.def().child_texture.front();
    const qv::v2f base = e.base_size.value_or(e.def().visual_size);
    n.size = {base.x / 2, base.y / 2};
    // Size and box start from the adult base values, so the halving is not applied twice: a box
    // from -1 to 0.8 becomes -0.5 to 0.4.
    n.colbox = e.base_colbox.value_or(e.def().collisionbox);
    for (float& f : n.colbox) f /= 2;
    // Captured by value because the parents may be gone when the birth comes; the child appears
    // where this parent stands now.
    m.server.after(5, [n](qv::Server& s) { give_birth(s, n); });
    return;
  }
}

// Swaps the node at the creature for another, as in grazing. It happens once in replace_rate calls
// on average, for adults that are neither rising nor falling.
void replace(Mob& m, qv::Vec3f pos) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  if (d.replace_rate <= 0 || (d.replace_what.empty() && d.replace_entries.empty()) || e.is_child() ||
      m.object.get_velocity().y != 0 || m.server.random().random(1, d.replace_rate) > 1)
    return;
  std::vector<std::string> what = d.replace_what;
  std::string with = d.replace_with;
  float offset = d.replace_offset;
  if (!d.replace_entries.empty()) {
    // One entry is drawn with even odds and takes the place of the plain replace_what,
    // replace_with and replace_offset values.
    const auto& entry = d.replace_entries[m.server.random().random(1, static_cast<int64_t>(d.replace_entries.size())) - 1];
    what = {entry.what};
    with = entry.with;
    offset = entry.y_offset;
  }
  // The offset picks the height of the node: -1 means the one below the given position.
  const qv::Vec3s at = qv::round_to_node(pos + qv::Vec3f{0, offset, 0});
  const std::string here = node_ok(m.server, at, "");
  bool match = false;
  // An entry can match through the registry as well as by equal name; a node that is not
  // registered reads as empty and never matches.
  for (const auto& w : what) match = match || (!here.empty() && m.server.registry().matches(here, w));
  if (!match) return;
  m.server.set_node(at, {with.empty() ? "air" : with});
  // Eating restores a creature marked as gotten: the mark goes, and the stored base texture and
  // mesh come back.
  if (e.is_gotten()) {
    e.gotten = false;
    if (e.base_texture) e.textures = *e.base_texture;
    if (e.base_mesh) e.mesh = *e.base_mesh;
    apply_properties(m);
  }
}

}  // namespace ashenvael::mobs
