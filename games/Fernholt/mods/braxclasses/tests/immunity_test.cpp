// Damage immunity timelines through the server loop: new players, respawns and revives, the
// settings that turn it off or change it, and a dead player left dead.
#include <gtest/gtest.h>

#include "games/Fernholt/mods/braxclasses/tests/fixture.h"

namespace fernholt::braxclasses::test {
namespace {

// The notices are compared as whole lines, so the colour codes at both ends are part of the
// expected text.
const std::string kRed = "\x1b(c@#ff0000)";
const std::string kWhite = "\x1b(c@#ffffff)";

// Takes the minutes as text because the notice can show a fraction, as "2.5" does below.
std::string start_notice(const std::string& minutes) {
  return kRed + "[" + minutes + " Minutes] You are immune to damage now, venture to a safe area and Good luck!" + kWhite;
}
const std::string kEnd = kRed + "[NOTICE] You are NO LONGER immune to damage!" + kWhite;

qv::testing::TestServerOptions with(std::vector<std::pair<std::string, std::string>> settings) {
  qv::testing::TestServerOptions o;
  o.settings = std::move(settings);
  return o;
}

// Hurts the player half a second before the next whole second of the timeline and answers
// whether the health was back at 20 just after it.
bool reset_at(RaceWorld& w, const std::string& name, double event_time, int second) {
  // With second 7 the clock is brought to event_time + 6.5, the health set to 7, and 0.6 s more
  // run in steps of 0.2 s, ending at 7.1, just past the whole second. The first step covers the
  // difference to the current game time, so successive calls on one timeline must use rising
  // seconds.
  const double hurt_at = event_time + second - 0.5;
  w.ts.step(hurt_at - w.server().game_time(), 0.25f);
  w.server().objects().set_hp(w.server(), w.ts.ref(name), 7);
  w.ts.step(0.6, 0.2f);
  return w.ts.player(name).get_hp() == 20;
}

TEST(Immunity, ANewPlayerIsProtectedForFiveMinutesWithNoticesAtFiveAndThreeHundredSeconds) {
  RaceWorld w({}, with({{"enable_damage", "true"}}));
  w.ts.join("alice");
  const double t0 = w.server().game_time();
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::None, "newplayer_time: 300 180 60"));
  // The two steps bracket the five-second mark: nothing at 4.8 s, and both copies of the notice by
  // 5.2 s.
  w.ts.step(4.8, 0.2f);
  EXPECT_EQ(w.chat_count("alice", start_notice("5")), 0);
  w.ts.step(0.4, 0.2f);
  EXPECT_EQ(w.chat_count("alice", start_notice("5")), 2);
  // Samples the start, middle and last second of the protection. At 302 the health stays at 7,
  // which shows that the resets have stopped and not merely paused.
  for (int second : {7, 150, 300}) EXPECT_TRUE(reset_at(w, "alice", t0, second)) << second;
  EXPECT_EQ(w.chat_count("alice", kEnd), 2);
  EXPECT_FALSE(reset_at(w, "alice", t0, 302)) << "over after 300 s";
}

TEST(Immunity, RespawnAndReviveDurationsAndTheirNotices) {
  struct Case {
    int mode;
    int seconds;
    const char* minutes;
  };
  for (const Case& c : {Case{1, 60, "1"}, Case{2, 180, "3"}}) {
    // With new-player protection disabled, any reset seen after the respawn comes from the respawn
    // itself.
    RaceWorld w({}, with({{"enable_damage", "true"}, {"disable_immune_spawn", "true"}}));
    w.ts.join("alice");
    EXPECT_FALSE(reset_at(w, "alice", w.server().game_time(), 2)) << "no new-player protection";
    // The player has to be dead before respawn() is called; the mode then selects the duration, 60
    // s for 1 and 180 s for 2.
    w.server().objects().set_hp(w.server(), w.ts.ref("alice"), 0);
    w.ts.clear_events("alice");
    ASSERT_TRUE(w.server().respawn(w.ts.ref("alice"), c.mode));
    const double t0 = w.server().game_time();
    EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::None, "add hp protect " + std::to_string(c.seconds)));
    w.ts.step(1.1, 0.1f);
    EXPECT_EQ(w.chat_count("alice", start_notice(c.minutes)), 2) << c.mode;
    // Brackets the end notice, due two seconds before the duration is up. For 60 s: 1.1 + 56.7 =
    // 57.8 s, still silent, then 0.4 s more gives 58.2 s, past 58. For 180 s the same sums give
    // 177.8 and 178.2.
    w.ts.step(c.seconds - 2 - 1.3, 0.5f);
    EXPECT_EQ(w.chat_count("alice", kEnd), 0);
    w.ts.step(0.4, 0.1f);
    EXPECT_EQ(w.chat_count("alice", kEnd), 2) << "two seconds before the last reset";
    EXPECT_TRUE(reset_at(w, "alice", t0, c.seconds));
    EXPECT_FALSE(reset_at(w, "alice", t0, c.seconds + 2));
  }
}

TEST(Immunity, DamageOffNoProtectionButTheWizardKitAndFractionalMinutes) {
  {
    RaceWorld w({}, with({{"enable_damage", "false"}, {"default_privs", "interact, shout, GAMEwizard"}}));
    w.ts.join("alice");
    // Six seconds go past the mark at which a protected player would have been told.
    w.ts.step(6, 0.5f);
    EXPECT_EQ(w.chat_count("alice", start_notice("5")), 0);
    EXPECT_TRUE(w.holds("alice", "GAMEwizard"));
    const qv::InventoryList* main = w.ts.player("alice").inventory().get_list("main");
    ASSERT_NE(main, nullptr);
    bool sword = false;
    for (int i = 0; i < main->size(); ++i) sword |= main->get_stack(i).name == "default:sword_steel";
    EXPECT_TRUE(sword) << "the wizard kit comes whatever the damage setting";
  }
  {
    // 2.5 minutes become 150 s, while "soon" is no number and leaves the respawn time at its
    // default of 180 s.
    RaceWorld w({}, with({{"enable_damage", "true"}, {"immune.damage.time.newplayer.minutes", "2.5"},
                          {"immune.damage.time.respawn.minutes", "soon"}}));
    EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::None, "newplayer_time: 150 180 60"));
    w.ts.join("alice");
    const double t0 = w.server().game_time();
    w.ts.step(5.2, 0.2f);
    EXPECT_EQ(w.chat_count("alice", start_notice("2.5")), 2);
    EXPECT_TRUE(reset_at(w, "alice", t0, 150));
    EXPECT_FALSE(reset_at(w, "alice", t0, 152));
  }
}

TEST(Immunity, ADeadPlayerStaysDeadUntilRespawning) {
  RaceWorld w({}, with({{"enable_damage", "true"}}));
  w.ts.join("alice");
  w.ts.step(2.2, 0.2f);
  // The death falls well inside the 300 s of protection, and the following 3 s cross several whole
  // seconds at which a living player would be healed. Health must stay 0, and the single death
  // shows the player was not revived and killed again.
  w.server().objects().set_hp(w.server(), w.ts.ref("alice"), 0);
  w.ts.step(3, 0.2f);
  EXPECT_EQ(w.ts.player("alice").get_hp(), 0);
  EXPECT_EQ(w.ts.deaths("alice"), 1);
}

}  // namespace
}  // namespace fernholt::braxclasses::test
