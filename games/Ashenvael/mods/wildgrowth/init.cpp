// The plant nodes, craft items and recipes, and the mod's load order: content, then the placers.
#include "builtin/game/item.h"
#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/wildgrowth/placers.h"
#include "games/Ashenvael/mods/wildgrowth/wildgrowth.h"

namespace ashenvael::wildgrowth {

namespace {

// Registers the plant nodes, two craft items and two recipes, then the placers. Most plants are
// rows of two tables, and each table has a function that turns a row into a node definition with
// the groups and settings its plants share. Nodes that fit neither table are written out one by
// one. Drops and recipes refer to nodes and items by name, so a renamed plant must be changed in
// those places too. The boxes here are in node units around the node's centre, with -0.5 as the
// floor and 0.5 as the ceiling.
constexpr qv::Box kWide{-0.5f, -0.5f, -0.5f, 0.5f, 0, 0.5f};
constexpr qv::Box kNarrow{-0.3f, -0.5f, -0.3f, 0.3f, 0, 0.3f};
constexpr qv::Box kThin{-0.2f, -0.5f, -0.2f, 0.2f, 0, 0.2f};
// The flat boxes end at -0.1 and so are 0.4 high, against 0.5 for the wide, narrow and thin ones.
constexpr qv::Box kFlat{-0.5f, -0.5f, -0.5f, 0.5f, -0.1f, 0.5f};
constexpr qv::Box kSmallFlat{-0.2f, -0.5f, -0.2f, 0.2f, -0.1f, 0.2f};
// Covers the upper part of the node, from 0.1 to the ceiling, for plants that hang down.
constexpr qv::Box kHanging{-0.5f, 0.1f, -0.5f, 0.5f, 0.5f, 0.5f};

// Used both for selection boxes and for the visible shape of nodebox nodes.
qv::NodeBox fixed(std::vector<qv::Box> boxes) { return {.type = "fixed", .fixed = std::move(boxes)}; }

// The crossed-image plants of the surface, caves and sea.
struct StandingPlant {
  const char* name;
  const char* description;
  const char* image;
  // Becomes visual_scale and leaves the box alone, so a plant drawn larger may need its own box.
  // The umbrella has scale 2 and a box from -0.5 up to 3, which is 3.5 nodes high.
  float scale = 1;
  qv::Box box = kNarrow;
  // Used as a group name with value 1. A row with "flower" is therefore not in the "flora" group
  // unless extra_groups adds it.
  const char* kind = "flora";
  bool walkable = false;
  bool flammable = true;
  // Added after the standard groups, so an entry with the same name replaces the standard value.
  qv::Groups extra_groups = {};
  // Null leaves the definition's drop untouched.
  const char* drop = nullptr;
  // The amount passed to item_eat; 0 means the plant gets no use action.
  int eat = 0;
  int damage_per_second = 0;
  int light_source = 0;
};

// Rows without field names follow the field order of the struct, so a new field in the middle
// would shift their values. C++ does not allow named and unnamed fields in one initializer, so a
// row that skips fields in between names all of its fields, in the order of declaration.
const StandingPlant kStandingPlants[] = {
    {"wildgrowth:tallgrass", "Tall Grass", "wildgrowth_longgrass.png", 1.4f, kWide},
    {"wildgrowth:grass", "Thin Grass", "wildgrowth_grass.png", 1.1f, kWide},
    {"wildgrowth:pinkflower2", "Pink Bell Flower", "wildgrowth_pink.png", 1.4f, kNarrow, "flower"},
    {"wildgrowth:seaweed1", "Tall Blue Seaweed", "wildgrowth_seaweed1.png", 1.4f, kWide, "flora", false, true, {{"sea", 1}}},
    {"wildgrowth:seaweed2", "Tall Green Seaweed", "wildgrowth_seaweed2.png", 1.4f, kWide, "flora", false, true, {{"sea", 1}}},
    {"wildgrowth:seaweed3", "Tall Red Seaweed", "wildgrowth_seaweed3.png", 1.4f, kWide, "flora", false, true, {{"sea", 1}}},
    {"wildgrowth:aliengrass", "Alien Grass", "wildgrowth_aliengrass.png", 1.54f, kWide},
    {"wildgrowth:bulrush", "Bulrush", "wildgrowth_bullrush.png", 1.3f, kWide},
    {"wildgrowth:bigfern", "Big Fern", "wildgrowth_bigfern.png", 1.5f, kWide},
    {"wildgrowth:umbrella", "Umbrella Weed", "wildgrowth_umbrella.png", 2, {-0.3f, -0.5f, -0.3f, 0.3f, 3, 0.3f}, "flora",
     true},
    {"wildgrowth:bigflower", "Big Flower", "wildgrowth_bigflower.png", 1.2f, kWide, "flower"},
    {.name = "wildgrowth:medflower", .description = "Medium Flower", .image = "wildgrowth_medflower.png", .box = kWide,
     .kind = "flower", .eat = 1},
    {"wildgrowth:weed", "Weed", "wildgrowth_weed.png", 1.1f, kWide},
    {"wildgrowth:stoneweed", "Stone Weed", "wildgrowth_stoneplant.png"},
    {"wildgrowth:spikefern", "Spike Fern", "wildgrowth_spikefern.png"},
    {"wildgrowth:bluespike", "Blue Spikeflower", "wildgrowth_bluespike.png"},
    {"wildgrowth:blueflower", "Blue Flower", "wildgrowth_blueflower.png", 1, kNarrow, "flower"},
    {.name = "wildgrowth:eyeweed", .description = "Eye Weed", .image = "wildgrowth_eyeweed.png", .drop = "wildgrowth:eye"},
    {"wildgrowth:fern", "Fern", "wildgrowth_fern.png"},
    {"wildgrowth:bush", "Bush", "wildgrowth_bush.png"},
    {.name = "wildgrowth:cactus", .description = "Small Cactus", .image = "wildgrowth_cactus.png", .damage_per_second = 1},
    {.name = "wildgrowth:firefung", .description = "Fire Mushroom", .image = "wildgrowth_firemush.png", .flammable = false,
     .extra_groups = {{"igniter", 1}, {"hot", 3}}},
    {.name = "wildgrowth:bluemush", .description = "Blue Cave Mushroom", .image = "wildgrowth_bluemush.png", .eat = 1},
    {.name = "wildgrowth:caveflower", .description = "Cave Flower", .image = "wildgrowth_cavefung.png", .kind = "flower",
     .light_source = 5},
    {"wildgrowth:moonflower", "Moon Flower", "wildgrowth_moonflower.png", 1, kNarrow, "flower"},
    {"wildgrowth:fireflower", "Fire Flower", "wildgrowth_fireflower.png", 1, kThin, "flower"},
    {"wildgrowth:deadweed", "Dead Weed", "wildgrowth_deadweed.png", 1, kThin},
    {"wildgrowth:taigabush", "Taiga Bush", "wildgrowth_tundrabush.png", 1, kThin},
    {"wildgrowth:jungleflower", "Jungle Flower", "wildgrowth_jungleflower1.png", 1.1f, {-0.4f, -0.5f, -0.4f, 0.4f, 0.4f, 0.4f},
     "flower"},
    {.name = "wildgrowth:curly", .description = "Curly Flower", .image = "wildgrowth_curly.png", .scale = 1.1f,
     .box = {-0.3f, -0.5f, -0.3f, 0.3f, 0.4f, 0.3f}, .drop = "wildgrowth:curlyfruit"},
};

// Builds the groups first, then the definition, and last the parts that only some rows have. The
// fire mushroom ends up with snappy 3, attached_node 1, flora 1, igniter 1 and hot 3, and without
// flammable.
qv::NodeDef standing_def(const StandingPlant& p) {
  qv::Groups groups = {{"snappy", 3}, {"attached_node", 1}, {p.kind, 1}};
  if (p.flammable) groups["flammable"] = 1;
  for (const auto& [g, v] : p.extra_groups) groups[g] = v;
  // One image serves as the inventory picture and as the plant in the world. The groups are moved
  // into the definition here and must not be read afterwards.
  qv::NodeDef def{.description = p.description,
                  .inventory_image = p.image,
                  .wield_scale = {0.5f, 0.5f, 0.5f},
                  .groups = std::move(groups),
                  .light_source = p.light_source,
                  .sounds = default_::node_sound_leaves_defaults(),
                  .drawtype = "plantlike",
                  .tiles = {p.image},
                  .paramtype = "light",
                  .walkable = p.walkable,
                  .buildable_to = true,
                  .is_ground_content = false,
                  .sunlight_propagates = true,
                  .damage_per_second = p.damage_per_second,
                  .selection_box = fixed({p.box}),
                  .visual_scale = p.scale};
  if (p.drop) def.drop.item = p.drop;
  if (p.eat) def.on_use = qv::builtin::item_eat(p.eat);
  return def;
}

// The low plants: flat fire-like carpets, ceiling plants, seaweed and corals.
struct LowPlant {
  const char* name;
  const char* description;
  const char* drawtype;
  // The first tile is also the inventory image, so the list must not be empty. The firelike rows
  // give six tiles, the plantlike rows one.
  std::vector<qv::Tile> tiles;
  qv::Box box;
  const char* kind = "flora";
  // Puts the plant in the attached_node group. The two rows that use the hanging box turn it off.
  bool attached = true;
  bool sea = false;
};

// These rows are positional, so a row that sets attached or sea must also spell out the kind
// before it, even when that is the default "flora".
const LowPlant kLowPlants[] = {
    {"wildgrowth:clover", "Clover", "firelike",
     {"wildgrowth_clover.png", "wildgrowth_trans.png", "wildgrowth_clover.png", "wildgrowth_clover.png",
      "wildgrowth_clover.png", "wildgrowth_clover.png"},
     kFlat},
    {"wildgrowth:mushcluster", "Small Mushroom Cluster", "firelike",
     {"wildgrowth_mushcluster.png", "wildgrowth_trans.png", "wildgrowth_trans.png", "wildgrowth_mushcluster.png",
      "wildgrowth_mushcluster.png", "wildgrowth_mushcluster.png"},
     kFlat},
    {"wildgrowth:groundfung", "Ground Fungus", "firelike",
     {"wildgrowth_groundfung.png", "wildgrowth_trans.png", "wildgrowth_groundfung.png", "wildgrowth_groundfung.png",
      "wildgrowth_groundfung.png", "wildgrowth_groundfung.png"},
     kFlat},
    {"wildgrowth:cavefern", "Cave Fern", "plantlike", {"wildgrowth_cavefern.png"}, kHanging, "flora", false},
    {"wildgrowth:hangingplant", "Hanging Plant", "plantlike", {"wildgrowth_hanging_plant.png"}, kHanging, "flora", false},
    {"wildgrowth:seaweed", "Seaweed", "plantlike", {"wildgrowth_seaweed.png"}, kFlat},
    {"wildgrowth:coral", "Pink Coral", "plantlike", {"wildgrowth_coral.png"}, kSmallFlat, "flora", true, true},
    {"wildgrowth:coral1", "Yellow Coral", "plantlike", {"wildgrowth_coral1.png"}, kSmallFlat, "flora", true, true},
    {"wildgrowth:coral2", "Blue Coral", "plantlike", {"wildgrowth_coral2.png"}, kSmallFlat, "flora", true, true},
    {"wildgrowth:pinkflower", "Pink Flower", "plantlike", {"wildgrowth_pinkflower.png"}, kSmallFlat, "flower"},
};

// Differs from standing_def in that every low plant is flammable and none has a drop, a use
// action, light or a scale of its own; those fields keep their defaults.
qv::NodeDef low_def(const LowPlant& p) {
  qv::Groups groups = {{"snappy", 3}, {"flammable", 1}, {p.kind, 1}};
  if (p.attached) groups["attached_node"] = 1;
  if (p.sea) groups["sea"] = 1;
  return {.description = p.description,
          .inventory_image = p.tiles.front().name,
          .groups = std::move(groups),
          .sounds = default_::node_sound_leaves_defaults(),
          .drawtype = p.drawtype,
          .tiles = p.tiles,
          .paramtype = "light",
          .walkable = false,
          .buildable_to = true,
          .sunlight_propagates = true,
          .selection_box = fixed({p.box})};
}

// Builds both vine nodes, which differ only in the side the plate is on, in whether the creative
// inventory lists them and in the drop. The plate is the visible shape and the selection box at
// once, so what is seen is what can be pointed at. The vine is climbable and not walkable, so a
// player can move into the node and climb.
qv::NodeDef junglevine(qv::Box plate, bool in_creative, const char* drop) {
  qv::Groups groups = {{"cracky", 3}, {"dig_immediate", 3}, {"oddly_breakable_by_hand", 1}};
  if (!in_creative) groups["not_in_creative_inventory"] = 1;
  qv::NodeDef def{.description = "Junglevines",
                  .inventory_image = "wildgrowth_junglevine.png",
                  .groups = std::move(groups),
                  .drawtype = "nodebox",
                  .tiles = {"wildgrowth_junglevine.png"},
                  .paramtype = "light",
                  .paramtype2 = "facedir",
                  .walkable = false,
                  .climbable = true,
                  .node_box = fixed({plate}),
                  .selection_box = fixed({plate})};
  def.drop.item = drop;
  return def;
}

// Takes the nodes whose shape, rotation or placing the two tables cannot express, and the two
// items that table plants drop.
void register_own_kinds(qv::Registry& reg) {
  const qv::NodeSounds leaves = default_::node_sound_leaves_defaults();
  // The selection box depends on the surface the fungus is mounted on. The ceiling box runs from
  // -0.1 to 0.5 and the floor box from -0.5 to 0.1, each 0.6 high; the wall box is 0.3 deep and
  // starts at the node's side.
  reg.register_node("wildgrowth:glowfung",
                    {.description = "Glow Fungus",
                     .inventory_image = "wildgrowth_glowfung.png",
                     .wield_scale = {0.5f, 0.5f, 0.5f},
                     .groups = {{"snappy", 3}, {"flammable", 1}, {"attached_node", 1}, {"flora", 1}},
                     .light_source = 14,
                     .sounds = leaves,
                     .drawtype = "torchlike",
                     .tiles = {"wildgrowth_glowfung.png"},
                     .paramtype = "light",
                     .paramtype2 = "wallmounted",
                     .walkable = false,
                     .buildable_to = true,
                     .is_ground_content = false,
                     .sunlight_propagates = true,
                     .selection_box = {.type = "wallmounted",
                                       .wall_top = {{-0.1f, -0.1f, -0.1f, 0.1f, 0.5f, 0.1f}},
                                       .wall_bottom = {{-0.1f, -0.5f, -0.1f, 0.1f, 0.1f, 0.1f}},
                                       .wall_side = {{-0.5f, -0.3f, -0.1f, -0.2f, 0.3f, 0.1f}}},
                     .legacy_wallmounted = true});
  // Three stacked boxes in sixteenths of a node: a stem 2 wide and 3 high, a cap 6 wide and 2
  // high, and a crown 4 wide and 1 high. Each starts at the height where the one below ends, so a
  // changed height has to be carried on upwards. The whole is 6/16 = 0.375 high.
  const std::vector<qv::Box> mushroom = {{-0.0625f, -0.5f, -0.0625f, 0.0625f, -0.3125f, 0.0625f},
                                         {-0.1875f, -0.3125f, -0.1875f, 0.1875f, -0.1875f, 0.1875f},
                                         {-0.125f, -0.1875f, -0.125f, 0.125f, -0.125f, 0.125f}};
  reg.register_node("wildgrowth:mushroom",
                    {.description = "Pink Mushroom",
                     .groups = {{"snappy", 3}, {"flammable", 1}, {"attached_node", 1}, {"flora", 1}},
                     .light_source = 2,
                     .sounds = leaves,
                     .drawtype = "nodebox",
                     .tiles = {"wildgrowth_mushroom_top.png", "wildgrowth_mushroom_top.png", "wildgrowth_mushroom_side.png"},
                     .paramtype = "light",
                     .buildable_to = true,
                     .is_ground_content = false,
                     .sunlight_propagates = true,
                     .node_box = fixed(mushroom)});
  // The trunk is two crossed boxes, 0.625 by 0.75 and 0.75 by 0.625. Together they give a 0.75
  // square with a notch of 0.0625 at each corner, which makes it look rounder.
  qv::NodeDef palm{.description = "Palm Tree",
                   .groups = {{"tree", 1}, {"choppy", 2}, {"flammable", 2}, {"oddly_breakable_by_hand", 1}},
                   .sounds = default_::node_sound_wood_defaults(),
                   .on_place = qv::builtin::passing_click([](qv::Server& s, qv::ItemStack st, qv::ObjectHandle p, const qv::PointedThing& pt) {
                     // The palm's paramtype2 is facedir, so the placing is handed to the helper
                     // that sets the rotation. The stack is moved in, and the helper's result is
                     // what the caller gets back.
                     return qv::builtin::rotate_and_place(s, std::move(st), p, pt);
                   }),
                   .drawtype = "nodebox",
                   .tiles = {"wildgrowth_palmtree_top.png", "wildgrowth_palmtree_top.png", "wildgrowth_palmtree.png"},
                   .paramtype = "light",
                   .paramtype2 = "facedir",
                   .is_ground_content = false,
                   .node_box = fixed({{-0.3125f, -0.5f, -0.375f, 0.3125f, 0.5f, 0.375f},
                                      {-0.375f, -0.5f, -0.3125f, 0.375f, 0.5f, 0.3125f}})};
  // A dug palm gives the default tree instead of itself, so what is collected works wherever
  // default:tree is asked for. It has to be set before the registration below, which is given the
  // finished definition.
  palm.drop.item = "default:tree";
  reg.register_node("wildgrowth:palm", palm);
  // Drawn at five times the size but pointed at through a box only 0.6 wide and 0.3 high at the
  // floor, so the spread leaves do not cover the nodes around them.
  reg.register_node("wildgrowth:palmleaves2",
                    {.description = "Palm Leaves (2)",
                     .inventory_image = "wildgrowth_palmleaves2.png",
                     .groups = {{"cracky", 3}, {"dig_immediate", 3}},
                     .drawtype = "plantlike",
                     .tiles = {"wildgrowth_palmleaves2.png"},
                     .paramtype = "light",
                     .paramtype2 = "wallmounted",
                     .walkable = false,
                     .selection_box = fixed({{-0.3f, -0.5f, -0.3f, 0.3f, -0.2f, 0.3f}}),
                     .visual_scale = 5,
                     .use_texture_alpha = "clip"});
  // A flat image on the surface it is mounted on. The selection box names only its type, so the
  // wallmounted boxes keep their default sizes.
  reg.register_node("wildgrowth:palmleaves1",
                    {.description = "Palm Leaves (1)",
                     .inventory_image = "wildgrowth_palmleaves.png",
                     .groups = {{"cracky", 3}, {"dig_immediate", 3}, {"oddly_breakable_by_hand", 1}},
                     .drawtype = "signlike",
                     .tiles = {"wildgrowth_palmleaves.png"},
                     .paramtype = "light",
                     .paramtype2 = "wallmounted",
                     .walkable = false,
                     .selection_box = {.type = "wallmounted"},
                     .visual_scale = 5,
                     .use_texture_alpha = "clip"});
  // The plates are 0.1 thick and lie on opposite z sides of the node, this one from -0.5 to -0.4
  // and the next from 0.4 to 0.5. Both drop junglevine2, so digging either gives the vine that the
  // creative inventory lists.
  reg.register_node("wildgrowth:junglevine",
                    junglevine({-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.4f}, false, "wildgrowth:junglevine2"));
  reg.register_node("wildgrowth:junglevine2", junglevine({-0.5f, -0.5f, 0.4f, 0.5f, 0.5f, 0.5f}, true, "wildgrowth:junglevine2"));
  // The curly flower drops this fruit and the eye weed drops the eye below. Both plants are
  // registered earlier and hold only the name, so the names here must match the drop fields in the
  // table.
  reg.register_craftitem("wildgrowth:curlyfruit", {.description = "Curly Fruit",
                                                   .inventory_image = "wildgrowth_curlyfruit.png",
                                                   .on_use = qv::builtin::item_eat(1)});
  reg.register_craftitem("wildgrowth:eye", {.description = "Eyeball", .inventory_image = "wildgrowth_eye.png"});
}

// Nine small cacti in a full grid make one default cactus, and three weeds side by side make
// paper. The mod name goes along with each recipe.
void register_recipes(qv::Server& server, const std::string& mod) {
  const std::string c = "wildgrowth:cactus", w = "wildgrowth:weed";
  server.crafts().register_craft({.type = qv::CraftType::Shaped, .output = "default:cactus", .recipe = {{c, c, c}, {c, c, c}, {c, c, c}}},
                                 mod);
  server.crafts().register_craft({.type = qv::CraftType::Shaped, .output = "default:paper", .recipe = {{w, w, w}}}, mod);
}

}  // namespace

// The plants are registered before the recipes that use the cactus and the weed. The placers come
// last, when the nodes, items and recipes of this mod are all in place.
void init(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const StandingPlant& p : kStandingPlants) reg.register_node(p.name, standing_def(p));
  for (const LowPlant& p : kLowPlants) reg.register_node(p.name, low_def(p));
  register_own_kinds(reg);
  register_recipes(ctx.server(), ctx.mod_name());
  register_placers(ctx.server());
}

}  // namespace ashenvael::wildgrowth
