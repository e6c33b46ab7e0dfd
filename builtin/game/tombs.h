// Tombs: a grave node holding a list "main" for its owner, shared with everyone once its timer
// has counted the share time, never filled by hand, emptied by its owner's punch stack by stack.
// Both games build their grave on this piece with their own texts and rules (TombRules).
//
// Node metadata: "owner" ("" = everyone), "time" (whole seconds the timer counted), "infotext",
// list "main". Owner rule: the player passes when "owner" is "" or the player's name, or holds
// the rules' bypass privilege.
//
// Hooks apply_tomb_rules fills: dig (owner rule, "main" empty), moves within (owner rule),
// puts (always refused), takes (owner rule) and what an emptying take does, punch (moves each
// whole stack that fits into the puncher's "main", in slot order, stopping at the first that
// does not; an emptied tomb may then turn into an item), and the share timer.
#pragma once

#include <optional>
#include <string>

#include "engine/content/defs.h"
#include "engine/server/server.h"

namespace qv::builtin {

struct TombRules {
  double share_time = 1200;          // seconds until the tomb is everyone's
  // When set, the setting of this name gives the share time at every timer run (share_time when
  // it is missing or not a number).
  std::string share_time_setting;
  bool zero_share_never = false;     // a share time of 0 means "never shared" (the timer just stops)
  std::string bypass_privilege;      // "" = none passes the owner rule by privilege
  std::string shared_suffix;         // infotext once shared: owner + suffix
  bool punch_needs_infotext = false; // a tomb without an infotext ignores punches
  // Given to the puncher who emptied the tomb, which is then removed; "" leaves the tomb standing.
  std::string item_when_punched_empty;
  // A take that empties the tomb: true removes the tomb; false shares it (when it has an owner).
  bool remove_when_taken_empty = false;
  // A tomb whose timer reaches this many seconds before the share time is removed, contents and all.
  std::optional<double> remove_after;
};

// Whether the player passes the owner rule of the tomb at pos.
bool tomb_owner_passes(Server& server, Vec3s pos, ObjectHandle player, const TombRules& rules);
// Sets the tomb's hooks on the definition (dig, inventory, punch, timer).
void apply_tomb_rules(NodeDef& def, const TombRules& rules);
// The timer's step: answers whether the timer runs on.
bool tomb_timer(Server& server, Vec3s pos, float elapsed, const TombRules& rules);

}  // namespace qv::builtin
