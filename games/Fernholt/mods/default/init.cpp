// Start-up of the base mod: its modules in their fixed order. A module may use, while it loads,
// only what the modules before it define; handlers that run later may call any of them.
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::default_ {

void init(qv::ModContext& ctx) {
  ctx.state<DefaultState>().mod_path = ctx.mod_path();
  init_chatcommands(ctx);
  init_crafting(ctx);
  init_craftitems(ctx);
  init_functions(ctx);
  init_legacy(ctx);
  init_mapgen(ctx);
  init_nodes(ctx);
  init_player(ctx);
  init_tools(ctx);
  init_trees(ctx);
}

}  // namespace fernholt::default_
