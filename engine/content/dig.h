// Digging, punching and node drops: pure functions of the node's groups, the tool's capabilities
// and (for drops) an injected random source.
//
// Dig rules (get_dig_params):
// - A node's `level` group (0 when absent) must be at most a group capability's maxlevel.
// - For each of the tool's group capabilities whose group the node has with a rating ≠ 0 and whose
//   times hold that rating: leveldiff = maxlevel - level; time = times[rating] / max(1, leveldiff),
//   so a tool two or more levels above the node digs faster. The fastest group wins.
// - Wear per dig: real_uses = uses × 3^leveldiff (capped at 65535); wear = floor(65535 / real_uses),
//   at least 1; uses 0 means no wear. (uses 199 at leveldiff 0 → 329; uses 49 → 1337.)
// - `dig_immediate` 2 digs in 0.5 s and 3 at once with any tool and no wear, unless a group capability
//   is faster. A node with neither is not diggable by this tool.
//
// Hit rules (get_hit_params): damage groups hold real values (0.1, 4.5); damage = Σ over them g of
//   value × clamp(time_from_last_punch / full_punch_interval, 0, 1) × armour[g] / 100, with the armour
// group's real value (a `fleshy` of 30.7 lets 30.7 % through), summed as a real number and rounded to
// nearest (halves away from zero). An armour group absent
// from the target counts 0. An `immortal` armour group with a rating ≠ 0 takes no damage. A full
// punch (time_from_last_punch ≥ full_punch_interval) wears the tool by floor(65535 / punch_attack_uses)
// (at least 1; punch_attack_uses 0 = no wear).
//
// Drops (get_node_drops): an unset drop gives the node itself; a drop string "" gives nothing, any
// other string that item string; a drop table is rolled entry by entry in order until max_items
// entries have given their items. An entry with rarity N gives with chance 1 in N (rng(1, N) == 1);
// an entry with tools gives only when the digging tool is one of them ("~text" matches tool names
// containing text).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/defs.h"

namespace qv {

constexpr int kMaxWear = 65535;

// Random source for drops: an inclusive integer in [lo, hi]. The caller passes the server's generator.
using RandomFn = std::function<int(int lo, int hi)>;

// A group capability from the dig times of ratings 1, 2 and 3 (a time ≤ 0 leaves that rating
// undiggable), the uses and the maximum level: the form tool catalogues give.
GroupCap group_cap(const float (&times)[3], int uses, int maxlevel);

// tool_wear is the digging tool's current wear; a worn tool digs like a new one.
DigParams get_dig_params(const Groups& node_groups, const ToolCapabilities& caps, int tool_wear = 0);

struct HitParams {
  int hp = 0;         // damage dealt (negative heals)
  uint16_t wear = 0;  // wear added to the tool
};

HitParams get_hit_params(const Groups& armour_groups, const ToolCapabilities& caps, float time_from_last_punch);

// Wear for one use out of `uses`: floor(65535 / uses), at least 1 (the rule above, leveldiff 0);
// 0 when uses ≤ 0. A wear of "65535/N" spreads the full scale over N uses: a tool given
// wear_per_use(49) breaks at its 50th use, since 49 × 1337 stays below 65535.
uint16_t wear_per_use(int uses);

struct DroppedItem {
  std::string item;                  // item string, "name" or "name count"
  std::optional<int> palette_index;  // set for inherit_color entries of coloured nodes
};

// param2 colours inherit_color drops by the node's paramtype2 ("color", "colorfacedir", ...).
std::vector<DroppedItem> get_node_drops(const NodeDef& node, std::string_view tool_name, const RandomFn& rng,
                                        uint8_t param2 = 0);

// The palette index a coloured node's param2 holds, or nullopt for uncoloured paramtype2.
std::optional<int> palette_index(std::string_view paramtype2, uint8_t param2);

}  // namespace qv
