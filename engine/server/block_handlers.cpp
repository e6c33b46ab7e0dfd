#include "engine/server/block_handlers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/settings.h"
#include "engine/core/text.h"
#include "engine/world/map.h"
#include "engine/world/node_table.h"

namespace qv {
namespace {

// A content id set as a byte table (faster to test than ContentFilter's bit vector).
std::vector<uint8_t> content_table(const NodeTable& nodes, const std::vector<std::string>& names) {
  std::vector<uint8_t> out;
  if (names.empty()) return out;
  ContentFilter f = nodes.filter(names);
  out.assign(std::max<size_t>(nodes.size(), 128), 0);
  for (size_t id = 0; id < out.size(); ++id)
    if (f.contains(static_cast<ContentId>(id))) out[id] = 1;
  return out;
}

bool in_table(const std::vector<uint8_t>& t, ContentId id) { return id < t.size() && t[id]; }

// The plain names of a list that no mod registers: saved blocks may still hold them.
std::vector<std::string> unregistered_names(const NodeTable& nodes, const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const auto& name : names)
    if (name.rfind("group:", 0) != 0 && !nodes.id(name)) out.push_back(name);
  return out;
}

// Whether the block holds a node of some content of the table.
bool holds_any(const MapBlock& block, const std::vector<uint8_t>& table) {
  for (ContentId c : block.contents())
    if (in_table(table, c)) return true;
  return false;
}

// A content id set by a byte table over every content id, as the neighbour loops keep it in a
// register.
constexpr size_t kContentIdCount = size_t{1} << (8 * sizeof(ContentId));
struct ContentSet {
  const uint8_t* table;
  bool has(ContentId id) const { return table[id]; }
};

NodeInfo node_info(const NodeTable& nodes, Node n) { return {nodes.name(n.content), n.param1, n.param2}; }

constexpr double kTimeEpsilon = 1e-6;

// The 26 neighbour offsets, faces first: a neighbour condition is usually met by a face.
struct Offsets {
  Vec3s d[26];
  int step[26];  // the same offsets as index steps inside one block
  Offsets() {
    int n = 0;
    for (int dist = 1; dist <= 3; ++dist)
      for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (dx * dx + dy * dy + dz * dz == dist) {
              d[n] = {dx, dy, dz};
              step[n++] = (dz * kBlockSize + dy) * kBlockSize + dx;
            }
  }
};
const Offsets kNeighbours;

// Whether the kRunNodes nodes from `n` all hold content c: two 8-byte compares of the content
// fields, the params masked out.
constexpr int kRunNodes = 4;
static_assert(kBlockVolume % kRunNodes == 0);
bool same_content(const Node* n, ContentId c) {
  static_assert(sizeof(Node) * 2 == sizeof(uint64_t));
  const Node pair_mask[2] = {Node(0xffff), Node(0xffff)};
  const Node pair_want[2] = {Node(c), Node(c)};
  uint64_t mask, want, a, b;
  std::memcpy(&mask, pair_mask, sizeof mask);
  std::memcpy(&want, pair_want, sizeof want);
  std::memcpy(&a, n, sizeof a);
  std::memcpy(&b, n + 2, sizeof b);
  return ((a & mask) == want) & ((b & mask) == want);
}

bool on_block_edge(Vec3s o) {
  return o.x == 0 || o.y == 0 || o.z == 0 || o.x == kBlockSize - 1 || o.y == kBlockSize - 1 || o.z == kBlockSize - 1;
}

// The 3×3×3 blocks around one block, so that neighbours of its edge nodes are read without a
// map lookup each. Actions never remove or replace blocks during a pass but may add some, so
// the pointers are fetched again whenever the map's block count changed.
class Neighbourhood {
 public:
  Neighbourhood(const Map& map, BlockPos centre) : map_(map), centre_(centre) {}

  // Whether a node at `local` (inside the centre block) has one of its 26 neighbours in `set`.
  bool any_around(Vec3s local, ContentSet set) {
    sync();
    for (const Vec3s& o : kNeighbours.d) {
      const Vec3s q = local + o;  // -1..16 on each axis
      const MapBlock* b = blocks_[(((q.z >> 4) + 1) * 3 + (q.y >> 4) + 1) * 3 + (q.x >> 4) + 1];
      if (set.has(b ? b->get(block_index(q)).content : kContentIgnore)) return true;
    }
    return false;
  }

 private:
  void sync() {
    if (map_.block_count() == fetched_count_) return;
    fetched_count_ = map_.block_count();
    int n = 0;
    for (int dz = -1; dz <= 1; ++dz)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const BlockPos b{centre_.p + Vec3s{dx, dy, dz}};
          // The world's limits fall on block edges: a block outside them reads as "ignore".
          blocks_[n++] = in_world(block_origin(b)) ? map_.get_block(b) : nullptr;
        }
  }

  const Map& map_;
  BlockPos centre_;
  size_t fetched_count_ = SIZE_MAX;
  const MapBlock* blocks_[27] = {};
};

}  // namespace

struct PeriodicHandlers::BlockPass {
  PeriodicHandlerContext& ctx;
  const Plan& plan;
  BlockPos pos;
  const MapBlock& block;
  Vec3s origin;
  Neighbourhood around;
  int count = -1;  // active objects in the block; -1 = not counted yet
  int wider = 0;   // and in the 3×3×3 blocks around it

  bool has_neighbor(int index, ContentSet set) {
    const Vec3s local = index_offset(index);
    if (on_block_edge(local)) return around.any_around(local, set);
    const Node* d = block.data() + index;
    for (int step : kNeighbours.step)
      if (set.has(d[step].content)) return true;
    return false;
  }

  // Counted once per block, at the first action that runs there.
  void count_objects() {
    if (count >= 0) return;
    const auto& in_block = ctx.objects_in_block;
    count = in_block ? in_block(pos) : 0;
    if (!in_block) return;
    for (int dz = -1; dz <= 1; ++dz)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) wider += in_block({pos.p + Vec3s{dx, dy, dz}});
  }
};

void PeriodicHandlers::resolve(const NodeTable& nodes) {
  resolved_.clear();
  by_content_.assign(std::max<size_t>(nodes.size(), 128), {});
  timers_.assign(defs_.size(), 0.0);
  plan_ = {};
  for (size_t i = 0; i < defs_.size(); ++i) {
    resolved_.push_back({content_table(nodes, defs_[i].neighbors)});
    // A neighbour table covers every content id, so its test needs no bound check.
    if (!resolved_.back().neighbors.empty()) resolved_.back().neighbors.resize(kContentIdCount, 0);
    ContentFilter f = nodes.filter(defs_[i].nodenames);
    for (size_t id = 0; id < by_content_.size(); ++id)
      if (f.contains(static_cast<ContentId>(id))) by_content_[id].push_back(static_cast<uint16_t>(i));
  }
}

const PeriodicHandlers::Plan& PeriodicHandlers::plan_for(const std::vector<Due>& due) const {
  if (plan_.due == due && !plan_.wanted.empty()) return plan_;
  plan_.due = due;
  std::vector<int> chance_of(defs_.size(), 0);
  plan_.min_y = 32767;
  plan_.max_y = -32768;
  for (const Due& d : due) {
    chance_of[d.index] = d.chance;
    plan_.min_y = std::min(plan_.min_y, defs_[d.index].min_y);
    plan_.max_y = std::max(plan_.max_y, defs_[d.index].max_y);
  }
  plan_.wanted.assign(by_content_.size(), 0);
  plan_.first.assign(by_content_.size() + 1, 0);
  plan_.entries.clear();
  for (size_t id = 0; id < by_content_.size(); ++id) {
    plan_.first[id] = static_cast<uint32_t>(plan_.entries.size());
    for (uint16_t h : by_content_[id]) {
      if (chance_of[h] == 0) continue;
      const auto& near = resolved_[h].neighbors;
      plan_.entries.push_back({&defs_[h], near.empty() ? nullptr : near.data(), chance_of[h]});
      plan_.wanted[id] = 1;
    }
  }
  plan_.first.back() = static_cast<uint32_t>(plan_.entries.size());
  return plan_;
}

std::vector<PeriodicHandlers::Due> PeriodicHandlers::advance(float dtime) {
  std::vector<Due> due;
  for (size_t i = 0; i < defs_.size(); ++i) {
    const double interval = std::max(0.001, static_cast<double>(defs_[i].interval));
    timers_[i] += dtime;
    if (timers_[i] + kTimeEpsilon < interval) continue;
    int k = static_cast<int>(std::floor((timers_[i] + kTimeEpsilon) / interval));
    timers_[i] = std::max(0.0, timers_[i] - k * interval);
    int chance = std::max(1, defs_[i].chance);
    if (defs_[i].catch_up && k > 1) chance = std::max(1, chance / k);
    due.push_back({i, chance});
  }
  return due;
}

std::vector<PeriodicHandlers::Due> PeriodicHandlers::catch_up(double inactive_seconds) const {
  std::vector<Due> due;
  for (size_t i = 0; i < defs_.size(); ++i) {
    if (!defs_[i].catch_up) continue;
    const double interval = std::max(0.001, static_cast<double>(defs_[i].interval));
    double missed = std::floor((inactive_seconds + kTimeEpsilon) / interval);
    if (missed < 1) continue;
    int chance = std::max(1, defs_[i].chance);
    chance = missed >= chance ? 1 : std::max(1, static_cast<int>(chance / missed));
    due.push_back({i, chance});
  }
  return due;
}

size_t PeriodicHandlers::run_block(PeriodicHandlerContext& ctx, BlockPos bp, const std::vector<Due>& due) const {
  if (due.empty()) return 0;
  const MapBlock* block = ctx.map.get_block(bp);
  if (!block) return 0;
  const Plan& plan = plan_for(due);
  const Vec3s origin = block_origin(bp);
  if (plan.min_y > origin.y + kBlockSize - 1 || plan.max_y < origin.y) return 0;
  if (!holds_any(*block, plan.wanted)) return 0;
  BlockPass pass{ctx, plan, bp, *block, origin, Neighbourhood(ctx.map, bp)};
  // A linear scan: each node is read when the pass reaches it, after earlier actions ran.
  const Node* data = block->data();
  const uint8_t* wanted = plan.wanted.data();
  const size_t ncontent = plan.wanted.size();
  size_t ran = 0;
  // Runs of one unwanted content (air, stone) are skipped four nodes at a time.
  ContentId skip = kContentIgnore;
  for (int i = 0; i < kBlockVolume; i += kRunNodes) {
    if (same_content(data + i, skip)) continue;
    for (int j = i; j < i + kRunNodes; ++j) {
      const ContentId c = data[j].content;
      if (c < ncontent && wanted[c])
        ran += run_node(pass, j);
      else
        skip = c;
    }
  }
  return ran;
}

size_t PeriodicHandlers::run_node(BlockPass& pass, int index) const {
  const Node n = pass.block.get(index);
  const Vec3s pos = pass.origin + index_offset(index);
  const Plan& plan = pass.plan;
  size_t ran = 0;
  for (uint32_t e = plan.first[n.content], end = plan.first[n.content + 1]; e < end; ++e) {
    const Plan::Entry& entry = plan.entries[e];
    const PeriodicHandlerDef& def = *entry.def;
    if (pos.y < def.min_y || pos.y > def.max_y) continue;
    if (entry.neighbors && !pass.has_neighbor(index, {entry.neighbors})) continue;
    if (entry.chance > 1 && pass.ctx.random() % static_cast<uint32_t>(entry.chance) != 0) continue;
    pass.count_objects();
    if (def.action) {
      if (n.content >= infos_.size()) infos_.resize(n.content + 1);
      NodeInfo& info = infos_[n.content];
      if (info.name.empty()) info.name = pass.ctx.map.nodes().name(n.content);
      info.param1 = n.param1;
      info.param2 = n.param2;
      def.action(pass.ctx.server, pos, info, pass.count, pass.wider);
    }
    ++ran;
    // The action may have changed this node: later handlers see the new one.
    if (pass.block.get(index).content != n.content) break;
  }
  return ran;
}

void BlockLoadHandlers::resolve(const NodeTable& nodes, const std::filesystem::path& intro_file, double game_time,
                                Log& log) {
  Settings file;
  file.load_file(intro_file);
  for (const auto& p : file.problems())
    log.warning(intro_file.filename().string() + " line " + std::to_string(p.line) + ": " + p.message);
  intro_.clear();
  nodes_.clear();
  unregistered_.clear();
  bool changed = false;
  for (const auto& def : defs_) {
    nodes_.push_back(content_table(nodes, def.nodenames));
    unregistered_.push_back(unregistered_names(nodes, def.nodenames));
    auto known = file.get_number(def.name);
    if (!known && !def.run_at_every_load && Settings::is_valid_key(def.name)) {
      file.set(def.name, format_number(game_time));
      known = game_time;
      changed = true;
    }
    intro_.push_back(known.value_or(game_time));
  }
  if (changed && !file.save_to(intro_file)) log.error("cannot write " + intro_file.string());
}

void BlockLoadHandlers::match_saved_names(const NodeTable& nodes, size_t h) const {
  // Block loading gives a saved name that no mod registers an id of its own; once it has one,
  // the handler's table takes it in.
  auto& names = unregistered_[h];
  for (auto it = names.begin(); it != names.end();) {
    const auto id = nodes.id(*it);
    if (!id) {
      ++it;
      continue;
    }
    auto& table = nodes_[h];
    if (table.size() <= *id) table.resize(std::max<size_t>(*id + 1, 128), 0);
    table[*id] = 1;
    it = names.erase(it);
  }
}

size_t BlockLoadHandlers::run_block(Server& server, Map& map, BlockPos bp, double game_time) const {
  const MapBlock* block = map.get_block(bp);
  if (!block) return 0;
  const double saved = block->timestamp;
  std::vector<size_t> apply;
  size_t once = 0;
  for (size_t i = 0; i < defs_.size(); ++i) {
    if (defs_[i].run_at_every_load) {
      apply.push_back(i);
    } else if (saved >= 0 && saved <= intro_[i]) {
      apply.push_back(i);
      ++once;
    }
  }
  if (apply.empty()) return 0;
  for (size_t h : apply) match_saved_names(map.nodes(), h);
  if (std::none_of(apply.begin(), apply.end(), [&](size_t h) { return holds_any(*block, nodes_[h]); })) return once;
  const float dtime_s = saved >= 0 ? static_cast<float>(std::max(0.0, game_time - saved)) : 0.0f;
  const Vec3s origin = block_origin(bp);
  for (int i = 0; i < kBlockVolume; ++i) {
    block = map.get_block(bp);
    if (!block) break;
    Node n = block->get(i);
    for (size_t h : apply) {
      if (!in_table(nodes_[h], n.content) || !defs_[h].action) continue;
      defs_[h].action(server, origin + index_offset(i), node_info(map.nodes(), n), dtime_s);
      // Later handlers see the node as the earlier ones left it.
      block = map.get_block(bp);
      if (!block) break;
      n = block->get(i);
    }
  }
  return once;
}

}  // namespace qv
