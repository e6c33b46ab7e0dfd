// The flowers' nodes, aliases, the waterlily's placing and the two spread handlers.
#include <optional>
#include <string>
#include <vector>

#include "builtin/game/item.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/flowers/flowers.h"
#include "games/Ashenvael/mods/flowers/parts.h"

namespace ashenvael::flowers {

using qv::Box;
using qv::ItemStack;
using qv::NodeDef;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;
using qv::Vec3s;

namespace {

constexpr float k16 = 1.0f / 16;

// Scales boxes given in sixteenths to node units: -8 becomes -0.5, the bottom of the node, and 5
// becomes 0.3125. The vector is taken by value, so the caller's boxes keep their units.
qv::NodeBox sixteenths(std::vector<Box> boxes) {
  for (Box& b : boxes) b = {b.x1 * k16, b.y1 * k16, b.z1 * k16, b.x2 * k16, b.y2 * k16, b.z2 * k16};
  return {.type = "fixed", .fixed = std::move(boxes)};
}

// Shared base for the six flowers and the mushrooms. One image serves as inventory picture, wield
// picture and tile, and box16 sets only the selection box.
NodeDef plant(std::string description, std::string image, qv::Groups groups, Box box16) {
  return {.description = std::move(description), .inventory_image = image, .wield_image = image,
          .groups = std::move(groups), .sounds = default_::node_sound_leaves_defaults(), .drawtype = "plantlike",
          .tiles = {image}, .paramtype = "light", .walkable = false, .buildable_to = true,
          .sunlight_propagates = true, .selection_box = sixteenths({box16})};
}

NodeDef simple_flower(const FlowerData& f) {
  // The "flora" group ties a flower to spreading: the periodic handler picks its nodes by it, and
  // the crowding count uses the same group. The flat dandelion, the mushrooms and the waterlily
  // lack it, so they neither spread this way nor count as crowding.
  NodeDef def = plant(f.description, std::string("flowers_") + f.name + ".png",
                      {{f.color_group, 1}, {"flammable", 1}, {"snappy", 3}, {"flower", 1}, {"flora", 1},
                       {"attached_node", 1}},
                      f.box16);
  def.waving = 1;
  return def;
}

NodeDef flat_dandelion() {
  // Three small heads, each two crossed slabs lying on the floor.
  const float xz[6][4] = {{3, 5, -5, -1}, {2, 6, -4, -2}, {-6, -4, 2, 6}, {-7, -3, 3, 5}, {-4, -2, -8, -4}, {-5, -1, -7, -5}};
  std::vector<Box> slabs;
  // Rows hold x1, x2, z1, z2, so {3, 5, -5, -1} becomes a box from (3, -8, -5) to (5, -7, -1), one
  // sixteenth high.
  for (const auto& s : xz) slabs.push_back({s[0], -8, s[2], s[1], -7, s[3]});
  return {.description = "flat dandelion", .inventory_image = "flowers_dandelion_flat.png",
          .wield_image = "flowers_dandelion_flat.png", .groups = {{"oddly_breakable_by_hand", 1}},
          .sounds = default_::node_sound_leaves_defaults(), .drawtype = "nodebox",
          .tiles = {"flowers_dandelion_flat.png", "flowers_dandelion_flat_side.png"}, .paramtype = "light",
          .walkable = false, .buildable_to = true, .sunlight_propagates = true, .node_box = sixteenths(slabs),
          .waving = 1};
}

// Unlike FlowerData, name carries the "flowers:" prefix here. eat goes straight to item_eat and
// may be negative, as it is for the red mushroom.
struct Mushroom {
  const char* name;
  const char* description;
  int eat;
  Box box16;
};
constexpr Mushroom kMushrooms[] = {
    {"flowers:mushroom_red", "Red Mushroom", -5, {-4, -8, -4, 4, -1, 4}},
    {"flowers:mushroom_brown", "Brown Mushroom", 1, {-3, -8, -3, 3, -2, 3}},
};

NodeDef mushroom(const Mushroom& m) {
  // "flowers:" is 8 characters long, so the replacement turns flowers:mushroom_red into
  // flowers_mushroom_red.png. A name with another prefix length would give a wrong image name.
  const std::string image = std::string(m.name).replace(0, 8, "flowers_") + ".png";
  NodeDef def = plant(m.description, image, {{"snappy", 3}, {"attached_node", 1}, {"flammable", 1}}, m.box16);
  def.stack_max = 99;
  def.on_use = qv::builtin::item_eat(m.eat);
  return def;
}

// The lily goes only onto a water source; the facing is random.
std::optional<ItemStack> place_waterlily(Server& s, ItemStack stack, ObjectHandle placer, const PointedThing& pointed) {
  // Every refusal in this function returns the stack as it came, so the player loses an item only
  // after the node has been set.
  if (pointed.type != PointedThing::Type::Node) return stack;
  const qv::NodeDef* under = s.registry().node_def(s.node_info(pointed.under).name);
  // An unregistered node gives a null definition and is refused. Both other tests are needed:
  // liquidtype rules out flowing water, and the group rules out sources of other liquids.
  if (!under || under->liquidtype != "source" || qv::group_rating(under->groups, "water") <= 0) return stack;
  const std::string name = qv::builtin::player_name_of(s, placer);
  // Protection is asked for the place the lily will occupy, not for the water below it.
  if (s.is_protected(pointed.above, name)) {
    s.chat_send_player(name, "Node is protected");
    s.record_protection_violation(pointed.above, name);
    return stack;
  }
  // Both bounds are included, giving four facings; the value is stored as the node's third field,
  // which paramtype2 "facedir" reads as its rotation.
  const auto facing = static_cast<uint8_t>(s.random().random(0, 3));
  // A failed set_node must return before take_item, or the lily would be used up without being
  // placed.
  if (!s.set_node(pointed.above, {"flowers:waterlily", 0, facing})) return stack;
  // A missing creative_mode setting counts as off, so the item is taken.
  if (!s.settings().get_bool("creative_mode").value_or(false)) stack.take_item(1);
  return stack;
}

NodeDef waterlily() {
  // liquids_pointable lets the player point at the water source itself, which place_waterlily then
  // finds in pointed.under. The pad is 1/32 of a node thick, from -0.5 to -15/32, and its
  // selection box is a sixteenth narrower on each side than the visible pad.
  NodeDef def{.description = "Waterlily", .inventory_image = "flowers_waterlily.png",
              .wield_image = "flowers_waterlily.png", .groups = {{"snappy", 3}, {"flower", 1}, {"flammable", 1}},
              .liquids_pointable = true, .sounds = default_::node_sound_leaves_defaults(),
              .node_placement_prediction = "", .drawtype = "nodebox",
              .tiles = {"flowers_waterlily.png", "flowers_waterlily_bottom.png"}, .paramtype = "light",
              .paramtype2 = "facedir", .walkable = false, .buildable_to = true, .floodable = true,
              .sunlight_propagates = true,
              .node_box = {.type = "fixed", .fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, -15.0f / 32, 0.5f}}},
              .selection_box = {.type = "fixed", .fixed = {{-7 * k16, -0.5f, -7 * k16, 7 * k16, -15.0f / 32, 7 * k16}}}};
  def.on_place = qv::builtin::passing_click(place_waterlily);
  return def;
}

struct Alias {
  const char* old_name;
  const char* name;
};
// Several old names may lead to one node: the spores, fertile and natural brown mushrooms all
// become flowers:mushroom_brown.
constexpr Alias kAliases[] = {
    {"flowers:flower_rose", "flowers:rose"},
    {"flowers:flower_tulip", "flowers:tulip"},
    {"flowers:flower_dandelion_yellow", "flowers:dandelion_yellow"},
    {"flowers:flower_geranium", "flowers:geranium"},
    {"flowers:flower_viola", "flowers:viola"},
    {"flowers:flower_dandelion_white", "flowers:dandelion_white"},
    {"flowers:mushroom_spores_brown", "flowers:mushroom_brown"},
    {"flowers:mushroom_fertile_brown", "flowers:mushroom_brown"},
    {"mushroom:brown_natural", "flowers:mushroom_brown"},
    {"flowers:mushroom_spores_red", "flowers:mushroom_red"},
    {"flowers:mushroom_fertile_red", "flowers:mushroom_red"},
    {"mushroom:red_natural", "flowers:mushroom_red"},
};

void register_nodes(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  // A node that fails to register is logged and the rest still go in.
  auto add = [&](const std::string& name, NodeDef def) {
    if (auto r = reg.register_node(name, std::move(def)); !r) ctx.server().log().error("flowers: " + r.error);
  };
  for (const FlowerData& f : datas()) add(std::string("flowers:") + f.name, simple_flower(f));
  add("flowers:dandelion_flat", flat_dandelion());
  for (const Mushroom& m : kMushrooms) add(m.name, mushroom(m));
  add("flowers:waterlily", waterlily());
  for (const Alias& a : kAliases) reg.register_alias(a.old_name, a.name);
}

void register_handlers(qv::ModContext& ctx) {
  Server& server = ctx.server();
  // The filters are built once all mods have loaded, so that group:flora also covers plants
  // registered by mods that load after this one. scan_cube depends on both being filled.
  ctx.on(server.events().on_mods_loaded, [](Server& s) {
    auto& st = s.state<FlowersState>();
    st.flora = s.map().nodes().filter({"group:flora"});
    st.grass = s.map().nodes().filter({"default:dirt_with_grass", "default:dirt_with_dry_grass"});
  });
  // The neighbour list only preselects plants near a fitting ground. flower_spread still checks
  // the node directly below, since a neighbour may lie to the side.
  server.register_periodic_handler({
      .label = "Flower spread",
      .nodenames = {"group:flora"},
      .neighbors = {"default:dirt_with_grass", "default:dirt_with_dry_grass", "default:desert_sand"},
      .interval = 13,
      .chance = 96,
      .action =
          [](Server& s, Vec3s pos, const qv::NodeInfo& node, int, int) {
            const SpreadFn& fn = s.state<FlowersState>().flower_spread;
            if (fn)
              fn(s, pos, node);
            else
              flower_spread(s, pos, node);
          },
  });
  // No neighbours are given; mushroom_spread checks light and ground itself. Unlike the flower
  // handler, this one has no replaceable action.
  server.register_periodic_handler({
      .label = "Mushroom spread",
      .nodenames = {"flowers:mushroom_brown", "flowers:mushroom_red"},
      .interval = 11,
      .chance = 50,
      .action = [](Server& s, Vec3s pos, const qv::NodeInfo& node, int, int) { mushroom_spread(s, pos, node); },
  });
}

}  // namespace

// Built on the first call and shared from then on, so the returned reference stays valid. The
// order matters: register_decorations matches its seeds to these entries by index.
const std::vector<FlowerData>& datas() {
  static const std::vector<FlowerData> kDatas = {
      {"rose", "Rose", {-2, -8, -2, 2, 5, 2}, "color_red"},
      {"tulip", "Orange Tulip", {-2, -8, -2, 2, 3, 2}, "color_orange"},
      {"dandelion_yellow", "Yellow Dandelion", {-2, -8, -2, 2, 4, 2}, "color_yellow"},
      {"geranium", "Blue Geranium", {-2, -8, -2, 2, 2, 2}, "color_blue"},
      {"viola", "Viola", {-5, -8, -5, 5, -1, 5}, "color_violet"},
      {"dandelion_white", "White dandelion", {-5, -8, -5, 5, -2, 5}, "color_white"},
  };
  return kDatas;
}

// Passing an empty function brings back the mod's own flower_spread, because the handler tests for
// one on each hit.
void set_flower_spread(Server& server, SpreadFn fn) { server.state<FlowersState>().flower_spread = std::move(fn); }

// mod_path has to come first: init_decorations reads the waterlily schematic from it straight
// away.
void init(qv::ModContext& ctx) {
  ctx.state<FlowersState>().mod_path = ctx.mod_path();
  init_decorations(ctx);
  register_nodes(ctx);
  register_handlers(ctx);
}

}  // namespace ashenvael::flowers
