// The realm's plain world blocks: mushrooms, the berry bush and its berries, crystals, ice bricks
// and icicles, the obsidian spike, the dungeon seed, wooden pieces, shrub leaves, the swamp
// flower and the big mushroom.
#include "builtin/game/item.h"
#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/quivra_mapgen/node_helpers.h"
#include "games/Ashenvael/mods/quivra_mapgen/quivra_mapgen.h"
#include "games/Ashenvael/mods/stairs/stairs.h"

namespace ashenvael::quivra_mapgen {

namespace {

using qv::Box;
using qv::NodeDef;
using qv::Vec3f;
using qv::Vec3s;

struct Mushroom {
  const char* name;
  const char* description;
  const char* image;
  bool flammable = false;
  bool ceiling = false;
};

const Mushroom kMushrooms[] = {
    {"quivra_mapgen:chillshroom", "Chillshroom", "quivra_mapgen_chillshroom.png"},
    {"quivra_mapgen:chillshroom_2", "Chillshroom (ceiling)", "quivra_mapgen_chillshroom.png^[transformFY", false, true},
    {"quivra_mapgen:sunshroom", "Sunshroom", "quivra_mapgen_sunshroom.png", true},
    {"quivra_mapgen:zapshroom", "Zapshroom", "quivra_mapgen_zapshroom.png"},
    {"quivra_mapgen:rushroom", "Rushroom", "quivra_mapgen_rushroom.png"},
};

NodeDef mushroom_def(const Mushroom& m) {
  qv::Groups groups = {{"fleshy", 1}, {"oddly_breakable_by_hand", 1}, {"dig_immediate", 3}};
  if (m.flammable) groups["flammable"] = 1;
  // Both boxes are 0.4 high and 0.2 wide: the ceiling one hangs from the top of the node, 0.1 to
  // 0.5, and the floor one stands on its bottom, -0.5 to -0.1. The picture is turned over
  // separately, by the transformFY in the table row.
  const Box box = m.ceiling ? Box{-0.1f, 0.1f, -0.1f, 0.1f, 0.5f, 0.1f} : Box{-0.1f, -0.5f, -0.1f, 0.1f, -0.1f, 0.1f};
  std::string own = m.name;
  // The ceiling chillshroom drops ordinary ones.
  const std::string dropped = m.ceiling ? "quivra_mapgen:chillshroom" : own;
  NodeDef def{.description = m.description,
              .inventory_image = m.image,
              .groups = std::move(groups),
              .sounds = default_::node_sound_leaves_defaults(),
              .on_use = qv::builtin::item_eat(1),
              .drawtype = "plantlike",
              .tiles = {m.image},
              .paramtype = "light",
              .walkable = false,
              .selection_box = fixed({box})};
  // Each dug mushroom yields three items, so replanting multiplies them; the ceiling row gives
  // "quivra_mapgen:chillshroom 3".
  def.drop.item = dropped + " 3";
  return def;
}

// Picking uses up the bush: three berries are added to the world one by one at its position, then
// the node is removed. The wielded stack comes back unchanged on both paths.
std::optional<qv::ItemStack> pick_berries(qv::Server& server, Vec3s pos, const qv::NodeInfo&, qv::ObjectHandle clicker,
                                          qv::ItemStack wielded, const qv::PointedThing&) {
  const std::string name = qv::builtin::player_name_of(server, clicker);
  // Must come before the berries are dropped, or a refused player would still get them.
  if (server.is_protected(pos, name)) {
    server.chat_send_player(name, "Node is protected");
    server.record_protection_violation(pos, name);
    return wielded;
  }
  for (int i = 0; i < 3; ++i) qv::builtin::add_item(server, Vec3f(pos), qv::ItemStack("quivra_mapgen:wildberry"));
  server.map().remove_node(pos);
  return wielded;
}

// Drops four fragments in a square near the top of the node: for (10,5,10) they appear at x and z
// of 9.7 or 10.3 and y 5.5. The item carries another mod's prefix, hence the helper that depends
// on its registration.
void scatter_ice_fragments(qv::Server& server, Vec3s pos) {
  for (float dx : {-0.3f, 0.3f})
    for (float dz : {-0.3f, 0.3f})
      drop_if_registered(server, Vec3f(pos) + Vec3f{dx, 0.5f, dz}, "quivratools:ice_fragment");
}

void register_plants(qv::Registry& reg) {
  for (const Mushroom& m : kMushrooms) reg.register_node(m.name, mushroom_def(m));
  const qv::NodeSounds leaves = default_::node_sound_leaves_defaults();
  reg.register_node("quivra_mapgen:berry_bush",
                    {.description = "Wildberry Bush",
                     .inventory_image = "quivra_mapgen_wildberry_bush.png",
                     .groups = {{"snappy", 1}, {"oddly_breakable_by_hand", 1}, {"dig_immediate", 3}},
                     .sounds = leaves,
                     .drawtype = "plantlike",
                     .tiles = {"quivra_mapgen_wildberry_bush.png"},
                     .paramtype = "light",
                     .walkable = false,
                     .selection_box = fixed({{-0.1f, -0.5f, -0.1f, 0.1f, 0, 0.1f}}),
                     .on_rightclick = pick_berries});
  reg.register_craftitem("quivra_mapgen:wildberry", {.description = "Wild Berry",
                                                     .inventory_image = "quivra_mapgen_wildberry.png",
                                                     .on_use = qv::builtin::item_eat(1)});
  // The negative value makes eating this one cost 2 health points, while the mushrooms in
  // kMushrooms give 1.
  reg.register_node("quivra_mapgen:bigmush", {.description = "Big Mushroom",
                                              .inventory_image = "quivra_mapgen_bigmush.png",
                                              .wield_image = "quivra_mapgen_bigmush.png",
                                              .groups = {{"snappy", 1}, {"flammable", 1}, {"oddly_breakable_by_hand", 1}},
                                              .on_use = qv::builtin::item_eat(-2),
                                              .drawtype = "plantlike",
                                              .tiles = {"quivra_mapgen_bigmush.png"},
                                              .paramtype = "light",
                                              .walkable = false,
                                              .selection_box = fixed({{-0.3f, -0.5f, -0.3f, 0.3f, 0.2f, 0.3f}})});
  reg.register_node("quivra_mapgen:bush_leaves", {.description = "Shrub Leaves",
                                                  .groups = {{"snappy", 1}, {"oddly_breakable_by_hand", 1}, {"leaves", 1}},
                                                  .sounds = leaves,
                                                  .drawtype = "allfaces",
                                                  .tiles = {"quivra_mapgen_bushleaves.png"},
                                                  .paramtype = "light",
                                                  .walkable = false});
  // The look comes from the mesh, so the thin selection box, a tenth of a node high, has to be
  // matched to it by hand.
  reg.register_node("quivra_mapgen:swamp_flower", {.description = "Swamp Flower",
                                                   .inventory_image = "quivra_mapgen_swampflower.png",
                                                   .groups = {{"cracky", 3}, {"dig_immediate", 3}},
                                                   .drawtype = "mesh",
                                                   .tiles = {"quivra_mapgen_swampflower.png"},
                                                   .paramtype = "light",
                                                   .walkable = false,
                                                   .selection_box = fixed({{-0.5f, -0.5f, -0.5f, 0.5f, -0.4f, 0.5f}}),
                                                   .mesh = "lilypad.b3d"});
}

struct Crystal {
  const char* name;
  const char* description;
  const char* image;
  // Filled by px_boxes from coordinates in sixteenths of a node, where -8 is the bottom of the
  // node and 8 its top.
  std::vector<Box> prisms;
};

void register_crystals(qv::Registry& reg) {
  // Each prism starts at -8, the floor of the node, and rises to its own height; the tallest one
  // of the green crystal reaches 8, the full height.
  const Crystal crystals[] = {
      {"quivra_mapgen:crystal_1", "Cave Crystal (Blue)", "quivra_mapgen_crystal1.png",
       px_boxes({{-2, -8, -1, 3, 7, 4}, {0, -8, -5, 3, 3, -2}, {-5, -8, -3, -1, -1, 1}, {3, -8, 1, 5, 0, 3}, {-4, -8, 2, 0, 1, 6}})},
      {"quivra_mapgen:crystal_2", "Cave Crystal (Purple)", "quivra_mapgen_crystal2.png",
       px_boxes({{-2, -8, -3, 2, 7, 2}, {1, -8, 3, 4, 3, 6}, {-6, -8, -4, -3, -1, -1}, {-5, -8, 1, -1, 2, 5}, {1, -8, -5, 4, 4, -2}})},
      {"quivra_mapgen:crystal_3", "Cave Crystal (Green)", "quivra_mapgen_crystal3.png",
       px_boxes({{-3, -8, -4, 0, 3, -1}, {0, -8, 1, 4, 8, 5}, {-6, -8, 1, -3, -1, 4}})},
  };
  for (const Crystal& c : crystals)
    reg.register_node(c.name, {.description = c.description,
                               .groups = {{"cracky", 1}},
                               .light_source = 6,
                               .sounds = default_::node_sound_glass_defaults(),
                               .on_place = [](qv::Server& s, qv::ItemStack st, qv::ObjectHandle p, const qv::PointedThing& pt) {
                                 // The rotation chosen here is kept in param2 as a facedir value
                                 // and turns the node box with it, so a crystal need not stand
                                 // upright.
                                 return qv::builtin::rotate_and_place(s, std::move(st), p, pt);
                               },
                               .drawtype = "nodebox",
                               .tiles = {c.image},
                               .paramtype = "light",
                               .paramtype2 = "facedir",
                               .node_box = fixed(c.prisms),
                               .use_texture_alpha = "blend"});
}

// A tapering spike rising two nodes above its own node.
const std::vector<Box>& spike_boxes() {
  // Built on the first call and then shared by the icicle and the obsidian spike, so a change here
  // reshapes both. The boxes narrow from 8 to 6, 4 and 2 units; with 16 units to a node, the tip
  // at 33 lies inside the second node above.
  static const std::vector<Box> boxes =
      px_boxes({{-4, -8, -4, 4, 8, 4}, {-3, 7, -3, 3, 19, 3}, {-2, 19, -2, 2, 27, 2}, {-1, 27, -1, 1, 33, 1}});
  return boxes;
}

void register_ice_and_stone(qv::Server& server) {
  qv::Registry& reg = server.registry();
  const qv::NodeSounds glass = default_::node_sound_glass_defaults(), stone = default_::node_sound_stone_defaults();
  // Registered before the stair and slab below, which name it as their recipe item.
  reg.register_node("quivra_mapgen:ice_brick", {.description = "Ice Brick",
                                                .groups = {{"cracky", 3}, {"cools_lava", 1}},
                                                .sounds = glass,
                                                .tiles = {"quivra_mapgen_ice_brick.png"}});
  // The fragments come from on_destruct, which runs when the node is removed by other means too,
  // not just when a player digs it.
  NodeDef icicle{.description = "Icicle",
                 .groups = {{"cracky", 3}, {"oddly_breakable_by_hand", 1}, {"dig_immediate", 3}},
                 .sounds = glass,
                 .drawtype = "nodebox",
                 .tiles = {"default_ice.png"},
                 .paramtype = "light",
                 .node_box = fixed(spike_boxes()),
                 .use_texture_alpha = "blend",
                 .on_destruct = scatter_ice_fragments};
  icicle.drop.item = "";
  reg.register_node("quivra_mapgen:icicle", icicle);
  NodeDef spike{.description = "Obsidian spike",
                .groups = {{"cracky", 1}},
                .sounds = stone,
                .drawtype = "nodebox",
                .tiles = {"default_obsidian.png"},
                .paramtype = "light",
                .node_box = fixed(spike_boxes()),
                .use_texture_alpha = "blend"};
  // Digging gives plain obsidian and not the spike, so the shaped node is not recovered.
  spike.drop.item = "default:obsidian";
  reg.register_node("quivra_mapgen:obsidian_spike", spike);
  // Has the texture of default stone and drops it too, so digging one does not give the player a
  // seed.
  NodeDef seed{.description = "Dungeon Seed",
               .groups = {{"cracky", 3}, {"not_in_creative_inventory", 1}},
               .sounds = stone,
               .tiles = {"default_stone.png"}};
  seed.drop.item = "default:stone";
  reg.register_node("quivra_mapgen:dungeon_seed", seed);
  // Groups, image and sounds repeat those of the ice brick, so a change to the brick has to be
  // made here as well.
  stairs::register_stair_and_slab(server, {.subname = "ice_brick",
                                           .recipe_item = "quivra_mapgen:ice_brick",
                                           .groups = {{"cracky", 3}, {"cools_lava", 1}},
                                           .images = {"quivra_mapgen_ice_brick.png"},
                                           .desc_stair = "Ice brick Stair",
                                           .desc_slab = "Ice brick Slab",
                                           .sounds = glass});
}

// Takes its lists by value and moves them into the definition. Callers can pass temporaries, or a
// list they still need, such as bridge_boxes, which is then copied.
NodeDef wooden(const char* description, std::vector<qv::Tile> tiles, std::vector<Box> boxes, qv::Groups groups) {
  return {.description = description,
          .groups = std::move(groups),
          .on_place = [](qv::Server& s, qv::ItemStack st, qv::ObjectHandle p, const qv::PointedThing& pt) {
            return qv::builtin::rotate_and_place(s, std::move(st), p, pt);
          },
          .drawtype = "nodebox",
          .tiles = std::move(tiles),
          .paramtype = "light",
          .paramtype2 = "facedir",
          .node_box = fixed(std::move(boxes))};
}

void register_wooden_pieces(qv::Registry& reg) {
  // Tiles: top, bottom, +x, -x, +z (back), -z (front).
  const std::string bark = "default_tree.png^[transformR90", ring = "default_tree_top.png";
  // Three logs lie along z, two below and one on top, each made of two crossed boxes that cut its
  // corners by one unit. The left one is x -8 to -1 by y -7 to -2, crossed with x -7 to -2 by y -8
  // to -1. The ends face +z and -z, which is why the ring texture fills the last two tiles.
  NodeDef logpile = wooden("Log Pile", {bark, bark, bark, bark, ring, ring},
                           px_boxes({{-8, -7, -8, -1, -2, 8}, {1, -7, -8, 8, -2, 8}, {2, -8, -8, 7, -1, 8},
                                     {-7, -8, -8, -2, -1, 8}, {-2, -1, -8, 3, 6, 8}, {-3, 0, -8, 4, 5, 8}}),
                           {{"choppy", 3}, {"oddly_breakable_by_hand", 1}, {"flammable", 1}, {"falling_node", 1}});
  // Gives back three trunks, as many as the recipe in register_recipes takes, so a pile can be
  // undone without loss.
  logpile.drop.item = "default:tree 3";
  reg.register_node("quivra_mapgen:logpile", logpile);
  const std::string table = "quivra_mapgen_bigtable.png";
  // A full-width top two units thick, from 6 to 8, rests on a single leg at the -x side toward the
  // back.
  reg.register_node("quivra_mapgen:big_table",
                    wooden("Big Table", {"quivra_mapgen_bigtable_top.png", table, table, table, table, table},
                           px_boxes({{-8, 6, -8, 8, 8, 8}, {-8, -8, 3, -3, 6, 8}}), {{"choppy", 1}, {"oddly_breakable_by_hand", 1}}));
  // Three beams run along x with gaps one unit wide at z -3 to -2 and 2 to 3. The last box is one
  // unit lower at the top and one higher at the bottom, so it closes the gaps but leaves grooves.
  // The deck ends at -2, below the middle of the node.
  const auto bridge_boxes =
      px_boxes({{-8, -8, -7, 8, -2, -3}, {-8, -8, 3, 8, -2, 7}, {-8, -8, -2, 8, -2, 2}, {-8, -7, -8, 8, -3, 8}});
  // The two bridges share one shape and differ in text, images and choppy rating; register_recipes
  // has a recipe for the first alone.
  const struct {
    const char* name;
    const char* description;
    const char* face;
    const char* side;
    int choppy;
  } bridges[] = {{"quivra_mapgen:bridge", "Wooden Bridge", "quivra_mapgen_bridge.png", "quivra_mapgen_bridge_side.png", 1},
                 {"quivra_mapgen:bridge2", "Subrosian Bridge", "quivra_mapgen_bridge2.png", "quivra_mapgen_bridge_side2.png", 2}};
  for (const auto& b : bridges)
    reg.register_node(b.name, wooden(b.description, {b.face, b.face, b.side, b.side, b.face, b.face}, bridge_boxes,
                                     {{"choppy", b.choppy}, {"oddly_breakable_by_hand", 1}}));
}

void register_recipes(qv::Server& server, const std::string& mod) {
  const std::string t = "default:tree", w = "default:wood", i = "default:ice", g = "group:wood";
  // The outputs carry no count, so each recipe makes one item: four ice for an ice brick, four
  // wood for a bridge, five for a big table. The bridge accepts anything in the wood group, the
  // table just default:wood.
  const struct {
    const char* output;
    std::vector<std::vector<std::string>> rows;
  } recipes[] = {
      {"quivra_mapgen:logpile", {{"", t, ""}, {t, "", t}}},
      {"quivra_mapgen:big_table", {{w, w, w}, {w, "", ""}, {w, "", ""}}},
      {"quivra_mapgen:ice_brick", {{i, i, ""}, {i, "", ""}, {i, "", ""}}},
      {"quivra_mapgen:bridge", {{"", g, ""}, {g, g, g}}},
  };
  for (const auto& r : recipes)
    server.crafts().register_craft({.type = qv::CraftType::Shaped, .output = r.output, .recipe = r.rows}, mod);
}

}  // namespace

// Recipes come last, so that the nodes they produce, from register_ice_and_stone and
// register_wooden_pieces, are already registered.
void register_world_nodes(qv::Server& server, const std::string& mod) {
  register_plants(server.registry());
  register_crystals(server.registry());
  register_ice_and_stone(server);
  register_wooden_pieces(server.registry());
  register_recipes(server, mod);
}

}  // namespace ashenvael::quivra_mapgen
