// Start-up of the launchers mod: the light node, the launchers, the ammunition kinds in their
// order, then the throwing axes.
#include "games/Fernholt/mods/braxthrowing/projectile.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxthrowing {

namespace {

constexpr float kLightLife = 10;  // seconds: a light left behind goes at the next run

void register_light(qv::ModContext& ctx) {
  qv::NodeDef light{.groups = {{"not_in_creative_inventory", 1}},
                    .light_source = default_::kLightMax - 4,
                    .drawtype = "airlike",
                    .tiles = {"braxthrowing_empty.png"},
                    .paramtype = "light",
                    .sunlight_propagates = true};
  light.selection_box.type = "fixed";
  light.selection_box.fixed = {{0, 0, 0, 0, 0, 0}};
  ctx.registry().register_node(kLight, std::move(light));
  ctx.server().register_periodic_handler(
      {.label = "Projectile light removal",
       .nodenames = {kLight},
       .interval = kLightLife,
       .chance = 1,
       .catch_up = false,
       .action = [](qv::Server& s, qv::Vec3s pos, const qv::NodeInfo&, int, int) { s.set_node(pos, {"air"}); }});
}

}  // namespace

void init(qv::ModContext& ctx) {
  register_light(ctx);
  register_launchers(ctx);
  register_arrow(ctx);
  register_arrow_mithril(ctx);
  register_arrow_fire(ctx);
  register_arrow_fire_blue(ctx);
  register_arrow_magical(ctx);
  register_bolt(ctx);
  register_bolt_mithril(ctx);
  register_bolt_fire(ctx);
  register_axes(ctx);
}

}  // namespace fernholt::braxthrowing
