// A Fernholt test world with the creature framework, the achievements core and `braxmobs`, the
// framework's test kinds and a stone floor at y = 0 (x and z from -12 to 12) at noon. `more`
// registers a test's own content after `braxmobs`.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fs.h"
#include "engine/core/serialize.h"
#include "games/Fernholt/mods/braxachievements/braxachievements.h"
#include "games/Fernholt/mods/braxmobs/braxmobs.h"
#include "games/Fernholt/mods/default/default.h"
#include "games/Fernholt/mods/mobs/tests/fixture.h"

namespace fernholt::braxmobs::test {

inline qv::ModSpec braxmobs_mod() {
  return {"braxmobs", qv::testing::source_path(__FILE__).parent_path().parent_path(), init};
}
inline qv::ModSpec achievements_mod() {
  return {"braxachievements", qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path() /
                                  "braxachievements",
          braxachievements::init};
}

struct PeoplesWorld : mobs::test::CreatureWorld {
  explicit PeoplesWorld(std::function<void(qv::ModContext&)> more = {}, mobs::test::SettingList settings = {})
      : CreatureWorld(Shared{std::make_shared<mobs::test::Adjustments>()}, std::move(settings), std::move(more),
                      {achievements_mod(), braxmobs_mod()}) {}
  BraxmobsState& st() { return state(server()); }
  std::filesystem::path guard_file() { return server().world_path() / default_::kSaveDir / kGuardFile; }
  // Stops the server, writes the guard file (none: removes it) and starts again.
  bool restart_with_guard_file(const std::optional<std::string>& text) {
    const std::filesystem::path path = guard_file();
    ts.stop();
    std::filesystem::remove(path);
    if (text && !(qv::make_dirs(path.parent_path()) && qv::atomic_write_file(path, *text))) return false;
    return ts.restart();
  }
  qv::Value saved_guards() {
    auto text = qv::read_file(guard_file());
    auto r = text ? qv::deserialize(*text) : qv::DeserializeResult{};
    return r.ok() ? *r.value : qv::Value();
  }
  // Gives the connected player a food bag of 8 slots holding these items.
  void fill_food_bag(const std::string& player, const std::vector<std::string>& items) {
    qv::Inventory& inv = ts.player(player).inventory();
    inv.set_size(kFoodBag, 8);
    for (const auto& i : items) inv.add_item(reg(), kFoodBag, qv::ItemStack::from_string(reg(), i));
  }
};

}  // namespace fernholt::braxmobs::test
