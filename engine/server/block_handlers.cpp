#include "engine/server/block_handlers.h"

#include <algorithm>
#include <cmath>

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

MapNodeInfo node_info(const NodeTable& nodes, MapNode n) { return {nodes.name(n.content), n.param1, n.param2}; }

constexpr double kTimeEpsilon = 1e-6;

// The 26 neighbour offsets, faces first: a neighbour condition is usually met by a face.
struct Offsets {
  v3s16 d[26];
  Offsets() {
    int n = 0;
    for (int dist = 1; dist <= 3; ++dist)
      for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (dx * dx + dy * dy + dz * dz == dist) d[n++] = {dx, dy, dz};
  }
};
const Offsets kNeighbours;

}  // namespace

void PeriodicHandlers::resolve(const NodeTable& nodes) {
  resolved_.clear();
  by_content_.assign(std::max<size_t>(nodes.size(), 128), {});
  timers_.assign(defs_.size(), 0.0);
  for (size_t i = 0; i < defs_.size(); ++i) {
    resolved_.push_back({content_table(nodes, defs_[i].neighbors)});
    ContentFilter f = nodes.filter(defs_[i].nodenames);
    for (size_t id = 0; id < by_content_.size(); ++id)
      if (f.contains(static_cast<ContentId>(id))) by_content_[id].push_back(static_cast<uint16_t>(i));
  }
  has_handler_.assign(by_content_.size(), 0);
  for (size_t id = 0; id < by_content_.size(); ++id) has_handler_[id] = by_content_[id].empty() ? 0 : 1;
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

bool PeriodicHandlers::has_neighbor(const Map& map, const MapBlock& block, int index, v3s16 pos,
                                    const std::vector<uint8_t>& set) const {
  v3s16 o = index_offset(index);
  const bool interior = o.x > 0 && o.y > 0 && o.z > 0 && o.x < 15 && o.y < 15 && o.z < 15;
  if (interior) {
    const MapNode* d = block.data();
    for (const v3s16& o : kNeighbours.d)
      if (in_table(set, d[index + (o.z * kBlockSize + o.y) * kBlockSize + o.x].content)) return true;
    return false;
  }
  for (const v3s16& o : kNeighbours.d)
    if (in_table(set, map.get_node(pos + o).content)) return true;
  return false;
}

size_t PeriodicHandlers::run_block(AbmContext& ctx, BlockPos bp, const std::vector<Due>& due) const {
  if (due.empty()) return 0;
  // Which of the handlers are due this pass, and with what chance.
  std::vector<int> chance_of(defs_.size(), 0);
  for (const Due& d : due) chance_of[d.index] = d.chance;

  const MapBlock* block = ctx.map.get_block(bp);
  if (!block) return 0;
  const v3s16 origin = block_origin(bp);
  const int ymin = origin.y, ymax = origin.y + kBlockSize - 1;
  int count = -1, wider = -1;
  size_t ran = 0;
  const MapNode* data = block->data();
  const size_t ncontent = has_handler_.size();
  for (int i = 0; i < kBlockVolume; ++i) {
    const MapNode n = data[i];
    if (n.content >= ncontent || !has_handler_[n.content]) continue;
    const auto& list = by_content_[n.content];
    const v3s16 pos = origin + index_offset(i);
    for (uint16_t h : list) {
      int chance = chance_of[h];
      if (chance == 0) continue;
      const AbmDef& def = defs_[h];
      if (def.min_y > ymax || def.max_y < ymin || pos.y < def.min_y || pos.y > def.max_y) continue;
      if (!resolved_[h].neighbors.empty() && !has_neighbor(ctx.map, *block, i, pos, resolved_[h].neighbors)) continue;
      if (chance > 1 && ctx.random() % static_cast<uint32_t>(chance) != 0) continue;
      if (count < 0) {
        count = ctx.objects_in_block ? ctx.objects_in_block(bp) : 0;
        wider = 0;
        for (int dz = -1; dz <= 1; ++dz)
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
              wider += ctx.objects_in_block ? ctx.objects_in_block({bp.p + v3s16{dx, dy, dz}}) : 0;
      }
      if (def.action) {
        if (n.content >= infos_.size()) infos_.resize(n.content + 1);
        MapNodeInfo& info = infos_[n.content];
        if (info.name.empty()) info.name = ctx.map.nodes().name(n.content);
        info.param1 = n.param1;
        info.param2 = n.param2;
        def.action(ctx.server, pos, info, count, wider);
      }
      ++ran;
      // The action may have changed this node: later handlers see the new one.
      if (block->get(i).content != n.content) break;
    }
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
  bool changed = false;
  for (const auto& def : defs_) {
    nodes_.push_back(content_table(nodes, def.nodenames));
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
  const float dtime_s = saved >= 0 ? static_cast<float>(std::max(0.0, game_time - saved)) : 0.0f;
  const v3s16 origin = block_origin(bp);
  for (int i = 0; i < kBlockVolume; ++i) {
    block = map.get_block(bp);
    if (!block) break;
    MapNode n = block->get(i);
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
