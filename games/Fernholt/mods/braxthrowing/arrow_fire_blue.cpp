// The blue fire arrow: as the fire arrow, with blue fire; it shares the fire arrow's description.
#include "games/Fernholt/mods/braxthrowing/projectile.h"

namespace fernholt::braxthrowing {

void register_arrow_fire_blue(qv::ModContext& ctx) {
  register_ammunition(ctx, {.item = "braxthrowing:arrow_fire_blue",
                            .description = "Fire Arrow",
                            .launcher = LauncherKind::Bow,
                            .damage = 20,
                            .on_node = NodeAction::Flame,
                            .flame = "braxother:blue_flame",
                            .recipe = {"default:stick", "default:stick", "braxblocks:elf_torch"},
                            .made = 1,
                            .forbidden = true});
}

}  // namespace fernholt::braxthrowing
