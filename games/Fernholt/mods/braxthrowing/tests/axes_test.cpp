// Throwing axes: a throw takes one axe from the hand, the axe wounds what is near and comes back
// three times in four, always from a node, never in creative mode.
#include <gtest/gtest.h>

#include "games/Fernholt/mods/braxthrowing/tests/fixture.h"

namespace fernholt::braxthrowing::test {
namespace {

class Axes : public ::testing::Test {
 protected:
  void SetUp() override { w.archer(); }
  ThrowingWorld w;
};

TEST_F(Axes, AThrownAxeFallsBackAsAnItem) {
  w.ts.wield("alice", "braxthrowing:axe_steel 3");
  ASSERT_TRUE(w.ts.use("alice"));
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), "braxthrowing:axe_steel 2");
  EXPECT_EQ(w.entities("braxthrowing:steel_entity").size(), 1u);
  // A wall deep enough that a step of the flight lands in it (a thinner one may be passed over).
  const std::string wall = "sssss\nsssss\nsssss\nsssss";
  w.ts.set_layers({-2, 0, 14}, {wall, wall, wall}, {{'s', "default:stone"}});
  w.ts.step(2, 0.05f);
  EXPECT_TRUE(w.entities("braxthrowing:steel_entity").empty());
  const auto drops = w.dropped();
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].first, "braxthrowing:axe_steel");
  EXPECT_LT(drops[0].second.z, 14);
}

TEST_F(Axes, FromCreaturesOnlyThreeInFourComeBackOncePerThrow) {
  std::vector<int64_t> draws{1, 2, 3, 4};
  size_t next = 0;
  w.state().random = [&](int64_t, int64_t) { return draws[next++ % draws.size()]; };
  int back = 0;
  for (int i = 0; i < 4; ++i) {
    const qv::ObjectHandle t1 = add_target(w.server(), {0.5f, 1, 10}), t2 = add_target(w.server(), {-0.5f, 1, 10});
    spawn_projectile(w.server(), {0, 1, 10}, "braxthrowing:dwarf_entity", w.ts.ref("alice"), {}, {}, 0);
    w.ts.step(0.3, 0.05f);
    EXPECT_EQ(w.hits().count_on(t1), 1);
    EXPECT_EQ(w.hits().count_on(t2), 1);
    back = w.dropped_count("braxthrowing:axe_dwarf");
    w.server().objects().remove(t1);
    w.server().objects().remove(t2);
  }
  EXPECT_EQ(back, 3);
  EXPECT_EQ(next, 4u);
  for (const auto& h : w.hits().hits) EXPECT_EQ(h.damage, 12);
}

TEST_F(Axes, AnAxeThatCannotSpawnStaysInHand) {
  w.ts.teleport("alice", {0, static_cast<float>(qv::kWorldMax), 0});
  w.ts.wield("alice", "braxthrowing:axe_elf");
  w.ts.use("alice");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), "braxthrowing:axe_elf");
}

TEST(AxesCreative, NeitherTakenNorDroppedBack) {
  ThrowingWorld w({.settings = {{"creative_mode", "true"}}});
  w.archer();
  w.ts.wield("alice", "braxthrowing:axe_galvorn");
  w.ts.use("alice");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), "braxthrowing:axe_galvorn");
  // A wall deep enough that a step of the flight lands in it (a thinner one may be passed over).
  const std::string wall = "sssss\nsssss\nsssss\nsssss";
  w.ts.set_layers({-2, 0, 14}, {wall, wall, wall}, {{'s', "default:stone"}});
  w.ts.step(2, 0.05f);
  EXPECT_TRUE(w.entities("braxthrowing:galvorn_entity").empty());
  EXPECT_TRUE(w.dropped().empty());
}

TEST(AxesCatalogue, NamesRecipesAndModel) {
  ThrowingWorld w;
  EXPECT_EQ(w.reg().item("braxthrowing:axe_dwarf")->description, "Dwarvern Throwing Axe");
  EXPECT_EQ(w.reg().item("braxthrowing:axe_elf")->inventory_image, "braxthrowing_axe_elf_inv.png");
  const std::string s = "default:stick";
  auto craft = [&](std::vector<std::vector<std::string>> rows) {
    std::vector<ItemStack> grid(9);
    for (size_t r = 0; r < 3; ++r)
      for (size_t c = 0; c < 2; ++c)
        if (!rows[r][c].empty()) grid[r * 3 + c] = ItemStack(rows[r][c]);
    auto res = w.server().crafts().get_craft_result(w.reg(), qv::CraftMethod::Normal, 3, grid);
    return res.ok ? res.output.to_string() : "";
  };
  EXPECT_EQ(craft({{"default:steel_ingot", s}, {"braxores:mithril_ingot", s}, {"", s}}), "");  // no mithril here
  EXPECT_EQ(craft({{"default:steel_ingot", s}, {"default:steel_ingot", s}, {"", s}}), "braxthrowing:axe_steel 4");
  EXPECT_EQ(axe_model().size(), 8u);
  EXPECT_EQ(arrow_model().size(), 11u);
  for (const qv::Box& b : arrow_model()) {
    EXPECT_GE(b.x1, -0.5f);
    EXPECT_LE(b.x2, 0.5f);
  }
}

}  // namespace
}  // namespace fernholt::braxthrowing::test
