// The shark bobber, cast with a raw fish as bait: it draws big fish first.
#include "games/Ashenvael/mods/fishing/bobber.h"

namespace ashenvael::fishing {

void init_bobber_shark(qv::ModContext& ctx) {
  register_bobber(ctx, "fishing:bobber_shark_entity", BobberKind::Shark, "fishing_bobber_shark.png");
}

}  // namespace ashenvael::fishing
