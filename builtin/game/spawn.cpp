#include "builtin/game/spawn.h"

#include <cstdlib>

#include "engine/mapgen/generation_queue.h"

namespace qv::builtin {

namespace {

// Candidate columns: square rings around the origin, kRingStep apart, on each ring kRingStep
// apart, out to kSearchDistance. The generator's ground-level estimate filters them without
// generating anything; only the few that pass have their nodes generated and checked.
constexpr int kRingStep = 16;
constexpr int kSearchDistance = 4096;
constexpr int kMaxColumnsChecked = 64;
constexpr int kScanAbove = 16;  // nodes checked above and below an estimate
constexpr int kScanBelow = 16;
// How far the ground found may lie from the estimate: a biome's dust or the generator's snow
// adds a node; a tree top, a cave mouth or a structure is farther off and is not ground.
constexpr int kGroundTolerance = 2;
// Where the generator knows no terrain ("singlenode"), the loaded world near the origin.
constexpr int kNearRadius = 16;
constexpr int kNearTop = 64;
constexpr int kNearBottom = -32;
// The origin column, when nothing else is found: from kFallbackTop down, higher when needed.
constexpr int kFallbackTop = 207;
constexpr int kFallbackBottom = -112;
constexpr int kFallbackRaise = 80;

// Free for a body: not walkable, not a liquid, neither damaging nor drowning.
bool open_for_body(const NodeDef& d) {
  return !d.walkable && !d.is_liquid() && d.damage_per_second <= 0 && d.drowning <= 0;
}
// Dry ground to stand on: walkable and harmless.
bool standing_ground(const NodeDef& d) { return d.walkable && !d.is_liquid() && d.damage_per_second <= 0; }

Vec3f feet_on(int x, int ground_y, int z) {
  return {static_cast<float>(x), static_cast<float>(ground_y) + 0.5f, static_cast<float>(z)};
}

// Scans the column (x, z) from `top` down to `bottom`: the first node that is not open must be
// standing ground with at least two open nodes above it; answers that node's height. Anything
// else (a liquid, a damaging node, stone already at the top of the scan, an unloaded node, no
// ground) refuses the column.
std::optional<int> ground_in_column(Server& server, int x, int z, int top, int bottom) {
  const Map& map = server.map();
  const Registry& reg = server.registry();
  int open = 0;
  for (int y = top; y >= bottom; --y) {
    auto n = map.get_node_or_none({x, y, z});
    if (!n || n->is_ignore()) return std::nullopt;
    const NodeDef& d = reg.node(n->content);
    if (open_for_body(d)) {
      ++open;
      continue;
    }
    if (open >= 2 && standing_ground(d)) return y;
    return std::nullopt;
  }
  return std::nullopt;
}

// Calls fn on the columns of the square ring k (half side k * step) until it answers a position.
template <typename Fn>
std::optional<Vec3f> on_ring(int k, int step, Fn&& fn) {
  if (k == 0) return fn(0, 0);
  const int r = k * step;
  for (int i = -k; i <= k; ++i)
    for (int z : {-r, r})
      if (auto p = fn(i * step, z)) return p;
  for (int i = -k + 1; i <= k - 1; ++i)
    for (int x : {-r, r})
      if (auto p = fn(x, i * step)) return p;
  return std::nullopt;
}

std::optional<Vec3f> search_estimated_columns(Server& server) {
  GenerationQueue& gq = server.generation_queue();
  int checked = 0;
  auto try_column = [&](int x, int z) -> std::optional<Vec3f> {
    if (checked >= kMaxColumnsChecked) return std::nullopt;
    auto level = gq.get_spawn_level(x, z);
    if (!level) return std::nullopt;
    ++checked;
    const int top = *level + kScanAbove, bottom = *level - kScanBelow;
    server.load_area({x, bottom, z}, {x, top, z});
    auto ground = ground_in_column(server, x, z, top, bottom);
    if (!ground || std::abs(*ground - (*level - 1)) > kGroundTolerance) return std::nullopt;
    return feet_on(x, *ground, z);
  };
  for (int k = 0; k * kRingStep <= kSearchDistance && checked < kMaxColumnsChecked; ++k)
    if (auto p = on_ring(k, kRingStep, try_column)) return p;
  return std::nullopt;
}

std::optional<Vec3f> search_near_origin(Server& server) {
  server.load_area({-kNearRadius, kNearBottom, -kNearRadius}, {kNearRadius, kNearTop + 2, kNearRadius});
  auto try_column = [&](int x, int z) -> std::optional<Vec3f> {
    auto ground = ground_in_column(server, x, z, kNearTop + 2, kNearBottom);
    if (!ground) return std::nullopt;
    return feet_on(x, *ground, z);
  };
  for (int k = 0; k <= kNearRadius; ++k)
    if (auto p = on_ring(k, 1, try_column)) return p;
  return std::nullopt;
}

// On top of the highest node of the origin column that is not open, so the body is in the open
// air and never inside a node (a liquid surface included); the origin when the column is empty.
Vec3f top_of_origin_column(Server& server) {
  const Map& map = server.map();
  const Registry& reg = server.registry();
  int top = kFallbackTop;
  server.load_area({0, kFallbackBottom, 0}, {0, top, 0});
  auto open_at = [&](int y) {
    auto n = map.get_node_or_none({0, y, 0});
    return n && !n->is_ignore() && open_for_body(reg.node(n->content));
  };
  while (!open_at(top) && top + kFallbackRaise <= kWorldMax) {
    server.load_area({0, top + 1, 0}, {0, top + kFallbackRaise, 0});
    top += kFallbackRaise;
  }
  for (int y = top; y >= kFallbackBottom; --y)
    if (!open_at(y)) return feet_on(0, y, 0);
  return {0, 0, 0};
}

// A spot found earlier still holds a body: open nodes at the feet and the head, and standing
// ground below when it was found as safe.
bool still_holds(Server& server, const FoundSpawn& s) {
  const Vec3s feet = round_to_node(s.pos);
  auto node_ok = [&](Vec3s p, bool ground) {
    auto n = server.map().get_node_or_none(p);
    if (!n || n->is_ignore()) return false;
    const NodeDef& d = server.registry().node(n->content);
    return ground ? standing_ground(d) : open_for_body(d);
  };
  return node_ok(feet, false) && node_ok(feet + Vec3s{0, 1, 0}, false) &&
         (!s.safe || node_ok(feet - Vec3s{0, 1, 0}, true));
}

}  // namespace

std::optional<Vec3f> static_spawnpoint(Server& server) {
  auto text = server.settings().get("static_spawnpoint");
  if (!text) return std::nullopt;
  std::string t(*text);
  if (!t.empty() && t.front() != '(') t = "(" + t + ")";
  auto p = parse_object_pos(t);
  if (!p) return std::nullopt;
  return p->to_f();
}

std::optional<Vec3f> find_safe_spawn(Server& server) {
  if (auto p = search_estimated_columns(server)) return p;
  return search_near_origin(server);
}

Vec3f spawn_position(Server& server) {
  if (auto p = static_spawnpoint(server)) return *p;
  auto& found = server.state<SpawnState>().found;
  if (found && still_holds(server, *found)) return found->pos;
  if (auto p = find_safe_spawn(server))
    found = FoundSpawn{*p, true};
  else
    found = FoundSpawn{top_of_origin_column(server), false};
  return found->pos;
}

void place_at_spawn(Server& server, ObjectHandle player) {
  if (ServerObject* o = server.objects().get(player)) o->set_pos(spawn_position(server));
}

void init_spawn(ModContext& ctx) {
  Server& s = ctx.server();
  // The server itself warns about an invalid static_spawnpoint at start-up.
  ctx.on(s.events().on_newplayer, [](Server& srv, ObjectHandle player) {
    srv.state<SpawnState>().new_player_handlers.run(srv, player);
    if (srv.objects().get(player)) place_at_spawn(srv, player);
  });
  ctx.on(s.events().on_respawnplayer, [](Server& srv, ObjectHandle player) {
    const bool handled = srv.state<SpawnState>().respawn_handlers.run_any_true(srv, player);
    if (!handled) place_at_spawn(srv, player);
    return true;
  });
}

}  // namespace qv::builtin
