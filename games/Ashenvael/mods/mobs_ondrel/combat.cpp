// Hits, damage, death and drops: the punch handler every creature kind carries, the death
// check, the drop roll and the default blast answer.
#include <cmath>
#include <numbers>

#include "builtin/orvendel/server.h"
#include "engine/core/text.h"
#include "games/Ashenvael/mods/mobs_ondrel/internal.h"

namespace ashenvael::mobs {

namespace {

// Stands in for a full punch interval that is zero or negative, so punch_damage never divides by
// zero and mob_punch still has a figure for wear and knock back.
constexpr float kMissingInterval = 1.4f;

// Whole numbers print without a decimal point: 20.0 gives "20" and 7.5 gives "7.5". The 1e15 bound
// keeps the cast within long long; larger values, infinities and NaN go through snprintf.
std::string shortest(double v) {
  if (v == std::floor(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.14g", v);
  return buf;
}

qv::ItemStack wielded_of(qv::Server& server, qv::ObjectHandle ref) {
  qv::PlayerObject* p = server.objects().get_player(ref);
  return p ? p->get_wielded_item() : qv::ItemStack();
}

// Sums the damage groups, scaled by the share of the interval that has passed and by the armour
// percentage. A group of 6 struck after 0.5 of a 1.0 interval against armour 50 gives 6 × 0.5 × 50
// / 100 = 1.5. A group with no armour entry adds nothing.
double punch_damage(const Mob& m, float tflp, const qv::ToolCapabilities& caps) {
  const float interval = caps.full_punch_interval > 0 ? caps.full_punch_interval : kMissingInterval;
  const double f = std::clamp(static_cast<double>(tflp) / interval, 0.0, 1.0);
  const auto& armour = m.object.get_armor_groups();
  double damage = 0;
  for (const auto& [group, value] : caps.damage_groups) {
    auto it = armour.find(group);
    damage += value * f * (it == armour.end() ? 0.0 : it->second.value()) / 100.0;
  }
  return damage;
}

// Wear is about 120 points per second of interval, so slow weapons lose more per blow. It is
// applied to a local copy of the stack, which is why the stack must be written back at the end.
void wear_weapon(qv::Server& server, qv::ObjectHandle hitter, float interval) {
  qv::PlayerObject* p = server.objects().get_player(hitter);
  if (!p) return;
  qv::ItemStack w = p->get_wielded_item();
  const qv::ItemDef* def = w.get_definition(server.registry());
  if (!def || !def->tool_capabilities) return;
  server.wear_tool(hitter, w, static_cast<int>(std::floor((static_cast<double>(interval) / 75) * 9000)));
  p->set_wielded_item(w);
}

// An empty WeaponHitSounds list means silence, while a weapon without that extension gets the
// default punch. The draw counts from 1, hence the minus 1 for the index.
void hit_sound(qv::Server& server, qv::ObjectHandle hitter, const qv::ItemStack& weapon) {
  const qv::ItemDef* def = weapon.get_definition(server.registry());
  const WeaponHitSounds* ws = def ? def->ext.get<WeaponHitSounds>() : nullptr;
  if (ws) {
    if (ws->sounds.empty()) return;
    const auto i = server.random().random(1, static_cast<int64_t>(ws->sounds.size())) - 1;
    server.objects().sound_play({ws->sounds[i], 1.0f}, {.object = hitter, .max_hear_distance = 8});
    return;
  }
  server.objects().sound_play({"default_punch", 1.0f}, {.object = hitter, .max_hear_distance = 5});
}

// Only a punch that waited out the full interval pushes. Quicker weapons push harder: an interval
// of 1.0 gives r = 0.4 and a speed of 2 along dir, and one of 1.4 or more gives no sideways push.
void knock_back(Mob& m, float tflp, float interval, qv::Vec3f dir) {
  if (m.self.def().knock_back <= 0 || tflp < interval) return;
  const float r = 1.4f - std::min(interval, 1.4f);
  const qv::Vec3f v = m.object.get_velocity();
  const float up = (v.y > 0 || m.self.def().fly) ? 0 : 2;
  m.object.set_velocity({dir.x * 5 * r, up, dir.z * 5 * r});
  m.self.pause_timer = r;
}

void flee_from(Mob& m, qv::ObjectHandle hitter) {
  const qv::ServerObject* h = m.server.objects().get(hitter);
  if (!m.self.def().runaway || !h) return;
  set_yaw(m.object, face(m, h->get_pos()) + std::numbers::pi_v<float>);
  m.self.state = "runaway";
  m.self.runaway_timer = 0;
  m.self.following = {};
}

// Runs after flee_from, so a creature that passes these checks drops its "runaway" state and
// attacks; a passive one keeps running.
void retaliate(Mob& m, qv::ObjectHandle hitter) {
  const std::string n = player_name(m.server, hitter);
  const qv::ServerObject* h = m.server.objects().get(hitter);
  if (!h || m.self.get_passive() || m.self.get_state() == "flop" || m.self.is_child() || n == m.self.get_owner() ||
      (!n.empty() && m.server.state<MobsState>().invis.count(n)))
    return;
  m.self.state = "";
  do_attack(m, hitter);
  for (qv::ObjectHandle r : m.server.objects().get_objects_inside_radius(h->get_pos(), m.self.def().view_range)) {
    if (r == m.ref) continue;
    auto other = get_mob(m.server, r);
    if (!other) continue;
    MobEntity& o = other->self;
    // Idle creatures of the same kind join in against the hitter. Failing that, a loyal creature
    // owned by the hitting player turns on the punched one instead.
    if (o.def().group_attack && o.get_state() != "attack" && o.get_owner() != n && o.name == m.self.name) {
      do_attack(*other, hitter);
    } else if (!n.empty() && o.get_owner() == n && o.def().owner_loyal) {
      do_attack(*other, m.ref);
    }
  }
}

}  // namespace

// Anything that is not a player gives an empty name, so callers test for empty before they look a
// name up in invis.
std::string player_name(qv::Server& server, qv::ObjectHandle ref) {
  qv::PlayerObject* p = server.objects().get_player(ref);
  return p ? p->name() : std::string();
}

bool is_invisible(qv::Server& server, qv::ObjectHandle player) {
  const std::string n = player_name(server, player);
  return !n.empty() && server.state<MobsState>().invis.count(n) != 0;
}

void mob_punch(Mob& m, qv::ObjectHandle hitter, float tflp, const qv::ToolCapabilities* caps, qv::Vec3f dir) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  qv::PlayerObject* player = m.server.objects().get_player(hitter);
  if (player && qv::starts_with(e.name, "mobs_npc:") && d.on_rightclick) {
    d.on_rightclick(m, hitter);
    return;
  }
  // A creature playing its death animation still exists for two seconds; this keeps further hits
  // from running the death path again.
  if (e.get_health() <= 0) return;
  if (!caps) {
    m.server.log().write(qv::LogLevel::None, intllib("[MOBS] mod profiling enabled, damage not enabled"));
    return;
  }
  if (player && e.is_protected() && m.server.is_protected(qv::round_to_node(m.pos()), player->name())) {
    m.server.chat_send_player(player->name(), intllib("Mob has been protected!"));
    return;
  }
  // A zero time would scale the damage to nothing; 0.2 against an interval of 1.0 leaves a fifth
  // of it.
  if (tflp == 0) tflp = 0.2f;
  double damage = punch_damage(m, tflp, *caps);
  const qv::ItemStack weapon = wielded_of(m.server, hitter);
  // The first matching entry replaces the computed damage outright, armour and timing included.
  // Its figure may be negative, which heals.
  for (const auto& imm : d.immune_to)
    if (imm.item == weapon.name) {
      damage = imm.damage;
      break;
    }
  // Subtracting a negative floor adds health: -5 raises it by 5. No wear, sound or retaliation
  // follows, and the cap at the maximum waits for the next check_for_death.
  if (damage <= -1) {
    e.health = e.get_health() - std::floor(damage);
    return;
  }
  const float interval = caps->full_punch_interval > 0 ? caps->full_punch_interval : kMissingInterval;
  wear_weapon(m.server, hitter, interval);
  // Damage between -1 and 1 leaves health alone, yet the weapon has worn and the creature still
  // flees or fights back.
  if (damage >= 1) {
    hit_sound(m.server, hitter, weapon);
    const auto& box = e.get_collisionbox();
    if (d.blood_amount > 0 && !m.server.state<MobsState>().disable_blood)
      effect(m.server, m.pos() + qv::Vec3f{0, (box[4] - box[1]) / 2, 0}, d.blood_amount, d.blood_texture, 0.5f, 1, 1);
    e.health = e.get_health() - std::floor(damage);
    if (check_for_death(m, DeathCause::Hit).value_or(false)) {
      qv::builtin::on_kill_mob(m.server, {m.ref, e.name}, hitter);
      return;
    }
    knock_back(m, tflp, interval, dir);
  }
  if (hitter == m.ref) return;  // a blast's self-punch only hurts
  flee_from(m, hitter);
  retaliate(m, hitter);
}

// Answers nothing when health has not changed since the last check, false when it changed and the
// creature lives, true when it died. Callers change health first and then call this.
std::optional<bool> check_for_death(Mob& m, DeathCause cause) {
  MobEntity& e = m.self;
  const MobDefinition& d = e.def();
  if (e.health == e.old_health) return std::nullopt;
  e.old_health = e.health;
  if (e.get_health() > 0) {
    mob_sound(m, d.sounds.damage);
    if (e.get_health() > e.get_hp_max()) e.health = e.get_hp_max();
    // The real tag is put aside only once, so a second hit cannot store the health text in its
    // place. do_env_damage puts it back when htimer runs out.
    if (!e.nametag2) e.nametag2 = e.nametag.value_or("");
    if (m.server.state<MobsState>().show_health) {
      e.htimer = 2;
      e.nametag = "\xE2\x99\xA5 " + shortest(e.get_health()) + " / " + shortest(e.get_hp_max());
      update_tag(m);
    }
    mirror_health(m);
    return false;
  }
  const qv::Vec3f pos = m.pos();
  // Drops come before any removal because item_drop reads the creature's position and its drop
  // list.
  item_drop(m, cause == DeathCause::Lava);
  mob_sound(m, d.sounds.death);
  if (d.on_die) {
    d.on_die(m, pos);
    m.server.objects().remove(m.ref);
    return true;
  }
  const bool has_die = d.animation && d.animation->ranges.count("die");
  // With a "die" animation the creature stays for two seconds, during which mob_step does nothing
  // but let it fall; keeping v.y lets a creature killed in the air come down.
  if (has_die) {
    e.attack = {};
    e.v_start = false;
    e.timer = 0;
    e.blinktimer = 0;
    e.passive = true;
    e.state = "die";
    qv::Vec3f v = m.object.get_velocity();
    m.object.set_velocity({0, v.y, 0});
    set_animation(m, "die");
    // The delayed call captures the handle by value, since the references inside Mob may not
    // outlive this call.
    const qv::ObjectHandle ref = m.ref;
    m.server.after(2, [ref](qv::Server& s) { s.objects().remove(ref); });
  } else {
    m.server.objects().remove(m.ref);
  }
  effect(m.server, pos, 20, "tnt_smoke.png");
  return true;
}

void item_drop(Mob& m, bool cooked) {
  const qv::Vec3f pos = m.pos();
  for (const MobDrop& drop : m.self.get_drops()) {
    // A chance of n drops one time in n. Values below 1 are raised to 1, which always drops and
    // keeps the random range valid.
    if (m.server.random().random(1, std::max(1, drop.chance)) != 1) continue;
    const int count = static_cast<int>(m.server.random().random(std::min(drop.min, drop.max), std::max(drop.min, drop.max)));
    if (count <= 0) continue;
    qv::ItemStack stack(drop.name, count);
    // Only the name of the cooking result is used; the rolled count stays. An item with no cooking
    // recipe drops as it is.
    if (cooked) {
      auto r = m.server.crafts().get_craft_result(m.server.registry(), qv::CraftMethod::Cooking, 1, {qv::ItemStack(drop.name)});
      if (r.ok && !r.output.empty()) stack = qv::ItemStack(r.output.name, count);
    }
    qv::ObjectHandle item = qv::builtin::drop_item(m.server, pos, stack);
    qv::ServerObject* o = m.server.objects().get(item);
    if (!o) continue;
    const auto a = m.server.random().random(-10, 10), b = m.server.random().random(-10, 10);
    o->set_velocity({static_cast<float>(a) / 9, 6, static_cast<float>(b) / 9});
  }
  // The list is set to empty rather than unset, so the emptiness is also written with the saved
  // data.
  m.self.drops = std::vector<MobDrop>{};
}

// Carries the blast out as a punch by the creature on itself, with time equal to interval so the
// full damage counts before armour. The fraction is cut off, 7.9 becoming 7. Health is already
// reduced here, so the answer has damage false.
MobBlastAnswer do_tnt(Mob& m, float damage) {
  qv::ToolCapabilities caps;
  caps.full_punch_interval = 1.0f;
  caps.damage_groups = {{"fleshy", static_cast<int>(damage)}};
  mob_punch(m, m.ref, 1.0f, &caps, {});
  return {.damage = false, .knockback = true, .drops = {}};
}

}  // namespace ashenvael::mobs
