// Cave mushroom plants and blocks, the mushpick and its recipe, and the "v7" decorations.
#include "games/Ashenvael/mods/doomshrooms/doomshrooms.h"

#include "engine/craft/craft.h"
#include "engine/mapgen/generation_queue.h"

namespace ashenvael::doomshrooms {

using qv::NodeDef;

namespace {

struct Plant {
  const char* name;
  const char* description;
  // Gives the plant the light kGlow and also the lower alpha of 100 instead of 255.
  bool glows;
};
constexpr Plant kPlants[] = {
    {"doomshrooms:mini", "Mini Mushroom", false},
    {"doomshrooms:mini2", "Mini Glowing Mushroom", true},
    {"doomshrooms:tall", "Tall Mushroom", false},
    {"doomshrooms:tall2", "Mushroom Cluster", false},
};

// A full cube with its own images for top, bottom and sides. Stalks use the same image at both
// ends, caps use the top image on the sides too.
struct Block {
  const char* name;
  const char* description;
  const char* top;
  const char* bottom;
  const char* side;
  // Decides both the light and the "light" paramtype; a block that does not glow has neither.
  bool glows;
};
constexpr Block kBlocks[] = {
    {"doomshrooms:stalk", "Mushroom Stalk", "doomshrooms_stalk_base.png", "doomshrooms_stalk_base.png",
     "doomshrooms_stalk.png", false},
    {"doomshrooms:stalk2", "Glowing Mushroom Stalk", "doomshrooms_stalk_base2.png", "doomshrooms_stalk_base2.png",
     "doomshrooms_stalk2.png", true},
    {"doomshrooms:cap", "Mushroom Cap", "doomshrooms_cap_top.png", "doomshrooms_cap_bottom.png",
     "doomshrooms_cap_top.png", false},
    {"doomshrooms:cap2", "Glowing Mushroom Cap", "doomshrooms_cap_top2.png", "doomshrooms_cap_bottom2.png",
     "doomshrooms_cap_top2.png", true},
};

// Ties one plant to the ground node and the biome it grows in. The plant's name serves as the
// decoration's name as well as the node it places.
struct Deco {
  const char* plant;
  const char* place_on;
  const char* biome;
};
// The glowing plant "doomshrooms:mini2" has no row, so it is not placed on new land.
constexpr Deco kDecorations[] = {
    {"doomshrooms:mini", "default:dirt_with_grass", "deciduous_forest"},
    {"doomshrooms:tall2", "default:dirt_with_grass2", "coniferous_forest"},
    {"doomshrooms:tall", "default:dirt_with_grass2", "coniferous_forest"},
};

// "doomshrooms:mini" → "doomshrooms_mini.png"
std::string image_of(const char* name) { return std::string(name).replace(11, 1, "_") + ".png"; }

NodeDef plant(const Plant& p) {
  // image_of replaces the character at index 11, the colon after the eleven letters of
  // "doomshrooms". It therefore fits only names with this mod's prefix.
  const std::string image = image_of(p.name);
  return {.description = p.description, .inventory_image = image, .wield_image = image,
          .groups = {{"oddly_breakable_by_hand", 3}}, .light_source = p.glows ? kGlow : 0, .drawtype = "plantlike",
          .tiles = {image}, .paramtype = "light", .walkable = false, .sunlight_propagates = true,
          .selection_box = {.type = "fixed", .fixed = {{-0.3f, -0.5f, -0.3f, 0.3f, 0, 0.3f}}},
          .alpha = p.glows ? 100 : 255};
}

// The three tiles go in the order top, bottom, side, and the last one covers the remaining four
// faces.
NodeDef block(const Block& b) {
  return {.description = b.description, .groups = {{"choppy", 1}}, .light_source = b.glows ? kGlow : 0,
          .tiles = {b.top, b.bottom, b.side}, .paramtype = b.glows ? "light" : ""};
}

// Registers the pickaxe together with its recipe. The only dig time is for cracky 3, so nodes
// rated cracky 1 or 2 cannot be dug with it.
void register_tool(qv::ModContext& ctx) {
  ctx.registry().register_tool(
      "doomshrooms:mushpick",
      {.description = "Mushpick", .inventory_image = "doomshrooms_mushpick.png",
       .tool_capabilities = qv::ToolCapabilities{
           .full_punch_interval = 1.2f,
           .max_drop_level = 0,
           .groupcaps = {{"cracky", {.times = {{3, 1.35f}}, .uses = 15, .maxlevel = 1}}},
           .damage_groups = {{"fleshy", 3}}}});
  // Three mini mushrooms form the head, with two sticks in the middle column as the handle. Any
  // item of the group "stick" will do.
  ctx.server().crafts().register_craft({.output = "doomshrooms:mushpick",
                                        .recipe = {{"doomshrooms:mini", "doomshrooms:mini", "doomshrooms:mini"},
                                                   {"", "group:stick", ""},
                                                   {"", "group:stick", ""}}},
                                       ctx.mod_name());
}

// All rows share the same density and height and differ only in plant, ground and biome.
void register_decorations(qv::Server& s) {
  for (const Deco& d : kDecorations)
    s.mapgen().register_decoration({.name = d.plant, .deco_type = "simple", .place_on = {d.place_on}, .sidelen = 16,
                                    .fill_ratio = 0.005f, .biomes = {d.biome}, .decoration = {d.plant}, .height = 1});
}

}  // namespace

// The nodes are registered ahead of the recipe and the decorations that name them.
void init(qv::ModContext& ctx) {
  for (const Plant& p : kPlants) ctx.registry().register_node(p.name, plant(p));
  for (const Block& b : kBlocks) ctx.registry().register_node(b.name, block(b));
  register_tool(ctx);
  // With any other generator the nodes, the tool and the recipe still exist; only the natural
  // growth is left out.
  if (ctx.server().generation_queue().settings().mg_name() == "v7") register_decorations(ctx.server());
}

}  // namespace ashenvael::doomshrooms
