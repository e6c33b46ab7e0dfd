// Race chests through the real server: who opens which chest, the lockpick's chance and wear,
// the picked form, the dig guard, and the inventory lock.
#include "games/Fernholt/mods/braxachievements/braxachievements.h"
#include "games/Fernholt/mods/braxblocks/tests/fixture.h"
#include "engine/world/node_meta.h"

namespace fernholt::braxblocks::test {
namespace {

using qv::Vec3s;

qv::ModSpec achievements() { return {"braxachievements", {}, braxachievements::init}; }

struct Chests : ::testing::Test {
  Chests() : w({achievements()}) {
    w.join_near_origin();
    w.floor();
  }
  // alice holds only this privilege (and interact); the chest stands at the origin.
  void as(const std::string& privilege) {
    qv::PrivSet privs{"interact"};
    if (!privilege.empty()) privs.insert(privilege);
    w.ts->set_player_privs("alice", privs);
  }
  std::string open(const std::string& chest, const std::string& wield = "") {
    w.set({0, 0, 0}, chest);
    w.ts.wield("alice", wield);
    w.ts.clear_events("alice");
    w.ts.rightclick("alice", {0, 0, 0});
    auto forms = w.ts.forms("alice");
    if (!forms.empty()) return forms.back().formname;
    auto chat = w.ts.chat_lines("alice");
    return chat.empty() ? "" : chat.back();
  }
  BlocksWorld w;
};

TEST_F(Chests, EachPeopleOpensItsOwnChestsAndTheWizardNone) {
  struct Case {
    const char* privilege;
    const char* chest;
    const char* answer;
  } cases[] = {
      {"GAMEman", "braxblocks:gondor_chest", "braxblocks:gondor_chest"},
      {"GAMEman", "braxblocks:rohan_chest", "braxblocks:rohan_chest"},
      {"GAMEorc", "braxblocks:mordor_chest", "braxblocks:mordor_chest"},
      {"GAMEorc", "braxblocks:angmar_chest", "braxblocks:angmar_chest"},
      {"GAMEelf", "braxblocks:elfloth_chest", "braxblocks:elfloth_chest"},
      {"GAMEelf", "braxblocks:elfmirk_chest", "braxblocks:elfmirk_chest"},
      {"GAMEdwarf", "braxblocks:dwarf_chest", "braxblocks:dwarf_chest"},
      {"GAMEhobbit", "braxblocks:hobbit_chest", "braxblocks:hobbit_chest"},
      {"GAMEdwarf", "braxblocks:hobbit_chest", "Only Hobbits can open this kind of chest!"},
      {"GAMEelf", "braxblocks:rohan_chest", "Only Humans can open this kind of chest!"},
      {"GAMEwizard", "braxblocks:dwarf_chest", "Only Dwarfs can open this kind of chest!"},
      {"", "braxblocks:angmar_chest", "Only Orcs can open this kind of chest!"},
  };
  for (const Case& c : cases) {
    as(c.privilege);
    EXPECT_EQ(open(c.chest), c.answer) << c.privilege << " " << c.chest;
  }
  as("GAMEdwarf");
  open("braxblocks:dwarf_chest");
  EXPECT_NE(w.ts.forms("alice").back().formspec.find("gui_dwarfbg.png"), std::string::npos);
}

TEST_F(Chests, TheLockpickOpensOneTryInFourAndWearsMoreOnSuccess) {
  // The race's own player opens it without using the lockpick.
  as("GAMEelf");
  EXPECT_EQ(open("braxblocks:elfmirk_chest", "braxblocks:lockpick"), "braxblocks:elfmirk_chest");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, 0);
  as("GAMEdwarf");
  int failures = 0, successes = 0;
  for (int i = 0; i < 40 && successes == 0; ++i) {
    const int before = w.ts.player("alice").get_wielded_item().wear;
    w.ts.clear_events("alice");
    w.ts.rightclick("alice", {0, 0, 0});
    const int added = w.ts.player("alice").get_wielded_item().wear - before;
    if (w.ts.forms("alice").empty()) {
      EXPECT_EQ(added, 3276);
      EXPECT_EQ(w.ts.chat_lines("alice").back(), "Lockpick failed");
      ++failures;
    } else {
      EXPECT_EQ(added, 3640);
      EXPECT_EQ(w.ts.forms("alice").back().formname, "braxblocks:elf_chest");
      EXPECT_NE(w.ts.forms("alice").back().formspec.find("gui_elfbg.png"), std::string::npos);
      ++successes;
    }
  }
  EXPECT_EQ(successes, 1);
  EXPECT_GT(failures, 0);
  EXPECT_TRUE(braxachievements::has_unlocked(w.server(), "alice", "thief"));
}

// The chests set no inventory rules of their own: whoever has a chest's form open moves its items,
// for as long as the form stays open; nobody else reaches them.
TEST_F(Chests, WhoeverHasTheChestsFormOpenMovesItsItems) {
  as("GAMEdwarf");
  w.set({0, 0, 0}, "braxblocks:hobbit_chest");
  qv::NodeMeta* meta = w.ts->map().meta({0, 0, 0});
  meta->inventory().set_stack("main", 0, qv::ItemStack("default:dirt", 9));
  w.ts.player("alice").inventory().set_list("main", std::vector<qv::ItemStack>(32));
  const qv::InventoryLocation chest = qv::InventoryLocation::node({0, 0, 0});
  const qv::InventoryLocation own = qv::InventoryLocation::player("alice");
  auto take = [&] { w.ts->inventory_move(w.ts.ref("alice"), chest, "main", 0, own, "main", 1, 1); };
  take();
  EXPECT_EQ(meta->inventory().get_stack("main", 0).count, 9) << "a dwarf without the form takes nothing";
  EXPECT_FALSE(w.ts.dig("alice", {0, 0, 0})) << "a chest with items stays";
  // A picked lock: the form stays usable while it is open, a minute and more.
  w.ts.wield("alice", "braxblocks:lockpick");
  for (int i = 0; i < 60 && w.ts.forms("alice").empty(); ++i) {
    w.ts.wield("alice", "braxblocks:lockpick");
    w.ts.rightclick("alice", {0, 0, 0});
  }
  ASSERT_FALSE(w.ts.forms("alice").empty());
  w.ts.step(90, 1.0f);
  take();
  EXPECT_EQ(meta->inventory().get_stack("main", 0).count, 8);
  w.ts.send_fields("alice", "braxblocks:hobbit_chest", {{"quit", "true"}});
  take();
  EXPECT_EQ(meta->inventory().get_stack("main", 0).count, 8) << "the form closed";
  // A hobbit who opened it moves items freely.
  as("GAMEhobbit");
  EXPECT_EQ(open("braxblocks:hobbit_chest"), "braxblocks:hobbit_chest");
  meta = w.ts->map().meta({0, 0, 0});
  meta->inventory().set_stack("main", 0, qv::ItemStack("default:dirt", 9));
  take();
  EXPECT_EQ(meta->inventory().get_stack("main", 0).count, 8);
}

// An older chest's stored form stays through block loads until a punch clears it.
TEST_F(Chests, AStoredFormOfAnOldChestIsClearedByAPunchOnly) {
  as("GAMEdwarf");
  w.set({0, 0, 0}, "braxblocks:mordor_chest");
  w.ts->map().meta({0, 0, 0})->set_string("formspec", "size[8,9]");
  w.ts.restart();
  w.ts.join("alice");
  w.ts.load_area({0, 0, 0}, {0, 0, 0});
  ASSERT_TRUE(w.ts->map().find_meta({0, 0, 0}));
  EXPECT_EQ(w.ts->map().find_meta({0, 0, 0})->get_string("formspec"), "size[8,9]");
  w.ts.punch_node("alice", {0, 0, 0});
  EXPECT_EQ(w.ts->map().find_meta({0, 0, 0})->get_string("formspec"), "");
  w.ts.clear_events("alice");
  w.ts.rightclick("alice", {0, 0, 0});
  EXPECT_EQ(w.ts.chat_lines("alice").back(), "Only Orcs can open this kind of chest!");
  EXPECT_EQ(w.reg().resolve_alias("braxmapgen:mordor_chest"), "braxblocks:mordor_chest");
  EXPECT_FALSE(w.reg().is_known("braxmapgen:dwarf_chest"));
}

}  // namespace
}  // namespace fernholt::braxblocks::test
