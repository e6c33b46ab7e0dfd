// Deaths of the roster through the framework's death check: hearts on the "= 2" draw, orbs, the
// zol's split, Volvagia's blast, Bongo Bongo's water, the scrub's standing successor, the flames
// and water that replace what stood there, and the fiery projectiles.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/mobs_kez/tests/fixture.h"

namespace ashenvael::mobs_kez {
namespace {

using test::RosterWorld;

// Default place for a death in these tests. Its coordinates are exactly representable as floats,
// which the zol test needs when it subtracts this point and compares offsets for equality.
constexpr qv::Vec3f kAt{3, 1.5f, 0};

// A heart falls when a draw from 1 to heart_in gives 2. With 1 that cannot happen; with 2 about
// 100 of 200 deaths leave one, and with 7 about 29. The bands are wide around these means so that
// chance alone rarely fails the test, while the orb count has to be exact.
TEST(RosterDeaths, HeartsComeOnlyWhenTheDrawIsTwo) {
  struct Case {
    int heart_in;
    int low, high;  // hearts out of 200 deaths
  } cases[] = {{1, 0, 0}, {2, 75, 125}, {7, 15, 45}};
  RosterWorld w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heart_in);
    auto die = death_callback({.heart_in = c.heart_in, .orbs = 1});
    // One keese serves for all 200 calls: the death callback is called directly with a distant
    // position, so the drops gather there, away from the creature.
    const qv::ObjectHandle keese = w.add("mobs_kez:keese", kAt);
    for (int i = 0; i < 200; ++i) {
      mobs::Mob m = w.mob(keese);
      die(m, {30, 1.5f, 30});
    }
    const int hearts = w.count(kHeartEntity, {30, 1.5f, 30});
    EXPECT_GE(hearts, c.low);
    EXPECT_LE(hearts, c.high);
    EXPECT_EQ(w.count(kOrb, {30, 1.5f, 30}), 200);
    // Clears the drops before the next case, or its count would start with the 200 orbs of this
    // one. The flush makes the removals take effect at once.
    for (qv::ObjectHandle r : w.server().objects().get_objects_inside_radius({30, 1.5f, 30}, 3))
      w.server().objects().remove(r);
    w.server().objects().flush_removals();
    w.server().objects().remove(keese);
  }
}

// Kills one creature of each listed kind and checks orbs, hearts, successor and the node left in
// its cell. Hearts are a lower bound, so one more from a lucky draw does not fail the test; orbs
// are compared exactly.
TEST(RosterDeaths, EachKindLeavesItsOrbsAndExtras) {
  struct Case {
    const char* kind;
    int orbs, hearts_at_least;
    const char* successor;
    const char* node;
  } cases[] = {
      {"mobs_kez:bongobongo", 3, 1, nullptr, "default:water_source"},
      {"mobs_kez:ganon", 1, 3, nullptr, "air"},
      {"mobs_kez:goron", 0, 0, nullptr, "air"},
      {"mobs_kez:business_scrub", 0, 0, "mobs_kez:business_scrub_standing", "air"},
      {"mobs_kez:bdodongo", 1, 0, nullptr, "fire:basic_flame"},
      {"mobs_kez:great_moldorm", 3, 0, nullptr, "air"},
      {"mobs_kez:midna", 0, 0, nullptr, "air"},
  };
  RosterWorld w;
  float x = -10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const qv::Vec3f at{x, 1.5f, 8};
    // Three nodes between deaths against a search radius of 1 keep the drops of neighbouring cases
    // apart.
    x += 3;
    const qv::ObjectHandle mob = w.add(c.kind, at);
    w.kill(mob);
    EXPECT_FALSE(w.exists(mob));
    EXPECT_EQ(w.count(kOrb, at, 1), c.orbs);
    EXPECT_GE(w.count(kHeartEntity, at, 1), c.hearts_at_least);
    if (c.successor) {
      EXPECT_EQ(w.count(c.successor, at, 1), 1);
    }
    EXPECT_EQ(w.node_at(qv::round_to_node(at)), c.node);
  }
}

// Twenty deaths make a heart that falls only now and then likely to show. The swords are counted
// in a much wider radius, since dropped items can scatter, and must come to one for each death.
TEST(RosterDeaths, TheGreatMoldormLeavesABronzeSwordAndNeverAHeart) {
  RosterWorld w;
  for (int i = 0; i < 20; ++i) w.kill(w.add("mobs_kez:great_moldorm", kAt));
  EXPECT_EQ(w.count(kHeartEntity, kAt, 6), 0);
  int swords = 0;
  for (const std::string& s : w.items_near(kAt, 30)) swords += s == "default:sword_bronze";
  EXPECT_EQ(swords, 20);
}

// Calls the death check with lava as the cause, to show that the split does not depend on how the
// zol died. No orb may appear there. The little zol is killed in another corner, where the four
// from the first death cannot be counted.
TEST(RosterDeaths, AZolSplitsIntoFourLittleZolsEvenInLavaAndALittleZolNever) {
  RosterWorld w;
  const qv::ObjectHandle zol = w.add("mobs_kez:zol", kAt);
  mobs::Mob m = w.mob(zol);
  // Health is set to 0 by hand because the cause passed to the check does not itself do any
  // damage.
  m.self.health = 0;
  mobs::check_for_death(m, mobs::DeathCause::Lava);
  std::vector<qv::Vec3f> at;
  for (qv::ObjectHandle r : w.server().objects().get_objects_inside_radius(kAt, 3))
    if (const qv::EntityObject* e = w.server().objects().get_entity(r); e && e->name() == "mobs_kez:little_zol")
      at.push_back(e->get_pos() - kAt);
  // A radius search promises no order, so the offsets are sorted by x and then z before they are
  // compared with the four expected corners.
  std::sort(at.begin(), at.end(), [](qv::Vec3f a, qv::Vec3f b) { return std::tie(a.x, a.z) < std::tie(b.x, b.z); });
  EXPECT_EQ(at, (std::vector<qv::Vec3f>{{-1, 0.5f, -1}, {-1, 0.5f, 1}, {1, 0.5f, -1}, {1, 0.5f, 1}}));
  EXPECT_EQ(w.count(kOrb, kAt), 0);
  w.kill(w.add("mobs_kez:little_zol", {-6, 1.5f, -6}));
  EXPECT_EQ(w.count("mobs_kez:little_zol", {-6, 1.5f, -6}, 2), 0);
}

// Four orbs must survive the blast, and the stone one node below must have changed. What replaced
// it is left open, since a blast may leave either air or flames.
TEST(RosterDeaths, VolvagiaBlastsTheGroundWithFire) {
  RosterWorld w;
  w.kill(w.add("mobs_kez:volvagia", {3, 1.5f, 0}));
  EXPECT_EQ(w.count(kOrb, {3, 1.5f, 0}), 4);
  EXPECT_NE(w.node_at({3, 0, 0}), "default:stone");
}

// Marks a single cell as protected. For other cells it returns no answer, not false, which leaves
// the decision to any further checks. The position is captured by value because the check outlives
// this call.
void protect_cell(RosterWorld& w, qv::Vec3s p) {
  w.server().protection().add_check([p](qv::Vec3s q, const std::string&) -> std::optional<bool> {
    if (q == p) return true;
    return std::nullopt;
  });
}

// The dodongos' flames and Bongo Bongo's water replace whatever stood where they died; only a
// protected cell is left alone.
TEST(RosterDeaths, FlamesAndWaterReplaceWhatStoodThereUnlessProtected) {
  // Each case prepares the cell, lets the creature die there and compares the node that is left.
  // In the two protected cases the cell was empty, so it must still be air.
  struct Case {
    const char* kind;
    const char* what;
    std::function<void(RosterWorld&, qv::Vec3s)> prepare;
    std::string left;
  } cases[] = {
      {"mobs_kez:bdodongo", "air", [](RosterWorld&, qv::Vec3s) {}, "fire:basic_flame"},
      {"mobs_kez:dodongo", "water",
       [](RosterWorld& w, qv::Vec3s p) { w.server().map().set_node(p, w.node("default:water_source")); },
       "fire:basic_flame"},
      {"mobs_kez:dodongo", "a chest",
       [](RosterWorld& w, qv::Vec3s p) {
         // Placed through the server and given metadata, so the case covers a node with stored
         // data, which must give way to the flame like any other.
         w.server().set_node(p, {"default:chest"});
         w.server().map().meta(p)->set_string("infotext", "x");
       },
       "fire:basic_flame"},
      {"mobs_kez:bongobongo", "stone",
       [](RosterWorld& w, qv::Vec3s p) { w.server().map().set_node(p, w.node("default:stone")); },
       "default:water_source"},
      {"mobs_kez:bdodongo", "protection", protect_cell, "air"},
      {"mobs_kez:bongobongo", "protection", protect_cell, "air"},
  };
  RosterWorld w;
  float x = -10;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " in " + c.what);
    const qv::Vec3f at{x, 1.5f, 5};
    x += 3;
    // The same rounded cell is used for preparing, for protecting and for the final look, so they
    // cannot drift apart.
    const qv::Vec3s p = qv::round_to_node(at);
    c.prepare(w, p);
    w.kill(w.add(c.kind, at));
    EXPECT_EQ(w.node_at(p), c.left);
  }
}

// The dodongo's fire and Bongo Bongo's beam set the node they fly into alight; Ganon's sword
// beam leaves it.
TEST(RosterProjectiles, FireAndBeamTurnTheNodeTheyEnterIntoAFlame) {
  // The wall is what the shot flies into. Fire and beam turn it into a flame, the sword beam
  // leaves the stone, and so does fire when the cell is protected; the shot itself is gone in all
  // four cases.
  struct Case {
    const char* projectile;
    bool protect;
    std::string left;
  } cases[] = {{"mobs_kez:fire", false, "fire:basic_flame"},
               {"mobs_kez:beam", false, "fire:basic_flame"},
               {"mobs_kez:swdbm", false, "default:stone"},
               {"mobs_kez:fire", true, "default:stone"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.projectile) + (c.protect ? " protected" : ""));
    RosterWorld w;
    const qv::Vec3s wall{6, 2, 6};
    w.server().map().set_node(wall, w.node("default:stone"));
    if (c.protect) protect_cell(w, wall);
    const qv::ObjectHandle shot = w.server().objects().add_entity(w.server(), {6, 2, 3}, c.projectile);
    mobs::get_arrow(w.server(), shot)->switch_ = 1;
    // At 10 nodes per second the 3 nodes to the wall take about 0.3 s of the 1 s allowed. Steps of
    // 0.05 s move the shot half a node at a time, so it cannot skip over the wall.
    w.server().objects().get(shot)->set_velocity({0, 0, 10});
    w.ts.step(1, 0.05f);
    EXPECT_FALSE(w.exists(shot));
    EXPECT_EQ(w.node_at(wall), c.left);
    EXPECT_EQ(w.node_at({6, 2, 5}), "air") << "nothing is left before the node";
  }
}

// Three deaths with an unregistered successor must give one log line from the mod, so the message
// is remembered and not repeated. The engine's own warning must not appear at all, which means the
// name is checked before an entity is asked for.
TEST(RosterDeaths, AKindNoModRegistersIsSkippedWithOneLogLine) {
  RosterWorld w;
  auto die = death_callback({.successor = "quivratools:nowhere"});
  const qv::ObjectHandle keese = w.add("mobs_kez:keese", kAt);
  for (int i = 0; i < 3; ++i) {
    mobs::Mob m = w.mob(keese);
    die(m, kAt);
  }
  int lines = 0, warnings = 0;
  for (const auto& l : w.ts.log_lines()) {
    lines += l.find("quivratools:nowhere is not registered") != std::string::npos;
    warnings += l.find("unknown entity 'quivratools:nowhere'") != std::string::npos;
  }
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(warnings, 0);
}

}  // namespace
}  // namespace ashenvael::mobs_kez
