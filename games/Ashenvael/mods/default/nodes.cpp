// The node catalogue: stone, soils, sands and snow, the five tree species, ores and metal
// blocks, small plants and bushes, corals, fences, glass, brick, lamp and cloud, and the three
// liquids. Rows are definitions; the few behaviours (random grass stage, sapling timers and
// placing, apple marking, papyrus digging, snowing the dirt below) are attached here.
#include "builtin/game/item.h"
#include "builtin/game/liquids.h"
#include "engine/world/map.h"
#include "games/Ashenvael/mods/default/catalogue.h"
#include "games/Ashenvael/mods/default/storage_nodes.h"

namespace ashenvael::default_ {

namespace {

using qv::Box;
using qv::Groups;
using qv::NodeBox;
using qv::NodeDef;
using qv::Tile;

// One sixteenth of a node edge. Box coordinates run from the node's centre, so -8 * k16 is the
// bottom face at -0.5 and 8 * k16 is the top face at 0.5. A sixteenth is exact in binary floating
// point, so these multiples meet the faces without rounding error.
constexpr float k16 = 1.0f / 16;

// Wraps a single box in the one-element list that a "fixed" NodeBox holds. It serves both the
// shape of the snow layer and the selection boxes of plants, saplings, stems and the apple.
NodeBox fixed_box(Box b) { return {.type = "fixed", .fixed = {b}}; }

// The name after "default:".
std::string short_name(const std::string& name) { return name.substr(name.find(':') + 1); }

// ---- stone family ----
std::vector<NodeDef> stone_nodes() {
  // One sound set is copied into each row below, so a change here reaches the whole stone family,
  // obsidian and sandstone included.
  auto s = node_sound_stone_defaults();
  // Rows without tiles get a picture name from node_catalogue. The brick rows must name theirs,
  // because the file name has an underscore that the node name lacks: "default:stonebrick" would
  // otherwise give "default_stonebrick.png" instead of "default_stone_brick.png". Designated
  // initialisers must follow the declaration order of NodeDef, so a field added to a row has to go
  // in its declared position or the row won't compile.
  return {
      {.name = "default:stone", .description = "Stone", .groups = {{"cracky", 3}, {"stone", 1}}, .sounds = s,
       .drop = "default:cobble", .legacy_mineral = true},
      {.name = "default:cobble", .description = "Cobblestone", .groups = {{"cracky", 3}, {"stone", 2}}, .sounds = s,
       .is_ground_content = false},
      {.name = "default:stonebrick", .description = "Stone Brick", .groups = {{"cracky", 2}, {"stone", 1}},
       .sounds = s, .tiles = {"default_stone_brick.png"}, .paramtype2 = "facedir", .has_place_param2 = true,
       .is_ground_content = false},
      {.name = "default:stone_block", .description = "Stone Block", .groups = {{"cracky", 2}, {"stone", 1}},
       .sounds = s, .is_ground_content = false},
      {.name = "default:mossycobble", .description = "Mossy Cobblestone", .groups = {{"cracky", 3}, {"stone", 1}},
       .sounds = s, .is_ground_content = false},
      {.name = "default:desert_stone", .description = "Desert Stone", .groups = {{"cracky", 3}, {"stone", 1}},
       .sounds = s, .drop = "default:desert_cobble", .legacy_mineral = true},
      {.name = "default:desert_cobble", .description = "Desert Cobblestone", .groups = {{"cracky", 3}, {"stone", 2}},
       .sounds = s, .is_ground_content = false},
      {.name = "default:desert_stonebrick", .description = "Desert Stone Brick",
       .groups = {{"cracky", 2}, {"stone", 1}}, .sounds = s, .tiles = {"default_desert_stone_brick.png"},
       .paramtype2 = "facedir", .has_place_param2 = true, .is_ground_content = false},
      {.name = "default:desert_stone_block", .description = "Desert Stone Block",
       .groups = {{"cracky", 2}, {"stone", 1}}, .sounds = s, .is_ground_content = false},
      {.name = "default:sandstone", .description = "Sandstone", .groups = {{"crumbly", 1}, {"cracky", 3}},
       .sounds = s},
      {.name = "default:sandstonebrick", .description = "Sandstone Brick", .groups = {{"cracky", 2}}, .sounds = s,
       .tiles = {"default_sandstone_brick.png"}, .paramtype2 = "facedir", .has_place_param2 = true,
       .is_ground_content = false},
      {.name = "default:sandstone_block", .description = "Sandstone Block", .groups = {{"cracky", 2}}, .sounds = s,
       .is_ground_content = false},
      {.name = "default:obsidian", .description = "Obsidian", .groups = {{"cracky", 1}, {"level", 2}}, .sounds = s},
      {.name = "default:obsidianbrick", .description = "Obsidian Brick", .groups = {{"cracky", 1}, {"level", 2}},
       .sounds = s, .tiles = {"default_obsidian_brick.png"}, .paramtype2 = "facedir", .has_place_param2 = true,
       .is_ground_content = false},
      {.name = "default:obsidian_block", .description = "Obsidian Block", .groups = {{"cracky", 1}, {"level", 2}},
       .sounds = s, .is_ground_content = false},
  };
}

// ---- soils, sands, snow ----

// Snow on dirt with grass turns it into snowy dirt; dark-grass and dry-grass dirt stay.
void snow_the_ground(Server& server, Vec3s pos) {
  // pos is the snow itself, as this runs from on_construct of both the snow layer and the snow
  // block. The ground to change is one node lower on the y axis.
  const Vec3s below = pos - Vec3s{0, 1, 0};
  // The full name is compared, so any other ground is left alone. The snowy dirt set here has no
  // on_construct of its own, so the change stops after one node and does not travel further down.
  if (server.node_info(below).name == "default:dirt_with_grass") server.set_node(below, {"default:dirt_with_snow", 0, 0});
}

// Top, dirt below, and on the sides the dirt with the overlay, not repeated up the face.
NodeDef covered_dirt(const char* name, const char* desc, Groups groups, const std::string& top, const std::string& side,
                     const char* footstep, float gain) {
  // The caret lays the side picture over plain dirt, for example
  // "default_dirt.png^default_grass_side.png". A Tile object is needed instead of a bare string
  // because the vertical repeat has to be switched off on it.
  Tile sides("default_dirt.png^" + side);
  sides.tileable_vertical = false;
  // Three tiles cover the six faces: top, bottom, then the last one for all sides. Every node made
  // here drops plain dirt, so the cover is lost on digging whatever it was.
  return {.name = name, .description = desc, .groups = std::move(groups),
          .sounds = node_sound_dirt_defaults({{"footstep", {footstep, gain}}}),
          .tiles = {top, "default_dirt.png", sides}, .drop = "default:dirt"};
}

// Builds the ground nodes from a few shared group and sound values. Only the covered dirts go
// through covered_dirt; the other rows are written out because their drops, shapes or callbacks
// differ.
std::vector<NodeDef> soil_nodes() {
  // The base set is const and copied before each extra key is added, so plain dirt and the two
  // dark-grass rows stay free of both the spreading and the hidden mark.
  const Groups dirt{{"crumbly", 3}, {"soil", 1}};
  Groups spreading = dirt;
  // Only the grass, dry grass and snow covers carry this group. A new cover that should count as a
  // spreading type must be given this set and not the plain dirt one.
  spreading["spreading_dirt_type"] = 1;
  Groups footsteps = dirt;
  footsteps["not_in_creative_inventory"] = 1;
  // Shared by the snow layer and the snow block. Footsteps are quieter, at 0.15, than digging at
  // 0.2; the dirt_with_snow row repeats the 0.15 by hand, so the two have to be changed together
  // to keep walking on snow sounding alike.
  const auto snow = node_sound_dirt_defaults({{"footstep", {"default_snow_footstep", 0.15f}},
                                              {"dug", {"default_snow_footstep", 0.2f}},
                                              {"dig", {"default_snow_footstep", 0.2f}}});
  const auto sand = node_sound_sand_defaults();
  // The falling_node entry makes all three sands part of the falling group. Gravel has its own set
  // because its crumbly rating is 2 instead of 3.
  const Groups sand_groups{{"crumbly", 3}, {"falling_node", 1}, {"sand", 1}};
  // Gravel builds its drop in a lambda called on the spot, since the table needs several
  // statements: at most one item, with the flint of rarity 16 listed ahead of the gravel that has
  // no rarity. Swapping the two entries would put the unconditional one first. The snow layer's
  // box runs from -0.5 to -4/16, which is -0.25, so it is a quarter of a node high.
  return {
      {.name = "default:dirt", .description = "Dirt", .groups = dirt, .sounds = node_sound_dirt_defaults()},
      covered_dirt("default:dirt_with_grass", "Dirt with Grass", spreading, "default_grass.png",
                   "default_grass_side.png", "default_grass_footstep", 0.25f),
      covered_dirt("default:dirt_with_grass2", "Dirt with dark Grass", dirt, "default_grass_top_2.png",
                   "default_grass_side_2.png", "default_grass_footstep", 0.25f),
      covered_dirt("default:dirt_with_grass3", "Dirt with dark Grass", dirt, "default_grass_top_3.png",
                   "default_grass_side_3.png", "default_grass_footstep", 0.25f),
      covered_dirt("default:dirt_with_grass_footsteps", "Dirt with Grass and Footsteps", footsteps,
                   "default_grass.png^default_footprint.png", "default_grass_side.png", "default_grass_footstep", 0.25f),
      covered_dirt("default:dirt_with_dry_grass", "Dirt with Dry Grass", spreading, "default_dry_grass.png",
                   "default_dry_grass_side.png", "default_grass_footstep", 0.4f),
      covered_dirt("default:dirt_with_snow", "Dirt with Snow", spreading, "default_snow.png", "default_snow_side.png",
                   "default_snow_footstep", 0.15f),
      {.name = "default:sand", .description = "Sand", .groups = sand_groups, .sounds = sand},
      {.name = "default:desert_sand", .description = "Desert Sand", .groups = sand_groups, .sounds = sand},
      {.name = "default:silver_sand", .description = "Silver Sand", .groups = sand_groups, .sounds = sand},
      {.name = "default:gravel", .description = "Gravel", .groups = {{"crumbly", 2}, {"falling_node", 1}},
       .sounds = node_sound_gravel_defaults(),
       .drop = [] {
         qv::Drop d;
         d.max_items = 1;
         d.items = {{.items = {"default:flint"}, .rarity = 16}, {.items = {"default:gravel"}}};
         return d;
       }()},
      {.name = "default:clay", .description = "Clay", .groups = {{"crumbly", 3}}, .sounds = node_sound_dirt_defaults(),
       .drop = "default:clay_lump 4"},
      {.name = "default:snow", .description = "Snow", .inventory_image = "default_snowball.png",
       .wield_image = "default_snowball.png", .groups = {{"crumbly", 3}, {"falling_node", 1}, {"puts_out_fire", 1}},
       .sounds = snow, .drawtype = "nodebox", .tiles = {"default_snow.png"}, .paramtype = "light",
       .buildable_to = true, .floodable = true, .node_box = fixed_box({-0.5f, -0.5f, -0.5f, 0.5f, -4 * k16, 0.5f}),
       .on_construct = snow_the_ground},
      {.name = "default:snowblock", .description = "Snow Block",
       .groups = {{"crumbly", 3}, {"puts_out_fire", 1}, {"cools_lava", 1}}, .sounds = snow,
       .tiles = {"default_snow.png"}, .on_construct = snow_the_ground},
      {.name = "default:ice", .description = "Ice", .groups = {{"cracky", 3}, {"puts_out_fire", 1}, {"cools_lava", 1}},
       .sounds = node_sound_glass_defaults(), .paramtype = "light", .is_ground_content = false},
  };
}

// ---- trees ----
std::vector<NodeDef> tree_nodes() {
  // Each species adds four nodes in the order trunk, planks, leaves, sapling, and the apple
  // follows once after the loop. Five species therefore give 21 definitions.
  std::vector<NodeDef> out;
  for (const Species& sp : tree_species()) {
    // The prefix is stripped because picture names are built from the bare name:
    // "default:pine_tree" becomes "pine_tree", which gives "default_pine_tree_top.png" and
    // "default_pine_tree.png". A name without a colon would come through whole, since npos + 1
    // wraps to 0.
    const std::string trunk = short_name(sp.trunk);
    // The top picture is listed twice, for the top and bottom faces, and the bark picture covers
    // the sides. The choppy and flammable ratings come from the species row and are shared with
    // its planks, so the two can't drift apart.
    out.push_back({.name = sp.trunk, .description = sp.trunk_desc,
                   .groups = {{"tree", 1}, {"choppy", sp.choppy}, {"oddly_breakable_by_hand", 1},
                              {"flammable", sp.flammable}},
                   .sounds = node_sound_wood_defaults(),
                   .on_place = qv::builtin::passing_click([](Server& s, ItemStack st, ObjectHandle p, const PointedThing& pt) {
                     // Placing is handed to rotate_and_place, which works with the facedir
                     // paramtype2 of the trunk. The cactus uses the same arrangement.
                     return qv::builtin::rotate_and_place(s, std::move(st), p, pt);
                   }),
                   .tiles = {"default_" + trunk + "_top.png", "default_" + trunk + "_top.png", "default_" + trunk + ".png"},
                   .paramtype2 = "facedir", .is_ground_content = false});
    // Planks have no on_place and instead set has_place_param2 next to facedir. No tiles are
    // given, so "default:pine_wood" ends up with "default_pine_wood.png".
    out.push_back({.name = sp.planks, .description = sp.planks_desc,
                   .groups = {{"choppy", sp.choppy}, {"oddly_breakable_by_hand", 2}, {"flammable", sp.flammable},
                              {"wood", 1}},
                   .sounds = node_sound_wood_defaults(), .paramtype2 = "facedir", .has_place_param2 = true,
                   .is_ground_content = false});
    // The same pattern as the gravel drop: one item at most, the sapling of rarity 20 first and
    // the leaves themselves as the entry without a rarity. The order of the two entries matters
    // for the same reason.
    qv::Drop leaf_drop;
    leaf_drop.max_items = 1;
    leaf_drop.items = {{.items = {sp.sapling}, .rarity = 20}, {.items = {sp.leaves}}};
    // Kept in a named variable, unlike the trunk and planks, because the special tiles below are
    // set only for some species. The leafdecay group and after_place_leaves go together: the first
    // puts the leaves in the decay group, the second runs when a leaf node is placed.
    NodeDef leaves{.name = sp.leaves, .description = sp.leaves_desc,
                   .groups = {{"snappy", 3}, {"leafdecay", 3}, {"flammable", 2}, {"leaves", 1}},
                   .sounds = node_sound_leaves_defaults(), .drawtype = "allfaces_optional", .paramtype = "light",
                   .is_ground_content = false, .waving = 1, .drop = leaf_drop, .after_place_node = after_place_leaves};
    // Only species flagged simple_leaves get this extra picture, for example
    // "default_jungleleaves_simple.png". Pine and aspen leave the list empty, and node_catalogue
    // does not fill it, as it looks at tiles alone.
    if (sp.simple_leaves) leaves.special_tiles = {"default_" + short_name(sp.leaves) + "_simple.png"};
    out.push_back(std::move(leaves));
    // One picture serves as inventory image, wield image and tile. It is named here because the
    // inventory and wield images are not derived from the node name later.
    const std::string sap = "default_" + short_name(sp.sapling) + ".png";
    // The string_view makes this a comparison of characters, not of pointers.
    const bool aspen = std::string_view(sp.sapling) == "default:aspen_sapling";
    // The aspen sapling gets a narrower, taller box: 6/16 wide and the full node high, from -8/16
    // to 8/16. The others are 8/16 wide and stop one sixteenth below the top face.
    const Box sel = aspen ? Box{-3 * k16, -8 * k16, -3 * k16, 3 * k16, 8 * k16, 3 * k16}
                          : Box{-4 * k16, -8 * k16, -4 * k16, 4 * k16, 7 * k16, 4 * k16};
    // The placing callback captures its own copies of the name and the two box corners, so it does
    // not depend on the loop variable after registration. Growth takes two steps that need each
    // other: on_construct starts the node timer and on_timer runs grow_sapling when it ends.
    out.push_back({.name = sp.sapling, .description = sp.sapling_desc, .inventory_image = sap, .wield_image = sap,
                   .groups = {{"snappy", 2}, {"dig_immediate", 3}, {"flammable", sp.flammable},
                              {"attached_node", 1}, {"sapling", 1}},
                   .sounds = node_sound_leaves_defaults(),
                   .on_place = qv::builtin::passing_click([name = std::string(sp.sapling), lo = sp.box_min, hi = sp.box_max](
                                   Server& s, ItemStack st, ObjectHandle p, const PointedThing& pt) {
                     // The species' box corners go along with the sapling's name so that placing
                     // can take the size of the tree into account. A taller tree needs its box_max
                     // raised in tree_species, not a change here.
                     return sapling_on_place(s, std::move(st), p, pt, name, lo, hi, 4);
                   }),
                   .drawtype = "plantlike", .tiles = {sap}, .paramtype = "light", .walkable = false,
                   .sunlight_propagates = true, .selection_box = fixed_box(sel), .visual_scale = 1.0f,
                   .on_construct = [](Server& s, Vec3s pos) {
                     // Each sapling draws its own delay between the two limits, so saplings
                     // planted together need not grow at the same moment. Without this call no
                     // timer would be started on construction and on_timer would have nothing to
                     // fire it.
                     s.map().start_timer(pos, static_cast<float>(s.pcg().range(kSaplingMinTime, kSaplingMaxTime)));
                   },
                   .on_timer = grow_sapling});
  }
  // The apple belongs to both leafdecay and leafdecay_drop, while leaves have only the first. It
  // is not tied to a species, which is why it stands outside the loop.
  out.push_back({.name = "default:apple", .description = "Apple", .inventory_image = "default_apple.png",
                 .groups = {{"fleshy", 3}, {"dig_immediate", 3}, {"flammable", 2}, {"leafdecay", 3},
                            {"leafdecay_drop", 1}},
                 .sounds = node_sound_leaves_defaults(), .on_use = qv::builtin::item_eat(2), .drawtype = "plantlike",
                 .tiles = {"default_apple.png"}, .paramtype = "light", .walkable = false, .is_ground_content = false,
                 .sunlight_propagates = true,
                 .selection_box = fixed_box({-3 * k16, -7 * k16, -3 * k16, 3 * k16, 4 * k16, 3 * k16}),
                 .visual_scale = 1.0f,
                 // An apple placed by a player is marked so it never decays.
                 .after_place_node = [](Server& s, Vec3s pos, ObjectHandle placer, const ItemStack&, const PointedThing&) {
                   // The mark is the last value of the node, 1 instead of 0. Writing it means
                   // setting the whole node again, which is harmless because the apple has no
                   // on_construct. When the placer is not a player the node keeps the value it was
                   // placed with.
                   if (s.objects().get_player(placer)) s.set_node(pos, {"default:apple", 0, 1});
                   return false;
                 }});
  return out;
}

// ---- ores and mineral blocks ----
NodeDef ore(const char* name, const char* desc, int cracky, const char* mineral, const char* drop) {
  // The mineral picture is laid over plain stone, so "coal" gives
  // "default_stone.png^default_mineral_coal.png". The ore drops the item named in the last
  // argument and not itself.
  return {.name = name, .description = desc, .groups = {{"cracky", cracky}}, .sounds = node_sound_stone_defaults(),
          .tiles = {std::string("default_stone.png^default_mineral_") + mineral + ".png"}, .drop = drop};
}

// The metal flag picks the sound set and nothing else. Coal and diamond blocks pass false and
// sound like stone.
NodeDef block(const char* name, const char* desc, Groups groups, const char* image, bool metal) {
  return {.name = name, .description = desc, .groups = std::move(groups),
          .sounds = metal ? node_sound_metal_defaults() : node_sound_stone_defaults(), .tiles = {image},
          .is_ground_content = false};
}

std::vector<NodeDef> ore_nodes() {
  // Written out by hand because it glows: block() has no way to set light_source or the "light"
  // paramtype.
  NodeDef mese{.name = "default:mese", .description = "Mese Block", .groups = {{"cracky", 1}, {"level", 2}},
               .light_source = 3, .sounds = node_sound_stone_defaults(), .tiles = {"default_mese_block.png"},
               .paramtype = "light"};
  return {
      ore("default:stone_with_coal", "Coal Ore", 3, "coal", "default:coal_lump"),
      block("default:coalblock", "Coal Block", {{"cracky", 3}}, "default_coal_block.png", false),
      ore("default:stone_with_iron", "Iron Ore", 2, "iron", "default:iron_lump"),
      block("default:steelblock", "Steel Block", {{"cracky", 1}, {"level", 2}}, "default_steel_block.png", true),
      ore("default:stone_with_copper", "Copper Ore", 2, "copper", "default:copper_lump"),
      block("default:copperblock", "Copper Block", {{"cracky", 1}, {"level", 2}}, "default_copper_block.png", true),
      block("default:bronzeblock", "Bronze Block", {{"cracky", 1}, {"level", 2}}, "default_bronze_block.png", true),
      ore("default:stone_with_mese", "Mese Ore", 1, "mese", "default:mese_crystal"),
      mese,
      ore("default:stone_with_gold", "Gold Ore", 2, "gold", "default:gold_lump"),
      block("default:goldblock", "Gold Block", {{"cracky", 1}}, "default_gold_block.png", true),
      ore("default:stone_with_diamond", "Diamond Ore", 1, "diamond", "default:diamond"),
      block("default:diamondblock", "Diamond Block", {{"cracky", 1}, {"level", 3}}, "default_diamond_block.png", false),
  };
}

// ---- small plants and bushes ----

// Placing stage 1 places a random stage; the hand loses one item only when it was placed.
qv::ItemPlaceFn random_stage_place(std::string prefix) {
  // The prefix is moved into the returned function, which is stored in a node definition and
  // called long after this call has ended. A reference to the parameter would dangle.
  return [prefix = std::move(prefix)](Server& s, ItemStack stack, ObjectHandle placer,
                                      const PointedThing& pt) -> std::optional<ItemStack> {
    // The numbers 1 and 5 must match the loop in add_grass_stages. A wider range here would name
    // nodes that add_grass_stages never creates.
    ItemStack one(prefix + std::to_string(s.pcg().range(1, 5)), 1);
    // A separate stack of one is placed, so the player's own stack never changes into the stage
    // that was drawn. With ten "default:grass_1" in hand and a draw of 4, one "default:grass_4" is
    // placed, the leftover is empty and nine "default:grass_1" remain.
    auto left = qv::builtin::item_place_node(s, one, placer, pt);
    // Both tests are needed: no value at all, or a leftover that still holds the item, means
    // nothing was used up. In either case the hand stack goes back unchanged.
    if (left && left->empty()) stack.take_item(1);
    return stack;
  };
}

// Sets the traits that small plants share: no collision, replaceable by building, light passing
// through and a gentle wave. Callers that need something else change the returned definition, as
// papyrus and jungle grass do. The box is only for selection, as the plant can be walked through.
NodeDef plant(std::string name, const char* desc, Groups groups, std::string image, Box box) {
  return {.name = std::move(name), .description = desc, .inventory_image = image, .wield_image = image,
          .groups = std::move(groups), .sounds = node_sound_leaves_defaults(), .drawtype = "plantlike",
          .tiles = {image}, .paramtype = "light", .walkable = false, .buildable_to = true,
          .sunlight_propagates = true, .selection_box = fixed_box(box), .waving = 1};
}

// Adds five nodes named prefix plus 1 to 5. Stage 1 is the item a player holds; the others exist
// as looks in the world and lead back to it through their drops.
void add_grass_stages(std::vector<NodeDef>& out, const std::string& prefix, const char* desc, const Groups& groups,
                      float first_top, float later_top) {
  for (int stage = 1; stage <= 5; ++stage) {
    // A fresh copy for each stage, so the hidden mark added below never reaches the caller's set
    // or stage 1.
    Groups g = groups;
    if (stage > 1) g["not_in_creative_inventory"] = 1;
    // Stage 1 borrows the stage 3 picture for the inventory and the hand, while the node in the
    // world gets its own picture a few lines down. For "default:grass_" that means
    // "default_grass_3.png" in the hand and "default_grass_1.png" on the ground; stage 4 uses
    // "default_grass_4.png" for both.
    const std::string image = "default_" + short_name(prefix) + std::to_string(stage == 1 ? 3 : stage) + ".png";
    // There are two selection heights, not five. For grass, stage 1 reaches up to -5/16 and stages
    // 2 to 5 share -3/16.
    const float top = stage == 1 ? first_top : later_top;
    NodeDef d = plant(prefix + std::to_string(stage), desc, g, image, {-6 * k16, -0.5f, -6 * k16, 6 * k16, top, 6 * k16});
    // plant() has just set the tile to the inventory picture, so this has to come after it.
    d.tiles = {"default_" + short_name(prefix) + std::to_string(stage) + ".png"};
    // Only stage 1 draws a random stage when placed. Stages 2 to 5 drop stage 1, so whatever is
    // picked up stacks together and is drawn anew on the next placing.
    if (stage == 1)
      d.on_place = qv::builtin::passing_click(random_stage_place(prefix));
    else
      d.drop = prefix + "1";
    out.push_back(std::move(d));
  }
}

std::vector<NodeDef> plant_nodes() {
  std::vector<NodeDef> out;
  // A full block, not a product of plant(), so it keeps normal collision. It turns on placing like
  // a tree trunk.
  out.push_back({.name = "default:cactus", .description = "Cactus", .groups = {{"snappy", 1}, {"choppy", 3}},
                 .sounds = node_sound_wood_defaults(),
                 .on_place = qv::builtin::passing_click([](Server& s, ItemStack st, ObjectHandle p, const PointedThing& pt) {
                   return qv::builtin::rotate_and_place(s, std::move(st), p, pt);
                 }),
                 .tiles = {"default_cactus_top.png", "default_cactus_top.png", "default_cactus_side.png"},
                 .paramtype2 = "facedir"});
  NodeDef papyrus = plant("default:papyrus", "Papyrus", {{"snappy", 3}, {"flammable", 2}}, "default_papyrus.png",
                          {-6 * k16, -0.5f, -6 * k16, 6 * k16, 0.5f, 6 * k16});
  // Undoes the shared plant default: papyrus must not be replaced when a player builds against it.
  // The waving is cleared for this plant as well.
  papyrus.buildable_to = false;
  papyrus.waving = 0;
  // Runs after the node is gone, so the position alone no longer tells what stood there; the old
  // node is therefore passed on to dig_up together with the digger.
  papyrus.after_dig_node = [](Server& s, Vec3s pos, const qv::NodeInfo& node, const qv::Value&, ObjectHandle digger) {
    dig_up(s, pos, node, digger);
  };
  out.push_back(std::move(papyrus));
  out.push_back(plant("default:dry_shrub", "Dry Shrub", {{"snappy", 3}, {"flammable", 3}, {"attached_node", 1}},
                      "default_dry_shrub.png", {-5 * k16, -0.5f, -5 * k16, 5 * k16, 4 * k16, 5 * k16}));
  // Its selection box rises to 1.19, well past the node's own top at 0.5, to go with the picture
  // scaled by 1.3 below. If one is changed, the other should follow.
  NodeDef jungle = plant("default:junglegrass", "Jungle Grass",
                         {{"snappy", 3}, {"flora", 1}, {"attached_node", 1}, {"grass", 1}, {"flammable", 1}},
                         "default_junglegrass.png", {-7 * k16, -0.5f, -7 * k16, 7 * k16, 1.19f, 7 * k16});
  jungle.visual_scale = 1.3f;
  out.push_back(std::move(jungle));
  add_grass_stages(out, "default:grass_", "Grass",
                   {{"snappy", 3}, {"flora", 1}, {"attached_node", 1}, {"grass", 1}, {"flammable", 1}}, -5 * k16,
                   -3 * k16);
  add_grass_stages(out, "default:dry_grass_", "Dry Grass",
                   {{"snappy", 3}, {"flammable", 3}, {"flora", 1}, {"attached_node", 1}, {"dry_grass", 1}}, -3 * k16,
                   -1 * k16);
  // Reaches slightly above the node, to 0.54, because the stems are drawn at a scale of 1.18.
  const Box stem_box{-7 * k16, -0.5f, -7 * k16, 7 * k16, 0.54f, 7 * k16};
  // The stems are not made with plant(), which would make them walkable through, replaceable by
  // building and waving. Here they keep the default collision and sound like wood.
  for (auto [name, desc] : {std::pair{"default:bush_stem", "Bush Stem"},
                            std::pair{"default:acacia_bush_stem", "Acacia Bush Stem"}}) {
    const std::string image = "default_" + short_name(name) + ".png";
    out.push_back({.name = name, .description = desc, .inventory_image = image, .wield_image = image,
                   .groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 1}, {"flammable", 2}},
                   .sounds = node_sound_wood_defaults(), .drawtype = "plantlike", .tiles = {image},
                   .paramtype = "light", .sunlight_propagates = true, .selection_box = fixed_box(stem_box),
                   .visual_scale = 1.18f});
  }
  // The tile is spelled out because it is not named after the node: "default:bush_leaves" uses
  // "default_leaves_simple.png". Unlike tree leaves, these have no leafdecay group and no sapling
  // in their drops.
  for (auto [name, desc, tile] :
       {std::tuple{"default:bush_leaves", "Bush Leaves", "default_leaves_simple.png"},
        std::tuple{"default:acacia_bush_leaves", "Acacia Bush Leaves", "default_acacia_leaves_simple.png"}}) {
    out.push_back({.name = name, .description = desc, .groups = {{"snappy", 3}, {"flammable", 2}, {"leaves", 1}},
                   .sounds = node_sound_leaves_defaults(), .drawtype = "allfaces_optional", .tiles = {tile},
                   .paramtype = "light", .waving = 1});
  }
  return out;
}

std::vector<NodeDef> coral_nodes() {
  // Corals count as stone for sound and for digging. The two living ones drop the skeleton, while
  // the skeleton names no drop.
  auto s = node_sound_stone_defaults();
  return {
      {.name = "default:coral_brown", .description = "Brown Coral", .groups = {{"cracky", 3}}, .sounds = s,
       .drop = "default:coral_skeleton"},
      {.name = "default:coral_orange", .description = "Orange Coral", .groups = {{"cracky", 3}}, .sounds = s,
       .drop = "default:coral_skeleton"},
      {.name = "default:coral_skeleton", .description = "Coral Skeleton", .groups = {{"cracky", 3}}, .sounds = s},
  };
}

// Nodes that fit no other family. Both glasses list a second, detail picture for their framed
// drawtype, so they can't rely on the single derived name, while brick, lamp and cloud do. The
// cloud's only group hides it from the creative inventory; it has no digging group.
std::vector<NodeDef> other_nodes() {
  return {
      {.name = "default:glass", .description = "Glass", .groups = {{"cracky", 3}, {"oddly_breakable_by_hand", 3}},
       .sounds = node_sound_glass_defaults(), .drawtype = "glasslike_framed_optional",
       .tiles = {"default_glass.png", "default_glass_detail.png"}, .paramtype = "light", .is_ground_content = false,
       .sunlight_propagates = true},
      {.name = "default:obsidian_glass", .description = "Obsidian Glass", .groups = {{"cracky", 3}},
       .sounds = node_sound_glass_defaults(), .drawtype = "glasslike_framed_optional",
       .tiles = {"default_obsidian_glass.png", "default_obsidian_glass_detail.png"}, .paramtype = "light",
       .is_ground_content = false, .sunlight_propagates = true},
      {.name = "default:brick", .description = "Brick Block", .groups = {{"cracky", 3}},
       .sounds = node_sound_stone_defaults(), .paramtype2 = "facedir", .has_place_param2 = true,
       .is_ground_content = false},
      {.name = "default:meselamp", .description = "Mese Lamp", .groups = {{"cracky", 3}, {"oddly_breakable_by_hand", 3}},
       .light_source = kLightMax, .sounds = node_sound_glass_defaults(), .drawtype = "glasslike",
       .paramtype = "light", .is_ground_content = false, .sunlight_propagates = true},
      {.name = "default:cloud", .description = "Cloud", .groups = {{"not_in_creative_inventory", 1}},
       .sounds = node_sound_defaults(), .is_ground_content = false},
  };
}

// ---- liquids ----
std::vector<NodeDef> liquid_nodes() {
  // Shared by water and river water, so both put out fire and cool lava. Lava has its own groups
  // in its row.
  const Groups water{{"water", 3}, {"liquid", 3}, {"puts_out_fire", 1}, {"cools_lava", 1}};
  const qv::NodeSounds splash = node_sound_water_defaults();
  // Each row describes a source and its flowing partner at once, with common holding what both
  // share. River water differs from water mainly in being non-renewable and in a range of 2
  // instead of 8. Lava shines one step below kLightMax, deals 8 damage per second and has a
  // viscosity of 7 against 1 for the waters.
  const qv::builtin::LiquidPairDef rows[] = {
      {.source = "default:water_source", .source_description = "Water Source", .flowing = "default:water_flowing",
       .flowing_description = "Flowing Water", .source_image = "default_water_source_animated.png",
       .still_image = "default_water.png", .flowing_image = "default_water_flowing_animated.png",
       .flowing_inside_length = 0.4f,
       .common = {.groups = water, .sounds = splash, .is_ground_content = false, .liquid_viscosity = 1,
                  .liquid_renewable = true, .liquid_range = 8, .post_effect_color = {103, 30, 60, 90}, .alpha = 160}},
      {.source = "default:river_water_source", .source_description = "River Water Source",
       .flowing = "default:river_water_flowing", .flowing_description = "Flowing River Water",
       .source_image = "default_river_water_source_animated.png", .still_image = "default_river_water.png",
       .flowing_image = "default_river_water_flowing_animated.png", .flowing_inside_length = 0.3f,
       .common = {.groups = water, .sounds = splash, .is_ground_content = false, .liquid_viscosity = 1,
                  .liquid_renewable = false, .liquid_range = 2, .post_effect_color = {103, 30, 76, 90},
                  .alpha = 160}},
      {.source = "default:lava_source", .source_description = "Lava Source", .flowing = "default:lava_flowing",
       .flowing_description = "Flowing Lava", .source_image = "default_lava_source_animated.png",
       .still_image = "default_lava.png", .flowing_image = "default_lava_flowing_animated.png",
       .source_inside_length = 3.0f, .flowing_inside_length = 0.4f, .flowing_length = 3.3f,
       .common = {.groups = {{"lava", 3}, {"liquid", 2}, {"igniter", 1}}, .light_source = kLightMax - 1,
                  .is_ground_content = false, .damage_per_second = 8, .liquid_viscosity = 7,
                  .liquid_renewable = false, .liquid_range = 8, .post_effect_color = {191, 255, 64, 0},
                  .alpha = 255}},
  };
  std::vector<NodeDef> out;
  for (const auto& row : rows) {
    // The binding holds its own copy of the pair, so both halves can be moved out while the const
    // rows stay intact. Three rows give six nodes, each source directly before its flowing form.
    auto [source, flowing] = qv::builtin::make_liquid_pair(row);
    out.push_back(std::move(source));
    out.push_back(std::move(flowing));
  }
  return out;
}

}  // namespace

// The single table behind trunks, planks, leaves and saplings. Adding a species here is enough for
// tree_nodes to create its four nodes, but its fence has a separate row in fence_catalogue.
const std::vector<Species>& tree_species() {
  // Built once, on the first call, and kept until the program ends, so the returned reference and
  // references to its entries stay valid. Entries are positional: the name and description pairs,
  // the two ratings, the lower and upper box corners, and last the simple_leaves flag. The
  // compiler can't notice two swapped texts or numbers.
  static const std::vector<Species> kSpecies = {
      {"default:tree", "Tree", "default:wood", "Wooden Planks", "default:leaves", "Leaves", "default:sapling",
       "Sapling", 2, 2, {-2, 1, -2}, {2, 6, 2}, true},
      {"default:jungletree", "Jungle Tree", "default:junglewood", "Junglewood Planks", "default:jungleleaves",
       "Jungle Leaves", "default:junglesapling", "Jungle Sapling", 2, 2, {-2, 1, -2}, {2, 15, 2}, true},
      {"default:pine_tree", "Pine Tree", "default:pine_wood", "Pine Wood Planks", "default:pine_needles",
       "Pine Needles", "default:pine_sapling", "Pine Sapling", 3, 3, {-2, 1, -2}, {2, 12, 2}, false},
      {"default:acacia_tree", "Acacia Tree", "default:acacia_wood", "Acacia Wood Planks", "default:acacia_leaves",
       "Acacia Leaves", "default:acacia_sapling", "Acacia Tree Sapling", 2, 2, {-4, 1, -4}, {4, 6, 4}, true},
      {"default:aspen_tree", "Aspen Tree", "default:aspen_wood", "Aspen Wood Planks", "default:aspen_leaves",
       "Aspen Leaves", "default:aspen_sapling", "Aspen Tree Sapling", 3, 3, {-2, 1, -2}, {2, 12, 2}, false},
  };
  return kSpecies;
}

std::vector<NodeDef> node_catalogue() {
  std::vector<NodeDef> all;
  // The list holds plain function pointers, so each family function must take no arguments and
  // return the same vector type. The temporary vector from family() lives until its loop ends,
  // which makes it fine to move the definitions out of it.
  for (auto family : {stone_nodes, soil_nodes, tree_nodes, ore_nodes, plant_nodes, coral_nodes, other_nodes,
                      liquid_nodes})
    for (NodeDef& d : family()) all.push_back(std::move(d));
  // Runs once all families are collected, so the naming rule lives in one place. A row with no
  // tiles, such as "default:cobble", gets "default_cobble.png"; a row with tiles is left as it is.
  // A new node needs a picture of that name or tiles of its own.
  for (NodeDef& d : all)
    if (d.tiles.empty()) d.tiles = {"default_" + short_name(d.name) + ".png"};
  return all;
}

std::vector<FenceRow> fence_catalogue() {
  // Builds the part that differs per wood: the picture, as in "default_fence_pine_wood.png", and
  // the two ratings. The material is the full node name of the planks, while the wood argument is
  // only a piece of the file name.
  auto fence = [](const char* desc, const char* wood, const char* material, int choppy, int flammable) {
    return FenceDef{.description = desc, .texture = std::string("default_fence_") + wood + ".png",
                    .material = material,
                    .groups = {{"choppy", choppy}, {"oddly_breakable_by_hand", 2}, {"flammable", flammable}},
                    .sounds = node_sound_wood_defaults()};
  };
  // The ratings repeat those in tree_species by hand, 3 and 3 for pine and aspen and 2 and 2 for
  // the rest. Changing them there does not change the fences.
  return {
      {"default:fence_wood", fence("Wooden Fence", "wood", "default:wood", 2, 2)},
      {"default:fence_acacia_wood", fence("Acacia Fence", "acacia_wood", "default:acacia_wood", 2, 2)},
      {"default:fence_junglewood", fence("Junglewood Fence", "junglewood", "default:junglewood", 2, 2)},
      {"default:fence_pine_wood", fence("Pine Fence", "pine_wood", "default:pine_wood", 3, 3)},
      {"default:fence_aspen_wood", fence("Aspen Fence", "aspen_wood", "default:aspen_wood", 3, 3)},
  };
}

// Registers the catalogue first, then the fences, whose materials are planks from that catalogue,
// and last the chests, bookshelf, signs and ladders. A row that fails is logged and skipped, so
// one bad definition does not keep the others out.
void init_nodes(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (NodeDef& d : node_catalogue()) {
    // Copied before the definition is moved away, because a reference to d.name could point at an
    // emptied string by the time the registry reads it.
    const std::string name = d.name;
    if (auto r = reg.register_node(name, std::move(d)); !r) ctx.server().log().error("default: " + r.error);
  }
  // No copy of the name is needed here: only f.def is moved, and f.name is a separate member that
  // stays intact.
  for (FenceRow& f : fence_catalogue())
    if (auto r = register_fence(reg, f.name, std::move(f.def)); !r) ctx.server().log().error("default: " + r.error);
  register_chests(ctx);
  register_bookshelf(ctx);
  register_signs_and_ladders(ctx);
}

}  // namespace ashenvael::default_
