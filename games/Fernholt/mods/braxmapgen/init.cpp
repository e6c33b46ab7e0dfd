// The start-up of `braxmapgen`.
#include "games/Fernholt/mods/braxmapgen/braxmapgen.h"

namespace fernholt::braxmapgen {

void init(qv::ModContext& ctx) {
  init_nodes(ctx);
  init_spawners(ctx);
  init_queue(ctx);
  init_painter(ctx);
}

}  // namespace fernholt::braxmapgen
