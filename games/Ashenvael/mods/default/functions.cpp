// Shared helpers of the base mod: node sound sets, fences, the hoe action, container drops,
// papyrus digging, and the world's slow changes: grass spreading and dying under cover,
// lava cooled by water, cactus and papyrus growth.
#include <algorithm>

#include "builtin/game/item.h"
#include "builtin/game/node_sounds.h"
#include "engine/world/node_meta.h"
#include "engine/world/search.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::default_ {

namespace {

using qv::NodeSounds;
using qv::SoundSpec;

// The caller's entries, then the kind's sounds, then the defaults, each filling what is missing.
NodeSounds merge(const NodeSounds& base, const NodeSounds& kind, NodeSounds table) {
  // List order is priority: the kind is offered before the base. A wood node whose caller sets
  // just "dug" keeps that sound, takes "footstep" from the wood set and "place" from the base set.
  return qv::builtin::fill_sound_set(std::move(table), {&kind, &base});
}

// There is no "dig" entry here, so a node gets one from its caller or from a kind that brings its
// own, as glass and metal do.
const NodeSounds kBaseSounds = {
    {"footstep", {"", 1.0f}},
    {"dug", {"default_dug_node", 0.25f}},
    {"place", {"default_place_node_hard", 1.0f}},
};

}  // namespace

// With an empty kind, gaps in the caller's table are filled straight from the base set.
NodeSounds node_sound_defaults(NodeSounds table) { return merge(kBaseSounds, {}, table); }

NodeSounds node_sound_stone_defaults(NodeSounds table) {
  // "place" is left out on purpose of the merge: stone falls through to default_place_node_hard,
  // while the dirt, sand, gravel and leaves sets replace it.
  return merge(kBaseSounds, {{"footstep", {"default_hard_footstep", 0.3f}}, {"dug", {"default_hard_footstep", 1.0f}}},
               table);
}

NodeSounds node_sound_dirt_defaults(NodeSounds table) {
  return merge(kBaseSounds,
               {{"footstep", {"default_dirt_footstep", 0.4f}},
                {"dug", {"default_dirt_footstep", 1.0f}},
                {"place", {"default_place_node", 1.0f}}},
               table);
}

NodeSounds node_sound_sand_defaults(NodeSounds table) {
  return merge(kBaseSounds,
               {{"footstep", {"default_sand_footstep", 0.12f}},
                {"dug", {"default_sand_footstep", 0.24f}},
                {"place", {"default_place_node", 1.0f}}},
               table);
}

NodeSounds node_sound_gravel_defaults(NodeSounds table) {
  return merge(kBaseSounds,
               {{"footstep", {"default_gravel_footstep", 0.4f}},
                {"dug", {"default_gravel_footstep", 1.0f}},
                {"place", {"default_place_node", 1.0f}}},
               table);
}

NodeSounds node_sound_wood_defaults(NodeSounds table) {
  return merge(kBaseSounds, {{"footstep", {"default_wood_footstep", 0.3f}}, {"dug", {"default_wood_footstep", 1.0f}}},
               table);
}

NodeSounds node_sound_leaves_defaults(NodeSounds table) {
  return merge(kBaseSounds,
               {{"footstep", {"default_grass_footstep", 0.45f}},
                {"dug", {"default_grass_footstep", 0.7f}},
                {"place", {"default_place_node", 1.0f}}},
               table);
}

NodeSounds node_sound_glass_defaults(NodeSounds table) {
  // "dig" sounds while the node is being worked on and "dug" once it gives way, hence the step
  // sound for one and the breaking sound for the other.
  return merge(kBaseSounds,
               {{"footstep", {"default_glass_footstep", 0.3f}},
                {"dig", {"default_glass_footstep", 0.5f}},
                {"dug", {"default_break_glass", 1.0f}}},
               table);
}

NodeSounds node_sound_metal_defaults(NodeSounds table) {
  return merge(kBaseSounds,
               {{"footstep", {"default_metal_footstep", 0.4f}},
                {"dig", {"default_dig_metal", 0.5f}},
                {"dug", {"default_dug_metal", 0.5f}},
                {"place", {"default_place_node_metal", 0.5f}}},
               table);
}

NodeSounds node_sound_water_defaults(NodeSounds table) {
  return merge(kBaseSounds, {{"footstep", {"default_water_footstep", 0.2f}}}, table);
}

// ---------------------------------------------------------------------------------------------

void get_inventory_drops(Server& server, Vec3s pos, const std::string& list, std::vector<ItemStack>& drops) {
  // Appends to `drops` without clearing it, so a caller can gather several lists into one vector.
  // A position without metadata, or without that list, adds nothing. The stacks are copied and the
  // inventory itself stays as it was.
  const qv::NodeMeta* meta = server.map().find_meta(pos);
  if (!meta) return;
  if (const qv::InventoryList* l = meta->inventory().get_list(list))
    for (const ItemStack& s : l->stacks())
      if (!s.empty()) drops.push_back(s);
}

// Compares with the passed `node`, not with what stands at `pos` now, so it still works after the
// lower node has been removed. It digs a single node; the rest of a column follows only if digging
// that one leads back here.
void dig_up(Server& server, Vec3s pos, const qv::NodeInfo& node, ObjectHandle digger) {
  const Vec3s above = pos + Vec3s{0, 1, 0};
  const qv::NodeInfo up = server.node_info(above);
  if (up.name == node.name) server.node_dig(above, up, digger);
}

qv::RegResult register_fence(qv::Registry& reg, const std::string& name, FenceDef def) {
  // The material must be registered before the fence for its first tile to be used in the icon;
  // otherwise the fence's own texture stands in.
  const qv::ItemDef* material = reg.item(def.material);
  std::string planks = material && !material->tiles.empty() ? material->tiles[0].name : def.texture;
  const std::string image =
      "default_fence_overlay.png^" + planks + "^default_fence_overlay.png^[makealpha:255,126,126";
  // Works on a copy of the caller's groups. The added "fence" group is what lets fences join,
  // since connects_to below names group:fence.
  qv::Groups groups = def.groups;
  groups["fence"] = 1;
  // A post, and two rails toward each connected side.
  const float p = 1.0f / 8, r1 = 3.0f / 16, r2 = 5.0f / 16, r3 = -5.0f / 16, r4 = -3.0f / 16;
  // Boxes are two corners, x y z each, measured from the node's centre. With p = 1/8 the post is a
  // quarter of a node wide and reaches from floor to ceiling.
  qv::NodeBox box{.type = "connected", .fixed = {{-p, -0.5f, -p, p, 0.5f, p}}};
  // Front is toward -z: both rails run from the node's edge at -0.5 to the post's face at -p, so
  // they meet the post without overlapping it. The upper one spans y 3/16 to 5/16, the lower one
  // -5/16 to -3/16. The other sides repeat this turned around the post.
  box.connect["front"] = {{-1.0f / 16, r1, -0.5f, 1.0f / 16, r2, -p}, {-1.0f / 16, r3, -0.5f, 1.0f / 16, r4, -p}};
  box.connect["left"] = {{-0.5f, r1, -1.0f / 16, -p, r2, 1.0f / 16}, {-0.5f, r3, -1.0f / 16, -p, r4, 1.0f / 16}};
  box.connect["back"] = {{-1.0f / 16, r1, p, 1.0f / 16, r2, 0.5f}, {-1.0f / 16, r3, p, 1.0f / 16, r4, 0.5f}};
  box.connect["right"] = {{p, r1, -1.0f / 16, 0.5f, r2, 1.0f / 16}, {p, r3, -1.0f / 16, 0.5f, r4, 1.0f / 16}};
  // The generated image is used where the definition brings none. The placed node is drawn with
  // def.texture even when the icon took its tile from the material. The selection box is the bare
  // post, whatever rails are shown.
  qv::NodeDef node{
      .description = def.description,
      .inventory_image = def.inventory_image.empty() ? image : def.inventory_image,
      .wield_image = def.wield_image.empty() ? image : def.wield_image,
      .groups = groups,
      .sounds = def.sounds,
      .drawtype = "nodebox",
      .tiles = {def.texture},
      .paramtype = "light",
      .is_ground_content = false,
      .sunlight_propagates = true,
      .node_box = box,
      .selection_box = {.type = "fixed", .fixed = {{-p, -0.5f, -p, p, 0.5f, p}}},
      .connects_to = {"group:fence", "group:wood", "group:tree"},
  };
  return reg.register_node(name, std::move(node));
}

// Gives nullopt when nothing was tilled and the stack after tilling. All checks come before
// set_node, so a refused use changes neither the ground nor the tool.
std::optional<ItemStack> hoe_on_use(Server& server, ItemStack stack, ObjectHandle user, const PointedThing& pointed,
                                    int uses) {
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  // Only the top face of the ground can be tilled, and only with air above.
  if (pointed.above.y != pointed.under.y + 1) return std::nullopt;
  qv::Registry& reg = server.registry();
  const qv::NodeInfo under = server.node_info(pointed.under);
  const qv::NodeInfo above = server.node_info(pointed.above);
  if (above.name != "air") return std::nullopt;
  // The rating must be exactly 1: a node rated 2 or 3 in the soil group is refused just like one
  // outside it.
  if (reg.get_item_group(under.name, "soil") != 1) return std::nullopt;
  // The tilled node is not one of this mod's own names, so the hoe does nothing in a game where it
  // is not registered.
  if (!reg.item("farming:soil")) return std::nullopt;
  const std::string who = qv::builtin::player_name_of(server, user);
  // Checked last, so a violation is recorded only for a use that would otherwise have tilled the
  // ground.
  if (server.is_protected(pointed.under, who)) {
    server.record_protection_violation(pointed.under, who);
    return std::nullopt;
  }
  server.set_node(pointed.under, {"farming:soil", 0, 0});
  server.objects().sound_play({"default_dig_crumbly", 0.5f}, {.pos = qv::Vec3f(pointed.under), .gain = 0.5f});
  // With uses = 5 each use costs a quarter of kMaxWear. The test for uses > 1 also keeps the
  // division from having a zero divisor.
  if (!qv::builtin::is_creative_enabled(server, who) && uses > 1) server.wear_tool(user, stack, qv::kMaxWear / (uses - 1));
  return stack;
}

// ---------------------------------------------------------------------------------------------
// Slow changes of the world.

namespace {

// Light reaches through the node and it is no liquid.
bool lets_light_through(const qv::NodeDef& def) {
  // Either light flag is enough, but a liquid fails whatever its flags. grass_spread and
  // grass_covered use this as opposite tests, so one and the same node above cannot both let grass
  // in and smother it.
  return (def.sunlight_propagates || def.paramtype == "light") && def.liquidtype == "none";
}

// Bare dirt in daylight takes the cover of a spreading neighbour or of the plant on it.
void grass_spread(Server& server, Vec3s pos) {
  qv::Registry& reg = server.registry();
  const Vec3s above = pos + Vec3s{0, 1, 0};
  const qv::NodeInfo up = server.node_info(above);
  // "ignore" stands for a position that is not loaded, from which nothing can be concluded.
  if (up.name == "ignore") return;
  // Snow is handled before the light test, so dirt under it turns snowy even in the dark.
  if (up.name == "default:snow") {
    server.set_node(pos, {"default:dirt_with_snow", 0, 0});
    return;
  }
  const qv::NodeDef* updef = reg.node_def(up.name);
  if (!updef || !lets_light_through(*updef)) return;
  // Light is read above the dirt, at the current time of day, so under open sky this normally
  // waits for day. A level of 13 passes, 12 does not, and an unknown level counts as too dark.
  auto light = server.map().get_node_light(above, server.time_of_day());
  if (!light || *light < 13) return;
  std::string cover;
  // Radius 1 also covers diagonals and the levels above and below, so grass can climb a one-node
  // step. The ids come from the table filled in init_functions.
  if (auto near = qv::find_node_near(server.map(), pos, 1, server.state<DefaultState>().nearby.spreading_dirt)) {
    cover = server.node_info(*near).name;
    if (cover == "default:dirt_with_snow") cover.clear();  // snowy dirt spreads only under snow
  }
  // A neighbour's cover wins over the plant on top. With a snowy neighbour and a grass plant
  // above, `cover` was cleared and becomes dirt_with_grass; with neither source the dirt stays
  // bare.
  if (cover.empty() && reg.get_item_group(up.name, "grass")) cover = "default:dirt_with_grass";
  if (cover.empty() && reg.get_item_group(up.name, "dry_grass")) cover = "default:dirt_with_dry_grass";
  if (!cover.empty()) server.set_node(pos, {cover, 0, 0});
}

// Covered dirt under anything that shuts out light, or under a liquid, turns back into dirt.
void grass_covered(Server& server, Vec3s pos) {
  const qv::NodeInfo up = server.node_info(pos + Vec3s{0, 1, 0});
  // Snow is exempt, or the snowy dirt made by grass_spread would be at risk of turning back.
  if (up.name == "ignore" || up.name == "default:snow") return;
  const qv::NodeDef* updef = server.registry().node_def(up.name);
  // Looks at the kind of node above, not at the light level, so grass in a dark but open cave
  // survives.
  if (!updef || lets_light_through(*updef)) return;
  server.set_node(pos, {"default:dirt", 0, 0});
}

void cool_lava(Server& server, Vec3s pos, const qv::NodeInfo& node) {
  // Still lava becomes obsidian and flowing lava stone. Water is not looked for here: the
  // handler's neighbour list is the whole condition.
  const bool source = node.name == "default:lava_source";
  server.set_node(pos, {source ? "default:obsidian" : "default:stone", 0, 0});
  server.objects().sound_play({"default_cool_lava", 0.25f}, {.pos = qv::Vec3f(pos), .gain = 0.25f, .max_hear_distance = 16});
}

// A column of the same plant grows by one up to `max_height`, into air only.
void grow_column(Server& server, Vec3s pos, const std::string& name, int max_height) {
  // `pos` must be the lowest plant, as counting starts there. With three plants and max_height 4,
  // `top` stops at the third with height 3 and a fourth is placed; with four, the loop ends at the
  // limit and nothing grows.
  Vec3s top = pos;
  int height = 1;
  while (server.node_info(top + Vec3s{0, 1, 0}).name == name && height < max_height) {
    top.y++;
    height++;
  }
  if (height >= max_height) return;
  const Vec3s above = top + Vec3s{0, 1, 0};
  if (server.node_info(above).name != "air") return;
  // Time 0.5 is noon, so plants also grow at night, but not where it is dark even at midday.
  auto light = server.map().get_node_light(above, 0.5f);
  if (!light || *light < 13) return;
  server.set_node(above, {name, 0, 0});
}

void grow_cactus(Server& server, Vec3s pos) {
  // An upper cactus has cactus beneath it and stops here, so a column grows from its bottom node
  // alone rather than once per node.
  if (server.registry().get_item_group(server.node_info(pos - Vec3s{0, 1, 0}).name, "sand") == 0) return;
  grow_column(server, pos, "default:cactus", 4);
}

void grow_papyrus(Server& server, Vec3s pos) {
  const std::string below = server.node_info(pos - Vec3s{0, 1, 0}).name;
  if (below != "default:dirt" && below != "default:dirt_with_grass" && below != "default:sand") return;
  // Water may be up to three nodes away, farther than the handler's neighbour test reaches, so it
  // is searched for here.
  if (!qv::find_node_near(server.map(), pos, 3, server.state<DefaultState>().nearby.water)) return;
  grow_column(server, pos, "default:papyrus", 4);
}

}  // namespace

void init_functions(qv::ModContext& ctx) {
  Server& server = ctx.server();
  // Waits until all mods are loaded, so nodes registered by later mods are in the tables too.
  ctx.on(server.events().on_mods_loaded, [](Server& s) {
    const qv::NodeTable& nodes = s.map().nodes();
    auto& nearby = s.state<DefaultState>().nearby;
    nearby.tree = nodes.filter({"group:tree"});
    nearby.spreading_dirt = nodes.filter({"group:spreading_dirt_type"});
    nearby.water = nodes.filter({"group:water"});
    // Indexed by content id and therefore as long as the node table; a node outside the group
    // holds 0.
    nearby.leafdecay.assign(nodes.size(), 0);
    for (size_t id = 0; id < nodes.size(); ++id) nearby.leafdecay[id] = nodes.group(static_cast<qv::ContentId>(id), "leafdecay");
  });
  // One chance in 50 every 6 seconds means about 300 seconds on average for a suitable node. The
  // neighbour list is a first sieve that may match at any side; grass_spread then looks at the
  // node above.
  server.register_periodic_handler({
      .label = "Grass spread",
      .nodenames = {"default:dirt"},
      .neighbors = {"air", "group:grass", "group:dry_grass", "default:snow"},
      .interval = 6,
      .chance = 50,
      .catch_up = false,
      .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { grass_spread(s, pos); },
  });
  // No neighbour list, because whatever shuts out light may be the cover.
  server.register_periodic_handler({
      .label = "Grass covered",
      .nodenames = {"group:spreading_dirt_type"},
      .interval = 8,
      .chance = 50,
      .catch_up = false,
      .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { grass_covered(s, pos); },
  });
  server.register_periodic_handler({
      .label = "Lava cooling",
      .nodenames = {"default:lava_source", "default:lava_flowing"},
      .neighbors = {"group:cools_lava", "group:water"},
      .interval = 1,
      .chance = 2,
      .catch_up = false,
      .action = [](Server& s, Vec3s pos, const qv::NodeInfo& node, int, int) { cool_lava(s, pos, node); },
  });
  // 12 times 83 gives about 1000 seconds per growth attempt on average, and papyrus with 14 times
  // 71 comes out nearly the same. The sand may lie beside the cactus, so grow_cactus tests the
  // node below again.
  server.register_periodic_handler({
      .label = "Grow cactus",
      .nodenames = {"default:cactus"},
      .neighbors = {"group:sand"},
      .interval = 12,
      .chance = 83,
      .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { grow_cactus(s, pos); },
  });
  server.register_periodic_handler({
      .label = "Grow papyrus",
      .nodenames = {"default:papyrus"},
      .neighbors = {"default:dirt", "default:dirt_with_grass", "default:sand"},
      .interval = 14,
      .chance = 71,
      .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { grow_papyrus(s, pos); },
  });
}

}  // namespace ashenvael::default_
