// A Fernholt world with the base mod, stairs and the metals mod; `extra` test mods load after them.
#pragma once

#include "games/Fernholt/mods/braxores/braxores.h"
#include "games/Fernholt/mods/default/tests/fixture.h"
#include "games/Fernholt/mods/stairs/stairs.h"

namespace fernholt::braxores::test {

inline std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

inline std::vector<qv::ModSpec> metals_mods(std::vector<qv::ModSpec> extra = {}) {
  std::vector<qv::ModSpec> mods{{"stairs", mods_dir() / "stairs", stairs::init},
                                {"braxores", mods_dir() / "braxores", init}};
  for (auto& m : extra) mods.push_back(std::move(m));
  return mods;
}

// The creative-mode hand of the player mod: every rating of its groups in 0.5 s up to level 3,
// reach 10; the only digger of `creative` nodes.
inline qv::ModSpec creative_hand_stand_in() {
  return {"creative_hand", {}, [](qv::ModContext& ctx) {
            ctx.registry().override_item("", [](qv::ItemDef& hand) {
              qv::GroupCap all{.times = {{1, 0.5f}, {2, 0.5f}, {3, 0.5f}}, .uses = 0, .maxlevel = 3};
              hand.range = 10;
              hand.tool_capabilities->groupcaps.clear();
              for (const char* g : {"crumbly", "cracky", "snappy", "choppy", "oddly_breakable_by_hand", "creative"})
                hand.tool_capabilities->groupcaps[g] = all;
              hand.tool_capabilities->damage_groups = {{"fleshy", 10}};
            });
          }};
}

struct MetalsWorld : default_::test::World {
  explicit MetalsWorld(std::vector<qv::ModSpec> extra = {}, qv::testing::TestServerOptions o = {})
      : World(metals_mods(std::move(extra)), std::move(o)) {}
};

}  // namespace fernholt::braxores::test
