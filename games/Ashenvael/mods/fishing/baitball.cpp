// The two bait balls: twenty of them from one batch of ingredients, each crafted into baits.
#include "games/Ashenvael/mods/fishing/fishing.h"

namespace ashenvael::fishing {

void init_baitball(qv::ModContext& ctx) {
  ctx.registry().register_craftitem("fishing:baitball", {.description = S("Bait Ball"),
                                                         .inventory_image = "fishing_baitball.png",
                                                         .stack_max = 99});
  ctx.registry().register_craftitem("fishing:baitball_shark", {.description = S("Shark Bait Ball"),
                                                               .inventory_image = "fishing_baitball_shark.png",
                                                               .stack_max = 99});
}

}  // namespace ashenvael::fishing
