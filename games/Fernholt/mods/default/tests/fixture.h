// A test world running the server layer and Fernholt's base mod (plus optional test mods after it).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "builtin/game/item_entity.h"
#include "builtin/game/server_layer.h"
#include "engine/mapgen/generation_queue.h"
#include "games/Fernholt/mods/default/default.h"
#include "testing/source_path.h"
#include "testing/test_server.h"

namespace fernholt::default_::test {

inline std::filesystem::path mod_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path(); }

// The base mod switches an empty ("singlenode") world to "v7"; tests that build their own
// fixtures switch it back before the first chunk.
inline qv::ModSpec keep_empty_world() {
  return {"empty_world", {}, [](qv::ModContext& ctx) {
            ctx.server().generation_queue().settings().set("mg_name", "singlenode", true);
          }};
}

inline qv::GameSpec game_with(std::vector<qv::ModSpec> extra = {}, bool empty_world = true) {
  qv::GameSpec g{"Fernholt", "Fernholt", {{"default", mod_dir(), init}}};
  if (empty_world) g.mods.push_back(keep_empty_world());
  for (auto& m : extra) g.mods.push_back(std::move(m));
  return g;
}

inline qv::testing::TestServerOptions world_options(qv::testing::TestServerOptions o = {}) {
  o.builtin_layer = qv::builtin::server_layer_modules();
  return o;
}

// A server with the base mod on an empty world; `extra` mods load after it.
struct World {
  explicit World(std::vector<qv::ModSpec> extra = {}, qv::testing::TestServerOptions o = {}, bool empty_world = true)
      : ts(game_with(std::move(extra), empty_world), world_options(std::move(o))) {}
  qv::Server& server() { return ts.server(); }
  qv::Registry& reg() { return ts->registry(); }
  // A player standing near the origin at noon, so light and reach tests work.
  qv::ObjectHandle join_near_origin(const std::string& name = "alice") {
    qv::ObjectHandle r = ts.join(name);
    ts.teleport(name, {0.5f, 1, -2});
    ts->set_time_of_day(0.5f);
    return r;
  }
  qv::testing::TestServer ts;
};

// How many of the item lie about as dropped items.
inline int dropped_items(World& w, const std::string& item) {
  int n = 0;
  for (qv::ObjectHandle h : w.ts->objects().all_objects())
    if (auto* e = qv::builtin::item_entity(w.server(), h)) {
      const ItemStack st = ItemStack::from_string(w.reg(), e->itemstring);
      if (st.name == item) n += st.count;
    }
  return n;
}

// A mod that protects every node with x ≥ 3 against "bob".
inline qv::ModSpec guard_for_bob() {
  return {"guard", {}, [](qv::ModContext& ctx) {
            ctx.server().protection().add_check([](Vec3s pos, const std::string& name) -> std::optional<bool> {
              if (pos.x >= 3 && name == "bob") return true;
              return std::nullopt;
            });
          }};
}

}  // namespace fernholt::default_::test
