// Seed bags, roc's feather and the bomb flower, through the server loop.
#include <gtest/gtest.h>

#include <deque>

#include "games/Ashenvael/mods/quivratools/tests/fixture.h"

namespace ashenvael::quivratools {
namespace {

using qv::Vec3s;
using test::ToolWorld;

// The shared fixture has no such creature, and the scent seed test needs one it can count.
void seed_stand_ins(qv::ModContext& ctx) {
  ctx.server().objects().register_entity("mobs_kez:deku_baba", {.initial_properties = {.static_save = false}});
}

// Fixes the two things a seed depends on: the random draws, fed from a queue, and a stone node
// beside the player to sow on. The random hook captures this object's address, so a SeedWorld must
// stay where it was built.
struct SeedWorld : ToolWorld {
  SeedWorld() : ToolWorld(true, {{"seed_stand_ins", {}, seed_stand_ins}}) {
    join();
    tools().random = [this](int, int) {
      // An empty queue answers 3, and the bounds asked for are ignored. Tests that do not care
      // about the draw can leave the queue alone.
      const int d = draws.empty() ? 3 : draws.front();
      if (!draws.empty()) draws.pop_front();
      return d;
    };
    // One node below the feet and diagonally off, so top() is level with the player's feet but not
    // in the player's own cell.
    ground = at(feet(), 1, -1, 1);
    ts->set_node(ground, {.name = "default:stone"});
  }
  // Uses `seed` on top of the ground node; answers what stands on it then.
  std::string sow(const std::string& seed) {
    // Starts with two seeds so that a count of 1 afterwards proves that exactly one was spent.
    ts.wield("alice", seed + " 2");
    EXPECT_TRUE(ts.use("alice", qv::PointedThing::node(ground, top())));
    EXPECT_EQ(ts.player("alice").get_wielded_item().count, 1) << seed << " is used up";
    return ts.node(top());
  }
  Vec3s top() { return at(ground, 0, 1, 0); }
  std::deque<int> draws;
  Vec3s ground;
};

// Plays all 27 triples of draws from 1 to 3 and tallies what each leads to. The expected tallies 9
// + 6 + 4 + 8 make 27, so there is no room for a fifth outcome.
TEST(Seeds, MysteryOutcomesOverEveryDraw) {
  SeedWorld w;
  std::map<std::string, int> outcomes;
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b)
      for (int c = 1; c <= 3; ++c) {
        w.ts->set_node(w.top(), {.name = "air"});
        // Without this a flame from an earlier triple would still stand at the feet, and later
        // triples would be counted as fire too.
        w.ts->set_node(w.feet(), {.name = "air"});
        // Assigning the whole queue also drops draws the previous triple did not read.
        w.draws = {a, b, c};
        std::string placed = w.sow("quivratools:seed_mystery");
        // Fire leaves the cell above the ground as air, which would look the same as the outcome
        // where nothing happens. The feet tell the two apart.
        if (w.ts.node(w.feet()) == "fire:basic_flame") placed = "fire at the feet";
        // Only the draws an outcome reads count once per triple.
        outcomes[placed] += 1;
      }
  EXPECT_EQ(outcomes["default:stone"], 9);
  EXPECT_EQ(outcomes["default:ice"], 6);
  EXPECT_EQ(outcomes["fire at the feet"], 4);
  EXPECT_EQ(outcomes["air"], 8);
}

// The mystery fire replaces whatever stands in the user's cell, unless that cell is protected.
TEST(Seeds, TheMysteryFireTakesTheUsersCellUnlessProtected) {
  const struct {
    const char* standing_in;
    bool protect;
    const char* after;
  } cases[] = {
      {"default:water_source", false, "fire:basic_flame"},
      {"air", false, "fire:basic_flame"},
      {"default:water_source", true, "default:water_source"},
  };
  for (const auto& c : cases) {
    // A new world for each row, because a protection check added for one row would otherwise apply
    // to the rows after it.
    SeedWorld w;
    const Vec3s feet = w.feet();
    w.ts->set_node(feet, {.name = c.standing_in});
    if (c.protect)
      w.ts->protection().add_check([feet](Vec3s p, const std::string&) -> std::optional<bool> {
        // True means protected, while nullopt leaves the decision open for other cells.
        if (p == feet) return true;
        return std::nullopt;
      });
    // This triple is one of those that lead to fire. The cell on the ground node must stay air
    // while the feet change.
    w.draws = {2, 1, 1};
    EXPECT_EQ(w.sow("quivratools:seed_mystery"), "air");
    EXPECT_EQ(w.ts.node(feet), c.after) << c.standing_in << (c.protect ? " protected" : "");
  }
}

TEST(Seeds, PlacingSeedsOnTheFreeSide) {
  struct Case {
    const char* label;
    const char* seed;
    const char* on_top;  // what stands on the ground before
    bool guarded;
    const char* expect;
  } cases[] = {
      {"gasha", "quivratools:seed_gasha", "air", false, "default:sapling"},
      {"ember", "quivratools:seed_fire", "air", false, "quivratools:fire"},
      {"occupied", "quivratools:seed_gasha", "test:plant", false, "test:plant"},
      {"protected", "quivratools:seed_gasha", "air", true, "air"},
  };
  // One world and one protection check serve all rows; the guard flag, captured by reference,
  // turns the check on for the protected row.
  SeedWorld w;
  bool guard = false;
  w.ts->protection().add_check([&](Vec3s p, const std::string&) -> std::optional<bool> {
    if (guard && p == w.top()) return true;
    return std::nullopt;
  });
  for (const Case& c : cases) {
    w.ts->set_node(w.top(), {.name = c.on_top});
    guard = c.guarded;
    // The call also expects one seed fewer, so a seed is spent even where the spot is occupied or
    // protected and nothing gets placed.
    EXPECT_EQ(w.sow(c.seed), c.expect) << c.label;
    if (c.guarded) {
      EXPECT_EQ(w.ts.chat_lines("alice").back(), "This area is protected.") << c.label;
    }
  }
  // No pointed thing is passed, so there is no node to place on, yet one of the two seeds is still
  // used up.
  w.ts.wield("alice", "quivratools:seed_gasha 2");
  ASSERT_TRUE(w.ts.use("alice"));
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 1) << "pointing at the sky uses it up";
}

TEST(Seeds, GaleNeedsTheWeatherOn) {
  SeedWorld w;
  std::vector<std::string> set;
  // Replaces the weather hook with a recorder, so a change shows up as a string such as "pollen 4"
  // and no real weather is needed.
  w.tools().set_weather = [&](qv::Server&, const std::string& kind, int current) {
    set.push_back(kind + " " + std::to_string(current));
  };
  struct Case {
    const char* setting;  // nullptr: unset
    bool changes;
  } cases[] = {{nullptr, false}, {"false", false}, {"true", true}};
  for (const Case& c : cases) {
    set.clear();
    // Clears what the previous row set, and makes the nullptr row truly unset instead of "false".
    w.ts->settings().remove("enable_weather");
    if (c.setting) w.ts->settings().set("enable_weather", std::string_view(c.setting));
    w.sow("quivratools:seed_gale");
    EXPECT_EQ(set, c.changes ? std::vector<std::string>{"pollen 4"} : std::vector<std::string>{});
    if (!c.changes) {
      EXPECT_EQ(w.ts.chat_lines("alice").back(), "weather not enabled!");
    }
  }
}

// Checks the effects that place no node: one creature appears, and the player's speed override
// becomes 3.
TEST(Seeds, ScentSummonsAndPegasusSpeeds) {
  SeedWorld w;
  w.sow("quivratools:seed_scent");
  EXPECT_EQ(w.entities("mobs_kez:deku_baba"), 1);
  w.sow("quivratools:seed_pegasus");
  EXPECT_FLOAT_EQ(w.ts.player("alice").get_physics_override().speed, 3);
}

TEST(BombFlower, HarvestThenRegrow) {
  SeedWorld w;
  w.ts->set_node(w.top(), {.name = "quivratools:bomb_flower"});
  // Harvesting is done with an empty hand. It leaves the plant in place and one dropped item in
  // the world.
  w.ts.wield("alice", "");
  ASSERT_TRUE(w.ts.rightclick("alice", w.top()));
  EXPECT_EQ(w.ts.node(w.top()), "quivratools:bomb_plant");
  EXPECT_EQ(w.entities("__builtin:item"), 1);
  // After 150 s the plant must have turned back into the flower, with no further action by the
  // player.
  w.ts.step(150, 30);
  EXPECT_EQ(w.ts.node(w.top()), "quivratools:bomb_flower");
}

}  // namespace
}  // namespace ashenvael::quivratools
