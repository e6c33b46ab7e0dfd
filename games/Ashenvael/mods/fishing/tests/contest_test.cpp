// Contests and trophies through the server loop: the contest form, the 120 s timeline, the
// rankings, trophies at every hundredth fish, files surviving a restart, damaged files kept
// aside, a contest resumed after a restart and a contest turned off and on at once.
#include <gtest/gtest.h>

#include "engine/core/fs.h"
#include "games/Ashenvael/mods/fishing/tests/fixture.h"

namespace ashenvael::fishing::test {
namespace {

// The seconds after which a line first reached alice, stepping `seconds` in steps of 0.5 s.
std::map<std::string, double> timeline(FishWorld& w, double seconds, const std::vector<std::string>& lines) {
  // A line that never arrives gets no entry, so the callers' at() throws and fails the test
  // instead of reading a time of 0.
  std::map<std::string, double> at;
  // The look comes before the step, so what was already there counts as time 0. Times are exact to
  // one step of 0.5 s, which is why the callers allow 1 s.
  for (double t = 0; t <= seconds; t += 0.5) {
    for (const auto& l : lines)
      if (!at.contains(l) && w.said("alice", l)) at[l] = t;
    // The rankings are a form and not a chat line, so they are recorded under a key of their own.
    if (!at.contains("rankings"))
      for (const auto& f : w.ts.forms("alice"))
        if (f.formname == "fishing:classement") at["rankings"] = t;
    w.ts.step(0.5, 0.5f);
  }
  return at;
}

// Goes through the form as an operator would: open it, press "-600" the given number of times,
// switch the contest on, then OK. Nothing starts before the OK, because the presses change only
// the working copy.
void start_contest(FishWorld& w, int presses_down) {
  on_show_settings_contest(w.server(), "alice");
  for (int i = 0; i < presses_down; ++i) w.ts.send_fields("alice", "fishing:contest", {{"duration", "-600"}});
  // A toggle sends the value it shows, and the new value is the opposite: "false" switches the
  // contest on.
  w.ts.send_fields("alice", "fishing:contest", {{"contest", "false"}});
  w.ts.send_fields("alice", "fishing:contest", {{"save", "OK"}, {"quit", "true"}});
}

TEST(Contest, TwoMinutesWarnAtNinetySecondsAndEndWithTheRankings) {
  FishWorld w;
  start_contest(w, 6);  // 3600 → 120 (held at the lower bound)
  EXPECT_TRUE(w.said("alice", "Attention, Fishing contest start (duration 2m0s)!!!"));
  // 130 s reach past the end at 120 s and the rankings form, which follows 3 s later.
  auto at = timeline(w, 130, {"WARNING, Fishing contest will finish in 30 seconds.", "End of fishing contest."});
  EXPECT_NEAR(at.at("WARNING, Fishing contest will finish in 30 seconds."), 90, 1.0);
  EXPECT_NEAR(at.at("End of fishing contest."), 120, 1.0);
  EXPECT_NEAR(at.at("rankings"), 123, 1.0);
  EXPECT_FALSE(w.fs().contest.contest);
  // A duration of -1 stands for no contest running.
  EXPECT_EQ(w.fs().contest.duration, -1);
}

// Trophies count at all times, the contest's nb_fish only during a contest. One fish before and
// one after the start give 2 trophies but a ranking of 1.
TEST(Contest, FishCountForTheRankingsOnlyWhileItRuns) {
  FishWorld w;
  add_to_trophies(w.server(), w.ts.ref("alice"), "fish_raw", "a Fish.");
  // Before the first contest nb_fish is an empty optional, not an empty map, so code reading it
  // has to test it first.
  EXPECT_FALSE(w.fs().contest.nb_fish);
  start_contest(w, 0);
  add_to_trophies(w.server(), w.ts.ref("alice"), "fish_raw", "a Fish.");
  EXPECT_TRUE(w.said("alice", "Yeah, alice caught a Fish."));
  EXPECT_EQ(w.fs().contest.nb_fish->at("alice"), 1);
  EXPECT_EQ(w.fs().trophies["fish_raw"]["alice"], 2);
  // Junk is no fish.
  add_to_trophies(w.server(), w.ts.ref("alice"), "stick", "a Twig.");
  EXPECT_EQ(w.fs().contest.nb_fish->at("alice"), 1);
}

TEST(Contest, TheRankingsShowFifteenLinesAtMost) {
  std::map<std::string, int> counts;
  for (int i = 0; i < 20; ++i) counts["p" + std::to_string(i)] = i;
  // The winners are sorted from most to fewest: of p0 to p19 with 0 to 19 fish, the first 15 run
  // from 19 down to 5.
  auto top = set_winners(counts);
  ASSERT_EQ(top.size(), 15u);
  EXPECT_EQ(top.front().name, "p19");
  EXPECT_EQ(top.back().nb, 5);
  FishWorld w;
  // Without counts the form must still be built, only without a label at the place searched for
  // below.
  w.fs().contest.nb_fish.reset();
  const std::string empty = get_stat(w.server());
  EXPECT_EQ(empty.find("label[0.2,1.3"), std::string::npos);
  w.ts.chat("alice", "/fishing_classement");
  EXPECT_EQ(w.ts.forms("alice").back().formname, "fishing:classement");
}

// Hours appear only from 3600 s on, while minutes always do: 3661 = 3600 + 60 + 1 gives 1h1m1s,
// and 59 gives 0m59s. The -1 of a stopped contest is turned into text as well.
TEST(Contest, DurationTexts) {
  const std::pair<double, const char*> cases[] = {
      {3600, "1h0m0s"}, {3661, "1h1m1s"}, {120, "2m0s"}, {59, "0m59s"}, {-1, "0m-1s"}};
  for (const auto& [t, text] : cases) EXPECT_EQ(timetostr(t), text) << t;
}

// No step runs between off and on, so a countdown left from the first start would go on beside the
// new one. Two of them would take about 20 s off the duration in 10 s, where 10 is expected.
TEST(Contest, TurnedOffAndOnWithinASecondCountsDownOnce) {
  FishWorld w;
  start_contest(w, 0);
  on_show_settings_contest(w.server(), "alice");
  w.ts.send_fields("alice", "fishing:contest", {{"contest", "true"}});
  w.ts.send_fields("alice", "fishing:contest", {{"save", "OK"}});
  start_contest(w, 0);
  const double before = w.fs().contest.duration;
  w.ts.step(10, 0.5f);
  EXPECT_NEAR(before - w.fs().contest.duration, 10, 1.0);
}

TEST(Trophies, TheHundredthAndTwoHundredthFishEarnOne) {
  FishWorld w;
  auto alice = w.ts.ref("alice");
  for (int i = 1; i <= 200; ++i) {
    add_to_trophies(w.server(), alice, "carp_raw", "a Carp.");
    // The counts on both sides of the limit are checked: no trophy at 99 fish, one at 100.
    if (i == 99 || i == 100) {
      EXPECT_EQ(w.main().count_item("fishing:trophy_carp_raw"), i == 100 ? 1 : 0);
    }
  }
  EXPECT_EQ(w.main().count_item("fishing:trophy_carp_raw"), 2);
  EXPECT_TRUE(w.said("alice", "You win a new trophy, you have caught 200 carp_raw."));
  // Reading with [] creates an entry of 0 when there is none, so this holds whether or not
  // pike_raw was ever stored for alice.
  EXPECT_EQ(w.fs().trophies["pike_raw"]["alice"], 0);
}

// The settings are saved by OK in the form and the contest by save_contest. The trophies get no
// explicit save here, so recording the catch or the shutdown has to write them.
TEST(Files, SettingsContestAndTrophiesSurviveARestart) {
  FishWorld w;
  on_show_settings(w.server(), "alice");
  w.ts.send_fields("alice", "fishing:settings", {{"cfish", "-10"}});
  w.ts.send_fields("alice", "fishing:settings", {{"wearout", "true"}});
  w.ts.send_fields("alice", "fishing:settings", {{"save", "OK"}});
  add_to_trophies(w.server(), w.ts.ref("alice"), "pike_raw", "a Northern Pike.");
  w.fs().contest.bobber_nb = 7;
  save_contest(w.server());
  ASSERT_TRUE(w.ts.restart());
  EXPECT_EQ(w.fs().settings.fish_chance, 70);
  EXPECT_FALSE(w.fs().settings.wear_out);
  EXPECT_EQ(w.fs().trophies["pike_raw"]["alice"], 1);
  EXPECT_EQ(w.fs().contest.bobber_nb, 7);
}

TEST(Files, AContestRunningAtShutDownResumesItsCountdown) {
  FishWorld w;
  start_contest(w, 6);
  w.ts.step(10, 0.5f);
  ASSERT_TRUE(w.ts.restart());
  // Players have to join again after a restart, and joining is what brings the line about the
  // running contest.
  w.join("alice");
  ASSERT_TRUE(w.fs().contest.contest);
  const double left = w.fs().contest.duration;
  // 120 s less the 10 s stepped before the restart leaves about 110.
  EXPECT_NEAR(left, 110, 2);
  EXPECT_TRUE(w.said("alice", "A fishing contest is in progress. (remaining time " + timetostr(left) + ")"));
  w.ts.step(5, 0.5f);
  EXPECT_NEAR(w.fs().contest.duration, left - 5, 1);
}

TEST(Files, ADamagedFileIsReportedAndKeptAside) {
  FishWorld w;
  // The path is copied while the server still runs, because it is needed after the stop. The files
  // are written between stop and restart, so that a save at shutdown cannot replace them.
  const auto world = w.ts->world_path();
  w.ts.stop();
  for (const char* f : {"fishing_settings.txt", "fishing_trophies.txt", "fishing_contest.txt"})
    ASSERT_TRUE(qv::atomic_write_file(world / f, "return {broken"));
  ASSERT_TRUE(w.ts.restart());
  EXPECT_EQ(w.fs().settings, Settings{});
  for (const char* f : {"fishing_settings.txt", "fishing_trophies.txt", "fishing_contest.txt"}) {
    // The old content has to be found unchanged under the new name, so an operator can still
    // repair it by hand.
    EXPECT_EQ(qv::read_file(world / (std::string(f) + ".corrupt-1")).value_or(""), "return {broken") << f;
    EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Error, f)) << f;
  }
}

}  // namespace
}  // namespace ashenvael::fishing::test
