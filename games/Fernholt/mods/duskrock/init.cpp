// Start-up of the stone and building mod: nodes, map generation, stairs, items and recipes,
// reinforced blocks, glass, furniture and walls, and the ageing of tuff bricks beside water.
#include "games/Fernholt/mods/duskrock/duskrock.h"
#include "games/Fernholt/mods/duskrock/module.h"

namespace fernholt::duskrock {

void init(qv::ModContext& ctx) {
  qv::Server& server = ctx.server();
  register_nodes(ctx);
  register_ores(ctx);
  server.register_on_generated(on_generated);
  if (!register_stair_list(ctx)) {
    server.request_shutdown();
    return;
  }
  register_items_and_recipes(ctx);
  if (!register_building(ctx)) {
    server.request_shutdown();
    return;
  }
  server.register_periodic_handler({.label = "Tuff ageing",
                                    .nodenames = {"duskrock:tuff_bricks"},
                                    .neighbors = {"group:water"},
                                    .interval = 16,
                                    .chance = 200,
                                    .catch_up = false,
                                    .action = [](qv::Server& s, qv::Vec3s pos, const qv::NodeInfo&, int, int) {
                                      s.set_node(pos, {"duskrock:old_tuff_bricks", 0, 0});
                                    }});
}

}  // namespace fernholt::duskrock
