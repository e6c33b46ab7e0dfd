// What single kinds do through the server loop: right-click order and barter with and without
// creative mode, the armos waking, Tingle's line, Ganon's recovery, mimics, the redead's
// paralysis, the zora scale, octorock rocks and shields, burrowing.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/mobs_kez/tests/fixture.h"

namespace ashenvael::mobs_kez {
namespace {

using test::RosterWorld;

// Gives every row its own new mob and a stack of three of the offered item, then checks what is
// left in the hand and what lies near the mob. The last two subrosian and goron rows offer
// something the kind does not take, so the stack must stay at 3 and nothing may appear.
TEST(RosterBarter, ScrubsGoronAndSubrosianTradeOneCurrencyForTheirGood) {
  struct Case {
    const char* kind;
    const char* pay;
    const char* good;  // "" : no trade
  } cases[] = {
      {"mobs_kez:business_scrub_standing", "quivratools:green_rupee", "default:leaves"},
      {"mobs_kez:business_scrub_passive", "quivratools:blue_rupee", "default:stick"},
      {"mobs_kez:business_scrub_passive2", "quivratools:red_rupee", "default:dirt"},
      {"mobs_kez:goron", "quivratools:green_rupee", "default:obsidian"},
      {"mobs_kez:goron", "quivratools:blue_rupee", "default:iron_lump"},
      {"mobs_kez:goron", "quivratools:red_rupee", "mobs:pork_raw"},
      {"mobs_kez:subrosian", "quivratools:red_ore", "default:obsidian"},
      {"mobs_kez:subrosian", "quivratools:blue_ore", "default:iron_lump"},
      {"mobs_kez:subrosian", "quivratools:green_rupee", ""},
      {"mobs_kez:goron", "default:dirt", ""},
  };
  // The whole table runs in both modes because creative mode changes the price but not the goods:
  // the item still appears while the hand keeps all 3.
  for (bool creative : {false, true}) {
    RosterWorld w({{"kez_mode", "true"}, {"creative_mode", creative ? "true" : "false"}});
    float x = -9;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.kind) + " " + c.pay + (creative ? " creative" : ""));
      // Slots are 2 nodes apart and goods are looked for within 0.9, so what one trade leaves
      // cannot be counted for its neighbour. Ten cases fill x from -9 to 9.
      const qv::Vec3f at{x, 1.5f, 2};
      x += 2;
      const qv::ObjectHandle mob = w.add(c.kind, at);
      // Moves the player along with the slots, half a node lower and 1.5 nodes in front of the mob
      // to be clicked.
      w.ts.teleport("alice", at - qv::Vec3f{0, 0.5f, 1.5f});
      w.click(mob, std::string(c.pay) + " 3");
      const bool traded = *c.good != 0;
      // The condition groups as (traded && !creative): a paid trade leaves 2 of 3, while a refused
      // one, or any trade in creative mode, leaves 3.
      EXPECT_EQ(w.hand().count, traded && !creative ? 2 : 3);
      const auto items = w.items_near(at, 0.9f);
      EXPECT_EQ(items, traded ? std::vector<std::string>{c.good} : std::vector<std::string>{});
    }
  }
}

// Unlike the barter above, the carrot is used up even in creative mode, so both clicks must take
// the hand from 2 to 1. The hostile scrub is replaced by a new object of the passive kind, while
// the passive one stays the same object.
TEST(RosterRightClick, ACarrotCalmsAHostileScrubAndFeedsAPassiveOneEvenInCreativeMode) {
  RosterWorld w({{"kez_mode", "true"}, {"creative_mode", "true"}});
  const qv::ObjectHandle hostile = w.add("mobs_kez:business_scrub");
  w.click(hostile, "farming:carrot 2");
  // Carries out removals still waiting from the click, so that exists() and count() below see the
  // finished swap.
  w.server().objects().flush_removals();
  EXPECT_FALSE(w.exists(hostile));
  EXPECT_EQ(w.count(kBusinessScrubPassive, {3, 1.5f, 0}), 1);
  EXPECT_EQ(w.hand().count, 1);
  const qv::ObjectHandle passive = w.add(kBusinessScrubPassive, {-3, 1.5f, 0});
  w.click(passive, "farming:carrot 2");
  EXPECT_TRUE(w.exists(passive));
  EXPECT_EQ(w.hand().count, 1);
  // Feeding must not be taken for a trade, so no goods may lie beside the passive scrub.
  EXPECT_TRUE(w.items_near({-3, 1.5f, 0}).empty());
}

// The texture is checked first, to show that the armos starts frozen, and then an empty-handed
// click changes its type. That change has to be part of the saved text, or an armos would fall
// asleep again when its area is unloaded.
TEST(RosterRightClick, AnyClickWakesTheArmosAsAMonsterForGood) {
  RosterWorld w;
  const qv::ObjectHandle armos = w.add("mobs_kez:armos");
  w.ts.step(0.2);
  EXPECT_EQ(w.mob(armos).object.properties().textures, std::vector<std::string>{"mobs_armos_frozen.png"});
  w.click(armos, "");
  EXPECT_EQ(w.mob(armos).self.get_type(), "monster");
  const std::string saved = mobs::mob_staticdata_text(w.mob(armos).self);
  // Builds a second armos from the saved text alone, next to the first, so the monster type found
  // on it can only have come through the save.
  const qv::ObjectHandle again = w.server().objects().add_entity(w.server(), {-3, 1.5f, 0}, "mobs_kez:armos", saved);
  EXPECT_EQ(w.mob(again).self.get_type(), "monster");
}

// Bob joins as a second listener, so a greeting sent to the whole server would be caught.
TEST(RosterRightClick, TingleGreetsOnlyTheClickerWithHisLine) {
  RosterWorld w;
  w.ts.join("bob");
  const qv::ObjectHandle tingle = w.add("mobs_kez:tingle");
  w.click(tingle, "");
  const auto lines = w.ts.chat_lines("alice");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), kTingleGreeting);
  // Pins the length as well as the text. Comparing the chat with the same constant would not
  // notice an edit to the constant itself.
  EXPECT_EQ(std::string(kTingleGreeting).size(), 30u);
  // Bob may have received other chat, such as join messages, so his lines are compared one by one
  // instead of being expected to be absent.
  for (const auto& l : w.ts.chat_lines("bob")) EXPECT_NE(l, kTingleGreeting);
  EXPECT_EQ(w.mob(tingle).self.get_state(), "stand");
}

// Dirt serves as the control: a click with another item must leave the invisible texture in place.
// In contrast to the armos's type, the revealed texture must not survive the save, so the reloaded
// copy starts invisible again.
TEST(RosterRightClick, TheEyeOfTruthRevealsBongoBongoUntilItIsLoadedAgain) {
  RosterWorld w;
  const qv::ObjectHandle bongo = w.add("mobs_kez:bongobongo");
  w.click(bongo, "default:dirt");
  EXPECT_EQ(w.mob(bongo).object.properties().textures, std::vector<std::string>{"mobs_bongobongo_invisible.png"});
  w.click(bongo, kEye);
  EXPECT_EQ(w.mob(bongo).object.properties().textures, std::vector<std::string>{"mobs_bongobongo.png"});
  const std::string saved = mobs::mob_staticdata_text(w.mob(bongo).self);
  const qv::ObjectHandle again = w.server().objects().add_entity(w.server(), {-3, 1.5f, 0}, "mobs_kez:bongobongo", saved);
  EXPECT_EQ(w.mob(again).object.properties().textures, std::vector<std::string>{"mobs_bongobongo_invisible.png"});
}

// Checks both sides of the limit with a sphere present: 100 recovers to 200 and 101 stays. The row
// with 100 and no sphere shows that low health alone is not enough.
TEST(Ganon, RecoversAtOneHundredOrLessOnlyBesideASphere) {
  struct Case {
    double health;
    bool sphere;
    double after;
  } cases[] = {{100, true, 200}, {101, true, 101}, {100, false, 100}, {1, true, 200}};
  RosterWorld w;
  std::vector<qv::ObjectHandle> ganons;
  int16_t z = -40;
  for (const Case& c : cases) {
    const qv::Vec3s at{30, 1, z};
    // Ganons stand 25 nodes apart along z and each loaded area reaches 12 to either side, so the
    // areas do not overlap. The Ganon without a sphere, at z 10, has the nearest spheres at z -15
    // and 35, at least 25 nodes away, while a Ganon's own sphere is 6 away.
    z += 25;
    w.server().load_area(at - qv::Vec3s{12, 2, 12}, at + qv::Vec3s{12, 4, 12});
    w.server().map().set_node(at - qv::Vec3s{0, 1, 0}, w.node("default:stone"));
    if (c.sphere) w.server().map().set_node(at + qv::Vec3s{6, 0, 0}, w.node(kGanonSphere));
    ganons.push_back(w.add("mobs_kez:ganon", qv::Vec3f(at)));
    mobs::Mob m = w.mob(ganons.back());
    // Both values are set together so that the next step finds no difference between them, and any
    // change in health comes from the recovery.
    m.self.health = c.health;
    m.self.old_health = c.health;
  }
  // One short step after all four are in place, so every case gets the same single chance to
  // recover.
  w.ts.step(0.1);
  for (size_t i = 0; i < ganons.size(); ++i) {
    SCOPED_TRACE(std::to_string(cases[i].health) + (cases[i].sphere ? " sphere" : ""));
    EXPECT_EQ(w.mob(ganons[i]).self.get_health(), cases[i].after);
  }
}

// The first step runs before there is a sphere, so an answer of "none near" may already be
// remembered. The sphere placed 8 nodes away afterwards must still be noticed within the 1.2 s
// step and lift the health from 50 to 200.
TEST(Ganon, ASphereSetNearHimCountsWithinASecond) {
  RosterWorld w;
  const qv::ObjectHandle ganon = w.add("mobs_kez:ganon");
  w.ts.step(0.1);
  w.server().map().set_node({8, 1, 0}, w.node(kGanonSphere));
  w.mob(ganon).self.health = 50;
  w.mob(ganon).self.old_health = 50;
  w.ts.step(1.2);
  EXPECT_EQ(w.mob(ganon).self.get_health(), 200);
}

// The server state holds an entry in ganon_spheres for a living Ganon. After one is removed and
// another added the size must be 1; a size of 2 would mean that entries outlive their Ganon and
// pile up with every one that comes and goes.
TEST(Ganon, ASphereMemoGoesWithItsGanon) {
  RosterWorld w;
  const qv::ObjectHandle first = w.add("mobs_kez:ganon");
  w.ts.step(0.1);
  w.server().objects().remove(first);
  w.ts.step(0.1);
  w.add("mobs_kez:ganon");
  w.ts.step(0.1);
  w.ts.step(1.2);
  EXPECT_EQ(w.server().state<State>().ganon_spheres.size(), 1u);
}

// Follows the full round trip for both chests: clicking the node turns it into air plus a
// creature, and after 3.5 s in peace the creature is gone and the same chest node is back. The
// empty item search at the end shows that falling asleep does not count as a death with drops.
TEST(Mimics, AChestWakesIntoAMimicThatSleepsAgainAsAFacingChest) {
  for (const char* chest : {kMimicChest, kMimicChest2}) {
    SCOPED_TRACE(chest);
    RosterWorld w;
    const qv::Vec3s at{6, 1, 6};
    w.server().map().set_node(at, w.node(chest));
    w.ts.teleport("alice", {4.5f, 1, 6});
    w.server().rightclick_node(w.ts.ref("alice"), at);
    // Takes the player about 23 nodes away before time runs, so that the mimic finds nobody to
    // attack and stays calm.
    w.ts.teleport("alice", {-10.5f, 1, -10.5f});
    EXPECT_EQ(w.node_at(at), "air");
    // One side is made a std::string so that the text is compared; two plain const char pointers
    // would compare addresses.
    const std::string kind = chest == std::string(kMimicChest) ? "mobs_kez:mimic" : "mobs_kez:mimic2";
    EXPECT_EQ(w.count(kind, qv::Vec3f(at), 1.5f), 1);
    w.ts.step(3.5);
    EXPECT_EQ(w.count(kind, qv::Vec3f(at), 1.5f), 0);
    EXPECT_EQ(w.node_at(at), chest);
    // The direction is part of the result: the chest must come back with facing 1, not merely as
    // the right kind of node.
    EXPECT_EQ(w.server().node_info(at).param2, 1);
    EXPECT_TRUE(w.items_near(qv::Vec3f(at)).empty());
  }
}

// Each calm step asks for the sleep: calls asked before an attack still put the mimic to sleep
// once it is calm again, without waiting 3 s from the end of the attack.
TEST(Mimics, EveryCalmStepAsksForTheSleep) {
  RosterWorld w;
  w.ts.teleport("alice", {-10.5f, 1, -10.5f});
  const qv::ObjectHandle mimic = w.add("mobs_kez:mimic", {6, 1.5f, 6});
  // Steps to the given game time in tenths of a second and writes the state anew before each step,
  // so the mimic's own behaviour cannot hold another state for longer than one step. It returns
  // once the mimic is gone, before w.mob() is asked for a removed object.
  auto run = [&](double until, const char* state) {
    // The small tolerance absorbs rounding in the summed steps; without it a time a hair under 0.5
    // would add one step too many.
    while (w.server().game_time() < until - 1e-6) {
      if (!w.exists(mimic)) return;
      w.mob(mimic).self.state = state;
      w.ts.step(0.1);
    }
  };
  // A request falls due 3 s after it is made. Those made up to 0.5 s fall due by about 3.5 s, past
  // the attack that ends at 3.3 s and before the check at 3.8 s. A wait counted from the end of
  // the attack would last until about 6.3 s and fail here.
  run(0.5, "stand");
  run(3.3, "attack");
  run(3.8, "stand");
  EXPECT_FALSE(w.exists(mimic));
  EXPECT_EQ(w.node_at({6, 1, 6}), kMimicChest);
}

// A mimic turns back into its chest wherever it stands, but never in a protected cell.
TEST(Mimics, AMimicSleepsWhereverItStandsUnlessTheCellIsProtected) {
  for (bool protect : {false, true}) {
    SCOPED_TRACE(protect);
    RosterWorld w;
    w.ts.teleport("alice", {-10.5f, 1, -10.5f});
    // This check answers for the whole map: true for the cell under test and false for the rest,
    // so the mimic's own start cell is explicitly open.
    if (protect)
      w.ts->protection().add_check(
          [](qv::Vec3s p, const std::string&) { return std::optional<bool>(p == qv::Vec3s{6, 2, 6}); });
    const qv::ObjectHandle mimic = w.add("mobs_kez:mimic", {6, 1.5f, 6});
    // Both cells around the mimic are filled after it was added, so it stands inside stone. A rule
    // that needed air would keep it awake, whereas the unprotected case expects the chest to
    // replace the stone.
    w.server().map().set_node({6, 1, 6}, w.node("default:stone"));
    w.server().map().set_node({6, 2, 6}, w.node("default:stone"));
    // A height of 1.6 rounds clearly to the cell at y 2, the one that is protected and checked. At
    // 1.5 the result would hang on how ties are rounded.
    w.mob(mimic).object.set_pos({6, 1.6f, 6});
    w.ts.step(3.5);
    EXPECT_EQ(w.exists(mimic), protect);
    EXPECT_EQ(w.node_at({6, 2, 6}), protect ? "default:stone" : kMimicChest);
  }
}

// The second application comes at 3 s, and at 6 s the player is still held although the first 5 s
// have passed. The new end is at 8 s, so the check at 8.5 s finds normal speed and no override
// left.
TEST(Redead, ParalysisStopsThePlayerAndASecondTouchRestartsIt) {
  RosterWorld w;
  w.ts.teleport("alice", {3, 1, 0});
  const qv::ObjectHandle p = w.ts.ref("alice");
  timed_effects::apply_effect_type(w.server(), kParalysed, 5, p);
  EXPECT_FLOAT_EQ(w.ts.player("alice").effective_physics().speed, 0.001f);
  EXPECT_FLOAT_EQ(w.ts.player("alice").effective_physics().jump, 0);
  EXPECT_TRUE(timed_effects::physics_overriden(w.server(), "alice"));
  w.ts.step(3);
  timed_effects::apply_effect_type(w.server(), kParalysed, 5, p);
  w.ts.step(3);
  EXPECT_FLOAT_EQ(w.ts.player("alice").effective_physics().speed, 0.001f);
  w.ts.step(2.5);
  EXPECT_FLOAT_EQ(w.ts.player("alice").effective_physics().speed, 1);
  EXPECT_FALSE(timed_effects::physics_overriden(w.server(), "alice"));
}

// Both effects override the player's speed rather than scale it, and each end sets it back to 1:
// the fast swim ending first frees the speed while the paralysis still holds the jump at 0.
TEST(Redead, TheEffectsOverrideTheSpeedAndEachEndSetsItBackToOne) {
  // Starts from a speed of 1.5 and a jump of 1.2, so the results tell overriding from scaling:
  // fast swimming gives exactly 4, where scaling would give 6.
  RosterWorld w;
  const qv::ObjectHandle p = w.ts.ref("alice");
  qv::PhysicsOverride o;
  o.speed = 1.5f;
  o.jump = 1.2f;
  w.ts.player("alice").set_physics_override(o);
  timed_effects::apply_effect_type(w.server(), kFastSwim, 4, p);
  EXPECT_FLOAT_EQ(w.ts.player("alice").effective_physics().speed, 4);
  timed_effects::apply_effect_type(w.server(), kParalysed, 5, p);
  // Steps add up to 0.5, 4.5 and 5.5 s. At 0.5 s the later paralysis wins, at 4.5 s the 4 s swim
  // has ended and released the speed, and at 5.5 s the 5 s paralysis has released the jump. Both
  // finish at 1, not at the 1.5 and 1.2 set before.
  struct Stage {
    double step;
    float speed, jump;
  } stages[] = {{0.5, 0.001f, 0}, {4, 1, 0}, {1, 1, 1}};
  for (const Stage& st : stages) {
    w.ts.step(st.step);
    SCOPED_TRACE(w.server().game_time());
    EXPECT_FLOAT_EQ(w.ts.player("alice").effective_physics().speed, st.speed);
    EXPECT_FLOAT_EQ(w.ts.player("alice").effective_physics().jump, st.jump);
  }
}

// The player stands one node to the side of the redead and is given 2 s. The test asks whether
// some effect is active, not which speed results, so it does not depend on the moment the
// paralysis began.
TEST(Redead, PlayersBesideItAreParalysedSoonerOrLater) {
  RosterWorld w({{"kez_mode", "true"}, {"enable_damage", "false"}});  // its paralysis alone, no strikes
  w.ts.teleport("alice", {3, 1, 1});
  w.add("mobs_kez:redead", {3, 1.5f, 0});
  w.ts.step(2);
  EXPECT_FALSE(timed_effects::get_player_effects(w.server(), "alice").empty());
}

// Breath rises by 5, from 3 to 8, with or without water, while the speed of 4 needs water at the
// player's own node. The scale must still be in the hand after use.
TEST(ZoraScale, AddsBreathAndInWaterFastSwimmingAndIsKept) {
  for (bool water : {false, true}) {
    SCOPED_TRACE(water);
    RosterWorld w;
    qv::PlayerObject& p = w.ts.player("alice");
    if (water) w.server().map().set_node(qv::round_to_node(p.get_pos()), w.node("default:water_source"));
    w.server().objects().set_breath(w.ts.ref("alice"), 3);
    w.ts.wield("alice", kScale);
    w.server().use(w.ts.ref("alice"), {});
    EXPECT_EQ(p.get_breath(), 8);
    EXPECT_FLOAT_EQ(p.effective_physics().speed, water ? 4.0f : 1.0f);
    EXPECT_EQ(w.hand().name, kScale);
  }
}

// The same shield gives opposite results: it cuts the rock's 2 damage to 0 but leaves the nut's 1.
// The projectile must vanish in all three cases, so a blocked rock is used up as well.
TEST(OctorockRock, AWieldedShieldStopsItAndANutIgnoresShields) {
  struct Case {
    const char* projectile;
    const char* wielded;
    int hurt;
  } cases[] = {{"mobs_kez:octorock_rock", "", 2},
               {"mobs_kez:octorock_rock", "shields:shield_wood", 0},
               {"mobs_kez:deku_nut", "shields:shield_wood", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.projectile) + " " + c.wielded);
    RosterWorld w({{"kez_mode", "true"}, {"enable_damage", "true"}});
    w.ts.wield("alice", c.wielded);
    const int before = w.ts.player("alice").get_hp();
    const qv::ObjectHandle rock = w.server().objects().add_entity(w.server(), {0.5f, 2, -2}, c.projectile);
    // The projectile is added directly instead of being shot by a creature, so the test sets this
    // field itself. No velocity is given either; the hit has to come from where it starts, within
    // one step of 0.1 s.
    mobs::get_arrow(w.server(), rock)->switch_ = 1;
    w.ts.step(0.1);
    EXPECT_FALSE(w.exists(rock));
    EXPECT_EQ(before - w.ts.player("alice").get_hp(), c.hurt);
  }
}

// Two leevers live through the same 11.5 s: the original passes its ten seconds and goes, while
// the copy built from its saved text stays. The player is kept far off so that neither is drawn
// into a fight.
TEST(Burrowing, ALeeverGoesAfterTenSecondsButNotOnceLoadedAgain) {
  RosterWorld w;
  w.ts.teleport("alice", {-10.5f, 1, -10.5f});
  const qv::ObjectHandle leever = w.add("mobs_kez:leever");
  w.ts.step(0.2);
  const std::string saved = mobs::mob_staticdata_text(w.mob(leever).self);
  const qv::ObjectHandle again = w.server().objects().add_entity(w.server(), {6, 1.5f, 6}, "mobs_kez:leever", saved);
  w.ts.step(11.5);
  EXPECT_FALSE(w.exists(leever));
  EXPECT_TRUE(w.exists(again));
}

// The expectation follows from the light measured in the cell: at 14 or more the stalchild must be
// gone, below that it must remain. The reading is optional, so it is asserted before it is used.
TEST(Burrowing, AStalchildBurrowsInLightFourteenAndStaysInThirteen) {
  RosterWorld w;
  w.server().set_time_of_day(0.5f);
  const qv::ObjectHandle child = w.add("mobs_kez:stalchild", {8, 1.5f, 8});
  w.ts.step(0.2);
  const auto light = w.server().map().get_node_light({8, 1, 8}, 0.5f);
  ASSERT_TRUE(light);
  w.ts.step(2.5);
  EXPECT_EQ(w.exists(child), *light < 14);
}

}  // namespace
}  // namespace ashenvael::mobs_kez
