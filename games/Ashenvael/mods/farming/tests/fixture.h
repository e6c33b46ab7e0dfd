// A test world with the base mod, dye, wool and farming, a player near the origin at noon, and
// field fixtures: wet soil over enclosed water with crops on top.
#pragma once

#include <string>
#include <vector>

#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/dye/dye.h"
#include "games/Ashenvael/mods/farming/farming.h"
#include "games/Ashenvael/mods/wool/wool.h"

namespace ashenvael::farming::test {

inline std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

inline std::vector<qv::ModSpec> farming_mods(std::vector<qv::ModSpec> extra = {}) {
  std::vector<qv::ModSpec> mods{{"dye", mods_dir() / "dye", dye::init},
                                {"wool", mods_dir() / "wool", wool::init},
                                {"farming", mods_dir() / "farming", init}};
  for (auto& m : extra) mods.push_back(std::move(m));
  return mods;
}

using SettingList = std::vector<std::pair<std::string, std::string>>;

struct FarmWorld : default_::test::World {
  explicit FarmWorld(SettingList settings = {}, std::vector<qv::ModSpec> extra = {})
      : World(farming_mods(std::move(extra)), options(std::move(settings))) {
    join_near_origin();
  }
  static qv::testing::TestServerOptions options(SettingList settings) {
    qv::testing::TestServerOptions o;
    o.settings = std::move(settings);
    return o;
  }
  // A 3×3 patch of wet soil at y 0 over a stone basin holding water at (0, -1, 0); `crop` on
  // the centre at y 1 (none when empty).
  void field(const std::string& crop = "") {
    ts.set_layers({-1, -2, -1}, {"sss\nsss\nsss", "sss\nsws\nsss", "ttt\nttt\nttt"},
                  {{'s', "default:stone"}, {'w', "default:water_source"}, {'t', "farming:soil_wet"}});
    if (!crop.empty()) ts.set_layers({0, 1, 0}, {"c"}, {{'c', crop}});
  }
  qv::InventoryList& main(const std::string& who = "alice") { return *ts.player(who).inventory().get_list("main"); }
  int count(const std::string& item, const std::string& who = "alice") { return main(who).count_item(item); }
};

}  // namespace ashenvael::farming::test
