// The fire bolt: it lights its path and sets a flame where it lands.
#include "games/Fernholt/mods/braxthrowing/projectile.h"

namespace fernholt::braxthrowing {

void register_bolt_fire(qv::ModContext& ctx) {
  register_ammunition(ctx, {.item = "braxthrowing:bolt_fire",
                            .description = "Fire Bolt",
                            .launcher = LauncherKind::Crossbow,
                            .damage = 7,
                            .on_node = NodeAction::Flame,
                            .flame = "fire:basic_flame",
                            .recipe = {"default:steel_ingot", "default:torch"},
                            .made = 1});
}

}  // namespace fernholt::braxthrowing
