// Where a new player of a new Ashenvael world appears, over seeds and map generators.
#include <gtest/gtest.h>

#include "engine/mapgen/generation_queue.h"
#include "engine/world/map.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::default_::test {
namespace {

using qv::Vec3f;
using qv::Vec3s;

struct Case {
  const char* generator;
  uint64_t seed;
};

const qv::NodeDef& def_at(World& w, Vec3s p) { return w.reg().node(w.ts->map().get_node(p).content); }

// Being non-walkable is not enough: a liquid can be walked through too, and a node may hurt or
// drown a player who merely stands in it.
bool free_for_body(const qv::NodeDef& d) {
  return !d.walkable && !d.is_liquid() && d.damage_per_second <= 0 && d.drowning <= 0;
}

TEST(NewWorldSpawn, NewPlayersStandOnDryGroundWithTwoFreeNodesAbove) {
  const Case cases[] = {
      {"v7", 1},     {"v7", 2}, {"v7", 13}, {"v7", 12345}, {"v7", 42},    {"v7", 7},   {"v7", 99},      {"v7", 2024},
      {"v7", 31337}, {"v6", 1}, {"v6", 2},  {"v6", 13},    {"v6", 12345}, {"flat", 1}, {"flat", 12345},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.generator) + " seed " + std::to_string(c.seed));
    // Seed and generator are fixed when the world is built, so each case needs a world of its own.
    World w({}, {.seed = c.seed, .mg_name = c.generator});
    w.ts.join("alice");
    const Vec3f pos = w.ts.player("alice").get_pos();
    const Vec3s feet = qv::round_to_node(pos);
    SCOPED_TRACE("at " + qv::to_string(pos));
    // Nodes are centred on whole coordinates. With ground at y 4 the player stands at 4.5, which
    // must round up to feet 5, and 5 - 0.5 gives 4.5 again.
    EXPECT_FLOAT_EQ(pos.y, static_cast<float>(feet.y) - 0.5f);  // on the top face of the ground
    const qv::NodeDef& ground = def_at(w, feet - Vec3s{0, 1, 0});
    EXPECT_TRUE(ground.walkable && !ground.is_liquid() && ground.damage_per_second <= 0) << ground.name;
    // Leaves could pass the walkable check above, so they are ruled out by group.
    EXPECT_EQ(w.reg().get_item_group(ground.name, "leaves"), 0) << "the ground, not a tree top";
    EXPECT_TRUE(free_for_body(def_at(w, feet))) << def_at(w, feet).name;
    EXPECT_TRUE(free_for_body(def_at(w, feet + Vec3s{0, 1, 0}))) << def_at(w, feet + Vec3s{0, 1, 0}).name;
    // The feet must be at y 2 or higher, which puts the ground node at y 1 or higher.
    EXPECT_GT(feet.y, 1) << "above the water level";
  }
}

TEST(NewWorldSpawn, WithoutDryLandThePlayerStandsOnTopOfTheOriginColumn) {
  struct Fallback {
    const char* generator;
    const char* flat_ground_level;
    float feet_y;  // on top of the highest node of the origin column, or the origin when empty
  } cases[] = {
      {"flat", "-6", 1.5f},       // a sea everywhere: on its surface
      {"singlenode", "8", 0.0f},  // nothing but air
  };
  for (const Fallback& c : cases) {
    SCOPED_TRACE(c.generator);
    // The world is left unstarted so that the ground level can be set before start() is called;
    // joining comes only after that.
    World w({}, {.mg_name = c.generator, .start = false});
    w.ts->generation_queue().settings().set("mgflat_ground_level", c.flat_ground_level);
    ASSERT_TRUE(w.ts.start());
    w.ts.join("alice");
    const Vec3f pos = w.ts.player("alice").get_pos();
    EXPECT_EQ(pos, (Vec3f{0, c.feet_y, 0}));
    // A player at 1.5 has feet and head in the nodes at y 2 and 3; one at 0 has them at y 0 and 1.
    for (int dy : {0, 1}) {
      const Vec3s at = qv::round_to_node(pos) + Vec3s{0, dy, 0};
      // Stricter than free_for_body: only air itself passes, so no plant or other passable node
      // may stand here.
      EXPECT_TRUE(w.reg().node(w.ts->map().get_node(at).content).name == "air") << qv::to_string(at);
    }
  }
}

}  // namespace
}  // namespace ashenvael::default_::test
