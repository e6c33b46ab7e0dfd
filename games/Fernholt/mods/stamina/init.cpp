// Stamina: the stored level, the bar, exhaustion, the three ticks, sprinting, eating and poison.
#include <algorithm>
#include <cmath>

#include "builtin/game/item.h"
#include "engine/server/damage.h"
#include "games/Fernholt/mods/braxarmor/braxarmor.h"
#include "games/Fernholt/mods/braxpotion/braxpotion.h"
#include "games/Fernholt/mods/stamina/stamina.h"

namespace fernholt::stamina {

namespace {

StaminaModState& st(qv::Server& server) { return server.state<StaminaModState>(); }

// The pointer leads into a std::map, so it stays valid when other players' records are added.
StaminaState* record(qv::Server& server, const std::string& name) {
  auto& players = st(server).players;
  auto it = players.find(name);
  return it == players.end() ? nullptr : &it->second;
}

// Null when the handle no longer belongs to a player, even if a record is still stored under that
// name. Callers rely on this to stop work for someone who has left.
StaminaState* record(qv::Server& server, qv::ObjectHandle player) {
  const qv::PlayerObject* p = server.player(player);
  return p ? record(server, p->name()) : nullptr;
}

// Clamped before the cast, since converting a negative double to unsigned is undefined. A level of
// 25 shows as 20 and one of 5.8 as 5.
uint32_t bar_points(double level) { return static_cast<uint32_t>(std::clamp(level, 0.0, STAMINA_VISUAL_MAX)); }

// The slot holds level + 1, so that level 0 (count 1) differs from a slot never written (count 0).
// A new player therefore starts at 20, stored as 21.
double stamina_read(qv::PlayerObject& p) {
  const qv::ItemStack stored = p.inventory().get_stack("stamina", 0);
  if (stored.count == 0) {
    p.inventory().set_stack("stamina", 0, qv::ItemStack(kStoredItem, static_cast<int>(STAMINA_VISUAL_MAX) + 1));
    return STAMINA_VISUAL_MAX;
  }
  return stored.count - 1;
}

// The fraction is lost in the slot: 7.65 is stored as 8 and read back as 7 at the next join.
// Levels below zero do occur, as when 0.925 loses 1, and are stored as 0.
void stamina_save(qv::PlayerObject& p, double level) {
  p.inventory().set_stack("stamina", 0, qv::ItemStack(kStoredItem, static_cast<int>(std::max(level, 0.0)) + 1));
}

// Sets the level as given (callers keep their own limits); the bar and the slot change only when it does.
void stamina_update(qv::Server& server, qv::ObjectHandle player, double level) {
  qv::PlayerObject* p = server.player(player);
  StaminaState* r = record(server, player);
  if (!p || !r || r->level == level) return;
  r->level = level;
  server.objects().hud_change(player, r->hud_id, "number", qv::Value(static_cast<double>(bar_points(level))));
  stamina_save(*p, level);
}

void set_icon(qv::Server& server, qv::ObjectHandle player, const char* icon) {
  if (StaminaState* r = record(server, player)) server.objects().hud_change(player, r->hud_id, "text", qv::Value(icon));
}

// Each call deals one hit and schedules the next, up to elapsed = ticks + 1. With ticks 2 the
// calls run for elapsed 0, 1, 2 and 3: four hits, the first at once, and the last also restores
// the icon and clears the flag. The handle is captured instead of a pointer, because the player
// may be gone by the next call.
void poison_player(qv::Server& server, int ticks, double interval, int elapsed, qv::ObjectHandle player) {
  qv::PlayerObject* p = server.player(player);
  StaminaState* r = record(server, player);
  if (!p || !r) return;  // the player left: the chain ends
  if (elapsed <= ticks) {
    server.after(interval, [ticks, interval, elapsed, player](qv::Server& s) {
      poison_player(s, ticks, interval, elapsed + 1, player);
    });
    // While this is set, health_tick does not heal.
    r->poison = true;
  } else {
    set_icon(server, player, kBarIcon);
    r->poison = false;
  }
  // Poison stops at 1 HP, so it cannot kill by itself.
  if (p->get_hp() - 1 > 0) server.objects().set_hp(server, player, p->get_hp() - 1, {.type = qv::HpChangeType::SetHp});
}

void move_tick(qv::Server& server) {
  for (qv::ObjectHandle player : server.objects().get_connected_players()) {
    qv::PlayerObject* p = server.player(player);
    if (!p) continue;
    const qv::PlayerControls& c = p->get_player_control();
    // Jumping replaces the walking cost and does not add to it. Walking passes the limit on the
    // 107th tick (160.5), so about 54 seconds of it cost one level.
    if (c.jump)
      exhaust_player(server, player, STAMINA_EXHAUST_JUMP);
    else if (c.up || c.down || c.left || c.right)
      exhaust_player(server, player, STAMINA_EXHAUST_MOVE);
    if (!st(server).sprint) continue;
    // Read after the exhaustion above, which may just have taken a level and brought the player
    // down to the sprint limit.
    const StaminaState* r = record(server, p->name());
    const bool sprinting = r && c.aux1 && c.up && !server.check_player_privs(p->name(), {"fast"}).first && r->level > 6;
    // Called with false as well, because that is what lifts the sprint factor once the key is
    // released or the level is too low.
    set_sprinting(server, p->name(), sprinting);
    if (sprinting) stamina_update(server, player, r->level - SPRINT_DRAIN * STAMINA_MOVE_TICK);
  }
}

void hunger_tick(qv::Server& server) {
  for (qv::ObjectHandle player : server.objects().get_connected_players())
    if (const StaminaState* r = record(server, player); r && r->level > STAMINA_TICK_MIN)
      stamina_update(server, player, r->level - 1);
}

// Healing and starving exclude each other within a tick: healing needs level 5 and leaves at least
// 4, while starving begins below 3. The HP read at the start is therefore still current in either
// branch.
void health_tick(qv::Server& server) {
  for (qv::ObjectHandle player : server.objects().get_connected_players()) {
    qv::PlayerObject* p = server.player(player);
    StaminaState* r = record(server, player);
    if (!p || !r) continue;
    const int breath = p->get_breath();
    const int hp = p->get_hp();
    // The level must also reach the current HP. At level 10 and 10 HP the player goes to 11 HP and
    // level 9, and then healing stops until the level is raised to 11.
    if (r->level >= STAMINA_HEAL_LVL && r->level >= hp && hp > 0 && breath > 0 && !r->poison) {
      server.objects().set_hp(server, player, hp + STAMINA_HEAL, {.type = qv::HpChangeType::SetHp});
      stamina_update(server, player, r->level - 1);
    }
    // Unlike poison, starving has no floor at 1 HP.
    if (r->level < STAMINA_STARVE_LVL)
      server.objects().set_hp(server, player, hp - STAMINA_STARVE, {.type = qv::HpChangeType::SetHp});
  }
}


void on_join(qv::Server& server, qv::ObjectHandle player) {
  qv::PlayerObject* p = server.player(player);
  if (!p) return;
  // The list needs its one slot before stamina_read looks into it or fills it.
  p->inventory().set_size("stamina", 1);
  StaminaState r;
  r.level = stamina_read(*p);
  qv::HudElement bar;
  bar.type = "statbar";
  bar.name = "stamina";
  bar.position = {0.5f, 1.0f};
  bar.text = kBarIcon;
  bar.number = bar_points(r.level);
  bar.size = {24, 24};
  bar.offset = {-265, -110};
  r.hud_id = server.objects().hud_add(player, bar);
  // Replaces any record from an earlier visit, so exhaustion and poison start afresh and only the
  // stored level carries over. The HUD id must be in the record by now, since every later change
  // of the bar uses it.
  st(server).players[p->name()] = r;
}

void exhaust_by(qv::Server& server, qv::ObjectHandle who, double amount) {
  if (server.player(who)) exhaust_player(server, who, amount);
}

void register_player_handlers(qv::ModContext& ctx) {
  qv::ServerEvents& ev = ctx.server().events();
  ctx.on(ev.on_joinplayer, on_join);
  ctx.on(ev.on_step, stamina_globaltimer);
  ctx.on(ev.on_placenode, [](qv::Server& s, qv::Vec3s, const qv::NodeInfo&, qv::ObjectHandle placer,
                             const qv::NodeInfo&, const qv::ItemStack&, const qv::PointedThing&) {
    exhaust_by(s, placer, STAMINA_EXHAUST_PLACE);
    return false;
  });
  ctx.on(ev.on_dignode, [](qv::Server& s, qv::Vec3s, const qv::NodeInfo&, qv::ObjectHandle digger) {
    exhaust_by(s, digger, STAMINA_EXHAUST_DIG);
  });
  ctx.on(ev.on_craft, [](qv::Server& s, const qv::ItemStack&, qv::ObjectHandle player,
                         const std::vector<qv::ItemStack>&, const qv::InventoryLocation&) {
    exhaust_by(s, player, STAMINA_EXHAUST_CRAFT);
    return std::optional<qv::ItemStack>();
  });
  // The hitter pays, not the player who is hit. Four punches reach exactly 160, which is not past
  // the limit, so the fifth costs the level.
  ctx.on(ev.on_punchplayer, [](qv::Server& s, qv::ObjectHandle, qv::ObjectHandle hitter, float,
                               const qv::ToolCapabilities*, qv::Vec3f, int) {
    exhaust_by(s, hitter, STAMINA_EXHAUST_PUNCH);
    return false;
  });
  ctx.on(ev.on_respawnplayer, [](qv::Server& s, qv::ObjectHandle player) {
    // Only the level is refilled; exhaustion gathered before death stays.
    stamina_update(s, player, STAMINA_VISUAL_MAX);
    return false;
  });
}

// Whether the player's potion state reads 1 in speed, jump, gravity and breath. Breath rests at
// 0, so in ordinary play it does not, and the sprint keys only drain stamina.
bool potions_read_one(qv::Server& server, const std::string& name) {
  const auto& players = braxpotion::braxpotion(server).players;
  const auto it = players.find(name);
  if (it == players.end()) return false;
  const braxpotion::PotionState& p = it->second;
  return p.speed == 1 && p.jump == 1 && p.gravity == 1 && p.air == 1;
}

}  // namespace

// The timers go back to 0 instead of keeping the excess, so one step of 3 seconds gives a single
// movement tick and not six. The sprint drain is a fixed amount per tick and does not follow the
// time really passed.
void stamina_globaltimer(qv::Server& server, float dtime) {
  StaminaModState& s = st(server);
  s.move_timer += dtime;
  s.hunger_timer += dtime;
  s.health_timer += dtime;
  if (s.move_timer > STAMINA_MOVE_TICK) {
    move_tick(server);
    s.move_timer = 0;
  }
  if (s.hunger_timer > STAMINA_TICK) {
    hunger_tick(server);
    s.hunger_timer = 0;
  }
  if (s.health_timer > STAMINA_HEALTH_TICK) {
    health_tick(server);
    s.health_timer = 0;
  }
}

bool exists(qv::Server& server) { return st(server).exists; }

const StaminaState* player_state(qv::Server& server, const std::string& player) { return record(server, player); }

bool change(qv::Server& server, qv::ObjectHandle player, double amount) {
  StaminaState* r = record(server, player);
  if (!r || amount == 0) return false;
  // Clamping also works downward: a level of 25 from eating, changed by +1, becomes 20. The answer
  // is true even when the clamped level equals the old one.
  stamina_update(server, player, std::clamp(r->level + amount, 0.0, STAMINA_VISUAL_MAX));
  return true;
}

void exhaust_player(qv::Server& server, qv::ObjectHandle player, double amount) {
  StaminaState* r = record(server, player);
  if (!r) return;
  r->exhaust += amount;
  if (r->exhaust <= STAMINA_EXHAUST_LVL) return;
  // The excess is dropped: 150 plus a punch of 40 starts again at 0, not at 30. At level 0 the
  // counter still restarts, but no level is taken.
  r->exhaust = 0;
  if (r->level > 0) stamina_update(server, player, r->level - 1);
}

bool set_sprinting(qv::Server& server, const std::string& name, bool sprinting) {
  if (!record(server, name)) return false;
  qv::PlayerObject* p = server.player(name);
  // True only says that a record exists, not that the physics were changed.
  if (!p || !potions_read_one(server, name)) return true;
  if (!sprinting) {
    p->clear_physics_factor(kSprintPhysicsSource);
    return true;
  }
  // The sprint's own factor on top of the armour's, so their product is armour + the sprint.
  const braxarmor::ArmorStats* armor = braxarmor::armor_stats(server, name);
  const double speed = armor ? armor->speed : 1, jump = armor ? armor->jump : 1;
  // The factor is relative to the armour's. With armour speed 0.9 it is 1.7 / 0.9, about 1.89, and
  // the product is 1.7. A base of 0 or less would make the division meaningless, so the factor is
  // then 1.
  auto over = [](double base, double add) { return base > 0 ? static_cast<float>((base + add) / base) : 1.0f; };
  p->set_physics_factor(kSprintPhysicsSource, {.speed = over(speed, SPRINT_SPEED), .jump = over(jump, SPRINT_JUMP)});
  return true;
}

qv::ItemStack eat(qv::Server& server, int food, const std::string& replace_with, qv::ItemStack stack,
                  qv::ObjectHandle player) {
  qv::PlayerObject* p = server.player(player);
  StaminaState* r = record(server, player);
  // A full player gets the stack back untouched, with no sound and no item taken.
  if (stack.empty() || !p || !r || r->level >= STAMINA_VISUAL_MAX) return stack;
  if (food > 0) {
    stamina_update(server, player, r->level + food);
  } else {
    set_icon(server, player, kPoisonIcon);
    // The food value becomes the interval: -3 means four hits spaced 3 apart. Food 0 also comes
    // here, with an interval of 0.
    poison_player(server, 2, -food, 0, player);
  }
  server.objects().sound_play({"stamina_eat", 0.7f, 1.0f}, {.to_player = p->name(), .gain = 0.7f});
  stack.take_item(1);
  if (replace_with.empty()) return stack;
  qv::ItemStack replacement = qv::ItemStack::from_string(server.registry(), replace_with);
  // The last item was eaten, so the replacement itself becomes the held stack and the inventory is
  // not touched.
  if (stack.empty()) return replacement;
  if (p = server.player(player); !p) return stack;
  if (p->inventory().room_for_item(server.registry(), "main", replacement)) {
    p->inventory().add_item(server.registry(), "main", replacement);
  } else {
    qv::Vec3f at = p->get_pos();
    // Rounds the height to the nearest whole node: 1.4 becomes 1 and 1.5 becomes 2.
    at.y = std::floor(at.y + 0.5f);
    qv::builtin::add_item(server, at, replacement);
  }
  return stack;
}

std::optional<qv::ItemStack> eat_step(qv::Server& server, int food, const std::string& replace_with,
                                      qv::ItemStack stack, qv::ObjectHandle player, const qv::PointedThing& pointed) {
  // Reads the record anew on each call, so the same lambda gives the level before and after
  // eating.
  auto level = [&]() -> std::optional<double> {
    if (const StaminaState* r = record(server, player)) return r->level;
    return std::nullopt;
  };
  EatLevels levels{.before = level()};
  qv::ItemStack eaten = eat(server, food, replace_with, std::move(stack), player);
  levels.after = level();
  // Stored before the callbacks run, so they can already read both levels.
  st(server).last_eat = levels;
  std::optional<qv::ItemStack> answer;
  server.events().on_item_eat.for_each([&](const auto& e) {
    // The loop visits every callback, but once one has answered the rest are no longer called.
    // They receive the stack as it is after eating.
    if (!answer && e.fn) answer = e.fn(server, food, replace_with, eaten, player, pointed);
  });
  return answer ? answer : eaten;
}

void init(qv::ModContext& ctx) {
  qv::Server& server = ctx.server();
  // Returning before the state is touched keeps exists false and leaves the server's own eating
  // step in place.
  if (!qv::damage_enabled(server.settings())) return;
  StaminaModState& s = ctx.state<StaminaModState>();
  s.exists = true;
  s.sprint = server.settings().get_bool("sprint").value_or(true);
  server.item_defaults().eat = eat_step;
  // Without the handlers no join creates a record, so eat hands the stack back unchanged, while
  // eat_step still runs the on_item_eat callbacks.
  if (server.settings().get_bool("enable_stamina").value_or(true)) register_player_handlers(ctx);
}

}  // namespace fernholt::stamina
