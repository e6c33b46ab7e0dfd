// A Fernholt test world with the base mod and `braxclasses`, and helpers to give players races.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "games/Fernholt/mods/braxarmor/braxarmor.h"
#include "games/Fernholt/mods/braxclasses/braxclasses.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::braxclasses::test {

// Climbs three levels from this file's own path, from tests/fixture.h through tests and
// braxclasses to mods, then enters the sibling folder. Moving this file to another depth breaks
// the path.
inline qv::ModSpec braxarmor_mod() {
  return {"braxarmor", qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path() / "braxarmor",
          braxarmor::init};
}

inline qv::ModSpec braxclasses_mod() {
  return {"braxclasses", qv::testing::source_path(__FILE__).parent_path().parent_path(), init};
}

struct RaceWorld : default_::test::World {
  explicit RaceWorld(std::vector<qv::ModSpec> extra = {}, qv::testing::TestServerOptions o = {})
      : World(with_braxclasses(std::move(extra)), std::move(o)) {}
  static std::vector<qv::ModSpec> with_braxclasses(std::vector<qv::ModSpec> extra) {
    // Both inserts go to the front, so the one made last loads first: the result is braxarmor,
    // braxclasses, then whatever the test passed in `extra`, in its given order.
    extra.insert(extra.begin(), braxclasses_mod());
    extra.insert(extra.begin(), braxarmor_mod());
    return extra;
  }
  // Joins the player and gives exactly these privileges besides the defaults.
  qv::ObjectHandle join_with(const std::string& name, const std::vector<std::string>& privs) {
    qv::ObjectHandle r = ts.join(name);
    set_privs(name, privs);
    return r;
  }
  // Adds to what the player already holds and revokes nothing, so default privileges stay and
  // repeated calls accumulate. The set ignores a name already present.
  void set_privs(const std::string& name, const std::vector<std::string>& privs) {
    qv::PrivSet set = server().get_player_privs(name);
    for (const auto& p : privs) set.insert(p);
    server().set_player_privs(name, set);
  }
  bool holds(const std::string& name, const std::string& priv) { return server().get_player_privs(name).count(priv); }
  // Matches a whole chat line, colour codes included; a fragment of a line is not found.
  bool chat_has(const std::string& name, const std::string& text) {
    auto lines = ts.chat_lines(name);
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
  int chat_count(const std::string& name, const std::string& text) {
    auto lines = ts.chat_lines(name);
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
  }
  // The last form of that name shown to the player ("" when none).
  std::string last_form(const std::string& name, const std::string& formname) {
    // Each matching form overwrites the one before it, so the loop leaves the newest.
    std::string out;
    for (const auto& f : ts.forms(name))
      if (f.formname == formname) out = f.formspec;
    return out;
  }
};

}  // namespace fernholt::braxclasses::test
