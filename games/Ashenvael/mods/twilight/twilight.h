// The Ashenvael mod `twilight`: the flag `twilight_mode` (off at start) and the command
// "/twilight on|off" (privilege `server`). While the flag is on the armour keeps each player's
// look as it is; switching it on also sets the weather kind "twilight" when the weather exists.
#pragma once

#include "engine/server/server.h"

namespace ashenvael::twilight {

struct State {
  bool twilight_mode = false;
  // Set by the weather mod when it runs: told of the new kind ("twilight" or "none").
  std::function<void(qv::Server&, const std::string& kind)> set_weather;
};

bool twilight_mode(qv::Server& server);
void set_twilight_mode(qv::Server& server, bool on);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::twilight
