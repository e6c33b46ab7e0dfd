// The projectiles' flight step: the grace time, whom a hit punches, where a node stops them and
// what each kind does there, as fixtures of a few nodes and creature stand-ins.
#include <gtest/gtest.h>

#include "games/Fernholt/mods/braxthrowing/tests/fixture.h"

namespace fernholt::braxthrowing::test {
namespace {

class Projectiles : public ::testing::Test {
 protected:
  void SetUp() override { alice = w.archer(); }
  qv::ObjectHandle shoot(const std::string& entity, Vec3f at, Vec3f velocity, qv::ObjectHandle by) {
    return spawn_projectile(w.server(), at, entity, by, velocity, {0, 0, 0}, 0);
  }
  bool alive(qv::ObjectHandle r) { return w.server().objects().get(r) != nullptr; }
  ThrowingWorld w;
  qv::ObjectHandle alice;
};

TEST_F(Projectiles, NoObjectIsHitInTheFirstFifthOfASecond) {
  const qv::ObjectHandle a = shoot("braxthrowing:arrow_entity", {0, 1.5f, 0}, {0, 0, 0}, alice);
  w.ts.step(0.15, 0.05f);
  EXPECT_TRUE(alive(a));
  EXPECT_EQ(w.ts.player("alice").get_hp(), 20);
  w.ts.step(0.15, 0.05f);  // the shooter is no exception
  EXPECT_FALSE(alive(a));
  EXPECT_EQ(w.ts.player("alice").get_hp(), 17);
}

TEST_F(Projectiles, EveryTargetWithinTwoNodesIsPunchedOnce) {
  const qv::ObjectHandle t1 = add_target(w.server(), {1, 1, 10}), t2 = add_target(w.server(), {-1, 1, 10});
  const qv::ObjectHandle far = add_target(w.server(), {4, 1, 10});
  const qv::ObjectHandle a = shoot("braxthrowing:arrow_mithril_entity", {0, 1, 10}, {0, 0, 0}, alice);
  w.ts.step(0.3, 0.05f);
  EXPECT_FALSE(alive(a));
  EXPECT_EQ(w.hits().count_on(t1), 1);
  EXPECT_EQ(w.hits().count_on(t2), 1);
  EXPECT_EQ(w.hits().count_on(far), 0);
  for (const auto& h : w.hits().hits) {
    EXPECT_EQ(h.damage, 10);
    EXPECT_EQ(h.puncher, alice);
  }
  EXPECT_TRUE(w.dropped().empty());  // a hit on objects returns nothing
}

TEST_F(Projectiles, SameKindIsNoTargetOtherKindsAre) {
  const qv::ObjectHandle a1 = shoot("braxthrowing:arrow_entity", {0, 1, 10}, {0, 0, 0}, alice);
  const qv::ObjectHandle a2 = shoot("braxthrowing:arrow_entity", {1, 1, 10}, {0, 0, 0}, alice);
  w.ts.step(0.5, 0.05f);
  EXPECT_TRUE(alive(a1));
  EXPECT_TRUE(alive(a2));
  const qv::ObjectHandle b = shoot("braxthrowing:bolt_entity", {0, 1, 11}, {0, 0, 0}, alice);
  w.ts.step(0.05, 0.05f);
  EXPECT_FALSE(alive(a1));  // spent on the bolt
  EXPECT_FALSE(alive(a2));
  w.ts.step(0.3, 0.05f);
  EXPECT_TRUE(alive(b));  // its targets are gone before its grace ended
}

TEST_F(Projectiles, WithoutAShooterAHitPunchesWithNoPuncher) {
  const qv::ObjectHandle t = add_target(w.server(), {0, 1, 10});
  shoot("braxthrowing:bolt_entity", {0, 1, 10}, {0, 0, 0}, {});
  w.ts.step(0.3, 0.05f);
  ASSERT_EQ(w.hits().count_on(t), 1);
  EXPECT_FALSE(w.hits().hits[0].puncher);
  EXPECT_EQ(w.hits().hits[0].damage, 4);
}

// Only the node where a projectile stands at a step stops it, and it drops where it stood the
// step before: at two nodes a step (z = 3.2, 5.2, 7.2, ...) it passes over a wall at z = 10 that
// no step lands in.
TEST_F(Projectiles, ANodeStopsAProjectileWhereItStandsAndItDropsWhereItWas) {
  struct Case {
    std::vector<int16_t> walls;  // z of one-node walls in its way
    int16_t dropped_at;          // z
  } cases[] = {{{11}, 9}, {{10, 13}, 11}};
  for (const Case& c : cases) {
    ThrowingWorld world;
    const qv::ObjectHandle archer = world.archer();
    for (int16_t z : c.walls) world.ts.set_layers({0, 1, z}, {"s"}, {{'s', "default:stone"}});
    spawn_projectile(world.server(), {0, 1, 3.2f}, "braxthrowing:arrow_entity", archer, {0, 0, 40}, {0, 0, 0}, 0);
    world.ts.step(0.5, 0.05f);
    EXPECT_TRUE(world.entities("braxthrowing:arrow_entity").empty());
    const auto drops = world.dropped();
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(qv::round_to_node(drops[0].second).z, c.dropped_at);
    EXPECT_EQ(qv::round_to_node(drops[0].second).x, 0);
  }
}

TEST_F(Projectiles, SpawnedInWaterItStopsOnItsSecondStep) {
  w.ts.set_layers({0, 1, 5}, {"w"}, {{'w', "default:water_source"}});
  shoot("braxthrowing:bolt_mithril_entity", {0, 1, 5}, {0, 0, 1}, alice);
  w.ts.step(0.1, 0.05f);
  const auto drops = w.dropped();
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].first, "braxthrowing:bolt_mithril");
  EXPECT_NEAR(drops[0].second.z, 5.05f, 0.1f);
}

// Fire kinds carry a light along, fly through lights, and set their flame in front of the node.
TEST_F(Projectiles, FireSetsItsFlameInFrontUnlessProtected) {
  w.ts.set_layers({0, 1, 10}, {"s"}, {{'s', "default:stone"}});
  w.ts.set_layers({0, 1, 6}, {"l"}, {{'l', kLight}});
  const qv::ObjectHandle f = shoot("braxthrowing:arrow_fire_entity", {0, 1, 3}, {0, 0, 10}, alice);
  w.ts.step(0.1, 0.05f);
  EXPECT_EQ(w.ts.node({0, 1, 4}), kLight);
  w.ts.step(0.7, 0.05f);
  EXPECT_FALSE(alive(f));
  EXPECT_EQ(w.ts.node({0, 1, 9}), "fire:basic_flame");
  EXPECT_EQ(w.ts.node({0, 1, 4}), "air");
  // Against bob the cells from x = 3 on are protected: no blue flame there.
  w.join_near_origin("bob");
  w.ts.set_layers({5, 1, 10}, {"s"}, {{'s', "default:stone"}});
  shoot("braxthrowing:arrow_fire_blue_entity", {5, 1, 3}, {0, 0, 10}, w.ts.ref("bob"));
  w.ts.step(1, 0.05f);
  EXPECT_NE(w.ts.node({5, 1, 9}), "braxother:blue_flame");
  shoot("braxthrowing:arrow_fire_blue_entity", {-5, 1, 3}, {0, 0, 10}, w.ts.ref("bob"));
  w.ts.set_layers({-5, 1, 10}, {"s"}, {{'s', "default:stone"}});
  w.ts.step(1, 0.05f);
  EXPECT_EQ(w.ts.node({-5, 1, 9}), "braxother:blue_flame");
}

// Spawned inside a node, a fire projectile stops on its second step and its flame replaces that node.
TEST_F(Projectiles, AFlameReplacesWhatStandsWhereTheFireStopped) {
  struct Case {
    const char* inside;
    const char* entity;
    const char* flame;
  } cases[] = {
      {"default:water_source", "braxthrowing:bolt_fire_entity", "fire:basic_flame"},
      {"default:glass", "braxthrowing:arrow_fire_blue_entity", "braxother:blue_flame"},
  };
  int16_t x = -4;
  for (const Case& c : cases) {
    w.ts->set_node({x, 1, 5}, {c.inside, 0, 0});
    shoot(c.entity, {static_cast<float>(x), 1, 5}, {0, 0, 1}, alice);
    w.ts.step(0.1, 0.05f);
    EXPECT_EQ(w.ts.node({x, 1, 5}), c.flame) << c.inside;
    x = static_cast<int16_t>(x + 2);
  }
}

TEST_F(Projectiles, TheMagicalArrowCarriesItsShooter) {
  w.ts.set_layers({0, 1, 10}, {"s"}, {{'s', "default:stone"}});
  shoot("braxthrowing:arrow_magical_entity", {0, 1, 3}, {0, 0, 10}, alice);
  w.ts.step(1, 0.05f);
  EXPECT_EQ(qv::round_to_node(w.ts.player("alice").get_pos()), (Vec3s{0, 1, 9}));
  EXPECT_EQ(w.count("alice", "braxthrowing:arrow_magical"), 1);
  // With "main" full the shooter is carried all the same and the arrow is lost.
  std::vector<ItemStack> full(32, ItemStack("default:dirt 99"));
  w.ts.player("alice").inventory().set_list("main", full);
  w.ts.teleport("alice", {0, 0, 0});
  shoot("braxthrowing:arrow_magical_entity", {0, 1, 3}, {0, 0, 10}, alice);
  w.ts.step(1, 0.05f);
  EXPECT_EQ(qv::round_to_node(w.ts.player("alice").get_pos()), (Vec3s{0, 1, 9}));
  EXPECT_EQ(w.count("alice", "braxthrowing:arrow_magical"), 0);
  EXPECT_TRUE(w.dropped().empty());
  // Without a shooter it flies to the wall, is removed there, and nobody moves.
  w.ts.teleport("alice", {0, 0, 0});
  const qv::ObjectHandle lost = shoot("braxthrowing:arrow_magical_entity", {0, 1, 3}, {0, 0, 10}, {});
  w.ts.step(0.3, 0.05f);
  EXPECT_TRUE(alive(lost));
  w.ts.step(0.7, 0.05f);
  EXPECT_FALSE(alive(lost));
  EXPECT_EQ(w.ts.player("alice").get_pos(), (Vec3f{0, 0, 0}));
  EXPECT_TRUE(w.dropped().empty());
}

TEST_F(Projectiles, TheLightGoesAtItsHandlersRun) {
  w.ts.set_layers({2, 1, 2}, {"l"}, {{'l', kLight}});
  w.ts.step(10.5);
  EXPECT_EQ(w.ts.node({2, 1, 2}), "air");
}

}  // namespace
}  // namespace fernholt::braxthrowing::test
