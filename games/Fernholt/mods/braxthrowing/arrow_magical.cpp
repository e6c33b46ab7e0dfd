// The magical arrow: it wounds nobody and carries its shooter to where it lands.
#include "games/Fernholt/mods/braxthrowing/projectile.h"

namespace fernholt::braxthrowing {

void register_arrow_magical(qv::ModContext& ctx) {
  register_ammunition(ctx, {.item = "braxthrowing:arrow_magical",
                            .description = "Magical Arrow",
                            .launcher = LauncherKind::Bow,
                            .damage = 0,
                            .on_node = NodeAction::Carry,
                            .recipe = {"default:stick", "default:stick", "default:mese"},
                            .made = 1,
                            .forbidden = true});
}

}  // namespace fernholt::braxthrowing
