// Decor, banners, race doors, lamps, rope and instruments through the real server.
#include "games/Fernholt/mods/braxblocks/tests/fixture.h"

namespace fernholt::braxblocks::test {
namespace {

using qv::Vec3s;

// Protects every node with x >= 3 against "bob" (the base mod's test guard).
// Protects the rope node (6, -20, 0) and the lamppost cell (-4, 1, 6) against everybody.
constexpr Vec3s kGuardedRopeNode{6, -20, 0}, kGuardedLampCell{-4, 1, 6};
qv::ModSpec guarded_cells() {
  return {"cell_guard", {}, [](qv::ModContext& ctx) {
            ctx.server().protection().add_check([](Vec3s pos, const std::string&) -> std::optional<bool> {
              if (pos == kGuardedRopeNode || pos == kGuardedLampCell) return true;
              return std::nullopt;
            });
          }};
}

struct Decor : ::testing::Test {
  Decor() : w({default_::test::guard_for_bob(), guarded_cells()}) {
    w.join_near_origin("alice");
    w.ts.join("bob");
    w.floor(8);
  }
  // `who` stands south of the cell and looks north (+z), wielding `item`.
  void facing_north(const std::string& who, Vec3s cell, const std::string& item) {
    w.ts.teleport(who, qv::Vec3f(cell + Vec3s(0, 0, -2)));
    w.ts.player(who).set_look_yaw(0);
    w.ts.wield(who, item);
  }
  int held(const std::string& who) { return w.ts.player(who).get_wielded_item().count; }
  BlocksWorld w;
};

TEST_F(Decor, TheTombLiesOverTwoCellsOrNotAtAll) {
  facing_north("alice", {0, 0, 0}, "braxblocks:dwarf_tomb_top 3");
  w.set({0, 0, -1}, "default:stone");  // the foot cell, towards the placer, is blocked
  w.ts.place("alice", {0, -1, 0}, {0, 0, 0});
  EXPECT_EQ(w.at({0, 0, 0}), "air");
  EXPECT_EQ(held("alice"), 3);
  w.set({0, 0, -1}, "air");
  w.ts.place("alice", {0, -1, 0}, {0, 0, 0});
  EXPECT_EQ(w.at({0, 0, 0}), "braxblocks:dwarf_tomb_top");
  EXPECT_EQ(w.at({0, 0, -1}), "braxblocks:dwarf_tomb_bottom");
  EXPECT_EQ(held("alice"), 2);
  // Bob's foot cell is protected, his head cell not: refused with a violation at the foot.
  std::vector<Vec3s> violations;
  w.ts->events().on_protection_violation.add([&](qv::Server&, Vec3s p, const std::string&) { violations.push_back(p); },
                                             "test");
  w.ts.teleport("bob", {2, 0, 2});
  w.ts.player("bob").set_look_yaw(1.5708f);  // looking west (-x): the foot lies east of the head
  w.ts.wield("bob", "braxblocks:dwarf_tomb_top");
  w.ts.place("bob", {2, -1, 2}, {2, 0, 2});
  EXPECT_EQ(w.at({2, 0, 2}), "air");
  ASSERT_EQ(violations.size(), 1u);
  EXPECT_EQ(violations[0], (Vec3s{3, 0, 2}));
  // Digging the head takes the foot; a turned head leaves a foot that is not its own.
  w.ts.wield("alice", "default:pick_steel");
  w.ts.teleport("alice", {0, 0, -3});
  w.ts.dig("alice", {0, 0, 0});
  EXPECT_EQ(w.at({0, 0, -1}), "air");
  w.set({5, 0, 5}, "braxblocks:dwarf_tomb_top", 1);
  w.set({5, 0, 4}, "braxblocks:dwarf_tomb_bottom", 0);
  w.ts->set_node({5, 0, 5}, {"air"});
  EXPECT_EQ(w.at({5, 0, 4}), "braxblocks:dwarf_tomb_bottom");
}

TEST_F(Decor, ABannerNeedsAirAboveAndGoesWithItsTop) {
  facing_north("alice", {0, 0, 0}, "braxblocks:banner_gondor 2");
  w.set({0, 1, 0}, "default:stone");
  w.ts.place("alice", {0, -1, 0}, {0, 0, 0});
  EXPECT_EQ(w.at({0, 0, 0}), "air");
  EXPECT_EQ(held("alice"), 2);
  w.set({0, 1, 0}, "air");
  w.ts.place("alice", {0, -1, 0}, {0, 0, 0});
  EXPECT_EQ(w.at({0, 1, 0}), "braxblocks:banner_top_gondor");
  EXPECT_EQ(held("alice"), 1);
  w.ts.dig("alice", {0, 0, 0});
  EXPECT_EQ(w.at({0, 1, 0}), "air");
  EXPECT_EQ(w.reg().resolve_alias("braxother:tapestry_gondor"), "braxblocks:banner_gondor");
  // Bob cannot hang one into protected cells.
  facing_north("bob", {3, 0, 0}, "braxblocks:banner_rohan");
  w.ts.place("bob", {3, -1, 0}, {3, 0, 0});
  EXPECT_EQ(w.at({3, 0, 0}), "air");
}

TEST_F(Decor, RaceDoorsOpenOnlyForTheirPeopleAndWizardsAndAnyoneDigsThem) {
  struct Case {
    const char* door;
    const char* privilege;
    bool opens;
  } cases[] = {
      {"braxblocks:elven_door", "GAMEelf", true},   {"braxblocks:human_door", "GAMEman", true},
      {"braxblocks:orc_door", "GAMEwizard", true},  {"braxblocks:orc_door", "GAMEdwarf", false},
      {"braxblocks:hobbit_door", "GAMEorc", false},
  };
  int x = -6;
  for (const Case& c : cases) {
    const Vec3s at(static_cast<int16_t>(x), 0, 0);
    x += 2;
    w.ts->set_player_privs("alice", {"interact", c.privilege});
    facing_north("alice", at, c.door);
    w.ts.place("alice", at + Vec3s(0, -1, 0), at);
    ASSERT_EQ(w.at(at), std::string(c.door) + "_b_1");
    w.ts.rightclick("alice", at);
    EXPECT_EQ(w.ts->map().find_meta(at)->get_string("state") == "open", c.opens) << c.door << " " << c.privilege;
    w.ts.wield("alice", "default:axe_steel");
    const qv::InventoryList& main = *w.ts.player("alice").inventory().get_list("main");
    const int doors = main.count_item(c.door);
    EXPECT_TRUE(w.ts.dig("alice", at)) << c.door << " " << c.privilege;
    EXPECT_EQ(main.count_item(c.door), doors + 1) << c.door << " " << c.privilege;
  }
}

TEST_F(Decor, ALamppostStandsThreeHighAndComesDownWhole) {
  facing_north("alice", {0, 0, 0}, "braxblocks:lamp_alder 3");
  w.set({0, 2, 0}, "default:stone");
  w.ts.place("alice", {0, -1, 0}, {0, 0, 0});
  EXPECT_EQ(w.ts.chat_lines("alice").back(), "Not enough space for lamppost to be placed");
  EXPECT_EQ(held("alice"), 3);
  w.set({0, 2, 0}, "air");
  w.ts.place("alice", {0, -1, 0}, {0, 0, 0});
  EXPECT_EQ(w.at({0, 1, 0}), "braxblocks:lamp_middle_alder");
  EXPECT_EQ(w.at({0, 2, 0}), "braxblocks:lamp_top_alder");
  EXPECT_EQ(w.reg().item("braxblocks:lamp_top_alder")->light_source, 14);
  w.ts.player("alice").inventory().set_list("main", std::vector<qv::ItemStack>(32));
  w.ts.wield("alice", "default:axe_steel");
  w.ts.dig("alice", {0, 2, 0});
  EXPECT_EQ(w.at({0, 0, 0}), "air");
  EXPECT_EQ(w.at({0, 1, 0}), "air");
  int posts = 0;
  for (const auto& s : w.ts.player("alice").inventory().get_stacks("main"))
    if (s.name == "braxblocks:lamp_alder") posts += s.count;
  EXPECT_EQ(posts, 1);
  // A foot dug on its own drops nothing and leaves its middle and top standing.
  w.set({4, 0, 4}, "braxblocks:lamp_pine");
  w.set({4, 1, 4}, "braxblocks:lamp_middle_pine");
  w.set({4, 2, 4}, "braxblocks:lamp_top_pine");
  w.ts.teleport("alice", {4, 0, 2});
  w.ts.player("alice").inventory().set_list("main", std::vector<qv::ItemStack>(32));
  w.ts.wield("alice", "default:axe_steel");
  ASSERT_TRUE(w.ts.dig("alice", {4, 0, 4}).ok);
  EXPECT_EQ(w.at({4, 0, 4}), "air");
  EXPECT_EQ(w.at({4, 1, 4}), "braxblocks:lamp_middle_pine");
  EXPECT_EQ(w.at({4, 2, 4}), "braxblocks:lamp_top_pine");
  for (const auto& s : w.ts.player("alice").inventory().get_stacks("main"))
    EXPECT_TRUE(s.empty() || s.name == "default:axe_steel") << s.to_string();
  EXPECT_EQ(w.reg().resolve_alias("braxother:tiny_lamp_wood_mallorn"), "braxblocks:small_lamp_mallorn");
  EXPECT_FALSE(w.reg().is_known("braxblocks:lamp_mallorn_orc"));
}

// A lamppost pointed at a grass tuft puts its foot into the tuft's cell and rises from there: the
// room and protection tests are on the two cells above the foot.
TEST_F(Decor, ALamppostPointedAtATuftRisesFromTheTuftsCell) {
  struct Case {
    const char* name;
    int16_t x;
    std::optional<int16_t> stone_at;  // height of a stone above the tuft
    bool stands;
    std::optional<Vec3s> violation;
  } cases[] = {
      {"free", -6, std::nullopt, true, std::nullopt},
      {"stone three above the tuft", -2, 3, true, std::nullopt},
      {"stone two above the tuft", 0, 2, false, std::nullopt},
      {"cell above the tuft protected", kGuardedLampCell.x, std::nullopt, false, kGuardedLampCell},
  };
  std::vector<Vec3s> violations;
  w.ts->events().on_protection_violation.add([&](qv::Server&, Vec3s p, const std::string&) { violations.push_back(p); },
                                             "test");
  for (const Case& c : cases) {
    const Vec3s tuft(c.x, 0, kGuardedLampCell.z);
    violations.clear();
    w.set(tuft, "default:grass_2");
    if (c.stone_at) w.set(tuft + Vec3s(0, *c.stone_at, 0), "default:stone");
    facing_north("alice", tuft, "braxblocks:lamp_birch 3");
    w.ts.place("alice", tuft, tuft + Vec3s(0, 1, 0));
    if (!c.stands) {
      EXPECT_EQ(w.at(tuft), "default:grass_2") << c.name;
      EXPECT_EQ(w.at(tuft + Vec3s(0, 1, 0)), "air") << c.name;
      EXPECT_EQ(held("alice"), 3) << c.name;
      if (c.violation) {
        EXPECT_EQ(violations, std::vector<Vec3s>{*c.violation}) << c.name;
      } else {
        EXPECT_EQ(w.ts.chat_lines("alice").back(), "Not enough space for lamppost to be placed") << c.name;
      }
      continue;
    }
    EXPECT_EQ(w.at(tuft), "braxblocks:lamp_birch") << c.name;
    EXPECT_EQ(w.at(tuft + Vec3s(0, 1, 0)), "braxblocks:lamp_middle_birch") << c.name;
    EXPECT_EQ(w.at(tuft + Vec3s(0, 2, 0)), "braxblocks:lamp_top_birch") << c.name;
    EXPECT_EQ(held("alice"), 2) << c.name;
    // Dug at its lantern, the post comes down whole and gives its item back.
    w.ts.player("alice").inventory().set_list("main", std::vector<qv::ItemStack>(32));
    w.ts.wield("alice", "default:axe_steel");
    ASSERT_TRUE(w.ts.dig("alice", tuft + Vec3s(0, 2, 0)).ok) << c.name;
    for (int16_t dy : {0, 1, 2}) EXPECT_EQ(w.at(tuft + Vec3s(0, dy, 0)), "air") << c.name << " " << dy;
    EXPECT_EQ(w.ts.player("alice").inventory().get_list("main")->count_item("braxblocks:lamp_birch"), 1) << c.name;
  }
}

TEST_F(Decor, RopeUnrollsThroughAirAndRollsUpIntoMain) {
  // A shaft of three air cells below the placed rope, a floor under them.
  for (int y = -4; y <= 1; ++y) w.set({0, y, 2}, y == -4 ? "default:stone" : "air");
  w.set({0, 1, 3}, "default:stone");
  facing_north("alice", {0, 0, 2}, "braxblocks:elven_rope 10");
  w.ts.place("alice", {0, 1, 3}, {0, 0, 2});
  for (int y = -3; y <= 0; ++y) EXPECT_EQ(w.at({0, static_cast<int16_t>(y), 2}), "braxblocks:elven_rope") << y;
  EXPECT_EQ(held("alice"), 6);
  w.ts.player("alice").inventory().set_list("main", std::vector<qv::ItemStack>(32));
  w.ts.dig("alice", {0, -1, 2});
  for (int y = -3; y <= 0; ++y) EXPECT_EQ(w.at({0, static_cast<int16_t>(y), 2}), "air") << y;
  int ropes = 0;
  for (const auto& s : w.ts.player("alice").inventory().get_stacks("main"))
    if (s.name == "braxblocks:elven_rope") ropes += s.count;
  EXPECT_EQ(ropes, 4);
}

TEST(Rope, InCreativeModeOneRopeUnrollsTwoHundredAndTheStackStays) {
  BlocksWorld w({}, {.settings = {{"creative_mode", "true"}}});
  w.join_near_origin();
  w.ts.load_area({-2, -220, -2}, {2, 4, 2});
  w.set({0, 1, 1}, "default:stone");
  w.ts.teleport("alice", {0, 1, -1});
  w.ts.wield("alice", "braxblocks:elven_rope");
  w.ts.place("alice", {0, 1, 1}, {0, 0, 1});
  EXPECT_EQ(w.at({0, -199, 1}), "braxblocks:elven_rope");
  EXPECT_EQ(w.at({0, -200, 1}), "air");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), "braxblocks:elven_rope");
}

TEST_F(Decor, AProtectedRopeNodeCutsTheColumnAndWhatDoesNotFitIsNotGiven) {
  // A 30-node rope down x = 6 whose node at y = -20 is protected: digging at y = -10 rolls up the
  // ten above and the nine down to the protected one.
  for (int y = -29; y <= 0; ++y) w.set({6, static_cast<int16_t>(y), 0}, "braxblocks:elven_rope");
  w.ts.teleport("alice", {6, -10, -1});
  w.ts.player("alice").inventory().set_list("main", std::vector<qv::ItemStack>(32));
  w.ts.dig("alice", {6, -10, 0});
  int ropes = 0;
  for (const auto& s : w.ts.player("alice").inventory().get_stacks("main"))
    if (s.name == "braxblocks:elven_rope") ropes += s.count;
  EXPECT_EQ(ropes, 20);
  EXPECT_EQ(w.at({6, -20, 0}), "braxblocks:elven_rope");
  EXPECT_EQ(w.at({6, -21, 0}), "braxblocks:elven_rope");
  // A full "main": the rolled-up rope is removed and not given; only the dug node's own drop
  // falls, as any dug node's does.
  for (int y = -9; y <= 0; ++y) w.set({1, static_cast<int16_t>(y), 0}, "braxblocks:elven_rope");
  w.ts.player("alice").inventory().set_list("main", std::vector<qv::ItemStack>(32, qv::ItemStack("default:dirt", 99)));
  w.ts.teleport("alice", {1, -5, -1});
  w.ts.dig("alice", {1, -5, 0});
  for (int y = -9; y <= 0; ++y) EXPECT_EQ(w.at({1, static_cast<int16_t>(y), 0}), "air") << y;
  EXPECT_EQ(default_::test::dropped_items(w, "braxblocks:elven_rope"), 1);
}

TEST_F(Decor, InstrumentsSound) {
  w.set({0, 0, 0}, "braxblocks:gong");
  w.ts.clear_events("alice");
  w.ts.punch_node("alice", {0, 0, 0});
  ASSERT_FALSE(w.ts.sounds("alice").empty());
  EXPECT_EQ(w.ts.sounds("alice").back().spec.name, "gong");
  w.ts.wield("alice", "braxblocks:whistle_jungle");
  w.ts.use("alice");
  EXPECT_EQ(w.ts.sounds("alice").back().spec.name, "G");
  EXPECT_EQ(w.reg().item("braxblocks:whistle_jungle")->description, "Jungle (Note G) Whistle");
}

}  // namespace
}  // namespace fernholt::braxblocks::test
