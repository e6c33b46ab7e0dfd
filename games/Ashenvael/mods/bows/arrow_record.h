// Helpers the arrow's entity module and its effect handlers share: the live record of an
// arrow, the mod's draws, the arrows' own punch and the release of a captive.
#pragma once

#include "games/Ashenvael/mods/bows/bows.h"

namespace ashenvael::bows {

inline Arrow* record(qv::Server& s, qv::ObjectHandle arrow) {
  auto* e = s.objects().get_entity(arrow);
  return e ? e->data<Arrow>() : nullptr;
}

inline int draw(qv::Server& s, int lo, int hi) {
  const auto& scripted = s.state<State>().random;
  return scripted ? scripted(lo, hi) : s.random().random(lo, hi);
}

// One second since the last punch, full punch interval 1 s, `fleshy` 4.
inline const qv::ToolCapabilities& fleshy4() {
  static const qv::ToolCapabilities caps{.full_punch_interval = 1.0f, .damage_groups = {{"fleshy", 4}}};
  return caps;
}

// Detaches a captive and throws it up.
inline void release(qv::Server& s, qv::ObjectHandle target) {
  s.objects().set_detach(s, target);
  if (qv::ServerObject* t = s.objects().get(target)) {
    t->set_velocity({0, 4, 0});
    t->set_acceleration({0, -10, 0});
  }
}

}  // namespace ashenvael::bows
