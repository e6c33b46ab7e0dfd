// The Fernholt blocks mod `braxblocks`: wooden sets and chairs, rope and instruments, beds with
// night skip, decor, race chests and the lockpick, lamps, banners, race doors, teleport stones,
// the dual furnace and the guide books.
//
// Its state object (`braxblocks(server)`) is made before any module runs and holds the beds'
// per-player tables: `player` (name -> 1 while lying in a bed) and `pos` (name -> where the
// player stood before lying down, kept after standing up).
#pragma once

#include <map>
#include <string>

#include "engine/core/pos.h"
#include "engine/server/server.h"

namespace fernholt::braxblocks {

struct State {
  std::map<std::string, int> player;
  std::map<std::string, qv::Vec3d> pos;
};

inline State& braxblocks(qv::Server& server) { return server.state<State>(); }

void init(qv::ModContext& ctx);

}  // namespace fernholt::braxblocks
