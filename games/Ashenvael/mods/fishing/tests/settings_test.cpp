// The Fishing Menu and the configuration form through the server loop: step and toggle
// buttons held within their ranges, one working copy for the whole server, operators only.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/fishing/tests/fixture.h"

namespace ashenvael::fishing::test {
namespace {

// The step is added first and the sum then held in the range: 95 + 10 = 105 becomes 100, and -1 +
// 60 = 59 becomes 120. A label without a number adds nothing, but the value is still held, so 200
// with "word" becomes 100.
TEST(Steps, AreHeldWithinTheirRanges) {
  struct Case {
    int value;
    const char* label;
    int min, max;
    int expected;
  } cases[] = {
      {95, "+10", 1, 100, 100}, {5, "-10", 1, 100, 1},       {4, "-1", 4, 20, 4},   {50, "+1", 1, 50, 50},
      {300, "-600", 120, 14400, 120}, {14000, "+600", 120, 14400, 14400}, {8, "+1", 1, 8, 8},
      {-1, "+60", 120, 14400, 120},   {200, "word", 1, 100, 100},          {30, "", 1, 100, 30},
  };
  for (const Case& c : cases) EXPECT_EQ(apply_step(c.value, c.label, c.min, c.max), c.expected) << c.label;
  // A toggle's label is its present value, and the result is the opposite.
  EXPECT_FALSE(apply_toggle("true"));
  EXPECT_TRUE(apply_toggle("false"));
}

TEST(Menu, OpensItsFormsForOperatorsOnly) {
  FishWorld w;
  w.ts.chat("alice", "/fishing_menu");
  ASSERT_EQ(w.ts.forms("alice").back().formname, "fishing:admin_conf");
  EXPECT_NE(w.ts.forms("alice").back().formspec.find("Fishing Menu"), std::string::npos);
  const std::pair<const char*, const char*> buttons[] = {{"configuration", "fishing:settings"},
                                                         {"contest", "fishing:contest"},
                                                         {"hungerinfo", "fishing:material_info"},
                                                         {"classement", "fishing:classement"}};
  for (const auto& [button, form] : buttons) {
    // The name of the field picks the form; its value plays no part.
    w.ts.send_fields("alice", "fishing:admin_conf", {{button, "x"}});
    EXPECT_EQ(w.ts.forms("alice").back().formname, form) << button;
  }
  w.join("bob");
  // join() makes every player an operator, so bob's privileges are cut down before he tries the
  // command.
  w.ts->set_player_privs("bob", {"interact"});
  w.ts.chat("bob", "/fishing_menu");
  EXPECT_TRUE(w.ts.forms("bob").empty());
  // A client can send fields for a form it was never shown, so the handler has to check the
  // privilege itself and not rely on the menu being refused.
  w.ts.send_fields("bob", "fishing:settings", {{"cfish", "-10"}});
  w.ts.send_fields("bob", "fishing:settings", {{"save", "OK"}});
  EXPECT_EQ(w.fs().settings.fish_chance, Settings{}.fish_chance);
}

TEST(Configuration, ChangesActOnlyAfterOkAndAbortLosesThem) {
  FishWorld w;
  on_show_settings(w.server(), "alice");
  // The form shown after the press has the new number, while the live setting still has the old
  // one.
  w.ts.send_fields("alice", "fishing:settings", {{"bvrange", "+1"}});
  EXPECT_NE(w.ts.forms("alice").back().formspec.find(std::to_string(Settings{}.bobber_view_range + 1)),
            std::string::npos);
  EXPECT_EQ(w.fs().settings.bobber_view_range, Settings{}.bobber_view_range);
  w.ts.send_fields("alice", "fishing:settings", {{"dmessages", "true"}});
  w.ts.send_fields("alice", "fishing:settings", {{"dmessages", "false"}});
  // Abort has to drop the range step and both message toggles together, which the comparison of
  // the whole record shows.
  w.ts.send_fields("alice", "fishing:settings", {{"abort", "Abort"}, {"quit", "true"}});
  EXPECT_EQ(w.fs().settings, Settings{});
  // Opening the form again starts a new copy from the live record, so the step of 10 lands on the
  // default.
  on_show_settings(w.server(), "alice");
  w.ts.send_fields("alice", "fishing:settings", {{"cescape", "+10"}});
  w.ts.send_fields("alice", "fishing:settings", {{"save", "OK"}});
  EXPECT_EQ(w.fs().settings.escape_chance, Settings{}.escape_chance + 10);
}

// A settings file that cannot be written is logged with the system's reason; the record in memory
// keeps the change.
TEST(Configuration, AFailedWriteGivesTheSystemsReason) {
  FishWorld w;
  // Opening a folder for writing fails on the system's side, which gives a dependable write error
  // without touching file permissions.
  std::filesystem::create_directory(w.fs().file_settings);  // a folder where the file goes
  on_show_settings(w.server(), "alice");
  w.ts.send_fields("alice", "fishing:settings", {{"cfish", "+1"}});
  w.ts.send_fields("alice", "fishing:settings", {{"save", "OK"}});
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Error,
                                "open(" + w.fs().file_settings.string() + ", 'w') failed: Is a directory"));
  // OK changes the record in memory even though the write fails, so the new value holds until the
  // server stops.
  EXPECT_EQ(w.fs().settings.fish_chance, Settings{}.fish_chance + 1);
}

TEST(Configuration, OneWorkingCopyServesEveryPlayerAndBothForms) {
  FishWorld w;
  w.join("carol");
  // Two operators in the configuration form change one copy, and one OK applies both changes.
  on_show_settings(w.server(), "alice");
  w.ts.send_fields("alice", "fishing:settings", {{"cworm", "+10"}});
  // Opening the form a second time must not start the copy afresh: carol sees alice's step of 10,
  // though nothing was saved yet.
  on_show_settings(w.server(), "carol");
  EXPECT_NE(w.ts.forms("carol").back().formspec.find(std::to_string(Settings{}.worm_chance + 10)), std::string::npos);
  w.ts.send_fields("carol", "fishing:settings", {{"cfish", "-10"}});
  // It does not matter who presses OK. Alice's press applies carol's change along with her own.
  w.ts.send_fields("alice", "fishing:settings", {{"save", "OK"}});
  EXPECT_EQ(w.fs().settings.worm_chance, Settings{}.worm_chance + 10);
  EXPECT_EQ(w.fs().settings.fish_chance, Settings{}.fish_chance - 10);
  // The contest form opened meanwhile takes the copy: the configuration's changes are gone.
  on_show_settings(w.server(), "alice");
  w.ts.send_fields("alice", "fishing:settings", {{"cescape", "+1"}});
  on_show_settings_contest(w.server(), "carol");
  w.ts.send_fields("carol", "fishing:contest", {{"bobbernb", "+1"}});
  // The copy now belongs to the contest form, so this OK must apply nothing and must leave carol's
  // pending step alone.
  w.ts.send_fields("alice", "fishing:settings", {{"save", "OK"}});
  EXPECT_EQ(w.fs().settings.escape_chance, Settings{}.escape_chance);
  w.ts.send_fields("carol", "fishing:contest", {{"save", "OK"}});
  // Carol's single step from 4 to 5 survived alice's OK in between.
  EXPECT_EQ(w.fs().contest.bobber_nb, 5);
}

TEST(Configuration, APressWithoutAWorkingCopyStartsFromTheLiveRecord) {
  FishWorld w;
  // 42 is set directly in the live record, so a copy started from the defaults would end at a
  // number other than 43.
  w.fs().settings.fish_chance = 42;
  // No form was opened before this press, so the handler has to make the working copy itself.
  w.ts.send_fields("alice", "fishing:settings", {{"cfish", "+1"}});
  w.ts.send_fields("alice", "fishing:settings", {{"save", "OK"}});
  EXPECT_EQ(w.fs().settings.fish_chance, 43);
}

}  // namespace
}  // namespace ashenvael::fishing::test
