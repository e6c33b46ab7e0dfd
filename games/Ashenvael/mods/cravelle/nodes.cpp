// The storage furniture, the decor catalogue, the doors and panes, the ender chest, flint and
// steel with the fire it lights, and the hammer.
#include <cctype>

#include "builtin/game/item.h"
#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/cravelle/parts.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/doors/doors.h"
#include "games/Ashenvael/mods/xpanes/xpanes.h"

namespace ashenvael::cravelle {

namespace {

using qv::Box;
using qv::NodeBox;
using qv::NodeDef;
using qv::Tile;

// Registers the mod's furniture, decor and tools, mostly by looping over tables whose rows are
// turned into node definitions and handed to register_. Callbacks are attached only where a node
// does something: curtains swap with their counterpart, a placed painting picks its picture, and
// the ender chest opens a list kept in the player's own inventory. Definitions have to be
// complete, rotation included, before they are copied or moved into registration. init_nodes runs
// the groups one after another.
constexpr int kEnderSlots = 32;
constexpr int kFlintWear = 1000;
// Serves both as the number of painting nodes registered and as the upper bound of the random
// pick, so the two cannot drift apart. Raising it requires a cravelle_painting_N.png for each new
// number.
constexpr int kPaintings = 4;
constexpr const char* kProtectedText = "This area is protected.";

NodeBox fixed(std::vector<Box> boxes) { return {.type = "fixed", .fixed = std::move(boxes)}; }
// The boxes come in the order ceiling, floor, wall. The wall box is written for a mount on the
// negative x side, as in painting_box, where it spans x from -0.5 to -0.4375.
NodeBox wallmounted(Box top, Box bottom, Box side) {
  return {.type = "wallmounted", .wall_top = {top}, .wall_bottom = {bottom}, .wall_side = {side}};
}
// The image is a strip of frames stacked vertically, and the length is the time for the whole
// loop, not for one frame: the television takes 80 seconds to run through its strip.
Tile animated(const char* image, float seconds) {
  Tile t(image);
  t.animation = qv::TileAnimation{.type = "vertical_frames", .length = seconds};
  return t;
}
// Returns a new map on each call, so a caller can change its own groups without touching another
// node's.
qv::Groups wood_groups() { return {{"choppy", 2}, {"oddly_breakable_by_hand", 1}, {"flammable", 3}}; }

// ---- storage furniture ----

std::vector<Box> shelf_box() {
  // Sizes are in sixteenths of a node, so 8 * s is the node's edge at 0.5 and 7 * s is 0.4375. The
  // first box is the body; the base, the top, the middle band and the four corner posts stand out
  // from it by one sixteenth.
  const float s = 1.0f / 16;
  return {{-7 * s, -6 * s, -7 * s, 7 * s, 7 * s, 7 * s}, {-8 * s, -8 * s, -8 * s, 8 * s, -6 * s, 8 * s},
          {-8 * s, 7 * s, -8 * s, 8 * s, 8 * s, 8 * s},   {-8 * s, -1 * s, -8 * s, 8 * s, 2 * s, 8 * s},
          {-8 * s, -8 * s, -8 * s, -7 * s, 8 * s, -7 * s}, {7 * s, -8 * s, -8 * s, 8 * s, 8 * s, -7 * s},
          {-8 * s, -8 * s, 7 * s, -7 * s, 8 * s, 8 * s},   {7 * s, -8 * s, 7 * s, 8 * s, 8 * s, 8 * s}};
}

// Each row becomes a node with its own inventory, and the description doubles as the infotext. A
// new piece of storage needs only a row, unless it wants behaviour of its own.
void register_storage(Server& s) {
  struct Row {
    const char* name;
    const char* description;
    int slots;
    qv::Groups groups;
    // May be shorter than six: the last tile is repeated for the remaining faces, so the barrel's
    // second image covers everything but its top.
    std::vector<Tile> tiles;
    std::vector<Box> boxes;  // empty: a cube
    bool simple_rotation;
  };
  // A prefix ending in the middle of a file name. Adding "multishelf.png" gives
  // "default_wood.png^cravelle_multishelf.png", which lays the shelf image over plain wood.
  const std::string shelf = "default_wood.png^cravelle_";
  const Row rows[] = {
      {"barrel", "Barrel", 24, wood_groups(), {"cravelle_barrel_top.png", "cravelle_barrel_sides.png"}, {}, false},
      {"cabinet", "Wood Cabinet", 24, wood_groups(),
       {"cravelle_cabinet_sides.png", "cravelle_cabinet_sides.png", "cravelle_cabinet_sides.png",
        "cravelle_cabinet_sides.png", "cravelle_cabinet_sides.png", "cravelle_cabinet_front.png"},
       {}, true},
      {"cabinet_half", "Half Wood Cabinet", 8, {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}},
       {"cravelle_cabinet_sides.png", "cravelle_cabinet_sides.png", "cravelle_half_cabinet_sides.png",
        "cravelle_half_cabinet_sides.png", "cravelle_half_cabinet_sides.png", "cravelle_half_cabinet_front.png"},
       {slab_y(0.5f, 0.5f)}, false},
      {"crate", "Crate", 24, wood_groups(), {"cravelle_crate.png"}, {}, false},
      {"empty_shelf", "Empty Shelf", 24, wood_groups(), {"default_wood.png", shelf + "empty_shelf.png"}, shelf_box(), true},
      {"multishelf", "Multi Shelf", 24, wood_groups(), {"default_wood.png", shelf + "multishelf.png"}, shelf_box(), true},
  };
  for (const Row& r : rows) {
    FurnitureDef f{.node = {.description = r.description, .groups = r.groups,
                            .sounds = default_::node_sound_wood_defaults(), .tiles = r.tiles},
                   .infotext = r.description, .inventory = StorageInventory{.size = r.slots}};
    // With no boxes the node_box is left untouched, which is how the barrel, cabinet and crate
    // remain full cubes.
    if (!r.boxes.empty()) f.node.node_box = fixed(r.boxes);
    // Has to come before register_, which takes the definition by move.
    if (r.simple_rotation) rotate_simple(s, f.node);
    register_(s, r.name, std::move(f));
  }
}

// ---- decor ----

// Right-click: the other curtain node in its place, with the same mounting.
NodeDef curtain(const std::string& description, const std::string& image, const std::string& other, qv::Groups groups) {
  // Builds one half of an open and closed pair. The other half is passed as a name and looked up
  // only on a click, so it need not be registered yet.
  NodeDef d{.description = description, .wield_image = image, .groups = std::move(groups), .tiles = {image},
            .paramtype2 = "wallmounted", .walkable = false,
            .selection_box = {.type = "wallmounted"}};
  // The name is captured by value because the callback outlives the strings of the loop in
  // register_curtains.
  d.on_rightclick = [other](Server& s, Vec3s pos, const qv::NodeInfo& node, ObjectHandle, ItemStack stack,
                            const qv::PointedThing&) -> std::optional<ItemStack> {
    // param2 holds the wall the curtain hangs on; without it the swapped curtain could jump to
    // another side.
    s.set_node(pos, {other, node.param1, node.param2});
    return stack;
  };
  return d;
}


void register_curtains(Server& s) {
  // Each entry is used three ways: as a colour for the texture modifier, as a suffix of both node
  // names and as the wool item in the recipe. A new colour must be valid in all three.
  for (const std::string c : {"red"}) {
    // The strength runs from 0 to 255, so 170 tints the white wool by two thirds and leaves its
    // pattern visible.
    const std::string image = "wool_white.png^[colorize:" + c + ":170";
    // The overlay paints the parts to be cut away in the colour 255,126,126, and makealpha then
    // turns exactly that colour transparent. The modifiers apply from left to right, so the cut
    // must follow the overlay.
    const std::string open_image = image + "^cravelle_curtain_open_overlay.png^[makealpha:255,126,126";
    const std::string closed = "cravelle:curtain_" + c, open = "cravelle:curtain_open_" + c;
    FurnitureDef shut{.node = curtain(capitalised(c) + " Curtain", image, open, {{"dig_immediate", 3}, {"flammable", 3}}),
                      .drawtype = "signlike"};
    shut.node.inventory_image = open_image;
    register_(s, "curtain_" + c, std::move(shut));
    FurnitureDef opened{.node = curtain("", open_image, closed,
                                        {{"dig_immediate", 3}, {"flammable", 3}, {"not_in_creative_inventory", 1}}),
                        .drawtype = "signlike"};
    // Together with not_in_creative_inventory this keeps the open curtain out of players' hands:
    // digging either state gives the closed one.
    opened.node.drop = closed;
    register_(s, "curtain_open_" + c, std::move(opened));
    // Two wool in a column give four curtains; the number after the item name is the count.
    shaped(s, closed + " 4", {{"", "wool:" + c, ""}, {"", "wool:" + c, ""}});
  }
}

void register_pots(Server& s) {
  // The names must match the flowers mod, since the recipe asks for "flowers:" plus the name, and
  // each also selects two images.
  for (const std::string f : {"dandelion_white", "dandelion_yellow", "geranium", "rose", "tulip", "viola"}) {
    // A separate copy for display, because the original name with its underscores is still needed
    // for node and file names. "dandelion_white" is shown as "Potted Flowers (dandelion white)".
    std::string shown = f;
    for (char& ch : shown)
      if (ch == '_') ch = ' ';
    // The flower group makes a potted plant count for the artificial hive, so pots placed around a
    // hive help it to make honey.
    register_(s, "potted_" + f,
              {.node = {.description = "Potted Flowers (" + shown + ")",
                        .inventory_image = "cravelle_" + f + "_pot.png", .wield_scale = {0.5f, 0.5f, 0.5f},
                        .groups = {{"dig_immediate", 3}, {"flammable", 3}, {"plant", 1}, {"flower", 1}},
                        .sounds = default_::node_sound_leaves_defaults(),
                        .tiles = {"flowerpot.png^cravelle_" + f + ".png"},
                        .selection_box = fixed({{-0.4f, -0.5f, -0.4f, 0.4f, -0.1f, 0.4f}}), .mesh = "flowerpot.b3d",
                        .visual_scale = 0.5f},
               .drawtype = "mesh"});
    shaped(s, "cravelle:potted_" + f,
           {{"default:clay_brick", "flowers:" + f, "default:clay_brick"}, {"", "default:clay_brick", ""}});
  }
}

// The same panel for each mounting: 0.875 by 0.625 and one sixteenth thick, lying flat against the
// ceiling, the floor or the wall.
NodeBox painting_box() {
  return wallmounted({-0.4375f, 0.4375f, -0.3125f, 0.4375f, 0.5f, 0.3125f},
                     {-0.4375f, -0.5f, -0.3125f, 0.4375f, -0.4375f, 0.3125f},
                     {-0.5f, -0.3125f, -0.4375f, -0.4375f, 0.3125f, 0.4375f});
}

void register_paintings(Server& s) {
  for (int n = 1; n <= kPaintings; ++n) {
    FurnitureDef f{.node = {.inventory_image = "cravelle_painting_empty.png", .wield_image = "cravelle_painting_empty.png",
                            .groups = {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}, {"attached_node", 1}},
                            .sounds = default_::node_sound_wood_defaults(),
                            .tiles = {"cravelle_painting_" + std::to_string(n) + ".png"}, .paramtype2 = "wallmounted",
                            .sunlight_propagates = true, .node_box = painting_box(), .legacy_wallmounted = true}};
    // Number 1 is the only painting a player is meant to hold. The others are hidden from the
    // creative inventory and drop number 1, so digging a painting and placing it again draws a new
    // picture.
    if (n == 1) {
      f.node.description = "Painting";
      f.node.after_place_node = [](Server& s, Vec3s pos, ObjectHandle, const ItemStack&, const qv::PointedThing&) {
        const qv::NodeInfo node = s.node_info(pos);
        const int picture = static_cast<int>(s.random().random(1, kPaintings));
        // swap_node changes the picture without constructing the node anew, and passing on param2
        // keeps it on its wall. The id is dereferenced unchecked, which relies on the loop having
        // registered every number up to kPaintings before anyone can place one.
        s.map().swap_node(pos, qv::Node{*s.map().nodes().id("cravelle:painting_" + std::to_string(picture)),
                                        node.param1, node.param2});
        // False lets the placed painting be used up from the stack as usual.
        return false;
      };
    } else {
      f.node.groups["not_in_creative_inventory"] = 1;
      f.node.drop = "cravelle:painting_1";
    }
    register_(s, "painting_" + std::to_string(n), std::move(f));
  }
  s.registry().register_alias("cravelle:painting", "cravelle:painting_1");
}

// The decor nodes with no behaviour of their own.
void register_plain_decor(Server& s) {
  const auto stone = default_::node_sound_stone_defaults();
  const auto glass = default_::node_sound_glass_defaults();
  const auto wood = default_::node_sound_wood_defaults();
  const auto leaves = default_::node_sound_leaves_defaults();
  const auto tiles = [](std::initializer_list<const char*> names) {
    std::vector<Tile> t;
    for (const char* n : names) t.emplace_back(n);
    return t;
  };
  struct Row {
    const char* name;
    FurnitureDef def;
  };
  // The tiles run top, bottom, right, left, back, front. One side image serves four faces: turned
  // for top and bottom, mirrored for the right and plain for the left.
  NodeDef tv{.description = "Television", .groups = {{"snappy", 3}, {"not_in_creative_inventory", 1}}, .light_source = 11,
             .tiles = {"cravelle_television_left.png^[transformR270", "cravelle_television_left.png^[transformR90",
                       "cravelle_television_left.png^[transformFX", "cravelle_television_left.png",
                       "cravelle_television_back.png", animated("cravelle_television_front_animated.png", 80)}};
  rotate_simple(s, tv);
  // Four flat stones 0.03 high with gaps between them. The single selection slab covers the gaps
  // too, so pointing between the stones still hits the path.
  NodeDef path{.description = "Garden Stone Path", .groups = {{"snappy", 3}}, .sounds = stone,
               .tiles = {"default_stone.png"}, .sunlight_propagates = true,
               .node_box = fixed({{0, -0.5f, 0, 0.375f, -0.47f, 0.375f},
                                  {-0.4375f, -0.5f, -0.4375f, -0.0625f, -0.47f, -0.0625f},
                                  {-0.4375f, -0.5f, 0.125f, -0.125f, -0.47f, 0.4375f},
                                  {0.125f, -0.5f, -0.375f, 0.375f, -0.47f, -0.125f}}),
               .selection_box = fixed({slab_y(0.05f)})};
  // The rows below store copies of tv and path, so both must be rotated before the table is built.
  rotate_simple(s, path);
  // A few rows lean on engine rules. The cobweb is a liquid source that names itself as source and
  // flowing form: viscosity 8 slows whoever is inside, while range 0 and no renewal keep it from
  // spreading. The fire has an empty drop, so digging it yields nothing, and like the baricade it
  // deals 4 damage per second. Wall-mounted rows with three tiles list them as floor, ceiling and
  // wall.
  std::vector<Row> rows = {
      {"baricade",
       {.node = {.description = "Baricade", .inventory_image = "cravelle_baricade.png", .groups = wood_groups(),
                 .tiles = {"cravelle_baricade.png"}, .damage_per_second = 4,
                 .selection_box = fixed({slab_y(1)})},
        .drawtype = "plantlike"}},
      {"candle",
       {.node = {.description = "Candle", .inventory_image = "cravelle_candle_inv.png",
                 .wield_image = "cravelle_candle_wield.png", .groups = {{"dig_immediate", 3}, {"attached_node", 1}}, .light_source = 12,
                 .tiles = {animated("cravelle_candle_floor.png", 1.5f), animated("cravelle_candle_ceiling.png", 1.5f),
                           animated("cravelle_candle_wall.png", 1.5f)},
                 .paramtype2 = "wallmounted", .walkable = false,
                 .selection_box = wallmounted({-0.3f, -0.4f, -0.3f, 0.3f, 0.5f, 0.3f},
                                              {-0.25f, -0.5f, -0.25f, 0.25f, 0.1f, 0.25f},
                                              {-0.5f, -0.35f, -0.15f, -0.15f, 0.4f, 0.15f}),
                 .legacy_wallmounted = true},
        .drawtype = "torchlike"}},
      {"cobweb",
       {.node = {.description = "Cobweb", .inventory_image = "cravelle_cobweb.png",
                 .groups = {{"oddly_breakable_by_hand", 1}, {"liquid", 3}, {"flammable", 3}}, .sounds = leaves,
                 .tiles = {"cravelle_cobweb.png"}, .walkable = false, .liquidtype = "source",
                 .liquid_alternative_flowing = "cravelle:cobweb", .liquid_alternative_source = "cravelle:cobweb",
                 .liquid_viscosity = 8, .liquid_renewable = false, .liquid_range = 0,
                 .selection_box = fixed({{-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f}})},
        .drawtype = "plantlike"}},
      {"fire",
       {.node = {.description = "Fancy Fire", .groups = {{"dig_immediate", 3}, {"hot", 3}, {"not_in_creative_inventory", 1}}, .light_source = 14,
                 .tiles = {animated("cravelle_fire_anim.png", 1.5f)}, .walkable = false, .damage_per_second = 4,
                 .selection_box = fixed({{-0.3f, -0.5f, -0.3f, 0.3f, -0.3f, 0.3f}}), .drop = ""},
        .drawtype = "plantlike"}},
      {"ivy",
       {.node = {.description = "Ivy", .inventory_image = "cravelle_ivy.png", .wield_image = "cravelle_ivy.png",
                 .groups = {{"dig_immediate", 3}, {"flammable", 3}, {"plant", 1}}, .sounds = leaves,
                 .tiles = {"cravelle_ivy.png"}, .paramtype2 = "wallmounted", .walkable = false, .climbable = true,
                 .selection_box = {.type = "wallmounted"}, .legacy_wallmounted = true},
        .drawtype = "signlike"}},
      {"lantern",
       {.node = {.description = "Lantern", .inventory_image = "cravelle_lantern_floor.png",
                 .wield_image = "cravelle_lantern_floor.png", .groups = {{"dig_immediate", 3}, {"attached_node", 1}}, .light_source = 12,
                 .tiles = tiles({"cravelle_lantern_floor.png", "cravelle_lantern_ceiling.png", "cravelle_lantern.png"}),
                 .paramtype2 = "wallmounted", .walkable = false,
                 .selection_box = wallmounted({-0.25f, -0.4f, -0.25f, 0.25f, 0.5f, 0.25f},
                                              {-0.25f, -0.5f, -0.25f, 0.25f, 0.4f, 0.25f},
                                              {-0.5f, -0.5f, -0.15f, 0.5f, 0.5f, 0.15f}),
                 .legacy_wallmounted = true},
        .drawtype = "torchlike"}},
      {"lightbox",
       {.node = {.description = "Light Box", .groups = {{"cracky", 3}, {"choppy", 3}, {"oddly_breakable_by_hand", 2}}, .light_source = 13, .sounds = glass,
                 .tiles = {"cravelle_lightbox.png"}}}},
      {"packed_ice",
       {.node = {.description = "Packed Ice", .groups = {{"cracky", 1}, {"puts_out_fire", 1}}, .sounds = glass,
                 .tiles = {"cravelle_packed_ice.png"}},
        .drawtype = "normal"}},
      {"cactusbrick",
       {.node = {.description = "Cactus Brick", .groups = {{"cracky", 2}}, .sounds = stone,
                 .tiles = {"cravelle_cactusbrick.png"}},
        .drawtype = "normal"}},
      {"moonbrick",
       {.node = {.description = "Moon Brick", .groups = {{"cracky", 2}}, .sounds = stone,
                 .tiles = {"cravelle_moonbrick.png"}},
        .drawtype = "normal"}},
      {"stonepath", {.node = path}},
      {"table",
       {.node = {.description = "Table", .groups = {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}},
                 .sounds = wood, .tiles = {"cravelle_wood.png"},
                 .node_box = fixed({{-0.5f, 0.4f, -0.5f, 0.5f, 0.5f, 0.5f}, {-0.15f, -0.5f, -0.15f, 0.15f, 0.4f, 0.15f}})}}},
      {"tatami",
       {.node = {.description = "Tatami", .wield_image = "cravelle_tatami.png", .groups = {{"snappy", 3}, {"flammable", 3}},
                 .tiles = {"cravelle_tatami.png"}, .node_box = fixed({{-0.5f, -0.5f, -0.5f, 0.5f, -0.4375f, 0.5f}})}}},
      {"tv", {.node = tv}},
      {"woodframed_glass",
       {.node = {.description = "Wood Framed Glass", .groups = {{"cracky", 3}, {"oddly_breakable_by_hand", 2}},
                 .sounds = glass, .tiles = tiles({"cravelle_woodframed_glass.png", "cravelle_woodframed_glass_detail.png"})},
        .drawtype = "glasslike_framed"}},
      {"wood_tile",
       {.node = {.description = "Wood Tile",
                 .groups = {{"choppy", 1}, {"oddly_breakable_by_hand", 1}, {"wood", 1}, {"flammable", 2}},
                 .sounds = wood, .tiles = {"cravelle_wood_tile.png"}},
        .drawtype = "normal"}},
  };
  // These stone blocks differ only in name, title and image, so they are appended to the same
  // table. The name is also the image name and the key into kNames.
  for (const char* t : {"desertstone_tile", "stone_tile", "stone_rune", "coalstone_tile", "hard_clay"}) {
    static const std::map<std::string, std::string, std::less<>> kNames = {
        {"desertstone_tile", "Desertstone Tile"}, {"stone_tile", "Stone Tile"}, {"stone_rune", "Stone Rune"},
        {"coalstone_tile", "Coalstone Tile"}, {"hard_clay", "Hard Clay"}};
    // The lookup is not checked, so a name added to the loop needs its entry in kNames as well.
    rows.push_back({t, {.node = {.description = kNames.find(t)->second, .groups = {{"cracky", 1}}, .sounds = stone,
                                 .tiles = {"cravelle_" + std::string(t) + ".png"}},
                        .drawtype = "normal"}});
  }
  // The loop variable is a non-const reference so that each definition is truly moved out; the
  // rows are spent afterwards.
  for (auto& r : rows) register_(s, r.name, std::move(r.def));
  // A barricade is plantlike but solid to walk on.
  s.registry().override_node("cravelle:baricade", [](NodeDef& d) { d.walkable = true; });
  shaped(s, "cravelle:cactusbrick", {{"default:brick", "default:cactus"}});
  shaped(s, "cravelle:moonbrick", {{"default:brick", "default:stone"}});
}

// ---- ender chest ----

std::string ender_form() {
  // Both lists belong to current_player, so the form shows the viewer's own store and never that
  // of whoever placed the chest. The listring entries let shift-click move stacks between the two
  // lists.
  return std::string("size[8,9]") + default_::kGuiBg + default_::kGuiBgImg + default_::kGuiSlots +
         "list[current_player;enderchest;0,0.3;8,4;]list[current_player;main;0,5;8,4;]" +
         default_::get_hotbar_bg(0, 5) + "listring[current_player;enderchest]listring[current_player;main]";
}

// The chest node keeps no items. Every ender chest opens the same list of the player using it, so
// digging one loses nothing.
void register_enderchest(qv::ModContext& ctx) {
  Server& s = ctx.server();
  NodeDef d{.description = "Ender Chest", .groups = {{"cracky", 1}, {"choppy", 1}, {"oddly_breakable_by_hand", 1}},
            .sounds = default_::node_sound_stone_defaults(),
            .tiles = {"cravelle_enderchest_top.png", "cravelle_enderchest_top.png", "cravelle_enderchest_side.png",
                      "cravelle_enderchest_side.png", "cravelle_enderchest_side.png", "cravelle_enderchest_front.png"},
            .node_box = fixed({{-0.5f, -0.5f, -0.5f, 0.5f, 0.3125f, 0.5f},
                               {-0.5f, 0.3125f, -0.4375f, 0.5f, 0.375f, 0.4375f},
                               {-0.5f, 0.375f, -0.375f, 0.5f, 0.4375f, 0.375f},
                               {-0.5f, 0.4375f, -0.3125f, 0.5f, 0.5f, 0.3125f}})};
  d.on_construct = [](Server& s, Vec3s pos) {
    // The form is stored in each chest as it is constructed, so a change to ender_form does not by
    // itself reach chests already standing.
    if (qv::NodeMeta* meta = s.map().meta(pos)) {
      meta->set_string("infotext", "Ender Chest");
      meta->set_string("formspec", ender_form());
    }
  };
  rotate_simple(s, d);
  register_(s, "enderchest", {.node = d});
  // The list must exist before a chest is opened, and joining is the point every player passes
  // first.
  ctx.on(s.events().on_joinplayer, [](Server& s, ObjectHandle player) {
    if (qv::PlayerObject* p = s.player(player)) {
      // 32 slots fill the 8 by 4 grid drawn by ender_form; a change to one needs the other.
      p->inventory().set_size("enderchest", kEnderSlots);
      p->inventory().set_width("enderchest", 8);
    }
  });
}

// ---- tools ----

std::optional<ItemStack> light_fire(Server& s, ItemStack stack, ObjectHandle user, const qv::PointedThing& pointed) {
  // The fire goes into the node in front of the pointed face, and only if that is air, so lighting
  // never replaces a block. The type is tested first because a position has meaning only when a
  // node is pointed at.
  if (pointed.type == qv::PointedThing::Type::Node && s.node_info(pointed.above).name == "air") {
    const std::string name = qv::builtin::player_name_of(s, user);
    // Protection is checked at the place where the fire would stand, not at the node that was
    // struck.
    if (s.is_protected(pointed.above, name))
      s.chat_send_player(name, kProtectedText);
    else
      s.set_node(pointed.above, {"cravelle:fire", 0, 0});
  }
  // Every use wears the tool, even one that points at nothing or is refused by protection.
  s.wear_tool(user, stack, kFlintWear);
  return stack;
}

void register_tools(Server& s) {
  qv::ToolCapabilities flint;
  // With no dig times this group gives no digging ability, and uses = 10 does not limit the fires:
  // their wear comes from kFlintWear in light_fire.
  flint.groupcaps["igniter"] = {.times = {}, .uses = 10, .maxlevel = 1};
  s.registry().register_tool("cravelle:flint_steel",
                             {.description = "Flint & Steel", .inventory_image = "cravelle_flint_steel.png",
                              .tool_capabilities = flint, .on_use = light_fire});
  s.registry().register_tool(
      "cravelle:hammer",
      {.description = "Hammer", .inventory_image = "cravelle_hammer.png", .wield_image = "cravelle_hammer.png",
       .on_use = [](Server&, ItemStack, ObjectHandle, const qv::PointedThing&) -> std::optional<ItemStack> {
         // Having an on_use replaces the normal punch and dig, so the hammer breaks no blocks when
         // swung; returning no stack leaves the held one as it is.
         return std::nullopt;
       }});
}

// ---- doors and panes ----

void register_doors(Server& s) {
  // Without the doors mod the rest of the furniture still registers.
  if (!s.has_mod("doors")) return;
  struct Door {
    const char* kind;
    const char* description;
    std::vector<std::vector<std::string>> recipe;
  };
  // The wood entry is a group, so any node in it fits, cravelle:wood_tile included.
  const std::string w = "group:wood", p = "default:paper", g = "default:glass";
  const Door rows[] = {
      {"japanese", "Japanese Door", {{w, p}, {p, w}, {w, p}}},
      {"prison", "Prison Door", {{"xpanes:bar", "xpanes:bar"}, {"xpanes:bar", "xpanes:bar"}, {"xpanes:bar", "xpanes:bar"}}},
      {"screen", "Screen Door", {{w, w}, {"xpanes:chainlink", "xpanes:chainlink"}, {w, w}}},
      {"slide", "Slide Door", {{p, p}, {p, p}, {w, w}}},
      {"woodglass", "Woodglass Door", {{g, g}, {w, w}, {w, w}}},
  };
  for (const Door& d : rows) {
    const std::string kind = d.kind;
    qv::Tile tile("cravelle_" + kind + "_door.png");
    tile.backface_culling = true;
    // The kind supplies the door's name and both images: "slide" gives slide_door,
    // cravelle_slide_door.png and cravelle_slide_door_inv.png. Only the prison door is registered
    // as protected.
    doors::register_(s, kind + "_door",
                     {.description = d.description, .inventory_image = "cravelle_" + kind + "_door_inv.png",
                      .tiles = {tile},
                      .groups = {{"choppy", 2}, {"cracky", 2}, {"oddly_breakable_by_hand", 1}, {"door", 1}},
                      .recipe = d.recipe, .protected_door = kind.find("prison") != std::string::npos});
  }
}

void register_panes(Server& s) {
  struct Pane {
    const char* name;
    const char* description;
    const char* image;
    qv::Groups groups;
    std::vector<std::vector<std::string>> recipe;
    // True for the wood frame alone; the other panes, bamboo included, pass a default NodeSounds.
    bool wood_sounds;
  };
  const std::string pa = "default:papyrus", st = "default:steel_ingot", w = "group:wood", k = "group:stick";
  // Empty strings in a recipe are cells that must stay empty: the chain link takes five ingots in
  // a cross from corner to corner.
  const Pane rows[] = {
      {"bamboo_frame", "Bamboo Frame", "cravelle_bamboo_frame.png",
       {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"pane", 1}, {"flammable", 2}},
       {{pa, pa, pa}, {pa, "farming:cotton", pa}, {pa, pa, pa}}, false},
      {"chainlink", "Chain Link", "cravelle_chainlink.png", {{"cracky", 3}, {"oddly_breakable_by_hand", 2}, {"pane", 1}},
       {{st, "", st}, {"", st, ""}, {st, "", st}}, false},
      {"rust_bar", "Rust Bars", "cravelle_rust_bars.png", {{"cracky", 3}, {"oddly_breakable_by_hand", 2}, {"pane", 1}},
       {{"", "default:dirt", ""}, {st, st, st}, {st, st, st}}, false},
      {"wood_frame", "Wood Frame", "cravelle_wood_frame.png",
       {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"pane", 1}, {"flammable", 3}},
       {{w, k, w}, {k, k, k}, {w, k, w}}, true},
  };
  // One image serves as tile, inventory picture and wield picture.
  for (const Pane& p : rows)
    xpanes::register_pane(s, p.name,
                          {.description = p.description, .tiles = {p.image},
                           .textures = {p.image, p.image, "xpanes_space.png"}, .inventory_image = p.image,
                           .wield_image = p.image, .groups = p.groups,
                           .sounds = p.wood_sounds ? default_::node_sound_wood_defaults() : qv::NodeSounds{},
                           .recipe = p.recipe});
}

}  // namespace

void init_nodes(qv::ModContext& ctx) {
  Server& s = ctx.server();
  register_storage(s);
  register_plain_decor(s);
  register_curtains(s);
  register_pots(s);
  register_paintings(s);
  // Takes the context rather than the server because it also subscribes to the join event through
  // ctx.on.
  register_enderchest(ctx);
  register_tools(s);
  register_doors(s);
  register_panes(s);
}

}  // namespace ashenvael::cravelle
