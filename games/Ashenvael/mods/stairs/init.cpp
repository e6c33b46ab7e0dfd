// Registration of stair sets: the three pieces, their recipes and fuel, the older upside-down
// nodes with their replace handler, aliases, and the dungeon stair of the map generator.
#include <cmath>

#include "builtin/game/item.h"
#include "builtin/game/stairs.h"
#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/stairs/placement.h"
#include "games/Ashenvael/mods/stairs/stairs.h"

namespace ashenvael::stairs {

namespace {

using qv::Box;
using qv::CraftDef;
using qv::CraftType;
using qv::Groups;
using qv::NodeDef;
using qv::Server;

using Grid = std::vector<std::vector<std::string>>;

using qv::builtin::stairs::kLowerHalf;
using qv::builtin::stairs::kStairStep;
using qv::builtin::stairs::register_upside_down;
// The corner stair's full-height quarter column at +x, +z.
constexpr Box kCornerColumn{0.0f, -0.5f, 0.0f, 0.5f, 0.5f, 0.5f};

// Takes the boxes by value so that the temporary lists of the callers are moved, not copied.
qv::NodeBox fixed(std::vector<Box> boxes) { return {.type = "fixed", .fixed = std::move(boxes)}; }

// The fields the three pieces share.
NodeDef piece(const std::string& description, Groups groups, const std::vector<qv::Tile>& images,
              const qv::NodeSounds& sounds) {
  NodeDef d;
  d.description = description;
  d.groups = std::move(groups);
  d.sounds = sounds;
  d.tiles = images;
  d.paramtype = "light";
  // Makes param2 a rotation, which is the value the place functions compute when a piece is set
  // down.
  d.paramtype2 = "facedir";
  d.is_ground_content = false;
  return d;
}

void register_fuel(Server& server, const std::string& item, float seconds) {
  // A burn time rounded down to nothing adds no fuel entry: a base of 1 gives a stair floor(0.75)
  // = 0.
  if (seconds <= 0) return;
  server.crafts().register_craft({.type = CraftType::Fuel, .input = item, .burntime = seconds},
                                 server.current_modname());
}

// The burn time of one recipe item by the fuel recipes registered so far.
float material_burn_time(Server& server, const std::string& recipe_item) {
  // The order of registration matters: fuel given to the material after this call no longer
  // reaches its stair or slab.
  return server.crafts().fuel_burn_time_so_far(server.registry(), recipe_item);
}

// The recipe is filed under the mod being loaded, so a set added by another mod counts as that
// mod's. The output may carry a count, as in "stairs:stair_wood 8".
void register_shaped(Server& server, const std::string& output, Grid rows) {
  server.crafts().register_craft({.type = CraftType::Shaped, .output = output, .recipe = std::move(rows)},
                                 server.current_modname());
}

// Recipes need their item: one of a mod that is not in the game (straw without farming) can never
// exist, so its set gets no recipes instead of a warning at every start.
std::optional<std::string> usable_recipe_item(Server& server, const std::optional<std::string>& item) {
  // An absent item passes through unchanged and stays absent.
  if (!item || server.registry().is_known(*item)) return item;
  const auto colon = item->find(':');
  // For "farming:straw" the prefix is "farming"; without that mod the item is dropped. An unknown
  // item of a mod that is present is still returned, so the mistake can show up.
  if (colon != std::string::npos && !server.has_mod(item->substr(0, colon))) return std::nullopt;
  return item;
}

}  // namespace

void register_stair(Server& server, const std::string& subname, const std::optional<std::string>& recipe_item,
                    Groups groups, const std::vector<qv::Tile>& images, const std::string& description,
                    const qv::NodeSounds& sounds) {
  qv::Registry& reg = server.registry();
  // Set before both pieces are built, so the stair and the corner each carry it.
  groups["stair"] = 1;
  const std::string stair = "stairs:stair_" + subname;
  const std::string corner = "stairs:stair_corner_" + subname;

  NodeDef s = piece(description, groups, images, sounds);
  s.drawtype = "mesh";
  s.mesh = "stairs_stair.obj";
  // The shape is drawn from a mesh, so the boxes for pointing and collision are given separately
  // and have to match it.
  s.selection_box = fixed({kLowerHalf, kStairStep});
  s.collision_box = fixed({kLowerHalf, kStairStep});
  s.on_place = qv::builtin::passing_click(place_stair);
  // The leading colon lets a mod other than `stairs` register a name with the stairs: prefix.
  reg.register_node(":" + stair, std::move(s));

  NodeDef c = piece(description + " Corner", groups, images, sounds);
  c.drawtype = "nodebox";
  c.node_box = fixed({kCornerColumn, kLowerHalf});
  c.on_place = qv::builtin::passing_click(place_stair);
  reg.register_node(":" + corner, std::move(c));

  // The suffix is joined without a separator: "stairs:stair_woodupside_down".
  if (server.state<StairsState>().replace_abm) register_upside_down(server, stair + "upside_down", stair);
  const auto recipe = usable_recipe_item(server, recipe_item);
  // The nodes are already registered here, so a set without a usable item loses only its recipes
  // and fuel.
  if (!recipe) return;
  const std::string& x = *recipe;
  // The counts keep the volume: a stair fills 3/4 of a block, so 6 items give 8. A corner fills
  // 1/2 + 1/8 = 5/8, so 5 items give 8. The stair has two mirrored recipes so that it can be laid
  // out facing either way.
  register_shaped(server, stair + " 8", {{x, "", ""}, {x, x, ""}, {x, x, x}});
  register_shaped(server, stair + " 8", {{"", "", x}, {"", x, x}, {x, x, x}});
  register_shaped(server, corner + " 8", {{"", "", x}, {"", "", x}, {x, x, x}});
  const float base = material_burn_time(server, x);
  // A base of 7 gives floor(5.25) = 5.
  if (base > 0) register_fuel(server, stair, std::floor(base * 0.75f));
}

void register_slab(Server& server, const std::string& subname, const std::optional<std::string>& recipe_item,
                   Groups groups, const std::vector<qv::Tile>& images, const std::string& description,
                   const qv::NodeSounds& sounds) {
  groups["stair"] = 1;
  groups["slab"] = 1;
  const std::string slab = "stairs:slab_" + subname;
  NodeDef d = piece(description, std::move(groups), images, sounds);
  d.drawtype = "nodebox";
  d.node_box = fixed({kLowerHalf});
  // Captures recipe_item by value because the handler outlives this call, while the parameter is
  // only a reference.
  d.on_place = qv::builtin::passing_click([recipe_item](Server& s, qv::ItemStack st, qv::ObjectHandle p, const qv::PointedThing& pt) {
    return place_slab(s, std::move(st), p, pt, recipe_item);
  });
  server.registry().register_node(":" + slab, std::move(d));

  if (server.state<StairsState>().replace_abm) register_upside_down(server, slab + "upside_down", slab);
  const auto recipe = usable_recipe_item(server, recipe_item);
  if (!recipe) return;
  // Three items give six half blocks, again the same volume.
  register_shaped(server, slab + " 6", {{*recipe, *recipe, *recipe}});
  const float base = material_burn_time(server, *recipe);
  if (base > 0) register_fuel(server, slab, std::floor(base * 0.5f));
}

void register_stair_and_slab(Server& server, const MaterialSet& set) {
  register_stair(server, set.subname, set.recipe_item, set.groups, set.images, set.desc_stair, set.sounds);
  register_slab(server, set.subname, set.recipe_item, set.groups, set.images, set.desc_slab, set.sounds);
}

// Defined in catalogue.cpp; the signature here has to match it.
void register_base_sets(Server& server);

void init(qv::ModContext& ctx) {
  Server& server = ctx.server();
  StairsState& state = ctx.state<StairsState>();
  // Must precede register_base_sets, which reads the flag through the server's state. A missing
  // setting counts as off.
  state.replace_abm = ctx.settings().get_bool("enable_stairs_replace_abm").value_or(false);
  register_base_sets(server);
  qv::Registry& reg = ctx.registry();
  reg.register_alias("stairs:stair_pinewood", "stairs:stair_pine_wood");
  reg.register_alias("stairs:slab_pinewood", "stairs:slab_pine_wood");
  // Dungeon corridors climb on cobble stairs.
  reg.register_alias("mapgen_stair_cobble", "stairs:stair_cobble");
  // Tied to the same flag as the upside-down nodes, so the handler is registered only when they
  // are.
  if (state.replace_abm) server.register_periodic_handler(qv::builtin::stairs::slabs_replace_handler(16));
}

}  // namespace ashenvael::stairs
