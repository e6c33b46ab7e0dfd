// The creature step: expiry, falling, the knock-back pause, the kind's own step, and once a
// second (every step in an attack) a turn: surroundings, targets, breeding, following, states.
#include <cmath>

#include "builtin/game/creature.h"
#include "games/Fernholt/mods/mobs/internal.h"

namespace fernholt::mobs {

namespace {

// Expiry; true when the step ends here.
bool expire(Mob& m, float dtime) {
  MobEntity& e = m.self;
  // NPCs, tamed creatures and attackers do not age, and neither does anything while
  // remove_far_mobs is on. Their lifetimer stands still rather than being reset.
  if (e.type() == "npc" || e.tamed || e.state == "attack" || m.server.state<MobsState>().remove_far_mobs ||
      e.lifetimer >= kNeverExpires)
    return false;
  e.lifetimer -= dtime;
  if (e.lifetimer > 0) return false;
  // A creature is not removed in view of a player within 15 nodes; it gets another 20 seconds and
  // skips the rest of this step.
  if (qv::builtin::player_within(m.server, m.pos(), 15)) {
    e.lifetimer = 20;
    return true;
  }
  // Logged and shown before the removal, since both the name and the position come from the
  // creature.
  m.server.log().action("lifetimer expired, removed " + e.name);
  effect(m.server, m.pos(), 15, "tnt_smoke.png");
  m.server.objects().remove(m.ref);
  return true;
}

bool try_jump_now(const Mob& m) {
  const float vy = m.object.get_velocity().y;
  // Both ways need a vertical speed of exactly 0, so there is no jump in mid-air. A kind with a
  // jump_chance may jump at any walking speed, the others only when nearly stopped, as against an
  // obstacle.
  return (m.self.def().jump && get_velocity(m) <= 0.5f && vy == 0) || (vy == 0 && m.self.def().jump_chance > 0);
}

void enter(Mob& m, const char* state, const char* animation) {
  m.self.state = state;
  set_animation(m, animation);
}

// Water or lava within one node that the creature is hurt by; its position when there is one.
std::optional<qv::Vec3f> danger_near(Mob& m) {
  const MobDefinition& d = m.self.def();
  const bool water = d.water_damage > 0, lava = d.lava_damage > 0;
  // Skips the scan of 27 nodes for kinds that neither liquid hurts.
  if (!water && !lava) return std::nullopt;
  const qv::Vec3s c = qv::round_to_node(m.pos());
  for (int dz = -1; dz <= 1; ++dz)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const qv::Vec3s p{static_cast<int16_t>(c.x + dx), static_cast<int16_t>(c.y + dy), static_cast<int16_t>(c.z + dz)};
        const qv::NodeDef* n = qv::builtin::node_def_or_fallback(m.server, p, "air");
        if (!n) continue;
        if ((water && qv::group_rating(n->groups, "water")) || (lava && qv::group_rating(n->groups, "lava")))
          return qv::Vec3f{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
      }
  return std::nullopt;
}

void stand_turn(Mob& m) {
  MobEntity& e = m.self;
  if (m.server.random().random(1, 4) == 1) {
    std::optional<qv::Vec3f> look;
    // Only NPCs look at players, and they take the first connected one within 3 nodes, not the
    // nearest. Everyone else gets a random heading.
    if (e.type() == "npc")
      for (qv::ObjectHandle p : m.server.objects().get_connected_players())
        if (const qv::ServerObject* o = m.server.objects().get(p); o && distance(o->get_pos(), m.pos()) <= 3) {
          look = o->get_pos();
          break;
        }
    if (look) face(m, *look);
    else m.object.set_yaw(qv::builtin::random_heading(m.server));
  }
  stand(m);
  if (e.type() == "npc" && e.order() == "stand") return;
  const int chance = e.def().walk_chance;
  // A walk_chance of 20 starts a walk on about one turn in five; 0 keeps the creature standing.
  if (chance != 0 && m.server.random().random(1, 100) <= chance && !is_at_cliff(m)) {
    set_velocity(m, e.walk_velocity());
    enter(m, "walk", "walk");
  }
}

void walk_turn(Mob& m) {
  MobEntity& e = m.self;
  // Turning from danger takes the place of the random turn, which could point the creature back at
  // the water or lava.
  if (auto danger = danger_near(m)) turn_back_on(m, *danger);
  else if (m.server.random().random(1, 100) <= 30) m.object.set_yaw(qv::builtin::random_heading(m.server));
  if (!is_at_cliff(m) && e.def().jump && get_velocity(m) <= 0.5f && m.object.get_velocity().y == 0) do_jump(m);
  if (is_at_cliff(m) || m.server.random().random(1, 100) <= 30) {
    stand(m);
    e.state = "stand";
    return;
  }
  set_velocity(m, e.walk_velocity());
  set_animation(m, "walk");
}

void runaway_turn(Mob& m) {
  MobEntity& e = m.self;
  e.runaway_timer += 1;
  // Turns in this state come about once a second: the counter reaches 1, 2 and 3 while running,
  // and the fourth turn resets it and stops the creature.
  if (e.runaway_timer > 3 || is_at_cliff(m)) {
    e.runaway_timer = 0;
    stand(m);
    e.state = "stand";
  } else {
    set_velocity(m, e.run_velocity());
    set_animation(m, "walk");
  }
  if (e.def().jump && get_velocity(m) <= 0.5f && m.object.get_velocity().y == 0) do_jump(m);
}

}  // namespace

void mob_step(Mob& m, float dtime) {
  MobEntity& e = m.self;
  if (expire(m, dtime)) return;
  falling(m, m.pos());
  // The fall may have killed the creature, and its data must not be touched after that. The same
  // check follows each later call that can remove it.
  if (!m.server.objects().get(m.ref)) return;
  if (e.pause_timer > 0) {
    e.pause_timer -= dtime;
    // The pause ends once less than 1 is left, so a pause_timer of 1.5 holds the creature for
    // about half a second.
    if (e.pause_timer < 1) e.pause_timer = 0;
    return;
  }
  // A kind's own step can return false to skip everything below, including the turn timer.
  if (e.def().do_custom && !e.def().do_custom(m, dtime)) return;
  if (!m.server.objects().get(m.ref)) return;
  e.timer += dtime;
  // Outside an attack the steps add up until a full second has passed. In an attack each step goes
  // on and the timer keeps running.
  if (e.state != "attack") {
    if (e.timer < 1) return;
    e.timer = 0;
  }
  if (e.timer > 100) e.timer = 1;
  replace(m, m.pos());
  if (!e.def().sounds.random.empty() && m.server.random().random(1, 100) == 1) mob_sound(m, e.def().sounds.random);
  e.env_damage_timer += dtime;
  // Calm creatures get here once a second anyway; attackers get here every step, so their own
  // timer spaces the damage out to about once a second.
  if (e.state != "attack" || e.env_damage_timer > 1) {
    e.env_damage_timer = 0;
    do_env_damage(m);
    if (!m.server.objects().get(m.ref)) return;
  }
  monster_attack(m);
  npc_attack(m);
  breed(m);
  follow_flop(m);
  // Runs last, so a state set by the calls above is acted on in this same turn.
  do_states(m, dtime);
}

void follow_flop(Mob& m) {
  MobEntity& e = m.self;
  auto& objects = m.server.objects();
  const bool ordered_follow = e.order() == "follow";
  // Also true when the followed object has left the world, so a stale handle is cleared before a
  // new player is sought.
  if (!objects.get(e.following) && e.state != "attack" && e.state != "runaway") {
    e.following = {};
    // The first connected player in range; an NPC ordered to follow drops a non-owner just below,
    // so while one comes first it follows nobody.
    if (!e.follow().empty() || ordered_follow) {
      for (qv::ObjectHandle p : objects.get_connected_players()) {
        const qv::ServerObject* o = objects.get(p);
        if (!o || distance(o->get_pos(), m.pos()) >= e.view_range() || is_invisible(m.server, p)) continue;
        e.following = p;
        break;
      }
    }
  }
  if (objects.get(e.following)) {
    const bool keeps_owner = e.type() == "npc" && ordered_follow && !e.owner().empty() && e.state != "attack";
    // An NPC following its owner needs no item in the player's hand; any other follower drops a
    // player for whom follow_holding fails. Followed objects that are no players are not tested.
    if (keeps_owner) {
      if (player_name(m.server, e.following) != e.owner()) e.following = {};
    } else if (objects.get(e.following)->is_player() && !follow_holding(m, e.following)) {
      e.following = {};
    }
  }
  if (const qv::ServerObject* f = objects.get(e.following)) {
    const qv::Vec3f p = f->get_pos();
    const float dist = distance(m.pos(), p);
    if (dist > e.view_range()) {
      e.following = {};
      return;
    }
    face(m, p);
    // With reach 3 and view_range 10, a target at 12 is dropped, at 7 it is walked to, and at 2
    // the creature stands facing it. One ordered to stand only turns.
    if (dist > e.reach() && e.order() != "stand") {
      if (try_jump_now(m)) do_jump(m);
      set_velocity(m, e.walk_velocity());
      if (e.def().walk_chance != 0) set_animation(m, "walk");
    } else {
      stand(m);
    }
    return;
  }
  // Reached only when nothing is followed: a swimmer whose standing_in is not its water is pushed
  // down and flops.
  if (e.def().fly && e.def().fly_in == "default:water_source" && e.standing_in != e.def().fly_in) {
    e.state = "flop";
    m.object.set_velocity({0, -5, 0});
    set_animation(m, "stand");
  }
}

void do_states(Mob& m, float dtime) {
  // This is a reference, and the turns change the state, but the else chain lets only one turn run
  // per call. States without a branch, such as "flop", do nothing here.
  const std::string& state = m.self.state;
  if (state == "stand") stand_turn(m);
  else if (state == "walk") walk_turn(m);
  else if (state == "runaway") runaway_turn(m);
  else if (state == "attack") do_attack_state(m, dtime);
}

}  // namespace fernholt::mobs
