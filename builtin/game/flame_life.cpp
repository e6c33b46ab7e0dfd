// The shared turn of a flame's life.
#include "builtin/game/flame_life.h"

#include "engine/world/search.h"

namespace qv::builtin {

// The square includes pos itself, 25 nodes in all; an empty filter spares reading them.
bool flame_put_out_near(Server& server, Vec3s pos, const ContentFilter& puts_out) {
  if (server.settings().get_bool("disable_fire").value_or(false)) return true;
  if (puts_out.empty()) return false;
  for (int dz = -2; dz <= 2; ++dz)
    for (int dx = -2; dx <= 2; ++dx)
      if (puts_out.contains(server.map().get_node(pos + Vec3s{dx, 0, dz}).content)) return true;
  return false;
}

// Both filter pointers are dereferenced and must be set; an empty filter is allowed.
FlameTurn flame_turn(Server& server, Vec3s pos, const FlameNodes& nodes) {
  if (flame_put_out_near(server, pos, *nodes.puts_out)) return {FlameTurn::Kind::GoesOut, {}};
  // With fuel in reach, the two draws leave 1/3 unchanged, 2/3 * 1/4 = 1/6 burning fuel and 1/2
  // going out.
  if (server.pcg().range(1, 3) == 1) return {};
  auto fuel = nodes.fuel->empty() ? std::nullopt : find_node_near(server.map(), pos, 1, *nodes.fuel);
  if (!fuel) return {FlameTurn::Kind::GoesOut, {}};
  if (server.pcg().range(1, 4) == 1) return {FlameTurn::Kind::BurnsFuel, *fuel};
  return {FlameTurn::Kind::GoesOut, {}};
}

}  // namespace qv::builtin
