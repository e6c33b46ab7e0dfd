// NodeTimer: a countdown on one node position, stored with its block.
//
// A started timer has timeout > 0. Timers keep counting while their block is unloaded: the
// block keeps the game time of its last save, and loading it advances every timer by the time
// that passed. A due timer fires once with its whole elapsed time, however long that was.
#pragma once

namespace qv {

struct NodeTimer {
  float timeout = 0;  // seconds; 0 = stopped
  float elapsed = 0;
  bool is_started() const { return timeout > 0; }
  bool operator==(const NodeTimer&) const = default;
};

}  // namespace qv
