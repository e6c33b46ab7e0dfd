// Fire through the server loop: flint and steel, the flame's life, spreading and burning,
// putting out, the coal block's flame, the settings and the area sounds.
#include <gtest/gtest.h>

#include "engine/world/voxel.h"
#include "games/Ashenvael/mods/fire/tests/fixture.h"

namespace ashenvael::fire::test {
namespace {

using qv::PointedThing;
using qv::Vec3s;

// Runs the fire mod in small worlds, with a new FireWorld for each table row that needs one, so no
// flame, timer or sound carries over between cases. Players act through ts.use and ts.dig, time
// passes through ts.step, and results are read back from nodes, tool wear, chat lines and recorded
// sounds. Sound refreshes are queued, so the world has to step, if only by 0.1, before a loop can
// be heard or stopped. Spreading and burning depend on chance, so those tests run for hundreds of
// seconds and check the outcome, not the moment.
TEST(FlintAndSteel, CraftedFromFlintBesideASteelIngot) {
  FireWorld w;
  std::vector<qv::ItemStack> grid(9);
  // Slots 3 and 4 are the first two of the middle row in a grid 3 wide, so the recipe also has to
  // match away from the top row.
  grid[3] = qv::ItemStack("default:flint");
  grid[4] = qv::ItemStack("default:steel_ingot");
  auto r = w.server().crafts().get_craft_result(w.reg(), qv::CraftMethod::Normal, 3, grid);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.output.to_string(), kFlintAndSteel);
  // The recipe is shaped, so the same two items in the other order give nothing.
  std::swap(grid[3], grid[4]);
  EXPECT_FALSE(w.server().crafts().get_craft_result(w.reg(), qv::CraftMethod::Normal, 3, grid).ok);
}

TEST(FlintAndSteel, LightsAPlankAndTheAreaLoopsTheSmallFire) {
  FireWorld w;
  w.ts.set_layers({0, 0, 0}, {"w"}, {{'w', "default:wood"}});
  w.ts.wield("alice", kFlintAndSteel);
  // The first position is the node pointed at, the second the free place on its near side, where
  // the flame goes.
  w.ts.use("alice", PointedThing::node({0, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(w.ts.node({0, 1, 0}), kBasicFlame);
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, kFlintAndSteelWear);
  EXPECT_TRUE(w.heard_sound("fire_flint_and_steel"));
  w.ts.step(0.2);
  EXPECT_TRUE(w.heard_sound("fire_small (looped)"));
}

// Wear follows the strike, not the flame: air and stone cost 1000 just as a plank does. Creative
// mode and protection both leave the tool at 0, but only protection sends the message.
TEST(FlintAndSteel, WhenItWearsAndWhenNot) {
  struct Case {
    const char* what;
    const char* target;  // node at the origin ("" = point at nothing)
    bool creative;
    bool protect;
    int wear;
    bool message;
  } cases[] = {
      {"a plank", "default:wood", false, false, 1000, false},
      {"the air", "", false, false, 1000, false},
      {"stone, which does not burn", "default:stone", false, false, 1000, false},
      {"in creative mode", "default:wood", true, false, 0, false},
      {"in a protected area", "default:wood", false, true, 0, true},
  };
  for (const Case& c : cases) {
    FireWorld w(SettingList{{"creative_mode", c.creative ? "true" : "false"}});
    if (c.protect) w.protect_everything();
    w.ts.wield("alice", kFlintAndSteel);
    if (*c.target) {
      w.ts.set_layers({0, 0, 0}, {"x"}, {{'x', c.target}});
      w.ts.use("alice", PointedThing::node({0, 0, 0}, {0, 1, 0}));
    } else {
      w.ts.use("alice");
    }
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, c.wear) << c.what;
    auto chat = w.ts.chat_lines("alice");
    EXPECT_EQ(std::find(chat.begin(), chat.end(), kProtectedMessage) != chat.end(), c.message) << c.what;
    if (c.protect) {
      EXPECT_EQ(w.ts.node({0, 1, 0}), "air") << c.what;
    }
  }
}

TEST(FlintAndSteel, AnUnregisteredNodeNeitherBurnsNorWears) {
  FireWorld w;
  // Written straight to the map by content id, since this id stands for a node without a
  // registered definition.
  w.server().map().set_node({0, 0, 0}, qv::Node{qv::kContentUnknown});
  w.ts.wield("alice", kFlintAndSteel);
  w.ts.use("alice", PointedThing::node({0, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(w.ts.node({0, 1, 0}), "air");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, 0);
}

// The target itself is free, so the first protection check passes and the check on the flame's own
// place has to refuse. The plank tests the one in flint_and_steel_use, the coal block the one in
// its hook, where the flame would go on top although the side is pointed at.
TEST(FlintAndSteel, AProtectedFlamePlaceBesideAFreeNodeStaysUnlit) {
  struct Case {
    const char* target;
    Vec3s above;  // the pointed side
    Vec3s flame;  // where the flame would go (protected)
  } cases[] = {
      {"default:wood", {0, 1, 0}, {0, 1, 0}},
      {"default:coalblock", {-1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    FireWorld w;
    const Vec3s flame = c.flame;
    w.ts->protection().add_check([flame](Vec3s pos, const std::string&) -> std::optional<bool> {
      return pos == flame;
    });
    w.ts.set_layers({0, 0, 0}, {"x"}, {{'x', c.target}});
    w.ts.wield("alice", kFlintAndSteel);
    w.ts.use("alice", PointedThing::node({0, 0, 0}, c.above));
    EXPECT_EQ(w.ts.node(c.flame), "air") << c.target;
    auto chat = w.ts.chat_lines("alice");
    EXPECT_NE(std::find(chat.begin(), chat.end(), kProtectedMessage), chat.end()) << c.target;
  }
}

TEST(FlintAndSteel, BreaksWithItsSoundAtTheLastUse) {
  FireWorld w;
  // The item string gives count 1 and wear 65000, so one more use of 1000 finishes the tool. The
  // use points at nothing, which wears it too.
  w.ts.wield("alice", std::string(kFlintAndSteel) + " 1 65000");
  w.ts.use("alice");
  EXPECT_TRUE(w.ts.player("alice").get_wielded_item().empty());
  EXPECT_TRUE(w.heard_sound("default_tool_breaks"));
}

TEST(CoalBlock, CarriesAPermanentFlameFromAnyFaceUntilItIsDug) {
  FireWorld w;
  w.ts.set_layers({0, 0, 0}, {"c"}, {{'c', "default:coalblock"}});
  w.ts.wield("alice", kFlintAndSteel);
  // Strikes the side at x -1. That place must stay air while the flame appears on top.
  w.ts.use("alice", PointedThing::node({0, 0, 0}, {-1, 0, 0}));
  EXPECT_EQ(w.ts.node({-1, 0, 0}), "air");
  EXPECT_EQ(w.ts.node({0, 1, 0}), kPermanentFlame);
  w.ts.step(120);  // it never goes out by itself and makes no sound
  EXPECT_EQ(w.ts.node({0, 1, 0}), kPermanentFlame);
  EXPECT_FALSE(w.heard_sound("fire_small (looped)"));
  w.ts.wield("alice", "default:pick_steel");
  // Digging the block runs its after_destruct, which takes the flame away.
  ASSERT_TRUE(w.ts.dig("alice", {0, 0, 0}).ok);
  EXPECT_EQ(w.ts.node({0, 1, 0}), "air");
}

TEST(FlameLife, WithoutFuelAFlameGoesOutThirtyToSixtySecondsLater) {
  FireWorld w;
  w.ts.set_layers({0, 0, 0}, {"s", "f"}, {{'s', "default:stone"}, {'f', kBasicFlame}});
  // 29.5 seconds is just short of the shortest timer of 30. The next 31 bring the total to 60.5,
  // past the longest of 60, so both checks hold whatever time was drawn.
  w.ts.step(29.5);
  EXPECT_EQ(w.ts.node({0, 1, 0}), kBasicFlame);
  w.ts.step(31);
  EXPECT_EQ(w.ts.node({0, 1, 0}), "air");
  // The flame's removal only queues the sound refresh, so the loop stops in a further step.
  w.ts.step(0.2);
  EXPECT_GE(w.heard(qv::SoundEvent::Kind::Stop).size(), 1u);
}

TEST(FlameLife, ATreeBesideFlamesBurnsAwayAndTheFlamesThenGoOut) {
  FireWorld w;
  // A trunk on stone, ringed by flames on stone.
  w.ts.set_layers({-1, 0, -1}, {"sss\nsss\nsss", "fff\nftf\nfff"},
                  {{'s', "default:stone"}, {'f', kBasicFlame}, {'t', "default:tree"}});
  w.ts.step(400, 1.0f);
  EXPECT_EQ(w.ts.node({0, 1, 0}), "air");
  // More than two of the longest timers of 60 seconds, so flames lit shortly before the trunk
  // burned have time to go out too.
  w.ts.step(130, 1.0f);
  // The box reaches one node beyond the ring on each side and above the trunk, so it also counts
  // flames that spread from the trunk.
  EXPECT_EQ(w.count(kBasicFlame, {-2, 0, -2}, {2, 3, 2}), 0);
}

TEST(FlameLife, WaterPutsAFlameOutWithAHissWithFireOnOrOff) {
  for (const char* enabled : {"true", "false"}) {
    FireWorld w(SettingList{{"enable_fire", enabled}});
    // The water sits in a stone cup, diagonally above the flame, so it cannot flow onto it.
    w.ts.set_layers({0, 0, 0}, {"ss", "fs", "sW"},
                    {{'s', "default:stone"}, {'f', kBasicFlame}, {'W', "default:water_source"}});
    // These three stones close the cup around the water at (1, 2, 0). Its fourth side is the stone
    // at (0, 2, 0) and its floor the one at (1, 1, 0).
    w.ts.set_layers({1, 2, -1}, {"s"}, {{'s', "default:stone"}});
    w.ts.set_layers({1, 2, 1}, {"s"}, {{'s', "default:stone"}});
    w.ts.set_layers({2, 2, 0}, {"s"}, {{'s', "default:stone"}});
    // Long enough for the 3 second extinguish handler but not for the 7 second one that clears
    // flames when fire is off, so in both runs it is the water that acts, as the hiss confirms.
    w.ts.step(3.2);
    EXPECT_EQ(w.ts.node({0, 1, 0}), "air") << enabled;
    EXPECT_TRUE(w.heard_sound("fire_extinguish_flame")) << enabled;
  }
}

TEST(FireSettings, WithFireOffFlamesVanishWithinSevenSecondsAndNothingSpreads) {
  struct Case {
    SettingList settings;
    bool on;
  } cases[] = {
      {{}, true},
      {{{"enable_fire", "true"}}, true},
      {{{"enable_fire", "false"}}, false},
      {{{"disable_fire", "true"}}, false},
      {{{"disable_fire", "false"}}, true},
      {{{"enable_fire", "true"}, {"disable_fire", "true"}}, true},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& [k, v] : c.settings) shown += k + "=" + v + " ";
    FireWorld w(c.settings);
    // Flames on planks; a coal block's permanent flame.
    w.ts.set_layers({0, 0, 0}, {"wwwwc", "ffff "}, {{'w', "default:wood"}, {'c', "default:coalblock"}, {'f', kBasicFlame}});
    w.ts.wield("alice", kFlintAndSteel);
    w.ts.use("alice", PointedThing::node({4, 0, 0}, {4, 1, 0}));
    // Just past the 7 second clearing handler and well under the shortest flame timer of 30, so
    // missing flames can only have been cleared because fire is off.
    w.ts.step(7.2);
    EXPECT_EQ(w.count(kBasicFlame, {0, 1, 0}, {3, 1, 0}) == 4, c.on) << shown;
    EXPECT_EQ(w.ts.node({4, 1, 0}), kPermanentFlame) << shown;
    w.ts.step(200, 1.0f);
    // Comparing with c.on checks both directions: with fire on at least one plank has burned, with
    // fire off all four are still there.
    EXPECT_EQ(w.count("default:wood", {0, 0, 0}, {3, 0, 0}) < 4, c.on) << shown;
    EXPECT_EQ(w.ts.node({4, 1, 0}), kPermanentFlame) << shown;
  }
}

TEST(FireSettings, ReadFromEnableFireElseDisableFire) {
  struct Case {
    const char* enable;
    const char* disable;
    bool on;
  } cases[] = {
      {nullptr, nullptr, true}, {"true", nullptr, true},  {"false", nullptr, false}, {nullptr, "true", false},
      {nullptr, "false", true}, {"true", "true", true},   {"false", "false", false},
  };
  for (const Case& c : cases) {
    qv::Settings s;
    // A null entry leaves the setting unset, which is not the same as "false": disable_fire=false
    // alone gives on, but together with enable_fire=false it gives off.
    if (c.enable) s.set("enable_fire", c.enable);
    if (c.disable) s.set("disable_fire", c.disable);
    EXPECT_EQ(fire_enabled(s), c.on) << (c.enable ? c.enable : "-") << " " << (c.disable ? c.disable : "-");
  }
}

TEST(Protection, SpreadingFireNeitherLightsNorBurnsProtectedNodes) {
  FireWorld w;
  w.protect_everything();
  w.ts->set_node({0, 0, 0}, {"default:wood"});
  // The blank first layer lifts the ring of eight flames to y 1, where each of them touches the
  // plank at the origin, corners included.
  w.ts.set_layers({-1, 0, -1}, {"   \n   \n   ", "fff\nf f\nfff"}, {{'f', kBasicFlame}});
  w.ts.set_layers({-3, 0, -3}, {"wwwwwww"}, {{'w', "default:wood"}});
  const int air_before = w.count("air", {-2, 0, -2}, {2, 2, 2});
  w.ts.step(300, 1.0f);
  EXPECT_EQ(w.ts.node({0, 0, 0}), "default:wood");
  EXPECT_EQ(w.count("default:wood", {-3, 0, -3}, {3, 0, -3}), 7);
  // An unchanged air count shows two things: no new flame took a free place, and none of the eight
  // went out, since the plank they cannot burn still counts as fuel each time a timer fires.
  EXPECT_EQ(w.count("air", {-2, 0, -2}, {2, 2, 2}), air_before);
}

TEST(Hooks, ABurningNodeWithOnBurnIsHandedToItsHook) {
  qv::ModSpec testmod{"firetest", {}, [](qv::ModContext& ctx) {
                        qv::NodeDef def{.groups = {{"flammable", 1}, {"oddly_breakable_by_hand", 1}}};
                        // Turning into stone tells the hook apart from ordinary burning, which
                        // would leave air.
                        def.ext.set<BurnHook>({.on_burn = [](qv::Server& s, Vec3s pos) {
                          s.set_node(pos, {"default:stone"});
                        }});
                        ctx.registry().register_node("firetest:fuse", std::move(def));
                      }};
  FireWorld w(SettingList{}, {testmod});
  w.ts.set_layers({-1, 0, -1}, {"sss\nsFs\nsss", "fff\nf f\nfff"},
                  {{'s', "default:stone"}, {'F', "firetest:fuse"}, {'f', kBasicFlame}});
  w.ts.step(200, 1.0f);
  EXPECT_EQ(w.ts.node({0, 0, 0}), "default:stone");
}

TEST(AreaSound, SmallUpToEightFlamesLargeFromNineSilentAtNone) {
  FireWorld w;
  w.ts.set_layers({0, 0, 0}, {"ssssss\nssssss"}, {{'s', "default:stone"}});
  // Fills rows of six along x: index 7 is (1, 1, 1) and index 8 is (2, 1, 1). All of them lie in
  // the area from (0, 0, 0) to (5, 5, 5).
  auto flame_at = [&](int i) { return Vec3s{i % 6, 1, i / 6}; };
  for (int i = 0; i < 8; ++i) w.ts->set_node(flame_at(i), {kBasicFlame});
  w.ts.step(0.1);
  // Each of the eight flames asked for a refresh, yet a single loop starts, because an area
  // already playing the right sound is left as it is.
  EXPECT_EQ(w.heard(), std::vector<std::string>{"fire_small (looped)"});
  w.ts->set_node(flame_at(8), {kBasicFlame});
  w.ts.step(0.1);
  EXPECT_EQ(w.heard(), (std::vector<std::string>{"fire_small (looped)", "fire_large (looped)"}));
  // The ninth flame changes the sound, so the small loop has to stop when the large one starts.
  EXPECT_EQ(w.heard(qv::SoundEvent::Kind::Stop).size(), 1u);
  for (int i = 0; i <= 8; ++i) w.ts->set_node(flame_at(i), {"air"});
  w.ts.step(0.1);
  // Every refresh sees the area after all the removals of the step: straight to silence.
  EXPECT_EQ(w.heard().size(), 2u);
  EXPECT_EQ(w.heard(qv::SoundEvent::Kind::Stop).size(), 2u);
  // A silent area's entry is dropped from the state, not kept without a sound.
  EXPECT_TRUE(w.server().state<FireState>().sounds.empty());
}

// Areas come from floor division, which matters below zero: -1 belongs to the area from -6 to -1,
// and -7 to the one from -12 to -7. Rounding towards zero would put -1 in the area of 0.
TEST(AreaSound, FlamesAtMinusOneAndZeroAreInDifferentAreas) {
  struct Case {
    Vec3s pos, p0;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},      {{5, 5, 5}, {0, 0, 0}},     {{-1, 0, 0}, {-6, 0, 0}},
      {{-6, -1, 6}, {-6, -6, 6}},  {{-7, 11, -12}, {-12, 6, -12}},
  };
  for (const Case& c : cases) {
    auto a = get_area_p0p1(c.pos);
    EXPECT_EQ(a.p0, c.p0) << qv::to_string(c.pos);
    EXPECT_EQ(a.p1, (c.p0 + Vec3s{5, 5, 5})) << qv::to_string(c.pos);
  }
  FireWorld w;
  // The two flames are direct neighbours but lie on either side of the border, so each area plays
  // a loop of its own.
  w.ts.set_layers({-1, 0, 0}, {"ss", "ff"}, {{'s', "default:stone"}, {'f', kBasicFlame}});
  w.ts.step(0.1);
  EXPECT_EQ(w.heard(), (std::vector<std::string>{"fire_small (looped)", "fire_small (looped)"}));
  EXPECT_EQ(w.server().state<FireState>().sounds.size(), 2u);
}

// A flame written in bulk (as a blast writes them) gets no timer and no sound: it burns on.
TEST(BulkWrites, AFlameWrittenWithoutItsHandlersBurnsUntilPutOut) {
  FireWorld w;
  w.ts.set_layers({0, 0, 0}, {"ss"}, {{'s', "default:stone"}});
  const auto flame = *w.reg().content_id(kBasicFlame);
  qv::VoxelBuffer buffer;
  buffer.read_from_map(w.server().map(), {0, 1, 0}, {1, 1, 0});
  buffer.set_node({0, 1, 0}, qv::Node{flame});
  buffer.set_node({1, 1, 0}, qv::Node{flame});
  // The bulk write does not run on_construct, the place where a flame's timer and sound refresh
  // start.
  buffer.write_to_map(w.server().map());
  w.ts.step(0.1);
  EXPECT_TRUE(w.heard().empty());
  // More than twice the longest flame timer, so a flame with a timer and no fuel beside it would
  // have gone out by now.
  w.ts.step(121);
  EXPECT_EQ(w.ts.node({0, 1, 0}), kBasicFlame);
  EXPECT_EQ(w.ts.node({1, 1, 0}), kBasicFlame);
  EXPECT_FALSE(w.ts->map().timer({0, 1, 0}).is_started());
}

}  // namespace
}  // namespace ashenvael::fire::test
