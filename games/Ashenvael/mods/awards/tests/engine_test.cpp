// The achievement engine through the server loop: the nine triggers, sums over names, unlocks,
// the pop-up, and the world file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "builtin/orvendel/server.h"
#include "engine/core/fs.h"
#include "games/Ashenvael/mods/awards/tests/fixture.h"

namespace ashenvael::awards::test {
namespace {

using qv::ItemStack;
using qv::Server;

// Test achievements with small targets, one per trigger the catalogue does not test cheaply.
void test_awards(qv::ModContext& ctx) {
  Server& s = ctx.server();
  auto add = [&](const char* id, TriggerDef t) { register_achievement(s, id, {.title = id, .trigger = std::move(t)}); };
  add("t-place", {.type = "place", .node = {"default:dirt"}});
  add("t-death", {.type = "death"});
  add("t-join", {.type = "join"});
  add("t-craft", {.type = "craft", .target = 8, .node = {"default:wood"}});
  add("t-inv", {.type = "inventory", .target = 100, .node = {"default:dirt"}});
  add("t-eat", {.type = "eat", .node = {"default:apple"}});
  add("t-respawn", {.type = "respawn", .target = 2});
}

// A world with alice near the origin.
struct Rig {
  AwardsWorld w{{{"test", {}, test_awards}}};
  qv::ObjectHandle alice = w.join_near_origin();
  qv::PlayerObject& player() { return w.ts.player("alice"); }
  void give(const std::string& item) { player().inventory().add_item(w.reg(), "main", ItemStack::from_string(w.reg(), item)); }
  void die() { w.ts->objects().set_hp(w.server(), alice, 0); }
  void kill(const std::string& mob, qv::ObjectHandle killer) {
    qv::builtin::on_kill_mob(w.server(), {.ref = {}, .name = mob}, killer);
  }
  // Lays one item into the first slot of the grid and crafts. The ASSERT leaves only this helper
  // when it fails, not the test that called it.
  void craft_from(const std::string& item) {
    player().inventory().get_list("craft")->set_stack(0, ItemStack::from_string(w.reg(), item));
    ASSERT_TRUE(w.ts.craft("alice").ok);
  }
};

// Rig stays a plain struct of its own, so that a test can also build further worlds, as the table
// of cases below does.
struct Engine : ::testing::Test, Rig {};

// Most cases go through the server, not the trigger, and so also cover the event handlers. A case
// names the achievement that must unlock and the count it must then show.
TEST_F(Engine, EachTriggerCountsItsEvent) {
  struct Case {
    const char* what;
    std::function<void(Rig&)> act;
    const char* award;
    int count_after;
  } cases[] = {
      {"dig", [](Rig& t) {
         t.w.ts.set_layers({0, 0, 0}, {"t"}, {{'t', "default:tree"}});
         t.w.ts.wield("alice", "default:axe_steel");
         EXPECT_TRUE(t.w.ts.dig("alice", {0, 0, 0}).ok);
       }, "getting-wood", 1},
      {"place", [](Rig& t) {
         t.w.ts.set_layers({0, 0, 0}, {"s"}, {{'s', "default:stone"}});
         t.w.ts.wield("alice", "default:dirt 5");
         (void)t.w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
       }, "t-place", 1},
      {"death", [](Rig& t) { t.die(); }, "t-death", 1},
      {"craft, by the crafted count", [](Rig& t) {
         // One tree gives four wood, so two crafts make 8. Counting crafts instead of items would
         // stop at 2 and leave the target of 8 unmet.
         t.craft_from("default:tree");
         t.craft_from("default:tree");
       }, "t-craft", 8},
      {"inventory", [](Rig& t) {
         // 99 is one short of the target. The step lets the server notice the changed inventory
         // before the check, and the single dirt that follows makes it 100.
         t.give("default:dirt 99");
         t.w.ts.step(0.1);
         EXPECT_FALSE(t.w.unlocked("t-inv"));
         t.give("default:dirt");
         t.w.ts.step(0.1);
       }, "t-inv", 100},
      {"eat", [](Rig& t) { (void)t.w.ts->item_eat(2, "", ItemStack("default:apple"), t.alice, {}); }, "t-eat", 1},
      {"kill-mob by a player", [](Rig& t) { t.kill("mobs_animal:chicken", t.alice); }, "hennadash", 1},
      {"respawn, both modes", [](Rig& t) {
         // Two deaths and two respawns, one in each mode; with a target of 2 the achievement
         // unlocks only if both modes raise the event.
         t.die();
         EXPECT_TRUE(t.w.ts->respawn(t.alice, 1).ok);
         t.die();
         EXPECT_TRUE(t.w.ts->respawn(t.alice, 2).ok);
       }, "t-respawn", 2},
  };
  for (auto& c : cases) {
    // A fresh world for each case, so that counts and unlocks from one cannot help the next.
    Rig t;
    // Checked before acting, to show that the event and not the join caused the unlock.
    EXPECT_FALSE(t.w.unlocked(c.award)) << c.what;
    c.act(t);
    EXPECT_TRUE(t.w.unlocked(c.award)) << c.what;
    EXPECT_EQ(get_count(t.w.server(), "alice", c.award), c.count_after) << c.what;
  }
}

TEST_F(Engine, JoinUnlocksEveryJoinAchievementWithTargetOneAtOnce) {
  EXPECT_TRUE(w.unlocked("welcome"));
  EXPECT_TRUE(w.unlocked("t-join"));
  auto shown = w.popups();
  // Sorted because the order of the two unlocks is not part of the promise; "W" sorts before "t".
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"Welcome!", "t-join"}));
  // Two pop-ups of five elements each are up at once, and both must be gone after the 5.1 seconds
  // below.
  EXPECT_EQ(w.popup_elements_shown(), 10);
  w.ts.step(5.1);
  EXPECT_EQ(w.popup_elements_shown(), 0);
}

TEST_F(Engine, PopupHasItsFiveElements) {
  std::vector<qv::HudElement> all, added;
  // The names of all pop-up elements begin with "award_", which separates them from the rest of
  // the HUD. Only additions are collected.
  for (const auto& e : w.ts.hud("alice"))
    if (e.kind == qv::HudEvent::Kind::Add && e.element.name.rfind("award_", 0) == 0) all.push_back(e.element);
  ASSERT_EQ(all.size(), 10u);
  // Index 2 is the title of the pop-up that came first, so it tells which half belongs to
  // "Welcome!".
  const size_t first = all[2].text == "Welcome!" ? 0 : 5;  // the two pop-ups come in either order
  added.assign(all.begin() + first, all.begin() + first + 5);
  EXPECT_EQ(added[0].text, "award_bg.png");
  EXPECT_EQ(added[0].spec_size, (qv::v2f{3.5f, 2.2f}));
  EXPECT_EQ(added[1].text, "Achievement Unlocked");
  EXPECT_EQ(added[1].number, 0xF05D0Du);
  EXPECT_EQ(added[1].spec_offset, (qv::v2f{0, 0.1f}));
  EXPECT_EQ(added[2].text, "Welcome!");
  EXPECT_EQ(added[3].text, "inv_cell_bg.png");
  EXPECT_EQ(added[4].text, "quivratools_triforce.png");
  for (const auto& e : added) EXPECT_EQ(e.position, (qv::v2f{0.5f, 0}));
}

TEST_F(Engine, InventoryCountsMainOnlyAndFallsWhenItemsGo) {
  // If the craft grid counted too, 99 and 40 would make 139 and unlock an achievement whose target
  // is 100.
  player().inventory().get_list("craft")->set_stack(0, ItemStack("default:dirt", 99));
  give("default:dirt 40");
  w.ts.step(0.1);
  EXPECT_EQ(get_count(w.server(), "alice", "t-inv"), 40);
  player().inventory().get_list("main")->remove_item(ItemStack("default:dirt", 30));
  w.ts.step(0.1);
  // 40 less 30. A stored counter would still say 40.
  EXPECT_EQ(get_count(w.server(), "alice", "t-inv"), 10);
  EXPECT_FALSE(w.unlocked("t-inv"));
}

TEST_F(Engine, NamesOfASetAddUp) {
  Trigger& dig = *w.server().state<State>().triggers.at("dig");
  for (int i = 0; i < 60; ++i) dig.on_event(w.server(), alice, "default:tree");
  // 60 and 39 make 99, one short of the target; the next dig, of either name, must unlock.
  for (int i = 0; i < 39; ++i) dig.on_event(w.server(), alice, "default:jungletree");
  EXPECT_FALSE(w.unlocked("lumberjack"));
  dig.on_event(w.server(), alice, "default:jungletree");
  EXPECT_TRUE(w.unlocked("lumberjack"));
  EXPECT_EQ(get_count(w.server(), "alice", "lumberjack"), 100);
  // Later events count on and announce nothing again.
  const auto shown = w.popups().size();
  // The count goes to 101 and still meets the target, so the trigger asks for the unlock again;
  // the existing mark must keep it silent.
  dig.on_event(w.server(), alice, "default:tree");
  EXPECT_EQ(w.popups().size(), shown);
}

TEST_F(Engine, KillsCreditedToNoPlayerCountForNobody) {
  // An object that exists but is no player. The empty handle below covers the other case, a kill
  // without any killer.
  const qv::ObjectHandle stone = w.ts->objects().add_entity(w.server(), {0, 1, 0}, "__builtin:item", "");
  kill("mobs_animal:chicken", stone);
  kill("mobs_animal:chicken", {});
  EXPECT_FALSE(w.unlocked("hennadash"));
  for (int i = 0; i < 9; ++i) kill("mobs_animal:cow", alice);
  // Nine of ten cows. The tenth kill unlocks, so the last step is exactly at the target.
  EXPECT_FALSE(w.unlocked("matador"));
  kill("mobs_animal:cow", alice);
  EXPECT_TRUE(w.unlocked("matador"));
}

TEST_F(Engine, UnlockingNeedsAnOnlinePlayerAndAKnownId) {
  // bob never joined. The id is a valid one, so it is his absence alone that prevents the unlock.
  give_achievement(w.server(), "bob", "diamonds");
  EXPECT_FALSE(is_unlocked(w.server(), "bob", "diamonds"));
  give_achievement(w.server(), "alice", "x");
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action, "Award: x is not exist"));
  give_achievement(w.server(), "alice", "diamonds");
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action, "alice has unlocked award diamonds"));
}

TEST_F(Engine, PrizesGoIntoMainAndUnknownOnesAreSkipped) {
  // Only the first of the three prizes names a known item; the unknown and the empty one must be
  // skipped without stopping the rest.
  register_achievement(w.server(), "prized", {.prizes = {"default:dirt 3", "nosuch:thing", ""}});
  give_achievement(w.server(), "alice", "prized");
  EXPECT_EQ(player().inventory().get_list("main")->count_item("default:dirt"), 3);
}

// --- the world file ---

TEST_F(Engine, RecordsSurviveARestart) {
  Trigger& dig = *w.server().state<State>().triggers.at("dig");
  for (int i = 0; i < 57; ++i) dig.on_event(w.server(), alice, "default:stone");
  EXPECT_EQ(get_count(w.server(), "alice", "getting-wood"), 0);  // writes 0 entries for its names
  give_achievement(w.server(), "alice", "diamonds");
  ASSERT_TRUE(w.ts.restart());
  EXPECT_TRUE(w.unlocked("diamonds"));
  EXPECT_EQ(get_count(w.server(), "alice", "hardened-miner"), 57);
  const PlayerRecord& r = w.server().state<State>().players.at("alice");
  // at() throws for a missing key, so this proves that the 0 was written and read back, not just
  // read as a default.
  EXPECT_EQ(r.named.at("dig").at("default:tree"), 0);
  // The total of the one join before the restart, which must come back as a plain number and not
  // as a table of names.
  EXPECT_EQ(r.numbers.at("join"), 1);
}

TEST_F(Engine, ChangedCountersAreSavedEveryMinute) {
  const auto path = w.ts->world_path() / kWorldFile;
  Trigger& dig = *w.server().state<State>().triggers.at("dig");
  w.ts.step(kCounterSaveSeconds);  // the timer starts over with the join's save behind it
  // Sets counters_changed but unlocks nothing, so only the timer can bring this dig into the file.
  dig.on_event(w.server(), alice, "default:stone");
  EXPECT_EQ(qv::read_file(path).value_or("").find("default:stone"), std::string::npos);
  // Slightly more than the interval, so that the sum of the time steps does not fall just short of
  // it.
  w.ts.step(kCounterSaveSeconds + 0.2);
  EXPECT_NE(qv::read_file(path).value_or("").find("default:stone"), std::string::npos);
}

TEST_F(Engine, ADamagedFileIsKeptAsideAndEverybodyStartsAfresh) {
  const auto path = w.ts->world_path() / kWorldFile;
  // Stopped first, because the shutdown saves and would write over the broken text put there next.
  w.ts.stop();
  { std::ofstream(path) << "return {[\"alice\"] = {"; }
  ASSERT_TRUE(w.ts.restart());
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Error, "awards.txt is damaged"));
  // Even the unlock from the join is gone: nothing from a damaged file is taken over.
  EXPECT_FALSE(is_unlocked(w.server(), "alice", "welcome"));
  int aside = 0;
  for (const auto& f : std::filesystem::directory_iterator(path.parent_path()))
    if (f.path().filename() != kWorldFile && f.path().filename().string().rfind(kWorldFile, 0) == 0) {
      ++aside;
      EXPECT_EQ(qv::read_file(f.path()).value_or(""), "return {[\"alice\"] = {");
    }
  EXPECT_EQ(aside, 1);
}

}  // namespace
}  // namespace ashenvael::awards::test
