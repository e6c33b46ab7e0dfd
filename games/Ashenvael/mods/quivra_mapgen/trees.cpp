// The realm's trees: magic, palm and wild trunks and leaves, canopy leaves, the coconut, four
// saplings and the tree functions that place the tree schematics.
#include "builtin/game/item.h"
#include "engine/craft/craft.h"
#include "engine/mapgen/generation_queue.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/quivra_mapgen/quivra_mapgen.h"

namespace ashenvael::quivra_mapgen {

namespace {

using qv::NodeDef;
using qv::Vec3s;

constexpr int kSaplingMinLight = 13;

// Places the schematic at pos - (2,1,2): for a sapling at (10,5,10) that is (8,4,8), so the lowest
// layer falls on the level of the soil and the sapling stands in the third column along x and z.
// If the file cannot be loaded, nothing is placed and the sapling stays.
void place_tree(qv::Server& server, Vec3s pos, std::string_view file) {
  if (auto s = load_schematic(server, file)) server.generation_queue().place_schematic(pos - Vec3s{2, 1, 2}, *s, {});
}

struct Trunk {
  const char* name;
  const char* description;
  const char* top;
  const char* side;
  bool in_creative;
  const char* wood;  // four of it from one trunk
};

const Trunk kTrunks[] = {
    {"quivra_mapgen:magic_tree", "magic tree trunk", "quivra_mapgen_magic_tree_top.png", "quivra_mapgen_magic_tree.png", true,
     "default:acacia_wood"},
    {"quivra_mapgen:palm_tree", "palm tree trunk", "quivra_mapgen_palm_tree_top.png", "quivra_mapgen_palm_tree.png", false,
     "default:wood"},
    {"quivra_mapgen:wild_tree", "wild tree trunk", "quivra_mapgen_wild_tree_top.png", "quivra_mapgen_wild_tree.png", true,
     "default:junglewood"},
};

// Three tiles are enough, as the last one also serves the remaining sides. rotate_and_place
// chooses the facing that facedir keeps in param2, so a trunk can lie on its side.
NodeDef trunk_def(const Trunk& t) {
  qv::Groups groups = {{"tree", 1}, {"choppy", 2}, {"flammable", 2}, {"oddly_breakable_by_hand", 1}};
  if (!t.in_creative) groups["not_in_creative_inventory"] = 1;
  return {.description = t.description,
          .groups = std::move(groups),
          .on_place = [](qv::Server& s, qv::ItemStack st, qv::ObjectHandle p, const qv::PointedThing& pt) {
            return qv::builtin::rotate_and_place(s, std::move(st), p, pt);
          },
          .tiles = {t.top, t.top, t.side},
          .paramtype2 = "facedir"};
}

// All five definitions are finished before the first is registered, because the leaves_3d branch
// still alters two of them in place.
void register_leaves(qv::Registry& reg, bool leaves_3d) {
  const qv::NodeSounds leaves = default_::node_sound_leaves_defaults();
  auto leaf = [&](const char* description, const char* drawtype, const char* image, qv::Groups groups) {
    return NodeDef{.description = description,
                   .groups = std::move(groups),
                   .sounds = leaves,
                   .drawtype = drawtype,
                   .tiles = {image},
                   .paramtype = "light",
                   .walkable = false};
  };
  NodeDef magic = leaf("magic leaves", "allfaces_optional", "quivra_mapgen_magic_leaves.png",
                       {{"snappy", 3}, {"flammable", 1}, {"leafdecay", 3}, {"oddly_breakable_by_hand", 1}, {"leaves", 1}});
  // Canopy leaves lack the leafdecay group that magic, palm and wild leaves carry.
  NodeDef canopy = leaf("canopy leaves", "allfaces_optional", "default_leaves.png",
                        {{"snappy", 3}, {"flammable", 1}, {"leaves", 1}, {"oddly_breakable_by_hand", 1}, {"not_in_creative_inventory", 1}});
  NodeDef palm = leaf("palm leaves", "plantlike", "quivra_mapgen_palm_leaf.png",
                      {{"snappy", 3}, {"flammable", 1}, {"leafdecay", 3}, {"oddly_breakable_by_hand", 1}, {"leaves", 1},
                       {"not_in_creative_inventory", 1}});
  palm.inventory_image = "quivra_mapgen_palm_leaf.png";
  // The leaf is drawn at six times the normal size, while wield_scale halves it in the hand and
  // the selection box covers just the lower half of the node.
  palm.visual_scale = 6;
  palm.wield_scale = {0.5f, 0.5f, 0.5f};
  palm.selection_box = {.type = "fixed", .fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, 0, 0.5f}}};
  NodeDef wild = leaf("wild tree leaves", "plantlike", "quivra_mapgen_wild_leaves.png",
                      {{"snappy", 3}, {"flammable", 1}, {"oddly_breakable_by_hand", 1}, {"leafdecay", 3}, {"leaves", 1}});
  wild.inventory_image = wild.wield_image = "quivra_mapgen_wild_leaves.png";
  NodeDef coconut = leaf("coconut", "plantlike", "quivra_mapgen_coconut.png",
                         {{"snappy", 3}, {"flammable", 1}, {"oddly_breakable_by_hand", 1}, {"not_in_creative_inventory", 1}});
  coconut.inventory_image = coconut.wield_image = "quivra_mapgen_coconut.png";
  coconut.selection_box = {.type = "fixed", .fixed = {{-0.2f, -0.3f, -0.2f, 0.2f, 0.3f, 0.2f}}};
  coconut.on_use = qv::builtin::item_eat(2);
  // With 3D leaves, magic and wild leaves are drawn as meshes with their second images.
  if (leaves_3d) {
    // The pairs hold pointers, so the loop changes magic and wild themselves and not copies. Palm
    // leaves stay plantlike whatever the setting.
    for (auto [def, image] : {std::pair{&magic, "quivra_mapgen_magic_leaves2.png"}, {&wild, "quivra_mapgen_wild_leaves2.png"}}) {
      def->drawtype = "mesh";
      def->mesh = "leaf.obj";
      def->tiles = {image};
    }
  }
  reg.register_node("quivra_mapgen:magic_leaves", magic);
  reg.register_node("quivra_mapgen:canopy_leaves", canopy);
  reg.register_node("quivra_mapgen:palm_leaves", palm);
  reg.register_node("quivra_mapgen:wild_leaves", wild);
  reg.register_node("quivra_mapgen:coconut", coconut);
}

// One row drives both the node registered in register_trees and the growth in try_to_grow; name is
// the key that joins them.
struct Sapling {
  const char* name;
  const char* description;
  const char* image;
  void (*grow)(qv::Server&, Vec3s);
  const char* kind;  // in the log line
  bool v7_only;
};

const Sapling kSaplings[] = {
    {"quivra_mapgen:magicsapling", "Magic Sapling", "quivra_mapgen_magic_sapling.png", grow_new_magic_tree, "magic", true},
    {"quivra_mapgen:palmsapling", "Palm Sapling", "quivra_mapgen_palm_sapling.png", grow_new_palm_tree, "palm", true},
    {"quivra_mapgen:bigsapling", "Big Sapling", "quivra_mapgen_big_sapling.png", grow_new_big_tree, "big", true},
    {"quivra_mapgen:wildsapling", "Wild Sapling", "quivra_mapgen_wild_sapling.png", grow_new_wild_tree, "wild", false},
};

// Soil below (loaded) and light of at least 13 at the sapling now.
bool can_grow(qv::Server& server, Vec3s pos) {
  const Vec3s below = pos - Vec3s{0, 1, 0};
  // The node below may lie in an unloaded block even when the sapling's own is loaded, and then
  // its soil cannot be judged.
  if (!server.map().is_loaded(below)) return false;
  // A node name that is not registered yields null and counts as no soil.
  const qv::NodeDef* under = server.registry().item(server.node_info(below).name);
  if (!under || qv::group_rating(under->groups, "soil") == 0) return false;
  // The light depends on the time of day, so a sapling under open sky may pass by day and fail at
  // night. A missing light value counts as too dark.
  auto light = server.map().get_node_light(pos, server.time_of_day());
  return light && *light >= kSaplingMinLight;
}

std::string pos_text(Vec3s p) {
  return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + ")";
}

// Names are unique in the table, so the first match settles the matter. A refusal leaves the
// sapling standing, and a later run of the handler can try again.
void try_to_grow(qv::Server& server, Vec3s pos, const std::string& name) {
  for (const Sapling& s : kSaplings) {
    if (name != s.name) continue;
    if (!can_grow(server, pos)) return;
    if (s.v7_only && stored_generator_name(server) != "v7") return;
    // Written before grow is called, so it also appears when place_tree cannot load its schematic.
    // A palm sapling at x 10, y 5, z -3 ends the line with (10,5,-3).
    server.log().action(std::string("A ") + s.kind + " sapling grows into a tree at " + pos_text(pos));
    s.grow(server, pos);
    return;
  }
}

}  // namespace

// This function and the three after it check neither soil, light nor generator; try_to_grow does
// so first, and another caller gets the tree placed unconditionally.
void grow_new_wild_tree(qv::Server& server, Vec3s pos) { place_tree(server, pos, "wildtree.vrs"); }
void grow_new_magic_tree(qv::Server& server, Vec3s pos) { place_tree(server, pos, "magictree.vrs"); }
void grow_new_palm_tree(qv::Server& server, Vec3s pos) { place_tree(server, pos, "palmtree.vrs"); }
void grow_new_big_tree(qv::Server& server, Vec3s pos) { place_tree(server, pos, "big_tree.vrs"); }

void register_trees(qv::Server& server, const std::string& mod) {
  qv::Registry& reg = server.registry();
  for (const Trunk& t : kTrunks) {
    reg.register_node(t.name, trunk_def(t));
    // One trunk gives four planks: for the palm trunk the output text is "default:wood 4".
    server.crafts().register_craft(
        {.type = qv::CraftType::Shapeless, .output = std::string(t.wood) + " 4", .items = {t.name}}, mod);
  }
  // Read once at registration and false if unset, so a later change of the setting does not alter
  // nodes already registered.
  register_leaves(reg, server.settings().get_bool("3d_leaves").value_or(false));
  std::vector<std::string> names;
  for (const Sapling& s : kSaplings) {
    reg.register_node(s.name, {.description = s.description,
                               .inventory_image = s.image,
                               .wield_image = s.image,
                               .groups = {{"snappy", 2}, {"dig_immediate", 3}, {"flammable", 2}, {"attached_node", 1}, {"sapling", 1}},
                               .drawtype = "plantlike",
                               .tiles = {s.image},
                               .paramtype = "light",
                               .walkable = false,
                               .sunlight_propagates = true,
                               .selection_box = {.type = "fixed", .fixed = {{-0.3f, -0.5f, -0.3f, 0.3f, 0.35f, 0.3f}}}});
    // Collected from the table so that the handler covers every sapling in it; a new row needs no
    // change here.
    names.push_back(s.name);
  }
  // Every 10 seconds an active sapling has a 1 in 50 chance of being tried, on average once in 500
  // seconds; try_to_grow may still refuse it.
  server.register_periodic_handler({.label = "Realm sapling growth",
                                    .nodenames = names,
                                    .interval = 10,
                                    .chance = 50,
                                    .action = [](qv::Server& s, Vec3s pos, const qv::NodeInfo& node, int, int) {
                                      try_to_grow(s, pos, node.name);
                                    }});
}

}  // namespace ashenvael::quivra_mapgen
