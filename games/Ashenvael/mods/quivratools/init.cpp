// The mod's start: the items of every mode, then, with `kez_mode`, the rest and its callbacks.
#include "games/Ashenvael/mods/quivratools/quivratools.h"

namespace ashenvael::quivratools {

// Reads `kez_mode` into the shared State, registers the content of every mode, and stops there
// with a note to the context unless the mode is on. Otherwise it registers the rest and hooks
// joins, leaves, steps and shutdown, where the order of the calls is the order of the effects.
void init(qv::ModContext& ctx) {
  qv::Server& s = ctx.server();
  State& st = s.state<State>();
  // An unset setting counts as off.
  st.kez_mode = s.settings().get_bool("kez_mode").value_or(false);
  register_ice_and_letters(ctx);
  register_block_carrier(ctx);
  if (!st.kez_mode) {
    ctx.leaves_content_out();
    return;
  }
  register_currency(ctx);
  register_hand_tools(ctx);
  register_relics(ctx);
  register_swords(ctx);
  register_world_items(ctx);
  register_seeds(ctx);
  register_throwables(ctx);
  register_sword_stands(ctx);
  ctx.on(s.events().on_joinplayer, [](qv::Server& srv, qv::ObjectHandle player) {
    if (const qv::PlayerObject* p = srv.player(player)) srv.state<State>().joined.insert(p->name());
  });
  ctx.on(s.events().on_joinplayer, join_item_hud);
  ctx.on(s.events().on_joinplayer, join_screen);
  ctx.on(s.events().on_leaveplayer, [](qv::Server& srv, qv::ObjectHandle player, bool) {
    if (const qv::PlayerObject* p = srv.player(player)) {
      // Runs first, while the player object can still tell its position.
      keep_last_position(srv, *p);
      srv.state<State>().joined.erase(p->name());
      srv.state<State>().session.erase(p->name());
    }
  });
  ctx.on(s.events().on_shutdown, deliver_all);
  ctx.on(s.events().on_step, [](qv::Server& srv, float) {
    hand_tool_step(srv);
    item_hud_step(srv);
  });
}

}  // namespace ashenvael::quivratools
