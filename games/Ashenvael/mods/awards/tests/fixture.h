// A test world with the server layer, the base mod and the achievements (plus optional test mods
// after them), and helpers to read the pop-ups a player was shown.
#pragma once

#include <string>
#include <vector>

#include "builtin/orvendel/layer.h"
#include "games/Ashenvael/mods/awards/awards.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::awards::test {

inline qv::ModSpec awards_mod() {
  return {"awards", qv::testing::source_path(__FILE__).parent_path().parent_path(), init};
}

// The app's server layer (with its inventory watcher and kill hook), the base mod, awards, `extra`.
struct AwardsWorld {
  explicit AwardsWorld(std::vector<qv::ModSpec> extra = {}, qv::testing::TestServerOptions o = {})
      : ts(default_::test::game_with(with_awards(std::move(extra))), app_layer(std::move(o))) {}
  static qv::testing::TestServerOptions app_layer(qv::testing::TestServerOptions o) {
    o.builtin_layer = qv::builtin::app_server_layer();
    return o;
  }
  qv::Server& server() { return ts.server(); }
  qv::Registry& reg() { return ts->registry(); }
  qv::ObjectHandle join_near_origin(const std::string& name = "alice") {
    qv::ObjectHandle r = ts.join(name);
    ts.teleport(name, {0.5f, 1, -2});
    return r;
  }
  static std::vector<qv::ModSpec> with_awards(std::vector<qv::ModSpec> extra) {
    extra.insert(extra.begin(), awards_mod());
    return extra;
  }
  // The titles of the pop-ups the player was shown, in order.
  std::vector<std::string> popups(const std::string& name = "alice") {
    std::vector<std::string> out;
    for (const auto& e : ts.hud(name))
      if (e.kind == qv::HudEvent::Kind::Add && e.element.name == "award_title") out.push_back(e.element.text);
    return out;
  }
  // HUD elements of the pop-ups still shown.
  int popup_elements_shown(const std::string& name = "alice") {
    int n = 0;
    for (const auto& [id, e] : ts.player(name).hud_elements()) n += e.name.rfind("award_", 0) == 0;
    return n;
  }
  bool unlocked(const std::string& id, const std::string& name = "alice") {
    return is_unlocked(server(), name, id);
  }
  qv::testing::TestServer ts;
};

}  // namespace ashenvael::awards::test
