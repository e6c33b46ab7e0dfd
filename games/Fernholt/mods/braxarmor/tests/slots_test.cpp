// The armour and bag slots, the trash, the pages and the respawn, through the server loop.
#include <gtest/gtest.h>

#include "builtin/game/respawn_policy.h"
#include "engine/world/node_meta.h"
#include "games/Fernholt/mods/braxachievements/braxachievements.h"
#include "games/Fernholt/mods/braxarmor/tests/fixture.h"

namespace fernholt::braxarmor::test {
namespace {

// Plays alice against a running server loop and reads back inventories, forms and log lines. The
// ArmorWorld helpers wear, put and take return a result whose ok tells whether the server let the
// move through; the effect is then read from the player's own lists or the detached inventories. A
// fresh world is built for each test, and in the respawn test for each row, so nothing carries
// over.
TEST(ArmorSlots, EachSlotTakesOnePieceOfItsElement) {
  // left_in_hand is what stays in main slot 0: of three helmets one goes on and 2 stay, while a
  // refused single piece stays whole, so the count is 1.
  struct Case {
    const char* item;
    int slot;
    bool accepted;
    int left_in_hand;
  } cases[] = {
      {"braxarmor:helmet_steel 3", 0, true, 2},  {"braxarmor:chestplate_steel", 0, false, 1},
      {"standin:kilt", 2, true, 0},              {"standin:kilt", 0, false, 1},
      {"braxarmor:shield_wood", 4, true, 0},     {"default:dirt", 3, false, 1},
  };
  ArmorWorld w;
  w.join();
  for (const auto& c : cases) {
    w.undress("alice");
    EXPECT_EQ(w.wear("alice", c.item, c.slot).ok, c.accepted) << c.item << " " << c.slot;
    EXPECT_EQ(w.ts.player("alice").inventory().get_stack("main", 0).count, c.left_in_hand) << c.item;
    EXPECT_EQ(w.ts.player("alice").inventory().get_stack("armor", c.slot).empty(), !c.accepted) << c.item;
  }
  // Nothing moves from one armour slot to another.
  w.undress("alice");
  // The kilt has to be in slot 2 first, or the move below could be refused merely because there
  // was nothing to move.
  ASSERT_TRUE(w.wear("alice", "standin:kilt", 2).ok);
  const auto armor = qv::InventoryLocation::detached(armor_inventory_name("alice"));
  EXPECT_FALSE(w.ts->inventory_move(w.ts.ref("alice"), armor, "armor", 2, armor, "armor", 3, 0).ok);
}

TEST(ArmorSlots, PutOnAndTakeOffCountInTheAchievements) {
  ArmorWorld w({{"braxachievements", mods_dir() / "braxachievements", braxachievements::init}});
  w.join();
  auto equipped = [&] { return braxachievements::player_record(w.server(), "alice").get("equip").as_number(); };
  ASSERT_TRUE(w.wear("alice", "braxarmor:boots_tin", 3).ok);
  ASSERT_TRUE(w.wear("alice", "braxarmor:helmet_tin", 0).ok);
  // The count follows what is worn now and is no running total: boots and helmet make 2, and
  // taking the boots off brings it back to 1.
  EXPECT_EQ(equipped(), 2);
  ASSERT_TRUE(w.take("alice", armor_inventory_name("alice"), "armor", 3).ok);
  EXPECT_EQ(equipped(), 1);
}

TEST(BagSlots, ABagSizesItsContentsAndStaysWhileTheyHoldItems) {
  ArmorWorld w;
  w.join();
  qv::Inventory& inv = w.ts.player("alice").inventory();
  const std::string bags = bags_inventory_name("alice");
  EXPECT_FALSE(w.put("alice", "default:dirt", bags, "bag1", 0).ok) << "only bags";
  ASSERT_TRUE(w.put("alice", "standin:bag8", bags, "bag1", 0).ok);
  EXPECT_EQ(inv.get_size("bag1contents"), 8);
  // The bag was put into the detached inventory, yet it is read here from the player's own list of
  // the same name: both must agree.
  EXPECT_EQ(inv.get_stack("bag1", 0).name, "standin:bag8");
  inv.set_stack("bag1contents", 5, qv::ItemStack("default:dirt"));
  EXPECT_FALSE(w.take("alice", bags, "bag1", 0).ok) << "its contents hold an item";
  // A swap would take the full bag out too: refused, and the contents keep their size.
  EXPECT_FALSE(w.put("alice", "standin:bag24", bags, "bag1", 0).ok);
  EXPECT_EQ(inv.get_size("bag1contents"), 8);
  EXPECT_EQ(inv.get_stack("bag1", 0).name, "standin:bag8");
  inv.set_stack("bag1contents", 5, {});
  ASSERT_TRUE(w.put("alice", "standin:bag24", bags, "bag1", 0).ok) << "an empty bag swaps out";
  EXPECT_EQ(inv.get_size("bag1contents"), 24);
  // The swap hands the old bag back into main slot 0, so it is not lost.
  EXPECT_EQ(inv.get_stack("main", 0).name, "standin:bag8");
}

TEST(ArmorTrash, WhatGoesInIsGone) {
  ArmorWorld w;
  w.join();
  ASSERT_TRUE(w.put("alice", "default:dirt 40", kArmorTrash, "main", 0).ok);
  EXPECT_TRUE(w.server().detached().get(kArmorTrash)->inventory.get_stack("main", 0).empty());
  EXPECT_TRUE(w.ts.player("alice").inventory().get_stack("main", 0).empty());
}

// Later matches overwrite earlier ones, so the result is the last form of that name in the order
// forms() gives. With no match it is an empty string, in which the searches below find nothing, so
// a missing form fails the test.
std::string last_form(ArmorWorld& w, const std::string& formname) {
  std::string out;
  for (const auto& f : w.ts.forms("alice"))
    if (f.formname == formname) out = f.formspec;
  return out;
}

TEST(ArmorPages, TheInventoryFormIsTheArmourPageAndTheBagButtonsShowTheirPages) {
  ArmorWorld w;
  w.join();
  const std::string& page = w.ts.player("alice").get_inventory_formspec();
  EXPECT_NE(page.find("list[detached:alice_armor;armor;"), std::string::npos);
  EXPECT_NE(page.find("list[detached:alice_clothing;clothing;"), std::string::npos);
  EXPECT_NE(page.find("image[1,0;2,4;character_preview.png]"), std::string::npos);
  EXPECT_EQ(page.find("player_name"), std::string::npos);
  EXPECT_EQ(page, get_armor_formspec(w.server(), "alice"));

  struct Case {
    const char* field;
    const char* shows;  // a text of the page shown as "custom"
  } cases[] = {{"bags", "button[6,2;2,0.5;bag4;Food Bag]"},
               {"bag4", "button[6,2;2,0.5;bag4;Food Bag]"},  // an empty bag slot: the bags page again
               {"bag1", "list[current_player;bag1contents;0,1;8,3;]"}};
  w.ts.player("alice").inventory().set_stack("bag1", 0, qv::ItemStack("standin:bag16"));
  for (const auto& c : cases) {
    // Without this a form shown for an earlier row could satisfy this one, as two rows expect the
    // same text.
    w.ts.clear_events("alice");
    w.ts.send_fields("alice", "armor", {{c.field, ""}});
    EXPECT_NE(last_form(w, "custom").find(c.shows), std::string::npos) << c.field;
  }
  EXPECT_EQ(get_armor_formspec(w.server(), "nobody"), "");
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Error, "braxarmor: Player texture[nobody] is nil [get_armor_formspec]"));
}

// At a plain respawn the worn armour comes off and, a second later, goes into the player's own
// gravestone at the place of death.
TEST(ArmorRespawn, OutcomesByModeGravestoneAndCreative) {
  // kFull is also alice's own grave, filled in each slot, so that row differs from kOwn by space
  // alone.
  enum Grave { kNone, kOwn, kForeign, kFull };
  // Two gold pieces are worn, so in_grave and loose add up to 2 wherever armour comes off beside a
  // gravestone. Without a gravestone both are 0: the pieces come off but turn up neither in a
  // grave nor as dropped items.
  struct Case {
    const char* what;
    int mode;
    bool creative;
    Grave grave;
    bool still_worn;
    int in_grave;
    int loose;
  } cases[] = {
      {"revive", 2, false, kOwn, true, 0, 0},       {"creative", 1, true, kOwn, true, 0, 0},
      {"own gravestone", 1, false, kOwn, false, 2, 0}, {"foreign gravestone", 1, false, kForeign, false, 0, 2},
      {"full gravestone", 1, false, kFull, false, 0, 2}, {"no gravestone", 1, false, kNone, false, 0, 0},
  };
  for (const auto& c : cases) {
    ArmorWorld w({}, {.settings = {{"creative_mode", c.creative ? "true" : "false"}}});
    qv::ObjectHandle alice = w.join();
    ASSERT_TRUE(w.wear("alice", "braxarmor:helmet_gold", 0).ok);
    ASSERT_TRUE(w.wear("alice", "braxarmor:shield_gold", 4).ok);
    const qv::Vec3s grave{0, 1, -2};
    if (c.grave != kNone) {
      w.ts.set_layers(grave, {"g"}, {{'g', bones::kGravestone}});
      qv::NodeMeta* meta = w.ts->map().meta(grave);
      meta->set_string("owner", c.grave == kForeign ? "bob" : "alice");
      meta->inventory().set_size("main", bones::kGraveSlots);
      if (c.grave == kFull)
        for (int i = 0; i < bones::kGraveSlots; ++i) meta->inventory().set_stack("main", i, qv::ItemStack("default:dirt", 99));
    }
    // Death must happen in the gravestone's own cell, so the player is moved there before the hit
    // points drop to 0.
    w.ts.teleport("alice", qv::Vec3f(grave));
    w.ts->objects().set_hp(w.server(), alice, 0);
    ASSERT_TRUE(w.server().respawn(alice, c.mode).ok) << c.what;
    w.ts.step(1.2);
    // The helmet is looked up in the player's list and the shield in the detached one, so both
    // copies are covered.
    EXPECT_EQ(!w.ts.player("alice").inventory().get_stack("armor", 0).empty(), c.still_worn) << c.what;
    EXPECT_EQ(!w.server().detached().get(armor_inventory_name("alice"))->inventory.get_stack("armor", 4).empty(),
              c.still_worn)
        << c.what;
    int in_grave = 0;
    // The row without a gravestone may have no metadata here, and then in_grave stays 0. Otherwise
    // contains_item adds 1 for each piece found.
    if (const qv::NodeMeta* meta = w.ts->map().find_meta(grave))
      for (const char* item : {"braxarmor:helmet_gold", "braxarmor:shield_gold"})
        in_grave += meta->inventory().contains_item("main", qv::ItemStack(item));
    EXPECT_EQ(in_grave, c.in_grave) << c.what;
    EXPECT_EQ(default_::test::dropped_items(w, "braxarmor:helmet_gold") +
                  default_::test::dropped_items(w, "braxarmor:shield_gold"),
              c.loose)
        << c.what;
  }
}

}  // namespace
}  // namespace fernholt::braxarmor::test
