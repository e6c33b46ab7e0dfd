// Spawn rules: each rule is one periodic node handler over its ground nodes; each run of the
// handler on a node is one spawn attempt that adds a creature above it or gives up at the first
// failed check.
#include <cmath>

#include "engine/core/text.h"
#include "engine/world/map.h"
#include "games/Ashenvael/mods/mobs_ondrel/internal.h"

namespace ashenvael::mobs {

namespace {

std::optional<double> read_number(std::string_view s) {
  s = qv::trim(s);
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const std::string text(s);
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool walkable_or_unknown(qv::Server& s, qv::Vec3s p) {
  const qv::NodeDef* def = s.registry().node_def(node_ok(s, p));
  return !def || def->walkable;
}

std::string describe(qv::Vec3f p) {
  auto num = [](float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return std::string(b);
  };
  return "(" + num(p.x) + "," + num(p.y) + "," + num(p.z) + ")";
}

// The 26 neighbour offsets in the engine's order: faces, then edges, then corners.
std::vector<qv::Vec3s> neighbour_offsets() {
  std::vector<qv::Vec3s> out;
  for (int dist = 1; dist <= 3; ++dist)
    for (int dz = -1; dz <= 1; ++dz)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (dx * dx + dy * dy + dz * dz == dist) out.push_back({dx, dy, dz});
  return out;
}

bool is_one_of(const std::vector<qv::ContentId>& ids, qv::ContentId id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A rule on air beside some nodes (a fairy beside trees) runs over those nodes instead: each of
// them draws one number from 1 to the chance and, when it names one of its 26 neighbours (1 in
// `chance` for each), tries that neighbour if it is air and this node is its first neighbour of
// the kind in the engine's order. Every air cell beside the nodes thus stays a candidate with the
// chance it had, at the cost of one draw per node instead of a scan of all the air.
void beside_attempt(qv::Server& s, const SpawnRule& rule, qv::Vec3s from, int wider) {
  static const std::vector<qv::Vec3s> offsets = neighbour_offsets();
  const auto pick = s.random().random(1, std::max(1, rule.chance));
  if (pick > static_cast<int64_t>(offsets.size())) return;
  const qv::Vec3s cell = from + offsets[static_cast<size_t>(pick - 1)];
  if (s.map().get_node(cell).content != qv::kContentAir) return;
  std::vector<qv::ContentId> near;
  for (const std::string& n : rule.neighbors)
    if (auto id = s.registry().content_id(n)) near.push_back(*id);
  for (const qv::Vec3s& o : offsets) {
    const qv::Vec3s q = cell + o;
    if (!is_one_of(near, s.map().get_node(q).content)) continue;
    if (q == from) spawn_attempt(s, rule, cell, wider);
    return;
  }
}

}  // namespace

std::pair<int, int> count_mobs(qv::Server& server, qv::Vec3f pos, const std::string& name) {
  int kind = 0, all = 0;
  const float radius = server.state<MobsState>().count_radius;
  for (qv::ObjectHandle r : server.objects().get_objects_inside_radius(pos, radius)) {
    const qv::EntityObject* e = server.objects().get_entity(r);
    if (!e) continue;
    const bool same = e->name() == name;
    kind += same;
    all += same || const_cast<qv::EntityObject*>(e)->data<MobEntity>() != nullptr;
  }
  return {kind, all};
}

void spawn_attempt(qv::Server& server, const SpawnRule& rule, qv::Vec3s ground, int wider_object_count) {
  const MobsState& st = server.state<MobsState>();
  if (!st.spawning_mobs.count(rule.name)) return;
  if (wider_object_count >= st.max_objects_per_block) return;
  if (count_mobs(server, qv::Vec3f(ground), rule.name).first >= rule.active_object_count) return;
  if (rule.day_toggle) {
    const double t = server.time_of_day() * 24000.0;
    const bool day = t > 4500 && t < 19500;
    if (day != *rule.day_toggle) return;
  }
  const qv::Vec3s at = ground + qv::Vec3s{0, 1, 0};
  const qv::Vec3f atf(at);
  for (qv::ObjectHandle r : server.objects().get_objects_inside_radius(atf, 10))
    if (server.objects().get_player(r)) return;
  if (st.spawn_protected && server.is_protected(at, "")) return;
  if (at.y < rule.min_height || at.y > rule.max_height) return;
  const auto light = server.map().get_node_light(at, server.time_of_day());
  if (!light || *light < rule.min_light || *light > rule.max_light) return;
  if (walkable_or_unknown(server, at) || walkable_or_unknown(server, at + qv::Vec3s{0, 1, 0})) return;
  const qv::Vec3f where = atf + qv::Vec3f{0, 0.5f, 0};
  qv::ObjectHandle ref = server.objects().add_entity(server, where, rule.name);
  if (!server.objects().get(ref)) {
    server.log().write(qv::LogLevel::None, intllib("[mobs] @1 failed to spawn at @2", {rule.name, describe(where)}));
    return;
  }
  if (rule.on_spawn) rule.on_spawn(server, ref, where);
}

void spawn(qv::ModContext& ctx, SpawnRule rule) {
  if (auto setting = ctx.settings().get(rule.name)) {
    int i = 0;
    for (const std::string& piece : qv::split(*setting, ',', true)) {
      auto n = read_number(piece);
      if (i == 0 && n) rule.chance = static_cast<int>(std::clamp(*n, -1e9, 1e9));
      if (i == 1 && n) rule.active_object_count = static_cast<int>(std::clamp(*n, -1e9, 1e9));
      ++i;
    }
    if (rule.chance == 0) {
      ctx.server().log().write(qv::LogLevel::None, intllib("[Mobs Ondrel] @1 has spawning disabled", {rule.name}));
      return;
    }
    ctx.server().log().write(qv::LogLevel::None,
                             intllib("[Mobs Ondrel] Chance setting for @1 changed to @2",
                                     {rule.name, std::to_string(rule.chance)}) +
                                 " (total: " + std::to_string(rule.active_object_count) + ")");
  }
  qv::PeriodicHandlerDef h;
  h.label = rule.name + " spawning";
  h.interval = rule.interval;
  h.catch_up = false;
  h.chance_first = true;
  h.draw_gaps = true;
  if (rule.nodes == std::vector<std::string>{"air"} && !rule.neighbors.empty()) {
    h.nodenames = rule.neighbors;
    h.chance = 1;
    h.action = [rule = std::move(rule)](qv::Server& s, qv::Vec3s pos, const qv::NodeInfo&, int, int wider) {
      beside_attempt(s, rule, pos, wider);
    };
  } else {
    h.nodenames = rule.nodes;
    h.neighbors = rule.neighbors;
    h.chance = rule.chance;
    h.action = [rule = std::move(rule)](qv::Server& s, qv::Vec3s pos, const qv::NodeInfo&, int, int wider) {
      spawn_attempt(s, rule, pos, wider);
    };
  }
  h.mod_origin = ctx.mod_name();
  ctx.server().register_periodic_handler(std::move(h));
}

void spawn_specific(qv::ModContext& ctx, const std::string& name, std::vector<std::string> nodes,
                    std::vector<std::string> neighbors, int min_light, int max_light, float interval, int chance,
                    int aoc, int min_height, int max_height, std::optional<bool> day_toggle,
                    std::function<void(qv::Server&, qv::ObjectHandle, qv::Vec3f)> on_spawn) {
  spawn(ctx, {.name = name, .nodes = std::move(nodes), .neighbors = std::move(neighbors), .min_light = min_light,
              .max_light = max_light, .interval = interval, .chance = chance, .active_object_count = aoc,
              .min_height = min_height, .max_height = max_height, .day_toggle = day_toggle,
              .on_spawn = std::move(on_spawn)});
}

void register_spawn(qv::ModContext& ctx, const std::string& name, std::vector<std::string> nodes, int max_light,
                    int min_light, int chance, int active_object_count, int max_height,
                    std::optional<bool> day_toggle) {
  spawn_specific(ctx, name, std::move(nodes), {"air"}, min_light, max_light, 30, chance, active_object_count, -31000,
                 max_height, day_toggle);
}

}  // namespace ashenvael::mobs
