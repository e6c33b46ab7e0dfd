// Casting through the server loop: the refusals, the bobber a cast makes, bait and wear, the
// pole decoration and the bite and catch of a bobber.
#include <gtest/gtest.h>

#include "builtin/game/item_entity.h"
#include "games/Ashenvael/mods/fishing/tests/fixture.h"

namespace ashenvael::fishing::test {
namespace {

// The bobber must rest at 45/64, about 0.703, above y 0. The cast takes one corn of five and wears
// the new pole by one cast's share, 2259 for a pole of 30 uses.
TEST(Cast, APoleAndCornCastAFishBobberAtOpenWater) {
  FishWorld w;
  w.pool();
  w.hold("fishing:pole_wood", "fishing:bait_corn 5");
  ASSERT_TRUE(w.cast({0, 0, 0}));
  auto bobbers = w.bobbers();
  ASSERT_EQ(bobbers.size(), 1u);
  auto* e = w.ts->objects().get_entity(bobbers[0]);
  EXPECT_EQ(e->name(), "fishing:bobber_fish_entity");
  EXPECT_NEAR(e->get_pos().y, 45.0 / 64.0, 0.01);
  EXPECT_EQ(w.main().get_stack(1).count, 4);
  EXPECT_EQ(w.main().get_stack(0).wear, pole_wear_per_cast(30));
  // Other sounds may reach the player as well, so one match anywhere in the list is enough.
  bool heard = false;
  for (const auto& s : w.ts.sounds("alice")) heard = heard || s.spec.name == "fishing_bobber2";
  EXPECT_TRUE(heard);
}

// Each case runs in a fresh world. A refused cast must leave the number of bobbers and the bait
// stack as they were, and say exactly the expected line or nothing at all. The last case casts at
// (1, 0, 0), the very source that already holds the first bobber.
TEST(Cast, Refusals) {
  struct Case {
    const char* what;
    const char* pole;
    const char* bait;  // in the slot after the pole
    Vec3s at;
    bool messages;
    int bobbers_before;  // bobbers cast first at (1, 0, 0), (2, 0, 1)
    const char* message;  // "" = silent
  } cases[] = {
      {"a lone source", "fishing:pole_wood", "fishing:bait_corn 9", {-2, 0, 0}, true, 0, "You don't fishing in a bottle!"},
      {"a lone source, messages off", "fishing:pole_wood", "fishing:bait_corn 9", {-2, 0, 0}, false, 0, ""},
      {"stone", "fishing:pole_wood", "fishing:bait_corn 9", {-1, 0, 0}, true, 0, ""},
      {"a bait ball", "fishing:pole_wood", "fishing:baitball 9", {0, 0, 0}, true, 0, ""},
      {"no bait", "fishing:pole_wood", "", {0, 0, 0}, true, 0, ""},
      {"the wood pole's limit", "fishing:pole_wood", "fishing:bait_corn 9", {0, 0, 2}, true, 2,
       "You don't have mores 2 bobbers!"},
      {"beside another bobber", "fishing:pole_perfect", "fishing:bait_corn 9", {1, 0, 0}, true, 1,
       "Sorry, there is another bobber!"},
  };
  for (const Case& c : cases) {
    FishWorld w;
    w.fs().settings.message = c.messages;
    w.pool();
    // The preparing casts always use corn, whatever bait the case itself tests, because they have
    // to succeed.
    w.hold(c.pole, "fishing:bait_corn 9");
    const Vec3s first[] = {{1, 0, 0}, {2, 0, 1}};
    for (int i = 0; i < c.bobbers_before; ++i) ASSERT_TRUE(w.cast(first[i])) << c.what;
    ASSERT_EQ(static_cast<int>(w.bobbers().size()), c.bobbers_before) << c.what;
    // Slots 0 and 1 are filled again because the preparing casts used up bait: after two of them 7
    // corn would be left, and the comparison with "fishing:bait_corn 9" below would fail.
    w.hold(c.pole, c.bait);
    // Lines sent by the preparing casts are dropped here, so the chat checks see only what the
    // refused cast says.
    w.ts.clear_events("alice");
    w.cast(c.at);
    EXPECT_EQ(static_cast<int>(w.bobbers().size()), c.bobbers_before) << c.what;
    // An empty stack turns into the empty string, so the case without bait compares equal too.
    EXPECT_EQ(w.main().get_stack(1).to_string(), std::string(c.bait)) << c.what;
    auto lines = w.ts.chat_lines("alice");
    if (*c.message) {
      EXPECT_TRUE(w.said("alice", c.message)) << c.what;
    } else {
      EXPECT_TRUE(lines.empty()) << c.what;
    }
  }
}

// Bait is taken from the slot after the pole, and the last slot has none after it. The pole is
// placed by hand here because hold() always uses slots 0 and 1.
TEST(Cast, APoleInTheLastSlotHasNoBait) {
  FishWorld w;
  w.pool();
  auto& main = w.main();
  main.set_stack(main.size() - 1, qv::ItemStack("fishing:pole_wood"));
  w.ts.player("alice").set_wield_index(main.size() - 1);
  w.cast({0, 0, 0});
  EXPECT_TRUE(w.bobbers().empty());
}

// While a contest runs, its bobber_nb is the limit instead of the pole's own. The second cast goes
// to the far corner of the pool, (2, 0, 2), so that the refusal cannot come from a bobber in the
// same place.
TEST(Cast, AContestSetsTheLimitForEveryPole) {
  FishWorld w;
  w.pool();
  w.fs().contest.contest = true;
  w.fs().contest.bobber_nb = 1;
  w.hold("fishing:pole_perfect", "fishing:bait_corn 9");
  ASSERT_TRUE(w.cast({0, 0, 0}));
  w.cast({2, 0, 2});
  EXPECT_EQ(w.bobbers().size(), 1u);
}

// With wear on, 1000 + 2259 = 3259 is expected. With wear off or in creative mode the pole comes
// out with wear 0, not with its old 1000, and only creative mode also spares the bait.
TEST(Cast, WearCreativeAndWaterKinds) {
  struct Case {
    const char* what;
    bool creative;
    bool wear_out;
    const char* water;
    int wear_after;  // of a pole with wear 1000
    int bait_left;
    const char* water_type;
  } cases[] = {
      {"wear on", false, true, "default:water_source", 1000 + 2259, 4, "sea"},
      {"wear off", false, false, "default:river_water_source", 0, 4, "rivers"},
      {"creative", true, true, "default:water_source", 0, 5, "sea"},
  };
  for (const Case& c : cases) {
    // Creative mode is passed as a server setting when the world is built, while wear_out belongs
    // to the mod's own record and can be changed afterwards.
    FishWorld w(SettingList{{"creative_mode", c.creative ? "true" : "false"}});
    w.fs().settings.wear_out = c.wear_out;
    w.pool();
    // Four sources of the tested kind replace one corner of the pool. A single one would not do in
    // a plain basin, since a lone source is refused.
    w.ts.set_layers({0, 0, 0}, {"ww\nww"}, {{'w', c.water}});
    w.hold("fishing:pole_wood 1 1000", "fishing:bait_corn 5");
    ASSERT_TRUE(w.cast({0, 0, 0})) << c.what;
    EXPECT_EQ(w.main().get_stack(0).wear, c.wear_after) << c.what;
    EXPECT_EQ(w.main().get_stack(1).count, c.bait_left) << c.what;
    ASSERT_EQ(w.bobbers().size(), 1u) << c.what;
    auto* e = w.ts->objects().get_entity(w.bobbers()[0]);
    // The bobber keeps its kind of water in its saved data. Searching with the quotes matches the
    // whole value and not a part of a longer word.
    EXPECT_NE(e->last_staticdata().find(std::string("\"") + c.water_type + "\""), std::string::npos) << c.what;
  }
}

// The results fit 65535 / (uses - 1) rounded down: 65535 / 29 = 2259.8 gives 2259, so 29 casts add
// up to 65511 and the next one would pass 65535. For 1 use and for 0 the result is 65534, one
// below the full wear, so neither divides by zero nor breaks a new pole in one cast.
TEST(Poles, WearPerCastIsAWholeNumberBelowBreaking) {
  EXPECT_EQ(pole_wear_per_cast(30), 2259);
  EXPECT_EQ(pole_wear_per_cast(1500), 43);
  EXPECT_EQ(pole_wear_per_cast(1), 65534);
  EXPECT_EQ(pole_wear_per_cast(0), 65534);
}

// Dug, the decoration gives its pole back with the old wear into "main", up to the last wear a
// tool holds; with no room there the pole is lost.
TEST(Poles, ADecorationKeepsThePolesWearAndIsLostToAFullInventory) {
  // 65535 is the highest wear a stack can hold, so that case shows that the pole comes back at the
  // limit instead of counting as broken.
  struct Case {
    int wear;
    bool full;
  } cases[] = {{1234, false}, {65535, false}, {1234, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wear) + (c.full ? " full" : " room"));
    FishWorld w;
    w.ts.set_layers({0, 0, 0}, {"s"}, {{'s', "default:stone"}});
    // The stack text reads name, count, wear, as in "fishing:pole_wood 1 1234".
    w.hold("fishing:pole_wood 1 " + std::to_string(c.wear), "");
    w.ts.player("alice").set_look_yaw(0);  // looking along +z
    ASSERT_TRUE(w.ts.place("alice", {0, 0, 0}, {0, 1, 0}));
    EXPECT_EQ(w.ts.node({0, 1, 0}), "fishing:pole_wood_deco");
    EXPECT_TRUE(w.main().get_stack(0).empty());
    // The list is filled only after the pole was set up, because placing it emptied slot 0 and
    // that slot has to be taken as well.
    if (c.full)
      for (int i = 0; i < w.main().size(); ++i) w.main().set_stack(i, qv::ItemStack("default:dirt", 99));
    // In the full case the hand holds a full stack of dirt, since an empty hand would leave the
    // wielded slot free for the returning pole.
    w.ts.wield("alice", c.full ? "default:dirt 99" : "");
    ASSERT_TRUE(w.ts.dig("alice", {0, 1, 0}));
    w.ts.step(0.1);
    EXPECT_EQ(w.ts.node({0, 1, 0}), "air");
    EXPECT_EQ(w.main().count_item("fishing:pole_wood"), c.full ? 0 : 1);
    // Slot 0 was emptied by the placing and is the first free one, so the returned pole is looked
    // for there.
    if (!c.full) {
      EXPECT_EQ(w.main().get_stack(0).wear, c.wear);
    }
    // Item entities near the dug node are counted to tell a lost pole from a dropped one: even
    // with a full inventory nothing may lie on the ground.
    int dropped = 0;
    for (auto h : w.ts->objects().get_objects_inside_radius({0, 1, 0}, 2))
      if (auto* item = qv::builtin::item_entity(w.server(), h); item && item->itemstring.starts_with("fishing:pole"))
        ++dropped;
    EXPECT_EQ(dropped, 0);
  }
}

// Setting up tests the node ahead only: whatever stands where the pole goes is replaced, a node
// that cannot be built into ahead refuses it, and so does a protected place.
TEST(Poles, SettingUpADecorationTestsOnlyTheNodeAhead) {
  // Only one thing differs from the free case in each of the others, so the outcome can be put
  // down to it. The torch stands at (0, 1, 0) and the stone at (0, 1, 1), one node along +z.
  struct Case {
    const char* what;
    const char* at;     // what stands where the pole goes first ("" : air)
    const char* ahead;  // what stands one node further along the look ("" : air)
    bool protect;
    bool set;
  } cases[] = {
      {"free", "", "", false, true},
      {"a torch where it goes", "default:torch", "", false, true},
      {"stone ahead", "", "default:stone", false, false},
      {"a protected place", "", "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FishWorld w;
    w.ts.set_layers({0, 0, 0}, {"s"}, {{'s', "default:stone"}});
    if (*c.at) w.ts.set_layers({0, 1, 0}, {"x"}, {{'x', c.at}});
    if (*c.ahead) w.ts.set_layers({0, 1, 1}, {"x"}, {{'x', c.ahead}});
    // The check answers true for every position and every name, so the whole world counts as
    // protected, for the operator too.
    if (c.protect) w.ts->protection().add_check([](Vec3s, const std::string&) { return std::optional<bool>(true); });
    w.hold("fishing:pole_wood", "");
    w.ts.player("alice").set_look_yaw(0);  // looking along +z
    // The result is not asserted because two of the cases are refused; the node and the inventory
    // below decide.
    w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(w.ts.node({0, 1, 0}) == "fishing:pole_wood_deco", c.set);
    // A pole that was set up leaves the inventory, and a refused one stays in it, so it is neither
    // doubled nor lost.
    EXPECT_EQ(w.main().count_item("fishing:pole_wood"), c.set ? 0 : 1);
  }
}

// Protection is added only after the pole stands, because a protected place would already refuse
// the setting up. The dig must then change nothing: the decoration stays and no pole is handed
// out.
TEST(Poles, ADecorationInAProtectedPlaceStays) {
  FishWorld w;
  w.ts.set_layers({0, 0, 0}, {"s"}, {{'s', "default:stone"}});
  w.hold("fishing:pole_wood", "");
  w.ts.player("alice").set_look_yaw(0);
  ASSERT_TRUE(w.ts.place("alice", {0, 0, 0}, {0, 1, 0}));
  ASSERT_EQ(w.ts.node({0, 1, 0}), "fishing:pole_wood_deco");
  w.ts->protection().add_check([](Vec3s, const std::string&) { return std::optional<bool>(true); });
  w.ts.wield("alice", "");
  w.ts.dig("alice", {0, 1, 0});
  EXPECT_EQ(w.ts.node({0, 1, 0}), "fishing:pole_wood_deco");
  EXPECT_EQ(w.main().count_item("fishing:pole_wood"), 0);
}

// Each pass leaves a single reason for the refusal: first water with the setting on, then the
// stone at (-1, 0, 0) with the setting off.
TEST(Poles, NoDecorationOnWaterOrWithTheSettingOff) {
  for (bool on_water : {true, false}) {
    FishWorld w;
    w.pool();
    w.fs().settings.simple_deco_fishing_pole = on_water;
    w.hold("fishing:pole_wood", "");
    w.ts.place("alice", on_water ? Vec3s{0, 0, 0} : Vec3s{-1, 0, 0}, on_water ? Vec3s{0, 1, 0} : Vec3s{-1, 1, 0});
    EXPECT_EQ(w.main().get_stack(0).name, "fishing:pole_wood");
  }
}

// With the fish chance at 100 and treasures off the catch has to be a fish. The test follows one
// bobber through cast, bite and punch, and then checks the inventory and the trophy count.
TEST(Bobber, BitesAndGivesItsCatchToAPunchInTime) {
  FishWorld w;
  w.pool();
  w.fs().settings.fish_chance = 100;
  w.fs().settings.treasure_enable = false;
  w.fs().settings.escape_chance = 1;
  w.hold("fishing:pole_wood", "fishing:bait_corn 5");
  ASSERT_TRUE(w.cast({0, 0, 0}));
  w.fs().bait("fishing:bait_corn")->hungry = 1000;  // bites at its first look
  auto bobber = w.bobbers().at(0);
  // Clearing the events removes the sounds of the cast, so a fishing_bobber1 found afterwards
  // belongs to the bite.
  w.ts.clear_events("alice");
  w.ts.step(1.2);
  bool bit = false;
  for (const auto& s : w.ts.sounds("alice")) bit = bit || s.spec.name == "fishing_bobber1";
  ASSERT_TRUE(bit);
  // A bite pulls the bobber under: from 0.703 it must have sunk by more than 0.05, to below about
  // 0.653.
  EXPECT_LT(w.ts->objects().get(bobber)->get_pos().y, 45.0f / 64.0f - 0.05f);
  w.ts.punch("alice", bobber);
  w.ts.step(0.1);
  EXPECT_TRUE(w.bobbers().empty());
  // Which sea fish comes up is random, so the three kinds are added together and exactly one is
  // expected.
  const int fish = w.main().count_item("fishing:clownfish_raw") + w.main().count_item("fishing:bluewhite_raw") +
                   w.main().count_item("fishing:exoticfish_raw");
  EXPECT_EQ(fish, 1);
  // The trophies are kept by fish and then by player. Summing over all fish finds the one catch
  // without knowing its kind, and a player who has no entry for a fish counts as 0.
  int trophies = 0;
  for (const auto& [f, players] : w.fs().trophies) trophies += players.count("alice") ? players.at("alice") : 0;
  EXPECT_EQ(trophies, 1);
}

// An old fishing pole comes up worn by 65535 / (30 - r), r in 15..29, the top draw giving the
// full 65535.
TEST(Bobber, AnOldPoleComesUpWornUpToTheFullWear) {
  FishWorld w;
  w.pool();
  // No fish and no treasure leaves junk as the only catch.
  w.fs().settings.fish_chance = 0;
  w.fs().settings.treasure_enable = false;
  w.fs().settings.escape_chance = 0;
  w.fs().settings.wear_out = false;
  auto& stuff = w.fs().prizes.stuff;
  // Every junk row but the old pole is taken out, so each catch of this test yields a wear value.
  std::erase_if(stuff, [](const JunkRow& r) { return r.row.item != "pole_wood"; });
  ASSERT_EQ(stuff.size(), 1u);
  // A row's start is its first number in the draw, counted from 1. As the only row left the pole
  // has to begin there, or low draws would fall before it.
  stuff[0].start = 1;
  // Both bounds start outside the expected result, so a run without any catch fails on hi, which
  // would still be 0.
  int lo = 65536, hi = 0;
  // The loop ends as soon as the full wear was seen. With 15 equally likely values of r, 120
  // rounds all without r = 29 would happen about once in 4000 runs.
  for (int i = 0; i < 120 && hi < 65535; ++i) {
    w.hold("fishing:pole_perfect", "fishing:bait_corn 5");
    ASSERT_TRUE(w.cast({0, 0, 0}));
    w.fs().bait("fishing:bait_corn")->hungry = 1000;  // bites at its first look
    w.ts.step(1.2);
    w.ts.punch("alice", w.bobbers().at(0));
    w.ts.step(0.1);
    // Slots 0 and 1 hold the pole and bait used for casting, so the search for the catch begins at
    // slot 2.
    for (int slot = 2; slot < w.main().size(); ++slot) {
      const qv::ItemStack caught = w.main().get_stack(slot);
      if (caught.name != "fishing:pole_wood") continue;
      lo = std::min<int>(lo, caught.wear);
      hi = std::max<int>(hi, caught.wear);
      // Emptying the slot keeps one catch from being read again in the next round and the
      // inventory from filling up.
      w.main().set_stack(slot, {});
    }
  }
  // The lowest draw, r = 15, gives 65535 / 15 = 4369, and the highest, r = 29, gives 65535 / 1.
  EXPECT_GE(lo, 4369);
  EXPECT_EQ(hi, 65535);
}

// The punch follows the cast with no step between, and hungry at 0 rules out a bite as well. The
// bobber goes away, and slot 2, the first free one, stays empty.
TEST(Bobber, APunchBeforeABiteOnlyReelsIn) {
  FishWorld w;
  w.pool();
  w.hold("fishing:pole_wood", "fishing:bait_corn 5");
  ASSERT_TRUE(w.cast({0, 0, 0}));
  w.fs().bait("fishing:bait_corn")->hungry = 0;
  w.ts.punch("alice", w.bobbers().at(0));
  w.ts.step(0.1);
  EXPECT_TRUE(w.bobbers().empty());
  EXPECT_EQ(w.main().get_stack(2).name, "");
}

// The owner moves from z -1 to z -15, and the bobber must be gone within 0.2 s without a punch.
TEST(Bobber, IsTakenInWhenItsOwnerWalksAway) {
  FishWorld w;
  w.pool();
  w.hold("fishing:pole_wood", "fishing:bait_corn 5");
  ASSERT_TRUE(w.cast({0, 0, 0}));
  w.ts.teleport("alice", {0, 1, -15});
  w.ts.step(0.2);
  EXPECT_TRUE(w.bobbers().empty());
}

}  // namespace
}  // namespace ashenvael::fishing::test
