// Timed effects through the server loop: HUD slots and lines, groups, stacking, repetitions,
// death, leave and join, restarts through the world file, the game-time clock, the examples.
#include "games/Ashenvael/mods/timed_effects/timed_effects.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/fs.h"
#include "engine/core/serialize.h"
#include "testing/source_path.h"
#include "testing/test_server.h"

namespace ashenvael::timed_effects {
namespace {

using qv::HudEvent;
using qv::ObjectHandle;
using qv::Server;
using qv::Value;

// Two steps up from this source file: the first parent is tests/, the second is the mod's own
// folder, which mods() hands to the server as the place to load the mod from.
std::filesystem::path mod_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path(); }

// What the test types' callbacks did, in order ("apply:a", "cancel:a").
struct Calls {
  std::vector<std::string> log;
};

// Builds a type whose callbacks write to the shared Calls log. They capture the id by value, since
// the registered type outlives this call. The answer of apply, "meta a" for the type a, comes back
// in the cancel entry, so "cancel:a:meta a" also shows that the metadata was kept with the effect.
EffectType recorded(const std::string& id, std::vector<std::string> groups, bool hidden = false,
                    bool cancel_on_death = true, std::optional<double> repeat = std::nullopt) {
  return {.description = "Effect " + id,
          .icon = id == "iconic" ? "iconic.png" : "",
          .groups = std::move(groups),
          .apply = [id](Server& s, ObjectHandle) -> std::optional<Value> {
            s.state<Calls>().log.push_back("apply:" + id);
            return Value("meta " + id);
          },
          .cancel = [id](Server& s, const Effect& e, ObjectHandle) {
            s.state<Calls>().log.push_back("cancel:" + id + ":" + e.metadata.as_string());
          },
          .hidden = hidden,
          .cancel_on_death = cancel_on_death,
          .repeat_interval = repeat};
}

void test_types(qv::ModContext& ctx) {
  Server& s = ctx.server();
  // The types here have a group each except a, a2 and refused, which share ga, and free, which has
  // none. So a, b and c can be active together, while a2 displaces a.
  register_effect_type(s, "a", recorded("a", {"ga"}));
  register_effect_type(s, "b", recorded("b", {"gb"}));
  register_effect_type(s, "c", recorded("c", {"gc"}));
  register_effect_type(s, "a2", recorded("a2", {"ga"}));
  register_effect_type(s, "free", recorded("free", {}));
  register_effect_type(s, "hidden", recorded("hidden", {"gh"}, true));
  register_effect_type(s, "undying", recorded("undying", {"gu"}, false, false));
  register_effect_type(s, "iconic", recorded("iconic", {"gi"}));
  register_effect_type(s, "rep", recorded("rep", {"gr"}, false, true, 1.0));
  // It shares ga with a and a2 so that a test can see what a refusal does to the effect already
  // active in the group.
  register_effect_type(s, "refused", {.groups = {"ga"}, .apply = [](Server&, ObjectHandle) -> std::optional<Value> {
                                        return std::nullopt;
                                      }});
}

// Passing false leaves the types out, so a restart with that list meets saved effects whose types
// nobody registered.
std::vector<qv::ModSpec> mods(bool with_test_types = true) {
  std::vector<qv::ModSpec> m{{"timed_effects", mod_dir(), init}};
  if (with_test_types) m.push_back({"test", {}, test_types});
  return m;
}

struct Effects : ::testing::Test {
  // Alice joins before the test body runs, so the tests begin with her online and can apply
  // effects at once.
  explicit Effects(qv::testing::TestServerOptions o = {}) : ts(mods(), std::move(o)) { ts.join("alice"); }
  qv::testing::TestServer ts;

  // For applications that must succeed. A refusal fails the test but lets it run on with id 0,
  // which no effect has, because the first id given is 1.
  int64_t apply(const std::string& type, double duration) {
    auto id = apply_effect_type(ts.server(), type, duration, ts.ref("alice"));
    EXPECT_TRUE(id) << type;
    return id.value_or(0);
  }
  // The text lines added so far: (text, slot offset in pixels).
  std::vector<std::pair<std::string, float>> added_lines() {
    // Reads the events gathered since the last clear_events, so lines already removed still count.
    // Icons are left out because their element type is not "text".
    std::vector<std::pair<std::string, float>> out;
    for (const HudEvent& e : ts.hud("alice"))
      if (e.kind == HudEvent::Kind::Add && e.element.type == "text") out.emplace_back(e.element.text, e.element.offset.y);
    return out;
  }
  std::vector<HudEvent> of_kind(HudEvent::Kind k) {
    std::vector<HudEvent> out;
    for (const HudEvent& e : ts.hud("alice"))
      if (e.kind == k) out.push_back(e);
    return out;
  }
  std::vector<std::string>& calls() { return ts->state<Calls>().log; }
  // A file that is absent or can't be read gives an empty string.
  std::string file_text() { return qv::read_file(ts->world_path() / kWorldFile).value_or(""); }
};

// A slot is 20 pixels high, so the slots 0, -1 and 1 give the offsets 0, -20 and 20. In the second
// case the hidden effect takes slot 0 without a line, and a starts at -20.
TEST_F(Effects, LinesTakeSlotsZeroMinusOneOneAndAHiddenTypeHoldsItsSlot) {
  struct Case {
    std::vector<std::string> types;
    std::vector<std::pair<std::string, float>> lines;
  };
  const Case cases[] = {
      {{"a", "b", "c"}, {{"Effect a (5 s)", 0}, {"Effect b (5 s)", -20}, {"Effect c (5 s)", 20}}},
      {{"hidden", "a", "b"}, {{"Effect a (5 s)", -20}, {"Effect b (5 s)", 20}}},
  };
  for (const Case& c : cases) {
    for (const auto& t : c.types) apply(t, 5);
    EXPECT_EQ(added_lines(), c.lines);
    // The effects must have ended before the next case, or they would still hold the slots it
    // expects to be free. The old events go too, because added_lines() would count them.
    ts.step(5.1);
    EXPECT_TRUE(get_player_effects(ts.server(), "alice").empty());
    ts.clear_events("alice");
  }
}

TEST_F(Effects, TheTwentyThirdEffectHasNoLineAndStillEndsOnTime) {
  // The type free has no group, so none of these displaces another and they fill all 22 slots.
  for (int i = 0; i < 22; ++i) apply("free", 10);
  // It gets the shortest time so that its end can be told apart: after 3.1 s it is over while the
  // other 22 still have 6.9 s to run.
  const int64_t last = apply("free", 3);
  EXPECT_EQ(added_lines().size(), 22u);  // slots -1 to 20
  EXPECT_EQ(added_lines().back().second, 20 * 20);
  ts.step(3.1);
  EXPECT_FALSE(get_remaining_effect_time(ts.server(), last));
  EXPECT_EQ(get_player_effects(ts.server(), "alice").size(), 22u);
}

TEST_F(Effects, AGroupDisplacesItsEffectCancelFirstAndTypesWithoutGroupsStack) {
  const int64_t first = apply("a", 10);
  const int64_t second = apply("a2", 10);
  // The cancel entry must stand between the two applies. If a2 were applied first, the late cancel
  // of a could undo what a2 had just set.
  EXPECT_EQ(calls(), (std::vector<std::string>{"apply:a", "cancel:a:meta a", "apply:a2"}));
  EXPECT_FALSE(get_remaining_effect_time(ts.server(), first));
  EXPECT_EQ(get_remaining_effect_time(ts.server(), second), 10);
  EXPECT_EQ(of_kind(HudEvent::Kind::Remove).size(), 1u);
  // Offset 0 shows that the displaced effect gave its slot back before the new line was placed.
  EXPECT_EQ(added_lines().back(), (std::pair<std::string, float>{"Effect a2 (10 s)", 0}));
  // A refused apply takes no id, but the displaced effect stays ended.
  EXPECT_FALSE(apply_effect_type(ts.server(), "refused", 5, ts.ref("alice")));
  EXPECT_TRUE(ts.log_contains(qv::LogLevel::Action,
                              "[timed_effects] Attempt to apply effect type refused to player alice failed!"));
  EXPECT_TRUE(get_player_effects(ts.server(), "alice").empty());
  apply("free", 10);
  apply("free", 10);
  EXPECT_EQ(get_player_effects(ts.server(), "alice").size(), 2u);
  EXPECT_EQ(added_lines().size(), 4u);
  // Four applications succeeded (a, a2 and free twice), giving the ids 1 to 4. Had the refused one
  // used up an id, this would be 6.
  EXPECT_EQ(next_effect_id(ts.server()), 5);
}

TEST_F(Effects, ARepeatingEffectRunsTenTimesOneSecondApartAndEndsAfterTheLast) {
  // For a repeating type the 10 is a number of repetitions, not seconds. The line shows it with
  // the interval, as "10/1s".
  apply("rep", 10);
  EXPECT_EQ(added_lines(), (std::vector<std::pair<std::string, float>>{{"Effect rep (10/1s )", 0}}));
  for (int second = 1; second <= 10; ++second) {
    ts.step(1);
    // The count equals the seconds passed, so the first run comes one second after the application
    // and not with it.
    EXPECT_EQ(std::count(calls().begin(), calls().end(), "apply:rep"), second) << second;
  }
  EXPECT_TRUE(get_player_effects(ts.server(), "alice").empty());
  // Three more seconds would show an eleventh run if the wait were started again after the last
  // one.
  ts.step(3);
  EXPECT_EQ(std::count(calls().begin(), calls().end(), "apply:rep"), 10);
}

TEST_F(Effects, DeathEndsOnlyTypesCancelledAtDeathAndTheirLinesDifferInColour) {
  apply("a", 30);
  const int64_t undying = apply("undying", 30);
  const auto adds = of_kind(HudEvent::Kind::Add);
  ASSERT_EQ(adds.size(), 2u);
  EXPECT_EQ(adds[0].element.number, 0xFFFFFFu);
  EXPECT_EQ(adds[1].element.number, 0xF0BAFFu);
  // No step follows, so the effects that end at death must be gone by the time set_hp returns.
  ts->objects().set_hp(ts.server(), ts.ref("alice"), 0);
  const auto left = get_player_effects(ts.server(), "alice");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].effect_id, undying);
}

TEST_F(Effects, AnIconSitsLeftOfItsLine) {
  apply("a", 5);
  apply("iconic", 5);
  const auto adds = of_kind(HudEvent::Kind::Add);
  // Three elements: the line of a, the line of iconic and then its icon, so the icon has index 2.
  // Its y is -20 because iconic took the second slot, -1.
  ASSERT_EQ(adds.size(), 3u);
  EXPECT_EQ(adds[2].element.name, "effect_icon_iconic");
  EXPECT_EQ(adds[2].element.text, "iconic.png");
  EXPECT_EQ(adds[2].element.offset.x, -186);
  EXPECT_EQ(adds[2].element.offset.y, -20);
  ts.step(5.1);
  EXPECT_EQ(of_kind(HudEvent::Kind::Remove).size(), 3u);
}

// Seconds count in game time: the HUD, the remaining time, the save and the end agree under
// stepping, also when the wall clock jumps; the file's start times stay wall-clock seconds.
TEST_F(Effects, EffectsCountInGameTimeAndTheFileKeepsWallClockStartTimes) {
  // Read before the jump, because the saved start time must be the moment of application and not
  // 5000 s later.
  const int64_t applied_at = ts.clock().seconds();
  const int64_t id = apply("a", 10);
  ts.clock().advance_seconds(5000);  // a wall-clock jump the effect must not see
  ts.step(4);
  EXPECT_EQ(get_remaining_effect_time(ts.server(), id), 6);
  const auto changes = of_kind(HudEvent::Kind::Change);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back().value.as_string(), "Effect a (6 s)");
  ASSERT_TRUE(save_to_file(ts.server()));
  const auto table = qv::deserialize(file_text());
  ASSERT_TRUE(table.ok());
  // The file keeps an effect that is still active in the same list as the frozen ones, with its
  // seconds left. The index 1 is the first entry, as lists count from 1.
  const Value& rec = (*table.value)["inactive_effects"]["alice"][1];
  EXPECT_EQ(rec["time_left"].as_number(), 6);
  EXPECT_EQ(rec["start_time"].as_number(), static_cast<double>(applied_at));
  EXPECT_EQ(rec["metadata"].as_string(), "meta a");
  // 4 + 5.9 = 9.9 s is just short of the 10 s duration, and the next 0.2 s carry it past the end.
  ts.step(5.9);
  EXPECT_TRUE(get_remaining_effect_time(ts.server(), id));
  ts.step(0.2);
  EXPECT_FALSE(get_remaining_effect_time(ts.server(), id));
}

// A line shows the seconds left in their shortest form: the digits, or the exponent form where
// that is shorter; both when the line is made and when the refresh rewrites it.
TEST_F(Effects, LinesShowTheSecondsLeftInTheirShortestForm) {
  struct Case {
    double duration;
    std::string added, a_second_later;
  };
  // Digits win a tie: 10000 and 1e+04 both take five characters, so 10000 stays. 100000 takes six
  // against five for 1e+05, so the exponent form is shown. Likewise 1200000 ties with 1.2e+06, but
  // 12000000 is longer than 1.2e+07.
  const Case cases[] = {
      {12, "Effect a (12 s)", "Effect a (11 s)"},
      {1001, "Effect a (1001 s)", "Effect a (1000 s)"},
      {10001, "Effect a (10001 s)", "Effect a (10000 s)"},
      {100001, "Effect a (100001 s)", "Effect a (1e+05 s)"},
      {1200001, "Effect a (1200001 s)", "Effect a (1200000 s)"},
      {12000001, "Effect a (12000001 s)", "Effect a (1.2e+07 s)"},
      {1234568, "Effect a (1234568 s)", "Effect a (1234567 s)"},
      {2.5, "Effect a (2.5 s)", "Effect a (1.5 s)"},
      {1e15, "Effect a (1e+15 s)", "Effect a (999999999999999 s)"},
  };
  for (const Case& c : cases) {
    ts.clear_events("alice");
    const int64_t id = apply("a", c.duration);
    EXPECT_EQ(added_lines().back().first, c.added) << c.duration;
    // The text is expected exactly one second lower although 1.05 s have passed: 2.5 becomes 1.5,
    // not 1.45.
    ts.step(1.05);
    const auto changes = of_kind(HudEvent::Kind::Change);
    ASSERT_FALSE(changes.empty()) << c.duration;
    EXPECT_EQ(changes.back().value.as_string(), c.a_second_later) << c.duration;
    // Ended here, the effect leaves its Remove event to the clear at the top of the loop.
    // Otherwise the next application would displace it and mix that event into the next case.
    cancel_effect(ts.server(), id);
  }
}

TEST_F(Effects, LeavingFreezesTheTimeLeftAndJoiningStartsItAgainWithANewId) {
  apply("a", 10);
  ts.step(4);
  ts.leave("alice");
  EXPECT_EQ(calls().back(), "cancel:a:meta a");
  // Both clocks run past the 6 s that are left, the wall clock by 3600 s and game time by 20 s.
  // Neither may count while the player is away.
  ts.clock().advance_seconds(3600);
  ts.step(20);
  ts.join("alice");
  const auto effects = get_player_effects(ts.server(), "alice");
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].effect_id, 2);
  EXPECT_EQ(get_remaining_effect_time(ts.server(), 2), 6);
  // Joining runs the apply callback again, as the cancel at leaving had undone the effect.
  EXPECT_EQ(calls().back(), "apply:a");
}

TEST_F(Effects, ARestartKeepsEffectsAndTheCounterAndDropsUnregisteredTypes) {
  apply("a", 10);
  apply("rep", 5);
  ts.step(3);
  ASSERT_TRUE(ts.restart());
  ts.join("alice");
  auto effects = get_player_effects(ts.server(), "alice");
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0].effect_type_id, "a");
  // Before the restart the ids 1 and 2 were given. Getting 3 shows that the counter came back from
  // the world file and did not start over.
  EXPECT_EQ(effects[0].effect_id, 3);
  EXPECT_EQ(effects[0].time_left, 7);
  EXPECT_EQ(effects[1].effect_type_id, "rep");
  // These are repetitions: three of the five ran in the 3 s before the restart. The 7 of the plain
  // effect above is seconds, 10 - 3.
  EXPECT_EQ(effects[1].time_left, 2);
  ASSERT_TRUE(ts.restart(mods(false)));
  ts.join("alice");
  EXPECT_TRUE(get_player_effects(ts.server(), "alice").empty());
  EXPECT_TRUE(ts.log_contains(qv::LogLevel::Info, "unregistered type a"));
}

TEST_F(Effects, TheWorldFileIsOneLineEvenWithNewlinesInTheData) {
  register_effect_type(ts.server(), "lines", {.groups = {}, .apply = [](Server&, ObjectHandle) -> std::optional<Value> {
                                                return Value("two\nlines");
                                              }});
  apply("lines", 10);
  ASSERT_TRUE(save_to_file(ts.server()));
  const std::string text = file_text();
  // The only newline is the one that ends the file, so the one inside the metadata must have been
  // written in escaped form.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
  EXPECT_EQ(text.back(), '\n');
  // Parsing the first line alone shows that it holds the whole table.
  const auto table = qv::deserialize(text.substr(0, text.find('\n')));
  ASSERT_TRUE(table.ok());
  EXPECT_EQ((*table.value)["inactive_effects"]["alice"][1]["metadata"].as_string(), "two\nlines");
  EXPECT_EQ((*table.value)["last_effect_id"].as_number(), 1);
}

TEST_F(Effects, ADamagedWorldFileIsReportedAndKeptAside) {
  // The path is copied while the server is still up, since it is needed after the stop.
  const auto world = ts->world_path();
  const auto path = world / kWorldFile;
  ts.stop();
  {
    // Written after the stop, so that a save by the running server can't replace it. The stream is
    // a temporary, so the text is closed and on disk before the restart reads it. The table breaks
    // off before its closing braces and can't be parsed.
    std::ofstream(path) << "return {inactive_effects = {alice = {{effect_type_id = \"a\"\n";
  }
  ASSERT_TRUE(ts.restart());
  EXPECT_TRUE(ts.log_contains(qv::LogLevel::Error, "timed_effects.vld is damaged"));
  const auto aside = qv::read_file(world / (std::string(kWorldFile) + ".corrupt-1"));
  ASSERT_TRUE(aside);
  EXPECT_NE(aside->find("effect_type_id"), std::string::npos);
  ts.join("alice");
  // Nothing was taken over from the damaged file, so the counter starts again and the first id is
  // 1.
  EXPECT_EQ(apply("a", 5), 1);
  // Just over the default autosave_time of 120 s.
  ts.step(121);  // an autosave writes a fresh file beside the kept one
  EXPECT_TRUE(qv::deserialize(file_text().substr(0, file_text().find('\n'))).ok());
  EXPECT_TRUE(qv::read_file(world / (std::string(kWorldFile) + ".corrupt-1")));
}

TEST_F(Effects, AFailedWriteIsLoggedAndChangesNothing) {
  const int64_t id = apply("a", 10);
  std::filesystem::create_directory(ts->world_path() / kWorldFile);  // a folder where the file goes
  EXPECT_FALSE(save_to_file(ts.server()));
  EXPECT_TRUE(ts.log_contains(qv::LogLevel::Error, "[timed_effects] Failed to write timed_effects data into "));
  // The failed save leaves the running effect alone, and once the folder is gone the next save
  // succeeds.
  EXPECT_EQ(get_remaining_effect_time(ts.server(), id), 10);
  std::filesystem::remove(ts->world_path() / kWorldFile);
  EXPECT_TRUE(save_to_file(ts.server()));
}

struct EffectsWithoutHud : Effects {
  // Settings are given as text under the name of the constant with the prefix timed_effects_.
  EffectsWithoutHud() : Effects({.settings = {{"timed_effects_use_hud", "false"}}}) {}
};

TEST_F(EffectsWithoutHud, NoLineIsEverMadeAndEffectsStillWork) {
  apply("a", 10);
  apply("iconic", 10);
  ts.step(2);
  // Leaving and joining is included because the join applies the effects anew, which is a second
  // place where lines could be made.
  ts.leave("alice");
  ts.join("alice");
  EXPECT_EQ(get_player_effects(ts.server(), "alice").size(), 2u);
  ts.step(8.1);
  EXPECT_TRUE(get_player_effects(ts.server(), "alice").empty());
  // No HUD event of any kind was sent, neither for a line nor for the icon of iconic.
  EXPECT_TRUE(ts.hud("alice").empty());
}

struct Examples : Effects {
  Examples() : Effects({.settings = {{"timed_effects_use_examples", "true"}}}) {}
};

TEST_F(Examples, CommandsApplyTheExampleTypes) {
  struct Case {
    std::string line, answer;
  };
  // The cases run in order on one server and build on each other: /null is refused and takes no
  // id, so /fast gets 1.
  const Case cases[] = {
      {"/null", "Effect application failed. Effect was NOT applied."},
      {"/fast", "Effect applied. Effect ID: 1"},
      {"/slow", "Effect applied. Effect ID: 2"},
      {"/regen", "Effect applied. Effect ID: 3"},
      {"/cancelall", "All effects cancelled."},
  };
  for (const Case& c : cases) {
    ts.chat("alice", c.line);
    EXPECT_EQ(ts.chat_lines("alice").back(), c.answer) << c.line;
  }
  // After /cancelall the speed is back at the normal 1, although /fast and /slow had both changed
  // it.
  EXPECT_EQ(ts.player("alice").get_physics_override().speed, 1);
  ts.chat("alice", "/fast");
  EXPECT_EQ(ts.player("alice").get_physics_override().speed, 4);
  ts.chat("alice", "/slow");  // the speed group: high speed is cancelled first
  EXPECT_EQ(ts.player("alice").get_physics_override().speed, 0.25f);
}

// The count given, else 100, also for a parameter that is no number; a negative count and one
// above 10,000 are refused.
TEST_F(Examples, TheStressTestAppliesTheCountGivenElseAHundred) {
  struct Case {
    const char* param;
    // The whole parameter must be a number, so "12x" falls back to 100 instead of counting as 12.
    // A fraction is cut off, 150.5 to 150. 10001 is the first value above kStressTestMax.
    size_t applied;
  } cases[] = {{"", 100}, {"many", 100}, {"12x", 100}, {"200", 200}, {"150.5", 150}, {"0", 0}, {"-5", 0},
               {"10001", 0}};
  ts->set_player_privs("alice", {"server", "interact"});
  for (const Case& c : cases) {
    // Clears the effects of the case before, so the size below is what this command applied, and a
    // refused count leaves 0.
    ts.chat("alice", "/cancelall");
    ts.chat("alice", std::string("/stresstest ") + c.param);
    EXPECT_EQ(get_player_effects(ts.server(), "alice").size(), c.applied) << c.param;
  }
  ts.chat("alice", "/cancelall");
  ts.chat("alice", "/stresstest 200");
  // The last message carries the full count, so the command reports its progress up to the final
  // effect.
  EXPECT_EQ(ts.chat_lines("alice").back(), "[timed_effects] Effect 200 of 200 applied.");
  ts.chat("alice", "/stresstest -5");
  EXPECT_EQ(ts.chat_lines("alice").back(), "The count must be a number from 0 to 10000.");
}

}  // namespace
}  // namespace ashenvael::timed_effects
