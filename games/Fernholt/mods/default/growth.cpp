// The slow life of the world, as periodic node handlers: saplings grow into trees, lava beside
// water cools, cactus and papyrus grow up to four high by light, and leaves far from any trunk
// decay.
#include <algorithm>
#include <cmath>

#include "builtin/game/falling.h"
#include "builtin/game/item.h"
#include "engine/content/dig.h"
#include "engine/world/block_index.h"
#include "engine/world/mapblock.h"
#include "engine/world/search.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::default_ {

namespace {

using qv::ContentId;
using qv::NodeInfo;

// Each step gets dtime times this many trunk searches, so a step of 0.1 s allows 500. The count
// bounds what leaf_decay may spend when many leaves come up at once; the leaves left over are
// untouched and wait for a later run.
constexpr int kTrunkSearchesPerSecond = 5000;
constexpr int kColumnMax = 4;

using GrowthTables = DefaultState::GrowthTables;

GrowthTables& tables(Server& server) { return server.state<DefaultState>().growth; }

// Runs once the mods are loaded, because the group lists and the per-id vectors must cover every
// registered node. The vectors are indexed by content id, and leaf_decay relies on their size as
// its bounds check.
void resolve_tables(Server& server) {
  const qv::NodeTable& nodes = server.map().nodes();
  GrowthTables& t = tables(server);
  t.tree = nodes.filter({"group:tree"});
  t.water = nodes.filter({"group:water"});
  t.leafdecay.assign(nodes.size(), 0);
  t.leafdecay_drop.assign(nodes.size(), false);
  int widest = 0;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const auto id = static_cast<ContentId>(i);
    t.leafdecay[i] = nodes.group(id, "leafdecay");
    t.leafdecay_drop[i] = nodes.group(id, "leafdecay_drop") != 0;
    widest = std::max(widest, t.leafdecay[i]);
  }
  t.trunk_search.clear();
  // One offset list for each radius from 0 to the largest leafdecay value, so leaf_decay can index
  // by radius directly. With a largest value of 3 the vector holds four lists, 0 to 3.
  for (int radius = 0; radius <= widest; ++radius) t.trunk_search.push_back(qv::search_order(radius));
}

int group_of(Server& server, const std::string& name, const char* group) {
  return server.registry().get_item_group(name, group);
}

void play_cool_lava(Server& server, Vec3s pos) {
  server.objects().sound_play({"default_cool_lava", 0.25f}, {.pos = qv::Vec3f(pos), .gain = 0.25f});
}

// The node above the run of `name` starting at pos, and the run's length (at most 4).
std::pair<Vec3s, int> column_top(Server& server, Vec3s pos, const std::string& name) {
  int count = 0;
  Vec3s p = pos;
  // The count stops at four, so a taller column reports 4 and the node above its fourth piece.
  // Counting starts at pos and goes up only; callers make sure pos is the foot of the column.
  while (count < kColumnMax && server.node_info(p).name == name) {
    ++count;
    ++p.y;
  }
  return {p, count};
}

void grow_column(Server& server, Vec3s pos, const std::string& name, uint8_t param2) {
  const auto [above, count] = column_top(server, pos, name);
  const std::optional<int> light = server.map().get_node_light(above, server.time_of_day());
  // Without a known light value above the column there is no growth in this run.
  if (!light) return;
  // The height test comes first, so a full column draws no random number. The light test draws one
  // before the node above is looked at, and swapping the two would change the random sequence.
  if (count < kColumnMax && grows_at_light(server, *light) && server.node_info(above).name == "air")
    server.set_node(above, {name, 0, param2});
}

void grow_cactus(Server& server, Vec3s pos) {
  // Only the lowest piece passes, since the piece above it stands on cactus, which is not in the
  // sand group. A column therefore grows by one node per run, not by one per piece.
  if (group_of(server, server.node_info(pos - Vec3s{0, 1, 0}).name, "sand") == 0) return;
  grow_column(server, pos, "default:cactus", 0);
}

void grow_papyrus(Server& server, Vec3s pos) {
  const Vec3s below = pos - Vec3s{0, 1, 0};
  const std::string ground = server.node_info(below).name;
  if (group_of(server, ground, "soil") == 0 && group_of(server, ground, "sand") == 0) return;
  // Water is looked for around the ground node, within 3 nodes of it, not around the stalk.
  if (!qv::find_node_near(server.map(), below, 3, tables(server).water, true)) return;
  grow_column(server, pos, "default:papyrus", 3);
}

// The nearest trunk or unloaded node within the cube of half-width `radius` around pos.
std::optional<Vec3s> find_trunk(const qv::Map& map, Vec3s pos, const std::vector<Vec3s>& order,
                                const qv::ContentFilter& tree) {
  for (const Vec3s& offset : order) {
    const Vec3s p = pos + offset;
    const ContentId c = map.get_node(p).content;
    // An unloaded node counts as a trunk, because one may be there. Leaves at the edge of the
    // loaded world would otherwise decay while their tree is merely out of memory.
    if (c == qv::kContentIgnore || tree.contains(c)) return p;
  }
  return std::nullopt;
}

// What the decaying node yields besides itself (itself too when it is `leafdecay_drop`), spread
// inside its cell.
void drop_decayed(Server& server, Vec3s pos, const NodeInfo& node, bool drops_itself) {
  const qv::NodeDef* def = server.registry().node_def(node.name);
  // A node without a definition yields no items, but leaf_decay still removes it.
  if (!def) return;
  const qv::RandomFn rng = [&server](int lo, int hi) { return static_cast<int>(server.random().random(lo, hi)); };
  for (const ItemStack& stack : qv::drops_to_stacks(server.registry(), qv::get_node_drops(*def, "", rng, node.param2))) {
    // Leaves lack the leafdecay_drop group, so when their drop table picks the leaves themselves
    // that stack is thrown away and only a sapling ever falls. Apples have the group and drop as
    // they are.
    if (!drops_itself && stack.name == node.name) continue;
    qv::EnvRandom& r = server.random();
    const qv::Vec3f offset{static_cast<float>(r.random() - 0.5), static_cast<float>(r.random() - 0.5),
                           static_cast<float>(r.random() - 0.5)};
    qv::builtin::add_item(server, qv::Vec3f(pos) + offset, stack);
  }
}

// Once a second, the cache entries of blocks that are no longer loaded go (an entry is checked
// again before it is used, so one that outlives its block a moment does no harm).
void forget_unloaded_blocks(Server& server, float dtime) {
  LeafDecayState& state = server.state<DefaultState>().leafdecay;
  state.since_sweep += dtime;
  if (state.since_sweep < 1.0f) return;
  // The timer restarts from zero and the surplus is lost, so a long step of 2.5 s causes one
  // sweep, not two.
  state.since_sweep = 0;
  std::erase_if(state.trunk_cache, [&](const auto& entry) { return !server.map().get_block(entry.second.pos); });
}

}  // namespace

size_t LeafDecayState::cached_entries() const {
  size_t n = 0;
  // Counts remembered leaves, not blocks: two blocks with 3 and 5 leaves give 8.
  for (const auto& [key, block] : trunk_cache) n += block.trunks.size();
  return n;
}

bool grows_at_light(Server& server, int light) {
  if (light <= 7) return false;
  // The chance is one in 2(light-13)²+1: one in 51 at light 8, one in 19 at 10, one in 3 at 12,
  // and certain at 13. Above 13 the formula would rise again, which is why the return line also
  // accepts any light of 13 or more. The draw comes first, so it is made even when the light alone
  // decides.
  const auto chance = static_cast<int64_t>(std::ceil(2.0 * (light - 13) * (light - 13) + 1));
  return server.random().random(1, chance) == 1 || light >= 13;
}

void cool_lava_source(Server& server, Vec3s pos) {
  server.set_node(pos, {"default:obsidian"});
  play_cool_lava(server, pos);
}

void cool_lava_flowing(Server& server, Vec3s pos) {
  server.set_node(pos, {"default:stone"});
  play_cool_lava(server, pos);
}

void grow_sapling(Server& server, Vec3s pos, bool jungle) {
  // Soil directly below is the only condition; neither light nor free space is checked here.
  if (group_of(server, server.node_info(pos - Vec3s{0, 1, 0}).name, "soil") == 0) return;
  server.log().action(std::string(jungle ? "A jungle sapling" : "A sapling") + " grows into a tree at " +
                      qv::to_string(pos));
  qv::VoxelBuffer buffer;
  // The box is 33 nodes wide each way and reaches 16 above the sapling; a jungle tree also needs
  // the layer below it. The growers index the data by the area returned here, not by the corners
  // asked for.
  const qv::VoxelBox area = buffer.read_from_map(server.map(), pos + Vec3s{-16, jungle ? -1 : 0, -16},
                                                 pos + Vec3s{16, 16, 16}, server.game_time());
  std::vector<ContentId> data = buffer.get_data();
  const TreeNodes& ids = tree_nodes(server);
  if (jungle) {
    grow_jungletree(data, area, pos, static_cast<int>(server.random().random(1, 100000)), ids);
  } else {
    // Drawn in its own statement because C++ leaves the order of argument evaluation open; inside
    // the call, this draw and the seed draw could change places.
    const bool apples = server.random().random(1, 4) == 1;
    grow_tree(data, area, pos, apples, static_cast<int>(server.random().random(1, 100000)), ids);
  }
  // The growers edit a copy of the node ids, so it has to go back into the buffer before the
  // buffer is written to the map.
  buffer.set_data(data);
  buffer.write_to_map(server.map());
}

void leaf_decay(Server& server, Vec3s pos, const NodeInfo& node) {
  GrowthTables& t = tables(server);
  const qv::Node here = server.map().get_node(pos);
  const int radius = here.content < t.leafdecay.size() ? t.leafdecay[here.content] : 0;
  // A param2 other than 0 marks a node that must stay, such as an apple set by a player. An id
  // beyond the table counts as radius 0 and ends here too.
  if (radius <= 0 || here.param2 != 0) return;
  LeafDecayState& state = server.state<DefaultState>().leafdecay;
  const uint64_t block_key = qv::pack_block_key(qv::block_of(pos));
  const auto leaf_index = static_cast<uint16_t>(qv::block_index(pos));
  if (state.enable_cache) {
    auto block = state.trunk_cache.find(block_key);
    if (block != state.trunk_cache.end()) {
      auto& trunks = block->second.trunks;
      if (auto cached = trunks.find(leaf_index); cached != trunks.end()) {
        const ContentId c = server.map().get_node(cached->second).content;
        // A remembered trunk is looked at again before it is trusted. While it stands or is
        // unloaded, the leaf stays and no search is spent.
        if (c == qv::kContentIgnore || t.tree.contains(c)) return;
        trunks.erase(cached);
        // Erasing the block ends the life of the trunks reference, so nothing below may use it.
        if (trunks.empty()) state.trunk_cache.erase(block);
      }
    }
  }
  // Out of searches for this step: the leaf stays as it is and is not treated as trunkless.
  if (state.trunk_find_allow_accumulator <= 0) return;
  --state.trunk_find_allow_accumulator;
  if (std::optional<Vec3s> trunk = find_trunk(server.map(), pos, t.trunk_search[radius], t.tree)) {
    if (state.enable_cache) {
      LeafDecayState::Block& block = state.trunk_cache[block_key];
      block.pos = qv::block_of(pos);
      block.trunks[leaf_index] = *trunk;
    }
    return;
  }
  drop_decayed(server, pos, node, t.leafdecay_drop[here.content]);
  server.set_node(pos, {"air"});
  // Has to follow the change to air, since only then have the nodes around lost their support.
  qv::builtin::check_for_falling(server, pos);
}

void register_growth(qv::ModContext& ctx) {
  Server& server = ctx.server();
  ctx.on(server.events().on_mods_loaded, [](Server& s) { resolve_tables(s); });
  ctx.on(server.events().on_step, [](Server& s, float dtime) {
    // Assigned, not added, so searches unused in one step do not pile up for the next.
    s.state<DefaultState>().leafdecay.trunk_find_allow_accumulator =
        static_cast<int>(std::floor(dtime * kTrunkSearchesPerSecond));
    forget_unloaded_blocks(s, dtime);
  });
  // Interval times chance gives the mean wait of a node: about 500 s for a sapling, 1000 s for
  // cactus and papyrus, 10 s for a leaf.
  const qv::PeriodicHandlerDef handlers[] = {
      {.label = "Sapling growth", .nodenames = {"default:sapling"}, .interval = 10, .chance = 50,
       .action = [](Server& s, Vec3s pos, const NodeInfo&, int, int) { grow_sapling(s, pos, false); }},
      {.label = "Jungle sapling growth", .nodenames = {"default:junglesapling"}, .interval = 10, .chance = 50,
       .action = [](Server& s, Vec3s pos, const NodeInfo&, int, int) { grow_sapling(s, pos, true); }},
      {.label = "Flowing lava cooling", .nodenames = {"default:lava_flowing"}, .neighbors = {"group:water"},
       .interval = 1, .chance = 1,
       .action = [](Server& s, Vec3s pos, const NodeInfo&, int, int) {
         // Looked up at each run, so a function put in this slot after registration takes effect,
         // and an empty slot turns the cooling off.
         auto cool = s.state<DefaultState>().cool_lava_flowing;
         if (cool) cool(s, pos);
       }},
      {.label = "Lava source cooling", .nodenames = {"default:lava_source"}, .neighbors = {"group:water"},
       .interval = 1, .chance = 1,
       .action = [](Server& s, Vec3s pos, const NodeInfo&, int, int) {
         auto cool = s.state<DefaultState>().cool_lava_source;
         if (cool) cool(s, pos);
       }},
      {.label = "Cactus growth", .nodenames = {"default:cactus"}, .neighbors = {"group:sand"}, .interval = 50,
       .chance = 20, .action = [](Server& s, Vec3s pos, const NodeInfo&, int, int) { grow_cactus(s, pos); }},
      {.label = "Papyrus growth", .nodenames = {"default:papyrus"}, .neighbors = {"group:soil", "group:sand"},
       .interval = 50, .chance = 20,
       .action = [](Server& s, Vec3s pos, const NodeInfo&, int, int) { grow_papyrus(s, pos); }},
      {.label = "Leaf decay", .nodenames = {"group:leafdecay"}, .neighbors = {"air", "group:liquid"}, .interval = 2,
       .chance = 5, .action = [](Server& s, Vec3s pos, const NodeInfo& node, int, int) { leaf_decay(s, pos, node); }},
  };
  for (const auto& def : handlers) server.register_periodic_handler(def);
}

}  // namespace fernholt::default_
