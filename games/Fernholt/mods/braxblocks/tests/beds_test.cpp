// Beds through the real server: night and day, the lone sleeper, the sleeper count and the
// forced skip with several players, a leave that completes the beds, a blocked head cell.
#include "games/Fernholt/mods/braxblocks/tests/fixture.h"

namespace fernholt::braxblocks::test {
namespace {

using qv::Vec3s;

// Kept apart from the gtest fixtures so that a test can also build rooms of its own, as the loop
// over player counts does. The flag chooses between a single-player and a multiplayer server.
struct Bedroom {
  explicit Bedroom(bool singleplayer = false) : w({}, {.singleplayer = singleplayer}) {}
  // Players standing in a row, each with a bed before them (feet at x = 2i, z = 0, facing +z).
  void players(int n, float time = 0.9f) {
    w.floor();
    for (int i = 0; i < n; ++i) {
      const std::string name = "p" + std::to_string(i);
      w.ts.join(name);
      w.ts.teleport(name, {static_cast<float>(2 * i), 0, -1.5f});
      w.set({2 * i, 0, 0}, "braxblocks:bed_bottom_red");
      w.set({2 * i, 0, 1}, "braxblocks:bed_top_red");
    }
    w.ts->set_time_of_day(time);
  }
  // A right-click on the foot half works as a toggle: it lays the player down, and a second one
  // gets them up again.
  void sleep(int i) { w.ts.rightclick("p" + std::to_string(i), {2 * i, 0, 0}); }
  // Asks the mod's own table of sleepers rather than the player's position.
  bool in_bed(int i) { return braxblocks(w.server()).player.contains("p" + std::to_string(i)); }
  std::string last_form(int i) {
    auto forms = w.ts.forms("p" + std::to_string(i));
    return forms.empty() ? "" : forms.back().formspec;
  }
  BlocksWorld w;
};

struct Beds : ::testing::Test, Bedroom {};

// Tries both limits themselves, 0.2 and 0.805, then a time by day and one late at night.
TEST_F(Beds, OnlyAtNightFromPointTwoToPointEightZeroFive) {
  players(1);
  struct Case {
    float time;
    bool lies;
  } cases[] = {{0.2f, true}, {0.805f, true}, {0.3f, false}, {0.9f, true}};
  for (const Case& c : cases) {
    w.ts->set_time_of_day(c.time);
    sleep(0);
    EXPECT_EQ(in_bed(0), c.lies) << c.time;
    if (in_bed(0)) sleep(0);  // stand up again
  }
  // This line comes from the 0.3 case. The 0.9 case ran after it, so the check also shows that a
  // successful sleep adds no later chat line.
  EXPECT_EQ(w.ts.chat_lines("p0").back(), "You can only sleep at night.");
}

struct LoneBeds : ::testing::Test, Bedroom {
  LoneBeds() : Bedroom(true) {}
};

// Checks the whole round trip: whatever lying down changes (attachment, jump, the wielded item
// display, position) must be back as before after waking.
TEST_F(LoneBeds, ALoneSleeperWakesTwoSecondsLaterWhereTheyStood) {
  players(1);
  qv::PlayerObject& p = w.ts.player("p0");
  const qv::Vec3f before = p.get_pos();
  sleep(0);
  EXPECT_TRUE(default_::player_attached(w.server(), "p0"));
  EXPECT_EQ(p.physics_factors().at(kAttachedSource).jump, 0);
  EXPECT_FALSE(p.hud_get_flags().wielditem);
  // The sleeper lies halfway between the foot cell at z = 0 and the head cell at z = 1.
  EXPECT_EQ(p.get_pos(), (qv::Vec3f{0, 0, 0.5f}));
  EXPECT_TRUE(w.ts.forms("p0").empty());
  // 1.9 seconds is just short of the delay and the next 0.2 carries the total to 2.1, which
  // brackets the two seconds from both sides.
  w.ts.step(1.9);
  EXPECT_TRUE(in_bed(0));
  w.ts.step(0.2);
  EXPECT_NEAR(w.ts->time_of_day(), 0.23f, 0.001);
  EXPECT_FALSE(in_bed(0));
  EXPECT_EQ(p.get_pos(), before);
  EXPECT_FALSE(p.physics_factors().contains(kAttachedSource));
  EXPECT_TRUE(p.hud_get_flags().wielditem);
}

// Two sleepers of three are more than half, while two of four are exactly half and get no button.
// Player 0 lay down first, so reading that player's form also proves it is renewed when the second
// one lies down.
TEST_F(Beds, MoreThanHalfInBedOffersTheForcedSkip) {
  struct Case {
    int players;
    bool offered;
  } cases[] = {{3, true}, {4, false}};
  for (const Case& c : cases) {
    Bedroom b;
    b.players(c.players);
    b.sleep(0);
    b.sleep(1);
    const std::string form = b.last_form(0);
    EXPECT_NE(form.find("2 of " + std::to_string(c.players) + " players are in bed"), std::string::npos) << form;
    EXPECT_EQ(form.find("Force night skip") != std::string::npos, c.offered) << c.players;
  }
}

// Player 2 stays up and tries first; time and sleepers must be untouched before the same fields
// from player 0 take effect. Player 1 pressed nothing, yet gets the morning form too.
TEST_F(Beds, ForcingWakesEverySleeperAndOnlyASleeperMayForce) {
  players(3);
  sleep(0);
  sleep(1);
  // Out of bed the button does nothing.
  w.ts.send_fields("p2", "beds_form", {{"force", ""}, {"quit", "true"}});
  EXPECT_FLOAT_EQ(w.ts->time_of_day(), 0.9f);
  EXPECT_TRUE(in_bed(0) && in_bed(1));
  w.ts.send_fields("p0", "beds_form", {{"force", ""}, {"quit", "true"}});
  EXPECT_NEAR(w.ts->time_of_day(), 0.23f, 0.001);
  EXPECT_FALSE(in_bed(0) || in_bed(1));
  EXPECT_NE(last_form(1).find("Good morning."), std::string::npos);
}

// Player 1 is woken by someone else and walks off with the form still open. Closing it must not
// move them back to the bed.
TEST_F(Beds, ClosingTheMorningFormLaterLeavesTheWokenPlayerWhereTheyWalked) {
  players(3);
  sleep(0);
  sleep(1);
  w.ts.send_fields("p0", "beds_form", {{"force", ""}, {"quit", "true"}});
  ASSERT_FALSE(in_bed(1));
  w.ts.teleport("p1", {5, 0, 5});
  w.ts.send_fields("p1", "beds_form", {{"quit", "true"}});
  EXPECT_EQ(w.ts.player("p1").get_pos(), (qv::Vec3f{5, 0, 5}));
}

// Sleepers still in bed when the day came may force the skip all the same: the morning is set.
TEST_F(Beds, ForcingByDaySetsTheMorningToo) {
  players(3);
  sleep(0);
  sleep(1);
  // Noon arrives with two players still lying down; changing the time alone does not wake them.
  w.ts->set_time_of_day(0.5f);
  w.ts.send_fields("p1", "beds_form", {{"force", ""}});
  EXPECT_NEAR(w.ts->time_of_day(), 0.23f, 0.001);
  EXPECT_FALSE(in_bed(0) || in_bed(1));
}

// One of two sleeps, so the night goes on until the waking player leaves and the count becomes one
// of one. The step of 2.1 seconds outlasts the two-second delay.
TEST_F(Beds, ALeaveThatLeavesOnlySleepersSkipsTheNight) {
  players(2);
  sleep(0);
  w.ts.leave("p1");
  w.ts.step(2.1);
  EXPECT_NEAR(w.ts->time_of_day(), 0.23f, 0.001);
  EXPECT_FALSE(in_bed(0));
  EXPECT_NE(last_form(0).find("Good morning."), std::string::npos);
}

TEST_F(Beds, LeavingOrDyingInBedClearsTheSleeper) {
  // The third player stays awake, so two sleepers are not everybody and the night is not skipped
  // while death and leaving are tested.
  players(3);
  sleep(0);
  sleep(1);
  w.ts->objects().set_hp(w.server(), w.ts.ref("p1"), 0);
  w.ts.step(0.2);
  EXPECT_FALSE(in_bed(1));
  EXPECT_FALSE(default_::player_attached(w.server(), "p1"));
  EXPECT_FALSE(w.ts.player("p1").physics_factors().contains(kAttachedSource));
  w.ts.leave("p0");
  EXPECT_FALSE(in_bed(0));
  EXPECT_EQ(braxblocks(w.server()).player.size(), 0u);
}

// A bed needs two cells. With yaw 0 the head would go to z = 1, where stone stands, so neither
// half may appear and the item must stay in hand.
TEST_F(Beds, ABedWithItsHeadCellBlockedStaysInTheStack) {
  w.join_near_origin();
  w.floor();
  w.ts.teleport("alice", {0, 0, -1});
  w.ts.player("alice").set_look_yaw(0);
  w.set({0, 0, 1}, "default:stone");
  w.ts.wield("alice", "braxblocks:bed");
  w.ts.place("alice", {0, -1, 0}, {0, 0, 0});
  EXPECT_EQ(w.at({0, 0, 0}), "air");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), "braxblocks:bed_bottom_blue");
  w.set({0, 0, 1}, "air");
  // The same stack is used again without being handed out anew, and with the cell free both halves
  // go down.
  w.ts.place("alice", {0, -1, 0}, {0, 0, 0});
  EXPECT_EQ(w.at({0, 0, 1}), "braxblocks:bed_top_blue");
  w.ts.wield("alice", "default:axe_steel");
  // Digging the foot half must take the head half with it.
  w.ts.dig("alice", {0, 0, 0});
  EXPECT_EQ(w.at({0, 0, 1}), "air");
}

}  // namespace
}  // namespace fernholt::braxblocks::test
