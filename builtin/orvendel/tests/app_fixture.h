// Fixture of the app layer's tests: a small test game ("t": a floor, a few items and the hand)
// started on a TestServer with the app's server layer (app_server_layer) and a native shell.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builtin/game/item_entity.h"
#include "builtin/orvendel/layer.h"
#include "engine/shell/shell.h"
#include "testing/test_server.h"

namespace qv::builtin::test {

inline void register_app_test_content(ModContext& ctx) {
  Registry& reg = ctx.registry();
  reg.register_node("t:stone", {.type = ItemDef::Type::Node, .groups = {{"cracky", 3}}});
  reg.register_craftitem("t:apple", {.type = ItemDef::Type::Craft});
  reg.register_craftitem("t:pebble", {.type = ItemDef::Type::Craft, .stack_max = 10});
  reg.register_craftitem(":", {.type = ItemDef::Type::None});
}

inline ModSpec app_test_mod(std::string name, std::function<void(ModContext&)> extra = {}) {
  return {.name = std::move(name), .init = [extra](ModContext& ctx) {
            if (ctx.mod_name() == "t") register_app_test_content(ctx);
            if (extra) extra(ctx);
          }};
}

struct AppServer {
  Shell shell{ShellConfig{}};
  std::unique_ptr<testing::TestServer> ts;
  Server& server() { return ts->server(); }
};

// Starts the test game: mod "t" with its content, then the given extra mods.
inline std::unique_ptr<AppServer> make_app_server(testing::TestServerOptions opts = {},
                                                  std::function<void(ModContext&)> t_extra = {},
                                                  std::vector<ModSpec> more_mods = {}, bool with_shell = true) {
  auto app = std::make_unique<AppServer>();
  opts.builtin_layer = app_server_layer(with_shell ? &app->shell : nullptr);
  opts.settings.insert(opts.settings.begin(), {"static_spawnpoint", "(0,1,0)"});
  std::vector<ModSpec> mods = {app_test_mod("t", std::move(t_extra))};
  for (auto& m : more_mods) mods.push_back(std::move(m));
  app->ts = std::make_unique<testing::TestServer>(std::move(mods), opts);
  return app;
}

}  // namespace qv::builtin::test
