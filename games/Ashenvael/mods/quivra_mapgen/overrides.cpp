// The realm's overrides of base items, applied once after the base mods: shovels dig treasure
// from dirt (not on protected land), grass drops currency or seeds instead of itself, ores give
// experience, and base blocks take the realm's look (3D leaves only with `3d_leaves`).
#include "builtin/game/item.h"
#include "games/Ashenvael/mods/quivra_mapgen/node_helpers.h"
#include "games/Ashenvael/mods/quivra_mapgen/quivra_mapgen.h"

namespace ashenvael::quivra_mapgen {

namespace {

using qv::NodeDef;
using qv::Server;
using qv::Vec3f;
using qv::Vec3s;

// Exact names only, the same four that grow roots in passes.cpp. Any other name makes treasure_dig
// return before it changes the node.
bool is_dirt(const std::string& name) {
  return name == "default:dirt" || name == "default:dirt_with_grass" || name == "default:dirt_with_grass2" ||
         name == "default:dirt_with_grass3";
}

struct Treasure {
  const char* item;
  int chance;
};
// Each row is drawn on its own at 1 in `chance`, so one dig may drop several items. No row hits in
// 0.9 * 0.9 * 0.95 * 0.975, about 0.75 of the digs, so roughly one dig in four finds something.
constexpr Treasure kTreasures[] = {{"quivratools:green_rupee", 10},
                                   {"fishing:bait_worm", 10},
                                   {"quivratools:blue_rupee", 20},
                                   {"quivratools:red_rupee", 40}};

// Serves as the shovels' on_place. The incoming stack is not used and every path returns nullopt,
// so the caller never gets a changed stack back.
std::optional<qv::ItemStack> treasure_dig(Server& s, qv::ItemStack, qv::ObjectHandle user, const qv::PointedThing& pointed) {
  if (pointed.type != qv::PointedThing::Type::Node) return std::nullopt;
  const Vec3s u = pointed.under;
  if (!is_dirt(s.node_info(u).name)) return std::nullopt;
  const std::string name = qv::builtin::player_name_of(s, user);
  // Protection is tested before the node changes, so a refused dig leaves the dirt as it was and
  // makes no draw.
  if (s.is_protected(u, name)) {
    s.record_protection_violation(u, name);
    return std::nullopt;
  }
  // Packed dirt is not one of the names in is_dirt, so a cell is searched once; a second try on it
  // ends at that test.
  s.set_node(u, {.name = "quivra_mapgen:packed_dirt"});
  // The drop point lies 1.2 above the node's centre, which is 0.7 above its top face, so items
  // appear clear of the packed dirt.
  for (const Treasure& t : kTreasures)
    if (s.random().random(1, t.chance) == 1) drop_if_registered(s, Vec3f(u) + Vec3f{0, 1.2f, 0}, t.item);
  return std::nullopt;
}

void grass_gone(Server& s, Vec3s pos) {
  // Five equally likely values: 5 gives the rupee, 4 the seed, and 3, 6 and 7 nothing, so each
  // item comes from about one tuft in five.
  switch (s.random().random(3, 7)) {
    case 5: drop_if_registered(s, Vec3f(pos), "quivratools:green_rupee"); break;
    case 4: drop_if_registered(s, Vec3f(pos), "farming:seed_wheat"); break;
    default: break;
  }
}

// Nodes that are not registered are skipped, so the tables below may name nodes of mods that are
// absent.
void override_if_present(qv::Registry& reg, const std::string& name, const std::function<void(NodeDef&)>& change) {
  if (reg.item(name)) reg.override_node(name, change);
}

void lit_box(NodeDef& d, std::vector<qv::Box> boxes) {
  d.paramtype = "light";
  d.drawtype = "nodebox";
  d.node_box = fixed(std::move(boxes));
}

void override_looks(qv::Registry& reg, bool leaves_3d) {
  override_if_present(reg, "flowers:waterlily", [](NodeDef& d) {
    d.drawtype = "mesh";
    d.mesh = "waterlily.b3d";
    d.tiles = {"waterlily.png"};
    d.paramtype = "light";
    d.visual_scale = 0.5f;
    d.walkable = true;
  });
  override_if_present(reg, "default:cactus", [](NodeDef& d) {
    d.drawtype = "mesh";
    d.mesh = "cactus.b3d";
    d.tiles = {"cactus.png"};
    d.paramtype = "light";
    d.visual_scale = 0.5f;
    // One box serves both pointing and collision: 0.8 wide and a full node high, given apart from
    // the mesh.
    d.selection_box = d.collision_box = fixed({{-0.4f, -0.5f, -0.4f, 0.4f, 0.5f, 0.4f}});
  });
  override_if_present(reg, "default:ice", [](NodeDef& d) {
    d.drawtype = "glasslike";
    d.use_texture_alpha = "blend";
  });
  // In sixteenths -8 and 8 are the node's faces, so the first furnace row is a full base plate
  // from -0.5 up to -5/16 = -0.3125.
  const std::vector<qv::Box> furnace = px_boxes({{-8, -8, -8, 8, -5, 8}, {-7, 6, -8, 7, 7, 8}, {-6, 7, -8, 6, 8, 8},
                                                 {-8, 5, -8, 8, 6, 8}, {-8, -8, -8, -5, 5, 8}, {5, -8, -8, 8, 6, 8},
                                                 {-8, -1, -8, 8, 1, 8}, {-8, -8, -6, 8, 5, 8}});
  const std::vector<qv::Box> chest = px_boxes({{-8, -8, -8, 8, 4, 8}, {-8, 6, -6, 8, 7, 6}, {-8, 4, -7, 8, 6, 7}, {-8, 7, -5, 8, 8, 5}});
  const std::vector<qv::Box> shelf = px_boxes({{-7, -6, -7, 7, 7, 7}, {-8, -8, -8, 8, -6, 8}, {-8, 7, -8, 8, 8, 8},
                                               {-8, -1, -8, 8, 2, 8}, {-8, -8, -8, -7, 8, -7}, {-8, -8, 7, -7, 8, 8},
                                               {7, -8, 7, 8, 8, 8}, {7, -8, -8, 8, 8, -7}});
  // Furnaces, chests and shelves share their box lists through pointers to the locals above, so
  // each change has to run before this function returns. lit_box takes its boxes by value, which
  // leaves the shared list whole for the next name.
  const std::pair<const char*, const std::vector<qv::Box>*> boxed[] = {
      {"default:furnace", &furnace}, {"default:furnace_active", &furnace}, {"default:chest", &chest},
      {"default:chest_locked", &chest}, {"default:bookshelf", &shelf},      {"vessels:shelf", &shelf}};
  for (const auto& [name, boxes] : boxed) override_if_present(reg, name, [b = boxes](NodeDef& d) { lit_box(d, *b); });
  // Leaves come last so that this return skips nothing else.
  if (!leaves_3d) return;
  const std::pair<const char*, const char*> leaves[] = {{"default:leaves", "quivra_mapgen_default_leaves.png"},
                                                        {"default:aspen_leaves", "quivra_mapgen_aspen_leaves.png"},
                                                        {"default:jungleleaves", "quivra_mapgen_jungleleaves.png"}};
  for (const auto& [name, tile] : leaves)
    override_if_present(reg, name, [t = tile](NodeDef& d) {
      d.drawtype = "mesh";
      d.mesh = "leaf.obj";
      d.tiles = {t};
      d.paramtype = "light";
      // The setting alters play as well as looks: players can walk through the 3D leaves.
      d.walkable = false;
    });
}

}  // namespace

void register_overrides(Server& server, const std::string&) {
  qv::Registry& reg = server.registry();
  for (const char* shovel : {"default:shovel_wood", "default:shovel_stone", "default:shovel_steel", "default:shovel_bronze",
                             "default:shovel_mese", "default:shovel_diamond"})
    if (reg.item(shovel))
      reg.override_item(shovel, [](qv::ItemDef& d) { d.on_place = treasure_dig; });
  for (int i = 1; i <= 5; ++i)
    override_if_present(reg, "default:grass_" + std::to_string(i), [](NodeDef& d) {
      d.drop = "";
      d.on_destruct = grass_gone;
      // The box ends at the node's middle, so the upper half of the cell does not catch the
      // pointer.
      d.selection_box = fixed({{-0.3f, -0.5f, -0.3f, 0.3f, 0, 0.3f}});
    });
  const std::pair<const char*, qv::Groups> ores[] = {
      {"default:stone_with_iron", {{"cracky", 2}, {"xp", 1}}},    {"default:stone_with_copper", {{"cracky", 2}, {"xp", 1}}},
      {"default:stone_with_gold", {{"cracky", 2}, {"xp", 1}}},    {"default:stone_with_mese", {{"cracky", 1}, {"xp", 1}}},
      {"default:stone_with_diamond", {{"cracky", 1}, {"xp", 1}}}, {"default:mese", {{"cracky", 1}, {"level", 2}, {"xp", 1}}}};
  // The assignment replaces the whole group set. A group the base node had is lost unless its row
  // repeats it, as the rows do with cracky.
  for (const auto& [name, groups] : ores) override_if_present(reg, name, [g = groups](NodeDef& d) { d.groups = g; });
  // An unset `3d_leaves` counts as false.
  override_looks(reg, server.settings().get_bool("3d_leaves").value_or(false));
}

}  // namespace ashenvael::quivra_mapgen
