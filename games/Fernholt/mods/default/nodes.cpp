// The solid blocks of the world as data: stone and ores, soils and sands, trees, leaves and
// plants, building blocks, snow and ice, rail and cloud. The few behaviours (trunk felling,
// papyrus digging, placed apples, random grass heights, snow on grass) are attached here, with
// the two handlers that turn dirt into grass and grass back into dirt.
#include "builtin/game/item.h"
#include "games/Fernholt/mods/default/catalogue.h"

namespace fernholt::default_ {

namespace {

using qv::Box;
using qv::Groups;
using qv::NodeBox;
using qv::NodeDef;
using qv::Tile;

// A shape of one box, in node units from the centre, so a full node spans -0.5 to 0.5.
NodeBox fixed_box(Box b) { return {.type = "fixed", .fixed = {b}}; }

// "default:stone" gives "stone". A name without a colon comes back whole, because npos + 1 wraps
// round to 0.
std::string short_name(const std::string& name) { return name.substr(name.find(':') + 1); }

// Wraps the builtin in the signature that on_place expects. Trunks and cactus use it, both with
// paramtype2 facedir, where param2 holds the direction.
qv::ItemPlaceFn rotate_and_place() {
  return [](Server& s, ItemStack st, ObjectHandle p, const PointedThing& pt) {
    return qv::builtin::rotate_and_place(s, std::move(st), p, pt);
  };
}

// ---- stone and ores ----
NodeDef stone(const char* name, const char* desc, Groups groups, std::string tile, qv::Drop drop = {}) {
  // Without a drop argument the node gets a default Drop, the same as nodes that never mention
  // one. Stone and the ores pass theirs; the bricks and blocks do not.
  return {.name = name, .description = desc, .groups = std::move(groups), .sounds = node_sound_stone_defaults(),
          .tiles = {std::move(tile)}, .drop = std::move(drop)};
}

NodeDef ore(const char* name, const char* desc, Groups groups, const char* mineral, const char* drop) {
  // The caret lays the mineral image over plain stone, so "coal" gives
  // default_stone.png^default_mineral_coal.png and an ore needs only an image of its specks.
  return stone(name, desc, std::move(groups), std::string("default_stone.png^default_mineral_") + mineral + ".png", drop);
}

std::vector<NodeDef> stone_nodes() {
  NodeDef plain = stone("default:stone", "Stone", {{"cracky", 3}, {"stone", 1}}, "default_stone.png", "default:cobble");
  // Set on a named local because the stone helper has no parameter for it; the desert stone below
  // does the same.
  plain.legacy_mineral = true;
  NodeDef desert = stone("default:desert_stone", "Desert Stone", {{"cracky", 3}, {"stone", 1}},
                         "default_desert_stone.png", "default:desert_cobble");
  desert.legacy_mineral = true;
  // Coal and iron ore are in the stone group, while copper, mese and gold ore are not, so whatever
  // asks for group:stone passes over those three.
  return {
      plain,
      desert,
      ore("default:stone_with_coal", "Coal Ore", {{"cracky", 3}, {"stone", 1}}, "coal", "default:coal_lump"),
      ore("default:stone_with_iron", "Iron Ore", {{"cracky", 2}, {"stone", 1}}, "iron", "default:iron_lump"),
      ore("default:stone_with_copper", "Copper Ore", {{"cracky", 2}}, "copper", "default:copper_lump"),
      ore("default:stone_with_mese", "Mese Ore", {{"cracky", 1}}, "mese", "default:mese_crystal"),
      ore("default:stone_with_gold", "Gold Ore", {{"cracky", 2}}, "gold", "default:gold_lump"),
      stone("default:stonebrick", "Stone Brick", {{"cracky", 2}, {"stone", 1}}, "default_stone_brick.png"),
      stone("default:stone_block", "Stone Block", {{"cracky", 2}, {"stone", 1}}, "default_stone_block.png"),
      stone("default:cracked_stonebrick", "Cracked Stone Brick", {{"cracky", 2}, {"stone", 1}},
            "default_cracked_stone_brick.png"),
      stone("default:desert_stonebrick", "Desert Stone Brick", {{"cracky", 2}, {"stone", 1}},
            "default_desert_stone_brick.png"),
      stone("default:desert_stone_block", "Desert Stone Block", {{"cracky", 2}, {"stone", 1}},
            "default_desert_stone_block.png"),
  };
}

// ---- soils, sands, gravel, clay ----

// Dirt under a cover: the cover on top, dirt below, the dirt with the cover's edge on the sides.
NodeDef covered_dirt(const char* name, const char* desc, Groups groups, const char* top, const char* side,
                     const char* footstep) {
  // Three tiles are given, in the order top, bottom, sides, and the last one serves the four side
  // faces. The side image is an overlay on the dirt image.
  Tile sides(std::string("default_dirt.png^") + side);
  // The cover's edge belongs at the top of the face only, so this tile must not be treated as one
  // that repeats upwards.
  sides.tileable_vertical = false;
  return {.name = name, .description = desc, .groups = std::move(groups),
          .sounds = node_sound_dirt_defaults({{"footstep", {footstep, 0.25f}}}),
          .tiles = {top, "default_dirt.png", sides}, .drop = "default:dirt"};
}

struct SandRow {
  const char* prefix;  // "default:sand" → sandstone "default:sandstone"
  const char* word;    // "Sand", "Desert Sand"...
  const char* stone_word;
  const char* block_desc;
};

std::vector<NodeDef> soil_nodes() {
  const auto sand = node_sound_sand_defaults();
  const auto stone_sounds = node_sound_stone_defaults();
  // The soil group decides what may grow: saplings need it below them, and papyrus needs it or
  // sand. Dirt with snow has no soil group, so a sapling on it stays a sapling.
  std::vector<NodeDef> out = {
      covered_dirt("default:dirt_with_grass", "Dirt with Grass", {{"crumbly", 3}, {"soil", 1}}, "default_grass.png",
                   "default_grass_side.png", "default_grass_footstep"),
      covered_dirt("default:dirt_with_grass_footsteps", "Dirt with Grass and Footsteps",
                   {{"crumbly", 3}, {"soil", 1}, {"not_in_creative_inventory", 1}}, "default_grass_footsteps.png",
                   "default_grass_side.png", "default_grass_footstep"),
      covered_dirt("default:dirt_with_snow", "Dirt with Snow", {{"crumbly", 3}}, "default_snow.png",
                   "default_snow_side.png", "default_snow_footstep"),
      {.name = "default:dirt", .description = "Dirt", .groups = {{"crumbly", 3}, {"soil", 1}},
       .sounds = node_sound_dirt_defaults()},
      {.name = "default:gravel", .description = "Gravel", .groups = {{"crumbly", 2}, {"falling_node", 1}},
       .sounds = node_sound_dirt_defaults(
           {{"footstep", {"default_gravel_footstep", 0.5f}}, {"dug", {"default_gravel_footstep", 1.0f}}})},
      {.name = "default:clay", .description = "Clay", .groups = {{"crumbly", 3}}, .sounds = node_sound_dirt_defaults(),
       .drop = "default:clay_lump 4"},
  };
  const SandRow rows[] = {
      {"default:", "Sand", "Sandstone", "Sandstone Block"},
      {"default:desert_", "Desert Sand", "Desert Sandstone", "Desert Sandstone Block"},
      {"default:silver_", "Silver Sand", "Silver Sandstone", "Siver Sandstone Block"},
  };
  // Each row makes four nodes by adding endings to the prefix: "default:desert_" gives
  // desert_sand, desert_sandstone, desert_sandstone_block and desert_sandstonebrick. The sand of
  // each row falls, and its sand group makes it ground for cactus and papyrus.
  for (const SandRow& r : rows) {
    const std::string p = r.prefix;
    out.push_back({.name = p + "sand", .description = r.word,
                   .groups = {{"crumbly", 3}, {"falling_node", 1}, {"sand", 1}}, .sounds = sand});
    out.push_back({.name = p + "sandstone", .description = r.stone_word, .groups = {{"crumbly", 2}, {"cracky", 3}},
                   .sounds = stone_sounds});
    out.push_back({.name = p + "sandstone_block", .description = r.block_desc, .groups = {{"cracky", 3}},
                   .sounds = stone_sounds});
    out.push_back({.name = p + "sandstonebrick", .description = std::string(r.stone_word) + " Brick",
                   .groups = {{"cracky", 2}}, .sounds = stone_sounds});
  }
  return out;
}

// ---- trees, leaves and plants ----

NodeDef plant(const char* name, const char* desc, Groups groups, std::string image, Box selection) {
  // One image serves as inventory picture, wield picture and tile. Callers that want something
  // else change the returned definition, as the apple and the first grass do.
  return {.name = name, .description = desc, .inventory_image = image, .wield_image = image,
          .groups = std::move(groups), .sounds = node_sound_leaves_defaults(), .drawtype = "plantlike",
          .tiles = {image}, .paramtype = "light", .walkable = false, .selection_box = fixed_box(selection),
          .visual_scale = 1.0f};
}

// Placing the first grass height places a random one of the five; the hand loses one item only
// when a node was placed.
std::optional<ItemStack> place_random_grass(Server& s, ItemStack stack, ObjectHandle placer, const PointedThing& pt) {
  ItemStack one("default:grass_" + std::to_string(s.pcg().range(1, 5)), stack.count);
  auto left = qv::builtin::item_place_node(s, one, placer, pt, 40);
  // No result counts as nothing used. With 10 in hand and 9 left after placing, used is 1 and the
  // hand gets 9 back.
  const int used = left ? stack.count - left->count : 0;
  ItemStack back("default:grass_1", stack.count);
  back.take_item(used);
  return back;
}

std::vector<NodeDef> tree_nodes() {
  std::vector<NodeDef> out;
  const struct {
    const char* trunk;
    const char* trunk_desc;
    const char* leaves;
    const char* leaves_desc;
    const char* sapling;
    const char* sapling_desc;
    int height, radius;
  } kinds[] = {
      {"default:tree", "Tree", "default:leaves", "Leaves", "default:sapling", "Sapling", 20, 2},
      {"default:jungletree", "Jungle Tree", "default:jungleleaves", "Jungle Leaves", "default:junglesapling",
       "Jungle Sapling", 12, 5},
  };
  // Each kind yields trunk, leaves and sapling, in that order. The image names come from the node
  // names, so default:jungletree needs default_jungletree_top.png and default_jungletree.png.
  for (const auto& k : kinds) {
    const std::string trunk = short_name(k.trunk);
    // The tree group is what keeps leaves alive: resolve_tables collects the nodes in it, and
    // leaf_decay looks for them. A new trunk without it would lose its leaves.
    out.push_back({.name = k.trunk, .description = k.trunk_desc,
                   .groups = {{"tree", 1}, {"choppy", 2}, {"oddly_breakable_by_hand", 1}, {"flammable", 2}},
                   .sounds = node_sound_wood_defaults(), .on_place = qv::builtin::passing_click(rotate_and_place()),
                   .tiles = {"default_" + trunk + "_top.png", "default_" + trunk + "_top.png", "default_" + trunk + ".png"},
                   .paramtype2 = "facedir", .is_ground_content = false,
                   .on_dig = [name = std::string(k.trunk), h = k.height, r = k.radius](
                                 Server& s, Vec3s pos, const qv::NodeInfo& node, ObjectHandle digger) {
                     // The handler outlives this loop and its local table, so name, height and
                     // radius are captured as copies.
                     dig_tree(s, pos, node, name, digger, h, r);
                     return true;
                   }});
    qv::Drop drop;
    // With one item at most, the entries are tried in order: the sapling comes up one time in 20,
    // otherwise the leaves. With the leaves listed first, no sapling would ever drop.
    drop.max_items = 1;
    drop.items = {{.items = {k.sapling}, .rarity = 20}, {.items = {k.leaves}}};
    // The leafdecay value is the search radius: 3 means a trunk is looked for in a cube of 7 by 7
    // by 7 nodes around the leaf.
    out.push_back({.name = k.leaves, .description = k.leaves_desc,
                   .groups = {{"snappy", 3}, {"leafdecay", 3}, {"flammable", 2}, {"leaves", 1}},
                   .sounds = node_sound_leaves_defaults(), .drawtype = "allfaces_optional",
                   .tiles = {"default_" + short_name(k.leaves) + ".png"}, .paramtype = "light",
                   .is_ground_content = false, .visual_scale = 1.3f, .waving = 1, .drop = drop});
    out.push_back(plant(k.sapling, k.sapling_desc,
                        {{"snappy", 2}, {"dig_immediate", 3}, {"flammable", 2}, {"attached_node", 1}},
                        "default_" + short_name(k.sapling) + ".png", {-0.3f, -0.5f, -0.3f, 0.3f, 0.35f, 0.3f}));
  }

  // Apples decay like leaves, with the same radius, but leafdecay_drop makes drop_decayed let the
  // apple itself fall.
  NodeDef apple = plant("default:apple", "Apple",
                        {{"fleshy", 3}, {"dig_immediate", 3}, {"flammable", 2}, {"leafdecay", 3}, {"leafdecay_drop", 1}},
                        "default_apple.png", {-0.2f, -0.5f, -0.2f, 0.2f, 0.0f, 0.2f});
  apple.wield_image.clear();
  apple.sunlight_propagates = true;
  apple.on_use = qv::builtin::item_eat(1);
  // A placed apple is marked so leaf decay leaves it.
  apple.after_place_node = [](Server& s, Vec3s pos, ObjectHandle placer, const ItemStack&, const PointedThing&) {
    // Param2 1 is what makes leaf_decay return early. The mark is made only if a player placed the
    // apple, so one set by other means keeps the param2 it was given.
    if (s.objects().get_player(placer)) s.set_node(pos, {"default:apple", 0, 1});
    return false;
  };
  out.push_back(std::move(apple));

  out.push_back({.name = "default:cactus", .description = "Cactus", .groups = {{"snappy", 1}, {"choppy", 3}, {"flammable", 2}},
                 .sounds = node_sound_wood_defaults(), .on_place = qv::builtin::passing_click(rotate_and_place()),
                 .tiles = {"default_cactus_top.png", "default_cactus_top.png", "default_cactus_side.png"},
                 .paramtype2 = "facedir"});

  NodeDef papyrus = plant("default:papyrus", "Papyrus", {{"snappy", 3}, {"flammable", 2}}, "default_papyrus.png",
                          {-0.3f, -0.5f, -0.3f, 0.3f, 0.5f, 0.3f});
  papyrus.paramtype2 = "meshoptions";
  // The same value that grow_papyrus hands to grow_column, so placed and grown stalks look alike;
  // change both together.
  papyrus.place_param2 = 3;
  papyrus.has_place_param2 = true;
  papyrus.after_dig_node = [](Server& s, Vec3s pos, const qv::NodeInfo& node, const qv::Value&, ObjectHandle digger) {
    dig_up(s, pos, node, digger);
  };
  out.push_back(std::move(papyrus));

  // A flat box 0.1875 high, shared by jungle grass, dry shrub and the grasses, so that these
  // plants hide little of what is behind them when a player points.
  const Box low{-0.5f, -0.5f, -0.5f, 0.5f, -0.3125f, 0.5f};
  NodeDef jungle = plant("default:junglegrass", "Jungle Grass",
                         {{"snappy", 3}, {"flammable", 2}, {"flora", 1}, {"attached_node", 1}},
                         "default_junglegrass.png", low);
  jungle.visual_scale = 1.3f;
  // A block placed here takes the plant's place instead of going beside it.
  jungle.buildable_to = true;
  out.push_back(std::move(jungle));

  NodeDef shrub = plant("default:dry_shrub", "Dry Shrub", {{"snappy", 3}, {"flammable", 3}, {"attached_node", 1}},
                        "default_dry_shrub.png", low);
  shrub.waving = 1;
  shrub.paramtype2 = "meshoptions";
  shrub.place_param2 = 42;
  shrub.has_place_param2 = true;
  shrub.buildable_to = true;
  out.push_back(std::move(shrub));

  // Five nodes stand for one item. Heights 2 to 5 are left out of the creative inventory and drop
  // height 1, while height 1 alone has the placing function that picks a height at random.
  for (int n = 1; n <= 5; ++n) {
    const std::string name = "default:grass_" + std::to_string(n);
    Groups g{{"snappy", 3}, {"flammable", 3}, {"flora", 1}, {"attached_node", 1}};
    if (n > 1) g["not_in_creative_inventory"] = 1;
    NodeDef grass = plant(name.c_str(), "Grass", g, "default_grass_" + std::to_string(n) + ".png", low);
    grass.name = name;
    grass.paramtype2 = "meshoptions";
    grass.buildable_to = true;
    if (n == 1) {
      // The icon borrows the third height; the tile set by plant stays that of the first.
      grass.inventory_image = grass.wield_image = "default_grass_3.png";
      grass.on_place = qv::builtin::passing_click(place_random_grass);
    } else {
      grass.drop = "default:grass_1";
    }
    out.push_back(std::move(grass));
  }
  return out;
}

// ---- building blocks ----
std::vector<NodeDef> building_nodes() {
  const auto s = node_sound_stone_defaults();
  const auto wood = node_sound_wood_defaults();
  const Groups planks{{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}, {"wood", 1}};
  const auto block = [&](const char* name, const char* desc, Groups g) {
    // No tiles are set here, so node_catalogue derives them from the name: default:cobble gets
    // default_cobble.png. Blocks whose image is spelled differently, such as
    // default_steel_block.png for steelblock, are written out with their tiles.
    return NodeDef{.name = name, .description = desc, .groups = std::move(g), .sounds = s};
  };
  // Needs two images per glass, the frame and the detail: default_glass.png and
  // default_glass_detail.png. Light passes through, so grass lives on beneath it.
  const auto glass = [](const char* name, const char* desc) {
    const std::string n = short_name(name);
    return NodeDef{.name = name, .description = desc, .groups = {{"cracky", 3}, {"oddly_breakable_by_hand", 3}},
                   .sounds = node_sound_glass_defaults(), .drawtype = "glasslike_framed_optional",
                   .tiles = {"default_" + n + ".png", "default_" + n + "_detail.png"}, .paramtype = "light",
                   .is_ground_content = false, .sunlight_propagates = true};
  };
  // Level 2 keeps out tools of a lower level, whatever their cracky rating. The gold block has its
  // own group list without a level, and obsidian shares this one.
  const Groups metal{{"cracky", 1}, {"level", 2}};
  NodeDef brick = block("default:brick", "Brick Block", {{"cracky", 3}});
  // Ground content may be carved away by the cave generator; false exempts the brick.
  brick.is_ground_content = false;
  return {
      {.name = "default:wood", .description = "Wooden Planks", .groups = planks, .sounds = wood},
      {.name = "default:junglewood", .description = "Junglewood Planks", .groups = planks, .sounds = wood},
      brick,
      glass("default:glass", "Glass"),
      glass("default:obsidian_glass", "Obsidian Glass"),
      block("default:cobble", "Cobblestone", {{"cracky", 3}, {"stone", 2}}),
      block("default:desert_cobble", "Desert Cobble", {{"cracky", 3}, {"stone", 2}}),
      block("default:mossycobble", "Mossy Cobblestone", {{"cracky", 3}}),
      {.name = "default:coalblock", .description = "Coal Block", .groups = {{"cracky", 3}}, .sounds = s,
       .tiles = {"default_coal_block.png"}},
      {.name = "default:steelblock", .description = "Steel Block", .groups = metal, .sounds = s,
       .tiles = {"default_steel_block.png"}},
      {.name = "default:copperblock", .description = "Copper Block", .groups = metal, .sounds = s,
       .tiles = {"default_copper_block.png"}},
      {.name = "default:bronzeblock", .description = "Bronze Block", .groups = metal, .sounds = s,
       .tiles = {"default_bronze_block.png"}},
      {.name = "default:mese", .description = "Mese Block", .groups = metal, .sounds = s,
       .tiles = {"default_mese_block.png"}},
      {.name = "default:goldblock", .description = "Gold Block", .groups = {{"cracky", 1}}, .sounds = s,
       .tiles = {"default_gold_block.png"}},
      block("default:obsidian", "Obsidian", metal),
  };
}

// ---- snow, ice and odd blocks ----

// Snow set on dirt with grass turns it into dirt with snow.
void snow_the_ground(Server& server, Vec3s pos) {
  const Vec3s below = pos - Vec3s{0, 1, 0};
  // Only this exact node changes; the variant with footsteps and plain dirt stay. The new node is
  // not among the nodes of the "Grass dies" handler, so it does not turn back into dirt there.
  if (server.node_info(below).name == "default:dirt_with_grass") server.set_node(below, {"default:dirt_with_snow", 0, 0});
}

std::vector<NodeDef> odd_nodes() {
  const auto snow = node_sound_dirt_defaults(
      {{"footstep", {"default_snow_footstep", 0.25f}}, {"dug", {"default_snow_footstep", 0.75f}}});
  NodeDef ice{.name = "default:ice", .description = "Ice", .groups = {{"cracky", 3}, {"melts", 1}},
              .sounds = node_sound_glass_defaults(), .paramtype = "light"};
  // Its paramtype "light" makes the layer count as letting light in, so dirt below it can still
  // change, and dirt_to_grass then picks the snowy cover. The float group makes a falling layer
  // come to rest on a liquid instead of sinking through it.
  NodeDef layer{.name = "default:snow", .description = "Snow", .inventory_image = "default_snowball.png",
                .wield_image = "default_snowball.png",
                .groups = {{"crumbly", 3}, {"falling_node", 1}, {"melts", 1}, {"float", 1}}, .sounds = snow,
                .drawtype = "nodebox", .tiles = {"default_snow.png"}, .paramtype = "light", .buildable_to = true,
                .leveled = 7,
                .node_box = {.type = "leveled", .fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, -0.375f, 0.5f}}},
                .on_construct = snow_the_ground};
  // Unlike the layer, the block does not fall, and it has no light paramtype, so grass under it
  // dies.
  NodeDef snowblock{.name = "default:snowblock",
                    .description = "Snow Block",
                    .groups = {{"crumbly", 3}, {"melts", 1}},
                    .sounds = snow,
                    .tiles = {"default_snow.png"}};
  // What each node melts into: ice and the snow block become water sources, the thin layer only
  // flowing water. The targets have to be set before the nodes are copied into the returned list.
  ice.ext.set(FreezeMelt{"default:water_source"});
  layer.ext.set(FreezeMelt{"default:water_flowing"});
  snowblock.ext.set(FreezeMelt{"default:water_source"});
  // The four tiles are in the order the raillike drawtype expects: straight, curve, T-junction,
  // crossing.
  NodeDef rail{.name = "default:rail", .description = "Rail", .inventory_image = "default_rail.png",
               .wield_image = "default_rail.png", .groups = {{"bendy", 2}, {"dig_immediate", 2}, {"attached_node", 1}},
               .drawtype = "raillike",
               .tiles = {"default_rail.png", "default_rail_curved.png", "default_rail_t_junction.png",
                         "default_rail_crossing.png"},
               .paramtype = "light", .walkable = false, .is_ground_content = false,
               .selection_box = fixed_box({-0.5f, -0.5f, -0.5f, 0.5f, -0.4375f, 0.5f})};
  return {
      ice,
      layer,
      snowblock,
      rail,
      {.name = "default:cloud",
       .description = "Cloud",
       .groups = {{"not_in_creative_inventory", 1}},
       .sounds = node_sound_defaults()},
  };
}

// ---- dirt and grass ----

// Light passes into the node and it is no liquid.
bool lets_light_in(const NodeDef& def) {
  // Glass and leaves pass, stone does not, and water fails on its liquid type however clear it is.
  // Both grass handlers use this one test, one for true and one for false, so a node cannot flip
  // back and forth under an unchanged cover.
  return (def.sunlight_propagates || def.paramtype == "light") && def.liquidtype == "none";
}

}  // namespace

// Finds the definition for an id taken from the map. The map and the registry number nodes
// separately, so the id is used directly only if both give it the same name; otherwise the name is
// looked up. The result may be null and belongs to the registry, so callers must check it and must
// not keep it as their own.
const NodeDef* node_def_of(Server& server, qv::ContentId c) {
  const std::string& name = server.map().nodes().name(c);
  const qv::Registry& reg = server.registry();
  return reg.node_name(c) == name ? &reg.node(c) : reg.node_def(name);
}

void dirt_to_grass(Server& server, Vec3s pos) {
  const Vec3s above = pos + Vec3s{0, 1, 0};
  const qv::ContentId up = server.map().get_node(above).content;
  const NodeDef* def = node_def_of(server, up);
  // An unknown node above leaves the dirt as it is, as does one that blocks light.
  if (!def || !lets_light_in(*def)) return;
  // Unknown light counts as 0 and so never makes grass. The light is that of the current time of
  // day, so dirt under an open sky spreads no grass in the dark hours.
  if (server.map().get_node_light(above, server.time_of_day()).value_or(0) < 13) return;
  // Tested on the node directly above, so dirt under a snow layer skips the grass stage.
  const bool snow = server.map().nodes().name(up) == "default:snow";
  server.set_node(pos, {snow ? "default:dirt_with_snow" : "default:dirt_with_grass", 0, 0});
}

void grass_to_dirt(Server& server, Vec3s pos) {
  const qv::ContentId up = server.map().get_node(pos + Vec3s{0, 1, 0}).content;
  // The node above is not loaded, so nothing is known about the light and the grass stays.
  if (server.map().nodes().name(up) == "ignore") return;
  const NodeDef* def = node_def_of(server, up);
  // Brightness plays no part here, only the kind of node above: grass in a dark cave with air over
  // it survives, while grass under stone or water dies.
  if (!def || lets_light_in(*def)) return;
  server.set_node(pos, {"default:dirt", 0, 0});
}

std::vector<NodeDef> node_catalogue() {
  std::vector<NodeDef> all;
  // The order of this list is the order of registration. The functions share one signature, which
  // lets them stand in a list, and each definition is moved out of the temporary vector it came
  // in.
  for (auto family : {stone_nodes, soil_nodes, tree_nodes, building_nodes, odd_nodes, liquid_nodes})
    for (NodeDef& d : family()) all.push_back(std::move(d));
  // Fills in the image for nodes that named none: default:dirt gets default_dirt.png. Runs after
  // all families are gathered, so it covers the liquids as well and leaves tiles already set
  // alone.
  for (NodeDef& d : all)
    if (d.tiles.empty()) d.tiles = {"default_" + short_name(d.name) + ".png"};
  return all;
}

// Registers the catalogue first, then the nodes with their own set-up, then two aliases, and last
// the grass handlers. The torch, chests, furnace, bookshelf and sign do not pass through
// node_catalogue, so its default images do not apply to them.
void init_nodes(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (NodeDef& d : node_catalogue()) {
    // Copied out first, because the definition is moved in the same call that needs the name.
    const std::string name = d.name;
    // One refused node is logged and the rest still register.
    if (auto r = reg.register_node(name, std::move(d)); !r) ctx.server().log().error("default: " + r.error);
  }
  register_torch(ctx);
  register_bookshelf_and_sign(ctx);
  register_chests_and_furnace(ctx);
  reg.register_alias("default:mese_block", "default:mese");
  reg.register_alias("snow", "default:snow");
  Server& server = ctx.server();
  // Interval 2 and chance 200 give a mean wait of about 400 s for a piece of dirt. The handler
  // below has chance 20, about 40 s, so covered grass dies some ten times faster than bare dirt
  // turns green.
  server.register_periodic_handler({
      .label = "Dirt becomes grass",
      .nodenames = {"default:dirt"},
      .interval = 2,
      .chance = 200,
      .draw_gaps = true,
      .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { dirt_to_grass(s, pos); },
  });
  server.register_periodic_handler({
      .label = "Grass dies",
      .nodenames = {"default:dirt_with_grass"},
      .interval = 2,
      .chance = 20,
      .draw_gaps = true,
      .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { grass_to_dirt(s, pos); },
  });
}

}  // namespace fernholt::default_
