// The guard step, the two target choices, the right-click dispatcher and the death callback.
#include <cmath>

#include "games/Fernholt/mods/braxachievements/braxachievements.h"
#include "games/Fernholt/mods/braxclasses/braxclasses.h"
#include "games/Fernholt/mods/braxmobs/braxmobs.h"
#include "games/Fernholt/mods/braxmobs/peoples.h"

namespace fernholt::braxmobs {

namespace {

using mobs::Mob;

// What a target can be. Objects that fit none of these are dropped by classify before a rule sees
// them.
enum class Side { Player, Npc, Monster };

// What the race rules look at in an object within sight.
struct Candidate {
  Side side;
  std::string race;    // an NPC's or monster's race
  std::string player;  // a player's name
};

// Looks through the array part only; entries that aren't strings are skipped.
bool list_holds(const qv::Value& list, const std::string& name) {
  for (const qv::Value& v : list.array_part())
    if (v.is_string() && v.as_string() == name) return true;
  return false;
}

// Turns an object into what the rules need, or nothing when it can't be a target: an invisible
// player, an object that is no mob, or a mob of another type than "npc" or "monster".
std::optional<Candidate> classify(qv::Server& server, qv::ObjectHandle ref) {
  if (const qv::PlayerObject* p = server.player(ref)) {
    if (mobs::is_invisible(server, ref)) return std::nullopt;
    return Candidate{.side = Side::Player, .player = p->name()};
  }
  std::optional<Mob> other = mobs::get_mob(server, ref);
  if (!other) return std::nullopt;
  const std::string& type = other->self.type();
  if (type == "npc") return Candidate{.side = Side::Npc, .race = other->self.def().race};
  if (type == "monster") return Candidate{.side = Side::Monster, .race = other->self.def().race};
  return std::nullopt;
}

// The common frame of both target choices: the nearest object in sight that the rule accepts.
template <typename Accept>
void choose_target(Mob& m, Accept&& accept) {
  const mobs::MobEntity& e = m.self;
  const float range = e.view_range();
  const qv::Vec3f pos = m.pos();
  const qv::Vec3f eye{pos.x, pos.y + 1, pos.z};
  // Starts beyond the range so that the first candidate is never turned away by the comparison
  // with the best so far.
  float best = range + 1;
  qv::ObjectHandle chosen;
  for (qv::ObjectHandle ref : m.server.objects().get_objects_inside_radius(pos, range)) {
    if (ref == m.ref) continue;
    const qv::ServerObject* o = m.server.objects().get(ref);
    // A handle that no longer resolves to an object is skipped.
    if (!o) continue;
    const qv::Vec3f p = o->get_pos();
    const float dist = std::hypot(p.x - pos.x, p.y - pos.y, p.z - pos.z);
    // The cheap distance test comes before the rule and the sight check. With a target already
    // found at 7, others at 7 or 9 stop here and one at 5 goes on; on a tie the earlier one stays.
    if (dist >= range || dist >= best) continue;
    std::optional<Candidate> c = classify(m.server, ref);
    if (!c || !accept(*c)) continue;
    // Both ends are raised by one node, so the line doesn't run along the objects' base positions.
    if (!mobs::line_of_sight_water(m, eye, {p.x, p.y + 1, p.z}, 2)) continue;
    // The best distance shrinks only after every test has passed; otherwise a hidden or friendly
    // object close by would mask a valid target behind it.
    best = dist;
    chosen = ref;
  }
  if (chosen) mobs::do_attack(m, chosen);
}

// A guard already attacking does not choose again, so it keeps its target until its state changes.
bool may_choose(const Mob& m) {
  return m.server.state<mobs::MobsState>().enable_damage && m.self.state != "attack";
}

bool is_food(const std::string& item) {
  for (const GuardFood& f : guard_foods)
    if (item == f.item) return true;
  return false;
}

void feed(Mob& m, qv::PlayerObject& player, qv::ItemStack wielded) {
  mobs::MobEntity& e = m.self;
  // At full health the food is not used up.
  if (e.health >= e.hp_max()) {
    m.server.chat_send_player(player.name(), "NPC at full health.");
    return;
  }
  // Heals 4 points but not past the maximum: 18 of 20 becomes 20.
  e.health = std::min<double>(e.health + 4, e.hp_max());
  // Health is kept as a fraction while the object takes whole points, so 7.5 is passed on as 7. A
  // result below 1 is not passed on.
  if (const int hp = static_cast<int>(std::floor(e.health)); hp > 0) m.server.objects().set_hp(m.server, m.ref, hp);
  if (!m.server.state<mobs::MobsState>().creative) {
    // The stack is a copy, so the reduced one has to be written back to the player's hand.
    wielded.take_item(1);
    player.set_wielded_item(wielded);
  }
}

// The guard's name (drawn from its people's pool the first time) and a saying of its people.
void speak(Mob& m, const std::string& player, const std::string& people_key) {
  const PeopleTable* people = braxmobs::people(m.server, people_key);
  if (!people) return;
  // The name "mob" marks a guard that has none yet. Once one is drawn the test fails, so the guard
  // keeps it. The roll runs from 1 to the pool size, hence the minus one for the index.
  if (m.self.field("game_name").as_string() == "mob" && !people->names.empty())
    m.self.set_field("game_name", people->names[draw(m.server, 1, static_cast<int>(people->names.size())) - 1]);
  if (people->messages.empty()) return;
  const std::string& saying = people->messages[draw(m.server, 1, static_cast<int>(people->messages.size())) - 1];
  m.server.chat_send_player(player, "[NPC] <" + m.self.field("game_name").as_string() + "> " + saying);
}

}  // namespace

// Rolls a whole number with both ends included, which callers rely on for indexes and odds. A
// generator set in the module's state takes precedence over the server's.
int draw(qv::Server& server, int lo, int hi) {
  if (const auto& r = state(server).random) return r(lo, hi);
  return server.random().random(lo, hi);
}

// Target choice of a guard without an owner: it goes by race and alliance alone.
void npc_attack(Mob& m) {
  if (!may_choose(m) || m.self.type() != "npc") return;
  const std::string& race = m.self.def().race;
  choose_target(m, [&](const Candidate& c) {
    switch (c.side) {
      case Side::Player: return !braxclasses::player_same_race_or_ally(m.server, c.player, race);
      case Side::Npc:
        // An NPC without a race is attacked; Ents, the guard's own race and its allies are spared.
        return c.race.empty() ||
               (c.race != braxclasses::kEnts && c.race != race && !braxclasses::allied(m.server, race, c.race));
      case Side::Monster: return m.self.attacks_monsters();
    }
    return false;
  });
}

// Target choice of an owned guard, driven by the settings stored in its fields.
void npc_guard_attack(Mob& m) {
  if (!may_choose(m)) return;
  const mobs::MobEntity& e = m.self;
  const std::string& race = e.def().race;
  choose_target(m, [&](const Candidate& c) {
    switch (c.side) {
      case Side::Player: {
        const qv::Value& whitelist = e.field("whitelist");
        // The whitelist is tested before the blacklist, so a player on both is spared. While the
        // whitelist is no table, no player is attacked at all.
        if (c.player == e.owner() || !whitelist.is_table() || list_holds(whitelist, c.player)) return false;
        if (list_holds(e.field("blacklist"), c.player)) return true;
        const qv::PrivSet privs = m.server.get_player_privs(c.player);
        // One match is enough: the player holds a race's privilege and the guard's setting for
        // that race is on.
        for (const char* r : braxclasses::races)
          if (privs.count(r) && e.field(std::string("attack_player_") + r).truthy()) return true;
        return false;
      }
      case Side::Npc:
        // Unlike an unowned guard, this one leaves NPCs without a race alone. For an elf the
        // setting read is "attack_npc_GAMEelf".
        return !c.race.empty() && c.race != braxclasses::kEnts && c.race != race &&
               e.field("attack_npc_" + c.race).truthy();
      case Side::Monster: return e.attacks_monsters();
    }
    return false;
  });
}

// Runs a guard's step: upkeep first, then target choice, then movement and state.
bool do_custom_guard(Mob& m, float dtime) {
  mobs::MobEntity& e = m.self;
  e.timer += dtime;
  if (e.state != "attack") {
    // Outside a fight the rest runs about once a second; steps of 0.1 add up until the timer
    // reaches 1. In a fight it runs on each step.
    if (e.timer < 1) return false;
    e.timer = 0;
  }
  // The timer isn't reset above during a fight, so it is wrapped here.
  if (e.timer > 100) e.timer = 1;
  mobs::replace(m, m.pos());
  if (!e.def().sounds.random.empty() && m.server.random().random(1, 100) == 1) mobs::mob_sound(m, e.def().sounds.random);
  e.env_damage_timer += dtime;
  // A fighting guard comes here on each step, so a timer of its own holds this damage to about
  // once a second.
  if (e.state != "attack" || e.env_damage_timer > 1) {
    e.env_damage_timer = 0;
    mobs::do_env_damage(m);
    // The damage may have removed the guard, and the calls below need its object.
    if (!m.server.objects().get(m.ref)) return false;
  }
  // An owner's guard eats before it looks for targets and follows its settings; one without an
  // owner uses the race rules.
  if (!e.owner().empty()) {
    guard_eat_active(m);
    npc_guard_attack(m);
  } else {
    braxmobs::npc_attack(m);
  }
  mobs::follow_flop(m);
  mobs::do_states(m, dtime);
  return false;
}

// Drops the dead guard from its owner's records and credits the kill.
void guard_die(Mob& m, qv::Vec3f) {
  const mobs::MobEntity& e = m.self;
  if (!e.owner().empty()) {
    auto& table = state(m.server).player_guards;
    // Lookups use find so that a death adds no empty entry, and the data is saved only when
    // something was erased.
    if (auto o = table.find(e.owner()); o != table.end()) {
      auto g = o->second.find(e.field("game_name").as_string());
      if (g != o->second.end()) {
        o->second.erase(g);
        save_guard_hunger(m.server);
      }
    }
  }
  // The credit goes to the guard's current target, if that is a player; this also holds for guards
  // without an owner.
  if (m.server.player(e.attack)) braxachievements::kill(m.server, e.name, e.attack);
}

// Picks one response by what is held and who clicks, and the order decides. Food comes first, so
// even a stranger can feed a guard. Payment opens an offer only at an untamed guard of a friendly
// race. After that the owner gets the settings, friends get a saying, and others get nothing.
void guard(Mob& m, qv::ObjectHandle clicker, const GuardHire& hire) {
  qv::PlayerObject* player = m.server.player(clicker);
  if (!player) return;
  const qv::ItemStack wielded = player->get_wielded_item();
  const std::string& race = m.self.def().race;
  if (is_food(wielded.name)) {
    feed(m, *player, wielded);
  } else if (wielded.name == hire.payment && !m.self.tamed &&
             braxclasses::player_same_race_or_ally(m.server, player->name(), race)) {
    start_hiring_offer(m, clicker, hire);
  } else if (!m.self.owner().empty() && player->name() == m.self.owner()) {
    show_guard_settings(m, player->name());
  } else if (braxclasses::player_same_race_or_ally(m.server, player->name(), race)) {
    speak(m, player->name(), hire.race);
  }
}

std::function<void(Mob&, qv::ObjectHandle)> guard_rightclick(GuardHire hire) {
  return [hire = std::move(hire)](Mob& m, qv::ObjectHandle clicker) { guard(m, clicker, hire); };
}

std::function<bool(Mob&, qv::ObjectHandle, float, const qv::ToolCapabilities*, qv::Vec3f)> owner_punch_orders(
    GuardHire hire) {
  // The callback carries no price of its own; start_hiring_offer would use its default of 50.
  hire.price.reset();
  return [hire = std::move(hire)](Mob& m, qv::ObjectHandle hitter, float, const qv::ToolCapabilities*, qv::Vec3f) {
    const qv::PlayerObject* p = m.server.player(hitter);
    // Returning false leaves the punch to the creature's own handler.
    if (!p || m.self.owner().empty() || p->name() != m.self.owner()) return false;
    // Takes the same path as a right click, so an owner holding food feeds the guard instead of
    // opening the settings.
    guard(m, hitter, hire);
    return true;
  };
}

}  // namespace fernholt::braxmobs
