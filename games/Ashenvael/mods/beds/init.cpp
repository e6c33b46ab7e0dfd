// The game's two beds and their fuel values and aliases.
#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/beds/parts.h"

namespace ashenvael::beds {

namespace {

using qv::Box;

// The mattress stops at -0.4375 behind the foot board and at 0.4375 before the head board, but
// reaches the node border on the inner sides, so the two halves join without a gap. Its top is at
// -0.0625 in both; change one half and the other must follow.
BedDef fancy_bed() {
  // The side rails run the full length of a node, from -0.5 to 0.5 along z, so the same two boxes
  // serve both halves and form one unbroken rail.
  const Box rail_l{-0.5f, -0.375f, -0.5f, -0.4375f, -0.125f, 0.5f}, rail_r{0.4375f, -0.375f, -0.5f, 0.5f, -0.125f, 0.5f};
  return {.description = "Fancy Bed",
          .inventory_image = "beds_bed_fancy.png",
          .wield_image = "beds_bed_fancy.png",
          .tiles_bottom = {"beds_bed_top1.png", "default_wood.png", "beds_bed_side1.png",
                           "beds_bed_side1.png^[transformFX", "default_wood.png", "beds_bed_foot.png"},
          .tiles_top = {"beds_bed_top2.png", "default_wood.png", "beds_bed_side2.png",
                        "beds_bed_side2.png^[transformFX", "beds_bed_head.png", "default_wood.png"},
          .nodebox_bottom = {{-0.5f, -0.5f, -0.5f, -0.375f, -0.065f, -0.4375f},
                             {0.375f, -0.5f, -0.5f, 0.5f, -0.065f, -0.4375f},
                             {-0.5f, -0.375f, -0.5f, 0.5f, -0.125f, -0.4375f},
                             rail_l,
                             rail_r,
                             {-0.4375f, -0.3125f, -0.4375f, 0.4375f, -0.0625f, 0.5f}},
          .nodebox_top = {{-0.5f, -0.5f, 0.4375f, -0.375f, 0.1875f, 0.5f},
                          {0.375f, -0.5f, 0.4375f, 0.5f, 0.1875f, 0.5f},
                          {-0.5f, 0, 0.4375f, 0.5f, 0.125f, 0.5f},
                          {-0.5f, -0.375f, 0.4375f, 0.5f, -0.125f, 0.5f},
                          rail_l,
                          rail_r,
                          {-0.4375f, -0.3125f, -0.5f, 0.4375f, -0.0625f, 0.4375f}},
          .selectionbox = {-0.5f, -0.5f, -0.5f, 0.5f, 0.06f, 1.5f},
          .recipe = {{"", "", "group:stick"},
                     {"wool:green", "wool:green", "wool:white"},
                     {"group:wood", "group:wood", "group:wood"}}};
}

// Both halves are the same plain box, 0.56 high, with its top at 0.06. lay_down puts the player at
// 0.07 above the bottom's position, just over this surface. The transparent tile comes fifth on
// the bottom and sixth on the top, the two faces where the halves meet.
BedDef simple_bed() {
  const Box whole{-0.5f, -0.5f, -0.5f, 0.5f, 0.06f, 0.5f};
  return {.description = "Simple Bed",
          .inventory_image = "beds_bed.png",
          .wield_image = "beds_bed.png",
          .tiles_bottom = {"beds_bed_top_bottom.png^[transformR90", "default_wood.png", "beds_bed_side_bottom_r.png",
                           "beds_bed_side_bottom_r.png^[transformfx", "beds_transparent.png",
                           "beds_bed_side_bottom.png"},
          .tiles_top = {"beds_bed_top_top.png^[transformR90", "default_wood.png", "beds_bed_side_top_r.png",
                        "beds_bed_side_top_r.png^[transformfx", "beds_bed_side_top.png", "beds_transparent.png"},
          .nodebox_bottom = {whole},
          .nodebox_top = {whole},
          .selectionbox = {-0.5f, -0.5f, -0.5f, 0.5f, 0.06f, 1.5f},
          .recipe = {{"wool:green", "wool:green", "wool:white"}, {"group:wood", "group:wood", "group:wood"}}};
}

}  // namespace

// register_bed appends "_bottom" and "_top" to the names given here, so "beds:bed" becomes the
// "beds:bed_bottom" that the aliases and the fuel list refer to. Changing a base name means
// changing those strings as well.
void init(qv::ModContext& ctx) {
  register_bed(ctx, "beds:bed_fancy", fancy_bed());
  register_bed(ctx, "beds:bed", simple_bed());
  ctx.registry().register_alias("beds:bed_bottom_red", "beds:bed_bottom");
  ctx.registry().register_alias("beds:bed_top_red", "beds:bed_top");
  // Only the bottoms get a burn time, because the bottom is the item that crafting and digging
  // give. The simple bed burns for 12 seconds, the fancy one for 13.
  for (auto [item, seconds] : {std::pair{"beds:bed_bottom", 12.0f}, std::pair{"beds:bed_fancy_bottom", 13.0f}})
    ctx.server().crafts().register_craft({.type = qv::CraftType::Fuel, .input = item, .burntime = seconds},
                                         ctx.mod_name());
  // Registers the event handlers that load the saved spawns, respawn players at their beds and
  // react to the bed form.
  init_spawn(ctx);
}

}  // namespace ashenvael::beds
