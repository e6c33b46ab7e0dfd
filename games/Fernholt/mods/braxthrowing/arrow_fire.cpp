// The fire arrow: it lights its path and sets a flame where it lands.
#include "games/Fernholt/mods/braxthrowing/projectile.h"

namespace fernholt::braxthrowing {

void register_arrow_fire(qv::ModContext& ctx) {
  register_ammunition(ctx, {.item = "braxthrowing:arrow_fire",
                            .description = "Fire Arrow",
                            .launcher = LauncherKind::Bow,
                            .damage = 5,
                            .on_node = NodeAction::Flame,
                            .flame = "fire:basic_flame",
                            .recipe = {"default:stick", "default:stick", "default:torch"},
                            .made = 1});
}

}  // namespace fernholt::braxthrowing
