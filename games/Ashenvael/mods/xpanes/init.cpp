// The panes: the connected pane node, its recipe and the mod's own two panes.
#include "games/Ashenvael/mods/xpanes/xpanes.h"

#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::xpanes {

namespace {

// Builds thin panes that join their neighbours. register_pane turns a PaneDef into a node whose
// box comes from pane_box, then adds the recipe; init sends the mod's own panes through the same
// function. Panes find each other by the `pane` group, which register_pane sets and also lists in
// connects_to.
constexpr float kHalf = 1.0f / 32;  // half the pane's thickness

// material fills all six slots of the recipe; image serves as both the pane's face and its
// inventory picture.
struct OwnPane {
  const char* name;
  const char* description;
  const char* image;
  qv::Groups groups;
  const char* material;
};

const OwnPane kOwnPanes[] = {
    {.name = "pane", .description = "Glass Pane", .image = "default_glass.png",
     .groups = {{"snappy", 2}, {"cracky", 3}, {"oddly_breakable_by_hand", 3}}, .material = "default:glass"},
    {.name = "bar", .description = "Iron Bars", .image = "xpanes_bar.png", .groups = {{"cracky", 2}},
     .material = "default:steel_ingot"},
};

}  // namespace

// The post is 1/16 wide, from -1/32 to 1/32. Each arm starts at the post's face and runs to the
// node's edge: front covers z from -1/2 to -1/32, back the opposite side, left and right the same
// along x. Arms meet the post without overlapping it.
qv::NodeBox pane_box() {
  qv::NodeBox box{.type = "connected", .fixed = {{-kHalf, -0.5f, -kHalf, kHalf, 0.5f, kHalf}}};
  box.connect["front"] = {{-kHalf, -0.5f, -0.5f, kHalf, 0.5f, -kHalf}};
  box.connect["back"] = {{-kHalf, -0.5f, kHalf, kHalf, 0.5f, 0.5f}};
  box.connect["left"] = {{-0.5f, -0.5f, -kHalf, -kHalf, 0.5f, kHalf}};
  box.connect["right"] = {{kHalf, -0.5f, -kHalf, 0.5f, 0.5f, kHalf}};
  return box;
}

bool register_pane(qv::Server& server, const std::string& name, PaneDef def) {
  const std::string full = "xpanes:" + name;
  qv::Groups groups = def.groups;
  // Overrides any `pane` rating the caller gave.
  groups["pane"] = 1;
  std::vector<qv::Tile> tiles = def.tiles;
  // Explicit tiles win; otherwise the first texture becomes the only tile.
  if (tiles.empty() && !def.textures.empty()) tiles = {def.textures[0]};
  // An empty wield image falls back to the inventory image. Both boxes are the same, so the
  // outline a player points at follows the arms.
  qv::NodeDef node{
      .description = def.description,
      .inventory_image = def.inventory_image,
      .wield_image = def.wield_image.empty() ? def.inventory_image : def.wield_image,
      .groups = groups,
      .sounds = def.sounds.empty() ? default_::node_sound_glass_defaults() : def.sounds,
      .drawtype = "nodebox",
      .tiles = tiles,
      .paramtype = "light",
      .is_ground_content = false,
      .sunlight_propagates = true,
      .node_box = pane_box(),
      .selection_box = pane_box(),
      .connects_to = {"group:pane", "group:stone", "group:glass", "group:wood", "group:tree"},
      .connect_sides = {"left", "right", "front", "back"},
  };
  // The node goes first: if it is refused, the function returns before a recipe for it can be
  // added.
  if (auto r = server.registry().register_node(":" + full, std::move(node)); !r) {
    server.log().error("xpanes: " + r.error);
    return false;
  }
  // The output string carries the count, as in `xpanes:pane 16`.
  if (!def.recipe.empty())
    server.crafts().register_craft({.output = full + " " + std::to_string(kRecipeYield), .recipe = def.recipe},
                                   server.current_modname());
  return true;
}

// Two rows of three, so six glass or six steel ingots make 16 panes. A refused pane is logged by
// register_pane and the loop goes on to the next.
void init(qv::ModContext& ctx) {
  for (const OwnPane& p : kOwnPanes) {
    const std::string m = p.material;
    register_pane(ctx.server(), p.name,
                  {.description = p.description, .textures = {p.image, p.image, "xpanes_space.png"},
                   .inventory_image = p.image, .groups = p.groups,
                   .recipe = {{m, m, m}, {m, m, m}}});
  }
}

}  // namespace ashenvael::xpanes
