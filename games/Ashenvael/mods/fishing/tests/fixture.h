// A test world with the base mod, farming, bucket and fishing, a fishing pool and an operator
// standing beside it at noon.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "games/Ashenvael/mods/bucket/bucket.h"
#include "games/Ashenvael/mods/farming/tests/fixture.h"
#include "games/Ashenvael/mods/fishing/fishing.h"

namespace ashenvael::fishing::test {

using farming::test::SettingList;
using qv::PointedThing;
using qv::Vec3s;

// Lists bucket and fishing, then the extra mods, and hands them to farming_mods, which puts
// together the full list.
inline std::vector<qv::ModSpec> fishing_mods(std::vector<qv::ModSpec> extra = {}) {
  const auto dir = farming::test::mods_dir();
  std::vector<qv::ModSpec> mods{{"bucket", dir / "bucket", bucket::init}, {"fishing", dir / "fishing", init}};
  for (auto& m : extra) mods.push_back(std::move(m));
  return farming::test::farming_mods(std::move(mods));
}

// Every test builds its own world, so changes to settings, prizes or contest do not reach the next
// one. Alice has joined once the constructor returns.
struct FishWorld : default_::test::World {
  explicit FishWorld(SettingList settings = {}, std::vector<qv::ModSpec> extra = {})
      : World(fishing_mods(std::move(extra)), farming::test::FarmWorld::options(std::move(settings))) {
    join("alice");
  }
  void join(const std::string& name) {
    ts.join(name);
    // (0, 1, -1) is the stone rim right beside the source at (0, 0, 0).
    ts.teleport(name, {0, 1, -1});
    ts->set_time_of_day(0.5f);
    // The "server" privilege makes the player an operator. A test that needs an ordinary player
    // must lower the privileges after join().
    ts->set_player_privs(name, {"interact", "shout", "server"});
  }
  // Looks the state up on each call, so it stays right after a restart; a reference kept from
  // before would not.
  FishingSetting& fs() { return ts->state<FishingSetting>(); }
  // Sources at x 0..2, z 0..2 in a stone basin, and a lone source at (-2, 0, 0).
  void pool() {
    // One string is one layer in y, its rows run along z and its letters along x, from (-3, -1,
    // -1). In the row "swswwws" at z 0 the second letter is x -2 and the fourth to sixth are x 0
    // to 2.
    const std::string floor = "sssssss\nsssssss\nsssssss\nsssssss\nsssssss";
    ts.set_layers({-3, -1, -1}, {floor, "sssssss\nswswwws\nssswwws\nssswwws\nsssssss"},
                  {{'s', "default:stone"}, {'w', "default:water_source"}});
  }
  void hold(const std::string& pole, const std::string& bait, const std::string& who = "alice") {
    auto& main = *ts.player(who).inventory().get_list("main");
    // Text that cannot be parsed becomes an empty stack, so a misspelt item shows up as an empty
    // slot and not as an error.
    main.set_stack(0, qv::ItemStack::parse(pole).value_or(qv::ItemStack()));
    main.set_stack(1, qv::ItemStack::parse(bait).value_or(qv::ItemStack()));
    ts.player(who).set_wield_index(0);
  }
  qv::ActionResult cast(Vec3s at, const std::string& who = "alice") {
    // Points at the node from above, as a player does who looks down on the water.
    return ts.use(who, PointedThing::node(at, at + Vec3s{0, 1, 0}));
  }
  std::vector<qv::ObjectHandle> bobbers() {
    std::vector<qv::ObjectHandle> out;
    for (auto h : ts->objects().all_objects())
      if (auto* e = ts->objects().get_entity(h); e && e->name().find("fishing:bobber") != std::string::npos)
        out.push_back(h);
    return out;
  }
  bool said(const std::string& who, const std::string& text) {
    // The text must equal a whole line, and all lines since the last clear_events() count, so an
    // earlier one can satisfy it.
    auto lines = ts.chat_lines(who);
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
  qv::InventoryList& main(const std::string& who = "alice") { return *ts.player(who).inventory().get_list("main"); }
};

}  // namespace ashenvael::fishing::test
