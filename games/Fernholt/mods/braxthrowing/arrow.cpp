// The plain arrow: it wounds, and where it strikes a node it falls as an arrow again.
#include "games/Fernholt/mods/braxthrowing/projectile.h"

namespace fernholt::braxthrowing {

void register_arrow(qv::ModContext& ctx) {
  register_ammunition(ctx, {.item = "braxthrowing:arrow",
                            .description = "Arrow",
                            .launcher = LauncherKind::Bow,
                            .damage = 3,
                            .on_node = NodeAction::DropItem,
                            .recipe = {"default:stick", "default:stick", "default:steel_ingot"},
                            .made = 16});
}

}  // namespace fernholt::braxthrowing
