// The list dialog and the chat commands: tabs and rows of the catalogue, selection, tab changes,
// two players, escaping, and who may grant achievements.
#include <gtest/gtest.h>

#include <algorithm>

#include "games/Ashenvael/mods/awards/tests/fixture.h"

namespace ashenvael::awards::test {
namespace {

// alice is an ordinary player here, since the admin is somebody else. w must be declared before
// alice, whose initialiser uses it. Joining has already unlocked "welcome" when a test begins.
struct Dialog : ::testing::Test {
  AwardsWorld w{{}, {.admin_name = "admin"}};
  qv::ObjectHandle alice = w.join_near_origin();
  // Puts the form's name in front of its contents, so that shows() can search for either. Empty if
  // no form has been sent.
  std::string last_form(const std::string& name = "alice") {
    auto forms = w.ts.forms(name);
    return forms.empty() ? "" : forms.back().formname + "\n" + forms.back().formspec;
  }
  // The number of forms sent so far; if it stays the same, the dialog was not redrawn.
  size_t form_count(const std::string& name = "alice") { return w.ts.forms(name).size(); }
  bool shows(const std::string& text, const std::string& name = "alice") {
    return last_form(name).find(text) != std::string::npos;
  }
};

TEST_F(Dialog, TasksListTheCatalogueAndDiamondsIsInNone) {
  const State& st = w.server().state<State>();
  const std::pair<const char*, size_t> expected[] = {
      {"main", 13}, {"farming", 4}, {"hunting", 4}, {"fighting", 4}, {"other", 6}};
  ASSERT_EQ(st.tasks.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(st.tasks[i].name, expected[i].first);
    EXPECT_EQ(st.tasks[i].subtasks.size(), expected[i].second) << expected[i].first;
    for (const auto& id : st.tasks[i].subtasks) EXPECT_NE(id, "diamonds");
  }
  // The tasks hold 13 + 4 + 4 + 4 + 6 = 31 achievements; the one more is "diamonds", which is
  // registered without being listed.
  EXPECT_EQ(st.defs.size(), 32u);
}

// The "(got)" on the first row comes from the join. The ";1]" is the selected row at the end of
// the table, while tabs are numbered from 0.
TEST_F(Dialog, OpensOnTheFirstTaskWithItsFirstEntry) {
  w.ts.chat("alice", "/awards");
  EXPECT_TRUE(shows("awards:awards"));
  EXPECT_TRUE(shows("tab_dialog[0,0;12,8;1.5;Achievement;0]"));
  EXPECT_TRUE(shows("tab_button[btn_task_main;Task]tab_button[btn_task_farming;Farming]"));
  EXPECT_TRUE(shows("table[1.9,1.3;3.3,6.3;subtasks;Welcome! (got),Getting Wood,Time to Mine!"));
  EXPECT_TRUE(shows(";1]"));
  EXPECT_TRUE(shows("Welcome! (got)"));
}

TEST_F(Dialog, SelectingARowDetailsItOnTheSameTab) {
  show_list(w.server(), "alice");
  // The event names only row 4. That it is row 4 of the first tab comes from show_task, which the
  // show_list call above has set.
  w.ts.send_fields("alice", kFormName, {{"subtasks", "CHG:4"}});
  EXPECT_TRUE(shows("tab_dialog[0,0;12,8;1.5;Achievement;0]"));
  EXPECT_TRUE(shows("Getting Coal (0/1)"));
  EXPECT_TRUE(shows("Acquire coal. Coal is the cheatest fuel."));
}

TEST_F(Dialog, TheShownTabChangesNothingAnotherOpensOnItsFirstEntry) {
  show_list(w.server(), "alice");
  const size_t before = form_count();
  w.ts.send_fields("alice", kFormName, {{"btn_task_main", "Task"}});
  // No new form was sent, so a selected row would have survived the click.
  EXPECT_EQ(form_count(), before);
  w.ts.send_fields("alice", kFormName, {{"btn_task_other", "Other"}});
  // "other" is the fifth task, hence index 4.
  EXPECT_TRUE(shows("Achievement;4]"));
  EXPECT_TRUE(shows("Let there be light (0/100)"));
}

// Both players send the same "CHG:2" and must each get the second entry of their own tab, which
// fails if the remembered tab is not kept per player.
TEST_F(Dialog, TwoPlayersKeepTheirOwnTabs) {
  w.join_near_origin("bob");
  show_list(w.server(), "alice", "hunting");
  show_list(w.server(), "bob", "fighting");
  w.ts.send_fields("alice", kFormName, {{"subtasks", "CHG:2"}});
  w.ts.send_fields("bob", kFormName, {{"subtasks", "CHG:2"}});
  EXPECT_TRUE(shows("Matador (0/10)", "alice"));
  EXPECT_TRUE(shows("Spider-Man (0/1)", "bob"));
}

TEST_F(Dialog, ProgressIsTheCountOfTheMoment) {
  // Events are fed straight to the trigger, which counts them without needing 57 nodes to dig in
  // the world.
  Trigger& dig = *w.server().state<State>().triggers.at("dig");
  for (int i = 0; i < 57; ++i) dig.on_event(w.server(), alice, "default:stone");
  show_list(w.server(), "alice", "other", 3);
  EXPECT_TRUE(shows("Hardened Miner (57/1000)"));
}

TEST_F(Dialog, DescriptionsAreEscaped) {
  register_achievement(w.server(), "odd", {.title = "Odd", .description = "a;b]c,d", .task = "other"});
  // The catalogue puts six achievements into "other", so the new one is the seventh entry and its
  // description appears in the detail.
  show_list(w.server(), "alice", "other", 7);
  // In the form each of ; ] and , has one backslash in front of it; the doubled ones here are C++
  // escapes.
  EXPECT_TRUE(shows("text[6,5;5.5,2.5;;a\\;b\\]c\\,d]")) << last_form();
}

TEST_F(Dialog, AwdShowsWithoutUnlocking) {
  w.ts.chat("alice", "/awd never-give-up");
  EXPECT_EQ(w.popups().back(), "Never Give Up!");
  EXPECT_FALSE(w.unlocked("never-give-up"));
}

// Any player may grant an achievement to themself; the second time changes nothing.
TEST_F(Dialog, GawdNeedsNoPrivilegeAndUnlocksOnce) {
  // A precondition: if alice held the privilege, the grants below would not show that the command
  // works without it.
  ASSERT_FALSE(w.ts->get_player_privs("alice").count("server"));
  w.ts.chat("alice", "/gawd diamonds");
  w.ts.chat("alice", "/gawd diamonds");
  EXPECT_TRUE(w.unlocked("diamonds", "alice"));
  const auto shown = w.popups("alice");
  // One pop-up for two commands: the second call ends at the insert into the unlocked set, before
  // anything is shown.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "DIAMONDS!"), 1);
}

// Without tasks the dialog is empty, on tab 0.
TEST(DialogWithoutTasks, IsEmptyOnTabZero) {
  qv::testing::TestServer ts(default_::test::game_with({{"awards", {}, init_engine}}),
                             AwardsWorld::app_layer({}));
  ts.join("alice");
  show_list(ts.server(), "alice");
  ASSERT_FALSE(ts.forms("alice").empty());
  const std::string form = ts.forms("alice").back().formspec;
  EXPECT_NE(form.find("Achievement;0]"), std::string::npos);
  EXPECT_NE(form.find("table[1.9,1.3;3.3,6.3;subtasks;;1]"), std::string::npos);
}

}  // namespace
}  // namespace ashenvael::awards::test
