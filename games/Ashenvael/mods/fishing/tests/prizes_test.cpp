// The prize tables through the server: which junk rows exist and their shares, the wear of a
// caught item and the treasure announcement.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/fishing/tests/fixture.h"

namespace ashenvael::fishing::test {
namespace {

// Items no mod has registered get no row, and the later starts move down to close the gap. The
// starts show the shares: string holds 1 to 5, the stick 6 to 10, the leggings 11 to 15, the pole
// 16 to 25 and the bronze sword 26 and 27.
TEST(Prizes, JunkRowsAreThePresentItemsWithClosedUpStarts) {
  // A stand-in armour mod with one of its three listed items.
  auto armour = [](qv::ModContext& ctx) { ctx.registry().register_tool("plate_armor:leggings_gold", {}); };
  FishWorld w({}, {{"plate_armor", {}, armour}});
  std::vector<std::pair<std::string, int>> rows;
  for (const JunkRow& r : w.fs().prizes.stuff) rows.emplace_back(r.row.name(), r.start);
  const std::vector<std::pair<std::string, int>> expected = {
      {"farming:string", 1},     {"default:stick", 6},          {"plate_armor:leggings_gold", 11},
      {"fishing:pole_wood", 16}, {"default:sword_bronze", 26},  {"default:sword_mese", 28}};
  ASSERT_FALSE(w.reg().is_known("default:sword_nyan"));
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(w.fs().prizes.treasure.size(), 3u);
  EXPECT_TRUE(w.fs().prizes.true_fish_little.empty());
  EXPECT_TRUE(w.fs().prizes.true_fish_big.empty());
}

TEST(Prizes, EachJunkRowComesUpByItsChance) {
  FishWorld w;
  // Stick covers the draws 1 to 5 and string 6 to 15, so a stick is expected in 5 of 15, a third.
  w.fs().prizes.stuff = {{.row = {"default", "stick", "0", "a Twig."}, .start = 1, .chance = 5},
                         {.row = {"farming", "string", "0", "a String."}, .start = 6, .chance = 10}};
  int sticks = 0;
  const int n = 3000;
  for (int i = 0; i < n; ++i) sticks += get_loot(w.server())->row.item == "stick";
  // The spread of this share over 3000 draws is about 0.009, so 0.03 leaves room for more than
  // three times that.
  EXPECT_NEAR(sticks / double(n), 1.0 / 3, 0.03);
  // With one row left every draw must hit it, so the range of the draw has to follow the table. An
  // empty table gives no loot at all.
  w.fs().prizes.stuff.resize(1);
  EXPECT_EQ(get_loot(w.server())->row.item, "stick");
  w.fs().prizes.stuff.clear();
  EXPECT_FALSE(get_loot(w.server()));
}

// "random" gives multiples of 2000 from 40000 to 58000, ten values in all, so 2000 draws
// practically always meet both ends. "randomtools" runs from 65535 / 15 = 4369 to 65535, and a
// plain number stands for itself.
TEST(Prizes, WearOfCaughtItems) {
  FishWorld w;
  double lo = 1e9, hi = 0, tools_hi = 0;
  for (int i = 0; i < 2000; ++i) {
    const double r = wear_value(w.server(), "random");
    lo = std::min(lo, r);
    hi = std::max(hi, r);
    EXPECT_EQ(std::fmod(r, 2000), 0);
    const double t = wear_value(w.server(), "randomtools");
    EXPECT_GE(t, 4369);
    EXPECT_LE(t, 65535);
    tools_hi = std::max(tools_hi, t);
  }
  EXPECT_EQ(lo, 40000);
  EXPECT_EQ(hi, 58000);
  EXPECT_EQ(tools_hi, 65535) << "the full wear, at r = 29";
  EXPECT_EQ(wear_value(w.server(), "0"), 0);
}

// The catcher gets a text of their own, and every other player one that names the catcher.
TEST(Prizes, ATreasureIsAnnouncedToEverybody) {
  FishWorld w;
  w.join("bob");
  notify(w.server(), "alice", w.fs().prizes.treasure.at(0));
  EXPECT_TRUE(w.said("alice", "You caught the treasure, a mese block.!"));
  EXPECT_TRUE(w.said("bob", "Lucky alice, he caught the treasure, a mese block.!"));
}

TEST(Baits, TheRedrawKeepsChancesWithinRangeAndShowsThemInTheHungerInfo) {
  FishWorld w;
  for (int i = 0; i < 20; ++i) {
    // The redraw is random, so 20 rounds are checked against the range from 15 to 80 for every
    // bait.
    hungry_random(w.server());
    for (const Bait& b : w.fs().baits) {
      EXPECT_GE(b.hungry, 15);
      EXPECT_LE(b.hungry, 80);
    }
  }
  get_hunger_info(w.server(), "alice");
  const auto form = w.ts.forms("alice").back();
  EXPECT_EQ(form.formname, "fishing:material_info");
  // The form has to show the chance of the last redraw, so the expected text is built from the
  // live value.
  EXPECT_NE(form.formspec.find("Chance to fish :" + std::to_string(w.fs().bait("fishing:bait_worm")->hungry) + "%"),
            std::string::npos);
  EXPECT_NE(form.formspec.find("fishing:exoticfish_raw"), std::string::npos);
}

}  // namespace
}  // namespace ashenvael::fishing::test
