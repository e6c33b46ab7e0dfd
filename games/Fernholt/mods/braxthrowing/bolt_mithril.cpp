// The mithril bolt: a plain bolt that wounds harder.
#include "games/Fernholt/mods/braxthrowing/projectile.h"

namespace fernholt::braxthrowing {

// Registers crossbow ammunition that punches for 20, five times the plain bolt's 4; its shaped
// recipe wants the steel ingot left of the mithril one and gives 16 at a time.
void register_bolt_mithril(qv::ModContext& ctx) {
  register_ammunition(ctx, {.item = "braxthrowing:bolt_mithril",
                            .description = "Mithril Bolt",
                            .launcher = LauncherKind::Crossbow,
                            .damage = 20,
                            .on_node = NodeAction::DropItem,
                            .recipe = {"default:steel_ingot", "braxores:mithril_ingot"},
                            .made = 16});
}

}  // namespace fernholt::braxthrowing
