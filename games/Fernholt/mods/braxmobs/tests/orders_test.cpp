// The orders form "mob_settings": presets from the allies matrix, input by owner and others.
#include <gtest/gtest.h>

#include "games/Fernholt/mods/braxmobs/tests/fixture.h"

namespace fernholt::braxmobs::test {
namespace {

// Both players have the same race, so any difference in how a guard treats them comes from
// ownership alone.
struct OrdersWorld : PeoplesWorld {
  OrdersWorld() {
    join_with("owner", {"GAMEelf"});
    join_with("other", {"GAMEelf"});
    ts.teleport("owner", {0.5f, 1, -2});
    ts.teleport("other", {1.5f, 1, -2});
    ts->set_time_of_day(0.5f);
  }
  qv::ObjectHandle owned(const std::string& kind, const std::string& name, int16_t x = 0) {
    return place_named("owner", kind, name, x, 0);
  }
};

TEST(GuardOrders, TheFirstFormTicksTheRacesThatAreNoAllies) {
  struct Case {
    const char* kind;
    std::vector<std::string> boxes;  // label=ticked, in race order
  };
  // The guard's own race has no box, which leaves four of the five. True means the guard attacks
  // that race: the elf guard spares its allies, while the orc guard starts with all four ticked.
  const Case cases[] = {
      {kElfGuard, {"attack_npc_GAMEman;Human;false", "attack_npc_GAMEorc;Orc;true", "attack_npc_GAMEhobbit;Hobbit;false",
                   "attack_npc_GAMEdwarf;Dwarven;false"}},
      {kOrcGuard, {"attack_npc_GAMEelf;Elven;true", "attack_npc_GAMEman;Human;true", "attack_npc_GAMEhobbit;Hobbit;true",
                   "attack_npc_GAMEdwarf;Dwarven;true"}},
  };
  OrdersWorld w;
  // Each guard gets its own column, -2 and then -1, so the second is not placed on top of the
  // first.
  int16_t x = -2;
  for (const Case& c : cases) {
    const qv::ObjectHandle g = w.owned(c.kind, std::string("G") + c.kind, x++);
    ASSERT_TRUE(g) << c.kind;
    ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("owner"), g));
    const std::string form = w.last_form("owner", kSettingsForm);
    EXPECT_NE(form.find("Guard: G" + std::string(c.kind)), std::string::npos);
    EXPECT_NE(form.find("dropdown[2.5,1.2;3;order;follow,stand;1]"), std::string::npos);
    // The search position moves only forward, so a box that is present but out of order is not
    // found.
    size_t at = 0;
    for (const std::string& box : c.boxes) {
      // The closing bracket belongs to the search, so the ticked state must be the last value of
      // the element.
      const size_t found = form.find(box + "]", at);
      EXPECT_NE(found, std::string::npos) << c.kind << ": " << box;
      // A missing box leaves the position as it was, and the remaining boxes are still checked.
      at = found == std::string::npos ? at : found;
    }
    // The text of the last box begins after its own "checkbox" word, so a hit from there on would
    // be a fifth box.
    EXPECT_EQ(form.find("checkbox", form.rfind(c.boxes.back())), std::string::npos) << "four boxes only";
  }
}

TEST(GuardOrders, OnlyTheOwnerChangesTheEditedGuard) {
  OrdersWorld w;
  const qv::ObjectHandle g = w.owned(kElfGuard, "Lin");
  ASSERT_TRUE(g);
  // This reference goes into the guard itself and is not to be read once the guard is removed at
  // the end of the test.
  auto& e = w.mob(g).self;
  // Another player right-clicks the guard and sends the owner's fields: nothing changes.
  ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("other"), g));
  w.ts.send_fields("other", kSettingsForm, {{"order", "stand"}, {"attack_npc_GAMEman", "true"}});
  EXPECT_EQ(e.order(), "follow");
  // Still nil rather than false: a click by someone else does not fill the presets, that waits for
  // the owner's first opening.
  EXPECT_TRUE(e.field("attack_npc_GAMEman").is_nil());
  // The owner's form fills the presets, then the owner's input applies.
  ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("owner"), g));
  struct Case {
    qv::FormFields fields;
    std::string order;
    qv::Value man, whitelist;
  };
  // The rows run in order on one guard, and each builds on the state the one before left. Unknown
  // values such as "sit" and "yes" are ignored, and a field that is not sent keeps its value, so
  // the whitelist from the third row outlasts the fourth.
  const Case cases[] = {
      {{{"order", "stand"}}, "stand", false, qv::Value::table()},
      {{{"order", "sit"}, {"attack_npc_GAMEman", "yes"}}, "stand", false, qv::Value::table()},
      {{{"attack_npc_GAMEman", "true"}, {"whitelist", "ann;;bo b;"}}, "stand", true,
       qv::Value::array({"ann", "bo b"})},
      {{{"order", "follow"}, {"attack_npc_GAMEman", "false"}}, "follow", false, qv::Value::array({"ann", "bo b"})},
  };
  for (const Case& c : cases) {
    w.ts.send_fields("owner", kSettingsForm, c.fields);
    EXPECT_EQ(e.order(), c.order);
    EXPECT_EQ(e.field("attack_npc_GAMEman"), c.man);
    EXPECT_EQ(e.field("whitelist"), c.whitelist);
  }
  w.ts.send_fields("owner", kSettingsForm, {{"order", "stand"}});
  ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("owner"), g));
  // The last number of the dropdown is the chosen entry counted from 1, so 2 is "stand".
  EXPECT_NE(w.last_form("owner", kSettingsForm).find("order;follow,stand;2]"), std::string::npos);
  // A removed guard takes no input.
  w.remove(g);
  // Nothing is checked afterwards; the call itself has to cope with a guard that no longer exists.
  w.ts.send_fields("owner", kSettingsForm, {{"order", "follow"}});
}

TEST(GuardOrders, NameListsSplitAtSemicolons) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  };
  // Empty parts are dropped wherever they occur, and spaces inside a name are kept: ";a b;" gives
  // the single name "a b".
  const Case cases[] = {{"", {}}, {"a", {"a"}}, {"a;;b", {"a", "b"}}, {";a b;", {"a b"}}, {";;", {}}};
  for (const Case& c : cases) EXPECT_EQ(parse_name_list(c.text), c.names) << c.text;
}

TEST(GuardOrders, TheMatrixAtTheFirstOpeningFixesThePresets) {
  OrdersWorld w;
  const qv::ObjectHandle before = w.owned(kElfGuard, "Early", -1);
  const qv::ObjectHandle after = w.owned(kElfGuard, "Late", 1);
  ASSERT_TRUE(before && after);
  ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("owner"), before));
  // The change falls between the two first openings. The guard opened before it keeps attacking
  // orcs even when opened again, and the one opened after it starts with orcs as allies.
  braxclasses::allies(w.server())["GAMEelf"]["GAMEorc"] = true;
  ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("owner"), before));
  ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("owner"), after));
  EXPECT_EQ(w.mob(before).self.field("attack_npc_GAMEorc"), qv::Value(true));
  EXPECT_EQ(w.mob(after).self.field("attack_npc_GAMEorc"), qv::Value(false));
}

}  // namespace
}  // namespace fernholt::braxmobs::test
