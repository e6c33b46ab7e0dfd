// One turn of a flame's life, the rule both games' flames follow on each run of their handler:
// with the setting `disable_fire` on, or a node that puts it out on its own level within two
// nodes, it goes out; otherwise one turn in three nothing happens; without fuel touching it, it
// goes out; with fuel, one turn in four it burns one touching fuel node away (the flame stays),
// the other turns it goes out. The caller carries the outcome out (and refreshes its sounds).
#pragma once

#include <optional>

#include "engine/server/server.h"
#include "engine/world/node_table.h"

namespace qv::builtin {

struct FlameNodes {
  const ContentFilter* fuel = nullptr;      // nodes the flame burns
  const ContentFilter* puts_out = nullptr;  // nodes that put it out
};

// `disable_fire`, or a node of `puts_out` in the flat 5 × 5 square around pos.
bool flame_put_out_near(Server& server, Vec3s pos, const ContentFilter& puts_out);

struct FlameTurn {
  enum class Kind { Burns, GoesOut, BurnsFuel } kind = Kind::Burns;
  Vec3s fuel;  // BurnsFuel: the node burnt away
};
FlameTurn flame_turn(Server& server, Vec3s pos, const FlameNodes& nodes);

}  // namespace qv::builtin
