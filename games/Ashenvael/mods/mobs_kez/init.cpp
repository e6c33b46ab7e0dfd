// Start-up of the roster: nothing at all unless `kez_mode` is true; then the kinds in their
// modules' order with their eggs and death patterns, the projectiles, items, chests and effects,
// and the spawn rules last.
#include "games/Ashenvael/mods/mobs_kez/internal.h"

namespace ashenvael::mobs_kez {

void init(qv::ModContext& ctx) {
  if (!ctx.settings().get_bool(kSetting).value_or(false)) {
    ctx.leaves_content_out();
    return;
  }
  for (Kind& k : roster()) {
    if (k.death) k.def.on_die = death_callback(*k.death);
    mobs::register_mob(ctx, k.name, std::move(k.def));
    if (k.egg) mobs::register_egg(ctx, k.name, k.egg->description, k.egg->image, 1);
  }
  register_projectiles(ctx);
  register_items(ctx);
  register_effects(ctx);
  register_spawns(ctx);
}

}  // namespace ashenvael::mobs_kez
