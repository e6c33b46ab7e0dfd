// The app's privilege grant: shapes the privilege set the account module answers for a player,
// afresh for every answer and never written back.
//   1. the stored set;
//   2. in a single-player game, and for the player named by the setting `name`, every
//      registered privilege marked to be given to the single player; nobody else gets them;
//   3. flight for every player by the setting `subgame.set.fly.priv`: "none" gives `fly` in
//      creative mode (`creative_mode`) only, any other value ("false" too) gives it, and an
//      unset setting removes it — whatever steps 1 and 2 gave.
// install_privilege_grant replaces the account module's grant steps (AuthState::steps) with
// this one; the account module's init runs it right after its own set-up.
#pragma once

#include <optional>
#include <string>

#include "engine/server/server.h"

namespace qv::builtin {

inline constexpr const char* kFlyPrivSetting = "subgame.set.fly.priv";

// Whether `fly` is held, from the setting's value (nullopt: unset) and creative mode.
bool fly_granted(const std::optional<std::string>& fly_setting, bool creative_mode);
// Steps 2 and 3 on privs (which starts as the stored set).
void app_privilege_grant(Server& server, const std::string& name, PrivSet& privs);
void install_privilege_grant(Server& server);

}  // namespace qv::builtin
