// The roof and floor blocks, the chimney pair and the recipes.
#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/plessit/plessit.h"
#include "games/Ashenvael/mods/stairs/stairs.h"

namespace ashenvael::plessit {

namespace {

using qv::Box;
using qv::NodeDef;
using qv::Server;
using qv::Vec3s;

// Registers roof tiles with their slopes and slabs, some decorative blocks, a chimney with an
// invisible twin, and the recipes. The setting kez_mode decides whether the blocks are registered;
// the recipes are registered either way, after them. The chimney and its twin each name the other
// in their right-click callback, so one tool switches the node back and forth. Names are plain
// strings throughout, so renaming a block means changing its recipe and its twin as well.
qv::NodeBox fixed(std::vector<Box> boxes) { return {.type = "fixed", .fixed = std::move(boxes)}; }

// The eye swaps a chimney with its invisible twin, keeping the facing.
std::function<std::optional<qv::ItemStack>(Server&, Vec3s, const qv::NodeInfo&, qv::ObjectHandle, qv::ItemStack,
                                           const qv::PointedThing&)>
eye_toggle(const char* other) {
  // Captures the bare pointer, not a copy of the text, so other must live as long as the node
  // definition; the callers pass string literals.
  return [other](Server& s, Vec3s pos, const qv::NodeInfo& node, qv::ObjectHandle, qv::ItemStack stack,
                 const qv::PointedThing&) -> std::optional<qv::ItemStack> {
    // Any other item in hand changes nothing. The stack goes back as it came, so the tool is not
    // used up.
    if (stack.name == "quivratools:eye") s.set_node(pos, {.name = other, .param2 = node.param2});
    return stack;
  };
}

// The red and blue tiles come before the loop that makes slopes and slabs, because those name the
// tiles as their recipe item.
void register_nodes(Server& server) {
  qv::Registry& reg = server.registry();
  const qv::Groups cracky1{{"cracky", 1}};
  reg.register_node("plessit:blue", {.description = "Blue Rooftile", .groups = cracky1, .tiles = {"plessit_blue.png"}});
  reg.register_node("plessit:red", {.description = "Red Rooftile", .groups = cracky1, .tiles = {"plessit_red.png"}});
  // sub serves three times: "red" is the subname, makes the recipe item plessit:red and the image
  // plessit_red.png. A new colour therefore needs a tile and a texture that follow this pattern.
  const struct {
    const char* sub;
    const char* stair;
    const char* slab;
  } roofs[] = {{"red", "Red Roof Slope", "Red Roof Slab"}, {"blue", "Blue Roof Slope", "Blue Roof Slab"}};
  // The roof pieces do not take over the groups of their tile: the tile is cracky, while slopes
  // and slabs are choppy and flammable and sound like wood.
  for (const auto& r : roofs)
    stairs::register_stair_and_slab(server,
                                    {.subname = r.sub,
                                     .recipe_item = std::string("plessit:") + r.sub,
                                     .groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}},
                                     .images = {std::string("plessit_") + r.sub + ".png"},
                                     .desc_stair = r.stair,
                                     .desc_slab = r.slab,
                                     .sounds = default_::node_sound_wood_defaults()});
  reg.register_node("plessit:brown",
                    {.description = "Brown Tile", .groups = cracky1, .tiles = {"plessit_browntile.png"}});
  reg.register_node("plessit:green",
                    {.description = "Green Tile", .groups = cracky1, .tiles = {"plessit_greentile.png"}});
  // Top, bottom and sides; the last tile is used for the remaining faces.
  reg.register_node("plessit:hedge",
                    {.description = "Hedge",
                     .groups = cracky1,
                     .tiles = {"plessit_hedge_top.png", "plessit_hedge_bottom.png", "plessit_hedge_side.png"}});
  // Three boxes stacked without gaps: a base plate from -0.5 to -0.4375, a body set in by 0.0625
  // on each side up to -0.0625, and a wider top up to 0.3125. Changing the height of one means
  // moving its neighbour too. Players walk through the chimney, as it is not walkable.
  reg.register_node("plessit:vent", {.description = "Chimney",
                                     .groups = cracky1,
                                     .drawtype = "nodebox",
                                     .tiles = {"plessit_hole.png", "plessit_hedge_bottom.png"},
                                     .paramtype = "light",
                                     .walkable = false,
                                     .node_box = fixed({{-0.5f, -0.5f, -0.5f, 0.5f, -0.4375f, 0.5f},
                                                        {-0.4375f, -0.4375f, -0.4375f, 0.4375f, -0.0625f, 0.4375f},
                                                        {-0.5f, -0.0625f, -0.5f, 0.5f, 0.3125f, 0.5f}}),
                                     .on_rightclick = eye_toggle("plessit:vent_invis")});
  // Has the same dig group and is just as passable as the chimney, so hiding it changes neither.
  // Its transparent texture is the one an empty armour stand's display uses.
  reg.register_node("plessit:vent_invis", {.groups = cracky1,
                                           .tiles = {"plate_armor_trans.png"},
                                           .paramtype = "light",
                                           .walkable = false,
                                           .on_rightclick = eye_toggle("plessit:vent")});
  // Six flat boxes, each 0.0625 high and lying on the bottom of the node, make an uneven outline.
  // They touch at their edges but do not overlap: the first ends at z 0.125, where the second
  // begins. Keep that when reshaping, since overlapping tops would lie in one plane.
  reg.register_node("plessit:stone", {.description = "Garden Stone",
                                      .groups = {{"cracky", 2}},
                                      .drawtype = "nodebox",
                                      .tiles = {"plessit_stone.png", "plessit_stone.png", "plessit_greentile.png"},
                                      .paramtype = "light",
                                      .node_box = fixed({{-0.25f, -0.5f, -0.1875f, 0.25f, -0.4375f, 0.125f},
                                                         {-0.1875f, -0.5f, 0.125f, 0.25f, -0.4375f, 0.1875f},
                                                         {-0.125f, -0.5f, 0.1875f, 0.1875f, -0.4375f, 0.25f},
                                                         {-0.1875f, -0.5f, -0.25f, 0.1875f, -0.4375f, -0.1875f},
                                                         {-0.3125f, -0.5f, -0.0625f, -0.25f, -0.4375f, 0.0625f},
                                                         {0.25f, -0.5f, 0, 0.3125f, -0.4375f, 0.125f}})});
}

void register_recipes(Server& server) {
  qv::CraftRegistry& crafts = server.crafts();
  const std::string stone = "default:stone", brick = "default:brick", dirt = "default:dirt", leaves = "default:leaves";
  // The empty middle column is part of the shape: four stones in two separate columns.
  crafts.register_craft(
      {.type = qv::CraftType::Shaped, .output = "plessit:vent", .recipe = {{stone, "", stone}, {stone, "", stone}}});
  // One pass for each colour: four bricks and two dyes give four tiles.
  for (const auto& [colour, dye] : {std::pair{"blue", "dye:blue"}, std::pair{"red", "dye:red"}})
    crafts.register_craft({.type = qv::CraftType::Shaped,
                           .output = std::string("plessit:") + colour + " 4",
                           .recipe = {{brick, dye, brick}, {brick, dye, brick}}});
  crafts.register_craft(
      {.type = qv::CraftType::Shaped, .output = "plessit:brown 4", .recipe = {{dirt, dirt}, {dirt, dirt}}});
  crafts.register_craft(
      {.type = qv::CraftType::Shaped, .output = "plessit:green 4", .recipe = {{leaves, leaves}, {leaves, leaves}}});
  // Shapeless, so a single cobble in any grid slot gives six stones.
  crafts.register_craft(
      {.type = qv::CraftType::Shapeless, .output = "plessit:stone 6", .items = {"default:cobble"}});
}

}  // namespace

void init(qv::ModContext& ctx) {
  // An unset kez_mode counts as false, so the blocks have to be switched on explicitly.
  if (ctx.server().settings().get_bool("kez_mode").value_or(false))
    register_nodes(ctx.server());
  else
    ctx.leaves_content_out();
  register_recipes(ctx.server());
}

}  // namespace ashenvael::plessit
