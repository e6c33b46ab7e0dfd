// Fernholt boats through the server loop on a long pool: placing on water only, boarding and
// leaving, who may take a boat, the speed gained, held and lost per step, sinking over air,
// stopping on ground, rising under water and settling at the surface, and the saved speed.
#include "games/Fernholt/mods/boats/boats.h"

#include <cmath>

#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::boats {
namespace {

using qv::Vec3f;
using qv::Vec3s;

std::filesystem::path mod_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path(); }

constexpr int kPoolLength = 120;

qv::testing::TestServerOptions options() {
  qv::testing::TestServerOptions o;
  o.settings = {{"active_block_range", "2"}};
  return o;
}

struct BoatWorld : default_::test::World {
  BoatWorld() : World({{"boats", mod_dir(), init}, default_::test::guard_for_bob()}, options()) {
    // Stone under a pool 3 wide along +z, water at y 0.
    std::string stone, water;
    for (int z = 0; z < kPoolLength; ++z) {
      stone += std::string(3, 's') + "\n";
      water += "www\n";
    }
    ts.set_layers({-1, -1, -1}, {stone, water}, {{'s', "default:stone"}, {'w', "default:water_source"}});
    for (const char* who : {"alice", "bob"}) {
      join_near_origin(who);
      ts.teleport(who, {0, 1, -2});
    }
  }
  qv::ObjectHandle boat_at(Vec3f pos, const std::string& kind = "boats:row_boat", const std::string& data = "") {
    return ts->objects().add_entity(server(), pos, kind, data);
  }
  Boat& boat(qv::ObjectHandle h) {
    return *dynamic_cast<qv::EntityObject*>(ts->objects().get(h))->data<Boat>();
  }
  void click(const std::string& who, qv::ObjectHandle h) { ts->rightclick_object(ts.ref(who), h); }
  qv::ServerObject& obj(qv::ObjectHandle h) { return *ts->objects().get(h); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) ts.step(0.1);
  }
  int in_main(const std::string& who, const std::string& item) {
    return ts.player(who).inventory().get_list("main")->count_item(item);
  }
};

TEST(FernholtBoats, PlacedOnWaterOnlyAndTakenBackByAPunch) {
  BoatWorld w;
  w.ts.wield("alice", "boats:row_boat 2");
  w.ts.place("alice", {-1, -1, 0}, {-1, 0, 0});  // stone beside the pool: nothing
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 2);
  w.ts.place("alice", {0, 0, 2}, {0, 1, 2});
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 1);
  const auto near = w.ts->objects().get_objects_inside_radius({0, 0.5f, 2}, 0.1f);
  ASSERT_EQ(near.size(), 1u);
  // Nobody drives: anybody may take it; the item goes to "main" and the entity goes 0.1 s later.
  w.ts.wield("bob", "");
  w.ts.punch("bob", near[0]);
  w.steps(2);
  EXPECT_EQ(w.in_main("bob", "boats:row_boat"), 1);
  EXPECT_EQ(w.ts->objects().get(near[0]), nullptr);
}

TEST(FernholtBoats, BoardingLeavingAndAnyPlayerTakesADrivenBoat) {
  BoatWorld w;
  const auto h = w.boat_at({0, 0.5f, 2});
  w.click("alice", h);
  EXPECT_EQ(w.boat(h).driver, w.ts.ref("alice"));
  EXPECT_TRUE(default_::player_attached(w.server(), "alice"));
  ASSERT_TRUE(w.ts.player("alice").get_attach());
  EXPECT_EQ(w.ts.player("alice").get_attach()->position, (Vec3f{0, 11, -5}));
  w.steps(3);
  EXPECT_EQ(default_::player_get_animation(w.server(), "alice").animation, "sit");
  w.click("bob", h);  // a second player cannot board
  EXPECT_EQ(w.boat(h).driver, w.ts.ref("alice"));
  // but takes the boat from under its driver, who is let off with it.
  w.ts.punch("bob", h);
  w.steps(2);
  EXPECT_EQ(w.ts->objects().get(h), nullptr);
  EXPECT_EQ(w.in_main("bob", "boats:row_boat"), 1);
  EXPECT_FALSE(w.ts.player("alice").get_attach());
  EXPECT_FALSE(default_::player_attached(w.server(), "alice"));
  // The driver's punch lets the driver off first.
  const auto driven = w.boat_at({0, 0.5f, 4});
  w.click("alice", driven);
  w.ts.punch("alice", driven);
  w.steps(2);
  EXPECT_EQ(w.ts->objects().get(driven), nullptr);
  EXPECT_FALSE(w.ts.player("alice").get_attach());
  EXPECT_FALSE(default_::player_attached(w.server(), "alice"));
  EXPECT_EQ(w.in_main("alice", "boats:row_boat"), 1);
  // Getting out by a right-click stands the player up.
  const auto second = w.boat_at({0, 0.5f, 6});
  w.click("bob", second);
  w.click("bob", second);
  EXPECT_FALSE(w.boat(second).driver);
  EXPECT_FALSE(default_::player_attached(w.server(), "bob"));
  EXPECT_EQ(default_::player_get_animation(w.server(), "bob").animation, "stand");
}

TEST(FernholtBoats, SpeedIsGainedHeldAndLostPerStep) {
  struct Case {
    const char* kind;
    float gain;
    float top;
    int stop_steps;
  } cases[] = {{"boats:row_boat", 0.08f, 4.5f, 225}, {"boats:sail_boat", 0.085f, 7.5f, 500}};
  for (const auto& c : cases) {
    BoatWorld w;
    const auto h = w.boat_at({0, 0.5f, 1}, c.kind);
    w.click("alice", h);
    w.obj(h).set_yaw(0);
    w.ts.player("alice").set_player_control({.up = true});
    w.steps(10);
    EXPECT_NEAR(w.boat(h).v, 10 * c.gain, 1e-3) << c.kind;
    w.steps(static_cast<int>(c.top / c.gain) + 5);
    EXPECT_FLOAT_EQ(w.boat(h).v, c.top) << c.kind;
    // Left alone it drifts to a stop (the pool is long enough for the row boat only).
    if (std::string(c.kind) != "boats:row_boat") continue;
    w.ts.player("alice").set_player_control({});
    w.steps(c.stop_steps - 1);
    EXPECT_GT(w.boat(h).v, 0) << c.kind;
    w.steps(2);
    EXPECT_EQ(w.boat(h).v, 0) << c.kind;
    EXPECT_EQ(w.obj(h).get_velocity(), Vec3f{});
  }
}

TEST(FernholtBoats, BackwardFromRestTurnsTheOtherWay) {
  BoatWorld w;
  const auto h = w.boat_at({0, 0.5f, 2});
  w.click("alice", h);
  w.obj(h).set_yaw(0);
  w.ts.player("alice").set_player_control({.down = true, .left = true});
  w.steps(5);
  EXPECT_NEAR(w.boat(h).v, -5 * 0.06f, 1e-3);
  EXPECT_LT(w.obj(h).get_yaw(), 0);
}

TEST(FernholtBoats, FloatsAtTheSurfaceRisesFromBelowFallsOverAirAndStopsOnGround) {
  BoatWorld w;
  // Over air beside the pool: falls with gravity.
  const auto falling = w.boat_at({6, 8.5f, 6}, "boats:row_boat", "1");
  w.obj(falling).set_velocity({0, 0, 1});
  w.steps(1);
  EXPECT_FLOAT_EQ(w.obj(falling).get_acceleration().y, -9.8f);
  // On the stone floor: loses all its speed in that step.
  w.ts.set_layers({-1, 0, 4}, {"s"}, {{'s', "default:stone"}});
  const auto grounded = w.boat_at({-1, 0.9f, 4});
  w.obj(grounded).set_velocity({0, 0, 2});
  w.boat(grounded).v = 2;
  w.steps(1);
  EXPECT_EQ(w.boat(grounded).v, 0);
  // Pushed under water (a deeper well): rises, then settles at a whole number plus 0.5.
  const std::string well = "www\nwww\nwww";
  w.ts.set_layers({-1, -4, 9}, {well, well, well, well}, {{'w', "default:water_source"}});
  const auto sunk = w.boat_at({0, -2.0f, 10});
  w.obj(sunk).set_velocity({0, -0.5f, 0.01f});
  w.steps(1);
  EXPECT_FLOAT_EQ(w.obj(sunk).get_acceleration().y, 10.0f);
  // It bobs past the surface once and settles.
  w.steps(60);
  EXPECT_FLOAT_EQ(w.obj(sunk).get_pos().y, 0.5f);
  EXPECT_EQ(w.obj(sunk).get_velocity().y, 0);
}

TEST(FernholtBoats, TheSavedSpeedIsPlainNumberText) {
  EXPECT_EQ(speed_to_text(0), "0");
  EXPECT_EQ(speed_to_text(2.5f), "2.5");
  for (const char* bad : {"", "fast", "1.5x", "nan"}) EXPECT_EQ(speed_from_text(bad), 0) << bad;
  EXPECT_FLOAT_EQ(speed_from_text("-0.75"), -0.75f);
}

}  // namespace
}  // namespace fernholt::boats
