// The collision boxes decide who passes: a closed gate or door bars the way through its node,
// an open one leaves a player-wide gap.
#include "engine/objects/physics.h"
#include "games/Ashenvael/mods/doors/tests/fixture.h"

namespace ashenvael::doors::test {
namespace {

// Whether a box meets the column a player 0.6 wide fills while walking through the node's
// middle along z.
bool bars_walk_along_z(const qv::Box& b) { return b.x1 < 0.3f && b.x2 > -0.3f && b.y2 > -0.5f && b.y1 < 0.5f; }

struct PassCase {
  const char* node;
  int param2;
  bool barred;
};

TEST(Collision, PlayersPassOpenGatesAndDoorsButNotClosedOnes) {
  World w;
  const PassCase cases[] = {
      {"doors:gate_wood_closed", 0, true}, {"doors:gate_wood_open", 0, false}, {"doors:gate_wood_closed", 2, true},
      {"doors:gate_wood_open", 2, false},  {"doors:door_wood_a", 0, true},     {"doors:door_wood_b", 1, false},
      {"doors:door_wood_b", 2, true},      {"doors:door_wood_a", 1, false},    {"doors:trapdoor_open", 1, false},
  };
  for (const auto& c : cases) {
    const qv::NodeDef* def = w.server().registry().node_def(c.node);
    ASSERT_TRUE(def) << c.node;
    bool barred = false;
    for (const qv::Box& b : qv::node_collision_boxes(*def, static_cast<uint8_t>(c.param2)))
      barred = barred || bars_walk_along_z(b);
    EXPECT_EQ(barred, c.barred) << c.node << " " << c.param2;
  }
}

TEST(Collision, TheHiddenNodeHoldsOnlyAThinPostAtItsCorner) {
  World w;
  const auto boxes = qv::node_collision_boxes(*w.server().registry().node_def(kHidden), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(bars_walk_along_z(boxes[0]));
  EXPECT_NEAR(boxes[0].x2 - boxes[0].x1, 1.0f / 16, 1e-6);
}

}  // namespace
}  // namespace ashenvael::doors::test
