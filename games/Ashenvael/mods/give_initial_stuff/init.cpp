// The starter kit, given after the respawn policy has emptied the new player's lists.
#include "games/Ashenvael/mods/give_initial_stuff/give_initial_stuff.h"

namespace ashenvael::give_initial_stuff {

void init(qv::ModContext& ctx) {
  ctx.on(ctx.server().events().on_newplayer, [](qv::Server& s, qv::ObjectHandle player) {
    qv::PlayerObject* p = s.player(player);
    if (!p || !s.settings().get_bool("give_initial_stuff").value_or(false)) return;
    s.log().action("Giving initial stuff to player " + p->name());
    for (const char* item : kKit)
      if (s.registry().is_known(item)) p->inventory().add_item(s.registry(), "main", qv::ItemStack(item));
  });
}

}  // namespace ashenvael::give_initial_stuff
