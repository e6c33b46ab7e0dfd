// The mithril arrow: a plain arrow that wounds harder.
#include "games/Fernholt/mods/braxthrowing/projectile.h"

namespace fernholt::braxthrowing {

// Registers a bow projectile with damage 10 against the plain arrow's 3; its recipe is one row of
// two sticks and an ingot giving 16, and a flight stopped by a node drops the item.
void register_arrow_mithril(qv::ModContext& ctx) {
  register_ammunition(ctx, {.item = "braxthrowing:arrow_mithril",
                            .description = "Mithril Arrow",
                            .launcher = LauncherKind::Bow,
                            .damage = 10,
                            .on_node = NodeAction::DropItem,
                            .recipe = {"default:stick", "default:stick", "braxores:mithril_ingot"},
                            .made = 16});
}

}  // namespace fernholt::braxthrowing
