// The server layer's standard modules in their load order: vector utilities, constants, item
// handling, registration, the profiler (only when the setting `profiler.load` is true), delayed
// calls, the dropped-item entity, deprecated names, miscellaneous services, privileges, the
// account module, the chat commands, spawn, free-standing inventories, falling nodes, feature
// flags, voxel areas, force-loading and status bars. The server loads this list before the
// game's mods (ServerConfig::builtin_layer); modules that are only C++ helpers have no init.
#pragma once

#include <vector>

#include "engine/server/server.h"

namespace qv::builtin {

std::vector<ModSpec> server_layer_modules();

}  // namespace qv::builtin
