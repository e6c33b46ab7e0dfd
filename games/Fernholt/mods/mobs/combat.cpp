// Fighting: entering attacks, the target searches, the attack state (explode, melee, shoot),
// punches with their damage, wear, sounds, knock-back, flight, retaliation and help calls, the
// blast damage and the explosion.
#include <cmath>

#include "builtin/game/creature.h"
#include "engine/world/map.h"
#include "games/Fernholt/mods/braxclasses/braxclasses.h"
#include "games/Fernholt/mods/mobs/internal.h"
#include "games/Fernholt/mods/mobs/projectiles.h"

namespace fernholt::mobs {

namespace {

// Carries a creature's fight from picking a target to taking hits. monster_attack and npc_attack
// choose the nearest fitting target and hand it to do_attack, which stores the handle and sets the
// state "attack". From then on do_attack_state looks the handle up on each turn and either ends
// the fight or passes the turn to explode_turn, melee_turn or shoot_turn. mob_punch works the
// other way: it turns a received hit into damage and can send the victim and nearby allies into
// the same attack state. A blast or a punch can remove the creature in the middle of a call, so
// code after one must not touch its record unchecked.
constexpr float kDefaultInterval = 1.4f;

// A hitter that is no player yields an empty stack, so mob_punch treats it like a bare hand: no
// immunity match and no tool wear.
qv::ItemStack wielded_of(qv::Server& server, qv::ObjectHandle hitter) {
  const qv::PlayerObject* p = server.player(hitter);
  return p ? p->get_wielded_item() : qv::ItemStack();
}

void hit_sound(qv::Server& server, qv::ObjectHandle hitter, const qv::ItemStack& weapon) {
  const qv::ItemDef* def = weapon.empty() ? nullptr : server.registry().item(weapon.name);
  if (def) {
    if (const HitSounds* hs = def->ext.get<HitSounds>()) {
      // A list that is present but empty means silence, which differs from having no list and
      // falling through to the default sound.
      if (hs->sounds.empty()) return;
      // The draw runs from 1 to the list size inclusive, hence the minus one: three sounds draw 1
      // to 3 and index 0 to 2.
      const auto i = server.random().random(1, static_cast<int>(hs->sounds.size())) - 1;
      server.objects().sound_play({hs->sounds[static_cast<size_t>(i)], 1.0f}, {.object = hitter, .max_hear_distance = 8});
      return;
    }
    if (!def->sounds.empty()) return;  // a node's sound table has no list of hit sounds
  }
  server.objects().sound_play({"default_punch", 1.0f}, {.object = hitter, .max_hear_distance = 5});
}

// Clearing the timers matters as much as clearing the target: a fuse or cooldown left from this
// fight would carry over into the next one.
void end_attack(Mob& m) {
  MobEntity& e = m.self;
  e.state = "stand";
  set_velocity(m, 0);
  set_animation(m, "stand");
  e.attack = {};
  e.v_start = false;
  e.timer = 0;
  e.blinktimer = 0;
}

// A vertical speed of exactly 0 stands for being on the ground. A jumping kind also has to be
// slowed to 0.5 or less, the sign of an obstacle, while a kind with a jump_chance may hop at full
// speed.
bool try_jump_allowed(const Mob& m) {
  const float v = get_velocity(m), vy = m.object.get_velocity().y;
  return (m.self.def().jump && v <= 0.5f && vy == 0) || (vy == 0 && m.self.def().jump_chance > 0);
}

// Tests the 27 nodes of the cube around the position, diagonals included, and stops at the first
// one in the "water" group.
bool near_water(qv::Server& server, qv::Vec3f pos) {
  const qv::Vec3s c = qv::round_to_node(pos);
  for (int dz = -1; dz <= 1; ++dz)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const qv::NodeDef* d = qv::builtin::node_def_or_fallback(
            server, {static_cast<int16_t>(c.x + dx), static_cast<int16_t>(c.y + dy), static_cast<int16_t>(c.z + dz)}, "air");
        if (d && qv::group_rating(d->groups, "water")) return true;
      }
  return false;
}

void explode_now(Mob& m) {
  // Position, radius and sound are read before the blast, which may remove the creature. After
  // entity_physics this function uses just m.server and m.ref, not m.object or m.self.
  const qv::Vec3f pos = m.pos();
  const float radius = m.self.def().explosion_radius.value_or(1);
  const std::string sound = m.self.def().sounds.explode;
  // The blast punches the creature too; one it kills has left its drops and goes on exploding.
  entity_physics(m.server, pos, radius);
  // By water or in a protected place the nodes stay whole and there is just sound and smoke.
  // Objects nearby have already taken their damage by then.
  if (near_water(m.server, pos) || m.server.is_protected(qv::round_to_node(pos), "")) {
    if (!sound.empty()) m.server.objects().sound_play({sound, 1.0f}, {.pos = pos, .gain = 1.0f, .max_hear_distance = 16});
    m.server.objects().remove(m.ref);
    effect(m.server, pos, 15, "tnt_smoke.png", 5);
    return;
  }
  m.server.objects().remove(m.ref);
  // The crater is centred one node below the creature, so a blast at height 10 digs around height
  // 9. explosion tests protection again for that lower centre.
  explosion(m.server, {pos.x, pos.y - 1, pos.z}, radius, 0, 1, sound);
}

// The fuse burns while the target is within reach. Once the target gets further away, both timers
// return to 0 and the creature runs after it, so the three seconds must pass without a break.
void explode_turn(Mob& m, qv::Vec3f target, float dist, float dtime) {
  MobEntity& e = m.self;
  face(m, target);
  if (dist > e.reach()) {
    // The first turn of a chase just sets the flag, because the creature may still be standing
    // from before. From the second turn on, hardly moving on level ground means it is blocked, and
    // it gets an upward push of 5.
    if (!e.v_start) {
      e.v_start = true;
    } else if (get_velocity(m) <= 0.5f && m.object.get_velocity().y == 0) {
      qv::Vec3f v = m.object.get_velocity();
      v.y = 5;
      m.object.set_velocity(v);
    }
    e.timer = 0;
    e.blinktimer = 0;
    set_velocity(m, e.run_velocity());
    set_animation(m, "run");
    return;
  }
  set_velocity(m, 0);
  set_animation(m, "punch");
  e.timer += dtime;
  e.blinktimer += dtime;
  if (e.blinktimer > 0.2f) {
    e.blinktimer = 0;
    e.blinkstatus = !e.blinkstatus;
    m.object.set_texture_mod(e.blinkstatus ? "^[brighten" : "");
  }
  // This has to stay the last statement, since the creature is gone once it has exploded.
  if (e.timer > 3) explode_now(m);
}

// The melee phase of "dogshoot" or the dogfight.
bool melee_phase(Mob& m, float dist, float dtime) {
  MobEntity& e = m.self;
  if (e.attack_type() == "dogfight") return true;
  if (e.attack_type() != "dogshoot") return false;
  // Without timed phases a "dogshoot" kind strikes within reach and shoots beyond it.
  if (e.def().dogshoot_switch == 0) return dist <= e.reach();
  // A creature's own phase starts at 0, meaning not yet set, and takes the kind's starting phase
  // on first use.
  if (e.dogshoot_switch == 0) e.dogshoot_switch = e.def().dogshoot_switch;
  // Calling this function is more than a question: it advances the phase count by dtime. With a
  // limit of 5, the first call that lifts the count above 5 resets it and swaps phase 1 for 2 or
  // back. Phase 2 is melee at any distance; phase 1 still turns to melee within reach.
  e.dogshoot_count += dtime;
  if (e.dogshoot_count > e.def().dogshoot_count_max) {
    e.dogshoot_count = 0;
    e.dogshoot_switch = e.dogshoot_switch == 1 ? 2 : 1;
  }
  return e.dogshoot_switch == 2 || dist <= e.reach();
}

// Out of reach, the turn closes in on the target or on the next waypoint of a found path. Within
// reach the creature stops and strikes when its timer allows.
void melee_turn(Mob& m, qv::ObjectHandle target_ref, qv::Vec3f target, float dist, float dtime) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  const qv::Vec3f s = m.pos();
  if (d.fly && dist > e.reach()) {
    // Whole node heights are compared, so small differences cause no bobbing: a flyer at 10.7 and
    // a target at 9.2 both give 10 and the vertical speed stays as it is.
    const float own = std::floor(s.y), want = std::floor(target.y + 1);
    if (own != want) {
      // Outside the node kind it flies in, the creature gets a vertical speed of 0.01, which all
      // but stops it from climbing or sinking out of its element.
      const bool inside = node_ok(m.server, qv::round_to_node(s), "air") == d.fly_in;
      const float speed = inside ? e.walk_velocity() : 0.01f;
      qv::Vec3f v = m.object.get_velocity();
      v.y = own < want ? speed : -speed;
      m.object.set_velocity(v);
    }
  }
  qv::Vec3f aim = target;
  if (e.path.following && e.attack_type() != "dogshoot") {
    // A path is given up when it has more than 50 waypoints, when the target is within reach or
    // when no waypoint is left. The rest of this turn is skipped, and the next one heads straight
    // for the target.
    if (e.path.way.size() > 50 || dist < e.reach() || e.path.way.empty()) {
      e.path.following = false;
      return;
    }
    const qv::Vec3s wp = e.path.way.front();
    // A waypoint counts as reached when the x and z offsets add up to less than 0.6; height is
    // ignored. Offsets of 0.3 and 0.2 pass, 0.4 and 0.3 do not.
    if (std::abs(wp.x - s.x) + std::abs(wp.z - s.z) < 0.6f) e.path.way.erase(e.path.way.begin());
    // Dropping the last waypoint can empty the list, and front() on an empty vector is undefined,
    // so this test must come before the next read.
    if (e.path.way.empty()) {
      e.path.following = false;
      return;
    }
    const qv::Vec3s next = e.path.way.front();
    aim = {static_cast<float>(next.x), static_cast<float>(next.y), static_cast<float>(next.z)};
  }
  face(m, aim);
  if (dist > e.reach()) {
    if (d.pathfinding) smart_mobs(m, s, aim, dist, dtime);
    // The handle is looked up again after the path search, because everything below works through
    // references that are valid just as long as the object exists.
    if (!m.server.objects().get(m.ref)) return;
    if (try_jump_allowed(m)) do_jump(m);
    if (is_at_cliff(m)) {
      set_velocity(m, 0);
      set_animation(m, "stand");
    } else {
      set_velocity(m, e.run_velocity());
      set_animation(m, "run");
    }
    return;
  }
  e.path.stuck = false;
  e.path.stuck_timer = 0;
  e.path.following = false;
  set_velocity(m, 0);
  // The timer must exceed 1 for a strike and is reset before the outcome is known, so a swing
  // blocked by a wall costs the same wait as a hit.
  if (e.timer <= 1) return;
  e.timer = 0;
  if (d.custom_attack) {
    d.custom_attack(m, aim);
    return;
  }
  set_animation(m, d.double_melee_attack && m.server.random().random(1, 2) == 1 ? "punch2" : "punch");
  const qv::Vec3f from{s.x, s.y + 1.5f, s.z}, to{target.x, target.y + 1.5f, target.z};
  // Sight is tested between points 1.5 above both positions. If it is blocked, the swing has been
  // seen but there is neither sound nor damage.
  if (!line_of_sight_water(m, from, to)) return;
  mob_sound(m, d.sounds.attack);
  qv::ObjectHandle victim = target_ref;
  // A target attached to another object, such as a rider, is spared and its carrier is punched
  // instead. The carrier also becomes the stored target, so later turns pursue it.
  if (const qv::ServerObject* t = m.server.objects().get(victim); t && t->get_attach())
    if (m.server.objects().get(t->get_attach()->parent)) {
      victim = t->get_attach()->parent;
      e.attack = victim;
    }
  qv::ToolCapabilities caps;
  caps.full_punch_interval = 1.0f;
  // The cast cuts off fractions: a damage of 2.9 hits for 2. The elapsed time of 1.0 below equals
  // the punch interval, which makes it a full punch.
  caps.damage_groups = {{"fleshy", static_cast<int>(e.damage())}};
  m.server.objects().punch(m.server, victim, m.ref, 1.0f, &caps, {0, 0, 0});
}

void shoot_turn(Mob& m, qv::Vec3f target) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  const qv::Vec3f s = m.pos();
  const qv::Vec3f p{target.x, target.y - 0.5f, target.z};
  const qv::Vec3f own{s.x, s.y + 0.5f, s.z};
  face(m, p);
  set_velocity(m, 0);
  // A kind without a shoot_interval faces its target but does not fire. Once the interval has
  // passed, each turn has a 60 in 100 chance; a failed draw leaves the timer running, so the next
  // turn tries again.
  if (!d.shoot_interval || e.timer <= *d.shoot_interval || m.server.random().random(1, 100) > 60) return;
  e.timer = 0;
  set_animation(m, "shoot");
  mob_sound(m, d.sounds.shoot_attack);
  // The arrow starts at the middle of the collision box: a bottom of -1 and a top of 0.8 put it
  // 0.1 below the creature's position.
  const qv::Vec3f at{s.x, s.y + (e.collisionbox[1] + e.collisionbox[4]) / 2, s.z};
  qv::ObjectHandle arrow = m.server.objects().add_entity(m.server, at, d.arrow);
  if (!m.server.objects().get(arrow)) return;
  arm_arrow(m.server, arrow);
  qv::Vec3f v = p - own;
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // The length is taken before the offset is added, so the offset lifts the shot and adds a little
  // speed. A direction of (6, 0, 8) has length 10; with offset 2 and speed 6 the arrow flies at
  // (3.6, 1.2, 4.8).
  v.y += d.shoot_offset;
  const float speed = arrow_velocity(m.server, arrow);
  if (len > 0) v = v * (speed / len);
  if (qv::ServerObject* o = m.server.objects().get(arrow)) o->set_velocity(v);
}

}  // namespace

void stand(Mob& m) {
  set_velocity(m, 0);
  set_animation(m, "stand");
}

void do_attack(Mob& m, qv::ObjectHandle target) {
  MobEntity& e = m.self;
  // A fight in progress keeps its target. mob_punch clears the state first when it wants a
  // creature to change over.
  if (e.state == "attack") return;
  if (!e.def().sounds.war_cry.empty() && m.server.random().random(0, 100) < 90) mob_sound(m, e.def().sounds.war_cry);
  e.state = "attack";
  e.attack = target;
}

void monster_attack(Mob& m) {
  MobEntity& e = m.self;
  if (e.type() != "monster" || !m.server.state<MobsState>().enable_damage || e.state == "attack" || day_docile(m))
    return;
  const qv::Vec3f s = m.pos();
  const qv::Vec3f own{s.x, s.y + 1, s.z};
  // Starts above the largest distance that can be accepted, so the first valid candidate wins
  // until a nearer one turns up.
  float best = e.view_range() + 1;
  qv::ObjectHandle chosen;
  for (qv::ObjectHandle other : m.server.objects().get_objects_inside_radius(s, e.view_range())) {
    if (other == m.ref) continue;
    const qv::ServerObject* o = m.server.objects().get(other);
    if (!o) continue;
    bool candidate = false;
    if (o->is_player()) candidate = !is_invisible(m.server, other);
    else if (auto c = get_mob(m.server, other)) candidate = c->self.type() == "npc";
    if (!candidate) continue;
    const qv::Vec3f p = o->get_pos();
    const qv::Vec3f theirs{p.x, p.y + 1, p.z};
    const float dist = distance(own, theirs);
    // The sight test comes last, so it runs just for candidates that would beat the best so far.
    if (dist < e.view_range() && dist < best && line_of_sight_water(m, own, theirs, 2)) {
      best = dist;
      chosen = other;
    }
  }
  if (m.server.objects().get(chosen)) do_attack(m, chosen);
}

// Unlike monster_attack, this search asks for no line of sight: an npc that attacks monsters goes
// for the nearest one within view range even behind a wall.
void npc_attack(Mob& m) {
  MobEntity& e = m.self;
  if (e.type() != "npc" || !e.attacks_monsters() || e.state == "attack") return;
  const qv::Vec3f s = m.pos();
  float best = e.view_range() + 1;
  qv::ObjectHandle chosen;
  for (qv::ObjectHandle other : m.server.objects().get_objects_inside_radius(s, e.view_range())) {
    auto c = get_mob(m.server, other);
    if (!c || other == m.ref || c->self.type() != "monster") continue;
    const float dist = distance(s, c->pos());
    if (dist < best) {
      best = dist;
      chosen = other;
    }
  }
  if (m.server.objects().get(chosen)) do_attack(m, chosen);
}

void do_attack_state(Mob& m, float dtime) {
  MobEntity& e = m.self;
  const qv::ServerObject* t = m.server.objects().get(e.attack);
  const float dist = t ? distance(m.pos(), t->get_pos()) : 0;
  // The missing target must be tested first, as the later conditions read through the pointer.
  // Leaving view range, dying or becoming an invisible player ends the fight too.
  if (!t || dist > e.view_range() || t->get_hp() <= 0 || (t->is_player() && is_invisible(m.server, e.attack))) {
    end_attack(m);
    return;
  }
  // Position is copied and the handle passed by value, because a turn may remove the target or
  // replace e.attack.
  const qv::Vec3f target = t->get_pos();
  // This is a reference into the creature's own or its kind's record, so it must not be read after
  // a turn that can remove the creature.
  const std::string& kind = e.attack_type();
  if (kind == "explode") {
    explode_turn(m, target, dist, dtime);
  } else if (melee_phase(m, dist, dtime)) {
    melee_turn(m, e.attack, target, dist, dtime);
  } else if (kind == "shoot" || kind == "dogshoot") {
    if (kind == "dogshoot" && e.def().dogshoot_switch != 0) melee_phase(m, dist, dtime);
    shoot_turn(m, target);
  }
}

void mob_punch(Mob& m, qv::ObjectHandle hitter, float tflp, const qv::ToolCapabilities* caps, std::optional<qv::Vec3f> dir_in) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  if (!caps) {
    m.server.log().write(qv::LogLevel::None, "[MOBS] mod profiling enabled, damage not enabled");
    return;
  }
  const qv::Vec3f dir = dir_in.value_or(qv::Vec3f{0, 0, 0});
  if (tflp == 0) tflp = 0.2f;
  // An interval of 0 or less would break the division below and is replaced by the default.
  const float interval = caps->full_punch_interval > 0 ? caps->full_punch_interval : kDefaultInterval;
  // Quick punches count in part: 0.35 s against an interval of 1.4 s gives a share of 0.25.
  // Waiting longer than the interval gains no extra damage.
  const float share = std::clamp(tflp / interval, 0.0f, 1.0f);
  double damage = 0;
  // Groups other than "fleshy" add nothing. A value of 8 at share 0.25 against armour 50 gives 8 *
  // 0.25 * 50 / 100 = 1.
  for (const auto& [group, value] : caps->damage_groups)
    damage += value * share * (group == "fleshy" ? e.armor() : 0) / 100;
  const qv::ItemStack weapon = wielded_of(m.server, hitter);
  // The first matching entry replaces the computed damage outright, whatever the share or armour.
  for (const MobImmunity& imm : d.immune_to)
    if (!weapon.empty() && imm.item == weapon.name) {
      damage = imm.damage.value_or(0);
      break;
    }
  if (qv::PlayerObject* p = m.server.player(hitter); p && !weapon.empty()) {
    const qv::ItemDef* wdef = m.server.registry().item(weapon.name);
    if (wdef && wdef->tool_capabilities) {
      // Wear goes onto a copy, so `weapon` still names the tool for hit_sound even if the wear
      // uses it up.
      qv::ItemStack worn = weapon;
      m.server.wear_tool(hitter, worn, static_cast<int>(std::floor(interval / 75 * 9000)));
      p->set_wielded_item(worn);
    }
  }
  hit_sound(m.server, hitter, weapon);
  // Rounding down means a computed 0.9 costs no health.
  e.health -= std::floor(damage);
  // A creature that died here has been removed, so nothing below may run for it. An unset answer
  // means its health did not change, and the hit goes on.
  if (check_for_death(m).value_or(false)) return;
  const qv::ObjectHandle self = m.ref;
  // The callbacks keep the handle rather than `m`, which is valid just during this call, and look
  // it up again. The tint shows from 0.1 s to 0.4 s after the hit.
  m.server.after(0.1, [self](qv::Server& s) {
    if (qv::ServerObject* o = s.objects().get(self)) o->set_texture_mod("^[colorize:#c9900070");
    s.after(0.3, [self](qv::Server& s2) {
      if (qv::ServerObject* o = s2.objects().get(self)) o->set_texture_mod("");
    });
  });
  if (d.blood_amount > 0 && !m.server.state<MobsState>().disable_blood) {
    const qv::Vec3f p = m.pos();
    effect(m.server, {p.x, p.y + (e.collisionbox[4] - e.collisionbox[1]) / 2, p.z}, d.blood_amount, d.blood_texture);
  }
  if (d.knock_back > 0 && tflp > interval) {
    // Faster weapons push harder: an interval of 1.0 gives r = 0.4, a push of twice the direction
    // and a pause of 0.4 s, while 1.4 or more gives 0. The kind's knock_back acts as a switch; its
    // size is not used.
    const float r = 1.4f - std::min(interval, 1.4f);
    const float up = (m.object.get_velocity().y > 0 || d.fly) ? 0 : 2;
    m.object.set_velocity({dir.x * 5 * r, up, dir.z * 5 * r});
    e.pause_timer = r;
  }
  const qv::ServerObject* h = m.server.objects().get(hitter);
  if (d.runaway && h) {
    turn_back_on(m, h->get_pos());
    e.state = "runaway";
    e.runaway_timer = 0;
    e.following = {};
  }
  const std::string hitter_name = player_name(m.server, hitter);
  if (!e.passive() && e.state != "flop" && !e.child && hitter_name != e.owner() && !is_invisible(m.server, hitter) && h) {
    // An emptied state gets past the guard in do_attack, so a creature already fighting turns on
    // its newest hitter.
    e.state = "";
    do_attack(m, hitter);
    const qv::Vec3f at = h->get_pos();
    // Helpers are sought around the hitter, not around the victim, though within the victim's view
    // range.
    for (qv::ObjectHandle other : m.server.objects().get_objects_inside_radius(at, e.view_range())) {
      auto o = get_mob(m.server, other);
      if (!o || other == m.ref || !o->self.group_attack() || o->self.state == "attack") continue;
      if (braxclasses::entity_same_race_or_ally(m.server, {o->self.def().race, o->self.type()}, d.race))
        do_attack(*o, hitter);
    }
  }
}

void entity_physics(qv::Server& server, qv::Vec3f pos, float radius) {
  const float reach = radius * 2;
  for (qv::ObjectHandle ref : server.objects().get_objects_inside_radius(pos, reach)) {
    // Each handle is looked up afresh, since damage dealt earlier in the loop may have removed an
    // object from the list.
    qv::ServerObject* o = server.objects().get(ref);
    if (!o) continue;
    // The floor of 1 avoids a division by zero and caps the damage. With radius 2 the reach is 4:
    // an object at distance 3 takes floor(4 / 3 * 4) = 5, one within a node 16.
    const float d = std::max(1.0f, distance(pos, o->get_pos()));
    const int damage = static_cast<int>(std::floor(4 / d * reach));
    // Players lose hit points directly, while other objects are punched with themselves as the
    // hitter, so a creature's armour still scales the damage.
    if (o->is_player()) {
      server.objects().set_hp(server, ref, o->get_hp() - damage);
      continue;
    }
    qv::ToolCapabilities caps;
    caps.full_punch_interval = 1.0f;
    caps.damage_groups = {{"fleshy", damage}};
    server.objects().punch(server, ref, ref, 1.0f, &caps, {0, 0, 0});
  }
}

void explosion(qv::Server& server, qv::Vec3f pos, float radius, int fire, int smoke, const std::string& sound) {
  const qv::Vec3s c = qv::round_to_node(pos);
  if (server.is_protected(c, "")) return;
  // Rounded up so that the loops cover the whole of a fractional radius.
  const int r = static_cast<int>(std::ceil(radius));
  if (!within_limits(pos, static_cast<float>(r))) return;
  if (!sound.empty()) server.objects().sound_play({sound, 1.0f}, {.pos = pos, .gain = 1.0f, .max_hear_distance = 16});
  // Seeded from the clock in whole seconds, so explosions of equal radius within the same second
  // share one ragged outline. The fire roll below uses the server's generator instead.
  qv::Pcg32 rng(static_cast<uint64_t>(server.clock().seconds()));
  for (int z = -r; z <= r; ++z)
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x) {
        // Drawn before any test, so each cell uses up one number and the outline does not depend
        // on the terrain. With radius 2 the limit is 4 plus -2 to 2: offset (2, 1, 0) sums to 5
        // and is destroyed just when the wobble is 1 or 2.
        const int wobble = static_cast<int>(rng.range(-r, r));
        if (x * x + y * y + z * z > radius * radius + wobble) continue;
        const qv::Vec3s p{static_cast<int16_t>(c.x + x), static_cast<int16_t>(c.y + y), static_cast<int16_t>(c.z + z)};
        const qv::NodeInfo n = server.node_info(p);
        if (n.name == "air" || n.name == "ignore" || n.name == "default:obsidian" || n.name == "default:obsidianbrick" ||
            n.name == "default:chest_locked")
          continue;
        if (server.is_protected(p, "")) continue;
        const qv::NodeDef* def = server.registry().node_def(n.name);
        // A node with a blast hook takes the blast, and the explosion ends with it.
        if (const BlastHook* hook = def ? def->ext.get<BlastHook>() : nullptr) {
          hook->on_blast(server, p);
          return;
        }
        // With fire on, flammable nodes burn and others do so in 30 of 100 cases; the rest become
        // air. No drops are made here for destroyed nodes.
        if (fire > 0 && ((def && qv::group_rating(def->groups, "flammable")) || server.random().random(1, 100) <= 30)) {
          server.set_node(p, {.name = "fire:basic_flame"});
        } else {
          server.set_node(p, {.name = "air"});
          if (smoke > 0) effect(server, {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)}, 2,
                                "tnt_smoke.png", 5);
        }
      }
}

}  // namespace fernholt::mobs
