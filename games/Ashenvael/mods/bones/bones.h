// The Ashenvael mod `bones`: the tombstone `bones:bones`, a grave whose list "main" belongs to
// its owner until its timer has counted `share_bones_time` seconds (1200 unless set), then to
// everyone; with a share time above 2500 s it is removed, contents and all, at 2500 s. Nobody
// can put items in; the owner's punch moves the contents out and, once all
// are out, hands over the tombstone itself. Explosions leave it alone. A death makes no tomb
// and leaves the inventory as the respawn policy decides.
#pragma once

#include "builtin/game/tombs.h"
#include "engine/server/server.h"

namespace ashenvael::bones {

inline constexpr const char* kTomb = "bones:bones";
constexpr double kDefaultShareTime = 1200;
// A tomb whose timer reaches this before its share time goes away with its contents.
constexpr double kRemovalTime = 2500;

// Ashenvael's tomb rules for a share time.
qv::builtin::TombRules tomb_rules(double share_time);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::bones
