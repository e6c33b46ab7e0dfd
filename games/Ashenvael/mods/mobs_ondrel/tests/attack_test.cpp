// Targets and attacks through the server loop: sight through see-through nodes, the monster's
// target choice, melee strikes, the exploding attack, path finding and shots.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/mobs_ondrel/tests/fixture.h"

namespace ashenvael::mobs::test {
namespace {

// Runs creatures and arrows in small worlds, then reads back states, health, nodes and hit counts.
// A test builds its world with the settings and definition changes it needs, places the player and
// the creature at known distances, and steps the server for a chosen time. Tests of attacks turn
// damage on through this list, while the arrow tests mostly run on default settings. Handlers
// count into local variables that are declared before the world, so the captured references stay
// valid as long as the world lives.
const SettingList kDamage = {{"enable_damage", "true"}};

// The monster stands at x = 0.5 and the player at 4.5, well within the view range of 10, so the
// wall alone decides the result. The fence before stone shows that a see-through node does not end
// the check: what lies behind it still counts.
TEST(MobSight, StoneBlocksGrassAndFencesLetSightThrough) {
  struct Case {
    const char* what;
    std::vector<const char*> wall;  // nodes at x = 2, 3 between the monster and the player
    bool seen;
  } cases[] = {
      {"open air", {}, true},
      {"a stone wall", {"default:stone"}, false},
      {"tall grass", {"default:grass_5"}, true},
      {"a fence", {"default:fence_wood"}, true},
      {"a fence before stone", {"default:fence_wood", "default:stone"}, false},
  };
  for (const Case& c : cases) {
    // A new world per case, so no wall or chosen target is left over from the case before.
    MobWorld w(kDamage);
    // The first listed node fills x = 2 and the second x = 3, each three nodes high.
    for (size_t i = 0; i < c.wall.size(); ++i)
      for (int y = 1; y <= 3; ++y) w.server().map().set_node({static_cast<int>(2 + i), y, 0}, w.node(c.wall[i]));
    w.ts.teleport("alice", {4.5f, 1, 0});
    qv::ObjectHandle monster = w.add(kMonster, {0.5f, 1, 0});
    w.ts.step(1.2);
    // Comparing both sides as booleans also checks the cases in which the player must stay unseen.
    EXPECT_EQ(w.mob(monster).self.get_state() == "attack", c.seen) << c.what;
  }
}

TEST(MobTargets, AMonsterTakesTheNearerPlayerOnlyWithDamageOnAndNotByDayWhenDocile) {
  {
    MobWorld w(kDamage);
    w.ts.join("bob");
    // Alice is 6 nodes away and bob 4, both within the view range of 10, so distance decides.
    // Alice joined first, so picking players in join order would give the wrong one.
    w.ts.teleport("alice", {6.5f, 1, 0});
    w.ts.teleport("bob", {4.5f, 1, 0});
    qv::ObjectHandle monster = w.add(kMonster, {0.5f, 1, 0});
    w.ts.step(1.2);
    EXPECT_EQ(w.mob(monster).self.attack, w.ts.ref("bob"));
  }
  // Each pair changes one condition: damage off with a normal monster, then damage on with a
  // docile one at noon. The same distance leads to an attack in the sight test's open-air case.
  for (auto [settings, docile] :
       {std::pair{SettingList{{"enable_damage", "false"}}, false}, std::pair{kDamage, true}}) {
    MobWorld w(settings, {}, [docile](MobDefinition& d) { d.docile_by_day = docile; });
    w.ts.teleport("alice", {4.5f, 1, 0});
    qv::ObjectHandle monster = w.add(kMonster, {0.5f, 1, 0});
    w.ts.step(1.2);
    EXPECT_NE(w.mob(monster).self.get_state(), "attack") << docile;
  }
}

TEST(MobMelee, AMonsterInReachStrikesOnceASecond) {
  MobWorld w(kDamage);
  // The distance of 1.5 is inside the monster's reach of 2, so it can strike without walking up
  // first.
  w.ts.teleport("alice", {2.0f, 1, 0});
  qv::ObjectHandle monster = w.add(kMonster, {0.5f, 1, 0});
  w.ts.step(1.05);
  ASSERT_EQ(w.mob(monster).self.get_state(), "attack");
  // Read after the attack has begun, so a strike during the first step is not counted.
  const int before = w.ts.player("alice").get_hp();
  w.ts.step(3.0);
  const int lost = before - w.ts.player("alice").get_hp();
  // Three seconds at 2 damage a strike make 6; the lower bound of 4 allows for one strike falling
  // outside the measured time.
  EXPECT_GE(lost, 4);
  EXPECT_LE(lost, 6) << "2 damage a strike, one strike a second";
}

// A rider's mount takes the blow and stays the target: once the rider is off, the rider is safe
// and the mount is struck on.
TEST(MobMelee, ARidersMountTakesTheBlowAndStaysTheTarget) {
  MobWorld w(kDamage);
  qv::ObjectHandle cow = w.add(kCow, {2.0f, 1.5f, 0});
  // Alice is attached before the monster is added, so its first search for a target already finds
  // her mounted.
  ASSERT_TRUE(w.ts->objects().set_attach(w.server(), w.ts.ref("alice"), cow));
  qv::ObjectHandle monster = w.add(kMonster, {0.5f, 1, 0});
  w.ts.step(2.2);
  ASSERT_EQ(w.mob(monster).self.get_state(), "attack");
  EXPECT_EQ(w.mob(monster).self.attack, cow);
  const int rider = w.ts.player("alice").get_hp(), mount = w.mob(cow).self.get_health();
  EXPECT_EQ(rider, 20);
  // The cow starts with exactly 10 health, so anything less means that it took the blows.
  EXPECT_LT(mount, 10);
  w.ts->objects().set_detach(w.server(), w.ts.ref("alice"));
  // This spot is 1.5 from where the monster was placed, within its reach. If she stays unhurt, it
  // is because the target is still the cow and not because she is far away.
  w.ts.teleport("alice", {0.5f, 1, 1.5f});
  w.ts.step(2.0);
  EXPECT_EQ(w.mob(monster).self.attack, cow);
  EXPECT_EQ(w.ts.player("alice").get_hp(), rider) << "off the mount, the rider is not struck";
  EXPECT_LT(w.mob(cow).self.get_health(), mount);
}

TEST(MobExplode, AnExploderBlowsUpAfterAboutOneAndAHalfSecondsInReach) {
  MobWorld w(kDamage, {}, [](MobDefinition& d) {
    d.attack_type = "explode";
    d.explosion_radius = 2;
    d.reach = 3;
  });
  w.ts.teleport("alice", {2.5f, 1, 0});
  qv::ObjectHandle monster = w.add(kMonster, {0.5f, 1, 0});
  // Time to find the target and start the attack; the fuse is measured from about here.
  w.ts.step(1.1);
  ASSERT_EQ(w.mob(monster).self.get_state(), "attack");
  // After 2.3 seconds in all the fuse is still burning, and after 2.9 it has run out. A fuse of
  // about 1.5 seconds, lit about one second in, ends between the two checks.
  w.ts.step(1.2);
  EXPECT_TRUE(w.exists(monster));
  w.ts.step(0.6);
  EXPECT_FALSE(w.exists(monster));
  EXPECT_LT(w.ts.player("alice").get_hp(), 20);
  // The floor at y = 0 was solid stone when the world was built, so any air in this patch comes
  // from the blast.
  int holes = 0;
  for (int x = -2; x <= 4; ++x)
    for (int z = -2; z <= 2; ++z) holes += w.ts.node({x, 0, z}) == "air";
  EXPECT_GT(holes, 0) << "the floor below was blasted";
}

// A row of hooked floor nodes beside the exploder: each in the sphere is handed to its hook and
// stays, and the scan goes on past them, so the floor beyond the row is blasted too.
TEST(MobExplode, HookedNodesGoToTheirHooksAndTheScanGoesOnPastThem) {
  int calls = 0;
  MobWorld w(
      kDamage, {},
      [](MobDefinition& d) {
        d.attack_type = "explode";
        d.explosion_radius = 2;
        d.reach = 3;
      },
      [&calls](qv::ModContext& ctx) {
        qv::NodeDef d{.type = qv::ItemDef::Type::Node, .description = "Hooked"};
        // The hook counts its calls and returns no drops. It leaves the node alone, so a node that
        // is gone afterwards was removed by the blast code itself.
        d.ext.set(default_::BlastHook{[&calls](qv::Server&, qv::Vec3s, std::optional<float>) {
          ++calls;
          return std::vector<qv::ItemStack>{};
        }});
        ctx.registry().register_node("testmobs:hooked", std::move(d));
      });
  // The row replaces floor stone at z = -1 across the whole width that is checked below.
  for (int x = -4; x <= 5; ++x) w.server().map().set_node({x, 0, -1}, w.node("testmobs:hooked"));
  w.ts.teleport("alice", {2.5f, 1, 0});
  qv::ObjectHandle monster = w.add(kMonster, {0.5f, 1, 0});
  w.ts.step(3.0);
  ASSERT_FALSE(w.exists(monster));
  // In a sphere of radius 2 centred one node above the floor at z = 0, a row node at distance dx
  // is inside when dx * dx + 1 + 1 is at most 4. That holds for -1, 0 and 1, which makes three
  // calls.
  EXPECT_GE(calls, 3);
  int blasted_beyond = 0;
  for (int x = -4; x <= 5; ++x) {
    EXPECT_EQ(w.ts.node({x, 0, -1}), "testmobs:hooked") << x;
    // Looks on the side of the row where z is 0 or more, which a scan ending at the first hooked
    // node could miss.
    for (int z = 0; z <= 2; ++z) blasted_beyond += w.ts.node({x, 0, z}) != "default:stone";
  }
  EXPECT_GT(blasted_beyond, 0);
}

TEST(MobPathfinding, AStuckBuilderDigsADoorwayThroughAWallOnItsLevel) {
  MobWorld w(kDamage, {}, [](MobDefinition& d) {
    // The collision box reaches one node down and one up, so the creature is two nodes tall and
    // stands on the floor when placed at y = 1.5.
    d.pathfinding = 2;
    d.view_range = 12;
    d.collisionbox = {-0.4f, -1, -0.4f, 0.4f, 1, 0.4f};
  });
  // The wall spans the floor from edge to edge and is four nodes high, so there is no way round it
  // on the floor, and the monster's definition has jump off.
  for (int z = -12; z <= 12; ++z)
    for (int y = 1; y <= 4; ++y) w.server().map().set_node({3, y, z}, w.node("default:cobble"));
  w.ts.teleport("alice", {7.5f, 1, 0});
  qv::ObjectHandle monster = w.add(kMonster, {1.5f, 1.5f, 0});
  Mob m = w.mob(monster);
  // The target is set by hand because the wall stands between the two and the monster could not be
  // relied on to see her.
  do_attack(m, w.ts.ref("alice"));
  w.ts.step(5);
  int dug = 0;
  // One opened node at foot level near the straight line to the player is enough, as the exact
  // column is left open.
  for (int z = -1; z <= 1; ++z) dug += w.ts.node({3, 1, z}) == "air";
  EXPECT_GE(dug, 1);
  EXPECT_FALSE(w.items_near({3, 1, 0}, 4).empty()) << "dug nodes drop";
}

TEST(MobShoot, AShooterArmsItsArrowTowardsTheTargetAndNothingAtItsOwnPoint) {
  int hits = 0;
  MobWorld w(kDamage, {}, [](MobDefinition& d) {
    d.attack_type = "shoot";
    d.shoot_interval = 0.5f;
    d.arrow = "testmobs:dart";
  }, [&hits](qv::ModContext& ctx) {
    register_arrow(ctx, "testmobs:dart", {.velocity = 6, .hit_player = [&hits](qv::Server&, qv::ObjectHandle, qv::ObjectHandle) { ++hits; }});
  });
  // Six nodes of distance at a speed of 6 take about a second to fly, so four seconds leave time
  // for aiming and several shots.
  w.ts.teleport("alice", {6.5f, 1, 0});
  qv::ObjectHandle monster = w.add(kMonster, {0.5f, 1, 0});
  w.ts.step(4);
  EXPECT_GE(hits, 1);
  // The shooter must outlive its own shots, which start close to it.
  EXPECT_TRUE(w.exists(monster));
}

TEST(MobArrows, UnarmedArrowsVanishExclusionsFlyOnAndStep151Ends) {
  int mob_hits = 0;
  MobWorld w({}, {}, {}, [&mob_hits](qv::ModContext& ctx) {
    register_arrow(ctx, "testmobs:rock", {.hit_mob = [&mob_hits](qv::Server&, qv::ObjectHandle, qv::ObjectHandle) { ++mob_hits; }});
  });
  qv::Server& s = w.server();
  // switch_ is not set on this arrow, so it must be gone after a single step.
  qv::ObjectHandle unarmed = w.add("testmobs:rock", {0, 5, 5});
  w.ts.step(0.1);
  EXPECT_FALSE(w.exists(unarmed));
  qv::ObjectHandle cow = w.add(kCow, {3, 1.5f, 6});
  // The arrow starts inside the cow, so the owner id alone keeps it from hitting.
  qv::ObjectHandle own = w.add("testmobs:rock", {3, 1.5f, 6});
  get_arrow(s, own)->switch_ = 1;
  get_arrow(s, own)->owner_id = owner_id_of(cow);
  w.ts.step(0.1);
  EXPECT_TRUE(w.exists(own)) << "its own shooter is passed by";
  // Placed high up and away from the cow and the player, so that just its age can end it. The loop
  // runs 150 steps, and the step after it is the 151st.
  qv::ObjectHandle stray = w.add("testmobs:rock", {-6, 10, 6});
  get_arrow(s, stray)->switch_ = 1;
  for (int i = 0; i < 150; ++i) w.ts.step(0.1);
  EXPECT_TRUE(w.exists(stray));
  w.ts.step(0.1);
  EXPECT_FALSE(w.exists(stray)) << "gone on step 151";
  // The same place as before but without an owner, so the cow is hit now. The total of 1 also
  // proves that the cow's own arrow never struck it.
  qv::ObjectHandle hit = w.add("testmobs:rock", {3, 1.5f, 6});
  get_arrow(s, hit)->switch_ = 1;
  w.ts.step(0.1);
  EXPECT_EQ(mob_hits, 1);
  EXPECT_FALSE(w.exists(hit));
}

TEST(MobArrows, AnArrowWithOnlyAMobHandlerHitsAPlayer) {
  int hits = 0;
  MobWorld w({}, {}, {}, [&hits](qv::ModContext& ctx) {
    register_arrow(ctx, "testmobs:rock", {.hit_mob = [&hits](qv::Server& s, qv::ObjectHandle, qv::ObjectHandle o) {
      // Adds 1 just when the object hit is a player, so striking something else would leave the
      // count at 0.
      hits += s.objects().get_player(o) != nullptr;
    }});
  });
  qv::ObjectHandle a = w.add("testmobs:rock", {0.5f, 1.5f, -2});
  get_arrow(w.server(), a)->switch_ = 1;
  w.ts.step(0.1);
  EXPECT_EQ(hits, 1);
}

// A player handler hits any player, the one who shot or threw the arrow too; an arrow with only
// a creature handler passes its shooter, known by identity.
TEST(MobArrows, APlayerHandlerHitsEveryPlayerOnlyTheOthersPassTheShooter) {
  int hits = 0;
  MobWorld w({}, {}, {}, [&hits](qv::ModContext& ctx) {
    auto count = [&hits](qv::Server&, qv::ObjectHandle, qv::ObjectHandle) { ++hits; };
    register_arrow(ctx, "testmobs:rock", {.hit_player = count});
    register_arrow(ctx, "testmobs:dart", {.hit_mob = count});
  });
  // The identity differs from the plain name. In the table, a dart owned by alice's identity
  // passes her, while one owned by the text "alice" hits.
  const std::string alice = owner_id_of(w.ts.ref("alice"));
  struct Case {
    const char* kind;
    std::string owner;
    int hits;
  } cases[] = {{"testmobs:rock", "", 1},    {"testmobs:rock", alice, 1}, {"testmobs:rock", "bob", 1},
               {"testmobs:dart", alice, 0}, {"testmobs:dart", "", 1},    {"testmobs:dart", "alice", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " of '" + c.owner + "'");
    hits = 0;
    qv::ObjectHandle a = w.add(c.kind, {0.5f, 1.5f, -2});
    get_arrow(w.server(), a)->switch_ = 1;
    get_arrow(w.server(), a)->owner_id = c.owner;
    w.ts.step(0.1);
    EXPECT_EQ(hits, c.hits);
    // An arrow that passed its shooter is still flying and could add to the next case's count, so
    // it is removed and the world stepped once.
    w.server().objects().remove(a);
    w.ts.step(0.1);
  }
}

}  // namespace
}  // namespace ashenvael::mobs::test
