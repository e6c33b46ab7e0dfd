// Firing hooks, their one readiness for the whole server, catching, pulling and the sneak pull, through the
// server loop.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/clawshot/clawshot.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::clawshot {
namespace {

using qv::Vec3f;
using qv::Vec3s;

// In group hook but not choppy, so a catch on it proves the hook group by itself; default:wood
// covers the other group.
void wall_ring(qv::ModContext& ctx) {
  ctx.registry().register_node(":quivra_mapgen:wallring", {.groups = {{"cracky", 1}, {"hook", 1}}});
}

struct HookWorld : default_::test::World {
  HookWorld() : default_::test::World({{"clawshot", {}, init}, {"test", {}, wall_ring}}) { join_near_origin("alice"); }
  // The prefix matches the chains of both hooks, plain and sneak, but not the carrier,
  // "clawshot:dummy".
  int chains() {
    int n = 0;
    for (qv::ObjectHandle ref : ts->objects().all_objects())
      if (auto* e = ts->objects().get_entity(ref); e && e->name().starts_with("clawshot:clawshot")) ++n;
    return n;
  }
  // Wielding hands out a fresh tool, so the wear read afterwards tells of this shot alone. The
  // result is true while some chain flies, an earlier one too; a blocked shot is therefore seen by
  // wear 0, not by the result.
  bool fire(const std::string& name, const std::string& hook = "clawshot:clawshot") {
    ts.wield(name, hook);
    ts.use(name);
    return chains() > 0;
  }
  Vec3f pos(const std::string& name = "alice") { return ts.player(name).get_pos(); }
  // A node ahead of alice at the claw's height.
  Vec3s ahead(int dz) { return qv::round_to_node(pos() + Vec3f{0, 1.4f, float(dz)}); }
};

// One readiness for the whole server: after anyone's shot, every player's hooks wait 2 × timeout.
TEST(Clawshot, AfterAnyShotEveryPlayersHooksWait) {
  struct Case {
    const char* hook;
    double wait;
  } cases[] = {{"clawshot:clawshot", 2}, {"clawshot:clawshot_gold", 4}};
  for (const Case& c : cases) {
    HookWorld w;
    w.join_near_origin("bob");
    ASSERT_TRUE(w.fire("alice", c.hook));
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, 300);
    w.ts.step(0.1);
    w.fire("bob", "clawshot:clawshot");
    EXPECT_EQ(w.ts.player("bob").get_wielded_item().wear, 0) << c.hook << ": alice's shot blocks bob";
    // Comes to 1.8 seconds after the shot (0.1 + 1.7), or 3.8 for the gold hook; the 0.3 below
    // then passes the 2 or 4.
    w.ts.step(c.wait - 0.3);
    w.fire("bob", "clawshot:clawshot");
    EXPECT_EQ(w.ts.player("bob").get_wielded_item().wear, 0) << c.hook << ": not ready yet";
    w.ts.step(0.3);
    w.fire("bob", "clawshot:clawshot");
    EXPECT_EQ(w.ts.player("bob").get_wielded_item().wear, 300) << c.hook;
    w.fire("alice", c.hook);
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, 0) << c.hook << ": bob's shot blocks alice";
  }
}

TEST(Clawshot, CatchesOnHooksAndWoodNotStone) {
  struct Case {
    const char* node;
    bool catches;
  } cases[] = {{"quivra_mapgen:wallring", true}, {"default:wood", true}, {"default:stone", false}};
  for (const Case& c : cases) {
    HookWorld w;
    const Vec3f start = w.pos();
    // The claw starts 1 ahead and needs about 0.4 seconds to come within half a node of 5 ahead,
    // so 0.6 is enough for a catch and too short for the 2-second life to end a chain that passes
    // stone.
    w.ts->set_node(w.ahead(5), {.name = c.node});
    ASSERT_TRUE(w.fire("alice"));
    w.ts.step(0.6);
    EXPECT_EQ(w.chains(), c.catches ? 0 : 1) << c.node;
    EXPECT_EQ(w.ts.player("alice").get_attach().has_value(), c.catches) << c.node;
    // Brings the time to 1.6 seconds, past the catch plus the 1-second pull.
    w.ts.step(1.0);
    EXPECT_FALSE(w.ts.player("alice").get_attach()) << c.node << ": the carrier has let go";
    if (c.catches) {
      EXPECT_GT(w.pos().z, start.z + 3.5f) << c.node;
    }
  }
}

TEST(Clawshot, TheSneakChainPullsLevelPastTheCatch) {
  HookWorld w;
  const Vec3f start = w.pos();
  w.ts->set_node(w.ahead(4), {.name = "default:wood"});
  w.ts.set_sneak("alice", true);
  ASSERT_TRUE(w.fire("alice"));
  w.ts.step(0.5);
  ASSERT_TRUE(w.ts.player("alice").get_attach());
  w.ts.step(0.9);
  EXPECT_NEAR(w.pos().y, start.y, 0.2f) << "level";
  // The sneak target is about 3.6 + 2.5 = 6.1 ahead, so a pull that stopped at the claw would fail
  // this bound.
  EXPECT_GT(w.pos().z, start.z + 4.5f) << "past the catch, about 3.6 ahead";
}

TEST(Clawshot, WithNoFreeSideThePlayerIsLetGoWhereTheyAre) {
  HookWorld w;
  const Vec3f start = w.pos();
  const Vec3s wood = w.ahead(4);
  w.ts->set_node(wood, {.name = "default:wood"});
  // One of these stones stands between alice and the wood; the claw flies through it, as stone
  // catches nothing.
  for (Vec3s d : {Vec3s{1, 0, 0}, Vec3s{-1, 0, 0}, Vec3s{0, 0, 1}, Vec3s{0, 0, -1}})
    w.ts->set_node(wood + d, {.name = "default:stone"});
  ASSERT_TRUE(w.fire("alice"));
  w.ts.step(0.6);
  ASSERT_TRUE(w.ts.player("alice").get_attach());
  w.ts.step(1.0);
  EXPECT_FALSE(w.ts.player("alice").get_attach());
  EXPECT_NEAR(w.pos().z, start.z, 0.2f);
}

TEST(Clawshot, TheChainGoesWithItsLauncher) {
  HookWorld w;
  ASSERT_TRUE(w.fire("alice"));
  w.ts.leave("alice");
  // Well short of the 2-second life, so it is the missing launcher, not the timer, that ends the
  // chain.
  w.ts.step(0.2);
  EXPECT_EQ(w.chains(), 0);
}

}  // namespace
}  // namespace ashenvael::clawshot
