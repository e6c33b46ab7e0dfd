// The mana pool: the attribute, its HUD line and the regeneration second by second.
#include "games/Ashenvael/mods/mana/mana.h"

#include <algorithm>

namespace ashenvael::mana {

namespace {

// Clamps in long long before narrowing to int, so a stored value out of range still reads as 0 to
// 100: 250 reads as 100.
int read(const qv::PlayerObject& p) {
  return static_cast<int>(std::clamp<long long>(p.get_meta().get_int(kAttribute), 0, kMaxMana));
}

void show(qv::Server& server, qv::PlayerObject& p, int value) {
  auto& hud = server.state<State>().hud;
  if (auto it = hud.find(p.name()); it != hud.end())
    p.hud_change(it->second, "text", "Mana: " + std::to_string(value));
}

void write(qv::Server& server, qv::PlayerObject& p, int value) {
  value = std::clamp(value, 0, kMaxMana);
  // The presence test makes sure a missing attribute is stored even when it already reads as the
  // wanted value; otherwise an unchanged value costs no write and no HUD update.
  if (read(p) == value && p.get_meta().contains(kAttribute)) return;
  p.get_meta().set_int(kAttribute, value);
  show(server, p, value);
}

}  // namespace

std::optional<int> get(qv::Server& server, const std::string& name) {
  const qv::PlayerObject* p = server.player(name);
  if (!p) return std::nullopt;
  return read(*p);
}

bool set(qv::Server& server, const std::string& name, int value) {
  qv::PlayerObject* p = server.player(name);
  if (!p) return false;
  write(server, *p, value);
  return true;
}

bool subtract(qv::Server& server, const std::string& name, int amount) {
  qv::PlayerObject* p = server.player(name);
  if (!p || amount <= 0) return false;
  const int have = read(*p);
  // The pool pays in full or not at all: 30 against a price of 40 is refused and stays 30, while
  // 40 against 40 succeeds and leaves 0.
  if (have < amount) return false;
  write(server, *p, have - amount);
  return true;
}

bool add(qv::Server& server, const std::string& name, int amount) {
  qv::PlayerObject* p = server.player(name);
  if (!p || amount <= 0) return false;
  // Cutting the amount first keeps the sum at 200 or less, so a huge amount cannot overflow; write
  // then clamps to 100.
  write(server, *p, read(*p) + std::min(amount, kMaxMana));
  return true;
}

void init(qv::ModContext& ctx) {
  qv::Server& s = ctx.server();
  ctx.on(s.events().on_joinplayer, [](qv::Server& srv, qv::ObjectHandle ref) {
    qv::PlayerObject* p = srv.player(ref);
    if (!p) return;
    // Stored directly, not through write, because the HUD element is only created below and its
    // text reads this value.
    if (!p->get_meta().contains(kAttribute)) p->get_meta().set_int(kAttribute, kMaxMana);
    srv.state<State>().hud[p->name()] = p->hud_add({.type = "text",
                                                    .position = {0.85f, 0.95f},
                                                    .alignment = {-1, 0},
                                                    .text = "Mana: " + std::to_string(read(*p)),
                                                    .number = 0x6080FF});
  });
  ctx.on(s.events().on_leaveplayer, [](qv::Server& srv, qv::ObjectHandle ref, bool) {
    if (const qv::PlayerObject* p = srv.player(ref)) srv.state<State>().hud.erase(p->name());
  });
  ctx.on(s.events().on_step, [](qv::Server& srv, float dtime) {
    State& st = srv.state<State>();
    st.timer += dtime;
    if (st.timer < 1) return;
    // Subtracting keeps the remainder, so 1.05 carries 0.05 over. A single long step of 3 seconds
    // still gives one point, and the other two follow on later steps.
    st.timer -= 1;
    for (qv::ObjectHandle ref : srv.objects().get_connected_players())
      if (qv::PlayerObject* p = srv.player(ref); p && !p->is_dead() && read(*p) < kMaxMana) write(srv, *p, read(*p) + 1);
  });
}

}  // namespace ashenvael::mana
