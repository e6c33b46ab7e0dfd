// The realm's roof slopes: a slope and a corner for each material, with their two recipes.
#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/quivra_mapgen/node_helpers.h"
#include "games/Ashenvael/mods/quivra_mapgen/quivra_mapgen.h"

namespace ashenvael::quivra_mapgen {

// Registers two nodes and two shaped recipes per call. The slope and its corner share tiles,
// groups and orientation settings; only the name, description, mesh, boxes and recipe vary, so
// those five live in the local table and the loop fills in the rest.
void register_slope(qv::Server& server, const std::string& name, const std::string& desc, std::vector<qv::Tile> tiles,
                    const std::string& material) {
  const struct {
    std::string node, description, mesh;
    std::vector<qv::Box> steps;
    // Both recipes take three pieces of the material; the empty cell sits top right for the slope
    // and top left for the corner, which keeps the two grids distinct.
    std::vector<std::vector<std::string>> recipe;
  } pair[] = {
      {"quivra_mapgen:slope_" + name, desc + " Slope", "moreblocks_slope.obj",
       px_boxes({{-8, -8, -8, 8, -4, 8}, {-8, -4, -4, 8, 0, 8}, {-8, 0, 0, 8, 4, 8}, {-8, 4, 4, 8, 8, 8}}),
       {{material, ""}, {material, material}}},
      {"quivra_mapgen:corner_" + name, desc + " Slope Corner", "simplyslopes_slopecorner.obj",
       px_boxes({{-8, -8, -8, 8, -3, 8}, {-8, -3, -3, 8, 3, 8}, {-8, 3, 3, 8, 8, 8}}),
       {{"", material}, {material, material}}},
  };
  for (const auto& p : pair) {
    server.registry().register_node(p.node, {.description = p.description,
                                             .groups = {{"cracky", 1}},
                                             .drawtype = "mesh",
                                             .tiles = tiles,
                                             .paramtype = "light",
                                             .paramtype2 = "facedir",
                                             .selection_box = fixed(p.steps),
                                             .collision_box = fixed(p.steps),
                                             .mesh = p.mesh});
    server.crafts().register_craft({.type = qv::CraftType::Shaped, .output = p.node, .recipe = p.recipe});
  }
}

// The short name ends up in the node names, so "rroof" yields quivra_mapgen:slope_rroof and
// quivra_mapgen:corner_rroof. Changing it renames both nodes.
void register_slopes(qv::Server& server) {
  register_slope(server, "rroof", "Red Roof", {"plessit_red.png"}, "plessit:red");
  register_slope(server, "broof", "Blue Roof", {"plessit_blue.png"}, "plessit:blue");
  register_slope(server, "straw", "Straw Roof", {"farming_straw.png"}, "farming:straw");
}

}  // namespace ashenvael::quivra_mapgen
