// Guard hunger: the roll call, the eating step under the manual clock, and the guard file.
#include <gtest/gtest.h>

#include "games/Fernholt/mods/braxmobs/tests/fixture.h"

namespace fernholt::braxmobs::test {
namespace {

// Follows a guard's hunger through its record, which is kept by owner and guard name apart from
// the creature. Most tests therefore put a record straight into the state and move the clock, with
// no creature in the world. The live tests place a real guard and check that health losses pass
// both ways between it and its record. The file tests swap the guard file between a stop and a
// start, then look at which records and which guards come through. Records change with time only
// while their owner is connected.
HungerRecord fed(double health = 30) { return {.health = health, .last_active_health = health}; }

struct HungerWorld : PeoplesWorld {
  HungerWorld()
      : PeoplesWorld([](qv::ModContext& ctx) {
          ctx.registry().register_craftitem("braxfarming:corn", {.description = "Corn"});
          ctx.registry().register_craftitem("farming:bread", {.description = "Bread"});
        }) {}
  // Gives a reference into the live state, so tests can also write through it. `at` throws for an
  // unknown owner or guard instead of creating a record, which is why a starved guard is checked
  // with `contains`.
  HungerRecord& record(const std::string& owner, const std::string& guard) {
    return st().player_guards.at(owner).at(guard);
  }
  // Needs a bag made by `fill_food_bag` first, as the list is used without a check.
  int in_bag(const std::string& player, const std::string& item) {
    int n = 0;
    for (const auto& s : ts.player(player).inventory().get_list(kFoodBag)->stacks()) n += s.name == item ? s.count : 0;
    return n;
  }
};

TEST(GuardRollCall, HoldsExactlyTheConnectedPlayers) {
  HungerWorld w;
  w.ts.join("alice");
  w.ts.join("bob");
  w.ts.leave("alice");
  EXPECT_EQ(w.st().connected_player_names, (std::set<std::string>{"bob"}));
  // Joining again after leaving puts the name back.
  w.ts.join("alice");
  EXPECT_EQ(w.st().connected_player_names, (std::set<std::string>{"alice", "bob"}));
}

TEST(GuardHunger, AnUnfedGuardHungersForTwentyMinutesThenStarvesAPointASecond) {
  HungerWorld w;
  w.join_far("alice");
  // The bag exists but is empty, so every attempt to eat fails.
  w.fill_food_bag("alice", {});
  w.st().player_guards["alice"]["Bob"] = fed(30);
  // The first number is the time to pass in seconds, the second the length of a step. One minute
  // costs one food level.
  w.ts.step(60, 10.0f);
  EXPECT_EQ(w.record("alice", "Bob").food_level, 19);
  w.ts.step(18 * 60, 60.0f);
  // 60 + 1080 + 50 seconds make 1190, ten short of twenty minutes, so the level is still 1 and
  // health is untouched.
  w.ts.step(50, 10.0f);
  EXPECT_EQ(w.record("alice", "Bob").food_level, 1);
  EXPECT_EQ(w.record("alice", "Bob").health, 30);
  w.ts.step(10, 1.0f);  // twenty minutes: the level is used up and the first try leaves it unfed
  EXPECT_EQ(w.record("alice", "Bob").food_level, 0);
  EXPECT_EQ(w.record("alice", "Bob").health, 29);
  // One point a second: 29 less 28 leaves 1. The next two seconds bring it to nothing, and the
  // record is removed.
  w.ts.step(28, 1.0f);
  EXPECT_EQ(w.record("alice", "Bob").health, 1);
  w.ts.step(2, 1.0f);
  EXPECT_FALSE(w.st().player_guards["alice"].contains("Bob"));
  // The owner's entry stays in the file as an empty table; only the guard's record is gone.
  EXPECT_TRUE(w.saved_guards().get("alice").is_table());
  EXPECT_TRUE(w.saved_guards().get("alice").get("Bob").is_nil());
}

TEST(GuardHunger, OneTryEatsUntilTheLevelPassesOne) {
  struct Case {
    double food_level;
    std::vector<std::string> bag;
    double food_after;
    int corn_left, bread_left;
    double health_after;
  };
  // One corn adds 5 and one bread 10. From 0 a single corn gives 5, which is above 1, so the
  // second corn and the bread stay in the bag. From -1 one corn gives 4 and one bread 9. With
  // nothing to eat the level stays put and the guard loses a point of health.
  const Case cases[] = {
      {0, {"braxfarming:corn 2", "farming:bread 2"}, 5, 1, 2, 30},
      {0, {"farming:bread 2"}, 10, 0, 1, 30},
      {-1, {"braxfarming:corn", "farming:bread"}, 4, 0, 1, 30},
      {-1, {"farming:bread"}, 9, 0, 0, 30},
      {0, {}, 0, 0, 0, 29},
  };
  for (const Case& c : cases) {
    HungerWorld w;
    w.join_far("alice");
    w.fill_food_bag("alice", c.bag);
    HungerRecord r = fed();
    r.food_level = c.food_level;
    w.st().player_guards["alice"]["Bob"] = r;
    // One second is one attempt, so the numbers in the table are the effect of a single try.
    w.ts.step(1, 1.0f);
    EXPECT_EQ(w.record("alice", "Bob").food_level, c.food_after) << c.food_level;
    EXPECT_EQ(w.in_bag("alice", "braxfarming:corn"), c.corn_left) << c.food_level;
    EXPECT_EQ(w.in_bag("alice", "farming:bread"), c.bread_left) << c.food_level;
    EXPECT_EQ(w.record("alice", "Bob").health, c.health_after) << c.food_level;
  }
}

TEST(GuardHunger, AnAbsentOwnersGuardsNeitherHungerNorStarve) {
  HungerWorld w;
  w.join_far("alice");
  HungerRecord hungry = fed();
  hungry.food_level = 0;
  // A value in mid-count, so that a timer still running for an absent owner would show.
  hungry.eat_timer = 30;
  w.st().player_guards["alice"]["Bob"] = hungry;
  w.st().player_guards["carol"]["Bob"] = hungry;  // carol never joins
  w.ts.leave("alice");
  // A hundred seconds would starve a guard with 30 health three times over if absence did not stop
  // the clock.
  w.ts.step(100, 1.0f);
  EXPECT_EQ(w.record("alice", "Bob").health, 30);
  EXPECT_EQ(w.record("alice", "Bob").eat_timer, 30);
  EXPECT_EQ(w.record("carol", "Bob").health, 30);
  w.join_far("alice");
  // Hunger resumes where it stopped: three seconds cost three points. Carol's guard of the same
  // name is unaffected, since records are kept per owner.
  w.ts.step(3, 1.0f);
  EXPECT_EQ(w.record("alice", "Bob").health, 27);
  EXPECT_EQ(w.record("carol", "Bob").health, 30);
}

TEST(GuardHunger, ALiveGuardAndItsRecordTradeTheirLosses) {
  HungerWorld w;
  w.join_with("alice", {"GAMEorc"});
  w.ts.teleport("alice", {0.5f, 1, -2});
  const qv::ObjectHandle g = w.place_named("alice", kOrcGuard, "Grim");
  ASSERT_TRUE(g);
  w.fill_food_bag("alice", {"farming:bread 9"});
  auto& e = w.mob(g).self;
  const double start = e.health;
  // Starvation while away from the creature: the record lost 3.
  w.record("alice", "Grim").health -= 3;
  w.ts.step(1.1);
  EXPECT_EQ(e.health, start - 3);
  // Damage the creature takes reaches the record at its next guard step.
  e.health -= 5;
  w.ts.step(1.1);
  EXPECT_EQ(w.record("alice", "Grim").health, start - 8);
  EXPECT_EQ(w.record("alice", "Grim").last_active_health, start - 8);
}

TEST(GuardFile, IsReadAtStartRecordByRecord) {
  struct Case {
    const char* name;
    std::optional<std::string> text;  // none: no file
    std::vector<std::string> guards;  // owner/guard restored
    bool damaged;
    const char* log;
  };
  const std::string good =
      "return {[\"alice\"] = {[\"Bob\"] = {[\"food_level\"] = 7, [\"health\"] = 12, [\"eat_timer\"] = 3, "
      "[\"timer\"] = 0.5, [\"last_active_health\"] = 12}}}";
  const std::string one_bad =
      "return {[\"alice\"] = {[\"Bob\"] = {[\"food_level\"] = 7, [\"health\"] = 12, [\"eat_timer\"] = 3, "
      "[\"timer\"] = 0.5, [\"last_active_health\"] = 12}, [\"Eve\"] = {[\"food_level\"] = \"x\", [\"health\"] = 1, "
      "[\"eat_timer\"] = 0, [\"timer\"] = 0, [\"last_active_health\"] = 1}}}";
  // An empty file counts as damaged, while a missing one is an ordinary first start. One bad
  // record, here Eve's with text for a food level, costs that record alone and leaves Bob's in
  // place.
  const Case cases[] = {
      {"good", good, {"alice/Bob"}, false, nullptr},
      {"bad record", one_bad, {"alice/Bob"}, true, "holds guard records that do not read (alice/Eve)"},
      {"unreadable", std::string("return {[\"alice\"] = "), {}, true, "does not read"},
      {"empty", std::string(""), {}, true, "does not read"},
      {"missing", std::nullopt, {}, false, nullptr},
  };
  for (const Case& c : cases) {
    HungerWorld w;
    ASSERT_TRUE(w.restart_with_guard_file(c.text));
    std::vector<std::string> got;
    for (const auto& [owner, guards] : w.st().player_guards)
      for (const auto& [name, r] : guards) got.push_back(owner + "/" + name);
    EXPECT_EQ(got, c.guards) << c.name;
    EXPECT_EQ(w.st().guard_records_lost.any(), c.damaged) << c.name;
    // Cases without an expected message carry a null pointer and skip the log check.
    if (c.log) {
      EXPECT_GE(w.log_count(c.log), 1) << c.name;
    }
    if (c.damaged) {
      // A copy is kept aside and the file stays as it was until a save, so a crash loses nothing.
      EXPECT_EQ(qv::read_file(w.guard_file()), c.text) << c.name;
      EXPECT_EQ(qv::read_file(w.guard_file().string() + ".corrupt-1"), c.text) << c.name;
    }
  }
  // The table above compares names only; this second world checks that the values come back too.
  HungerWorld w;
  ASSERT_TRUE(w.restart_with_guard_file(good));
  EXPECT_EQ(w.record("alice", "Bob").food_level, 7);
  EXPECT_EQ(w.record("alice", "Bob").timer, 0.5);
}

// A guard whose record the file lost, with the whole file or on its own, gets a fresh record and
// lives; the file is kept aside as it was. A guard the file does not name dies.
TEST(GuardFile, AGuardWhoseRecordTheFileLostLives) {
  const std::string bob =
      "[\"Bob\"] = {[\"food_level\"] = 7, [\"health\"] = 12, [\"eat_timer\"] = 3, [\"timer\"] = 0, "
      "[\"last_active_health\"] = 12}";
  struct Case {
    const char* name;
    std::optional<std::string> file;
    bool survives;
  };
  // What counts is whether the file may have held Grim's record. If the file or alice's entry
  // cannot be read, or Grim's own record is bad, he lives. In the last case the bad record is
  // Eve's and Grim is not mentioned, so he dies as he does with no file.
  const Case cases[] = {
      {"missing", std::nullopt, false},
      {"unreadable", std::string("return {"), true},
      {"its record is not five numbers",
       "return {[\"alice\"] = {" + bob + ", [\"Grim\"] = {[\"food_level\"] = \"x\", [\"health\"] = 9}}}", true},
      {"its owner's entry is not a table", std::string("return {[\"alice\"] = 5}"), true},
      {"another guard's record is bad",
       "return {[\"alice\"] = {" + bob + ", [\"Eve\"] = {[\"health\"] = \"x\"}}}", false},
  };
  for (const Case& c : cases) {
    HungerWorld w;
    w.join_with("alice", {"GAMEorc"});
    w.ts.teleport("alice", {0.5f, 1, -2});
    // The guard is placed before the restart, so its creature comes back with the world while its
    // record depends on the swapped file.
    const qv::ObjectHandle g = w.place_named("alice", kOrcGuard, "Grim");
    ASSERT_TRUE(g);
    ASSERT_TRUE(w.restart_with_guard_file(c.file));
    // The restart ends the session, so alice has to join again and stand near the guard for its
    // creature to become active.
    w.join_with("alice", {"GAMEorc"});
    w.ts.teleport("alice", {0.5f, 1, -2});
    w.ts.step(2.5);
    int guards = 0;
    for (qv::ObjectHandle r : w.server().objects().all_objects())
      guards += mobs::get_mob(w.server(), r) && mobs::get_mob(w.server(), r)->self.owner() == "alice";
    EXPECT_EQ(guards, c.survives ? 1 : 0) << c.name;
    EXPECT_EQ(w.st().player_guards["alice"].contains("Grim"), c.survives) << c.name;
    if (c.file && c.file->find("Bob") != std::string::npos) {
      EXPECT_EQ(w.record("alice", "Bob").food_level, 7) << c.name << ": a good record is kept";
    }
    // Without a file there is nothing to set aside, so the comparisons below do not apply.
    if (!c.file) continue;
    // What did not read stays aside as it was; the save at shut-down writes the records now held.
    const std::filesystem::path path = w.guard_file();
    // The path is fetched before the stop, because `guard_file` asks the server for it.
    w.ts.stop();
    EXPECT_EQ(qv::read_file(path.string() + ".corrupt-1").value_or(""), *c.file) << c.name;
    auto saved = qv::deserialize(qv::read_file(path).value_or(""));
    ASSERT_TRUE(saved.ok()) << c.name;
    EXPECT_EQ(saved.value->get("alice").get("Grim").is_table(), c.survives) << c.name;
  }
}

// After a damaged file a guard gets one fresh record, for the record the file lost. When that
// record starves while the guard is out of range, the guard dies once it is active again.
TEST(GuardFile, AfterADamagedFileAGuardThatStarvesLaterInTheRunDies) {
  HungerWorld w;
  w.join_with("alice", {"GAMEorc"});
  w.ts.teleport("alice", {0.5f, 1, -2});
  ASSERT_TRUE(w.place_named("alice", kOrcGuard, "Grim"));
  ASSERT_TRUE(w.restart_with_guard_file(std::string("return {")));
  w.join_with("alice", {"GAMEorc"});
  w.ts.teleport("alice", {0.5f, 1, -2});
  // Counts creatures that are active at the moment. A stored guard is not included, so 0 can mean
  // far away as well as dead, and the record tells the two apart.
  auto guards = [&] {
    int n = 0;
    for (qv::ObjectHandle r : w.server().objects().all_objects())
      n += mobs::get_mob(w.server(), r) && mobs::get_mob(w.server(), r)->self.owner() == "alice";
    return n;
  };
  w.ts.step(2.5);
  ASSERT_EQ(guards(), 1) << "a fresh record for the guard the damaged file held";
  ASSERT_TRUE(w.st().player_guards["alice"].contains("Grim"));
  // Far away the guard's creature is stored; its record starves meanwhile.
  w.fill_food_bag("alice", {});
  w.ts.teleport("alice", {0.5f, 1, 600});
  w.ts.step(3);
  ASSERT_EQ(guards(), 0) << "the guard's creature is not active";
  HungerRecord& r = w.record("alice", "Grim");
  // No food and 2 points of health: the record is gone within the three seconds that follow, while
  // the creature is stored and cannot notice.
  r.food_level = 0;
  r.health = 2;
  w.ts.step(3, 1.0f);
  ASSERT_FALSE(w.st().player_guards["alice"].contains("Grim"));
  // Coming back activates the creature, which now has no record. Were it given a fresh one again,
  // as after the restart, it would live on.
  w.ts.teleport("alice", {0.5f, 1, -2});
  w.ts.step(3);
  EXPECT_EQ(guards(), 0) << "the guard died";
  EXPECT_FALSE(w.st().player_guards["alice"].contains("Grim"));
}

TEST(GuardFile, ShutDownWritesTheTableEvenWhenEmpty) {
  HungerWorld w;
  const auto path = w.guard_file();
  w.ts.stop();
  // An empty table is written out in full, which a later start can read. An empty file would count
  // as damaged.
  EXPECT_EQ(qv::read_file(path).value_or(""), "return {}");
}

}  // namespace
}  // namespace fernholt::braxmobs::test
