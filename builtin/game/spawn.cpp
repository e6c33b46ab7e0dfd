#include "builtin/game/spawn.h"

#include <cstdlib>

namespace qv::builtin {

namespace {

constexpr int kSearchRadius = 16;  // columns tried around the origin, in a square spiral
constexpr int kSearchTop = 64;
constexpr int kSearchBottom = -32;

bool harmless_air(const NodeDef& d) { return !d.walkable && !d.is_liquid() && d.damage_per_second <= 0; }

// The standing position in the column (x, z), scanning down from kSearchTop.
std::optional<Vec3f> safe_in_column(Server& server, int x, int z) {
  const Map& map = server.map();
  const Registry& reg = server.registry();
  for (int y = kSearchTop; y >= kSearchBottom; --y) {
    auto ground = map.get_node_or_none({x, y, z});
    if (!ground || ground->is_ignore()) continue;
    const NodeDef& g = reg.node(ground->content);
    if (!g.walkable || g.damage_per_second > 0) continue;
    auto a1 = map.get_node_or_none({x, y + 1, z});
    auto a2 = map.get_node_or_none({x, y + 2, z});
    if (!a1 || !a2 || a1->is_ignore() || a2->is_ignore()) return std::nullopt;
    if (harmless_air(reg.node(a1->content)) && harmless_air(reg.node(a2->content)))
      return Vec3f{static_cast<float>(x), static_cast<float>(y) + 0.5f, static_cast<float>(z)};
    return std::nullopt;  // the top surface of this column is not safe
  }
  return std::nullopt;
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
  server.load_area({-kSearchRadius, kSearchBottom, -kSearchRadius}, {kSearchRadius, kSearchTop + 2, kSearchRadius});
  for (int r = 0; r <= kSearchRadius; ++r)
    for (int x = -r; x <= r; ++x)
      for (int z = -r; z <= r; ++z) {
        if (std::abs(x) != r && std::abs(z) != r) continue;  // the ring at distance r only
        if (auto p = safe_in_column(server, x, z)) return p;
      }
  return std::nullopt;
}

Vec3f spawn_position(Server& server) {
  if (auto p = static_spawnpoint(server)) return *p;
  return find_safe_spawn(server).value_or(Vec3f{0, 0, 0});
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
