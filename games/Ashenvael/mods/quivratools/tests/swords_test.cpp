// Swords and their beams, pendants and the two forged swords, through the server loop.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/quivratools/tests/fixture.h"

namespace ashenvael::quivratools {
namespace {

using qv::Vec3f;
using test::ToolWorld;

// Answers the first match and does not check for a second, so a test should have a single entity
// of the kind. The handle is empty if there is none, and callers check it before use.
qv::ObjectHandle only(ToolWorld& w, const std::string& kind) {
  for (qv::ObjectHandle ref : w.ts->objects().all_objects())
    if (auto* e = w.ts->objects().get_entity(ref); e && e->name() == kind) return ref;
  return {};
}

// The rows sit on the edge of each cost: the incomplete sword fires at 5 mana but not at 4, the
// light one uses up all 10, the classic one does not fire at 9, and the plain one needs none.
TEST(Swords, FireForTheirManaOnly) {
  struct Case {
    const char* sword;
    int mana_before;
    const char* beam;  // nullptr: nothing fires
    int mana_after;
  } cases[] = {
      {"quivratools:sword", 0, "quivratools:swdspark", 0},
      {"quivratools:sword_incomplete", 5, "quivratools:swdspark", 0},
      {"quivratools:sword_incomplete", 4, nullptr, 4},
      {"quivratools:sword_light", 10, "quivratools:swdspark_light", 0},
      {"quivratools:classic_sword", 9, nullptr, 9},
  };
  ToolWorld w;
  w.join();
  for (const Case& c : cases) {
    // Removes beams left from the previous row, which would spoil the count. Objects without an
    // entity, such as the player, are left alone.
    for (qv::ObjectHandle ref : w.ts->objects().all_objects())
      if (w.ts->objects().get_entity(ref)) w.ts->objects().remove(ref);
    w.ts.step(0.05);
    w.set_mana(c.mana_before);
    // Starts with a wear of 1000, so the comparison below would notice wear being added as well as
    // being reset.
    w.ts.wield("alice", std::string(c.sword) + " 1 1000");
    ASSERT_TRUE(w.ts.use("alice")) << c.sword;
    EXPECT_EQ(w.mana(), c.mana_after) << c.sword;
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), std::string(c.sword) + " 1 1000") << "never worn";
    EXPECT_EQ(w.entities("quivratools:swdspark") + w.entities("quivratools:swdspark_light"), c.beam ? 1 : 0)
        << c.sword;
  }
}

// Bob stands 2 ahead, closer than the creatures at 3, so the beam passes him first and must
// neither hurt him nor end there.
TEST(Swords, BeamsHitEveryCreatureInRangeNeverPlayers) {
  ToolWorld w;
  w.join("alice");
  w.join("bob");
  const Vec3f x = w.ts.player("alice").get_pos();
  w.ts.teleport("bob", x + Vec3f{0, 1.5f, 2});
  // The two creatures are placed mirror-wise, 1 to either side of the beam's line, so neither is
  // favoured by distance. Both drop from 50 to 46.
  const qv::ObjectHandle near = w.ts->objects().add_entity(w.server(), x + Vec3f{1, 1.5f, 3}, "test:creature");
  const qv::ObjectHandle far = w.ts->objects().add_entity(w.server(), x + Vec3f{-1, 1.5f, 3}, "test:creature");
  w.ts.wield("alice", "quivratools:sword");
  ASSERT_TRUE(w.ts.use("alice"));
  w.ts.step(0.3);
  EXPECT_EQ(w.ts->objects().get(near)->get_hp(), 46) << "both creatures within 2 in the same step";
  EXPECT_EQ(w.ts->objects().get(far)->get_hp(), 46);
  EXPECT_EQ(w.ts.player("bob").get_hp(), 20);
  EXPECT_EQ(w.entities("quivratools:swdspark"), 0) << "a beam that hit ends";
}

// A stone wall five wide and five high stands 4 ahead, too large for the beam to pass beside it.
TEST(Swords, BeamsLastTwoSecondsThroughWalls) {
  ToolWorld w;
  w.join();
  const Vec3f x = w.ts.player("alice").get_pos();
  for (int y = 0; y < 5; ++y)
    for (int dx = -2; dx <= 2; ++dx)
      w.ts->set_node(qv::round_to_node(x + Vec3f{float(dx), float(y), 4}), {.name = "default:stone"});
  w.ts.wield("alice", "quivratools:sword");
  ASSERT_TRUE(w.ts.use("alice"));
  // Just under the two seconds the beam must still exist and be more than 12 ahead, far behind the
  // wall.
  w.ts.step(1.9);
  const qv::ObjectHandle beam = only(w, "quivratools:swdspark");
  ASSERT_TRUE(w.ts->objects().get(beam));
  EXPECT_GT(w.ts->objects().get(beam)->get_pos().z, x.z + 12) << "through the wall";
  // This makes 2.1 s in all, past the beam's lifetime.
  w.ts.step(0.2);
  EXPECT_FALSE(w.ts->objects().get(beam));
}

TEST(Swords, TheClassicBladeStopsInAnyNodeButAir) {
  // Water and the plant are not walkable, so plain collision would let the blade through; it has
  // to look at the node itself. Each node gets a new world.
  for (const char* node : {"default:water_source", "test:plant", "default:stone"}) {
    ToolWorld w;
    w.join();
    w.set_mana(10);
    const Vec3f x = w.ts.player("alice").get_pos();
    // The cell lies 4 ahead and 1.2 above the player's position, in the path of the blade.
    const qv::Vec3s cell = qv::round_to_node(x + Vec3f{0, 1.2f, 4});
    w.ts->set_node(cell, {.name = node});
    w.ts.wield("alice", "quivratools:classic_sword");
    ASSERT_TRUE(w.ts.use("alice"));
    w.ts.step(1.5);
    const qv::ObjectHandle blade = only(w, "quivratools:swdspark_classic");
    ASSERT_TRUE(w.ts->objects().get(blade)) << node;
    // Nodes are centred on whole coordinates, so half a node past the centre is the far face. The
    // blade must not get beyond it, and it stays there at rest instead of vanishing.
    EXPECT_LT(w.ts->objects().get(blade)->get_pos().z, cell.z + 0.5f) << node;
    EXPECT_EQ(w.ts->objects().get(blade)->get_velocity(), Vec3f{}) << node;
  }
}

TEST(Swords, StonesAndCrestForgeTheTrueSword) {
  ToolWorld w;
  w.join();
  auto& inv = w.ts.player("alice").inventory();
  const char* stones[] = {"quivratools:foreststone", "quivratools:waterstone", "quivratools:firestone"};
  // In the three-wide grid, row * 3 + 1 gives slots 1, 4 and 7, the middle column from top to
  // bottom.
  for (int row = 0; row < 3; ++row) inv.set_stack("craft", row * 3 + 1, {stones[row]});
  w.ts.step(0.1);
  ASSERT_TRUE(w.ts.craft("alice"));
  EXPECT_TRUE(inv.contains_item("main", {"quivratools:sword_incomplete"}));
  // The second recipe reuses slots 1 and 4, with the crest above the incomplete sword. It relies
  // on the first craft having used up the stones, the one in slot 7 included.
  inv.set_stack("craft", 1, {"quivratools:crest"});
  inv.set_stack("craft", 4, {"quivratools:sword_incomplete"});
  w.ts.step(0.1);
  ASSERT_TRUE(w.ts.craft("alice"));
  EXPECT_TRUE(inv.contains_item("main", {"quivratools:sword"}));
  // The crest must be consumed along with the incomplete sword.
  EXPECT_TRUE(inv.get_stack("craft", 1).empty() && inv.get_stack("craft", 4).empty());
}

TEST(Pendants, SparkleAndStay) {
  ToolWorld w;
  w.join();
  w.ts.wield("alice", "quivratools:pendant1");
  ASSERT_TRUE(w.ts.use("alice"));
  w.ts.step(0.2);
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().name, "quivratools:pendant1");
  int sparkles = 0;
  // Counts by texture, so particles from other sources do not disturb the number.
  for (const auto& p : w.ts.player("alice").events().particles) sparkles += p.particle.texture == "quivratools_powder2.png";
  EXPECT_EQ(sparkles, 5);
  EXPECT_EQ(w.reg().item("quivratools:pendant1")->description, "Pendand of Power");
}

}  // namespace
}  // namespace ashenvael::quivratools
