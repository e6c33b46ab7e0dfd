// The villagers through the server loop: taming, orders and gold of the follower, the quest
// villager's rupee and the scripted villager's quest.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/mobs_npc/mobs_npc.h"
#include "games/Ashenvael/mods/mobs_ondrel/tests/fixture.h"

namespace ashenvael::mobs_npc {
namespace {

using mobs::test::MobWorld;

// The villagers with stand-ins for the items of mods not loaded here.
void content(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  // The leading colon allows names outside this mod's prefix; the tests then wield them without
  // it.
  for (const char* n : {":farming:bread", ":quivratools:green_rupee", ":bucket:bucket_water"})
    reg.register_craftitem(n, {.description = n, .stack_max = 1000});
  init(ctx);
}

// Adds the villager content to the creature test world and takes settings, so a test can switch
// creative mode on before the world starts.
struct Village : MobWorld {
  explicit Village(mobs::test::SettingList s = {}) : MobWorld(std::move(s), {}, {}, content) {}
  void click(qv::ObjectHandle target, const std::string& wielded, const std::string& who = "alice") {
    ts.wield(who, wielded);
    server().rightclick_object(ts.ref(who), target);
  }
  std::vector<std::string> chat(const std::string& who = "alice") {
    auto lines = ts.chat_lines(who);
    // Drops lines that begin with "***", leaving only what the villagers said, so tests can
    // compare the whole chat exactly.
    std::erase_if(lines, [](const std::string& l) { return l.rfind("***", 0) == 0; });
    return lines;
  }
  qv::ItemStack hand(const std::string& who = "alice") { return ts.player(who).get_wielded_item(); }
};

using Lines = std::vector<std::string>;

TEST(FollowerVillager, AStrangerIsRefusedEightMeatsTameAndTheOwnerTogglesTheOrder) {
  Village w;
  qv::ObjectHandle npc = w.add(kFollower);
  w.click(npc, "");
  // The stranger gets the capture refusal alone; the owner check stops the click before the order
  // can change.
  EXPECT_EQ(w.chat(), Lines{"Not tamed!"});
  // Eight matches the feeding count that follower_rightclick passes to feed_tame, so the two must
  // change together.
  for (int i = 0; i < 8; ++i) w.click(npc, "mobs:meat");
  EXPECT_TRUE(w.mob(npc).self.is_tamed());
  EXPECT_EQ(w.mob(npc).self.get_owner(), "alice");
  EXPECT_TRUE(w.chat_has("npc has been tamed!"));
  // Chat lines pile up over the test, so they are cleared to leave only those of the next click.
  w.ts.clear_events("alice");
  w.click(npc, "");
  // The failed capture reports first and the toggle second. The villager starts out following, so
  // the first toggle makes it stand.
  EXPECT_EQ(w.chat(), (Lines{"Missed!", "NPC stands still."}));
  EXPECT_EQ(w.mob(npc).self.get_order(), "stand");
  w.ts.clear_events("alice");
  w.click(npc, "");
  EXPECT_EQ(w.chat(), (Lines{"Missed!", "NPC will follow you."}));
}

TEST(FollowerVillager, GoldPaysOutAndIsKeptOnlyInCreativeMode) {
  for (bool creative : {false, true}) {
    Village w(mobs::test::SettingList{{"creative_mode", creative ? "true" : "false"}});
    qv::ObjectHandle npc = w.add(kFollower);
    // The villager is still untamed here, which shows that paying needs no ownership. Three lumps
    // become two, or stay three in creative mode, and one item drops either way.
    w.click(npc, "default:gold_lump 3");
    EXPECT_TRUE(w.chat_has("NPC dropped you an item for gold!"));
    EXPECT_EQ(w.hand().count, creative ? 3 : 2);
    EXPECT_EQ(w.items_near(w.mob(npc).pos()).size(), 1u);
  }
}

TEST(QuestVillager, AGreenRupeeGivesAQuest) {
  Village w;
  qv::ObjectHandle npc = w.add(kQuest);
  // Gold pays the follower but not this kind, and the refusal is silent.
  w.click(npc, "default:gold_lump");
  EXPECT_TRUE(w.chat().empty());
  w.click(npc, "quivratools:green_rupee 2");
  EXPECT_TRUE(w.chat_has("NPC has given you a quest!"));
  EXPECT_EQ(w.hand().count, 1);
}

TEST(ScriptedVillager, AcceptsExactlyTheWantedCountThenGivesItsGiftOnce) {
  // The counts sit one below, at and one above the wanted 500, so a check for "at least" would
  // fail on 501.
  struct Case {
    int count;
    bool accepted;
  } cases[] = {{499, false}, {500, true}, {501, false}};
  for (const Case& c : cases) {
    Village w;
    qv::ObjectHandle npc = w.add(kScripted);
    // The reference reaches the live entity, so the quest fields are in place before the first
    // click, as the code that adds such a villager must arrange.
    mobs::MobEntity& e = w.mob(npc).self;
    e.extra.set(kText, "Bring me rupees.");
    e.extra.set(kRewardText, "Thank you!");
    e.extra.set(kItem, "default:apple 2");
    e.extra.set(kRewardItem, "quivratools:green_rupee");
    e.extra.set(kItemCount, 500);
    w.click(npc, "quivratools:green_rupee " + std::to_string(c.count));
    if (c.accepted) {
      // Thanks come first because the gift is handled before the speech. The text has no tail, as
      // this is the first time it is spoken.
      EXPECT_EQ(w.chat(), (Lines{"Thank you!", "Bring me rupees."}));
      EXPECT_EQ(w.items_near(w.mob(npc).pos()), Lines{"default:apple 2"});
    } else {
      EXPECT_EQ(w.chat(), Lines{"Bring me rupees."}) << c.count;
      EXPECT_TRUE(w.items_near(w.mob(npc).pos()).empty()) << c.count;
    }
  }
}

TEST(ScriptedVillager, AFreeGiftComesWithTheFirstWordsThenTheTextRepeatsWithItsTail) {
  Village w;
  qv::ObjectHandle npc = w.add(kScripted);
  w.mob(npc).self.extra.set(kText, "Take this.");
  // With no reward_item set the gift is ready at once, so even an empty hand receives it.
  w.mob(npc).self.extra.set(kItem, "default:apple");
  w.mob(npc).self.extra.set(kSkin, "mobs_npc_elder.png");
  w.click(npc, "");
  EXPECT_EQ(w.chat(), Lines{"Take this."});
  w.click(npc, "");
  // The chat was not cleared, so the first line is still in the list. The text's own full stop
  // followed by the "... " of the tail gives the four dots.
  EXPECT_EQ(w.chat(), (Lines{"Take this.", "Take this.... I've said that already"}));
  EXPECT_EQ(w.items_near(w.mob(npc).pos()).size(), 1u);
  // The skin is applied by the creature's do_custom hook, not by the click, so the world has to
  // run for a moment before the textures change.
  w.ts.step(0.3);
  EXPECT_EQ(w.mob(npc).object.properties().textures, Lines{"mobs_npc_elder.png"});
}

}  // namespace
}  // namespace ashenvael::mobs_npc
