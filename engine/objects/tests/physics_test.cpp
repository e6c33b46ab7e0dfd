/*
 * Drops, walks and slides a box through small node maps to check where move_box() leaves it and
 * what it reports, then checks the shapes node_collision_boxes() derives from a node definition.
 * Sim ties a map to its collision world and holds the position and velocity, which move_box()
 * updates in place, so each step continues from the last. Falls and walks take many 0.05 s steps,
 * while the other moves are a single 1 s step. Positions are box centres and node n spans n - 0.5
 * to n + 0.5, so a resting y is the surface top plus 0.5.
 */
#include "engine/objects/physics.h"

#include <gtest/gtest.h>

#include "engine/objects/tests/fixture.h"

namespace qv {
namespace {

using testing::TestWorld;

constexpr Box kUnitBox{-0.4f, -0.5f, -0.4f, 0.4f, 0.5f, 0.4f};
constexpr Vec3f kGravity{0, -9.81f, 0};

struct Sim {
  TestWorld world;
  // Built from world, so it must stay declared after it: members initialise in declaration order.
  MapCollisionWorld cw{world.map, *world.reg};
  Vec3f pos, vel;
  CollisionMoveResult last;

  // Runs steps of 0.05 s; answers the result of the step where something first touched ground.
  std::optional<CollisionMoveResult> run(const MoveInput& in, Vec3f accel, int steps) {
    std::optional<CollisionMoveResult> landed;
    for (int i = 0; i < steps; ++i) {
      last = move_box(cw, in, pos, vel, accel, 0.05f);
      // Kept from the first contact only, since later steps start from the stopped velocity and no
      // longer show the impact speed.
      if (!landed && last.touching_ground) landed = last;
    }
    return landed;
  }
};

// The character index is x and the string index is z; the outer list given to TestWorld stacks
// such layers upwards from y = 0.
const std::vector<std::string> kFloor = {"#####", "#####", "#####", "#####", "#####"};
const std::vector<std::string> kEmpty = {".....", ".....", ".....", ".....", "....."};

TEST(MoveBox, FallingLandsOnTopsWithVerticalSpeedExactlyZero) {
  struct Case {
    const char* what;
    char ground;
    float expected_bottom;  // where the box's bottom rests
  };
  const Case cases[] = {{"full node", '#', 0.5f}, {"slab", '_', 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sim s{TestWorld({{std::string(5, c.ground), std::string(5, c.ground), std::string(5, c.ground)}})};
    // At x = z = 1 the box spans 0.6 to 1.4, inside the single node (1, 0, 1), so the node
    // reported below is unambiguous.
    s.pos = {1, 6, 1};
    auto landed = s.run({.box = kUnitBox}, kGravity, 60);
    ASSERT_TRUE(landed);
    EXPECT_EQ(s.vel.y, 0.0f);
    EXPECT_NEAR(s.pos.y - 0.5f, c.expected_bottom, 1e-4);
    ASSERT_FALSE(landed->collisions.empty());
    const Collision& hit = landed->collisions.front();
    EXPECT_EQ(hit.axis, 1);
    EXPECT_EQ(hit.node, (Vec3s{1, 0, 1}));
    EXPECT_LT(hit.old_velocity.y, 0.0f);
    EXPECT_EQ(hit.new_velocity.y, 0.0f);
  }
}

TEST(MoveBox, LandingFromAHeightKeepsTheImpactSpeed) {
  Sim s{TestWorld({kFloor})};
  s.pos = {2, 21.5f, 2};  // 20 nodes above the floor top
  auto landed = s.run({.box = kUnitBox}, kGravity, 100);
  ASSERT_TRUE(landed);
  // v = sqrt(2 g h) ≈ 19.8 nodes/s; the step sampling may add up to one step of gravity.
  EXPECT_NEAR(-landed->collisions.front().old_velocity.y, 19.8f, 0.6f);
  EXPECT_EQ(s.vel.y, 0.0f);
  EXPECT_NEAR(s.pos.y, 1.0f, 1e-4);
}

TEST(MoveBox, StepsUpOntoLowObstaclesOnly) {
  struct Case {
    const char* what;
    char obstacle;
    float stepheight;
    bool climbs;
  };
  // The obstacle layer is y = 1 on a floor with its top at 0.5: a slab rises 0.5, within the 0.6
  // step height, a full node 1.0, beyond it.
  const Case cases[] = {
      {"slab with step height", '_', 0.6f, true},
      {"slab without step height", '_', 0.0f, false},
      {"full node is too high", '#', 0.6f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string row = std::string("...") + c.obstacle + c.obstacle + c.obstacle;
    Sim s{TestWorld({{"######", "######", "######"}, {row, row, row}})};
    s.pos = {1, 1.0f, 1};  // standing on the floor
    s.vel = {0, 0, 0};
    for (int i = 0; i < 25; ++i) {
      // Set again before each step because hitting the obstacle zeroes vel.x.
      s.vel.x = 3;  // keeps walking towards +x
      s.last = move_box(s.cw, {.box = kUnitBox, .stepheight = c.stepheight}, s.pos, s.vel, kGravity, 0.05f);
    }
    if (c.climbs) {
      EXPECT_GT(s.pos.x, 4.0f);  // 3.75 nodes walked
      EXPECT_NEAR(s.pos.y, 1.5f, 1e-3);  // standing on the slabs
    } else {
      EXPECT_NEAR(s.pos.x, 2.5f - 0.4f, 1e-3);  // flush against the obstacle's face
      EXPECT_NEAR(s.pos.y, 1.0f, 1e-3);
    }
  }
}

TEST(MoveBox, StopsAtAWallAndSlidesAlongIt) {
  // A wall along z at x = 3.
  std::vector<std::string> wall = {"...#.", "...#.", "...#.", "...#.", "...#."};
  Sim s{TestWorld({kFloor, wall, wall})};
  // The bottom is at 1.0, clear of the floor top at 0.5, and without acceleration the wall is the
  // only thing to hit.
  s.pos = {1, 1.5f, 0};
  s.vel = {4, 0, 2};
  auto res = move_box(s.cw, {.box = kUnitBox}, s.pos, s.vel, {}, 1.0f);
  EXPECT_NEAR(s.pos.x, 2.5f - 0.4f, 1e-4);
  EXPECT_NEAR(s.pos.z, 2.0f, 1e-4);  // the slide along the wall goes on
  EXPECT_EQ(s.vel.x, 0.0f);
  EXPECT_EQ(s.vel.z, 2.0f);
  EXPECT_TRUE(res.collides);
  // One entry, although the box faces two wall layers and slides past several nodes along z.
  ASSERT_EQ(res.collisions.size(), 1u);
  EXPECT_EQ(res.collisions[0].axis, 0);
  EXPECT_EQ(res.collisions[0].node.x, 3);
}

TEST(MoveBox, PlantsAndNonPhysicalBoxesPassThrough) {
  std::vector<std::string> plants = {"ppppp", "ppppp", "ppppp"};
  std::vector<std::string> wall = {"..#..", "..#..", "..#.."};
  struct Case {
    const char* what;
    std::vector<std::string> layer;
    bool collide;
  };
  const Case cases[] = {{"plants", plants, true}, {"wall, not physical", wall, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sim s{TestWorld({{"#####", "#####", "#####"}, c.layer})};
    // The box spans y 1.0 to 2.0 and so overlaps the layer at y = 1, which it must cross to get
    // from x = 0 to 4.
    s.pos = {0, 1.5f, 1};
    s.vel = {4, 0, 0};
    auto res = move_box(s.cw, {.box = kUnitBox, .collide = c.collide}, s.pos, s.vel, {}, 1.0f);
    EXPECT_NEAR(s.pos.x, 4.0f, 1e-4);
    EXPECT_FALSE(res.collides);
  }
}

TEST(MoveBox, StandsOnAnotherObjectsBox) {
  Sim s{TestWorld()};
  ObjectBox crate{{{-1, -1, -1}, {1, 0, 1}}, ObjectHandle{7, 1}};
  s.pos = {0, 3, 0};
  MoveInput in{.box = kUnitBox, .objects = std::span<const ObjectBox>(&crate, 1), .self = ObjectHandle{1, 1}};
  s.run(in, kGravity, 40);
  // Read from the final step, so contact must still be reported while resting, not just on
  // landing.
  EXPECT_TRUE(s.last.touching_ground);
  EXPECT_TRUE(s.last.standing_on_object);
  EXPECT_NEAR(s.pos.y, 0.5f, 1e-4);
}

TEST(MoveBox, FastMovesDoNotTunnelThroughThinFloors) {
  Sim s{TestWorld({{"___", "___", "___"}})};
  s.pos = {1, 30, 1};
  // One step covers 200 nodes; testing only the end position, y = -170, would miss the slab.
  s.vel = {0, -200, 0};
  move_box(s.cw, {.box = kUnitBox}, s.pos, s.vel, {}, 1.0f);
  EXPECT_NEAR(s.pos.y, 0.5f, 1e-4);
  EXPECT_EQ(s.vel.y, 0.0f);
}

TEST(NodeCollisionBoxes, LeveledAndRotatedShapes) {
  NodeDef snow;
  snow.paramtype2 = "leveled";
  snow.node_box.type = "leveled";
  snow.node_box.fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, -0.25f, 0.5f}};
  // The level replaces the fixed top of -0.25: -0.5 + 32/64 = 0.
  auto boxes = node_collision_boxes(snow, 32);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FLOAT_EQ(boxes[0].y2, 0.0f);  // level 32 of 64: half a node

  NodeDef step;  // a box on the +z half, turned to face +x
  step.paramtype2 = "facedir";
  step.node_box.type = "fixed";
  step.node_box.fixed = {{-0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 0.5f}};
  // A quarter turn about y maps the z range 0 to 0.5 onto x, and the x range -0.5 to 0.5 onto z.
  auto turned = node_collision_boxes(step, 1);
  ASSERT_EQ(turned.size(), 1u);
  EXPECT_FLOAT_EQ(turned[0].x1, 0.0f);
  EXPECT_FLOAT_EQ(turned[0].x2, 0.5f);
  EXPECT_FLOAT_EQ(turned[0].z1, -0.5f);

  NodeDef plant;
  plant.walkable = false;
  EXPECT_TRUE(node_collision_boxes(plant, 0).empty());
}

}  // namespace
}  // namespace qv
