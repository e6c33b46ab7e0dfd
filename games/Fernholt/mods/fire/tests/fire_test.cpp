// Fire: when flames go out, what lights them, how they burn, and the sounds of their areas.
#include "games/Fernholt/mods/fire/fire.h"

#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::fire {
namespace {

using qv::Vec3s;

// Checks the fire mod both by direct calls and by stepping the server until its periodic handlers
// have done their work. The sounds are judged by what alice hears, which loops turns into a list
// of starts and stops. Since set changes a node without refreshing any sound, the sound test calls
// on_flame_add_at and on_flame_remove_at itself, as other code has to.
struct Fire : ::testing::Test {
  explicit Fire(qv::testing::TestServerOptions o = {}) : w({{"fire", {}, init}}, o) { w.join_near_origin("alice"); }
  std::string at(Vec3s p) { return w.ts.node(p); }
  void set(Vec3s p, const char* node) { w.ts->set_node(p, {node, 0, 0}); }
  // The looping sounds alice heard start and stop, as "+name" and "-".
  std::vector<std::string> loops() {
    std::vector<std::string> out;
    for (const auto& e : w.ts.sounds("alice")) {
      // Sounds that do not loop are left out, and a stop is noted without its name, so only the
      // order tells which loop ended.
      if (e.kind == qv::SoundEvent::Kind::Play && e.params.loop) out.push_back("+" + e.spec.name);
      if (e.kind == qv::SoundEvent::Kind::Stop) out.push_back("-");
    }
    return out;
  }
  default_::test::World w;
};

TEST_F(Fire, WaterOnTheFlamesLevelPutsItOut) {
  const struct {
    Vec3s water;
    bool out;
  } cases[] = {{{2, 0, 0}, true}, {{2, 0, -2}, true}, {{0, -2, 0}, false}, {{3, 0, 0}, false}, {{0, 1, 1}, false}};
  // The corner {2, 0, -2} counts, so the reach is a square and not a circle. Water at {0, 1, 1} is
  // nearer but on another level, and {3, 0, 0} is one node too far.
  for (const auto& c : cases) {
    set(c.water, "default:water_source");
    EXPECT_EQ(flame_should_extinguish(w.server(), {0, 0, 0}), c.out) << c.water.x << "," << c.water.y << "," << c.water.z;
    set(c.water, "air");
  }
  // Comes after the rows because it would make each of them true; with the water gone, the setting
  // alone decides.
  w.ts->settings().set("disable_fire", "true");
  EXPECT_TRUE(flame_should_extinguish(w.server(), {0, 0, 0})) << "read at every call";
}

TEST_F(Fire, AFlameBesideWaterGoesOutOnItsNextBurn) {
  // The water two nodes away is walled in, so it stays where it is.
  w.ts.set_layers({0, 0, -1}, {"wwww\nwwww\nwwww", "..s.\nfsWs\n..s."},
                  {{'w', "default:wood"}, {'f', "fire:basic_flame"}, {'W', "default:water_source"}, {'s', "default:stone"}});
  w.ts.step(3);
  // The layers start at {0, 0, -1}, so the middle row lies at z 0, with the flame at x 0 and the
  // water at x 2.
  EXPECT_EQ(at({0, 1, 0}), "air");
  EXPECT_EQ(at({2, 1, 0}), "default:water_source");
}

TEST_F(Fire, AFlameOnPlanksIsHeardSpreadsAndBurnsOut) {
  w.ts.set_layers({-2, 0, 4}, {"wwwww\nwwwww\nwwwww", "....."}, {{'w', "default:wood"}});
  w.ts.teleport("alice", {0.5f, 1, 2});
  w.ts.wield("alice", "fire:basic_flame");
  // Placed by a player, without a call of on_flame_add_at here: the sound expected next must come
  // from the placing itself.
  ASSERT_TRUE(w.ts.place("alice", {0, 0, 4}, {0, 1, 4}).ok);
  ASSERT_FALSE(loops().empty());
  EXPECT_EQ(loops().front(), "+fire_small");
  int most_flames = 0, planks_left = 15;
  // The 600 steps are an upper bound; the loop ends early once no plank is left.
  for (int s = 0; s < 600 && planks_left > 0; ++s) {
    w.ts.step(1, 0.5f);
    int flames = 0;
    planks_left = 0;
    for (int16_t x = -2; x <= 2; ++x)
      for (int16_t z = 4; z <= 6; ++z) {
        planks_left += at({x, 0, z}) == "default:wood";
        // Level 0 is counted too, since a burnt plank leaves air there in which a flame can stand.
        for (int16_t y = 0; y <= 2; ++y) flames += at({x, y, z}) == "fire:basic_flame";
      }
    most_flames = std::max(most_flames, flames);
  }
  EXPECT_GT(most_flames, 1) << "it spread";
  EXPECT_LT(planks_left, 15) << "it burnt planks away";
}

TEST_F(Fire, LavaLightsOnlyWhatTouchesIt) {
  // Two pools of lava walled in: a plank touching the first, a plank two nodes from the second.
  const std::string wall(13, 's');
  // Counted from x -1, the first lava is at 0 with its plank at 1, and the second lava is at 9
  // with its plank at 11, behind stone at 10.
  w.ts.set_layers({-1, -1, -1}, {wall + "\n" + wall + "\n" + wall, wall + "\nsLws.....sLsw\n" + wall},
                  {{'s', "default:stone"}, {'L', "default:lava_source"}, {'w', "default:wood"}});
  bool lit = false;
  for (int s = 0; s < 40 && !lit; ++s) {
    w.ts.step(0.5);
    for (int16_t x = 0; x <= 2; ++x) lit |= at({x, 1, 0}) == kBasicFlame;
  }
  EXPECT_TRUE(lit);
  EXPECT_EQ(at({11, 0, 0}), "default:wood");
  EXPECT_NE(at({11, 1, 0}), kBasicFlame);
}

TEST_F(Fire, AreaSoundsByFlameCount) {
  // The nine flames cover x 0 to 2 and z 6 to 8, all within the one area from {0, 0, 6} to {5, 5,
  // 11}.
  const Vec3s base{0, 3, 6};
  std::vector<Vec3s> flames;
  for (int16_t x = 0; x < 3; ++x)
    for (int16_t z = 0; z < 3; ++z) flames.push_back(base + Vec3s{x, 0, z});
  for (size_t i = 0; i < 8; ++i) {
    set(flames[i], kBasicFlame);
    on_flame_add_at(w.server(), flames[i]);
  }
  // Eight refreshes gave a single start: a loop that still fits the number of flames is not begun
  // again.
  EXPECT_EQ(loops(), (std::vector<std::string>{"+fire_small"}));
  set(flames[8], kBasicFlame);
  on_flame_add_at(w.server(), flames[8]);
  EXPECT_EQ(loops(), (std::vector<std::string>{"+fire_small", "-", "+fire_large"}));
  set(flames[8], "air");
  on_flame_remove_at(w.server(), flames[8]);
  // These go out without a refresh, so the one call that follows has to notice that the whole area
  // is empty.
  for (size_t i = 0; i < 8; ++i) set(flames[i], "air");
  on_flame_remove_at(w.server(), flames[0]);
  EXPECT_EQ(loops(), (std::vector<std::string>{"+fire_small", "-", "+fire_large", "-", "+fire_small", "-"}));
  const auto events = w.ts.sounds("alice");
  EXPECT_FLOAT_EQ(events.front().params.gain, 1.5f);
  // The sound sits in the middle of its area: 0 to 5 gives 2.5, and 6 to 11 gives 8.5.
  EXPECT_EQ(*events.front().params.pos, (qv::Vec3f{2.5f, 2.5f, 8.5f}));
}

// Below zero the corner rounds down, not towards zero: -1 belongs to the area from -6 to -1, and
// -7 to the one starting at -12. The far corner is inclusive, hence 5 and not 6.
TEST(FireAreas, CornersAtMultiplesOfSixAcrossZero) {
  const struct {
    Vec3s pos, p0;
  } cases[] = {{{0, 0, 0}, {0, 0, 0}}, {{-1, -1, -1}, {-6, -6, -6}}, {{5, 6, -6}, {0, 6, -6}}, {{-7, 11, 12}, {-12, 6, 12}}};
  for (const auto& c : cases) {
    const auto [p0, p1] = get_area_p0p1(c.pos);
    EXPECT_EQ(p0, c.p0);
    EXPECT_EQ(p1, (c.p0 + Vec3s{5, 5, 5}));
  }
}

}  // namespace
}  // namespace fernholt::fire
