// Water, river water and lava, each a source and a flowing node; and the torch, one node that
// stands on floors, hangs on walls and under ceilings by its wall-mounted boxes.
#include "games/Fernholt/mods/default/catalogue.h"

namespace fernholt::default_ {

namespace {

using qv::Box;
using qv::Groups;
using qv::NodeDef;
using qv::Tile;

Tile animated(const char* image, float length, bool backface_culling = true) {
  Tile t(image);
  t.animation = qv::TileAnimation{.type = "vertical_frames", .aspect_w = 16, .aspect_h = 16, .length = length};
  t.backface_culling = backface_culling;
  return t;
}

struct LiquidRow {
  const char* source;
  const char* source_desc;
  const char* flowing;
  const char* flowing_desc;
  const char* source_image;
  float source_length;
  const char* still_image;
  const char* flowing_image;
  float flowing_length;
  int viscosity;
  bool renewable;
  int range;
  int alpha;
  int light;
  int damage;
  NodeDef::Color tint;
  bool ground_content;
  Groups groups;
  Groups flowing_extra;
};

NodeDef::Color color(int a, int r, int g, int b) {
  return {static_cast<uint8_t>(a), static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

}  // namespace

std::vector<NodeDef> liquid_nodes() {
  const Groups water{{"water", 3}, {"liquid", 3}, {"puts_out_fire", 1}};
  Groups sea = water;
  sea["freezes"] = 1;
  const Groups lava{{"lava", 3}, {"liquid", 2}, {"hot", 3}, {"igniter", 1}};
  const LiquidRow rows[] = {
      {"default:water_source", "Water Source", "default:water_flowing", "Flowing Water",
       "default_water_source_animated.png", 2.0f, "default_water.png", "default_water_flowing_animated.png", 0.8f,
       kWaterVisc, true, 8, kWaterAlpha, 0, 0, color(64, 100, 100, 200), true, sea,
       {{"melt_around", 1}}},
      {"default:river_water_source", "River Water Source", "default:river_water_flowing", "Flowing River Water",
       "default_river_water_source_animated.png", 2.0f, "default_river_water.png",
       "default_river_water_flowing_animated.png", 0.8f, kWaterVisc, false, 2, kWaterAlpha, 0, 0,
       color(120, 30, 76, 90), false, water, {}},
      {"default:lava_source", "Lava Source", "default:lava_flowing", "Flowing Lava", "default_lava_source_animated.png",
       3.0f, "default_lava.png", "default_lava_flowing_animated.png", 3.3f, kLavaVisc, false, 8, 255, kLightMax - 1, 8,
       color(192, 255, 64, 0), true, lava, {}},
  };
  std::vector<NodeDef> out;
  for (const LiquidRow& r : rows) {
    NodeDef common{.groups = r.groups, .light_source = r.light, .paramtype = "light", .walkable = false,
                   .pointable = false, .diggable = false, .buildable_to = true,
                   .is_ground_content = r.ground_content, .damage_per_second = r.damage, .drowning = 1,
                   .liquid_alternative_flowing = r.flowing, .liquid_alternative_source = r.source,
                   .liquid_viscosity = r.viscosity, .liquid_renewable = r.renewable, .liquid_range = r.range,
                   .post_effect_color = r.tint, .alpha = r.alpha, .drop = ""};
    NodeDef source = common;
    source.name = r.source;
    source.description = r.source_desc;
    source.drawtype = "liquid";
    source.liquidtype = "source";
    source.tiles = {animated(r.source_image, r.source_length)};
    source.special_tiles = {animated(r.source_image, r.source_length, false)};
    NodeDef flowing = common;
    flowing.name = r.flowing;
    flowing.description = r.flowing_desc;
    flowing.drawtype = "flowingliquid";
    flowing.liquidtype = "flowing";
    flowing.paramtype2 = "flowingliquid";
    flowing.groups["not_in_creative_inventory"] = 1;
    for (const auto& [g, v] : r.flowing_extra) flowing.groups[g] = v;
    flowing.tiles = {r.still_image};
    flowing.special_tiles = {animated(r.flowing_image, r.flowing_length, false), animated(r.flowing_image, r.flowing_length)};
    out.push_back(std::move(source));
    out.push_back(std::move(flowing));
  }
  return out;
}

void register_torch(qv::ModContext& ctx) {
  const auto tile = [](const char* image) { return animated(image, 5.0f); };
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
  if (auto r = ctx.registry().register_node("default:torch", std::move(torch)); !r)
    ctx.server().log().error("default: " + r.error);
}

}  // namespace fernholt::default_
