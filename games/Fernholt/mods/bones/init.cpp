// The gravestone on the shared tomb rules, the bone items, bone dust and the skeleton.
#include "builtin/game/item.h"
#include "builtin/game/misc.h"
#include "builtin/game/tombs.h"
#include "engine/craft/craft.h"
#include "engine/world/direction.h"
#include "engine/world/node_meta.h"
#include "games/Fernholt/mods/bones/bones.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::bones {

// Builds the gravestone, the bone items and the two-node skeleton and hands them to the registry.
// init runs the three registration steps once; after that the game comes back through the
// callbacks stored in the definitions. on_construct fills in the metadata of a new grave,
// use_bonedust asks next_growth_stage what a crop turns into, and place_skeleton and
// after_destruct keep a head and its body together. No state is kept here between calls: it lies
// in the map, its metadata and the item stacks.
const char* const kGraveFormspec =
    "size[8.2,8.5]"
    "dialog[0,0;0,0;bg_no_title2.png;]"
    "list[current_name;main;0.15,0.2;8,4;]"
    "list[current_player;main;0.15,4.4;8,4;]"
    "listring[current_name;main]"
    "listring[current_player;main]";

namespace {

using qv::Box;
using qv::ItemStack;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;
using qv::Vec3s;

// Crops bone dust works on: the stage names in growth order.
struct CropStages {
  // The node name up to the stage number, with the underscore: next_growth_stage compares what
  // follows with the bare number.
  const char* prefix;
  // Growth follows the position in this list, not the size of the number, so gaps are fine: corn
  // goes 1, 2, 21, 32.
  std::vector<int> stages;
};
// No prefix here begins another, so a node matches one row at most. use_bonedust sets the
// resulting name without asking the registry, so each stage listed must be a registered node.
const CropStages kCrops[] = {
    {"braxfarming:turnips_", {1, 2, 3, 4}},        {"braxfarming:athelas_", {1, 2, 3}},
    {"braxfarming:barley_", {1, 2, 3}},            {"braxfarming:berries_", {1, 2, 3, 4}},
    {"braxfarming:blue_mushroom_", {1, 2, 3, 4}},  {"braxfarming:brown_mushroom_", {1, 2, 3, 4}},
    {"braxfarming:cabbage_", {1, 2, 3}},           {"braxfarming:green_mushroom_", {1, 2, 3, 4}},
    {"braxfarming:melon_", {1, 2, 3}},             {"braxfarming:pipeweed_", {1, 2, 3, 4}},
    {"braxfarming:potato_", {1, 2, 3}},            {"braxfarming:red_mushroom_", {1, 2, 3, 4}},
    {"braxfarming:white_mushroom_", {1, 2, 3, 4}}, {"braxfarming:tomatoes_", {1, 2, 3, 4}},
    {"braxfarming:corn_", {1, 2, 21, 32}},         {"farming:wheat_", {1, 2, 3, 4, 5, 6, 7, 8}},
    {"farming:cotton_", {1, 2, 3, 4, 5, 6, 7, 8}},
};

qv::NodeSounds grave_sounds() {
  return default_::node_sound_dirt_defaults(
      {{"footstep", {"default_gravel_footstep", 0.5f}}, {"dug", {"default_gravel_footstep", 1.0f}}});
}

// The common base of the gravestone, the head and the body: light passes and the sounds are those
// of the grave. Callers add groups, facing and callbacks to the returned definition before
// registering it.
qv::NodeDef boxed(std::string description, std::vector<qv::Tile> tiles, std::vector<Box> boxes) {
  qv::NodeDef def{.description = std::move(description), .drawtype = "nodebox", .tiles = std::move(tiles),
                  .paramtype = "light"};
  def.node_box = {.type = "fixed", .fixed = std::move(boxes)};
  def.sounds = grave_sounds();
  return def;
}

void register_gravestone(qv::Registry& reg) {
  // The stone is a slab at the +z side of its cell, z 0.375 to 0.5. Its top is rounded in steps of
  // 0.0625: each box is that much higher and narrower on both sides, from a half width of 0.25
  // down to 0.0625. The writing is on the last of the six tiles alone.
  qv::NodeDef def = boxed("Gravestone",
                          {"default_stone.png", "default_stone.png", "default_stone.png", "default_stone.png",
                           "default_stone.png", "default_stone.png^bones_writing.png"},
                          {{-0.25f, -0.5f, 0.375f, 0.25f, 0.125f, 0.5f},
                           {-0.1875f, 0.125f, 0.375f, 0.1875f, 0.1875f, 0.5f},
                           {-0.125f, 0.1875f, 0.375f, 0.125f, 0.25f, 0.5f},
                           {-0.0625f, 0.25f, 0.375f, 0.0625f, 0.3125f, 0.5f}});
  def.paramtype2 = "facedir";
  def.groups = {{"dig_immediate", 3}};
  // Writes no owner, so a grave that is merely built belongs to nobody until something sets that
  // field.
  def.on_construct = [](Server& s, Vec3s pos) {
    qv::NodeMeta* meta = s.map().meta(pos);
    if (!meta) return;
    meta->inventory().set_size("main", kGraveSlots);
    meta->set_string("infotext", "Pile of Bones");
    meta->set_string("formspec", kGraveFormspec);
    s.map().mark_modified(pos);
  };
  // Works on def itself, so it has to come before def is moved into the registry. With the setting
  // at 0 a grave stays its owner's; when shared, alice's grave reads "alice's old bones".
  qv::builtin::apply_tomb_rules(def, {.share_time = 1200,
                                      .share_time_setting = "share_bones_time",
                                      .zero_share_never = true,
                                      .shared_suffix = "'s old bones"});
  reg.register_node(kGravestone, std::move(def));
}

// An empty result leaves the held stack as it is; a returned stack takes its place. Both refusals
// therefore come before anything is taken.
std::optional<ItemStack> use_bonedust(Server& s, ItemStack stack, ObjectHandle user, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  if (qv::builtin::refuse_if_protected(s, pointed.under, qv::builtin::player_name_of(s, user))) return std::nullopt;
  const std::string node = s.node_info(pointed.under).name;
  // farming:wheat_7 becomes farming:wheat_8. A farming:wheat_8 has no successor and stays, yet the
  // dose below is still spent.
  if (const auto next = next_growth_stage(node)) s.set_node(pointed.under, {*next, 0, 0});
  stack.take_item(1);  // used whether the crop grew or not, in creative mode too
  return stack;
}

// The body with its head above, facing the way from the placer to the body's cell; only the head's
// cell must be air (the body takes the place of what stands in front of the face).
std::optional<ItemStack> place_skeleton(Server& s, ItemStack stack, ObjectHandle placer, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::Node) return stack;
  const Vec3s at = pointed.above;
  const Vec3s head = at + Vec3s{0, 1, 0};
  // Both tests come before any change. Air in the head's cell says nothing about the cell below,
  // so that one is asked separately whether it is loaded.
  if (s.node_info(head).name != "air" || !s.map().is_loaded(at)) return stack;
  const std::string name = qv::builtin::player_name_of(s, placer);
  // Both cells are checked before either is set, so a protection border between them can't leave
  // half a skeleton.
  if (qv::builtin::refuse_if_protected(s, at, name) || qv::builtin::refuse_if_protected(s, head, name)) return stack;
  uint8_t facing = 0;
  // The vector runs from the placer to the cell: a placer at (0,1,-3) and a body at (0,1,0) give
  // (0,0,3). If the placer's object is gone, facing stays 0.
  if (const qv::ServerObject* p = s.objects().get(placer)) facing = qv::dir_to_facedir(qv::Vec3f(at) - p->get_pos());
  // The body goes first. If the cell holds an old body without a head, replacing it can run
  // after_destruct, which would remove a head that was already set above.
  s.set_node(at, {"bones:skeleton_body", 0, 0});
  s.set_node(head, {"bones:skeleton", 0, facing});
  if (!qv::builtin::is_creative_enabled(s, name)) stack.take_item(1);
  return stack;
}

void register_skeleton(qv::Registry& reg) {
  qv::NodeDef head = boxed("Skeleton Head",
                           {"bones_skeleton_top.png", "bones_skeleton_bottom.png", "bones_skeleton_side.png",
                            "bones_skeleton_side.png", "bones_skeleton_rear.png", "bones_skeleton_front.png"},
                           {{-0.3125f, 0.3125f, -0.3125f, 0.3125f, 0.5f, 0.3125f},
                            {-0.5f, 0.25f, -0.5f, 0.5f, 0.415385f, 0.5f},
                            {-0.5f, -0.1875f, -0.5f, 0.5f, 0.375f, 0.5f},
                            {-0.375f, -0.5f, -0.3125f, 0.375f, 0.125f, 0.3125f}});
  head.paramtype2 = "facedir";
  head.groups = {{"dig_immediate", 2}};
  // A head dug by itself gives dust and leaves the body standing, since only the body has a
  // callback tying the two together.
  head.drop = "bones:bonedust";
  reg.register_node("bones:skeleton", std::move(head));
  qv::NodeDef body = boxed("Skeleton", {"bones_skeleton_top.png"},
                           {{-0.0625f, -0.0625f, -0.0625f, 0.125f, 0.5f, 0.0625f},
                            {-0.25f, -0.3125f, -0.25f, 0.3125f, -0.0625f, 0.25f},
                            {-0.25f, -0.5f, -0.0625f, -0.125f, -0.0625f, 0.125f},
                            {0.1875f, -0.5f, -0.0625f, 0.3125f, -0.0625f, 0.125f},
                            {-0.3125f, 0, -0.375f, 0.375f, 0.125f, 0.375f},
                            {-0.3125f, 0.375f, -0.375f, 0.375f, 0.5f, 0.375f},
                            {-0.3125f, 0.1875f, -0.375f, 0.375f, 0.3125f, 0.375f},
                            {0.375f, -0.0625f, -0.0625f, 0.5f, 0.5f, 0.1875f},
                            {-0.4375f, -0.0625f, -0.0625f, -0.3125f, 0.5f, 0.1875f}});
  body.inventory_image = "bones_skeleton.png";
  body.wield_image = "bones_skeleton.png";
  body.groups = {{"dig_immediate", 2}};
  // Ordinary placing would set one node; place_skeleton sets both and takes one item for the pair.
  body.on_place = qv::builtin::passing_click(place_skeleton);
  // The head goes with the body, dug or replaced; another node above stays.
  body.after_destruct = [](Server& s, Vec3s pos, const qv::NodeInfo&) {
    // The same offset as in place_skeleton; the two must agree, or the head would be left hanging.
    const Vec3s above = pos + Vec3s{0, 1, 0};
    if (s.node_info(above).name == "bones:skeleton") s.map().remove_node(above);
  };
  reg.register_node("bones:skeleton_body", std::move(body));
}

void register_items(Server& s, const std::string& mod) {
  qv::Registry& reg = s.registry();
  reg.register_craftitem("bones:bone", {.description = "Bone", .inventory_image = "bones_bone.png"});
  reg.register_craftitem("bones:bonedust", {.description = "Bone Dust",
                                            .inventory_image = "bones_bonedust.png",
                                            .stack_max = 99,
                                            .liquids_pointable = false,
                                            .on_use = use_bonedust});
  qv::ToolCapabilities caps;
  caps.full_punch_interval = 0.7f;
  caps.max_drop_level = 1;
  qv::GroupCap snappy;
  snappy.times = {{1, 2.0f}, {2, 1.0f}, {3, 0.35f}};
  snappy.uses = 30;
  snappy.maxlevel = 3;
  caps.groupcaps["snappy"] = snappy;
  caps.damage_groups = {{"fleshy", 7}};
  reg.register_tool("bones:bone_scythe",
                    {.description = "Bone Scythe", .inventory_image = "bones_scythe.png", .tool_capabilities = caps});
  auto& crafts = s.crafts();
  const std::string bone = "bones:bone", body = "bones:skeleton_body";
  // Nine bones make one body, so the scythe below, with two bodies, costs eighteen bones and two
  // sticks.
  crafts.register_craft({.type = qv::CraftType::Shaped,
                         .output = body,
                         .recipe = {{bone, bone, bone}, {bone, bone, bone}, {bone, bone, bone}}},
                        mod);
  crafts.register_craft({.type = qv::CraftType::Shaped,
                         .output = "bones:bone_scythe",
                         .recipe = {{body, body, ""}, {"", "default:stick", ""}, {"", "default:stick", ""}}},
                        mod);
  // Cooking keeps the fuel value: one bone burns for 4, and the two doses of dust made from it for
  // 2 each.
  crafts.register_craft({.type = qv::CraftType::Cooking, .output = "bones:bonedust 2", .input = bone}, mod);
  crafts.register_craft({.type = qv::CraftType::Fuel, .input = bone, .burntime = 4}, mod);
  crafts.register_craft({.type = qv::CraftType::Fuel, .input = "bones:bonedust", .burntime = 2}, mod);
}

}  // namespace

// Finds the row by prefix, then compares the whole remainder with each stage number. For
// braxfarming:corn_21 the remainder is "21", which does not match stage 2, so the result is
// braxfarming:corn_32.
std::optional<std::string> next_growth_stage(const std::string& node) {
  for (const CropStages& crop : kCrops) {
    const std::string prefix = crop.prefix;
    // Searching backwards from position 0 can match only at the start, so this is a plain "starts
    // with" test.
    if (node.rfind(prefix, 0) != 0) continue;
    const std::string rest = node.substr(prefix.size());
    // The last stage is left out because it has no successor. Writing the bound as i + 1 also
    // keeps an empty list from wrapping round, as size() - 1 would.
    for (size_t i = 0; i + 1 < crop.stages.size(); ++i)
      if (rest == std::to_string(crop.stages[i])) return prefix + std::to_string(crop.stages[i + 1]);
  }
  return std::nullopt;
}

void init(qv::ModContext& ctx) {
  register_gravestone(ctx.registry());
  register_skeleton(ctx.registry());
  register_items(ctx.server(), ctx.mod_name());
}

}  // namespace fernholt::bones
