// Currency, hearts, the physics effects, the item HUD and what a join gets, through the server.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/quivratools/tests/fixture.h"

namespace ashenvael::quivratools {
namespace {

using test::ToolWorld;

// An unset id or an element the player does not have gives "(none)", so a missing counter fails as
// a readable mismatch instead of a null dereference.
std::string counter(ToolWorld& w, std::optional<uint32_t> id, const std::string& name = "singleplayer") {
  const qv::HudElement* e = id ? w.ts.player(name).hud_get(*id) : nullptr;
  return e ? e->text : "(none)";
}

// An image element keeps its texture name in the text field, so counting equal texts tells how
// many copies of one picture are on screen.
int images(ToolWorld& w, const std::string& image, const std::string& name = "alice") {
  int n = 0;
  for (const auto& [id, e] : w.ts.player(name).hud_elements()) n += e.text == image;
  return n;
}

// The expected totals fit green as 1, blue as 2 and red as 3: 1000 + 1000 + 2 + 3 = 2005, and two
// blue ones make 4. Nyan rupees add nothing to the money, and the retro and boss keys add nothing
// to the three plain keys.
TEST(ItemHud, CountsMoneyBombsAndDungeonKeys) {
  struct Case {
    std::vector<std::string> main;
    const char *rupees, *bombs, *keys;
  } cases[] = {
      {{"quivratools:green_rupee 1000", "quivratools:green_rupee 1000", "quivratools:blue_rupee",
        "quivratools:red_rupee"},
       "2005", "0", "0"},
      {{"quivratools:nyan_rupee 50"}, "0", "0", "0"},
      {{"quivratools:key 3", "quivratools:retro_key", "quivratools:key_boss"}, "0", "0", "3"},
      {{"tnt:tnt 7", "quivratools:blue_rupee 2"}, "4", "7", "0"},
  };
  ToolWorld w;
  w.join("singleplayer");
  const ItemHud& hud = w.tools().hud;
  for (const Case& c : cases) {
    std::vector<qv::ItemStack> stacks;
    for (const auto& s : c.main) stacks.push_back(qv::ItemStack::from_string(w.reg(), s));
    // Pads with empty stacks up to 32 entries. One world serves all the cases, so the slots a
    // shorter case does not name must not keep items from the case before.
    stacks.resize(32);
    w.ts.player("singleplayer").inventory().set_list("main", stacks);
    w.ts.step(0.1);
    EXPECT_EQ(counter(w, hud.rupees), c.rupees) << c.main[0];
    EXPECT_EQ(counter(w, hud.bombs), c.bombs) << c.main[0];
    EXPECT_EQ(counter(w, hud.keys), c.keys) << c.main[0];
  }
  // The first case puts 1000 rupees into one stack, which rests on this limit.
  EXPECT_EQ(w.reg().item("quivratools:green_rupee")->stack_max, 1000);
}

// The order of the joins is the point here: with alice in first, singleplayer gets the HUD
// elements but no refresh.
TEST(ItemHud, OnlyTheSinglePlayerAndOnlyWhenFirst) {
  ToolWorld w;
  w.join("alice");
  w.join("singleplayer");
  EXPECT_EQ(images(w, "quivratools_key.png", "alice"), 0) << "no item HUD for another name";
  EXPECT_EQ(images(w, "quivratools_key.png", "singleplayer"), 1);
  // Writes straight into the player's live list. The counter must still read 0 after the step,
  // though two keys are now carried.
  w.ts.player("singleplayer").inventory().get_list("main")->set_stack(0, {"quivratools:key", 2});
  w.ts.step(0.2);
  EXPECT_EQ(counter(w, w.tools().hud.keys), "0") << "alice is first: nothing is refreshed";
  // With alice gone singleplayer is the first player, and the next step brings the counter up to
  // date.
  w.ts.leave("alice");
  w.ts.step(0.1);
  EXPECT_EQ(counter(w, w.tools().hud.keys), "2");
}

// Eye offset and dark layers are checked right after the join, the hotbar after a first step. The
// eight dark layers then go one by one while the single vignette remains.
TEST(JoinScreen, EyeOffsetHotbarVignetteAndFadeIn) {
  ToolWorld w;
  w.join_near_origin("alice");
  auto& p = w.ts.player("alice");
  EXPECT_EQ(p.get_eye_offset().second, (qv::Vec3f{3, 3, -1}));
  EXPECT_EQ(images(w, "quivratools_dark.png"), 8);
  w.ts.step(0.1);
  EXPECT_EQ(p.hotbar().itemcount, 8);
  struct {
    double until;
    int dark;
  } fade[] = {{1.25, 7}, {1.45, 6}, {1.75, 6}, {1.85, 5}, {2.85, 0}};
  // The step before the hotbar check has already used 0.1 s. The table holds times since the join,
  // so the loop steps the difference: 1.25 - 0.1 = 1.15 s first, then 0.2 s.
  double t = 0.1;
  for (const auto& f : fade) {
    w.ts.step(f.until - t, 0.05f);
    t = f.until;
    EXPECT_EQ(images(w, "quivratools_dark.png"), f.dark) << "at " << f.until << " s";
  }
  EXPECT_EQ(images(w, "quivratools_vignette.png"), 1) << "the vignette stays";
}

// Timers set by a join outlive the player's leaving. At 1.5 s the first join's removals at 1.2 and
// 1.4 s have come due, but the second join is just 0.5 s old and must still show all eight layers.
TEST(JoinScreen, AQuickRejoinKeepsItsOwnFadeIn) {
  ToolWorld w;
  w.join_near_origin("alice");
  w.ts.step(1.0);
  w.ts.leave("alice");
  w.join_near_origin("alice");
  w.ts.step(0.5);  // the first join's calls at 1.2 and 1.4 s come due
  EXPECT_EQ(images(w, "quivratools_dark.png"), 8);
  EXPECT_EQ(images(w, "quivratools_vignette.png"), 1);
  // Brings the second join to 3.0 s, beyond the 2.85 s by which the fade test finds no layer left.
  w.ts.step(2.5);
  EXPECT_EQ(images(w, "quivratools_dark.png"), 0);
}

// Passing false sets kez_mode to "false". Then the join adds no vignette, and the rupee and the
// heart are not even registered.
TEST(JoinScreen, NothingWithoutKezMode) {
  ToolWorld w(false);
  w.join("alice");
  EXPECT_EQ(images(w, "quivratools_vignette.png"), 0);
  EXPECT_NE(w.ts.player("alice").hotbar().itemcount, 0);
  EXPECT_FALSE(w.reg().is_known("quivratools:green_rupee"));
  EXPECT_FALSE(w.reg().is_known("quivratools:heart"));
}

// Covers both ways to take a heart: using the item, which costs one of the stack even at 20
// health, and touching the entity, which heals by 5.
TEST(Hearts, TheItemIsUsedUpAndTheEntityHealsPlayersOnly) {
  ToolWorld w;
  w.join("alice");
  w.join("bob");
  w.ts.wield("alice", "quivratools:heart 2");
  ASSERT_TRUE(w.ts.use("alice"));
  EXPECT_EQ(w.ts.player("alice").get_hp(), 20);
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), "quivratools:heart") << "used at full health too";
  // Two players at one heart are both healed; a creature leaves it in place.
  for (const char* n : {"alice", "bob"}) w.ts.player(n).set_hp_loaded(10);
  // Puts bob on alice's spot so that one heart reaches both. Each goes from 10 to 15, so the
  // healing is neither shared out nor cut off by the maximum.
  w.ts.teleport("bob", w.ts.player("alice").get_pos());
  const qv::Vec3f far{30, 1, 30};
  w.ts->objects().add_entity(w.server(), far, "test:creature");
  w.ts->objects().add_entity(w.server(), far, kHeartEntity);
  w.ts->objects().add_entity(w.server(), w.ts.player("alice").get_pos(), kHeartEntity);
  w.ts.step(0.1);
  EXPECT_EQ(w.ts.player("alice").get_hp(), 15);
  EXPECT_EQ(w.ts.player("bob").get_hp(), 15);
  // Two hearts were placed. The one at the players is gone, and the one at the creature's position
  // is the one left.
  EXPECT_EQ(w.entities(kHeartEntity), 1) << "the heart by the creature waits";
}

// An end sets the field to 1, not to the worn armour's value; the next recompute brings that.
TEST(PhysicsEffects, AnEndSetsTheFieldToOneUntilTheArmourIsRecomputed) {
  // Supplies boots with a physics_speed of 0.2, so a recompute has a value to bring back that
  // differs from the plain 1.
  auto boots = [](qv::ModContext& ctx) {
    ctx.registry().register_tool(":plate_armor:enchanted_boots_steel_speed",
                                 {.groups = {{"armor_feet", 10}, {"armor_use", 500}, {"physics_speed", 0.2}}});
  };
  ToolWorld w(true, {{"boots", {}, boots}});
  w.join("alice");
  w.wear("alice", {"plate_armor:enchanted_boots_steel_speed"});
  ASSERT_TRUE(timed_effects::apply_effect_type(w.server(), "potion_speed_lv1", 5, w.ts.ref("alice")));
  ASSERT_TRUE(timed_effects::apply_effect_type(w.server(), "potion_antigrav_lvx", 2, w.ts.ref("alice")));
  EXPECT_FLOAT_EQ(w.ts.player("alice").get_physics_override().speed, 3);
  EXPECT_FLOAT_EQ(w.ts.player("alice").get_physics_override().gravity, 0.1f);
  // The weight effect was given 2 s and the speed effect 5 s. At 2.5 s the first has ended and the
  // second has not, so one field resets while the other holds.
  w.ts.step(2.5);
  EXPECT_FLOAT_EQ(w.ts.player("alice").get_physics_override().gravity, 1) << "the light weight ended";
  EXPECT_FLOAT_EQ(w.ts.player("alice").get_physics_override().speed, 3) << "the speed effect still holds";
  EXPECT_TRUE(timed_effects::physics_overriden(w.server(), "alice"));
  // Now 5.5 s have passed, so the speed effect has ended too and no override is left.
  w.ts.step(3);
  EXPECT_FLOAT_EQ(w.ts.player("alice").get_physics_override().speed, 1) << "1, not the boots' speed";
  EXPECT_FALSE(timed_effects::physics_overriden(w.server(), "alice"));
  w.ts.step(2);
  EXPECT_FLOAT_EQ(w.ts.player("alice").get_physics_override().speed, 1) << "nothing recomputes on its own";
  // The recompute has to be asked for. It adds the boots' share to the base: 1 + 0.2 = 1.2.
  plate_armor::set_player_armor(w.server(), w.ts.ref("alice"));
  EXPECT_FLOAT_EQ(w.ts.player("alice").get_physics_override().speed, 1.2f);
}

}  // namespace
}  // namespace ashenvael::quivratools
