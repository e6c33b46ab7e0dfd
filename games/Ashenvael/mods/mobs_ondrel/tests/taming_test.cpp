// Eggs, capture, protection, feeding, taming, breeding and name tags through the server loop.
#include <gtest/gtest.h>

#include "engine/core/serialize.h"
#include "games/Ashenvael/mods/mobs_ondrel/tests/fixture.h"

namespace ashenvael::mobs::test {
namespace {

// Places the wielded egg on the floor node in front of the player.
void place_egg(MobWorld& w) {
  w.ts.place("alice", {1, 0, 0}, {1, 1, 0});
}

// Collects the creatures of one kind in the order the server lists its objects. The breeding test
// relies on that order to find the newest one last.
std::vector<Mob> creatures(MobWorld& w, const std::string& kind = kCow) {
  std::vector<Mob> out;
  for (qv::ObjectHandle r : w.server().objects().all_objects())
    if (auto m = get_mob(w.server(), r); m && m->self.name == kind) out.push_back(*m);
  return out;
}

// The cow's right-click: feeding first, then protection, then capture, as creature files do.
void cow_clicks(MobDefinition& d) {
  d.on_rightclick = [](Mob& m, qv::ObjectHandle clicker) {
    // Each step reports whether it dealt with the click, and the first that did ends it, so an
    // apple is never taken for a capture. The last three numbers are the capture chances in
    // percent for the bare hand, the net and the lasso.
    if (feed_tame(m, clicker, 8, true, true)) return;
    if (protect(m, clicker)) return;
    capture_mob(m, clicker, 0, 5, 60);
  };
}

TEST(MobEggs, APlacedEggBringsATamedAnimalOwnedByThePlacer) {
  MobWorld w;
  w.ts.wield("alice", std::string(kCow) + " 2");
  place_egg(w);
  auto cows = creatures(w);
  ASSERT_EQ(cows.size(), 1u);
  EXPECT_TRUE(cows[0].self.is_tamed());
  EXPECT_EQ(cows[0].self.get_owner(), "alice");
  EXPECT_EQ(cows[0].object.properties().infotext, "Cow(animal)");
  // One of the two eggs is used up by the placing.
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 1);
  // Registering a creature also makes a second item with the suffix _set, the egg that holds one
  // caught creature with its state.
  EXPECT_EQ(w.reg().item(std::string(kCow) + "_set")->description, "Cow (Tamed)");
}

TEST(MobEggs, CreativeModeKeepsThePlainEggAndAProtectedPlaceRefusesIt) {
  MobWorld w(SettingList{{"creative_mode", "true"}});
  w.ts.wield("alice", kCow);
  place_egg(w);
  EXPECT_EQ(creatures(w).size(), 1u);
  // The egg is still there after a successful placing, which leaves it in hand for the second try.
  // That one fails because of the protection and not for want of an egg.
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 1);
  w.ts->protection().add_check([](qv::Vec3s, const std::string&) { return std::optional<bool>(true); });
  place_egg(w);
  EXPECT_EQ(creatures(w).size(), 1u);
}

TEST(MobFeeding, EightFeedingsTameAndMakeHornyTheSixteenthTamesAgainSilently) {
  MobWorld w({}, cow_clicks);
  qv::ObjectHandle cow = w.add(kCow, {1.5f, 1.5f, 0});
  w.ts.wield("alice", "default:apple 20");
  // Seven feedings stop one short of the eight asked for, which pins the threshold from below.
  for (int i = 0; i < 7; ++i) w.server().rightclick_object(w.ts.ref("alice"), cow);
  EXPECT_FALSE(w.mob(cow).self.is_tamed());
  w.server().rightclick_object(w.ts.ref("alice"), cow);
  Mob m = w.mob(cow);
  EXPECT_TRUE(m.self.is_tamed());
  EXPECT_TRUE(m.self.is_horny());
  EXPECT_EQ(m.self.get_owner(), "alice");
  // The count of feedings starts again at 0 once the animal is tamed, so the next eight form a new
  // round.
  EXPECT_EQ(m.self.food.value_or(-1), 0);
  EXPECT_TRUE(w.chat_has("cow has been tamed!"));
  EXPECT_TRUE(w.chat_has("cow at full health (10)"));
  // Eight apples are gone from twenty: a feeding costs one even when the cow is already at full
  // health.
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 12);
  // Drops the first round's messages; otherwise the check below would find the old line about
  // taming.
  w.ts.clear_events("alice");
  for (int i = 0; i < 8; ++i) w.server().rightclick_object(w.ts.ref("alice"), cow);
  EXPECT_FALSE(w.chat_has("cow has been tamed!"));
}

TEST(MobFeeding, TheFullHealthMessagePausesForFiveTicks) {
  MobWorld w({}, cow_clicks);
  qv::ObjectHandle cow = w.add(kCow, {1.5f, 1.5f, 0});
  w.ts.wield("alice", "default:apple 20");
  // Counts the exact line over the whole chat so far and nothing is cleared in this test, so the
  // numbers add up: 1 after two quick clicks, 2 after the pause.
  auto count = [&] {
    int n = 0;
    for (const auto& l : w.ts.chat_lines("alice")) n += l == "cow at full health (10)";
    return n;
  };
  w.server().rightclick_object(w.ts.ref("alice"), cow);
  w.server().rightclick_object(w.ts.ref("alice"), cow);
  EXPECT_EQ(count(), 1);
  // The pause is counted in the creature's ticks, so the server has to run. 6.5 s leaves a margin
  // over the five.
  w.ts.step(6.5);
  w.server().rightclick_object(w.ts.ref("alice"), cow);
  EXPECT_EQ(count(), 2);
}

TEST(MobBreeding, TwoHornyAnimalsMakeATamedHalfSizeChildFiveSecondsLater) {
  MobWorld w;
  qv::ObjectHandle a = w.add(kCow, {3, 1.5f, 0}), b = w.add(kCow, {4, 1.5f, 0});
  for (qv::ObjectHandle r : {a, b}) {
    Mob m = w.mob(r);
    // Sets the state that feeding would bring about, with the timer at its start, so that both
    // animals are ready to mate at the first tick.
    m.self.horny = true;
    m.self.hornytimer = 0;
    m.self.owner = "alice";
  }
  w.ts.step(1.2);
  // A timer that merely counted would read 1 by now. The jump to 41 marks the animal as having
  // found its partner, while the child is still to come.
  EXPECT_EQ(w.mob(a).self.hornytimer.value_or(0), 41);
  EXPECT_EQ(creatures(w).size(), 2u);
  w.ts.step(5.1);
  auto cows = creatures(w);
  ASSERT_EQ(cows.size(), 3u);
  // The child was added last and so comes third. It is tamed and takes the owner its parents
  // share.
  Mob& child = cows[2];
  EXPECT_TRUE(child.self.is_child());
  EXPECT_TRUE(child.self.is_tamed());
  EXPECT_EQ(child.self.get_owner(), "alice");
  // Index 4 is the upper y edge of the box. The child's box is scaled along with its looks, to
  // half the adult's height.
  EXPECT_FLOAT_EQ(child.self.get_collisionbox()[4], 0.4f);
}

TEST(MobCapture, RefusalsChancesAndWear) {
  MobWorld w({}, cow_clicks);
  qv::ObjectHandle cow = w.add(kCow, {1.5f, 1.5f, 0});
  // Alice holds nothing, so feeding and protecting pass the click on to the capture. The three
  // clicks then meet its checks in order: tamed, owner, chance. Each state change below clears the
  // way for just the next one.
  w.server().rightclick_object(w.ts.ref("alice"), cow);
  EXPECT_TRUE(w.chat_has("Not tamed!"));
  w.mob(cow).self.tamed = true;
  w.mob(cow).self.owner = "bob";
  w.server().rightclick_object(w.ts.ref("alice"), cow);
  EXPECT_TRUE(w.chat_has("bob is owner!"));
  w.mob(cow).self.owner = "alice";
  w.server().rightclick_object(w.ts.ref("alice"), cow);
  EXPECT_TRUE(w.chat_has("Missed!")) << "a hand chance of 0 always misses";
}

TEST(MobCapture, ANetWearsOutOnItsSeventeenthUseALassoOnItsHundredAndFirst) {
  for (const char* tool : {kNet, kMagicLasso}) {
    MobWorld w({}, [](MobDefinition& d) {
      // All chances are 0, so every use misses and the same cow serves for the whole life of the
      // tool. Feeding and protection are left out, as they have no part in wear.
      d.on_rightclick = [](Mob& m, qv::ObjectHandle clicker) { capture_mob(m, clicker, 0, 0, 0); };
    });
    qv::ObjectHandle cow = w.add(kCow, {1.5f, 1.5f, 0});
    w.mob(cow).self.tamed = true;
    w.mob(cow).self.owner = "alice";
    w.ts.wield("alice", tool);
    int uses = 0;
    // The limit of 200 ends the loop if a tool never breaks, so the test fails instead of hanging.
    while (!w.ts.player("alice").get_wielded_item().empty() && uses < 200) {
      w.server().rightclick_object(w.ts.ref("alice"), cow);
      ++uses;
    }
    // A miss wears the tool as much as a catch. At 650 a use the lasso stands at 65000 after a
    // hundred uses, still within the 65535 a tool can bear, and the next one breaks it.
    EXPECT_EQ(uses, std::string(tool) == kNet ? 17 : 101) << tool;
    EXPECT_TRUE(w.exists(cow));
  }
}

TEST(MobCapture, AFullInventoryStopsACaptureSilently) {
  MobWorld w({}, cow_clicks);
  qv::ObjectHandle cow = w.add(kCow, {1.5f, 1.5f, 0});
  w.mob(cow).self.tamed = true;
  w.mob(cow).self.owner = "alice";
  qv::Inventory& inv = w.ts.player("alice").inventory();
  // Starts at slot 1 because slot 0 is for the lasso. Full stacks of stone leave no room for an
  // egg.
  for (int i = 1; i < inv.get_size("main"); ++i) inv.set_stack("main", i, qv::ItemStack("default:stone", 99));
  w.ts.wield("alice", kMagicLasso);
  w.ts.clear_events("alice");
  w.server().rightclick_object(w.ts.ref("alice"), cow);
  EXPECT_TRUE(w.exists(cow));
  EXPECT_TRUE(w.ts.chat_lines("alice").empty());
  // The check for room comes before the tool is used, so a refused catch costs no wear.
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, 0);
}

// Room is tested for one plain egg: a list whose only room is a stack of plain eggs lets the catch
// go on, and the tamed egg, which does not stack, lands at the clicker's feet.
TEST(MobCapture, RoomForAPlainEggLetsTheCatchGoOnAndTheTamedEggDrops) {
  MobWorld w({}, [](MobDefinition& d) {
    // The lasso catches at 100 percent, which takes chance out of the test.
    d.on_rightclick = [](Mob& m, qv::ObjectHandle clicker) { capture_mob(m, clicker, 0, 0, 100); };
  });
  qv::ObjectHandle cow = w.add(kCow, {1.5f, 1.5f, 0});
  w.mob(cow).self.tamed = true;
  w.mob(cow).self.owner = "alice";
  qv::Inventory& inv = w.ts.player("alice").inventory();
  for (int i = 1; i < inv.get_size("main"); ++i) inv.set_stack("main", i, qv::ItemStack("default:stone", 99));
  // Replaces one stone stack by five plain eggs. This is the room that the check finds, although
  // the egg handed over is of the other kind.
  inv.set_stack("main", 1, qv::ItemStack(kCow, 5));
  w.ts.wield("alice", kMagicLasso);
  w.server().rightclick_object(w.ts.ref("alice"), cow);
  EXPECT_FALSE(w.exists(cow));
  // The tamed egg did not join the plain ones; the creature would have lost its state in such a
  // stack.
  EXPECT_EQ(inv.get_stack("main", 1).count, 5);
  const auto dropped = w.items_near(w.ts.player("alice").get_pos());
  ASSERT_EQ(dropped.size(), 1u);
  // The space after the count matters: more fields follow it in the item text, among them the
  // metadata holding the creature.
  EXPECT_TRUE(dropped[0].starts_with(std::string(kCow) + "_set 1 ")) << dropped[0];
}

TEST(MobCapture, ALassoCatchBecomesATamedEggThatBringsTheCreatureBack) {
  MobWorld w({}, [](MobDefinition& d) {
    cow_clicks(d);
    d.on_rightclick = [](Mob& m, qv::ObjectHandle clicker) { capture_mob(m, clicker, 0, 0, 100); };
  });
  qv::ObjectHandle cow = w.add(kCow, {1.5f, 1.5f, 0});
  {
    Mob m = w.mob(cow);
    m.self.tamed = true;
    m.self.owner = "alice";
    // These values differ from those of a new cow, so finding them again after the egg is placed
    // proves that they travelled with it.
    m.self.health = 7;
    m.self.nametag = "Daisy";
    m.self.protected_ = true;
  }
  w.ts.wield("alice", kMagicLasso);
  w.server().rightclick_object(w.ts.ref("alice"), cow);
  EXPECT_FALSE(w.exists(cow));
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, 650);
  const std::string egg = std::string(kCow) + "_set";
  qv::Inventory& inv = w.ts.player("alice").inventory();
  int slot = -1;
  // The egg goes into whichever slot is free, so it is searched for by name; -1 means that it
  // never arrived.
  for (int i = 0; i < inv.get_size("main"); ++i)
    if (inv.get_stack("main", i).name == egg) slot = i;
  ASSERT_GE(slot, 0);
  w.ts.player("alice").set_wield_index(slot);
  w.ts.join("bob");
  w.ts.teleport("bob", {0.5f, 1, -2});
  qv::ItemStack stack = inv.get_stack("main", slot);
  // The creature is the egg's single metadata text, a serialized table.
  ASSERT_EQ(stack.meta.fields().size(), 1u);
  auto held = qv::deserialize(stack.meta.get(""));
  ASSERT_TRUE(held.ok());
  // Looks inside the egg before it is placed, so that a failure can be pinned on the catch or on
  // the placing.
  EXPECT_EQ(held.value->get("nametag").as_string(), "Daisy");
  // Bob gets a copy of the stack, with the metadata that carries the creature.
  w.ts.player("bob").set_wielded_item(stack);
  w.ts.place("bob", {1, 0, 0}, {1, 1, 0});
  auto cows = creatures(w);
  ASSERT_EQ(cows.size(), 1u);
  EXPECT_EQ(cows[0].self.get_health(), 7);
  EXPECT_EQ(cows[0].self.nametag.value_or(""), "Daisy");
  EXPECT_TRUE(cows[0].self.is_protected());
  // Health, name and protection come from the egg, but the owner does not: whoever places it owns
  // the creature, even though alice was saved as its owner.
  EXPECT_EQ(cows[0].self.get_owner(), "bob");
  // Placing consumes the tamed egg, since a second use would duplicate the creature.
  EXPECT_TRUE(w.ts.player("bob").get_wielded_item().empty());
}

TEST(MobProtection, ARuneProtectsATamedCreatureOnce) {
  MobWorld w({}, cow_clicks);
  qv::ObjectHandle cow = w.add(kCow, {1.5f, 1.5f, 0});
  w.ts.wield("alice", std::string(kProtector) + " 2");
  w.server().rightclick_object(w.ts.ref("alice"), cow);
  EXPECT_TRUE(w.chat_has("Not tamed!"));
  // Only tamed is set and no owner, which is enough for the rune to work.
  w.mob(cow).self.tamed = true;
  w.server().rightclick_object(w.ts.ref("alice"), cow);
  w.server().rightclick_object(w.ts.ref("alice"), cow);
  EXPECT_TRUE(w.chat_has("Protected!"));
  EXPECT_TRUE(w.chat_has("Already protected!"));
  // Of three clicks one cost a rune. The refusals, for an untamed and for an already protected
  // creature, are free.
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 1);
}

TEST(MobNametag, TheOwnerNamesItThroughTheFormCutAtACharacterWithin64Bytes) {
  MobWorld w({}, cow_clicks);
  qv::ObjectHandle cow = w.add(kCow, {1.5f, 1.5f, 0});
  w.mob(cow).self.owner = "alice";
  w.ts.wield("alice", std::string(kNametag) + " 2");
  w.server().rightclick_object(w.ts.ref("alice"), cow);
  auto forms = w.ts.forms("alice");
  // Stops here if no form was opened, as back() on an empty list is undefined.
  ASSERT_FALSE(forms.empty());
  EXPECT_EQ(forms.back().formname, kNametagForm);
  std::string name(63, 'a');
  name += "\xC3\xA9\xC3\xA9";  // a two-byte character across byte 64
  w.ts.send_fields("alice", kNametagForm, {{"name", name}, {"mob_rename", "Rename"}});
  // The 63 letters and two characters of two bytes make 67 bytes. A cut at 64 would leave half a
  // character, so the name ends before it, at 63.
  EXPECT_EQ(w.mob(cow).self.nametag.value_or(""), std::string(63, 'a'));
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 1);
  // The first answer used up the pending rename, so a second one without a new click on the
  // creature changes nothing.
  w.ts.send_fields("alice", kNametagForm, {{"name", "Again"}});
  EXPECT_EQ(w.mob(cow).self.nametag.value_or(""), std::string(63, 'a')) << "the pending entry is used up";
}

// The pending entry names the creature whatever the player wields by then, and one item goes
// from the wielded stack.
TEST(MobNametag, ThePendingNameIsGivenAfterTheTagIsPutAway) {
  MobWorld w({}, cow_clicks);
  qv::ObjectHandle cow = w.add(kCow, {1.5f, 1.5f, 0});
  w.mob(cow).self.owner = "alice";
  w.ts.wield("alice", kNametag);
  w.server().rightclick_object(w.ts.ref("alice"), cow);
  // Changes the wielded item between opening the form and answering it, which a player can do
  // freely.
  w.ts.wield("alice", "default:apple 3");
  // The name field alone is enough; the answer need not contain the button.
  w.ts.send_fields("alice", kNametagForm, {{"name", "Daisy"}});
  EXPECT_EQ(w.mob(cow).self.nametag.value_or(""), "Daisy");
  EXPECT_EQ(w.mob(cow).object.properties().nametag, "Daisy");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 2);
}

}  // namespace
}  // namespace ashenvael::mobs::test
