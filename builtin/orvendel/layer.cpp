/*
 * Puts together the list of modules the server loads, wrapping the init of some so that the app's
 * additions run right after the module's own.
 */
#include "builtin/orvendel/layer.h"

#include "builtin/game/privilege_grant.h"
#include "builtin/game/respawn_policy.h"
#include "builtin/game/server_layer.h"
#include "builtin/game/skins.h"
#include "builtin/game/teleport_targets.h"
#include "builtin/orvendel/server.h"

namespace qv::builtin {

namespace {

constexpr const char* kBuiltinMod = "__builtin";

// Runs the module's own init, then the app's addition to it.
void extend(ModSpec& spec, std::function<void(ModContext&)> addition) {
  // The old init is moved out before spec.init is assigned, as the new function has to own and
  // call it. An empty one is skipped, so a module without an init still gets the addition.
  auto base = std::move(spec.init);
  spec.init = [base = std::move(base), addition = std::move(addition)](ModContext& ctx) {
    if (base) base(ctx);
    addition(ctx);
  };
}

}  // namespace

std::vector<ModSpec> app_server_layer(Shell* shell) {
  std::vector<ModSpec> out;
  out.push_back({kBuiltinMod, "builtin/orvendel/server", init_orvendel_server});
  for (ModSpec spec : server_layer_modules()) {
    // The paths must match exactly; a module with no match goes in unchanged.
    if (spec.path == kAccountModulePath)
      extend(spec, [](ModContext& ctx) { install_privilege_grant(ctx.server()); });
    else if (spec.path == kSpawnModulePath)
      extend(spec, [](ModContext& ctx) { install_respawn_policy(ctx); });
    else if (spec.path == kChatCommandsModulePath)
      extend(spec, [](ModContext& ctx) {
        extend_teleport_command(ctx.server());
        register_skin_command(ctx.server());
      });
    out.push_back(std::move(spec));
  }
  out.push_back(
      {kBuiltinMod, "builtin/orvendel/bridge", [shell](ModContext& ctx) { init_orvendel_bridge(ctx, shell); }});
  return out;
}

}  // namespace qv::builtin
