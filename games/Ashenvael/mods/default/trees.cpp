// Trees: saplings that grow by their node timer into trees from the mod's schematic files,
// sapling placing that respects protection of the future tree, leaf marking, and leaf decay
// (leaves and apples with no trunk near fall apart into their drops).
#include <cmath>
#include <cstdlib>

#include "builtin/game/item.h"
#include "builtin/game/misc.h"
#include "engine/content/dig.h"
#include "engine/world/search.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::default_ {

namespace {

// Which schematic each sapling grows into.
struct SaplingTree {
  const char* sapling;
  const char* schematic;
};
// A new sapling needs a row here; without one grow_tree refuses and grow_sapling keeps retrying.
constexpr SaplingTree kSaplingTrees[] = {
    {"default:sapling", "apple_tree.vrs"},       {"default:junglesapling", "jungle_tree.vrs"},
    {"default:pine_sapling", "pine_tree.vrs"},   {"default:acacia_sapling", "acacia_tree.vrs"},
    {"default:aspen_sapling", "aspen_tree.vrs"},
};

const char* schematic_for(std::string_view sapling) {
  for (const auto& row : kSaplingTrees)
    if (sapling == row.sapling) return row.schematic;
  return nullptr;
}

// Checks the conditions at the sapling itself: loaded soil below and enough light at the present
// time of day. An unknown light level counts as too dark.
bool can_grow(Server& server, Vec3s pos) {
  const std::string below = server.node_info(pos - Vec3s{0, 1, 0}).name;
  if (below == "ignore" || server.registry().get_item_group(below, "soil") == 0) return false;
  auto light = server.map().get_node_light(pos, server.time_of_day());
  return light && *light >= kSaplingMinLight;
}

// True when every trunk cell of the tree lands on a place a tree may take.
bool has_room(Server& server, Vec3s origin, Vec3s sapling_pos, const qv::Schematic& s) {
  qv::Registry& reg = server.registry();
  // The height starts at 1 because layer 0 is the ground, which does not need to be free.
  for (int z = 0; z < s.size.z; ++z)
    for (int y = 1; y < s.size.y; ++y)
      for (int x = 0; x < s.size.x; ++x) {
        const qv::SchematicCell& c = s.at(x, y, z);
        // Only trunk cells that can be placed are tested. Leaves of the schematic may meet
        // anything without stopping the growth.
        if (c.prob == 0 || reg.get_item_group(s.names[c.name], "tree") == 0) continue;
        const Vec3s p = origin + Vec3s{x, y, z};
        // The sapling stands where the trunk's foot goes and would otherwise block its own tree;
        // grow_tree clears it before placing.
        if (p == sapling_pos) continue;
        const qv::NodeInfo here = server.node_info(p);
        // An unloaded cell cannot be judged, so it counts as no room and the sapling tries again
        // later.
        if (here.name == "ignore") return false;
        const qv::NodeDef* def = reg.node_def(here.name);
        if (!def || !(def->buildable_to || here.name == "air" || reg.get_item_group(here.name, "leaves"))) return false;
      }
  return true;
}

void restart_timer(Server& server, Vec3s pos) { server.map().start_timer(pos, kSaplingRetry); }

// ---- leaf decay ----

// Any unloaded node in the cube makes the answer unknown: then nothing decays.
bool cube_loaded(Server& server, Vec3s pos, int r) {
  // Works on blocks, not nodes: the blocks of the two opposite corners bound every block the cube
  // touches, so a few lookups cover the whole cube.
  const qv::BlockPos lo = qv::block_of(pos - Vec3s{r, r, r}), hi = qv::block_of(pos + Vec3s{r, r, r});
  for (int z = lo.p.z; z <= hi.p.z; ++z)
    for (int y = lo.p.y; y <= hi.p.y; ++y)
      for (int x = lo.p.x; x <= hi.p.x; ++x)
        if (!server.map().get_block({{x, y, z}})) return false;
  return true;
}

// Whether a trunk stands within the cube of the radius around a leaf. The trunk found last time
// answers first: most leaves keep theirs for ever, and testing one node is far cheaper than a
// search of the cube.
bool trunk_near(Server& server, Vec3s pos, int radius) {
  DefaultState& st = server.state<DefaultState>();
  const qv::Map& map = server.map();
  auto known = st.leaf_trunks.find(pos);
  if (known != st.leaf_trunks.end()) {
    const Vec3s t = known->second;
    // The remembered trunk may have been found with a larger radius, so the distance is tested
    // again for this one.
    const bool within = std::abs(t.x - pos.x) <= radius && std::abs(t.y - pos.y) <= radius && std::abs(t.z - pos.z) <= radius;
    // The node is read anew because the trunk may have been dug or replaced since it was
    // remembered.
    if (within && st.nearby.tree.contains(map.get_node(t).content)) return true;
  }
  const auto found = qv::find_node_near(map, pos, radius, st.nearby.tree);
  if (!found) {
    // Drops the stale entry, so the table holds only positions that had a trunk at their last
    // search.
    if (known != st.leaf_trunks.end()) st.leaf_trunks.erase(known);
    return false;
  }
  // Leaves of places long gone are forgotten all at once now and then.
  constexpr size_t kMaxRemembered = size_t{1} << 20;
  // The limit is 1,048,576 entries and applies only when a new position is added. Clearing costs
  // no correctness, only one new search per leaf, but it invalidates known, which must not be used
  // below.
  if (known == st.leaf_trunks.end() && st.leaf_trunks.size() >= kMaxRemembered) st.leaf_trunks.clear();
  st.leaf_trunks[pos] = *found;
  return true;
}

// Removes one leaf or fruit that has lost its trunk and scatters its drops. The cheap tests come
// first because this runs over and over for every leaf the handler visits.
void decay(Server& server, Vec3s pos, const qv::NodeInfo& node) {
  if (node.param2 != 0) return;  // placed by a player
  const auto& nearby = server.state<DefaultState>().nearby;
  const qv::ContentId id = server.map().get_node(pos).content;
  // The table is indexed by content id. An id past its end has radius 0 and does not decay.
  const int radius = id < nearby.leafdecay.size() ? nearby.leafdecay[id] : 0;
  // Must come before trunk_near, which would take a trunk in an unloaded block for a missing one.
  if (radius <= 0 || !cube_loaded(server, pos, radius)) return;
  if (trunk_near(server, pos, radius)) return;
  qv::Registry& reg = server.registry();
  const qv::NodeDef* def = reg.node_def(node.name);
  if (!def) return;
  // Nodes in "leafdecay_drop" may fall as themselves. For the others, a drop equal to the node is
  // skipped below, so decaying leaves can still give a sapling but not leaf blocks.
  const bool drop_self = reg.get_item_group(node.name, "leafdecay_drop") != 0;
  auto drops = qv::get_node_drops(*def, "", [&server](int lo, int hi) { return server.pcg().range(lo, hi); });
  for (const auto& d : drops) {
    ItemStack stack = ItemStack::from_string(reg, d.item);
    if (stack.empty() || (!drop_self && stack.name == node.name)) continue;
    // Shifts each item sideways by (0 to 100 - 50) / 200, that is -0.25 to 0.25, so the drops stay
    // within the node's cell without lying on one spot.
    const qv::Vec3f at = qv::Vec3f(pos) + qv::Vec3f{(server.pcg().range(0, 100) - 50) / 200.0f, 0,
                                              (server.pcg().range(0, 100) - 50) / 200.0f};
    qv::builtin::add_item(server, at, stack);
  }
  server.map().remove_node(pos);
}

}  // namespace

std::filesystem::path schematic_path(Server& server, std::string_view file) {
  return server.state<DefaultState>().mod_path / "data" / "schematics" / std::string(file);
}

// Reads through the cache in DefaultState, shared by all callers. The result can be null, so it
// must be tested before use.
std::shared_ptr<const qv::Schematic> load_schematic(Server& server, std::string_view file) {
  DefaultState& st = server.state<DefaultState>();
  return qv::read_schematic_cached(st.schematics, st.mod_path / "data" / "schematics", file, server.log(), "default");
}

// Replaces the sapling at pos with its tree. Every check comes before the first change to the map,
// so a false result leaves the sapling standing.
bool grow_tree(Server& server, Vec3s pos, const std::string& sapling) {
  const char* file = schematic_for(sapling);
  if (!file) return false;
  auto s = load_schematic(server, file);
  if (!s) return false;
  // Layer 0 is the ground the tree stands on; the trunk's foot takes the sapling's place.
  qv::PlaceOptions opts{.place_center_x = true, .place_center_z = true,
                        .seed = (uint64_t{server.pcg().next()} << 32) | server.pcg().next()};
  // One below the sapling, so that layer 0 falls on the soil and layer 1 on the sapling.
  const Vec3s at = pos - Vec3s{0, 1, 0};
  // Uses the same at and opts as the placement below, so has_room tests the very cells the tree
  // will take.
  const Vec3s origin = qv::placement_origin(*s, at, opts);
  if (!has_room(server, origin, pos, *s)) return false;
  server.map().swap_node(pos, qv::kAirNode);
  qv::place_schematic(server.map(), at, *s, opts, &server.log());
  server.log().action("A sapling grows into a tree at " + qv::to_string(pos));
  return true;
}

bool grow_sapling(Server& server, Vec3s pos, float /*elapsed*/) {
  const std::string name = server.node_info(pos).name;
  // The checks for soil and light come first and spare loading and scanning the schematic. Any
  // failure sets a new timer, since the false returned below does not ask for another run.
  if (!can_grow(server, pos) || !grow_tree(server, pos, name)) restart_timer(server, pos);
  return false;
}

// Places a sapling only if both its own cell and the box of the grown tree are free of other
// players' protection. The two corners of that box are relative to the sapling.
std::optional<ItemStack> sapling_on_place(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pointed,
                                          const std::string& sapling_name, Vec3s minp_relative, Vec3s maxp_relative,
                                          int interval) {
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  qv::Registry& reg = server.registry();
  const qv::NodeInfo under = server.node_info(pointed.under);
  const qv::NodeDef* udef = reg.node_def(under.name);
  if (!udef || under.name == "ignore") return std::nullopt;
  const qv::PlayerObject* p = server.objects().get_player(placer);
  // Sneaking lets a player place against a node that reacts to clicks. A placer that is not a
  // player cannot sneak and always gets the node's own reaction.
  if (udef->on_rightclick && !(p && p->get_player_control().sneak))
    return udef->on_rightclick(server, pointed.under, under, placer, stack, pointed);
  // A replaceable node such as grass is built over; otherwise the sapling goes in front of the
  // clicked face.
  const Vec3s pos = udef->buildable_to ? pointed.under : pointed.above;
  const std::string who = p ? p->name() : "";
  if (server.is_protected(pos, who)) {
    server.record_protection_violation(pos, who);
    return std::nullopt;
  }
  // Looks at the tree's future volume, so that growth later cannot reach into a protected area the
  // player could not build in now.
  if (qv::builtin::is_area_protected(server, pos + minp_relative, pos + maxp_relative, who, interval)) {
    const qv::ItemDef* sdef = reg.item(sapling_name);
    server.chat_send_player(who, (sdef ? sdef->description : sapling_name) + " will intersect protection on growth.");
    return std::nullopt;
  }
  return qv::builtin::item_place_node(server, std::move(stack), placer, pointed);
}

// Marks leaves set by a player with param2 = 1, which decay reads as "keep". Leaves placed by
// anything else stay unmarked and can decay.
bool after_place_leaves(Server& server, Vec3s pos, ObjectHandle placer, const ItemStack&, const PointedThing&) {
  if (!server.objects().get_player(placer)) return false;
  // The node is read back and only its param2 changed, so its content and param1 survive the swap.
  qv::Node n = server.map().get_node(pos);
  n.param2 = 1;
  server.map().swap_node(pos, n);
  return false;
}

void init_trees(qv::ModContext& ctx) {
  // The neighbors list limits the work to leaves that touch air or liquid; enclosed ones wait
  // until a node beside them opens up.
  ctx.server().register_periodic_handler({
      .label = "Leaf decay",
      .nodenames = {"group:leafdecay"},
      .neighbors = {"air", "group:liquid"},
      .interval = 2,
      .chance = 5,
      .catch_up = false,
      .action = [](Server& s, Vec3s pos, const qv::NodeInfo& node, int, int) { decay(s, pos, node); },
  });
}

}  // namespace ashenvael::default_
