// Planting through the server loop: where seeds are refused, the refill of an emptied slot,
// cocoa beans on jungle trunks, the trellis and grapes.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/farming/tests/fixture.h"

namespace ashenvael::farming::test {
namespace {

using qv::PointedThing;
using qv::Vec3s;

// Plants from a stack of three in a fresh world per case and checks the node and the stack
// together: a planted seed costs one and leaves 2, and a refusal leaves all 3. Only the top face
// of soil, with free space above and no protection, accepts the seed.
TEST(Seeds, WherePlantingIsRefused) {
  struct Case {
    const char* what;
    const char* ground;  // at the origin
    const char* above;   // at (0, 1, 0), "" = air
    Vec3s face;          // the pointed face's cell
    bool protect;
    const char* planted;  // what stands at (0, 1, 0) afterwards
  } cases[] = {
      {"dry soil", "farming:soil", "", {0, 1, 0}, false, "farming:wheat_1"},
      {"wet soil", "farming:soil_wet", "", {0, 1, 0}, false, "farming:wheat_1"},
      {"a side face of soil", "farming:soil", "", {1, 0, 0}, false, "air"},
      {"dirt", "default:dirt", "", {0, 1, 0}, false, "air"},
      {"stone", "default:stone", "", {0, 1, 0}, false, "air"},
      {"under a crop stage", "farming:soil", "farming:carrot_3", {0, 1, 0}, false, "farming:carrot_3"},
      {"a protected place", "farming:soil", "", {0, 1, 0}, true, "air"},
  };
  for (const Case& c : cases) {
    FarmWorld w;
    // The check answers true for any position and any player, so the whole world counts as
    // protected.
    if (c.protect)
      w.ts->protection().add_check([](Vec3s, const std::string&) { return std::optional<bool>(true); });
    w.ts.set_layers({0, 0, 0}, {"g"}, {{'g', c.ground}});
    if (*c.above) w.ts.set_layers({0, 1, 0}, {"a"}, {{'a', c.above}});
    w.ts.wield("alice", "farming:seed_wheat 3");
    w.ts.place("alice", {0, 0, 0}, c.face);
    EXPECT_EQ(w.ts.node({0, 1, 0}), c.planted) << c.what;
    const bool planted = std::string(c.planted) == "farming:wheat_1";
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, planted ? 2 : 3) << c.what;
    if (planted) {
      EXPECT_EQ(w.ts->node_info({0, 1, 0}).param2, 1) << c.what;
    }
  }
}

// The ground here has a content id without a registered definition, and planting on it has to end
// in a plain refusal.
TEST(Seeds, AnUnregisteredGroundNodePlantsNothing) {
  FarmWorld w;
  w.server().map().set_node({0, 0, 0}, qv::Node{qv::kContentUnknown});
  w.ts.wield("alice", "farming:seed_wheat");
  w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(w.ts.node({0, 1, 0}), "air");
}

// In creative mode the single seed stays in the hand after planting, so no refill is due either.
TEST(Seeds, CreativeModeKeepsTheStack) {
  FarmWorld w(SettingList{{"creative_mode", "true"}});
  w.field();
  w.ts.wield("alice", "farming:seed_wheat");
  w.main().set_stack(5, qv::ItemStack("farming:seed_wheat", 4));
  w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
  // Waits past the delay of the refill, so that a stack moved by mistake would show in slots 0 and
  // 5.
  w.ts.step(0.3);
  EXPECT_EQ(w.ts.node({0, 1, 0}), "farming:wheat_1");
  EXPECT_EQ(w.main().get_stack(0).count, 1);
  EXPECT_EQ(w.main().get_stack(5).count, 4);
}

// Planting the last seed empties the slot at once, and the refill comes later in a step of its
// own. It moves the whole stack of 4 out of slot 5 and does not copy it.
TEST(Seeds, TheLastSeedIsRefilledFromAnotherStackAfterATenthOfASecond) {
  FarmWorld w;
  w.field();
  w.ts.wield("alice", "farming:seed_wheat");
  w.main().set_stack(5, qv::ItemStack("farming:seed_wheat", 4));
  w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
  EXPECT_TRUE(w.main().get_stack(0).empty());
  w.ts.step(0.2);
  EXPECT_EQ(w.main().get_stack(0).to_string(), "farming:seed_wheat 4");
  EXPECT_TRUE(w.main().get_stack(5).empty());
}

// The refill must look at the slot again when its delay is over. Something else has been put there
// by then, so the stick stays and the two carrots are not moved.
TEST(Seeds, ARefillFindsNothingWhenTheSlotWasFilledOrNoStackIsLeft) {
  FarmWorld w;
  w.field();
  w.ts.wield("alice", "farming:carrot");
  w.main().set_stack(6, qv::ItemStack("farming:carrot", 2));
  w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
  w.main().set_stack(0, qv::ItemStack("default:stick"));  // filled meanwhile
  w.ts.step(0.2);
  EXPECT_EQ(w.main().get_stack(0).name, "default:stick");
  EXPECT_EQ(w.main().get_stack(6).count, 2);
}

// The pod replaces whatever stood in front of the face; only a protected place refuses it.
TEST(Cocoa, BeansSetAPodOnAnyFaceOfAJungleTrunkOnly) {
  struct Case {
    const char* what;
    const char* target;
    Vec3s above;
    const char* in_front;  // what stands in front of the face first
    bool protect;
    bool set;
  } cases[] = {
      {"the side of a trunk", "default:jungletree", {1, 1, 0}, "", false, true},
      {"the top of a trunk", "default:jungletree", {0, 2, 0}, "", false, true},
      {"an apple trunk", "default:tree", {1, 1, 0}, "", false, false},
      {"a trunk with stone in front", "default:jungletree", {1, 1, 0}, "default:stone", false, true},
      {"a trunk with a wall torch in front", "default:jungletree", {1, 1, 0}, "default:torch_wall", false, true},
      {"a trunk in a protected place", "default:jungletree", {1, 1, 0}, "", true, false},
  };
  for (const Case& c : cases) {
    FarmWorld w;
    w.ts.set_layers({0, 1, 0}, {"t"}, {{'t', c.target}});
    if (*c.in_front) w.ts.set_layers(c.above, {"x"}, {{'x', c.in_front}});
    if (c.protect)
      w.ts->protection().add_check([](Vec3s, const std::string&) { return std::optional<bool>(true); });
    w.ts.wield("alice", "farming:cocoa_beans 2");
    w.ts.place("alice", {0, 1, 0}, c.above);
    // Compares whether a pod stands there with whether one should, so one line covers both the
    // accepted and the refused cases. The stack below must agree, dropping from 2 to 1 only when a
    // pod was set.
    EXPECT_EQ(w.ts.node(c.above) == "farming:cocoa_1", c.set) << c.what;
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, c.set ? 1 : 2) << c.what;
  }
}

// The row places the trunk at x 0 and the pod beside it at x 1, with no field laid out. Reaching
// the third stage shows that the pod does not need the wet soil that wheat waits for.
TEST(Cocoa, APodGrowsBesideATrunkWithoutSoil) {
  FarmWorld w;
  w.ts.set_layers({0, 1, 0}, {"tc"}, {{'t', "default:jungletree"}, {'c', "farming:cocoa_1"}});
  for (int i = 0; i < 20 && w.ts.node({1, 1, 0}) != "farming:cocoa_3"; ++i) {
    w.ts->set_time_of_day(0.5f);
    w.ts.step(200, 1.0f);
  }
  EXPECT_EQ(w.ts.node({1, 1, 0}), "farming:cocoa_3");
}

// Grapes are used on the trellis itself and replace it in its own cell, not in the cell above that
// was pointed at. Digging the vine then returns the trellis, so it is not lost.
TEST(Grapes, ATrellisOnSoilTakesGrapesThatGiveItBack) {
  FarmWorld w;
  w.field();
  w.ts.wield("alice", "farming:trellis 2");
  w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
  ASSERT_EQ(w.ts.node({0, 1, 0}), "farming:trellis");
  w.ts.wield("alice", "farming:grapes");
  w.ts.place("alice", {0, 1, 0}, {0, 2, 0});
  EXPECT_EQ(w.ts.node({0, 1, 0}), "farming:grapes_1");
  // The trellis left over from the stack of 2 was replaced in the hand by the grapes, and now the
  // hand is emptied too. The one trellis counted below therefore comes from the dig.
  w.ts.wield("alice", "");
  ASSERT_TRUE(w.ts.dig("alice", {0, 1, 0}));
  EXPECT_EQ(w.count("farming:trellis"), 1);
}

// The trellis needs soil below it and also free space above its own cell. In the last case the
// soil is right, but stone at y 2 sits on top of the cell at y 1, and that alone has to refuse it.
TEST(Grapes, ATrellisIsRefusedOnDirtAndUnderABlock) {
  struct Case {
    const char* what;
    const char* ground;
    bool block_above;
  } cases[] = {{"dirt", "default:dirt", false}, {"stone", "default:stone", false}, {"soil under a block", "farming:soil", true}};
  for (const Case& c : cases) {
    FarmWorld w;
    w.ts.set_layers({0, 0, 0}, {"g"}, {{'g', c.ground}});
    if (c.block_above) w.ts.set_layers({0, 2, 0}, {"s"}, {{'s', "default:stone"}});
    w.ts.wield("alice", "farming:trellis");
    w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(w.ts.node({0, 1, 0}), "air") << c.what;
  }
}

}  // namespace
}  // namespace ashenvael::farming::test
