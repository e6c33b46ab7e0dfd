// The plain bolt of the crossbows.
#include "games/Fernholt/mods/braxthrowing/projectile.h"

namespace fernholt::braxthrowing {

// Registers crossbow ammunition whose row lands in `bolts`, so a bow's search of `arrows` does not
// find it; two steel ingots side by side give 16 bolts of damage 4.
void register_bolt(qv::ModContext& ctx) {
  register_ammunition(ctx, {.item = "braxthrowing:bolt",
                            .description = "Bolt",
                            .launcher = LauncherKind::Crossbow,
                            .damage = 4,
                            .on_node = NodeAction::DropItem,
                            .recipe = {"default:steel_ingot", "default:steel_ingot"},
                            .made = 16});
}

}  // namespace fernholt::braxthrowing
