// Mod loading, state objects, the step order, delayed calls and the time of day.
#include "engine/server/server.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "engine/server/tests/test_content.h"
#include "engine/storage/sqlite_store.h"
#include "testing/test_server.h"
#include "testing/raw_block_rows.h"

namespace qv {
namespace {

using testing::TestServer;

// Scratch state the tests keep on the server itself through state<Counter>(). Callbacks append to
// trace, so its final contents show which of them ran and in what order; n serves only the test of
// separate state per server.
struct Counter {
  int n = 0;
  std::vector<std::string> trace;
};

// The recorder runs as each mod's load function and adds three entries a call: name with path,
// then whether alpha and beta count as loaded. It captures seen by reference, so seen is declared
// before the server.
TEST(ServerLoad, ModsLoadInOrderWithTheirNamesKnown) {
  std::vector<std::string> seen;
  auto recorder = [&seen](ModContext& ctx) {
    seen.push_back(ctx.server().current_modname() + "@" + ctx.mod_path().string());
    // A mod sees the mods loaded before it, not those after.
    seen.push_back(ctx.server().has_mod("alpha") ? "alpha-loaded" : "alpha-missing");
    seen.push_back(ctx.server().has_mod("beta") ? "beta-loaded" : "beta-missing");
  };
  TestServer ts({{"alpha", "/m/alpha", recorder}, {"beta", "/m/beta", recorder}});
  // A mod already counts as loaded while its own function runs: alpha sees itself but not beta,
  // and beta sees both.
  EXPECT_EQ(seen, (std::vector<std::string>{"alpha@/m/alpha", "alpha-loaded", "beta-missing", "beta@/m/beta",
                                            "alpha-loaded", "beta-loaded"}));
  EXPECT_EQ(ts->get_modnames(), (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(ts->get_modpath("beta")->string(), "/m/beta");
  EXPECT_FALSE(ts->get_modpath("gamma"));
  EXPECT_EQ(ts->current_modname(), "");
}

TEST(ServerLoad, RefusesBadAndDuplicateModNames) {
  struct Case {
    std::vector<std::string> names;
    bool starts;
  } cases[] = {{{"ok_mod", "other2"}, true}, {{"bad-name"}, false}, {{"twice", "twice"}, false}, {{""}, false}};
  for (const auto& c : cases) {
    std::vector<ModSpec> mods;
    for (const auto& n : c.names) mods.push_back({n, "", nullptr});
    // The server is built unstarted so that the test makes the start() call itself and can compare
    // its result. Each case gets a fresh server, so a refused list cannot affect the next one.
    TestServer ts(mods, {.start = false});
    EXPECT_EQ(ts->start(), c.starts) << c.names[0];
  }
}

// The value set while the mod loads must still be there after startup, and two lookups must give
// the same address. Server b never touches its Counter before the check, so it reads the default 0
// rather than a's 5.
TEST(ServerLoad, StateIsOnePerTypeAndServer) {
  TestServer a({{"m", "", [](ModContext& ctx) { ctx.state<Counter>().n = 5; }}});
  TestServer b({{"m", "", nullptr}});
  EXPECT_EQ(a->state<Counter>().n, 5);
  EXPECT_EQ(&a->state<Counter>(), &a->state<Counter>());
  EXPECT_EQ(b->state<Counter>().n, 0);
}

TEST(ServerLoad, PhasesRunInOrderAndCallbacksKeepTheirMod) {
  TestServer ts({{"first", "",
                  [](ModContext& ctx) {
                    ctx.on(ctx.server().events().on_mods_loaded, [](Server& s) {
                      s.state<Counter>().trace.push_back(s.registry().frozen() ? "loaded:frozen" : "loaded:open");
                    });
                    // Registered through the server instead of the mod context. The callback must
                    // still be credited to "first", because that is the mod being loaded at this
                    // moment; the last check of the test covers it.
                    ctx.server().add_callback(ctx.server().events().on_server_started,
                                              [](Server& s) { s.state<Counter>().trace.push_back("started"); });
                  }},
                 {"second", "", [](ModContext& ctx) {
                    ctx.on(ctx.server().events().on_mods_loaded,
                           [](Server& s) { s.state<Counter>().trace.push_back("loaded2"); });
                  }}});
  // "loaded:frozen" shows that the registry is closed before the first on_mods_loaded callback
  // runs. The two loaded callbacks follow mod order, and on_server_started comes after both.
  EXPECT_EQ(ts->state<Counter>().trace, (std::vector<std::string>{"loaded:frozen", "loaded2", "started"}));
  const auto& entries = ts->events().on_mods_loaded.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].mod, "first");
  EXPECT_EQ(entries[1].mod, "second");
  EXPECT_EQ(ts->events().on_server_started.entries()[0].mod, "first");
}

// "gear" leaves its content out of this run, so the names of its namespace that "user" names are
// told as one line (the uses in full at level info); a name of a mod that registers all it has
// ("user:missing") or of no mod at all ("gaer:gem") keeps its own warning.
TEST(ServerLoad, AbsentNamesOfContentLeftOutAreToldAsOneLineAMod) {
  TestServer ts(
      {{"gear", "", [](ModContext& ctx) { ctx.leaves_content_out(); }},
       {"user", "",
        [](ModContext& ctx) {
          ctx.registry().register_node("user:ore", {.drop = "gear:gem"});
          ctx.registry().register_node("user:dirt", {});
          ctx.server().crafts().register_craft({.output = "user:ore", .recipe = {{"gear:gem", "gear:coin"}}},
                                               ctx.mod_name());
          ctx.server().crafts().register_craft({.output = "user:dirt", .recipe = {{"gaer:gem"}}}, ctx.mod_name());
          ctx.server().crafts().register_craft({.output = "user:missing", .recipe = {{"user:dirt"}}}, ctx.mod_name());
          ctx.server().mapgen().register_decoration(
              {.name = "user:flower", .place_on = {"user:dirt"}, .decoration = {"gear:flower"}});
        }}},
      {.start = false});
  // The sink has to be attached before start(), as the messages under test are logged during
  // startup. That is why the server is created with start off.
  auto sink = std::make_shared<MemorySink>();
  ts->log().add_sink(sink);
  ASSERT_TRUE(ts.start());
  std::vector<std::string> warnings, infos;
  for (const auto& line : sink->lines()) {
    // (The map generator's own aliases are missing too: no mod here registers a base world.)
    if (line.level == LogLevel::Warning && !line.text.starts_with("map generator: ")) warnings.push_back(line.text);
    if (line.level == LogLevel::Info) infos.push_back(line.text);
  }
  // The list is compared whole, so an extra warning fails the test too. The gear line counts
  // names, not uses: gear:gem appears in a drop and in a recipe, yet with gear:coin and
  // gear:flower that makes 3.
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "user: unknown item 'gaer:gem' in a recipe for 'user:dirt'",
                          "user: unknown item 'user:missing' as recipe output",
                          "gear: 3 names used by recipes, drops and decorations are not registered",
                      }));
  // The four single uses behind the one gear warning, each still found at info level.
  for (const char* use : {"user: unknown item 'gear:gem' in drop of 'user:ore'",
                          "user: unknown item 'gear:gem' in a recipe for 'user:ore'",
                          "user: unknown item 'gear:coin' in a recipe for 'user:ore'",
                          "decoration user:flower: decoration node 'gear:flower' missing, skipped"})
    EXPECT_NE(std::find(infos.begin(), infos.end(), use), infos.end()) << use;
}

TEST(ServerStep, DelayedCallsRunAtTheirStepAndCancelledOnesNever) {
  TestServer ts(test_content::with_content());
  // Holding this reference across steps works because a server keeps one Counter at a fixed
  // address.
  auto& trace = ts->state<Counter>().trace;
  // A delay of 0 does not run the call on the spot; it waits for the next step.
  ts->after(0, [](Server& s) {
    s.state<Counter>().trace.push_back("zero");
    // Registered while delayed calls run: waits for the next step.
    s.after(0, [](Server& s2) { s2.state<Counter>().trace.push_back("nested"); });
  });
  // Due at 0.25 s, so with steps of 0.1 s it runs in the third, when 0.3 s have passed, and not in
  // the second at 0.2 s.
  ts->after(0.25, [](Server& s) { s.state<Counter>().trace.push_back("quarter"); });
  DelayedHandle cancelled = ts->after(0.1, [](Server& s) { s.state<Counter>().trace.push_back("cancelled"); });
  EXPECT_TRUE(ts->cancel(cancelled));
  // Cancelling is reported as done only once; a second try on the same handle finds nothing
  // pending.
  EXPECT_FALSE(ts->cancel(cancelled));

  ts.step(0.1);
  EXPECT_EQ(trace, (std::vector<std::string>{"zero"}));
  ts.step(0.1);
  EXPECT_EQ(trace, (std::vector<std::string>{"zero", "nested"}));
  ts.step(0.1);
  EXPECT_EQ(trace, (std::vector<std::string>{"zero", "nested", "quarter"}));
  // A further second goes well past every delay. The count staying at 3 shows that no call ran
  // twice and that the cancelled one stayed out.
  ts.step(1.0);
  EXPECT_EQ(trace.size(), 3u);
}

TEST(ServerStep, DelayedCallsKeepTheirTimesAndOrderAmongManyCancelled) {
  TestServer ts(test_content::with_content());
  auto& trace = ts->state<Counter>().trace;
  // 300 calls at 0.05, 0.15 and 0.25 s in turn; all but every tenth cancelled (the pending list
  // is rebuilt on the way).
  std::vector<DelayedHandle> calls;
  for (int i = 0; i < 300; ++i)
    calls.push_back(
        ts->after(0.05 + 0.1 * (i % 3), [i](Server& s) { s.state<Counter>().trace.push_back(std::to_string(i)); }));
  for (int i = 0; i < 300; ++i) {
    if (i % 10 == 0) continue;
    EXPECT_TRUE(ts->cancel(calls[i]));
  }
  // Each row is one step of 0.1 s. Call 10 has 10 % 3 = 1, so it is due at 0.15 s and runs in the
  // second step; call 20 has remainder 2, so 0.25 s and the third. Within a step the calls keep
  // the order in which they were registered.
  const std::vector<std::vector<int>> by_step = {{0, 30, 60, 90, 120, 150, 180, 210, 240, 270},
                                                 {10, 40, 70, 100, 130, 160, 190, 220, 250, 280},
                                                 {20, 50, 80, 110, 140, 170, 200, 230, 260, 290}};
  for (const auto& want : by_step) {
    trace.clear();
    ts.step(0.1);
    std::vector<std::string> names;
    for (int i : want) names.push_back(std::to_string(i));
    EXPECT_EQ(trace, names);
  }
  EXPECT_FALSE(ts->cancel(calls[0]));  // it ran
}

TEST(ServerStep, StepPhasesRunInTheDocumentedOrder) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    ctx.on(ctx.server().events().on_step, [](Server& s, float) { s.state<Counter>().trace.push_back("step"); });
    ctx.server().register_periodic_handler({.label = "t",
                                            .nodenames = {"testmod:moss"},
                                            .interval = 0.1f,
                                            .chance = 1,
                                            .action = [](Server& s, Vec3s, const NodeInfo&, int, int) {
                                              s.state<Counter>().trace.push_back("periodic");
                                            }});
    ctx.registry().override_node("testmod:dirt", [](NodeDef& d) {
      d.on_timer = [](Server& s, Vec3s, float) {
        s.state<Counter>().trace.push_back("timer");
        return false;
      };
    });
  }));
  ts.join("alice");
  ts.set_layers({0, 0, 0}, {"md"}, {{'m', "testmod:moss"}, {'d', "testmod:dirt"}});
  // Joining and placing nodes may already have run callbacks, so the trace is emptied to leave
  // just the one step measured below.
  ts->state<Counter>().trace.clear();
  // The node timer and the periodic handler are both set to 0.1 s, so a single step of 0.1 s makes
  // both due. The delayed call is registered last yet must come first, which shows that the order
  // comes from the phases and not from registration.
  ts->map().start_timer({1, 0, 0}, 0.1f);
  ts->after(0, [](Server& s) { s.state<Counter>().trace.push_back("after"); });
  ts.step(0.1);
  EXPECT_EQ(ts->state<Counter>().trace, (std::vector<std::string>{"after", "step", "periodic", "timer"}));
}

TEST(ServerStep, TimeOfDayFollowsTimeSpeedAndCountsDays) {
  TestServer ts(test_content::with_content(), {.settings = {{"time_speed", "72"}}});
  ts->set_time_of_day(0.9f);
  const double t0 = ts->game_time();
  ts.step(60, 1.0f);  // one game minute at 72× is 0.05 of a day
  EXPECT_NEAR(ts->time_of_day(), 0.95, 1e-4);
  // Game time counts plain seconds, untouched by time_speed: 60 s stepped add 60, while the time
  // of day moves 72 times as fast.
  EXPECT_NEAR(ts->game_time() - t0, 60, 1e-6);
  // Another 120 s add 0.1 of a day: 0.95 + 0.1 = 1.05, which wraps to 0.05 and counts one day.
  ts.step(120, 1.0f);
  EXPECT_NEAR(ts->time_of_day(), 0.05, 1e-4);
  EXPECT_EQ(ts->day_count(), 1);
  // A time set beyond one day is wrapped as well, 1.25 to 0.25.
  ts->set_time_of_day(1.25f);
  EXPECT_NEAR(ts->time_of_day(), 0.25, 1e-6);
}

TEST(ServerStep, GameTimeSurvivesARestart) {
  TestServer ts(test_content::with_content());
  ts.step(3.0);
  const double before = ts->game_time();
  ts.restart();
  // The clock must not fall back to an earlier value, and the restart itself may add less than 0.1
  // s.
  EXPECT_GE(ts->game_time(), before);
  EXPECT_LT(ts->game_time(), before + 0.1);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The wielded slot is the player's: it comes back after leaving and after a restart.
TEST(PlayerPersistence, TheWieldedSlotComesBackOnJoin) {
  TestServer ts(test_content::with_content());
  ts.join("alice");
  ts.player("alice").set_wield_index(5);
  ts.leave("alice");
  ts.join("alice");
  EXPECT_EQ(ts.player("alice").get_wield_index(), 5);
  // A different slot from the 5 saved before, so the check after the restart cannot pass on the
  // older value.
  ts.player("alice").set_wield_index(7);
  ASSERT_TRUE(ts.restart());
  ts.join("alice");
  EXPECT_EQ(ts.player("alice").get_wield_index(), 7);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {


// The blocks a player walks into come from map.db as they were saved, their timers caught up;
// a damaged one among them is reported and kept, and the rest load around it.
TEST(ServerBlocks, APlayerWalkingIntoStoredLandFindsItAsSaved) {
  TestServer ts(test_content::with_content(), {.settings = {{"active_block_range", "2"}}});
  // Blocks are 16 nodes wide, so x = 200 lies in block 12 (192 to 207). The damaged block 13 is
  // its direct neighbour, and block 14 lies beyond that.
  const Vec3s far{200, 3, 5};
  const BlockPos damaged{{13, 0, 0}};
  ts.load_area({192, -16, -16}, {239, 31, 31});
  ts.set_layers({192, 0, 0},
                {"ssssssssssssssssssssssssssssssssssssssssssss", "dddddddddddddddddddddddddddddddddddddddddddd"},
                {{'s', "testmod:stone"}, {'d', "testmod:dirt"}});
  // The timeout is far longer than the whole test, so the timer is still running when its elapsed
  // time is read.
  ts->map().start_timer(far, 1000);
  ts->map().meta(far)->set_string("note", "kept");
  // The server is stopped before the row is overwritten, so its own final save cannot replace the
  // damaged bytes.
  ts.stop();
  const auto db = ts.dir().path() / "world" / "map.db";
  testing::write_raw_row(db, damaged, "\x02 not a block");

  ASSERT_TRUE(ts.restart());
  ts.join("alice");
  ts.teleport("alice", {0, 1, 0});
  // Alice waits near the origin while block 12 stays out of memory. These 10 s are the time its
  // timer has to catch up on loading.
  ts.step(10);
  EXPECT_EQ(ts->map().get_block({{12, 0, 0}}), nullptr) << "far from the player";
  ts.teleport("alice", {far.x + 0.f, 2, far.z + 0.f});
  ts.step(0.1);
  // With a range of 2 around block 12, blocks 11, 12 and 14 must be there after one step. Block 13
  // is left out because it is the damaged one, checked separately below.
  for (int x : {11, 12, 14})
    for (int z : {-1, 0, 1}) EXPECT_NE(ts->map().get_block({{x, 0, z}}), nullptr) << x << "," << z;
  EXPECT_EQ(ts.node({192, 0, 0}), "testmod:stone");
  EXPECT_EQ(ts.node({235, 1, 0}), "testmod:dirt");
  EXPECT_EQ(ts.node({far.x, 0, 0}), "testmod:stone");
  EXPECT_EQ(ts->map().find_meta(far)->get_string("note"), "kept");
  const NodeTimer timer = ts->map().timer(far);
  EXPECT_EQ(timer.timeout, 1000);
  // About 10 s unloaded plus the 0.1 s step give roughly 10.1, so the bounds of 10 and 11 catch
  // both a lost wait and one counted twice.
  EXPECT_GE(timer.elapsed, 10) << "the time the block spent unloaded counts";
  EXPECT_LT(timer.elapsed, 11);

  EXPECT_EQ(ts->map().get_block(damaged), nullptr);
  EXPECT_TRUE(ts->map().is_corrupt(damaged));
  EXPECT_TRUE(ts.log_contains(LogLevel::Error, to_string(damaged.p)));
  ts.stop();
  // Read after shutdown, when the final save is done: the damaged row must keep its exact bytes
  // and not be replaced by a new block.
  EXPECT_EQ(testing::read_raw_row(db, damaged), "\x02 not a block");
}

}  // namespace
}  // namespace qv
