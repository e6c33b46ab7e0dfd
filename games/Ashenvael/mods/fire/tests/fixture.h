// A test world with the base mod and fire (plus optional test mods after them), a player near
// the origin at noon, and helpers to read what the player heard.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/fire/fire.h"
#include "testing/source_path.h"

namespace ashenvael::fire::test {

inline qv::ModSpec fire_mod() {
  return {"fire", qv::testing::source_path(__FILE__).parent_path().parent_path(), init};
}

using SettingList = std::vector<std::pair<std::string, std::string>>;

struct FireWorld : default_::test::World {
  FireWorld() : FireWorld(SettingList{}) {}
  explicit FireWorld(SettingList settings, std::vector<qv::ModSpec> extra = {})
      : World(with_fire(std::move(extra)), options(std::move(settings))) {
    join_near_origin();
  }
  static std::vector<qv::ModSpec> with_fire(std::vector<qv::ModSpec> extra) {
    extra.insert(extra.begin(), fire_mod());
    return extra;
  }
  static qv::testing::TestServerOptions options(std::vector<std::pair<std::string, std::string>> settings) {
    qv::testing::TestServerOptions o;
    o.settings = std::move(settings);
    return o;
  }
  // Names of the sounds alice was sent of this kind, in order ("play x (looped)" marks loops).
  std::vector<std::string> heard(qv::SoundEvent::Kind kind = qv::SoundEvent::Kind::Play) {
    std::vector<std::string> out;
    for (const auto& s : ts.sounds("alice"))
      if (s.kind == kind) out.push_back(s.spec.name + (s.params.loop ? " (looped)" : ""));
    return out;
  }
  bool heard_sound(const std::string& name) {
    auto all = heard();
    return std::find(all.begin(), all.end(), name) != all.end();
  }
  int count(const std::string& node, qv::Vec3s min, qv::Vec3s max) {
    int n = 0;
    for (int z = min.z; z <= max.z; ++z)
      for (int y = min.y; y <= max.y; ++y)
        for (int x = min.x; x <= max.x; ++x) n += ts.node({x, y, z}) == node;
    return n;
  }
  void protect_everything() {
    ts->protection().add_check([](qv::Vec3s, const std::string&) { return std::optional<bool>(true); });
  }
};

}  // namespace ashenvael::fire::test
