// Stamina through the server loop: the stored level, change, eating and poison, the health
// tick, exhaustion and sprinting.
#include <gtest/gtest.h>

#include "builtin/game/item.h"
#include "games/Fernholt/mods/braxarmor/braxarmor.h"
#include "games/Fernholt/mods/braxpotion/braxpotion.h"
#include "games/Fernholt/mods/braxthrowing/braxthrowing.h"
#include "games/Fernholt/mods/default/tests/fixture.h"
#include "games/Fernholt/mods/stamina/stamina.h"

namespace fernholt::stamina::test {
namespace {

// Runs the stamina mod inside a test server and checks it from outside: a test joins alice, sets a
// level or hit points, steps the server and reads back the level, the HUD bar and the stored item
// count. StaminaWorld loads the stamina mod with three neighbouring mods from their directories,
// found by climbing three parents from this source path, and adds a small food mod whose eat
// callback logs into the server's Eaten state. Time passes only through step calls, so the tick
// tests depend on their durations and step sizes. Cases in one loop mostly share a player, which
// is why each sets its level first.
std::filesystem::path mods_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path(); }

// A food and a poison to eat, and a recorder of the eat callbacks.
struct Eaten {
  // One string per eat callback: the food value, a space and the stack handed to the callback, as
  // in "10 food:bread 2".
  std::vector<std::string> calls;
};
qv::ModSpec foods() {
  return {"food", {}, [](qv::ModContext& ctx) {
            ctx.registry().register_craftitem("food:bread", {.description = "Bread"});
            ctx.registry().register_craftitem("food:bowl", {.description = "Bowl"});
            ctx.on(ctx.server().events().on_item_eat,
                   [](qv::Server& s, int food, const std::string&, const qv::ItemStack& eaten, qv::ObjectHandle,
                      const qv::PointedThing&) {
                     s.state<Eaten>().calls.push_back(std::to_string(food) + " " + eaten.to_string());
                     // An empty optional offers no stack of its own, so eat() still returns what
                     // the eating itself left in the hand.
                     return std::optional<qv::ItemStack>();
                   });
          }};
}

struct StaminaWorld : default_::test::World {
  explicit StaminaWorld(qv::testing::TestServerOptions o = {})
      : World({{"braxarmor", mods_dir() / "braxarmor", braxarmor::init},
               {"stamina", mods_dir() / "stamina", init},
               {"braxthrowing", mods_dir() / "braxthrowing", braxthrowing::init},
               {"braxpotion", mods_dir() / "braxpotion", braxpotion::init},
               foods()},
              std::move(o)) {}
  // Dereferences the player's state, so it needs a world with damage enabled; without damage
  // player_state is nullptr.
  double level(const std::string& name = "alice") { return player_state(server(), name)->level; }
  // The count is one above the whole part of the level: 20 gives 21, 17.825 gives 18 and 0 gives
  // 1, so a stack remains even at level 0.
  int stored(const std::string& name = "alice") { return ts.player(name).inventory().get_stack("stamina", 0).count; }
  // Goes down to the floor of 0 first and then up by the wanted amount, so the result does not
  // depend on the level before. For 0 the second call changes nothing.
  void set_level(double level, const std::string& name = "alice") {
    change(server(), ts.ref(name), -100);
    change(server(), ts.ref(name), level);
  }
  // Searches by element name and gives nullptr when the player has no stamina bar.
  const qv::HudElement* bar(const std::string& name = "alice") {
    for (const auto& [id, e] : ts.player(name).hud_elements())
      if (e.name == "stamina") return &e;
    return nullptr;
  }
  void set_hp(int hp, const std::string& name = "alice") { ts->objects().set_hp(server(), ts.ref(name), hp); }
  std::optional<qv::ItemStack> eat(int food, const std::string& stack, const std::string& replace = "") {
    return qv::builtin::do_item_eat(server(), food, replace, qv::ItemStack::from_string(reg(), stack), ts.ref("alice"),
                                    {});
  }
};

TEST(StaminaLevel, ANewPlayerStartsFullAndTheStoredCountSurvivesARestart) {
  StaminaWorld w;
  w.ts.join("alice");
  EXPECT_EQ(w.level(), 20);
  EXPECT_EQ(w.stored(), 21);
  EXPECT_EQ(w.ts.player("alice").inventory().get_stack("stamina", 0).name, ":");
  ASSERT_NE(w.bar(), nullptr);
  EXPECT_EQ(w.bar()->number, 20u);
  EXPECT_EQ(w.bar()->text, "stamina_hud_fg.png");
  // The fraction is not stored: 17.825 is saved as a count of 18, which reads back as 17 after the
  // restart.
  w.set_level(17.825);
  EXPECT_EQ(w.stored(), 18);
  ASSERT_TRUE(w.ts.restart());
  w.ts.join("alice");
  EXPECT_EQ(w.level(), 17);
  // Level 0 must come back as 0 and not as the full 20 of a new player; the stored count of 1
  // tells the two apart.
  w.set_level(0);
  EXPECT_EQ(w.stored(), 1);
  ASSERT_TRUE(w.ts.restart());
  w.ts.join("alice");
  EXPECT_EQ(w.level(), 0);
}

TEST(StaminaLevel, ChangeKeepsToTheBarsRange) {
  struct Case {
    double start;
    std::optional<double> amount;
    // False only for the change by 0. A change that is cut short at an end of the range still
    // counts as done.
    bool ok;
    // Held to 0..20: 18 + 5 stops at 20 and 3 - 5 stops at 0.
    double after;
  } cases[] = {{10, 5, true, 15}, {18, 5, true, 20}, {3, -5, true, 0}, {10, 0, false, 10}};
  StaminaWorld w;
  w.ts.join("alice");
  for (const auto& c : cases) {
    w.set_level(c.start);
    EXPECT_EQ(change(w.server(), w.ts.ref("alice"), *c.amount), c.ok) << c.start << " " << *c.amount;
    EXPECT_EQ(w.level(), c.after) << c.start << " " << *c.amount;
  }
  EXPECT_FALSE(change(w.server(), {}, 1)) << "no player";
}

TEST(StaminaEating, FoodRaisesTheLevelAndTheEatCallbacksRunAfter) {
  StaminaWorld w;
  w.ts.join("alice");
  w.set_level(15);
  auto left = w.eat(10, "food:bread 3", "food:bowl");
  ASSERT_TRUE(left);
  EXPECT_EQ(left->to_string(), "food:bread 2");
  // Eating may pass 20, unlike change: 15 + 10 = 25 is kept and stored as 26, while the bar still
  // shows 20.
  EXPECT_EQ(w.level(), 25) << "not capped";
  EXPECT_EQ(w.bar()->number, 20u);
  EXPECT_EQ(w.stored(), 26);
  // Two breads still fill the hand, so the bowl goes to the main inventory.
  EXPECT_TRUE(w.ts.player("alice").inventory().contains_item("main", qv::ItemStack("food:bowl")));
  const auto& eat_levels = w.server().state<StaminaModState>().last_eat;
  EXPECT_EQ(eat_levels.before, 15);
  EXPECT_EQ(eat_levels.after, 25);
  // The callback sees the stack after one bread was taken: 2, not 3.
  EXPECT_EQ(w.server().state<Eaten>().calls, std::vector<std::string>{"10 food:bread 2"});
  // Full: nothing is eaten and no sound plays.
  w.ts.clear_events("alice");
  EXPECT_EQ(w.eat(10, "food:bread 2")->to_string(), "food:bread 2");
  EXPECT_EQ(w.level(), 25);
  EXPECT_TRUE(w.ts.sounds("alice").empty());
  // The last one eaten leaves the replacement in the hand.
  w.set_level(5);
  EXPECT_EQ(w.eat(2, "food:bread", "food:bowl")->to_string(), "food:bowl");
}

// A food of -15: 1 HP at once and after 15, 30 and 45 s, never healed from stamina meanwhile,
// then the icon comes back.
TEST(StaminaEating, PoisonTakesFourPointsOverTheFoodsValueInSeconds) {
  StaminaWorld w;
  w.ts.join("alice");
  // A level of 19 is enough to heal the lower hit points that follow, so their steady fall shows
  // that poison holds healing back.
  w.set_level(19);
  w.eat(-15, "food:bread");
  EXPECT_EQ(w.level(), 19);
  EXPECT_EQ(w.bar()->text, "stamina_hud_poison.png");
  EXPECT_EQ(w.ts.player("alice").get_hp(), 19);
  struct Moment {
    // Seconds since the food was eaten. Rows must rise, as the loop steps only the difference: 10,
    // 5.5, 15 and 15 s.
    double at;
    int hp;
    const char* icon;
  } timeline[] = {{10, 19, "stamina_hud_poison.png"}, {15.5, 18, "stamina_hud_poison.png"},
                  {30.5, 17, "stamina_hud_poison.png"}, {45.5, 16, "stamina_hud_fg.png"}};
  double now = 0;
  for (const auto& m : timeline) {
    w.ts.step(m.at - now, 0.25f);  // health ticks every 4.25 s
    now = m.at;
    EXPECT_EQ(w.ts.player("alice").get_hp(), m.hp) << m.at;
    EXPECT_EQ(w.bar()->text, m.icon) << m.at;
  }
  // Runs on to 47 s. With ticks counted from the start, the eleventh falls at 46.75 s, the first
  // one after the poison ends at 45 s.
  w.ts.step(1.5, 0.25f);
  EXPECT_EQ(w.ts.player("alice").get_hp(), 17) << "healing again after the chain";
}

TEST(StaminaTicks, TheHealthTickHealsForALevelOrStarves) {
  struct Case {
    double level;
    int hp;
    int breath;
    int hp_after;
    // One healed point costs one level: 4 HP at level 12 becomes 5 HP at level 11. Starving takes
    // health and leaves the level alone.
    double level_after;
  } cases[] = {
      {20, 20, 10, 20, 19},  // full health still takes a level
      {12, 15, 10, 15, 12},  // the level must reach the health
      {12, 4, 10, 5, 11},    {4, 4, 10, 4, 4},   {12, 4, 0, 4, 12},  // no breath, no healing
      {2, 10, 10, 9, 2},     // starving
  };
  StaminaWorld w;
  w.ts.join("alice");
  for (const auto& c : cases) {
    // Lets a tick pass before the row's values are set, so that the one tick in the later step is
    // the only one to act on them.
    w.ts.step(4.1, 0.5f);  // a health tick just happened
    w.set_level(c.level);
    w.set_hp(c.hp);
    // Set for every row because the rows share one player, and a breath of 0 stops healing.
    w.ts->objects().set_breath(w.ts.ref("alice"), c.breath);
    w.ts.step(4.0, 0.5f);
    EXPECT_EQ(w.ts.player("alice").get_hp(), c.hp_after) << c.level << " " << c.hp;
    EXPECT_EQ(w.level(), c.level_after) << c.level << " " << c.hp;
  }
}

TEST(StaminaTicks, ExhaustionPastTheThresholdCostsOneLevel) {
  StaminaWorld w;
  w.ts.join("alice");
  w.set_level(10);
  // Eight crafts add up to 160, so one adds 20.
  for (int i = 0; i < 8; ++i) exhaust_player(w.server(), w.ts.ref("alice"), STAMINA_EXHAUST_CRAFT);
  EXPECT_EQ(w.level(), 10) << "160 is not past the threshold";
  // 160 + 50 = 210 passes the threshold: one level is taken and the counter restarts at 0, not at
  // 50.
  exhaust_player(w.server(), w.ts.ref("alice"), 50);
  EXPECT_EQ(w.level(), 9);
  EXPECT_EQ(player_state(w.server(), "alice")->exhaust, 0) << "the surplus is lost";
}

// The sprint keys always drain stamina; they change physics only while the potion state reads 1
// in speed, jump, gravity and breath, which ordinary play (breath at 0) never does.
TEST(StaminaSprint, SprintDrainsAndChangesPhysicsOnlyWhenThePotionStateReadsOne) {
  struct Case {
    double level;
    bool fast;
    bool potions_one;
    bool drains;
    bool faster;
  } cases[] = {
      {10, false, false, true, false},
      {10, false, true, true, true},
      {6, false, true, false, false},
      {10, true, true, false, false},
  };
  for (const auto& c : cases) {
    // A new world for each row keeps the privilege and the potion state of one row out of the
    // next.
    StaminaWorld w;
    w.ts.join("alice");
    ASSERT_TRUE(braxpotion::braxpotion(w.server()).players.count("alice")) << "the potion state of a joined player";
    // Setting air alone is enough, since speed, jump and gravity already read 1 for a joined
    // player.
    if (c.potions_one) braxpotion::braxpotion(w.server()).players["alice"].air = 1;
    w.set_level(c.level);
    if (c.fast) {
      // Adds to the privileges already held and writes the whole set back.
      qv::PrivSet privs = w.server().get_player_privs("alice");
      privs.insert("fast");
      w.server().set_player_privs("alice", privs);
    }
    w.ts.player("alice").set_player_control({.up = true, .aux1 = true});
    w.ts.step(0.6, 0.6f);
    const qv::PhysicsOverride eff = w.ts.player("alice").effective_physics();
    EXPECT_FLOAT_EQ(eff.speed, c.faster ? 1.8f : 1.0f) << c.level << c.fast << c.potions_one;
    EXPECT_FLOAT_EQ(eff.jump, c.faster ? 1.1f : 1.0f) << c.level << c.fast << c.potions_one;
    // One step of 0.6 s with the keys down costs 0.175, so 10 becomes 9.825. Level 6 is too low to
    // sprint, and a player with "fast" is not drained.
    EXPECT_NEAR(w.level(), c.drains ? c.level - 0.175 : c.level, 1e-9) << c.level << c.fast << c.potions_one;
    w.ts.player("alice").set_player_control({});
    w.ts.step(0.6, 0.6f);
    EXPECT_FLOAT_EQ(w.ts.player("alice").effective_physics().speed, 1.0f) << "released";
  }
}

TEST(StaminaOff, WithoutDamageTheEnginesEatingApplies) {
  StaminaWorld w({.settings = {{"enable_damage", "false"}}});
  w.ts.join("alice");
  // With damage off the mod keeps no player state, and the food value goes straight to health: 10
  // + 4 = 14.
  EXPECT_FALSE(exists(w.server()));
  EXPECT_EQ(player_state(w.server(), "alice"), nullptr);
  w.set_hp(10);
  w.eat(4, "food:bread");
  EXPECT_EQ(w.ts.player("alice").get_hp(), 14);
}

}  // namespace
}  // namespace fernholt::stamina::test
