// Water, river water and lava, each a source and a flowing node; and the torch, one node that
// stands on floors, hangs on walls and under ceilings by its wall-mounted boxes.
#include "builtin/game/liquids.h"
#include "games/Fernholt/mods/default/catalogue.h"

namespace fernholt::default_ {

namespace {

using qv::Box;
using qv::Groups;
using qv::NodeDef;

}  // namespace

// Builds the six liquid nodes, a source and its flowing partner for each row, for node_catalogue
// to append last. Nothing is registered here.
std::vector<NodeDef> liquid_nodes() {
  const Groups water{{"water", 3}, {"liquid", 3}, {"puts_out_fire", 1}};
  // Only ordinary water gets the freezes group. River water uses the plain set, and it gets no
  // FreezeMelt target below either, so group and target stay in step.
  Groups sea = water;
  sea["freezes"] = 1;
  // What stands in common is written once for both nodes of a pair; the other fields name or draw
  // one of the two. River water differs from ordinary water in more than its images: it does not
  // renew and has a range of 2 where the other has 8.
  const qv::builtin::LiquidPairDef rows[] = {
      {.source = "default:water_source", .source_description = "Water Source", .flowing = "default:water_flowing",
       .flowing_description = "Flowing Water", .source_image = "default_water_source_animated.png",
       .still_image = "default_water.png", .flowing_image = "default_water_flowing_animated.png",
       .common = {.groups = sea, .is_ground_content = true, .liquid_viscosity = kWaterVisc, .liquid_renewable = true,
                  .liquid_range = 8, .post_effect_color = {64, 100, 100, 200}, .alpha = kWaterAlpha},
       .flowing_groups = {{"melt_around", 1}}},
      {.source = "default:river_water_source", .source_description = "River Water Source",
       .flowing = "default:river_water_flowing", .flowing_description = "Flowing River Water",
       .source_image = "default_river_water_source_animated.png", .still_image = "default_river_water.png",
       .flowing_image = "default_river_water_flowing_animated.png",
       .common = {.groups = water, .is_ground_content = false, .liquid_viscosity = kWaterVisc,
                  .liquid_renewable = false, .liquid_range = 2, .post_effect_color = {120, 30, 76, 90},
                  .alpha = kWaterAlpha}},
      {.source = "default:lava_source", .source_description = "Lava Source", .flowing = "default:lava_flowing",
       .flowing_description = "Flowing Lava", .source_image = "default_lava_source_animated.png",
       .still_image = "default_lava.png", .flowing_image = "default_lava_flowing_animated.png",
       .source_length = 3.0f, .source_inside_length = 3.0f, .flowing_inside_length = 3.3f, .flowing_length = 3.3f,
       .common = {.groups = {{"lava", 3}, {"liquid", 2}, {"hot", 3}, {"igniter", 1}}, .light_source = kLightMax - 1,
                  .is_ground_content = true, .damage_per_second = 8, .liquid_viscosity = kLavaVisc,
                  .liquid_renewable = false, .liquid_range = 8, .post_effect_color = {192, 255, 64, 0},
                  .alpha = 255}},
  };
  std::vector<NodeDef> out;
  for (const auto& row : rows) {
    auto [source, flowing] = qv::builtin::make_liquid_pair(row);
    // Water freezes into ice where it stands and into snow where it flows.
    if (row.source == "default:water_source") {
      // Both targets must be set before the nodes are moved into the list. They are the
      // counterpart of odd_nodes, where ice melts to a water source and the snow layer to flowing
      // water.
      source.ext.set(FreezeMelt{"default:ice"});
      flowing.ext.set(FreezeMelt{"default:snow"});
    }
    // The source goes ahead of its flowing node, and init_nodes registers them in that order.
    out.push_back(std::move(source));
    out.push_back(std::move(flowing));
  }
  return out;
}

// Stands outside the catalogue and is called by init_nodes after it, so the default image name
// that node_catalogue fills in never reaches the torch; it has to list its own tiles.
void register_torch(qv::ModContext& ctx) {
  // One place for the animation length, so the three faces of the torch keep the same 5.0.
  const auto tile = [](const char* image) { return qv::builtin::animated_tile(image, 5.0f); };
  // The drawn stick is 0.125 wide and 0.5625 long: from -0.5 to 0.0625 on a floor, from -0.0625 to
  // 0.5 under a ceiling. On a wall it sits against the low x side, from -0.5 to -0.375. The
  // selection boxes follow the same three cases but are wider, 0.5 across on floor and ceiling, so
  // that the thin stick is easy to point at.
  NodeDef torch{
      .description = "Torch",
      .inventory_image = "default_torch_inv.png",
      .wield_image = "default_torch_inv.png",
      .wield_scale = {1, 1, 1.25f},
      .groups = {{"choppy", 2}, {"dig_immediate", 3}, {"flammable", 1}, {"attached_node", 1}, {"hot", 2}},
      .light_source = kLightMax - 1,
      .sounds = node_sound_wood_defaults(),
      .drawtype = "nodebox",
      .tiles = {tile("default_torch_top.png"), tile("default_torch_bottom.png"), tile("default_torch_side.png")},
      .paramtype = "light",
      .paramtype2 = "wallmounted",
      .walkable = false,
      .is_ground_content = false,
      .sunlight_propagates = true,
      .node_box = {.type = "wallmounted",
                   .wall_top = {Box{-0.0625f, -0.0625f, -0.0625f, 0.0625f, 0.5f, 0.0625f}},
                   .wall_bottom = {Box{-0.0625f, -0.5f, -0.0625f, 0.0625f, 0.0625f, 0.0625f}},
                   .wall_side = {Box{-0.5f, -0.5f, -0.0625f, -0.375f, 0.0625f, 0.0625f}}},
      // The wall box's x bounds come high first; the registry puts the corners in order.
      .selection_box = {.type = "wallmounted",
                        .wall_top = {Box{-0.25f, -0.0625f, -0.25f, 0.25f, 0.5f, 0.25f}},
                        .wall_bottom = {Box{-0.25f, -0.5f, -0.25f, 0.25f, 0.0625f, 0.25f}},
                        .wall_side = {Box{-0.25f, -0.5f, -0.25f, -0.5f, 0.0625f, 0.25f}}},
  };
  // A refused registration is logged and start-up goes on without the torch.
  if (auto r = ctx.registry().register_node("default:torch", std::move(torch)); !r)
    ctx.server().log().error("default: " + r.error);
}

}  // namespace fernholt::default_
