#include "builtin/game/statbars.h"

#include "engine/server/damage.h"

namespace qv::builtin {

namespace {

HudElement bar(const char* name, const char* texture, int number, float offset_x) {
  HudElement e;
  e.type = "statbar";
  e.name = name;
  e.position = {0.5f, 1.0f};
  e.text = texture;
  e.number = static_cast<uint32_t>(number < 0 ? 0 : number);
  e.direction = 0;
  e.size = {24, 24};
  e.offset = {offset_x, -88};
  return e;
}

// Shows, changes or hides one bar so that it matches `number`.
void sync_bar(Server& server, ObjectHandle player, uint32_t& id, int& shown, bool visible, int number,
              const HudElement& def) {
  ObjectManager& om = server.objects();
  if (!visible) {
    if (id) om.hud_remove(player, id);
    id = 0;
    shown = -1;
    return;
  }
  if (!id) {
    id = om.hud_add(player, def);
    shown = number;
  } else if (shown != number) {
    om.hud_change(player, id, "number", Value(number));
    shown = number;
  }
}

}  // namespace

HudElement health_bar_def(int hp) { return bar("health", "heart.png", hp, -265); }
HudElement breath_bar_def(int breath) { return bar("breath", "bubble.png", breath * 2, 25); }

void update_statbars(Server& server, ObjectHandle player) {
  PlayerObject* p = server.objects().get_player(player);
  if (!p) return;
  StatbarIds& ids = server.state<StatbarState>().players[p->name()];
  const bool damage = damage_enabled(server.settings());
  const int hp = p->get_hp();
  const int breath = p->get_breath();
  sync_bar(server, player, ids.health, ids.shown_hp, damage, hp, health_bar_def(hp));
  const bool breath_visible = damage && breath < p->breath_max();
  sync_bar(server, player, ids.breath, ids.shown_breath, breath_visible, breath * 2, breath_bar_def(breath));
}

void init_statbars(ModContext& ctx) {
  Server& s = ctx.server();
  ctx.on(s.events().on_joinplayer, [](Server& srv, ObjectHandle player) {
    PlayerObject* p = srv.objects().get_player(player);
    if (!p) return;
    HudFlags flags = p->hud_get_flags();
    flags.healthbar = false;
    flags.breathbar = false;
    p->hud_set_flags(flags);
    srv.state<StatbarState>().players[p->name()] = {};
    update_statbars(srv, player);
  });
  ctx.on(s.events().on_leaveplayer, [](Server& srv, ObjectHandle player, bool) {
    if (PlayerObject* p = srv.objects().get_player(player)) srv.state<StatbarState>().players.erase(p->name());
  });
  ctx.on(s.events().on_hpchange,
         [](Server& srv, ObjectHandle player, int, const HpChangeReason&) { update_statbars(srv, player); });
  // Breath has no event list of its own: the bars are compared every step (cheap: two ints).
  ctx.on(s.events().on_step, [](Server& srv, float) {
    for (ObjectHandle r : srv.objects().get_connected_players()) update_statbars(srv, r);
  });
}

}  // namespace qv::builtin
