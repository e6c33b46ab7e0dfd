// The mod's start: the hidden upper node, then the catalogue.
#include "games/Ashenvael/mods/doors/framework.h"

namespace ashenvael::doors {

void init(qv::ModContext& ctx) {
  qv::NodeDef hidden = hidden_def();
  hidden.node_box = hidden.collision_box;
  if (auto r = ctx.registry().register_node(kHidden, std::move(hidden)); !r)
    ctx.server().log().error("doors: " + r.error);
  register_catalogue(ctx.server());
}

}  // namespace ashenvael::doors
