// The record helpers: records put in shape, default entries, misuse logged, and the display order.
#include <gtest/gtest.h>

#include "games/Fernholt/mods/braxachievements/braxachievements.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::braxachievements {
namespace {

// Checks the record helpers directly on a server that runs only this mod over the default fixture.
// The tests write into the mod's state and into the Value records the helpers hand out, then look
// at what later calls return. No player joins: records are made by name through assert_player.
struct HelperWorld : default_::test::World {
  HelperWorld()
      : default_::test::World(
            {{"braxachievements", qv::testing::source_path(__FILE__).parent_path().parent_path(), init}}) {}
  BraxachievementsState& st() { return server().state<BraxachievementsState>(); }
};

TEST(AchievementHelpers, AssertPlayerFillsMissingFieldsAndKeepsSetOnes) {
  HelperWorld w;
  qv::Value& fresh = assert_player(w.server(), "alice");
  EXPECT_EQ(fresh.get("name").as_string(), "alice");
  // The fallback of -1 tells a missing field from one that is set to 0.
  for (const char* n : {"deaths", "joins", "chats"}) EXPECT_EQ(fresh.get(n).as_number(-1), 0) << n;
  for (const char* t : {"unlocked", "place", "count", "craft", "eat"}) EXPECT_TRUE(fresh.get(t).is_table()) << t;
  // Writing through the returned reference changes the stored record, which the second
  // assert_player call below relies on.
  fresh.at("place").set("default:dirt", 3);
  EXPECT_TRUE(fresh.get("count").empty()) << "each table is its own";
  fresh.set("deaths", 4);
  // A second call on an existing record must only fill gaps, so the 4 deaths and the 3 dirt stay.
  qv::Value& again = assert_player(w.server(), "alice");
  EXPECT_EQ(again.get("deaths").as_number(), 4);
  EXPECT_EQ(again.get("place").get("default:dirt").as_number(), 3);
  // player() only looks up; unlike assert_player it makes no record for an unknown name.
  EXPECT_EQ(player(w.server(), "bob"), nullptr);
}

TEST(AchievementHelpers, TbvWithoutATableOrKeyLogsAndChangesNothing) {
  HelperWorld w;
  qv::Value t = qv::Value::table();
  tbv(w.server(), &t, "k", 5);
  // The key already holds 5, so the default of 6 is ignored.
  tbv(w.server(), &t, "k", 6);
  EXPECT_EQ(t.get("k").as_number(), 5);
  // A default Value stands for a missing key: the call logs, and the table keeps its single entry.
  tbv(w.server(), &t, qv::Value());
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Error, "braxachievements.tbv was not used correctly!"));
  EXPECT_EQ(t.size(), 1u);
  // A valid pointer to something other than a table takes the second error path, whose message
  // names the key.
  qv::Value number = 3;
  tbv(w.server(), &number, "k");
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Error, "braxachievements.tbv - table \"k\" is null, or not a table!"));
}

TEST(AchievementHelpers, EarnedFirstThenTheRestEachById) {
  HelperWorld w;
  // Replaces the mod's own definitions, so the expected lists depend on these three ids alone.
  w.st().def = {{"c", {.name = "c", .id = 3}}, {"a", {.name = "a", .id = 1}}, {"b", {.name = "b", .id = 2}}};
  using E = AchievementEntry;
  // alice has no record yet, which must count as nothing earned rather than as an error.
  EXPECT_EQ(order_braxachievements(w.server(), "alice"), (std::vector<E>{{"a", false}, {"b", false}, {"c", false}}));
  qv::Value& rec = assert_player(w.server(), "alice");
  // Pushed straight into the record, since unlock does not store names without a definition.
  rec.at("unlocked").push("b");
  rec.at("unlocked").push("gone");  // no longer defined
  // b moves to the front though its id is 2, the others follow by id, and the undefined name is
  // left out.
  EXPECT_EQ(order_braxachievements(w.server(), "alice"), (std::vector<E>{{"b", true}, {"a", false}, {"c", false}}));
  EXPECT_EQ(completed_achievements(w.server(), "alice"), (std::set<std::string>{"b"}));
}

}  // namespace
}  // namespace fernholt::braxachievements
