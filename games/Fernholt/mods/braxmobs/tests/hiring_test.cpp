// Hiring: the offer at a wild guard under scripted draws, and the hiring list.
#include <gtest/gtest.h>

#include <deque>

#include "games/Fernholt/mods/braxmobs/tests/fixture.h"

namespace fernholt::braxmobs::test {
namespace {

// Runs both ways to hire a guard: an offer of gold at a wild guard, and the `/hiring` list with
// its fixed price. The world replaces the mod's random source with the queue `draws`, read front
// first: the first number decides on the offer, and after a refusal the second picks the reaction.
// A test therefore fills `draws` before it sends the offer. A hire shows as a guard item in "main"
// or on the floor, less gold and, for a wild guard, the creature gone.
struct HiringWorld : PeoplesWorld {
  explicit HiringWorld(mobs::test::SettingList settings = {}) : PeoplesWorld({}, std::move(settings)) {
    join_with("elf", {"GAMEelf"});
    ts.teleport("elf", {0.5f, 1, -2});
    ts->set_time_of_day(0.5f);
    // An empty queue yields the lowest value, and a number outside the asked range is clamped into
    // it, so 20 drawn from 1 to 5 becomes 5. The lambda reads `draws` through `this`, so the world
    // has to stay where it was built.
    st().random = [this](int lo, int hi) {
      if (draws.empty()) return lo;
      const int d = draws.front();
      draws.pop_front();
      return std::clamp(d, lo, hi);
    };
  }
  // An offer at a fresh wild elf guard (price 20) wielding `gold`; the guard.
  qv::ObjectHandle offer(const std::string& offer, const std::string& gold = "default:gold_ingot 20") {
    const qv::ObjectHandle g = add(kElfGuard, {1, 1.5f, -2});
    ts.wield("elf", gold);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this method
    // returns a handle.
    EXPECT_TRUE(server().rightclick_object(ts.ref("elf"), g));
    ts.send_fields("elf", kHiringForm, {{"offer", offer}, {"done", "Done"}, {"quit", "true"}});
    return g;
  }
  // Adds up the item over all stacks of "main", so it does not matter how the gold or the guards
  // are split.
  int count_in_main(const std::string& player, const std::string& item) {
    int n = 0;
    for (const auto& s : ts.player(player).inventory().get_list("main")->stacks()) n += s.name == item ? s.count : 0;
    return n;
  }
  // Looks at the hand alone and gives 0 for any other item, which suits offers, as these are paid
  // from the wielded stack.
  int wielded_gold() {
    const qv::ItemStack s = ts.player("elf").get_wielded_item();
    return s.name == "default:gold_ingot" ? s.count : 0;
  }
  std::deque<int> draws;
};

TEST(GuardHiring, TheOfferFormListsOneThenFivesUpToThePrice) {
  // Without an argument the list runs to 50. With 60 it goes on with 55 and 60, and the first
  // entry stays selected.
  EXPECT_EQ(get_hiring_formspec(),
            "size[6,3]label[0.5,0.3;Select the amount of gold you want to offer:]dropdown[0.5,1.1;2;offer;1,5,10,15,"
            "20,25,30,35,40,45,50;1]button_exit[2,2;2,1;done;Done]");
  EXPECT_NE(get_hiring_formspec(60).find(";offer;1,5,10,15,20,25,30,35,40,45,50,55,60;1]"), std::string::npos);
}

TEST(GuardHiring, AcceptanceFollowsTheDrawAgainstTheOffer) {
  struct Case {
    const char* offer;
    int draw;  // of 1..20
    bool hired;
    int gold_left;
  };
  // The guard accepts when the draw does not exceed the offer: 10 takes a draw of 10 and refuses
  // 11. The price paid is the offer, so 20 ingots less 7 leave 13. An offer of 2.5 accepts a draw
  // of 3 and costs 3, leaving 17, while 0.5 is refused even at the lowest draw.
  const Case cases[] = {
      {"20", 20, true, 0},  {"10", 10, true, 10}, {"10", 11, false, 20}, {"1", 1, true, 19},
      {"5", 6, false, 20},  {"5.0", 1, true, 15}, {"0", 1, false, 20},
      // offers the list does not hold count all the same; a fraction of an ingot counts as one
      {"7", 7, true, 13},   {"7", 8, false, 20},  {"2.5", 3, true, 17}, {"0.5", 1, false, 20}, {"-5", 1, false, 20},
  };
  for (const Case& c : cases) {
    HiringWorld w;
    // With a reaction of 1 the guard would leave after a refusal, and the check that a guard not
    // hired still exists would fail. After a hire the 4 stays unused.
    w.draws = {c.draw, 4};  // a refusal draws 4: words only
    const qv::ObjectHandle g = w.offer(c.offer);
    EXPECT_EQ(w.count_in_main("elf", kElfGuard), c.hired ? 1 : 0) << c.offer << "/" << c.draw;
    EXPECT_EQ(w.exists(g), !c.hired) << c.offer << "/" << c.draw;
    EXPECT_EQ(w.wielded_gold(), c.gold_left) << c.offer << "/" << c.draw;
    EXPECT_EQ(w.chat_has("elf", "[NPC] <Elf> Okay, I'll work for you."), c.hired) << c.offer;
  }
  HiringWorld w;
  w.offer("much");
  EXPECT_TRUE(w.chat_has("elf", "Offer must be a number!"));
}

TEST(GuardHiring, TheFiveRefusals) {
  struct Case {
    int draw;
    const char* line;
    bool stays;
    bool attacks;
  };
  const Case cases[] = {
      {1, "[NPC] <Elf> Stop bothering me!", false, false},
      {2, "[NPC] <Elf> Are you mocking me? I don't take kindly to mockers!", true, true},
      {3, "[NPC] <Elf> Ha! That is a fine joke", true, false},
      {4, "[NPC] <Elf> Do you really think I'll work for you for that much?!", true, false},
      {5, "[NPC] <Elf> Do you really think I'll work for you for that much?!", true, false},
  };
  for (const Case& c : cases) {
    HiringWorld w;
    // A draw of 20 against an offer of 1 is a sure refusal, which leaves the second number to pick
    // the reaction.
    w.draws = {20, c.draw};
    const qv::ObjectHandle g = w.offer("1");
    const auto lines = w.ts.chat_lines("elf");
    // Only the beginning of the line is compared, so words that follow it are left open.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(c.line); }))
        << c.draw;
    EXPECT_EQ(w.exists(g), c.stays) << c.draw;
    // After the first reaction the guard is gone, so its handle no longer leads to a creature
    // whose target could be read.
    if (c.stays) {
      EXPECT_EQ(w.mob(g).self.attack == w.ts.ref("elf"), c.attacks) << c.draw;
    }
    EXPECT_EQ(w.wielded_gold(), 20);
  }
}

TEST(GuardHiring, PaymentComesFromTheStackWieldedAtTheOffer) {
  {
    HiringWorld w;
    w.draws = {1};
    const qv::ObjectHandle g = w.add(kElfGuard, {1, 1.5f, -2});
    w.ts.wield("elf", "default:gold_ingot 20");
    ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("elf"), g));
    // The stack is swapped while the form is open. The draw of 1 would accept, but 10 is more than
    // the 9 now in hand, so the guard refuses, stays, and takes nothing.
    w.ts.wield("elf", "default:gold_ingot 9");
    w.ts.send_fields("elf", kHiringForm, {{"offer", "10"}, {"done", "Done"}});
    EXPECT_TRUE(w.chat_has("elf", "[NPC] <Elf> What, you don't have that much money?! Stop wasting my time!"));
    EXPECT_TRUE(w.exists(g));
    EXPECT_EQ(w.wielded_gold(), 9);
  }
  // In creative mode one ingot is enough for an offer of 10, and it is not taken.
  HiringWorld w(mobs::test::SettingList{{"creative_mode", "true"}});
  w.draws = {1};
  w.offer("10", "default:gold_ingot 1");
  EXPECT_EQ(w.count_in_main("elf", kElfGuard), 1);
  EXPECT_EQ(w.wielded_gold(), 1);
}

TEST(GuardHiring, AGuardItemWithoutRoomIsDroppedAtThePlayer) {
  HiringWorld w;
  w.draws = {1};
  qv::InventoryList* main = w.ts.player("elf").inventory().get_list("main");
  // Every slot is occupied, and paying 10 of the 20 wielded ingots still leaves a stack in the
  // hand's slot. No room opens up at any point of the hire.
  for (int i = 0; i < main->size(); ++i) main->set_stack(i, qv::ItemStack("default:gold_ingot", 99));
  w.offer("10", "default:gold_ingot 20");
  EXPECT_EQ(w.count_in_main("elf", kElfGuard), 0);
  EXPECT_EQ(w.items_near(w.ts.player("elf").get_pos()), std::vector<std::string>{kElfGuard});
}

TEST(HiringList, RowsFollowTheRaceAndItsAllies) {
  struct Case {
    std::vector<std::string> privs;
    std::string rows;
  };
  // The number before each name belongs to the people and is not the row's position: Hobbits are 4
  // but stand third in an elf's list. A player without a race gets an empty table.
  const Case cases[] = {
      {{"GAMEelf"}, "1,Elves,2,Men,4,Hobbits,5,Dwarves"},
      {{"GAMEdwarf"}, "1,Elves,2,Men,4,Hobbits,5,Dwarves"},
      {{"GAMEorc"}, "3,Orcs"},
      {{}, ""},
  };
  HiringWorld w;
  int n = 0;
  for (const Case& c : cases) {
    const std::string player = "p" + std::to_string(++n);
    w.join_with(player, c.privs);
    const std::string form = get_hiring_list_formspec(w.server(), player);
    // The closing `;1]` is part of the search, so a surplus row after the expected ones would fail
    // it.
    EXPECT_NE(form.find("table[0.5,1.4;7,3.4;hiring_list;" + c.rows + ";1]"), std::string::npos) << c.rows;
  }
}

TEST(HiringList, SellsTheSelectedRowsGuardForTheListPrice) {
  struct Case {
    const char* price;  // "" for unset
    int gold;
    bool button, hired;
    int gold_left;
  };
  // A price of 0 is a free hire, with gold or without; above a million no price is usable.
  const Case cases[] = {
      {"5", 12, true, true, 7},      {"5", 4, true, false, 4},         {"", 12, false, false, 12},
      {"5.5", 12, false, false, 12}, {"-3", 12, false, false, 12},     {"0", 12, true, true, 12},
      {"0", 0, true, true, 0},       {"1000000", 12, true, false, 12}, {"1000001", 12, false, false, 12}};
  for (const Case& c : cases) {
    HiringWorld w;
    // An empty price leaves the setting untouched, which is the case of no price at all.
    if (*c.price) w.server().settings().set("varn_hiring_gold_price", c.price);
    w.ts.player("elf").inventory().add_item(w.reg(), "main", qv::ItemStack("default:gold_ingot", c.gold));
    ASSERT_TRUE(w.ts.chat("elf", "/hiring"));
    const std::string form = w.last_form("elf", kHiringListForm);
    EXPECT_EQ(form.find("event_hire_by_gold") != std::string::npos, c.button) << c.price;
    EXPECT_NE(form.find("Gold Ingot: " + std::to_string(c.gold)), std::string::npos);
    // Selects the third row, which for an elf is Hobbits, hence `braxmobs:hobbit` below. The hire
    // event that follows names no row, so the selection has to be remembered between the two
    // sends.
    w.ts.send_fields("elf", kHiringListForm, {{"hiring_list", "CHG:3"}});
    // Sent even when the form shows no button. In those cases no guard may come and the gold has
    // to stay, whatever the client submits.
    w.ts.send_fields("elf", kHiringListForm, {{"event_hire_by_gold", ""}});
    EXPECT_EQ(w.count_in_main("elf", "braxmobs:hobbit"), c.hired ? 1 : 0) << c.price << "/" << c.gold;
    EXPECT_EQ(w.count_in_main("elf", "default:gold_ingot"), c.gold_left) << c.price << "/" << c.gold;
    if (c.button) {
      EXPECT_TRUE(w.chat_has("elf", std::string("$chatgui>") + (c.hired ? "Hire success" : "Not enough gold ingot")));
    }
  }
}

// The guard goes into "main" before the price is taken: with "main" full, the slot the gold frees
// comes too late and the guard lies at the player's feet.
TEST(HiringList, TheGuardGoesIntoMainBeforeThePriceIsTaken) {
  HiringWorld w;
  w.server().settings().set("varn_hiring_gold_price", "5");
  qv::InventoryList* main = w.ts.player("elf").inventory().get_list("main");
  for (int i = 0; i < main->size(); ++i) main->set_stack(i, qv::ItemStack("default:dirt", 99));
  // Exactly the price, so that paying empties this slot. The final checks find it free and the
  // guard on the floor all the same.
  main->set_stack(main->size() - 1, qv::ItemStack("default:gold_ingot", 5));
  ASSERT_TRUE(w.ts.chat("elf", "/hiring"));
  w.ts.send_fields("elf", kHiringListForm, {{"hiring_list", "CHG:3"}});
  w.ts.send_fields("elf", kHiringListForm, {{"event_hire_by_gold", ""}});
  EXPECT_EQ(w.count_in_main("elf", "default:gold_ingot"), 0);
  EXPECT_EQ(w.count_in_main("elf", "braxmobs:hobbit"), 0);
  EXPECT_TRUE(main->get_stack(main->size() - 1).empty());
  EXPECT_EQ(w.items_near(w.ts.player("elf").get_pos()), std::vector<std::string>{"braxmobs:hobbit"});
}

}  // namespace
}  // namespace fernholt::braxmobs::test

namespace fernholt::braxmobs::test {
namespace {

TEST(GuardRecords, ThePeoplesCreaturesTakeTheGuardWays) {
  struct Case {
    const char* kind;
    bool item;
  };
  // These are the mod's own kinds, not the test guards. The raiding orc has the guard callbacks
  // but no item of its own, which is why the next test expects another kind's item.
  const Case cases[] = {{"braxmobs:elf", true},         {"braxmobs:dwarf2", true}, {"braxmobs:hobbit1", true},
                        {"braxmobs:rohan_guard", true}, {"braxmobs:orc", true},    {"braxmobs:uruk_hai", true},
                        {"braxmobs:raiding_orc", false}};
  HiringWorld w;
  for (const Case& c : cases) {
    const mobs::MobDefinition* d = mobs::mob_definition(w.server(), c.kind);
    ASSERT_NE(d, nullptr) << c.kind;
    EXPECT_TRUE(d->do_custom && d->on_die && d->on_rightclick) << c.kind;
    EXPECT_EQ(w.reg().is_known(c.kind), c.item) << c.kind;
  }
}

TEST(GuardHiring, AHiredRaidingOrcComesAsAnOrcGuard) {
  HiringWorld w;
  w.join_with("orc", {"GAMEorc"});
  w.ts.teleport("orc", {0.5f, 1, -2});
  w.draws = {1};
  // Done by hand because `offer` is tied to the player "elf" and to the elf test guard. The
  // creature speaks under its own name, Raiding Orc, while the item handed over is the plain
  // orc's.
  const qv::ObjectHandle g = w.add("braxmobs:raiding_orc", {1, 1.5f, -2});
  w.ts.wield("orc", "default:gold_ingot 50");
  ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("orc"), g));
  w.ts.send_fields("orc", kHiringForm, {{"offer", "10"}, {"done", "Done"}});
  EXPECT_TRUE(w.chat_has("orc", "[NPC] <Raiding Orc> Okay, I'll work for you."));
  EXPECT_EQ(w.count_in_main("orc", "braxmobs:orc"), 1);
  EXPECT_FALSE(w.exists(g));
}

}  // namespace
}  // namespace fernholt::braxmobs::test
