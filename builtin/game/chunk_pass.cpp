/*
 * Ties a pass to chunk generation: the registered handler owns the pass and hands each chunk's
 * corners to the runner, which filters by height, searches, then draws and acts.
 */
#include "builtin/game/chunk_pass.h"

#include "engine/world/search.h"

namespace qv::builtin {

bool one_in(Server& server, int n) { return server.random().random(1, n) == 1; }

std::optional<std::string> pick_by_halves(Server& server, const std::vector<std::string>& names, bool last_draws) {
  for (size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    // Three names come out with chances 1/2, 1/4 and 1/4; with last_draws the last falls to 1/8,
    // leaving 1/8 for nothing.
    if ((last && !last_draws) || one_in(server, 2)) return names[i];
  }
  return std::nullopt;
}

void run_chunk_pass(Server& server, const ChunkPass& pass, Vec3s minp, Vec3s maxp) {
  if (maxp.y < pass.top_min || maxp.y > pass.top_max) return;
  const Map& map = server.map();
  AreaSearch found;
  switch (pass.candidates) {
    case Candidates::Every: found = find_nodes_in_area(map, minp, maxp, pass.nodes); break;
    case Candidates::UnderAir: found = find_nodes_in_area_under_air(map, minp, maxp, pass.nodes); break;
    case Candidates::OverAir: found = find_nodes_in_area_over_air(map, minp, maxp, pass.nodes); break;
  }
  // Matches were collected before the first action, so an action may meet a candidate that an
  // earlier one changed.
  for (const Vec3s& p : found.positions)
    if (pass.chance <= 1 || one_in(server, pass.chance)) pass.action(server, p);
}

void register_chunk_pass(Server& server, ChunkPass pass) {
  server.register_on_generated(
      [pass = std::move(pass)](Server& s, Vec3s minp, Vec3s maxp, uint32_t) { run_chunk_pass(s, pass, minp, maxp); });
}

}  // namespace qv::builtin
