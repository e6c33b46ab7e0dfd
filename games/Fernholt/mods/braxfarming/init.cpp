// The crop framework: growth by light on wet soil, seed and spore placing, the hoe.
#include "games/Fernholt/mods/braxfarming/braxfarming.h"

#include <algorithm>

#include "builtin/game/crops.h"
#include "games/Fernholt/mods/farming/farming.h"

namespace fernholt::braxfarming {

namespace crops = qv::builtin::crops;
using qv::ItemStack;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;
using qv::Vec3s;

void add_plant(qv::ModContext& ctx, PlantGrowth growth, float interval, int chance) {
  // Copied because the handler needs the names for itself while the whole growth moves into its
  // action. The label reads full_grown before that move, since braced initialisers run in the
  // order written; keep the action behind it.
  std::vector<std::string> names = growth.stages;
  ctx.server().register_periodic_handler(
      {.label = "Grow " + growth.full_grown, .nodenames = std::move(names), .interval = interval, .chance = chance,
       .action = [g = std::move(growth)](Server& s, Vec3s pos, const qv::NodeInfo& node, int, int) {
         grow_step(s, pos, node, g);
       }});
}

void grow_step(Server& server, Vec3s pos, const qv::NodeInfo& node, const PlantGrowth& growth) {
  const auto wet = server.registry().content_id("farming:soil_wet");
  // An unregistered wet soil node or an unknown cell below counts as dry, so the plant waits
  // instead of failing.
  if (!wet || !crops::wet_soil_below(server, pos, *wet).value_or(false)) return;
  const auto light = crops::light_now(server, pos);
  if (!light || !crops::light_allows_growth(server, *light)) return;
  const auto at = std::find(growth.stages.begin(), growth.stages.end(), node.name);
  if (at == growth.stages.end()) return;
  // Past the last stage the full-grown node follows: potato_1 becomes potato_2, and potato_2,
  // having no successor in the list, becomes potato_3, both written with shape 40.
  const auto next = std::next(at);
  server.set_node(pos, {next == growth.stages.end() ? growth.full_grown : *next, 0, growth.shape});
}

std::optional<ItemStack> place_seed(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pointed,
                                    const std::string& plant, uint8_t shape) {
  // The minimum of 2 keeps seeds off ground whose soil value is 1.
  return crops::place_seed(server, std::move(stack), placer, pointed, plant,
                           {.min_ground_level = 2, .param2 = shape, .record_violation = true});
}

std::optional<ItemStack> place_spore(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pointed,
                                     const std::string& plant, uint8_t shape) {
  // Differs from place_seed in the ground group alone; the level, shape and reporting rules are
  // the same.
  return crops::place_seed(server, std::move(stack), placer, pointed, plant,
                           {.ground_group = "fungi", .min_ground_level = 2, .param2 = shape, .record_violation = true});
}

std::optional<ItemStack> hoe_on_use(Server& server, ItemStack stack, ObjectHandle user, const PointedThing& pointed,
                                    int uses) {
  return farming::hoe_on_use(server, std::move(stack), user, pointed, uses);
}

void init(qv::ModContext& ctx) {
  // Both farming mods hold the same hoe action.
  ctx.server().state<farming::FarmingState>().hoe_on_use = hoe_on_use;
  // Crops come before the recipes, which name the seeds, harvests and cooked foods registered by
  // these two calls. Corn goes first, but its food item is added by register_crops together with
  // the others.
  register_corn(ctx);
  register_crops(ctx);
  register_recipes(ctx);
  register_mushrooms(ctx);
  register_kitchen(ctx);
}

}  // namespace fernholt::braxfarming
