// The server start-up of a game ("game" mode): the modules the server loads before the game's
// mods, in this order:
//   1. `orvendel/server` (with `orvendel/util`): the three extra callback lists, the inventory
//      watcher and the server-init run;
//   2. the server layer (builtin/game/server_layer.h) with the app's changes: the account
//      module also installs the privilege grant, the spawn module the respawn policy;
//   3. `orvendel/bridge`: the chat channel and the server bridge operations, connected to the
//      given shell (null: a server without a native shell, whose bridge answers nothing).
// Pass the result as ServerConfig::builtin_layer.
#pragma once

#include <vector>

#include "engine/server/server.h"
#include "engine/shell/shell.h"

namespace qv::builtin {

inline constexpr const char* kAccountModulePath = "builtin/game/auth";
inline constexpr const char* kChatCommandsModulePath = "builtin/game/chatcommands";
inline constexpr const char* kSpawnModulePath = "builtin/game/spawn";

std::vector<ModSpec> app_server_layer(Shell* shell = nullptr);

}  // namespace qv::builtin
