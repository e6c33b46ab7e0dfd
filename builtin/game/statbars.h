// Status bars: the health and breath bars on each player's HUD, kept in step with health and
// breath (the breath bar shows only while breath is below its maximum) and hidden while damage
// is off (setting `enable_damage`). The engine's own bars are switched off in their place.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/server/server.h"

namespace qv::builtin {

struct StatbarIds {
  uint32_t health = 0;  // 0 = not shown
  uint32_t breath = 0;
  int shown_hp = -1;
  int shown_breath = -1;
};

struct StatbarState {
  std::map<std::string, StatbarIds, std::less<>> players;
};

HudElement health_bar_def(int hp);
HudElement breath_bar_def(int breath);
// Brings one player's bars up to date (adds, changes or removes them).
void update_statbars(Server& server, ObjectHandle player);

void init_statbars(ModContext& ctx);

}  // namespace qv::builtin
