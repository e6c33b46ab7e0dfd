// A test world with the realm mod and the mods it loads after.
#pragma once

#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/quivra_mapgen/quivra_mapgen.h"
#include "games/Ashenvael/mods/stairs/stairs.h"
#include "games/Ashenvael/mods/timed_effects/timed_effects.h"
#include "games/Ashenvael/mods/wildgrowth/wildgrowth.h"

namespace ashenvael::quivra_mapgen::test {

inline std::filesystem::path mods_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path(); }

// The realm's mods in the game's order; `before` mods load ahead of the realm (stand-ins of
// mods that register biomes or decorations), `after` ones behind it.
inline std::vector<qv::ModSpec> realm_mods(std::vector<qv::ModSpec> before = {}, std::vector<qv::ModSpec> after = {}) {
  std::vector<qv::ModSpec> mods = {{"stairs", mods_dir() / "stairs", stairs::init},
                                   {"timed_effects", mods_dir() / "timed_effects", timed_effects::init},
                                   {"wildgrowth", mods_dir() / "wildgrowth", wildgrowth::init}};
  for (auto& m : before) mods.push_back(std::move(m));
  mods.push_back({"quivra_mapgen", mods_dir() / "quivra_mapgen", init});
  for (auto& m : after) mods.push_back(std::move(m));
  return mods;
}

struct RealmWorld : default_::test::World {
  explicit RealmWorld(qv::testing::TestServerOptions o = {}, std::vector<qv::ModSpec> before = {},
                      std::vector<qv::ModSpec> after = {})
      : World(realm_mods(std::move(before), std::move(after)), std::move(o)) {}
};

// Dropped stacks naming the item.
inline int dropped(RealmWorld& w, const std::string& item) {
  int n = 0;
  for (qv::ObjectHandle h : w.server().objects().all_objects()) {
    auto* e = w.server().objects().get_entity(h);
    if (e && e->name() == "__builtin:item" && e->last_staticdata().find(item) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace ashenvael::quivra_mapgen::test
