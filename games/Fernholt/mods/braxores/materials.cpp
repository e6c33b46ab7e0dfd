// The mod's nodes and craft items: ores and minerals, blocks, salt, lumps and ingots, and the
// geodes crystals, which place as a random one of their five shapes.
#include "builtin/game/item.h"
#include "games/Fernholt/mods/braxores/braxores.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxores {

namespace {

using qv::Groups;
namespace d = default_;

enum class Sounds { Base, Stone, Glass, Sand, Dirt };

// The return after the switch covers a value outside the enumerators, which a cast could produce;
// it gets the base set.
qv::NodeSounds sounds_of(Sounds s) {
  switch (s) {
    case Sounds::Base: return d::node_sound_defaults();
    case Sounds::Stone: return d::node_sound_stone_defaults();
    case Sounds::Glass: return d::node_sound_glass_defaults();
    case Sounds::Sand: return d::node_sound_sand_defaults();
    case Sounds::Dirt: return d::node_sound_dirt_defaults();
  }
  return d::node_sound_defaults();
}

// Turns "braxores:silver_lump" into "braxores_silver_lump.png". A name without a colon is kept
// whole, because npos + 1 wraps to 0.
std::string own_image(const std::string& name) { return "braxores_" + name.substr(name.find(':') + 1) + ".png"; }

struct CraftItemRow {
  const char* name;
  const char* description;
  Groups groups;
  const char* image = nullptr;  // null: its own image
};

// Salt is absent although the storage recipes use it as an item: it can be placed, so
// register_blocks registers it as a node.
const CraftItemRow kCraftItems[] = {
    {"braxores:rough_rock_lump", "Rough Rock Lump", {}},
    {"braxores:silver_lump", "Silver Lump", {}},
    {"braxores:silver_ingot", "Silver Ingot", {}},
    {"braxores:tin_lump", "Tin Lump", {}},
    {"braxores:tin_ingot", "Tin Ingot", {}},
    {"braxores:lead_lump", "Lead Lump", {}},
    {"braxores:lead_ingot", "Lead Ingot", {}},
    {"braxores:mithril_lump", "Mithril Lump", {}},
    {"braxores:mithril_ingot", "Mithril Ingot", {}},
    {"braxores:galvorn_ingot", "Galvorn Ingot", {{"forbidden", 1}}},
    {"braxores:tilkal_ingot", "Tilkal Ingot", {{"forbidden", 1}}},
    {"braxores:orc_steel_ingot", "Orc Steel Ingot", {}, "default_steel_ingot.png^[colorize:#00000055"},
    {"braxores:pearl", "Pearl", {}},
};

// A full-cube node of the stone: its own image, over a ground image when `over` is set.
struct BlockRow {
  const char* name;
  const char* description;
  Groups groups;
  qv::Drop drop;  // unset: itself
  Sounds sounds;
  const char* over = nullptr;  // the ground image under its own
  bool lets_light_in = false;
  int eat = 0;  // the use action eats it with this value
};

// Both names go into the item list of one drop entry, not into two entries, so they come together:
// pearl ore gives a pearl and its sand.
qv::Drop two_items(const char* a, const char* b) {
  qv::Drop drop;
  drop.items = {{.items = {a, b}}};
  return drop;
}

// The names are shared with the ore, recipe and stair tables, so a rename has to be carried
// through those too. The salt block's eat value of 9 matches its recipe: nine salts worth 1 each,
// so packing them changes no food value.
std::vector<BlockRow> block_rows() {
  const Groups c1{{"cracky", 1}}, c1l2{{"cracky", 1}, {"level", 2}};
  const Groups soft{{"snappy", 2}, {"cracky", 3}, {"oddly_breakable_by_hand", 3}};
  constexpr const char* stone = "default_stone.png";
  return {
      {"braxores:rough_rock", "Rough Rock", {{"cracky", 2}}, "braxores:rough_rock_lump", Sounds::Stone, stone},
      {"braxores:silver_ore", "Silver Ore", {{"cracky", 2}}, "braxores:silver_lump", Sounds::Stone, stone},
      {"braxores:tin_ore", "Tin Ore", {{"cracky", 3}}, "braxores:tin_lump", Sounds::Stone, stone},
      {"braxores:lead_ore", "Lead Ore", {{"cracky", 2}}, "braxores:lead_lump", Sounds::Stone, stone},
      {"braxores:mithril_ore", "Mithril Ore", {{"cracky", 1}}, "braxores:mithril_lump", Sounds::Stone, stone},
      {"braxores:limestone", "Limestone", {{"cracky", 3}, {"stone", 2}}, {}, Sounds::Stone},
      {"braxores:mineral_pearl", "Pearl Ore", soft, two_items("braxores:pearl", "default:sand"), Sounds::Sand,
       "default_sand.png", true},
      {"braxores:mineral_salt", "Salt Mineral", soft, two_items("braxores:salt", "default:dirt"), Sounds::Dirt,
       "default_dirt.png", true},
      {"braxores:tilkal", "Tilkal", {{"forbidden", 1}, {"very_hard", 1}, {"creative", 1}}, {}, Sounds::Base},
      {"braxores:marble", "Marble", {{"cracky", 3}}, {}, Sounds::Stone},
      {"braxores:silver_block", "Silver Block", c1l2, {}, Sounds::Stone},
      {"braxores:tin_block", "Tin Block", c1, {}, Sounds::Stone},
      {"braxores:lead_block", "Lead Block", c1, {}, Sounds::Stone},
      {"braxores:mithril_block", "Mithril Block", c1l2, {}, Sounds::Stone},
      {"braxores:galvorn_block", "Galvorn Block", {{"cracky", 1}, {"level", 2}, {"forbidden", 1}}, {}, Sounds::Stone},
      {"braxores:pearl_block", "Pearl Block", soft, {}, Sounds::Glass, "default_sand.png"},
      {"braxores:salt_block", "Salt Block", soft, {}, Sounds::Stone, "default_clay.png", false, 9},
  };
}

void register_blocks(qv::ModContext& ctx) {
  for (const BlockRow& r : block_rows()) {
    // The `^` lays the second image over the first: silver ore gets
    // "default_stone.png^braxores_silver_ore.png", while marble, with no ground image, gets
    // "braxores_marble.png".
    const std::string image = r.over ? std::string(r.over) + "^" + own_image(r.name) : own_image(r.name);
    qv::NodeDef def{.description = r.description,
                    .groups = r.groups,
                    .sounds = sounds_of(r.sounds),
                    .tiles = {image},
                    .paramtype = r.lets_light_in ? "light" : "",
                    .drop = r.drop};
    // An eat value of 0 leaves the use action unset, so the block is not food.
    if (r.eat) def.on_use = qv::builtin::item_eat(r.eat);
    // A refused row is logged and the loop goes on, so one bad definition does not keep the
    // remaining blocks from being registered.
    if (auto res = ctx.registry().register_node(r.name, std::move(def)); !res)
      ctx.server().log().error("braxores: " + res.error);
  }
  // Salt does not fit BlockRow: it is drawn like a plant, can be walked through, and shows the
  // same flat image in the inventory, in the hand and in the world. Using it eats it for 1;
  // placing it sets the node.
  ctx.registry().register_node("braxores:salt", {.description = "Salt",
                                                 .inventory_image = own_image("braxores:salt"),
                                                 .wield_image = own_image("braxores:salt"),
                                                 .groups = {{"fleshy", 3}, {"dig_immediate", 3}, {"flammable", 1}},
                                                 .sounds = sounds_of(Sounds::Base),
                                                 .on_use = qv::builtin::item_eat(1),
                                                 .drawtype = "plantlike",
                                                 .tiles = {own_image("braxores:salt")},
                                                 .paramtype = "light",
                                                 .walkable = false,
                                                 .sunlight_propagates = true});
  // The two older names resolve to limestone, so stacks and nodes that still carry them stay
  // valid.
  for (const char* old : {"braxores:limestone_ore", "braxores:limestone_lump"})
    ctx.registry().register_alias(old, "braxores:limestone");
}

// Boxes x1, y1, z1, x2, y2, z2; every crystal stands on the floor (y1 = -0.5).
using B = qv::Box;
// Index 0 holds shape 1. The coordinates are multiples of 1/16 of a node, within a cell that runs
// from -0.5 to 0.5 on each axis. The first box of a shape is its tallest crystal: in shape 1 it
// rises from -0.5 to 0.3125, which is 13/16 of the cell. The catalogue test pins the floor, the
// top of each shape and a count of 5 to 7 boxes.
const std::vector<qv::Box> kGeodesShapes[5] = {
    {B{-0.0625f, -0.5f, -0.0625f, 0.0625f, 0.3125f, 0.0625f}, B{-0.3125f, -0.5f, -0.25f, -0.1875f, 0.0f, -0.125f},
     B{0.1875f, -0.5f, -0.3125f, 0.3125f, -0.0625f, -0.1875f}, B{0.125f, -0.5f, 0.1875f, 0.25f, 0.125f, 0.3125f},
     B{-0.3125f, -0.5f, 0.125f, -0.1875f, -0.125f, 0.25f}},
    {B{-0.125f, -0.5f, -0.125f, 0.0625f, 0.5f, 0.0625f}, B{0.125f, -0.5f, -0.0625f, 0.25f, 0.1875f, 0.0625f},
     B{-0.375f, -0.5f, -0.0625f, -0.25f, 0.0625f, 0.0625f}, B{-0.0625f, -0.5f, 0.1875f, 0.0625f, 0.25f, 0.3125f},
     B{-0.0625f, -0.5f, -0.375f, 0.0625f, -0.0625f, -0.25f}, B{0.25f, -0.5f, 0.25f, 0.375f, -0.125f, 0.375f}},
    {B{-0.0625f, -0.5f, -0.0625f, 0.0625f, 0.5f, 0.0625f}, B{-0.25f, -0.5f, -0.25f, -0.125f, 0.25f, -0.125f},
     B{0.125f, -0.5f, 0.125f, 0.25f, 0.3125f, 0.25f}, B{0.125f, -0.5f, -0.3125f, 0.25f, 0.0f, -0.1875f},
     B{-0.3125f, -0.5f, 0.125f, -0.1875f, 0.0625f, 0.25f}, B{0.3125f, -0.5f, -0.0625f, 0.4375f, -0.1875f, 0.0625f},
     B{-0.4375f, -0.5f, -0.0625f, -0.3125f, -0.25f, 0.0625f}},
    {B{-0.0625f, -0.5f, -0.125f, 0.125f, 0.375f, 0.0625f}, B{0.1875f, -0.5f, 0.125f, 0.3125f, 0.0625f, 0.25f},
     B{-0.3125f, -0.5f, 0.0625f, -0.1875f, 0.125f, 0.1875f}, B{-0.25f, -0.5f, -0.3125f, -0.125f, -0.0625f, -0.1875f},
     B{0.1875f, -0.5f, -0.3125f, 0.3125f, -0.1875f, -0.1875f}},
    {B{0.0f, -0.5f, 0.0f, 0.125f, 0.5f, 0.125f}, B{-0.1875f, -0.5f, -0.1875f, -0.0625f, 0.3125f, -0.0625f},
     B{0.1875f, -0.5f, -0.25f, 0.3125f, 0.1875f, -0.125f}, B{-0.3125f, -0.5f, 0.125f, -0.1875f, 0.0625f, 0.25f},
     B{0.125f, -0.5f, 0.25f, 0.25f, -0.0625f, 0.375f}, B{-0.4375f, -0.5f, -0.375f, -0.3125f, -0.25f, -0.25f}},
};

// The number is not clamped here, unlike in geodes_shape, so callers must stay within 1 to 5, the
// shapes that register_geodes registers.
std::string geodes_name(int shape) { return "braxores:geodes_crystal_" + std::to_string(shape); }

// Places a random shape through the ordinary placement; hands back shape-1 crystals, one fewer
// when the placement took one.
std::optional<qv::ItemStack> place_geodes(qv::Server& s, qv::ItemStack stack, qv::ObjectHandle placer,
                                          const qv::PointedThing& pointed) {
  // Only this copy takes the random shape's name. The player's stack keeps the name of shape 1,
  // otherwise the crystals left in hand would change kind with each placement. With 5 in hand and
  // shape 3 drawn, a copy of 5 "braxores:geodes_crystal_3" is placed from, 4 are left, and 4 of
  // shape 1 are handed back.
  qv::ItemStack shaped = stack;
  shaped.name = geodes_name(static_cast<int>(s.random().random(1, 5)));
  const std::optional<qv::ItemStack> left = s.item_place_node(shaped, placer, pointed);
  // Only the count is taken from the result. When the placement hands back no stack, the count
  // stays as it was and nothing is used up.
  stack.count = left ? left->count : stack.count;
  // Once the last crystal is used, a truly empty stack is returned in place of a named one with a
  // count of 0.
  if (stack.count <= 0) return qv::ItemStack();
  return stack;
}

// Five nodes stand for one item. Shape 1 alone has a description and the random placement; the
// others are kept out of the creative inventory and drop shape 1, so crystals of any shape stack
// together once dug. All five share light, sounds and image and differ in their boxes.
void register_geodes(qv::ModContext& ctx) {
  for (int shape = 1; shape <= 5; ++shape) {
    qv::NodeDef def{.groups = {{"cracky", 3}, {"oddly_breakable_by_hand", 3}},
                    .light_source = 8,
                    .sounds = sounds_of(Sounds::Glass),
                    .drawtype = "nodebox",
                    .tiles = {"braxores_geodes_crystal.png"},
                    .paramtype = "light",
                    .is_ground_content = false,
                    .sunlight_propagates = true,
                    .alpha = 200,
                    .use_texture_alpha = "blend"};
    def.node_box.type = "fixed";
    def.node_box.fixed = geodes_shape(shape);
    // Shape 1 sets no drop and so drops itself, which is the item the other four point to.
    if (shape == 1) {
      def.description = "Geodes Crystal";
      def.on_place = qv::builtin::passing_click(place_geodes);
    } else {
      def.groups["not_in_creative_inventory"] = 1;
      def.drop = geodes_name(1);
    }
    ctx.registry().register_node(geodes_name(shape), std::move(def));
  }
}

}  // namespace

// Out-of-range numbers are pulled in, so 0 gives shape 1 and 9 gives shape 5. The reference points
// into a static table, so a caller may keep it.
const std::vector<qv::Box>& geodes_shape(int shape) { return kGeodesShapes[std::clamp(shape, 1, 5) - 1]; }

// A row without an image falls back to the one built from its name; orc steel names a tinted steel
// ingot instead. This step has to come before the stairs, whose rows name blocks registered here.
void register_materials(qv::ModContext& ctx) {
  for (const CraftItemRow& r : kCraftItems)
    ctx.registry().register_craftitem(
        r.name,
        {.description = r.description, .inventory_image = r.image ? r.image : own_image(r.name), .groups = r.groups});
  register_blocks(ctx);
  register_geodes(ctx);
}

}  // namespace fernholt::braxores
