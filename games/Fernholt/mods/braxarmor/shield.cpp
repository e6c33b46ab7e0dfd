// The nine shields and the element "shield", added at the first server step so that every mod's
// elements come first.
#include "games/Fernholt/mods/braxarmor/braxarmor.h"

namespace fernholt::braxarmor {

void register_armor_pieces(qv::ModContext& ctx, int first, int last);

void register_shields(qv::ModContext& ctx) {
  register_armor_pieces(ctx, 4, 4);
  ctx.server().after(0, [](qv::Server& server) { server.state<BraxarmorState>().elements.push_back("shield"); });
}

}  // namespace fernholt::braxarmor
