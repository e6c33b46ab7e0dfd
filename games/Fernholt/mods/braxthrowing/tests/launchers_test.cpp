// Bows and crossbows through the real server: which slot they fire, what a shot takes and
// starts, the reload ticks and their indicator, and shots that cannot be made.
#include <gtest/gtest.h>

#include "engine/content/dig.h"
#include "games/Fernholt/mods/braxthrowing/tests/fixture.h"

namespace fernholt::braxthrowing::test {
namespace {

// Each test puts a launcher in one slot of alice's "main" and ammunition in the next, triggers the
// use action, then reads back what changed. The evidence is the flying entities, the ammunition
// left, the launcher's wear, the HUD texts and the per-player reload counters in ThrowingState. A
// running reload blocks the next shot of its kind, so a test that fires twice must first step the
// world, clear the counter or let the player leave. Time moves only when a test steps the world.
class Launchers : public ::testing::Test {
 protected:
  void SetUp() override { w.archer(); }
  // The "&& true" turns the answer of the use action into a plain bool. The tests ignore it and
  // judge a shot by the state it leaves.
  bool use() { return w.ts.use("alice") && true; }
  int flying(const char* entity) { return static_cast<int>(w.entities(entity).size()); }
  // The texts of the HUD elements alice has now.
  std::vector<std::string> hud_texts() {
    std::vector<std::string> out;
    // Elements of other types are skipped, so with nothing else writing text the size of the
    // result is the number of reload indicators.
    for (const auto& [id, e] : w.ts.player("alice").hud_elements())
      if (e.type == "text") out.push_back(e.text);
    return out;
  }
  // GoogleTest builds a new fixture for each test, so no reload, inventory or entity carries over
  // from one to the next.
  ThrowingWorld w;
};

TEST_F(Launchers, ABowFiresTheArrowRightOfItAndReloads) {
  w.put("alice", 0, "braxthrowing:bow_wood");
  w.put("alice", 1, "braxthrowing:arrow 5");
  w.ts.player("alice").set_wield_index(0);
  use();
  EXPECT_EQ(flying("braxthrowing:arrow_entity"), 1);
  EXPECT_EQ(w.count("alice", "braxthrowing:arrow"), 4);
  EXPECT_EQ(hud_texts(), std::vector<std::string>{"Reloading bow... (5 s)"});
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, qv::wear_per_use(50));
  const auto sounds = w.ts.sounds("alice");
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.back().spec.name, "braxthrowing_sound");
  use();  // reloading: nothing
  EXPECT_EQ(flying("braxthrowing:arrow_entity"), 1);
  EXPECT_EQ(w.count("alice", "braxthrowing:arrow"), 4);
  // The arrow flies along +z and falls back as an arrow where it meets the wall.
  w.ts.set_layers({-2, 0, 12}, {"sssss", "sssss", "sssss"}, {{'s', "default:stone"}});
  // Runs 2 s as steps of 0.05 s. A node stops the arrow only if a step ends in it, so long steps
  // could carry it past this wall, which is one node thick.
  w.ts.step(2, 0.05f);
  EXPECT_EQ(flying("braxthrowing:arrow_entity"), 0);
  const auto drops = w.dropped();
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].first, "braxthrowing:arrow");
  // The drop lies where the arrow was one step before it met the wall, hence on the near side.
  EXPECT_LT(drops[0].second.z, 12);
}

TEST_F(Launchers, WhichAmmunitionFires) {
  struct Case {
    const char* launcher;
    int slot;  // the launcher's slot; the next one holds `beside`
    const char* beside;
    const char* elsewhere;  // in slot 20
    const char* entity;     // what flies; null: nothing
  } cases[] = {
      {"braxthrowing:bow_wood", 7, "braxthrowing:arrow_mithril", "", "braxthrowing:arrow_mithril_entity"},
      {"braxthrowing:bow_wood", 0, "braxthrowing:bolt", "", nullptr},
      {"braxthrowing:crossbow_wood", 0, "braxthrowing:arrow", "", nullptr},
      {"braxthrowing:crossbow_steel", 2, "braxthrowing:bolt_fire", "", "braxthrowing:bolt_fire_entity"},
      {"braxthrowing:bow_wood", 0, "", "braxthrowing:arrow", nullptr},
      {"braxthrowing:bow_wood", 31, "", "braxthrowing:arrow", nullptr},  // past the end of "main": empty
  };
  for (const Case& c : cases) {
    // Cases share one world. Without clearing the counters, the first case's shot would still
    // block the later bow cases, and their "nothing flies" would hold for the wrong reason.
    w.ts.player("alice").inventory().set_list("main", std::vector<ItemStack>(32));
    w.state().time_bow.clear();
    w.state().time_crossbow.clear();
    w.put("alice", c.slot, c.launcher);
    // An empty string leaves the slot empty, which also keeps the slot 31 case from writing to
    // slot 32. Stacks hold 3, so a shot leaves the 2 checked below.
    if (*c.beside) w.put("alice", c.slot + 1, std::string(c.beside) + " 3");
    if (*c.elsewhere) w.put("alice", 20, std::string(c.elsewhere) + " 3");
    w.ts.player("alice").set_wield_index(c.slot);
    // No world step runs between the two counts, so their difference is what the use itself added.
    const size_t before = w.server().objects().entity_count();
    use();
    const size_t after = w.server().objects().entity_count();
    if (c.entity) {
      EXPECT_EQ(after, before + 1) << c.launcher << " slot " << c.slot;
      EXPECT_EQ(w.count("alice", c.beside), 2) << c.beside;
    } else {
      EXPECT_EQ(after, before) << c.launcher << " slot " << c.slot;
      EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, 0);
    }
    // Removes everything except players before the next case. The loop never steps the world, so
    // the removals are flushed by hand.
    for (qv::ObjectHandle r : w.server().objects().all_objects())
      if (!w.server().objects().get_player(r)) w.server().objects().remove(r);
    w.server().objects().flush_removals();
  }
}

TEST_F(Launchers, OneArrowIsTakenByNameFromAnyStack) {
  w.put("alice", 0, "braxthrowing:bow_wood");
  w.put("alice", 1, "braxthrowing:arrow 2");
  w.put("alice", 10, "braxthrowing:arrow 2");
  use();
  // The count sums all of "main": 2 + 2 arrows less the one fired is 3, whichever stack gives it.
  EXPECT_EQ(w.count("alice", "braxthrowing:arrow"), 3);
}

TEST_F(Launchers, ReloadTicksCountDownTheIndicator) {
  w.put("alice", 0, "braxthrowing:bow_wood");
  w.put("alice", 1, "braxthrowing:arrow 5");
  w.put("alice", 2, "braxthrowing:crossbow_wood");
  w.put("alice", 3, "braxthrowing:bolt 5");
  use();
  w.ts.player("alice").set_wield_index(2);
  use();  // a crossbow fires while the bow reloads; both indicators show
  EXPECT_EQ(hud_texts().size(), 2u);
  std::vector<std::string> bow_texts;
  for (int tick = 0; tick < 6; ++tick) {
    // One single step of just over a second gives one tick. Six of them make 6.3 s, so even
    // carried-over time adds no seventh tick.
    w.ts.step(1.05, 1.05f);
    std::string bow = "gone";
    // The crossbow's text is listed too, so the bow's is picked by its prefix; "gone" stands for
    // no bow text.
    for (const std::string& t : hud_texts())
      if (t.starts_with("Reloading bow")) bow = t;
    bow_texts.push_back(bow);
  }
  // The first tick leaves the text at 5, the next three show 4, 3 and 2, and the fifth removes it,
  // so "1 s" never appears.
  EXPECT_EQ(bow_texts, (std::vector<std::string>{"Reloading bow... (5 s)", "Reloading bow... (4 s)",
                                                 "Reloading bow... (3 s)", "Reloading bow... (2 s)", "gone", "gone"}));
  // at() throws on a missing key, so this also checks that a finished reload stays in the map as
  // 0. The crossbow counts separately and still has 4 left.
  EXPECT_EQ(w.state().time_bow.at("alice"), 0);
  EXPECT_EQ(w.state().time_crossbow.at("alice"), 4);
}

TEST_F(Launchers, TheMallornBowIsReadyAtTheFirstTick) {
  w.put("alice", 0, "braxthrowing:bow_wood_mallorn");
  w.put("alice", 1, "braxthrowing:arrow 5");
  use();
  EXPECT_EQ(hud_texts().size(), 1u);
  w.ts.step(1.05, 1.05f);
  EXPECT_TRUE(hud_texts().empty());
  use();
  // Both shots took an arrow, 5 - 2 = 3, so the second was not blocked.
  EXPECT_EQ(w.count("alice", "braxthrowing:arrow"), 3);
}

TEST_F(Launchers, LeavingDropsTheReload) {
  w.put("alice", 0, "braxthrowing:bow_wood");
  w.put("alice", 1, "braxthrowing:arrow 5");
  use();
  w.ts.leave("alice");
  // Leaving erases the entry, unlike a finished reload, which keeps a 0.
  EXPECT_EQ(w.state().time_bow.count("alice"), 0u);
  w.ts.join("alice");
  // A shot needs its starting place loaded, so alice returns to the area the fixture loaded.
  w.ts.teleport("alice", {0, 0, 0});
  w.ts.player("alice").set_wield_index(0);
  use();
  EXPECT_EQ(w.count("alice", "braxthrowing:arrow"), 3);
}

TEST_F(Launchers, AShotThatCannotBeAddedTakesNothing) {
  w.put("alice", 0, "braxthrowing:bow_wood");
  w.put("alice", 1, "braxthrowing:arrow 5");
  // At the world's top the projectile's place (1.5 above the feet) is outside every block.
  w.ts.teleport("alice", {0, static_cast<float>(qv::kWorldMax), 0});
  use();
  EXPECT_EQ(w.count("alice", "braxthrowing:arrow"), 5);
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, 0);
  EXPECT_TRUE(hud_texts().empty());
  // operator[] inserts 0 for a missing key, so this holds whether the failed shot left no entry or
  // a zero one.
  EXPECT_EQ(w.state().time_bow["alice"], 0);
}

// Creative mode is a setting given when the world is built, so this test makes its own instead of
// using the fixture.
TEST(LaunchersCreative, NoAmmunitionOrWearButTheReloadRuns) {
  ThrowingWorld w({.settings = {{"creative_mode", "true"}}});
  w.archer();
  w.put("alice", 0, "braxthrowing:crossbow_mithril");
  w.put("alice", 1, "braxthrowing:bolt 5");
  w.ts.use("alice");
  EXPECT_EQ(w.entities("braxthrowing:bolt_entity").size(), 1u);
  EXPECT_EQ(w.count("alice", "braxthrowing:bolt"), 5);
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, 0);
  EXPECT_EQ(w.state().time_crossbow.at("alice"), 4);
}

TEST(AmmunitionLists, RowsInOrderAndAppendable) {
  ThrowingWorld w;
  std::vector<std::string> arrows, bolts;
  for (const AmmoRow& r : braxthrowing::arrows(w.server())) arrows.push_back(r.item + ">" + r.entity);
  for (const AmmoRow& r : braxthrowing::bolts(w.server())) bolts.push_back(r.item);
  // Rows follow the order in which the start-up registers the kinds.
  EXPECT_EQ(arrows, (std::vector<std::string>{"braxthrowing:arrow>braxthrowing:arrow_entity",
                                              "braxthrowing:arrow_mithril>braxthrowing:arrow_mithril_entity",
                                              "braxthrowing:arrow_fire>braxthrowing:arrow_fire_entity",
                                              "braxthrowing:arrow_fire_blue>braxthrowing:arrow_fire_blue_entity",
                                              "braxthrowing:arrow_magical>braxthrowing:arrow_magical_entity"}));
  EXPECT_EQ(bolts,
            (std::vector<std::string>{"braxthrowing:bolt", "braxthrowing:bolt_mithril", "braxthrowing:bolt_fire"}));
  // A later mod's arrow fires its own projectile as a bow shot.
  append_arrow(w.server(), {"braxthrowing:arrow_mithril", "braxthrowing:arrow_entity"});
  // The mithril arrow already has a row, so 5 + 1 = 6 shows that appending adds a second row for
  // the same item and replaces nothing.
  EXPECT_EQ(braxthrowing::arrows(w.server()).size(), 6u);
  EXPECT_EQ(w.reg().item("braxthrowing:arrow_fire_blue")->description, "Fire Arrow");
  EXPECT_EQ(qv::group_rating(w.reg().item("braxthrowing:crossbow_galvorn")->groups, "forbidden"), 1);
  EXPECT_EQ(w.reg().item("braxthrowing:bow_wood")->inventory_image, "braxthrowing_bow_wood.png");
}

}  // namespace
}  // namespace fernholt::braxthrowing::test
