// Guard items and naming: placing asks for a name; the name brings the owned guard and its record.
#include <gtest/gtest.h>

#include <set>

#include "games/Fernholt/mods/braxmobs/tests/fixture.h"

namespace fernholt::braxmobs::test {
namespace {

// Alice has the orc privilege and bob the elf one, matching the guard item each of them places.
// Settings are handed through to the base world so that a test can switch creative mode.
struct NamingWorld : PeoplesWorld {
  explicit NamingWorld(mobs::test::SettingList settings = {}) : PeoplesWorld({}, std::move(settings)) {
    join_with("alice", {"GAMEorc"});
    join_with("bob", {"GAMEelf"});
    ts.teleport("alice", {0.5f, 1, -2});
    ts.teleport("bob", {1.5f, 1, -2});
    ts->set_time_of_day(0.5f);
  }
  // Counts the forms logged so far, not those still open, so callers compare the number before and
  // after an action or clear the events first.
  int forms_of(const std::string& player, const char* name) {
    int n = 0;
    for (const auto& f : ts.forms(player)) n += f.formname == name;
    return n;
  }
  // Looks through all objects and ignores the owner, so two players' guards of the same name count
  // as 2.
  int guards_named(const std::string& name) {
    int n = 0;
    for (qv::ObjectHandle r : server().objects().all_objects())
      if (auto m = mobs::get_mob(server(), r); m && m->self.field("game_name").as_string() == name) ++n;
    return n;
  }
};

TEST(GuardNaming, ANameBringsAnOwnedGuardAboveTheSpotWithItsRecord) {
  // Placing and naming must work alike in both modes; the one difference is whether the item is
  // used up.
  for (bool creative : {false, true}) {
    NamingWorld w(mobs::test::SettingList{{"creative_mode", creative ? "true" : "false"}});
    w.ts.wield("alice", std::string(kOrcGuard) + " 2");
    ASSERT_TRUE(w.ts.place("alice", {0, 0, 0}, {0, 1, 0}));
    EXPECT_EQ(w.last_form("alice", kNamingForm), "size[6,2]field[0.5,1;5.5,1;naming;Name your guard:;]");
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 2) << "the item stays until the name comes";
    w.ts.send_fields("alice", kNamingForm, {{"naming", "Grim"}, {"key_enter", "true"}});
    // The guard is expected one node above the node that was placed against, at height 2 rather
    // than 1. Other objects may be in the radius, so non-mobs are passed over, and an empty handle
    // comes back if no guard appeared.
    const qv::ObjectHandle g = [&] {
      for (qv::ObjectHandle r : w.server().objects().get_objects_inside_radius({0, 2, 0}, 0.6f))
        if (mobs::get_mob(w.server(), r)) return r;
      return qv::ObjectHandle{};
    }();
    ASSERT_TRUE(g) << creative;
    const auto& e = w.mob(g).self;
    EXPECT_EQ(e.owner(), "alice");
    EXPECT_TRUE(e.tamed);
    EXPECT_EQ(e.order(), "follow");
    EXPECT_EQ(e.nametag.value_or(""), "Grim");
    // Naming takes one of the two items in normal play and none in creative mode.
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, creative ? 2 : 1);
    // The saved record holds its five keys and nothing else.
    const qv::Value rec = w.saved_guards().get("alice").get("Grim");
    std::set<std::string> keys;
    // A key that is not a string becomes "?", which makes the comparison of the sets fail instead
    // of going unnoticed.
    for (const auto& [k, v] : rec.entries()) keys.insert(k.as_string_or("?"));
    EXPECT_EQ(keys, (std::set<std::string>{"eat_timer", "food_level", "health", "last_active_health", "timer"}));
    EXPECT_EQ(rec.get("food_level").as_number(), 20);
    // A new record starts with the guard's current health in both health keys, a food level of 20
    // and both timers at 0.
    EXPECT_EQ(rec.get("health").as_number(), e.health);
    EXPECT_EQ(rec.get("last_active_health").as_number(), e.health);
    EXPECT_EQ(rec.get("eat_timer").as_number(), 0);
    EXPECT_EQ(rec.get("timer").as_number(), 0);
  }
}

TEST(GuardNaming, AnEmptyOrTakenNameAsksAgain) {
  NamingWorld w;
  w.ts.wield("alice", std::string(kOrcGuard) + " 5");
  ASSERT_TRUE(w.ts.place("alice", {0, 0, 0}, {0, 1, 0}));
  // The first naming succeeds and makes Grim a taken name for alice.
  w.ts.send_fields("alice", kNamingForm, {{"naming", "Grim"}});
  struct Case {
    qv::FormFields fields;
  };
  // A taken name, an empty name and a closed form without a name field each bring the form back.
  const Case cases[] = {{{{"naming", "Grim"}}}, {{{"naming", ""}, {"key_enter", "true"}}}, {{{"quit", "true"}}}};
  for (const Case& c : cases) {
    ASSERT_TRUE(w.ts.place("alice", {2, 0, 0}, {2, 1, 0}));
    // Counted after placing, because placing shows the form too; the one extra form below can then
    // only be the answer to the fields.
    const int shown = w.forms_of("alice", kNamingForm);
    w.ts.send_fields("alice", kNamingForm, c.fields);
    EXPECT_EQ(w.forms_of("alice", kNamingForm), shown + 1);
  }
  EXPECT_EQ(w.guards_named("Grim"), 1);
  // Another owner may have a Grim of his own.
  w.ts.wield("bob", std::string(kElfGuard));
  ASSERT_TRUE(w.ts.place("bob", {2, 0, 0}, {2, 1, 0}));
  w.ts.send_fields("bob", kNamingForm, {{"naming", "Grim"}});
  // Names are unique per owner, not per world, so both Grims stand, each in the record table of
  // its owner.
  EXPECT_EQ(w.guards_named("Grim"), 2);
  EXPECT_EQ(w.st().player_guards.size(), 2u);
}

TEST(GuardNaming, NoGuardWithoutItsItemOrOnAProtectedSpot) {
  NamingWorld w;
  // The item moved out of its slot before the name came.
  w.ts.wield("alice", std::string(kOrcGuard));
  ASSERT_TRUE(w.ts.place("alice", {0, 0, 0}, {0, 1, 0}));
  // The hand moves to slot 1 and the guard item in slot 0 gives way to gold, so when the name
  // arrives neither the hand nor the old slot holds a guard item.
  w.ts.player("alice").set_wield_index(1);
  w.ts.player("alice").inventory().get_list("main")->set_stack(0, qv::ItemStack("default:gold_ingot"));
  w.ts.send_fields("alice", kNamingForm, {{"naming", "Grim"}});
  EXPECT_EQ(w.guards_named("Grim"), 0);
  // Checked apart from the guard itself: a record left behind without a guard would keep the name
  // taken.
  EXPECT_FALSE(w.st().player_guards["alice"].contains("Grim"));
  // A spot protected against the player: no form at all.
  w.server().protection().add_check([](qv::Vec3s pos, const std::string& name) -> std::optional<bool> {
    // True marks the position as protected against this player; an empty result leaves the
    // question open for other checks.
    if (pos.x >= 3 && name == "alice") return true;
    return std::nullopt;
  });
  w.ts.player("alice").set_wield_index(0);
  w.ts.wield("alice", std::string(kOrcGuard));
  // Forgets the form from the first placing, so the count below can be compared with zero.
  w.ts.clear_events("alice");
  w.ts.place("alice", {3, 0, 0}, {3, 1, 0});
  EXPECT_EQ(w.forms_of("alice", kNamingForm), 0);
}

// A record is found by owner and guard name alone: an earlier Grim whose record went lives on
// through the record of the next Grim.
TEST(GuardNaming, ARecordIsFoundByOwnerAndGuardName) {
  NamingWorld w;
  w.ts.wield("alice", std::string(kOrcGuard) + " 2");
  const qv::ObjectHandle first = w.place_named("alice", kOrcGuard, "Grim", 0, 0);
  ASSERT_TRUE(first);
  // Drops the record while the guard lives on. This also frees the name, since a name counts as
  // taken through its record, and lets the second Grim be placed.
  w.st().player_guards["alice"].erase("Grim");
  const qv::ObjectHandle second = w.place_named("alice", kOrcGuard, "Grim", 2, 0);
  ASSERT_TRUE(second);
  w.ts.step(2.5);
  EXPECT_TRUE(w.exists(first));
  EXPECT_TRUE(w.exists(second));
  // Two living guards now stand behind one record, because the key holds nothing that tells them
  // apart.
  EXPECT_EQ(w.st().player_guards["alice"].size(), 1u);
}

}  // namespace
}  // namespace fernholt::braxmobs::test
