// The blast through the server loop: the radius from the count pass, the cells it takes and
// what they yield, the hooks, protection, ejection, particles, and what it does to players and
// entities.
#include <cmath>

#include "games/Ashenvael/mods/tnt/tests/fixture.h"

namespace ashenvael::tnt::test {
namespace {

using qv::ItemStack;
using qv::Server;

TEST(FoldedRadius, FromTheNumberOfExplosivesFolded) {
  struct Case {
    float r0;
    int n, radius;
  } cases[] = {{3, 1, 3},  {3, 2, 3},  {3, 3, 4},  {3, 4, 4},   {3, 5, 5},   {3, 7, 5}, {3, 8, 6},
               {3, 10, 6}, {3, 27, 9}, {3, 64, 11}, {3, 125, 14}, {1, 1, 1}, {1, 7, 1}, {1, 8, 2}};
  for (const Case& c : cases) EXPECT_EQ(folded_radius(c.r0, c.n), c.radius) << c.r0 << " × " << c.n;
}

TEST(CountPass, EightBombsInACubeGoOffAsOneBlastOfRadiusSix) {
  TntWorld w;
  w.fill(kCentre - Vec3s{0, 1, 0}, kCentre + Vec3s{1, -1, 1}, "default:stonebrick");  // lit bombs fall
  w.fill(kCentre, kCentre + Vec3s{1, 1, 1}, kTnt);
  w.ts.teleport("alice", Vec3f(kCentre) + Vec3f{0, 0, 10});
  burn(w.server(), kCentre);
  w.ts.step(1.05);
  EXPECT_EQ(w.heard("tnt_explode"), 1);
  EXPECT_FLOAT_EQ(w.last_flash_size(), 60);  // 10 × R
  EXPECT_EQ(w.count(kTnt, 2) + w.count(kTntBurning, 2), 0);
  // D = 12 reaches the player 10 away: 4 / 10 × 12 = 4.8.
  EXPECT_EQ(w.ts.player("alice").get_hp(), 15);
  w.ts.step(2);
  EXPECT_EQ(w.heard("tnt_explode"), 1);
}

qv::ModSpec keg_mod() {
  return {"test", {}, [](qv::ModContext& ctx) {
            register_tnt(ctx.server(), {.name = "test:keg", .description = "Keg", .radius = 1});
          }};
}

TEST(CountPass, OtherExplosivesGoOffATenthLaterWhileBombsFold) {
  TntWorld w({.extra = {keg_mod()}});
  const Vec3s keg = kCentre + Vec3s{2, 0, 0}, bomb = kCentre + Vec3s{0, 2, 0};
  w.ts->set_node(keg, {"test:keg"});
  w.ts->set_node(bomb, {kTnt});
  w.boom();
  EXPECT_EQ(w.heard("tnt_explode"), 1);
  EXPECT_FLOAT_EQ(w.last_flash_size(), 30);  // two folded: still R = 3
  EXPECT_EQ(w.ts.node(bomb), "air");
  EXPECT_EQ(w.ts.node(keg), "test:keg");
  w.ts.step(0.1);
  EXPECT_EQ(w.heard("tnt_explode"), 2);
  EXPECT_EQ(w.ts.node(keg), "air");
}

TEST(Cells, InnerCellsAlwaysGoOuterOnesNever) {
  TntWorld w;
  w.fill_around(4, "default:stonebrick");
  w.boom();
  for (int z = -4; z <= 4; ++z)
    for (int y = -4; y <= 4; ++y)
      for (int x = -4; x <= 4; ++x) {
        const int d2 = x * x + y * y + z * z;
        const std::string node = w.ts.node(kCentre + Vec3s{x, y, z});
        if (d2 <= 7) {
          EXPECT_EQ(node, "air") << x << "," << y << "," << z;
        } else if (d2 >= 12) {
          EXPECT_EQ(node, "default:stonebrick") << x << "," << y << "," << z;
        }
      }
}

TEST(Cells, CobbleAndDirtAreSometimesLostOtherDropsNever) {
  struct Case {
    const char* node;
    const char* drop;
    double least, most;  // share of the destroyed cells that come out
  } cases[] = {
      {"default:stone", "default:cobble", 0.5, 0.85},  // kept with chance 2 in 3
      {"default:dirt", "default:dirt", 0.6, 0.9},      // 3 in 4
      {"default:stonebrick", "default:stonebrick", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    TntWorld w;
    w.fill_around(4, c.node);
    w.boom();
    // The centre was the blast's marker, which drops nothing.
    const int destroyed = 9 * 9 * 9 - w.count(c.node, 4) - 1;
    const int out = w.dropped(c.drop);
    EXPECT_GE(out, c.least * destroyed);
    EXPECT_LE(out, c.most * destroyed);
    for (const auto& item : w.items()) {
      EXPECT_TRUE(item.collect);
      EXPECT_LE(ItemStack::from_string(w.ts->registry(), item.itemstring).count, 9);  // R²
    }
  }
}

// The bulk write starts no flame's life: no timer, no sound, and they burn on until put out.
TEST(Cells, PlanksBecomeFlamesThatNeverGoOutByTheirTimer) {
  TntWorld w;
  w.fill_around(1, "default:wood");
  w.boom();
  EXPECT_EQ(w.count(fire::kBasicFlame, 1), 26);  // the centre was the marker
  EXPECT_EQ(w.dropped("default:wood"), 0);
  EXPECT_FALSE(w.map().timer(kCentre + Vec3s{1, 1, 1}).is_started());
  w.ts.step(0.1);
  EXPECT_EQ(w.heard("fire_large") + w.heard("fire_small"), 0);
  w.ts.step(121);
  EXPECT_EQ(w.count(fire::kBasicFlame, 1), 26);
}

// A node whose blast hook writes down what it was called with and gives a stick.
struct Witness {
  std::vector<std::pair<Vec3s, float>> calls;
  int bombs_seen = -1;  // thrown bombs in the world when the first hook ran
};

qv::ModSpec witness_mod() {
  return {"test", {}, [](qv::ModContext& ctx) {
            qv::NodeDef def{.description = "Witness"};
            def.ext.set(default_::BlastHook{.on_blast = [](Server& s, Vec3s pos, std::optional<float> intensity) {
              Witness& w = s.state<Witness>();
              if (w.bombs_seen < 0) {
                w.bombs_seen = 0;
                for (ObjectHandle ref : s.objects().all_objects())
                  if (const auto* e = s.objects().get_entity(ref)) w.bombs_seen += e->name() == kBombEntity;
              }
              w.calls.emplace_back(pos, intensity.value_or(-1));
              return std::vector<ItemStack>{ItemStack("default:stick")};
            }});
            ctx.registry().register_node("test:witness", std::move(def));
          }};
}

TEST(Cells, HooksRunInScanOrderWithTheIntensityOrNodesGoWhenTheBlastIgnoresThem) {
  for (bool ignore : {false, true}) {
    SCOPED_TRACE(ignore ? "ignoring hooks" : "with hooks");
    TntWorld w({.extra = {witness_mod()}});
    const Vec3s at[] = {{1, 0, 0}, {0, 2, 0}, {-1, -1, -1}, {0, 0, -2}};
    for (Vec3s d : at) w.ts->set_node(kCentre + d, {"test:witness"});
    w.boom({.radius = 3, .damage_radius = 6, .ignore_on_blast = ignore});
    const auto& calls = w.server().state<Witness>().calls;
    if (ignore) {
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(w.count("test:witness", 2), 0);
      EXPECT_EQ(w.dropped("test:witness"), 4);
      continue;
    }
    const std::vector<std::pair<Vec3s, float>> expected{{kCentre + Vec3s{0, 0, -2}, 9.0f / 4},
                                                        {kCentre + Vec3s{-1, -1, -1}, 3.0f},
                                                        {kCentre + Vec3s{1, 0, 0}, 9.0f},
                                                        {kCentre + Vec3s{0, 2, 0}, 9.0f / 4}};
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].first, expected[i].first) << i;
      EXPECT_NEAR(calls[i].second, expected[i].second, 1e-4) << i;
    }
    EXPECT_EQ(w.count("test:witness", 2), 4);
    EXPECT_EQ(w.dropped("default:stick"), 4);
  }
}

// Protection keeps the nodes a blast would take, but not its centre nor the bombs it folds in.
TEST(Cells, ProtectedNodesStayButNotTheCentreNorTheBombsFoldedIn) {
  for (bool ignore : {false, true}) {
    SCOPED_TRACE(ignore ? "ignoring protection" : "honouring protection");
    TntWorld w;
    w.fill_around(2, "default:stonebrick");
    const Vec3s bombs[] = {kCentre + Vec3s{1, 0, 1}, kCentre + Vec3s{1, 1, 1}};
    for (Vec3s b : bombs) w.ts->set_node(b, {kTnt});
    w.protect([](Vec3s p) { return p.x >= kCentre.x; });
    w.boom({.radius = 3, .damage_radius = 6, .ignore_protection = ignore});
    EXPECT_EQ(w.ts.node(kCentre + Vec3s{-1, 0, 0}), "air");
    EXPECT_EQ(w.ts.node(kCentre), "air");
    EXPECT_EQ(w.ts.node(kCentre + Vec3s{2, 1, 1}), ignore ? "air" : "default:stonebrick");
    for (Vec3s b : bombs) EXPECT_EQ(w.ts.node(b), "air");
    EXPECT_FLOAT_EQ(w.last_flash_size(), 40);  // three folded: R = 4
  }
}

TEST(Cells, ALitBombInAProtectedAreaGoesWithItsBlastAndLeavesTheRest) {
  TntWorld w;
  w.ts->set_node(kCentre - Vec3s{0, 1, 0}, {"default:stonebrick"});
  w.protect([](Vec3s) { return true; });
  w.ts->set_node(kCentre, {kTntBurning});
  w.ts.step(4.3);
  EXPECT_EQ(w.heard("tnt_explode"), 1);
  w.ts.step(0.5);
  EXPECT_EQ(w.ts.node(kCentre), "air");
  EXPECT_EQ(w.ts.node(kCentre - Vec3s{0, 1, 0}), "default:stonebrick");
}

TEST(Cells, UnknownNodesBecomeAirAndYieldNothing) {
  TntWorld w;
  const Vec3s p = kCentre + Vec3s{1, 0, 0};
  w.map().set_node_raw(p, qv::Node{qv::kContentUnknown});
  w.boom();
  EXPECT_EQ(w.ts.node(p), "air");
  EXPECT_TRUE(w.items().empty());
}

// The crater's draws are seeded with the clock's whole seconds alone: two blasts within one
// second take the same cells around their centres, a blast a second later others.
TEST(Cells, TheCraterFollowsTheClockInWholeSeconds) {
  struct Case {
    double later;
    bool same;
  } cases[] = {{0.5, true}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.later);
    TntWorld w;
    const Vec3s other = kCentre + Vec3s{0, 0, -16};
    w.ts.load_area(other - Vec3s{4, 4, 4}, other + Vec3s{4, 4, 4});
    w.fill_around(4, "default:stonebrick");
    w.fill(other - Vec3s{4, 4, 4}, other + Vec3s{4, 4, 4}, "default:stonebrick");
    w.boom();
    w.ts.clock().advance_seconds(c.later);
    w.boom({.radius = 3, .damage_radius = 6}, Vec3f(other));
    int differ = 0;
    for (int z = -4; z <= 4; ++z)
      for (int y = -4; y <= 4; ++y)
        for (int x = -4; x <= 4; ++x)
          differ += w.ts.node(kCentre + Vec3s{x, y, z}) != w.ts.node(other + Vec3s{x, y, z});
    EXPECT_EQ(differ == 0, c.same) << differ;
  }
}

TEST(Ejection, NothingWithDisabledDropsButTheDebrisStillShowTheMostDroppedNode) {
  for (bool disabled : {false, true}) {
    SCOPED_TRACE(disabled ? "drops disabled" : "drops");
    TntWorld w;
    w.fill_around(3, "default:stonebrick");
    w.ts->set_node(kCentre + Vec3s{1, 0, 0}, {"default:dirt"});
    w.boom({.radius = 3, .damage_radius = 6, .disable_drops = disabled});
    EXPECT_EQ(w.items().empty(), disabled);
    std::vector<std::string> clouds;
    for (const auto& p : w.particles())
      if (p.kind == qv::ParticleEvent::Kind::AddSpawner) clouds.push_back(p.spawner.texture);
    EXPECT_EQ(clouds, (std::vector<std::string>{"tnt_smoke.png", "default_stone_brick.png"}));
  }
}

// A player in reach is moved to d + 1 from the centre along the line from it, 0.2 higher, into
// whatever stands there; on the floor beside a bomb that line points a little down.
TEST(Objects, PlayersAreHurtAndThrownBack) {
  struct Case {
    const char* what;
    Vec3f at;    // from the centre
    bool wall;   // a stone where the throw puts the player
    bool floor;  // the player stands on the floor the bomb lies on
    bool no_player_damage;
    int hp;
    Vec3f after;  // from the centre
  } cases[] = {
      {"2 away", {2, 0, 0}, false, false, false, 8, {3, 0.2f, 0}},
      {"4 away", {4, 0, 0}, false, false, false, 14, {5, 0.2f, 0}},
      {"4 away, against a wall", {4, 0, 0}, true, false, false, 14, {5, 0.2f, 0}},
      {"2 away on the floor", {2, -0.5f, 0}, false, true, false, 8, {2.97014f, -0.54254f, 0}},
      {"7 away", {7, 0, 0}, false, false, false, 20, {7, 0, 0}},
      {"player damage off", {2, 0, 0}, false, false, true, 20, {2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TntWorld w;
    const Vec3f centre(kCentre);
    if (c.wall) w.ts->set_node(kCentre + Vec3s{5, 0, 0}, {"default:stone"});
    if (c.floor) w.fill(kCentre + Vec3s{-1, -1, -1}, kCentre + Vec3s{6, -1, 1}, "default:stone");
    w.ts.teleport("alice", centre + c.at);
    w.boom({.radius = 3, .damage_radius = 6, .disable_playerdamage = c.no_player_damage});
    const qv::PlayerObject& p = w.ts.player("alice");
    EXPECT_EQ(p.get_hp(), c.hp);
    EXPECT_NEAR(p.get_pos().x - centre.x, c.after.x, 1e-4);
    EXPECT_NEAR(p.get_pos().y - centre.y, c.after.y, 1e-4);
    EXPECT_NEAR(p.get_pos().z - centre.z, c.after.z, 1e-4);
  }
}

// A node without a blast hook gives what digging it gives, never what its metadata holds.
qv::ModSpec box_mod() {
  return {
      "test", {}, [](qv::ModContext& ctx) {
        ctx.registry().register_node("test:box", {.description = "Box", .groups = {{"oddly_breakable_by_hand", 1}}});
      }};
}

TEST(Cells, ANodeWithoutAHookYieldsItsDigDropsOnly) {
  TntWorld w({.extra = {box_mod()}});
  const Vec3s box = kCentre + Vec3s{1, 0, 0};
  w.ts->set_node(box, {"test:box"});
  w.map().meta(box)->inventory().set_size("main", 1);
  w.map().meta(box)->inventory().set_stack("main", 0, ItemStack("default:apple", 5));
  w.boom();
  EXPECT_EQ(w.ts.node(box), "air");
  EXPECT_EQ(w.dropped("test:box"), 1);
  EXPECT_EQ(w.dropped("default:apple"), 0);
}

// Test creatures: a plain one, an immortal one and two whose blast hook refuses a part.
qv::ModSpec creature_mod() {
  return {"test", {}, [](qv::ModContext& ctx) {
            auto creature = [](bool immortal) {
              qv::EntityDef def;
              def.initial_properties.hp_max = 20;
              if (immortal)
                def.on_activate = [](Server& s, ObjectHandle self, const std::string&, float) {
                  s.objects().get(self)->set_armor_groups({{"immortal", 1}});
                };
              return def;
            };
            auto& objects = ctx.server().objects();
            objects.register_entity("test:plain", creature(false));
            objects.register_entity("test:immortal", creature(true));
            qv::EntityDef unhurt = creature(false), unthrown = creature(false);
            unhurt.ext.set(default_::EntityBlastHook{
                .on_blast = [](Server&, ObjectHandle, float) { return default_::EntityBlastResult{.knockback = true}; }});
            unthrown.ext.set(default_::EntityBlastHook{.on_blast = [](Server&, ObjectHandle, float) {
              return default_::EntityBlastResult{.damage = true, .drops = {ItemStack("default:stick", 2)}};
            }});
            objects.register_entity("test:unhurt", std::move(unhurt));
            objects.register_entity("test:unthrown", std::move(unthrown));
          }};
}

TEST(Objects, EntitiesAreHurtAndThrownUnlessImmortalOrTheirHookSaysNo) {
  struct Case {
    const char* entity;
    int hp;
    bool thrown;
    int sticks;
  } cases[] = {
      {"test:plain", 8, true, 0},
      {"test:immortal", 20, true, 0},
      {"test:unhurt", 20, true, 0},
      {"test:unthrown", 8, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entity);
    TntWorld w({.extra = {creature_mod()}});
    const ObjectHandle e = w.ts->objects().add_entity(w.server(), Vec3f(kCentre) + Vec3f{2, 0, 0}, c.entity);
    w.boom();
    const qv::ServerObject* obj = w.ts->objects().get(e);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->get_hp(), c.hp);
    // Thrown with power D × 10 = 60 over a distance of 2.
    EXPECT_EQ(obj->get_velocity().length() > 25, c.thrown) << obj->get_velocity().length();
    EXPECT_EQ(w.dropped("default:stick"), c.sticks);
  }
}

}  // namespace
}  // namespace ashenvael::tnt::test
