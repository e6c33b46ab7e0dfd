// The cauldron: filled by a water bucket, three draws of bottles or glasses, refusals.
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxpotion/braxpotion.h"
#include "games/Fernholt/mods/braxthrowing/braxthrowing.h"
#include "games/Fernholt/mods/default/tests/fixture.h"
#include "games/Fernholt/mods/vessels/vessels.h"

namespace fernholt::braxpotion {
namespace {

using qv::ItemStack;
using qv::Vec3s;

inline std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

// The buckets of the bucket mod, by name.
qv::ModSpec buckets_stand_in() {
  return {"testbuckets", {}, [](qv::ModContext& ctx) {
            for (const char* n : {":bucket:bucket_water", ":bucket:bucket_empty"})
              ctx.registry().register_craftitem(n, {.description = n, .stack_max = 1});
          }};
}

struct Cauldron : ::testing::Test {
  Cauldron()
      : w({{"vessels", mods_dir() / "vessels", vessels::init},
           buckets_stand_in(),
           {"braxthrowing", mods_dir() / "braxthrowing", braxthrowing::init},
           {"braxpotion", mods_dir() / "braxpotion", init}}) {
    w.join_near_origin("alice");
    // The filling test relies on this empty start; the test of refused draws replaces the node
    // with a full one.
    w.ts->set_node(kAt, {"braxpotion:cauldron_empty"});
  }
  qv::PlayerObject& alice() { return w.ts.player("alice"); }
  // Counts items over all stacks of the main list, so a result is found in whichever slot it
  // landed.
  int in_main(const char* item) { return alice().inventory().get_list("main")->count_item(item); }
  static constexpr Vec3s kAt{0, 0, 0};
  default_::test::World w;
};

TEST_F(Cauldron, ABucketFillsItAndThreeDrawsEmptyIt) {
  w.ts.wield("alice", "vessels:glass_bottle");
  w.ts.rightclick("alice", kAt);
  EXPECT_EQ(w.ts.node(kAt), "braxpotion:cauldron_empty") << "a bottle does not fill it";
  w.ts.wield("alice", "bucket:bucket_water");
  w.ts.rightclick("alice", kAt);
  EXPECT_EQ(w.ts.node(kAt), "braxpotion:cauldron_full");
  EXPECT_EQ(alice().get_wielded_item().name, "bucket:bucket_empty");
  // Bottle punches and a glass use in any mix: three vessels of water, then empty.
  const char* levels[] = {"braxpotion:cauldron_two_third_full", "braxpotion:cauldron_one_third_full",
                          "braxpotion:cauldron_empty"};
  for (int i = 0; i < 3; ++i) {
    // The middle draw uses a glass, which shows that both vessels lower the same level.
    if (i == 1) {
      w.ts.wield("alice", "vessels:drinking_glass 2");
      // The second position is the one next to the face pointed at, so one step up in y means the
      // top face.
      w.ts.use("alice", qv::PointedThing::node(kAt, kAt + Vec3s{0, 1, 0}));
      EXPECT_EQ(alice().get_wielded_item().count, 1);
    } else {
      // The hand is set to 5 afresh for each bottle draw, which is why 4 remain both times.
      w.ts.wield("alice", "vessels:glass_bottle 5");
      w.ts.punch_node("alice", kAt);
      EXPECT_EQ(alice().get_wielded_item().count, 4);
    }
    EXPECT_EQ(w.ts.node(kAt), levels[i]);
  }
  // Draws 1 and 3 gave bottles and draw 2 gave the glass.
  EXPECT_EQ(in_main("braxpotion:glass_bottle_water"), 2);
  EXPECT_EQ(in_main("braxpotion:drinking_glass_water"), 1);
  w.ts.wield("alice", "vessels:glass_bottle 5");
  w.ts.punch_node("alice", kAt);
  EXPECT_EQ(in_main("braxpotion:glass_bottle_water"), 2) << "nothing from an empty cauldron";
}

TEST_F(Cauldron, DrawsWithoutRoomLoseTheWaterAndFromTheSideDrawNothing) {
  w.ts->set_node(kAt, {"braxpotion:cauldron_full"});
  w.ts.wield("alice", "vessels:drinking_glass 2");
  // One step along x points at a side face.
  w.ts.use("alice", qv::PointedThing::node(kAt, kAt + Vec3s{1, 0, 0}));
  EXPECT_EQ(w.ts.node(kAt), "braxpotion:cauldron_full") << "the side face draws nothing";
  // A full "main": each draw lowers the cauldron and gives nothing; the bottle stays in the hand,
  // the glass is taken.
  for (int i = 1; i < 32; ++i) alice().inventory().set_stack("main", i, ItemStack("default:dirt", 99));
  // Both cases share one cauldron, so their order matters: the bottle takes it from full to two
  // thirds and the glass from there to one third.
  const struct {
    const char* held;
    const char* level_after;
    int held_after;
  } cases[] = {{"vessels:glass_bottle 2", "braxpotion:cauldron_two_third_full", 2},
               {"vessels:drinking_glass 2", "braxpotion:cauldron_one_third_full", 1}};
  for (const auto& c : cases) {
    // Two are held so that the hand slot stays occupied after a glass is taken; with a single one
    // the slot would become free and the filled glass could have room.
    w.ts.wield("alice", c.held);
    // Picks the gesture by the item name: a glass is used on the top face, a bottle punches.
    if (std::string_view(c.held).find("drinking") != std::string_view::npos)
      w.ts.use("alice", qv::PointedThing::node(kAt, kAt + Vec3s{0, 1, 0}));
    else
      w.ts.punch_node("alice", kAt);
    EXPECT_EQ(w.ts.node(kAt), c.level_after) << c.held;
    EXPECT_EQ(alice().get_wielded_item().count, c.held_after) << c.held;
    // Both counts are added, so water of either kind turning up in the inventory fails the case.
    EXPECT_EQ(in_main("braxpotion:glass_bottle_water") + in_main("braxpotion:drinking_glass_water"), 0) << c.held;
  }
}

TEST_F(Cauldron, AnyTwoVesselsMakeGlassFragments) {
  // The second pair mixes a potion with an empty glass, so the recipe cannot depend on two equal
  // items.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"braxpotion:glass_bottle_water", "braxpotion:glass_bottle_water"},
      {"braxpotion:miruvor_power1", "vessels:drinking_glass"}};
  for (const auto& [a, b] : pairs) {
    auto r = w.ts->crafts().get_craft_result(w.reg(), qv::CraftMethod::Normal, 3, {ItemStack(a, 1), ItemStack(b, 1)});
    EXPECT_EQ(r.output.name, "vessels:glass_fragments") << a << " + " << b;
  }
  // Cooking the fragments closes the loop, since broken vessels can become glass again.
  auto cooked =
      w.ts->crafts().get_craft_result(w.reg(), qv::CraftMethod::Cooking, 1, {ItemStack("vessels:glass_fragments", 1)});
  EXPECT_EQ(cooked.output.name, "default:glass");
}

}  // namespace
}  // namespace fernholt::braxpotion
