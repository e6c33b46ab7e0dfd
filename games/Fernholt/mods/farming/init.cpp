// Soil, hoes, the two crops and their products.
#include "games/Fernholt/mods/farming/farming.h"

#include "builtin/game/crops.h"
#include "builtin/game/item.h"
#include "engine/craft/craft.h"
#include "engine/world/search.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::farming {

namespace {

using qv::ItemStack;
using qv::NodeDef;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;
using qv::Vec3s;
namespace crops = qv::builtin::crops;

// Registers soil, hoes, crops and their products, and runs the two periodic steps that keep fields
// alive. Node groups tie the parts together: "soil" holds how good the ground is, "plant" protects
// the ground under a crop, and a group named after the crop holds its stage. A hoe makes dry soil,
// soil_step turns it wet or back to dirt, sow plants stage 1 on either soil, and grow_step raises
// the stage on wet soil only. This constant is both the number of stages registered and the point
// where growth stops, so the two cannot drift apart.
constexpr int kStages = 8;
// Selection boxes are written in sixteenths of a node: -5 * k16 is -0.3125, which puts the top of
// a plant's box 3/16 above the node's bottom.
constexpr float k16 = 1.0f / 16;

void register_soils(qv::Registry& reg) {
  const qv::Groups base{{"crumbly", 3}, {"not_in_creative_inventory", 1}};
  // The level decides what the ground is good for: sow accepts 2 and up, grow_step needs 3, so
  // seeds can be put into dry soil but wait there until it is wet. Both soils drop plain dirt, so
  // digging never yields tilled soil.
  const auto soil = [&](const char* desc, const char* top, const char* sides, int level) {
    qv::Groups g = base;
    g["soil"] = level;
    return NodeDef{.description = desc, .groups = g, .sounds = default_::node_sound_dirt_defaults(),
                   .tiles = {top, sides}, .drop = "default:dirt"};
  };
  reg.register_node("farming:soil", soil("Soil", "farming_soil.png", "default_dirt.png", 2));
  reg.register_node("farming:soil_wet", soil("Wet Soil", "farming_soil_wet.png", "farming_soil_wet_side.png", 3));
}

struct HoeRow {
  const char* material;
  const char* desc;
  const char* head;  // the recipe's top row item
  int uses;
};
constexpr HoeRow kHoes[] = {
    {"wood", "Wooden Hoe", "group:wood", 30},
    {"stone", "Stone Hoe", "group:stone", 90},
    {"steel", "Steel Hoe", "default:steel_ingot", 200},
    {"bronze", "Bronze Hoe", "default:bronze_ingot", 220},
};

void register_hoes(qv::ModContext& ctx) {
  for (const HoeRow& h : kHoes) {
    // The material goes into both names: "wood" gives the tool "farming:hoe_wood" and the image
    // "farming_tool_woodhoe.png".
    const std::string name = std::string("farming:hoe_") + h.material;
    ctx.registry().register_tool(
        name, {.description = h.desc,
               .inventory_image = std::string("farming_tool_") + h.material + "hoe.png",
               .on_use = [uses = h.uses](Server& s, ItemStack st, ObjectHandle user, const PointedThing& pt) {
                 return s.state<FarmingState>().hoe_on_use(s, std::move(st), user, pt, uses);
               }});
    // Two head items lie side by side, with two sticks below the right one.
    ctx.server().crafts().register_craft(
        {.type = qv::CraftType::Shaped, .output = name,
         .recipe = {{h.head, h.head}, {"", "group:stick"}, {"", "group:stick"}}},
        ctx.mod_name());
  }
}

// A crop's eight stages: each drops its product and seed by rarities that fall with the stage.
struct CropRow {
  const char* crop;     // "wheat": stages "farming:wheat_1".."_8"
  // This need not carry the crop's name: cotton drops "farming:string".
  const char* product;  // dropped with the seed
  const char* seed;
  int rolls;  // entries of each: rarities (9 − i)·k for k = 1..rolls
};
// A new row gets its stages, drops and growth from register_crop, but its seed item, with the
// stage it plants, has to be added in register_items.
constexpr CropRow kCrops[] = {
    {"wheat", "farming:wheat", "farming:seed_wheat", 2},
    {"cotton", "farming:string", "farming:seed_cotton", 3},
};

// The product and the seed get the same entries. Wheat has rarities 8 and 16 at stage 1 and 1 and
// 2 at stage 8; ripe cotton has 1, 2 and 3. The stage must not exceed 8, since 9 would give a
// rarity of 0.
qv::Drop stage_drop(const CropRow& c, int stage) {
  qv::Drop d;
  for (const char* item : {c.product, c.seed})
    for (int k = 1; k <= c.rolls; ++k) d.items.push_back({.items = {item}, .rarity = (9 - stage) * k});
  return d;
}

void register_crop(qv::ModContext& ctx, const CropRow& c) {
  const std::string plant = std::string("farming:") + c.crop;
  // Stages count from 1 because the number is stored as a group value, and 0 there means that a
  // node is not in the group.
  for (int i = 1; i <= kStages; ++i) {
    const std::string image = "farming_" + std::string(c.crop) + "_" + std::to_string(i) + ".png";
    ctx.registry().register_node(
        crops::stage_name(plant, i),
        {.groups = {{"snappy", 3}, {"flammable", 2}, {"plant", 1}, {c.crop, i}, {"not_in_creative_inventory", 1},
                    {"attached_node", 1}},
         .sounds = default_::node_sound_leaves_defaults(), .drawtype = "plantlike", .tiles = {image},
         .paramtype = "light", .walkable = false, .buildable_to = true,
         .selection_box = {.type = "fixed", .fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, -5 * k16, 0.5f}}}, .waving = 1,
         .drop = stage_drop(c, i)});
  }
  // The neighbour condition only narrows the search to plants touching some soil; grow_step itself
  // checks that the soil is wet and directly below. The function keeps the pointer to the crop's
  // name, which is a string literal and lasts as long as the program.
  ctx.server().register_periodic_handler({.label = std::string("Grow ") + c.crop,
                                          .nodenames = {std::string("group:") + c.crop},
                                          .neighbors = {"group:soil"},
                                          .interval = 60,
                                          .chance = 20,
                                          .action = [crop = c.crop](Server& s, Vec3s pos, const qv::NodeInfo& n, int,
                                                                    int) { grow_step(s, pos, n, crop); }});
}

std::optional<ItemStack> sow(Server& s, ItemStack st, ObjectHandle placer, const PointedThing& pt, std::string stage1) {
  return crops::place_seed(s, std::move(st), placer, pt, stage1,
                           {.min_ground_level = 2, .record_violation = true});
}

void register_items(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  // Description and image are set on top of extra, so callers pass only the behaviour an item
  // needs and nothing for a plain one.
  const auto item = [&](const char* name, const char* desc, const char* image, qv::ItemDef extra = {}) {
    extra.description = desc;
    extra.inventory_image = image;
    reg.register_craftitem(name, std::move(extra));
  };
  item("farming:seed_wheat", "Wheat Seed", "farming_wheat_seed.png",
       {.on_place = qv::builtin::passing_click([](Server& s, ItemStack st, ObjectHandle p, const PointedThing& pt) {
         return sow(s, std::move(st), p, pt, "farming:wheat_1");
       })});
  item("farming:wheat", "Wheat", "farming_wheat.png");
  item("farming:flour", "Flour", "farming_flour.png");
  item("farming:bread", "Bread", "farming_bread.png", {.on_use = qv::builtin::item_eat(4)});
  item("farming:seed_cotton", "Cotton Seed", "farming_cotton_seed.png",
       {.on_place = qv::builtin::passing_click([](Server& s, ItemStack st, ObjectHandle p, const PointedThing& pt) {
         return sow(s, std::move(st), p, pt, "farming:cotton_1");
       })});
  item("farming:string", "String", "farming_string.png");
  reg.register_node("farming:straw", {.description = "Straw",
                                      .groups = {{"snappy", 3}, {"flammable", 4}, {"fall_damage_add_percent", -30}},
                                      .sounds = default_::node_sound_leaves_defaults(),
                                      .tiles = {"farming_straw.png"}, .is_ground_content = false});
}

void register_recipes(qv::ModContext& ctx) {
  qv::CraftRegistry& crafts = ctx.server().crafts();
  const std::string& mod = ctx.mod_name();
  const std::string W = "farming:wheat", S = "farming:string";
  crafts.register_craft({.type = qv::CraftType::Shapeless, .output = "farming:flour", .items = {W, W, W, W}}, mod);
  crafts.register_craft({.type = qv::CraftType::Cooking, .output = "farming:bread", .input = "farming:flour",
                         .cooktime = 15},
                        mod);
  // The only recipe here whose output lies outside this mod's own names.
  crafts.register_craft({.type = qv::CraftType::Shaped, .output = "wool:white", .recipe = {{S, S}, {S, S}}}, mod);
  crafts.register_craft({.type = qv::CraftType::Shaped, .output = "farming:straw 3",
                         .recipe = {{W, W, W}, {W, W, W}, {W, W, W}}},
                        mod);
  // Undoes the recipe above without loss: nine wheat make three straw, and each straw gives back
  // three wheat.
  crafts.register_craft({.type = qv::CraftType::Shaped, .output = "farming:wheat 3", .recipe = {{"farming:straw"}}},
                        mod);
}

// Wild grass drops seeds now and then; jungle grass drops cotton seed.
void change_wild_grass(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  qv::Drop grass;
  // One item at most comes from a tuft. The entry without a rarity stands last as the fallback
  // when neither seed comes up; placed first, it would take the single drop each time.
  grass.max_items = 1;
  grass.items = {{.items = {"farming:seed_wheat"}, .rarity = 7},
                 {.items = {"farming:seed_cotton"}, .rarity = 7},
                 {.items = {"default:grass_1"}}};
  // All five heights share this drop and so give the same grass_1 item, which lets the tufts
  // stack.
  for (int n = 1; n <= 5; ++n)
    reg.override_item("default:grass_" + std::to_string(n), [&](qv::ItemDef& d) { d.drop = grass; });
  qv::Drop jungle;
  jungle.max_items = 1;
  jungle.items = {{.items = {"farming:seed_cotton"}, .rarity = 8}, {.items = {"default:junglegrass"}}};
  // The leading colon allows a name outside this mod's prefix. Registering again replaces the
  // whole definition, so every property has to be repeated here, while the grasses above have only
  // their drop changed.
  reg.register_node(":default:junglegrass",
                    {.description = "Jungle Grass", .inventory_image = "default_junglegrass.png",
                     .wield_image = "default_junglegrass.png",
                     .groups = {{"snappy", 3}, {"flammable", 2}, {"flora", 1}, {"attached_node", 1}},
                     .sounds = default_::node_sound_leaves_defaults(), .drawtype = "plantlike",
                     .tiles = {"default_junglegrass.png"}, .paramtype = "light", .walkable = false,
                     .buildable_to = true,
                     .selection_box = {.type = "fixed", .fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, -5 * k16, 0.5f}}},
                     .visual_scale = 1.3f, .waving = 1, .drop = jungle});
}

}  // namespace

std::optional<ItemStack> hoe_on_use(Server& server, ItemStack stack, ObjectHandle user, const PointedThing& pointed,
                                    int uses) {
  return crops::hoe_on_use(server, std::move(stack), user, pointed, uses);
}

// The tests run in order of strength: a solid cover turns the soil to dirt even beside water, and
// water keeps it wet whether or not a plant grows there. Each call makes one change at most.
void soil_step(Server& server, Vec3s pos) {
  const qv::Registry& reg = server.registry();
  const qv::NodeInfo node = server.node_info(pos);
  const qv::NodeInfo above = server.node_info(pos + Vec3s{0, 1, 0});
  // Null for a node that is not registered; such a node does not count as a cover.
  const qv::NodeDef* above_def = reg.node_def(above.name);
  const bool plant_on_it = reg.get_item_group(above.name, "plant") != 0;
  if (above_def && above_def->walkable && !plant_on_it) {
    server.set_node(pos, {"default:dirt", 0, 0});
    return;
  }
  const bool wet = node.name == "farming:soil_wet";
  if (qv::find_node_near(server.map(), pos, 3, std::vector<std::string>{"group:water"})) {
    // Soil that is already wet is left alone, which saves a needless change to the map.
    if (!wet) server.set_node(pos, {"farming:soil_wet", 0, 0});
    return;
  }
  // Drying takes two steps, from wet to dry in one call and from dry to dirt in a later one, so
  // water that returns in between saves the field. Under a plant it stops at dry soil, where the
  // crop survives but does not grow.
  if (wet)
    server.set_node(pos, {"farming:soil", 0, 0});
  else if (!plant_on_it)
    server.set_node(pos, {"default:dirt", 0, 0});
}

void grow_step(Server& server, Vec3s pos, const qv::NodeInfo& node, const char* crop) {
  const qv::Registry& reg = server.registry();
  // The group value is the stage itself, so "farming:wheat_3" gives 3 when the crop is "wheat".
  const int stage = reg.get_item_group(node.name, crop);
  // A ripe plant stays as it is. Without this check stage 8 would be replaced by a ninth stage
  // that is not registered.
  if (stage >= kStages) return;
  // Level 3 is held by wet soil; dry soil has 2 and halts the crop without harming it.
  if (reg.get_item_group(server.node_info(pos - Vec3s{0, 1, 0}).name, "soil") < 3) return;
  const auto light = crops::light_now(server, pos);
  // The light can be absent, and then the plant waits for a later call just as it does when the
  // light does not allow growth.
  if (!light || !crops::light_allows_growth(server, *light)) return;
  server.set_node(pos, {crops::stage_name(std::string("farming:") + crop, stage + 1), 0, 0});
}

void init(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  register_soils(reg);
  register_hoes(ctx);
  register_items(ctx);
  for (const CropRow& c : kCrops) register_crop(ctx, c);
  register_recipes(ctx);
  // Overrides grasses that the base mod registers, so that mod has to be loaded before this one.
  change_wild_grass(ctx);
  // Dirt is not in the list, so soil that has turned back to dirt is out of this handler's reach
  // until it is tilled again.
  ctx.server().register_periodic_handler({.label = "Soil", .nodenames = {"farming:soil", "farming:soil_wet"},
                                          .interval = 15, .chance = 4,
                                          .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) {
                                            soil_step(s, pos);
                                          }});
}

}  // namespace fernholt::farming
