/*
 * Lists the server layer's modules with their init functions, plus small adapters for those that
 * need one. The position in the returned list is the load order, so moving a row changes when its
 * init runs. Helper modules stay in the list with an init that does nothing.
 */
#include "builtin/game/server_layer.h"

#include "builtin/game/auth.h"
#include "builtin/game/chatcommands.h"
#include "builtin/game/falling.h"
#include "builtin/game/forceload.h"
#include "builtin/game/item.h"
#include "builtin/game/item_entity.h"
#include "builtin/game/misc.h"
#include "builtin/game/privileges.h"
#include "builtin/game/profiler.h"
#include "builtin/game/spawn.h"
#include "builtin/game/statbars.h"

namespace qv::builtin {

namespace {

void no_init(ModContext&) {}

void init_privileges(ModContext& ctx) { register_standard_privileges(ctx.registry()); }

// An unset setting counts as off. Then neither the /profiler command nor the timing wrappers
// exist, and callbacks run directly.
void init_profiler_if_enabled(ModContext& ctx) {
  if (ctx.settings().get_bool("profiler.load").value_or(false)) init_profiler(ctx);
}

}  // namespace

std::vector<ModSpec> server_layer_modules() {
  // The profiler can stand this early because its init only hooks on_mods_loaded; callbacks that
  // later rows register are in the lists by then.
  return {
      {"__builtin", "builtin/game/vector", no_init},
      {"__builtin", "builtin/game/constants", no_init},
      {"__builtin", "builtin/game/item", init_item_handling},
      {"__builtin", "builtin/game/registration", no_init},
      {"__builtin", "builtin/game/profiler", init_profiler_if_enabled},
      {"__builtin", "builtin/game/delayed", no_init},
      {"__builtin", "builtin/game/item_entity", init_item_entity},
      {"__builtin", "builtin/game/deprecated", no_init},
      {"__builtin", "builtin/game/misc", init_misc},
      {"__builtin", "builtin/game/privileges", init_privileges},
      {"__builtin", "builtin/game/auth", init_auth},
      {"__builtin", "builtin/game/chatcommands", init_chatcommands},
      {"__builtin", "builtin/game/spawn", init_spawn},
      {"__builtin", "builtin/game/detached", no_init},
      {"__builtin", "builtin/game/falling", init_falling},
      {"__builtin", "builtin/game/features", no_init},
      {"__builtin", "builtin/game/voxelarea", no_init},
      {"__builtin", "builtin/game/forceload", init_forceload},
      {"__builtin", "builtin/game/statbars", init_statbars},
  };
}

}  // namespace qv::builtin
