// The substitutes, the mine entrance, the mob spawners and the blue flame, through the server loop.
#include "games/Fernholt/mods/braxother/braxother.h"

#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::braxother {
namespace {

using qv::Vec3s;

// Stand-ins for the creatures and blocks of mods that are not part of this one.
qv::ModSpec stand_ins() {
  return {"stand_ins", {}, [](qv::ModContext& ctx) {
            for (const char* n : {"braxblocks:dwarfstone_black", "braxblocks:door_alder_b_1", "braxblocks:door_alder_t_1",
                                  "braxmapgen:mordor_stone", "default:ladder"})
              ctx.registry().register_node(std::string(":") + n, {.description = n});
            for (const char* e : {"braxmobs:elf", "braxmobs:rohan_guard"})
              ctx.server().objects().register_entity(e, {});
          }};
}

struct Braxother : ::testing::Test {
  Braxother() : w({stand_ins(), {"braxother", {}, init}}) {
    w.join_near_origin("alice");
    w.ts.load_area({-40, -40, -40}, {40, 70, 40});
  }
  std::string at(Vec3s p) { return w.ts.node(p); }
  void set(Vec3s p, const std::string& node) { w.ts->set_node(p, {node, 0, 0}); }
  void fill(Vec3s lo, Vec3s hi, const std::string& node) {
    for (int x = lo.x; x <= hi.x; ++x)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int z = lo.z; z <= hi.z; ++z) set({x, y, z}, node);
  }
  int entities(const std::string& name) {
    int n = 0;
    for (auto h : w.ts->objects().all_objects())
      if (auto* e = w.ts->objects().get_entity(h); e && e->name() == name) ++n;
    return n;
  }
  default_::test::World w;
};

TEST_F(Braxother, AGroundSubstituteOverACaveGrowsItsColumnToTheFloor) {
  const struct {
    const char* substitute;
    const char* real;
  } cases[] = {{"braxother:dirt", "default:dirt"},
               {"braxother:snow", "default:snowblock"},
               {"braxother:mordor_stone", "braxmapgen:mordor_stone"}};
  int x = -6;
  for (const auto& c : cases) {
    // A floor from y = -3 to -1, 20 nodes of air above it, the substitute at y = 20 with a stone
    // beside it and a stray stone 4 below it.
    fill({x, -3, 0}, {x, -1, 0}, "default:stone");
    set({x + 1, 20, 0}, "default:stone");
    set({x, 16, 0}, "default:stone");
    set({x, 20, 0}, c.substitute);
    w.ts.step(5.1);
    for (int y = 14; y <= 19; ++y) EXPECT_EQ(at({x, y, 0}), c.real) << c.substitute << " y " << y;
    EXPECT_EQ(at({x, 13, 0}), c.substitute) << c.substitute;
    // Three runs reach the floor, whose top node the third overwrites with the next substitute;
    // the substitutes left at 13 and 6 turn into their ground later, beside it.
    w.ts.step(10);
    for (int y = 0; y < 20; ++y)
      EXPECT_EQ(at({x, y, 0}), y == 13 || y == 6 ? c.substitute : c.real) << c.substitute << " y " << y;
    EXPECT_EQ(at({x, -1, 0}), c.substitute);
    EXPECT_EQ(at({x, -2, 0}), "default:stone");
    x += 3;
  }
}

TEST_F(Braxother, AGroundSubstituteBesideItsRealNodeBecomesIt) {
  set({3, 5, 3}, "default:dirt");
  set({3, 6, 3}, "default:stone");  // covered, so the real dirt never turns to grass meanwhile
  set({4, 5, 3}, "braxother:dirt");
  set({4, 4, 3}, "default:stone");
  w.ts.step(151, 0.5f);
  EXPECT_EQ(at({4, 5, 3}), "default:dirt");
}

TEST_F(Braxother, TheAirSubstituteVanishes) {
  set({2, 2, 2}, "braxother:air");
  w.ts.step(7.2);
  EXPECT_EQ(at({2, 2, 2}), "air");
}

// The hut's roof level for a stone substitute at y = 0 under these fixtures.
TEST_F(Braxother, TheMineEntranceClimbsToOpenGroundAndBuildsItsHut) {
  const struct {
    int ground_top;         // stone from y = 1 up to here over the shaft
    std::vector<int> gaps;  // air levels within that stone, straight above the substitute
    int roof;               // expected roof level
  } cases[] = {{60, {}, 50}, {10, {}, 14}, {20, {5, 6}, 22}};  // every air node above counts
  int x = -24;
  for (const auto& c : cases) {
    fill({x - 2, 1, -4}, {x + 2, c.ground_top, 0}, "default:stone");
    for (int g : c.gaps) set({x, g, 0}, "air");
    set({x, 0, 0}, "braxother:stone");
    EXPECT_EQ(at({x, 0, 0}), "default:stone");
    EXPECT_EQ(at({x, c.roof, -2}), "braxblocks:dwarfstone_black") << c.ground_top;
    EXPECT_EQ(at({x, c.roof - 4, -3}), "default:ladder") << c.ground_top;
    EXPECT_EQ(at({x, c.roof - 3, 0}), "braxblocks:door_alder_b_1");
    EXPECT_EQ(w.ts->node_info({x, c.roof - 3, 0}).param2, 2);
    EXPECT_EQ(at({x, c.roof - 2, 0}), "braxblocks:door_alder_t_1");
    EXPECT_EQ(at({x, c.roof - 1, -2}), "air") << "the inside stays as the shaft made it";
    // The shaft: a ladder all the way, torches every third level.
    for (int h = 1; h < c.roof - 4; ++h) EXPECT_EQ(at({x, h, -3}), "default:ladder") << h;
    EXPECT_EQ(at({x - 1, 3, -2}), "default:torch");
    EXPECT_EQ(w.ts->node_info({x - 1, 3, -2}).param2, 3);
    EXPECT_EQ(at({x + 1, 3, -2}), "default:torch");
    EXPECT_EQ(at({x, 2, -2}), "air");
    x += 10;
  }
}

TEST_F(Braxother, TheMineEntranceStopsUnderWaterAndSetsEveryCellOfItsShaft) {
  // Solid at y = 1..3, water at y = 6 over the column: one level is dug, then the climb gives up.
  fill({-2, 1, -4}, {2, 3, 0}, "default:stone");
  set({0, 6, 0}, "default:water_source");
  set({1, 1, -1}, "default:chest");
  set({0, 0, 0}, "braxother:stone");
  EXPECT_EQ(at({0, 0, 0}), "braxother:stone");
  EXPECT_EQ(at({0, 1, -3}), "default:ladder");
  EXPECT_EQ(at({1, 1, -1}), "air") << "a chest in the shaft is dug out like any node";
  EXPECT_EQ(at({0, 2, -3}), "default:stone");
}

TEST_F(Braxother, MobSpawnersVanishAndSometimesLeaveACreature) {
  for (int i = 0; i < 40; ++i) set({-20 + i, 3, 6}, i % 2 ? "braxother:elfms" : "braxother:rohanms_on");
  for (int i = 0; i < 40; ++i) EXPECT_EQ(at({-20 + i, 3, 6}), "air") << i;
  const int elves = entities("braxmobs:elf"), guards = entities("braxmobs:rohan_guard");
  EXPECT_GT(elves, 3);
  EXPECT_LT(elves, 18);
  EXPECT_GT(guards, 1);
  EXPECT_LT(guards, 14);
  // A spawner whose creature is not registered still vanishes.
  set({0, 3, 8}, "braxother:dwarfms");
  EXPECT_EQ(at({0, 3, 8}), "air");
}

// A flame set by a plain node change (as an arrow sets it) makes no sound by itself; the next
// refresh of its area, from a flame a player places or digs, sounds for all the flames there.
TEST_F(Braxother, BlueFlamesAreHeardByArea) {
  EXPECT_EQ(get_area_p0p1({-1, 0, 7}).p0, (Vec3s{-6, 0, 6}));
  State& st = w.ts->state<State>();
  auto playing = [&] {
    auto it = st.sounds.find(Vec3s{0, 0, 0});
    return it == st.sounds.end() ? std::string() : it->second.name;
  };
  for (int i = 0; i < 8; ++i) set({i % 3, 1 + i / 3, 3}, kBlueFlame);
  EXPECT_EQ(playing(), "");
  set({4, 0, 2}, "default:stone");
  w.ts.teleport("alice", {3.5f, 1, 0});
  w.ts.wield("alice", kBlueFlame);
  ASSERT_TRUE(w.ts.place("alice", {4, 0, 2}, {4, 1, 2}).ok);
  ASSERT_EQ(at({4, 1, 2}), kBlueFlame);
  EXPECT_EQ(playing(), "fire_large") << "nine flames";
  set({1, 1, 3}, "air");
  EXPECT_EQ(playing(), "fire_large") << "a plain removal refreshes nothing";
  ASSERT_TRUE(w.ts.dig("alice", {0, 1, 3}).ok);
  EXPECT_EQ(playing(), "fire_small");
  for (int i = 2; i < 8; ++i) set({i % 3, 1 + i / 3, 3}, "air");
  ASSERT_TRUE(w.ts.dig("alice", {4, 1, 2}).ok);
  EXPECT_EQ(playing(), "");
}

TEST_F(Braxother, BlueFlamesSoonGoOutAndFallSilent) {
  set({1, 0, 1}, "default:stone");
  w.ts.wield("alice", kBlueFlame);
  ASSERT_TRUE(w.ts.place("alice", {1, 0, 1}, {1, 1, 1}).ok);
  ASSERT_EQ(w.ts->state<State>().sounds.begin()->second.name, "fire_small");
  w.ts.step(40);
  EXPECT_EQ(at({1, 1, 1}), "air");
  EXPECT_TRUE(w.ts->state<State>().sounds.empty());
}

}  // namespace
}  // namespace fernholt::braxother
