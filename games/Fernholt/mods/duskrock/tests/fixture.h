// Test worlds of the stone and building mod: the base mod, stairs, farming and duskrock, plus
// optional test mods after them; and a world shared by the tests of one suite.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "games/Fernholt/mods/default/tests/fixture.h"
#include "games/Fernholt/mods/duskrock/duskrock.h"
#include "games/Fernholt/mods/farming/farming.h"
#include "games/Fernholt/mods/stairs/stairs.h"

namespace fernholt::duskrock::test {

inline std::vector<qv::ModSpec> mods(std::vector<qv::ModSpec> extra = {}) {
  std::vector<qv::ModSpec> m{{"stairs", {}, stairs::init}, {"farming", {}, farming::init}, {"duskrock", {}, init}};
  for (auto& e : extra) m.push_back(std::move(e));
  return m;
}

// One world for every test of the suite (its tests only read definitions and craft).
class SharedWorld : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { world_ = new default_::test::World(mods()); }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }
  static inline default_::test::World* world_ = nullptr;
  qv::Server& s() { return world_->server(); }
};

}  // namespace fernholt::duskrock::test
