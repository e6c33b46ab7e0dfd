// The crops: seeds, growing stages, full-grown nodes with their harvests, and the harvested foods.
#include <string>
#include <vector>

#include "builtin/game/crops.h"
#include "builtin/game/item.h"
#include "games/Fernholt/mods/braxfarming/braxfarming.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxfarming {

namespace {

using qv::ItemStack;
using qv::NodeDef;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;
using qv::Vec3s;

constexpr float k16 = 1.0f / 16;
// Ends in the colon, so adding a bare name gives a full item name, and corn_step can cut exactly
// this length off a node name to get the stage back.
const std::string kMod = "braxfarming:";

std::string image(const std::string& part) { return "braxfarming_" + part + ".png"; }

// The number of heights sets the number of growing stages, and the ripe node takes the next
// number: the three heights of the berries give berries_1 to berries_3 growing and berries_4 ripe.
// Without heights there are two box stages and the ripe node is number 3.
struct CropRow {
  const char* crop;  // the stage prefix: "potato" for potato_1 ...
  const char* seed_desc;
  std::vector<int> heights;  // selection heights of the growing stages, sixteenths; empty: box stages
  int shape = 0;             // plant-shape value
  float interval = 50;
  const char* seed = nullptr;  // seed name when not "<crop>_seed"
};

// In load order (the corn comes before them).
const CropRow kCrops[] = {
    {.crop = "berries", .seed_desc = "Berries Seeds", .heights = {5, 8, 13}, .shape = 34},
    {.crop = "cabbage", .seed_desc = "Cabbage Seed", .heights = {}, .interval = 80},
    {.crop = "athelas", .seed_desc = "Athelas Seeds", .heights = {5, 11}, .shape = 2},
    {.crop = "potato", .seed_desc = "Potato Seeds", .heights = {6, 9}, .shape = 40},
    {.crop = "tomatoes", .seed_desc = "Tomato Seeds", .heights = {5, 8, 13}, .shape = 10},
    {.crop = "turnips", .seed_desc = "Turnip Seeds", .heights = {3, 5, 12}, .shape = 40},
    {.crop = "pipeweed", .seed_desc = "Pipeweed Seeds", .heights = {5, 8, 13}, .shape = 34},
    {.crop = "melon", .seed_desc = "Melon Seed", .heights = {}, .interval = 80},
    {.crop = "barley", .seed_desc = "Barley Seeds", .heights = {6, 9}, .shape = 3},
};

// An image given here is a complete file name, unlike the bare part that image() takes. Barley
// uses it to show the texture of its ripe stage, barley_3.
struct FoodRow {
  const char* name;
  const char* desc;
  int eat = 0;  // 0: not eaten
  bool salad = false;
  const char* image = nullptr;  // when not named after the item
};
const FoodRow kFoods[] = {
    {.name = "athelas", .desc = "Athelas"},
    {.name = "barley", .desc = "Barley", .image = "braxfarming_barley_3.png"},
    {.name = "barley_cooked", .desc = "Cooked Barley", .eat = 2},
    {.name = "berries", .desc = "Berries", .eat = 1},
    {.name = "corn", .desc = "Corn", .eat = 4, .salad = true},
    {.name = "melon", .desc = "Melon", .eat = 2},
    {.name = "pipeweed", .desc = "Pipeweed"},
    {.name = "pipeweed_cooked", .desc = "Cooked Pipeweed"},
    {.name = "potato", .desc = "Potato", .eat = 1},
    {.name = "potato_cooked", .desc = "Cooked Potato", .eat = 5},
    {.name = "tomatoes", .desc = "Tomato", .eat = 2, .salad = true},
    {.name = "tomatoes_cooked", .desc = "Cooked Tomato", .eat = 2},
    {.name = "turnips", .desc = "Turnips", .eat = 2},
    {.name = "turnips_cooked", .desc = "Cooked Turnips", .eat = 2},
};

// The harvest of a full-grown standard crop: seed and harvest each always, at 1 in 2, at 1 in 5.
qv::Drop standard_drop(const std::string& seed, const std::string& harvest) {
  qv::Drop d;
  // Equal to the number of entries added below, so the cap never cuts off a roll. A harvest gives
  // one to three of each item, on average 1 + 0.5 + 0.2 = 1.7.
  d.max_items = 6;
  for (const std::string& item : {seed, harvest})
    for (int rarity : {1, 2, 5}) d.items.push_back({.items = {item}, .rarity = rarity});
  return d;
}

qv::Drop melon_drop() {
  qv::Drop d;
  d.max_items = 6;
  // The first seed and the eight melons carry no rarity; the second seed is the one entry left to
  // chance, at 1 in 20.
  d.items = {{.items = {kMod + "melon_seed"}},
             {.items = {kMod + "melon_seed"}, .rarity = 20},
             {.items = {kMod + "melon 8"}}};
  return d;
}

qv::Groups plant_groups(bool hidden) {
  qv::Groups g{{"snappy", 3}, {"flammable", 2}, {"plant", 1}};
  if (hidden) g["not_in_creative_inventory"] = 1;
  return g;
}

// A plant-drawn stage: height in sixteenths (0: the full selection box).
NodeDef plant_stage(const std::string& part, int height, qv::Drop drop) {
  NodeDef d{.groups = plant_groups(true), .sounds = default_::node_sound_leaves_defaults(), .drawtype = "plantlike",
            .tiles = {image(part)}, .paramtype = "light", .paramtype2 = "meshoptions", .walkable = false,
            .sunlight_propagates = true, .waving = 1, .drop = std::move(drop)};
  // A height of 5 puts the top of the box at -0.5 + 5/16 = -0.1875. The box affects pointing
  // alone, since these plants are not walkable.
  if (height > 0) d.selection_box = {.type = "fixed", .fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, -0.5f + height * k16, 0.5f}}};
  return d;
}

std::vector<qv::Tile> cube_tiles(const std::string& crop) {
  const std::string top = image(crop + "_top"), side = image(crop + "_side");
  // The first two faces share the top image and the other four the side image. No stage number
  // enters the names, so the stages of a crop differ by their boxes, not their textures.
  return {top, top, side, side, side, side};
}

// Stage 1 and 2 of the cabbage and melon: boxes growing from the ground.
NodeDef box_stage(const std::string& crop, int stage) {
  // Stage 1 is a cube of 0.4 standing on the ground (-0.5 to -0.1), stage 2 one of 0.7 (-0.5 to
  // 0.2). Another stage number would get the box of stage 2, so register_crop keeps box crops at
  // two growing stages.
  const float half = stage == 1 ? 0.2f : 0.35f, top = stage == 1 ? -0.1f : 0.2f;
  const qv::NodeBox box{.type = "fixed", .fixed = {{-half, -0.5f, -half, half, top, half}}};
  return {.groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2},
                     {"not_in_creative_inventory", 1}, {"plant", 1}},
          .sounds = default_::node_sound_wood_defaults(), .drawtype = "nodebox", .tiles = cube_tiles(crop),
          .paramtype = "light", .sunlight_propagates = true, .node_box = box, .selection_box = box, .drop = ""};
}

// The full cube of a ripe cabbage or melon (and the cabbage item), turned to face the placer.
NodeDef ripe_cube(const std::string& crop, const char* desc, int by_hand, qv::Drop drop) {
  // Facing is kept in param2, the same value in which growth stores the crop's shape. Cabbage and
  // melon leave their shape at 0, so a grown cube has facing 0; another shape value would turn it.
  return {.description = desc, .groups = {{"choppy", 2}, {"oddly_breakable_by_hand", by_hand}, {"flammable", 2},
                                          {"plant", 1}},
          .sounds = default_::node_sound_wood_defaults(), .tiles = cube_tiles(crop), .paramtype2 = "facedir",
          .drop = std::move(drop)};
}

std::string seed_of(const CropRow& c) { return kMod + (c.seed ? c.seed : std::string(c.crop) + "_seed"); }

qv::ItemPlaceFn seed_placer(std::string stage1, uint8_t shape) {
  // The callback outlives the registration call, so it owns its copy of the stage name instead of
  // referring to the caller's string.
  return [stage1 = std::move(stage1), shape](Server& s, ItemStack st, ObjectHandle p, const PointedThing& pt) {
    return place_seed(s, std::move(st), p, pt, stage1, shape);
  };
}

// Turns one row into a seed, its growing nodes, the ripe node and the growth handler. The names
// collected on the way are what the handler later steps through, so they must be added in growing
// order.
void register_crop(qv::ModContext& ctx, const CropRow& c) {
  qv::Registry& reg = ctx.registry();
  const std::string crop = c.crop, prefix = kMod + crop + "_";
  const std::string seed = seed_of(c), harvest = kMod + crop;
  const uint8_t shape = static_cast<uint8_t>(c.shape);
  reg.register_craftitem(seed, {.description = c.seed_desc, .inventory_image = image(crop + "_seed"),
                                .on_place = qv::builtin::passing_click(seed_placer(prefix + "1", shape))});
  PlantGrowth growth{.shape = shape};
  const bool boxes = c.heights.empty();
  const int growing = boxes ? 2 : static_cast<int>(c.heights.size());
  for (int i = 1; i <= growing; ++i) {
    const std::string part = crop + "_" + std::to_string(i);
    // Stages count from 1 and heights from 0, hence the shift by one.
    reg.register_node(kMod + part, boxes ? box_stage(crop, i) : plant_stage(part, c.heights[i - 1], ""));
    growth.stages.push_back(kMod + part);
  }
  const std::string ripe = crop + "_" + std::to_string(growing + 1);
  // Kept out of the stages list, which is also the list of nodes the handler fires on; that is why
  // a ripe plant stays as it is.
  growth.full_grown = kMod + ripe;
  // The melon has no heights either, so it must be tested before the general box case, which would
  // give it the cabbage's description and drop.
  if (crop == "melon")
    reg.register_node(growth.full_grown, ripe_cube(crop, "Melon", 1, melon_drop()));
  else if (boxes)
    reg.register_node(growth.full_grown, ripe_cube(crop, "Cabbage", 2, standard_drop(seed, harvest)));
  else
    reg.register_node(growth.full_grown, plant_stage(ripe, 0, standard_drop(seed, harvest)));
  // Comes last because it gives growth away. With a chance of 1 in 20, an interval of 50 seconds
  // means about 1000 seconds per stage on average while soil and light are right, and 80 seconds
  // means about 1600.
  add_plant(ctx, std::move(growth), c.interval, 20);
}

void register_foods(qv::Registry& reg) {
  for (const FoodRow& f : kFoods) {
    qv::ItemDef d{.description = f.desc, .inventory_image = f.image ? f.image : image(f.name)};
    if (f.salad) d.groups["salad"] = 1;
    // With 0 no use action is set, so the item cannot be eaten, as with raw athelas.
    if (f.eat) d.on_use = qv::builtin::item_eat(f.eat);
    reg.register_craftitem(kMod + f.name, std::move(d));
  }
  // The cabbage is a block that is eaten too.
  NodeDef cabbage = ripe_cube("cabbage", "Cabbage", 2, {});
  cabbage.groups["salad"] = 1;
  cabbage.on_use = qv::builtin::item_eat(4);
  reg.register_node(kMod + "cabbage", std::move(cabbage));
}

// The corn's nodes: stage 1 and 2 low, the others full height; only the ripe middle and top drop.
void register_corn_nodes(qv::Registry& reg) {
  // The shape 3 given to the seed is the value corn_step writes for the later nodes, so the plant
  // keeps its look as it grows.
  reg.register_craftitem(kMod + "corn_seed", {.description = "Corn Seeds", .inventory_image = image("corn_seed"),
                                              .on_place = qv::builtin::passing_click(seed_placer(kMod + "corn_1", 3))});
  qv::Drop ripe;
  ripe.max_items = 6;
  for (const std::string& item : {kMod + "corn", kMod + "corn_seed"})
    for (int rarity : {1, 2, 5}) ripe.items.push_back({.items = {item}, .rarity = rarity});
  // The numbers tell the cell: corn_1 to corn_4 stand at the bottom, corn_21 to corn_23 in the
  // middle, corn_31 and corn_32 on top. A ripe plant is corn_4, corn_23 and corn_32 from the
  // ground up, and its upper two cells give the harvest.
  const struct {
    const char* part;
    int height;
    bool drops;
  } kNodes[] = {{"corn_1", 3, false},  {"corn_2", 3, false},  {"corn_3", 0, false},
                {"corn_4", 0, false},  {"corn_21", 0, false}, {"corn_22", 0, false},
                {"corn_23", 0, true},  {"corn_31", 0, false}, {"corn_32", 0, true}};
  for (const auto& n : kNodes) reg.register_node(kMod + n.part, plant_stage(n.part, n.height, n.drops ? ripe : ""));
}

}  // namespace

void register_crops(qv::ModContext& ctx) {
  for (const CropRow& c : kCrops) register_crop(ctx, c);
  register_foods(ctx.registry());
}

void register_corn(qv::ModContext& ctx) {
  register_corn_nodes(ctx.registry());
  // These four nodes start a step themselves. The upper cells corn_21 and corn_31 wait until the
  // step of the cell below replaces them.
  for (const char* node : {"corn_1", "corn_2", "corn_3", "corn_22"})
    ctx.server().register_periodic_handler({.label = std::string("Grow ") + node, .nodenames = {kMod + node},
                                            .interval = 45, .chance = 20,
                                            .action = [](Server& s, Vec3s pos, const qv::NodeInfo& n, int, int) {
                                              corn_step(s, pos, n);
                                            }});
}

namespace {

// Cells above a corn node may be written only while they hold air or corn (and are loaded).
bool room_above(Server& server, Vec3s pos, int cells) {
  for (int16_t dy = 1; dy <= cells; ++dy) {
    const std::string name = server.node_info(pos + Vec3s{0, dy, 0}).name;
    // The rfind call with position 0 tests for a prefix. Corn has to pass because a step replaces
    // its own upper cells: above corn_3 the first cell normally holds corn_21 and the second is
    // air.
    if (name != "air" && name.rfind(kMod + "corn_", 0) != 0) return false;
  }
  return true;
}

}  // namespace

void corn_step(Server& server, Vec3s pos, const qv::NodeInfo& node) {
  namespace crops = qv::builtin::crops;
  const std::string stage = node.name.substr(kMod.size());
  // The middle cell stands on corn_4 and not on soil, so the soil test would stop it for good; it
  // needs light alone.
  if (stage != "corn_22") {
    const auto wet = server.registry().content_id("farming:soil_wet");
    if (!wet || !crops::wet_soil_below(server, pos, *wet).value_or(false)) return;
  }
  const auto light = crops::light_now(server, pos);
  // Unknown light counts as no growth, and the handler simply tries again at a later interval.
  if (!light || !crops::light_allows_growth(server, *light)) return;
  const auto put = [&](int16_t dy, const char* part) { server.set_node(pos + Vec3s{0, dy, 0}, {kMod + part, 0, 3}); };
  if (stage == "corn_1") {
    // This step writes its own cell alone but still asks for air above, so corn under a ceiling
    // stops at the first stage.
    if (server.node_info(pos + Vec3s{0, 1, 0}).name != "air") return;
    put(0, "corn_2");
  } else if (stage == "corn_2") {
    if (!room_above(server, pos, 1)) return;
    put(1, "corn_21");
    put(0, "corn_3");
  } else if (stage == "corn_3") {
    // Both cells are checked before the first write, so a blocked plant stays whole at corn_3 and
    // never ends up partly grown.
    if (!room_above(server, pos, 2)) return;
    put(2, "corn_31");
    put(1, "corn_22");
    put(0, "corn_4");
  } else if (stage == "corn_22") {
    // The cell above normally holds corn_31 and becomes corn_32. Air is accepted too, so a top
    // that was removed earlier comes back with this step.
    if (!room_above(server, pos, 1)) return;
    put(1, "corn_32");
    put(0, "corn_23");
  }
}

}  // namespace fernholt::braxfarming
