// A test world with the server layer, the base mod and the doors mod on a stone floor at y 0,
// and helpers to place, click and read doors.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "builtin/game/server_layer.h"
#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/doors/doors.h"
#include "testing/source_path.h"
#include "testing/test_server.h"

namespace ashenvael::doors::test {

using qv::ItemStack;
using qv::Vec3s;

inline std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

inline qv::GameSpec game_with(std::vector<qv::ModSpec> extra = {}) {
  qv::GameSpec g{"Ashenvael",
                 "Ashenvael",
                 {{"default", mods_dir() / "default", default_::init}, {"doors", mods_dir() / "doors", init}}};
  for (auto& m : extra) g.mods.push_back(std::move(m));
  return g;
}

inline qv::testing::TestServerOptions world_options(qv::testing::TestServerOptions o = {}) {
  o.builtin_layer = qv::builtin::server_layer_modules();
  return o;
}

// Protection violations as the engine hears of them.
struct Violations {
  std::vector<std::string> names;
};
inline void watch_violations(qv::ModContext& ctx) {
  ctx.on(ctx.server().events().on_protection_violation,
         [](qv::Server& s, Vec3s, const std::string& name) { s.state<Violations>().names.push_back(name); });
}

struct World {
  explicit World(std::vector<qv::ModSpec> extra = {}, qv::testing::TestServerOptions o = {})
      : ts(game_with(extra.empty() ? std::vector<qv::ModSpec>{{"watch", {}, watch_violations}} : std::move(extra)),
           world_options(std::move(o))) {
    const std::string row(9, 's');
    std::string layer;
    for (int i = 0; i < 9; ++i) layer += row + (i < 8 ? "\n" : "");
    ts.set_layers({-4, 0, -4}, {layer}, {{'s', "default:stone"}});
  }
  qv::Server& server() { return ts.server(); }
  qv::ObjectHandle join(const std::string& name) {
    qv::ObjectHandle r = ts.join(name);
    ts.teleport(name, {0.5f, 1, -2.5f});
    return r;
  }
  // Turns the player to look along the horizontal facing (0 +z, 1 +x, 2 -z, 3 -x).
  void face(const std::string& name, int facing) {
    constexpr float kYaw[4] = {0.0f, -std::numbers::pi_v<float> / 2, std::numbers::pi_v<float>,
                               std::numbers::pi_v<float> / 2};
    ts.player(name).set_look_yaw(kYaw[facing]);
    ts.player(name).set_look_vertical(0);
  }
  // The player places the wielded item on the floor at (x, 1, z), looking along `facing`.
  qv::ActionResult place(const std::string& name, const std::string& item, Vec3s pos, int facing = 0) {
    ts.wield(name, item);
    face(name, facing);
    return ts.place(name, pos - Vec3s{0, 1, 0}, pos);
  }
  qv::NodeInfo node(Vec3s pos) { return ts->node_info(pos); }
  long long state(Vec3s pos) {
    const qv::NodeMeta* meta = ts->map().find_meta(pos);
    return meta ? meta->get_int("state") : -1;
  }
  std::string meta(Vec3s pos, const char* key) {
    const qv::NodeMeta* m = ts->map().find_meta(pos);
    return m ? m->get_string(key) : "";
  }
  // The sound names the player heard since the last call.
  std::vector<std::string> sounds(const std::string& name) {
    std::vector<std::string> out;
    for (const auto& e : ts.sounds(name))
      if (e.kind == qv::SoundEvent::Kind::Play && e.spec.name.rfind("doors_", 0) == 0) out.push_back(e.spec.name);
    ts.clear_events(name);
    return out;
  }
  void grant(const std::string& name, const std::string& priv) {
    qv::PrivSet privs = ts->get_player_privs(name);
    privs.insert(priv);
    ts->set_player_privs(name, privs);
  }
  qv::testing::TestServer ts;
};

}  // namespace ashenvael::doors::test
