// Start-up of `braxmobs`: state, guard file, hunger hooks, then the modules in their order.
#include "games/Fernholt/mods/braxmobs/braxmobs.h"
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

BraxmobsState& state(qv::Server& server) { return server.state<BraxmobsState>(); }

namespace {

// Joining and leaving keep the set of names that do_guard_hunger walks, so the guards of an absent
// owner neither age their timers nor starve.
void register_hooks(qv::ModContext& ctx) {
  qv::Server& server = ctx.server();
  ctx.on(server.events().on_joinplayer, [](qv::Server& s, qv::ObjectHandle player) {
    // The name is kept, not the handle, because guard records are filed under the owner's name.
    if (const qv::PlayerObject* p = s.player(player)) state(s).connected_player_names.insert(p->name());
  });
  ctx.on(server.events().on_leaveplayer, [](qv::Server& s, qv::ObjectHandle player, bool) {
    if (const qv::PlayerObject* p = s.player(player)) state(s).connected_player_names.erase(p->name());
  });
  ctx.on(server.events().on_step, [](qv::Server& s, float dtime) { do_guard_hunger(s, dtime); });
  ctx.on(server.events().on_shutdown, [](qv::Server& s) { save_guard_hunger(s); });
}

}  // namespace

// The guard file is read before the hooks exist, so no hunger step or shutdown save can work on a
// table that is not yet filled.
void init(qv::ModContext& ctx) {
  load_guard_hunger(ctx.server());
  register_hooks(ctx);
  init_functions(ctx);
  init_craftitems(ctx);
  init_elves(ctx);
  init_dwarves(ctx);
  init_hobbits(ctx);
  init_horse(ctx);
  init_warg(ctx);
  init_trader_goods(ctx);
  init_special_mobs(ctx);
  init_animals(ctx);
  init_creatures(ctx);
}

}  // namespace fernholt::braxmobs
