// The furnace cooks by the cooking and fuel recipes on its timer and swaps its node.
#include <gtest/gtest.h>

#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::default_::test {
namespace {

// Runs a furnace node through its life: filling, cooking, burning out and being dug. This function
// gives the world a small mod whose recipe cooks cobble in 3 s and whose coal burns for 40 s, and
// the step lengths in the tests are worked out from these two numbers. Items go in through the
// same inventory move a player makes, so the furnace's own rules can refuse them. After that the
// tests step the server and read the node's name, lists and infotext.
void recipes(qv::ModContext& ctx) {
  auto& crafts = ctx.server().crafts();
  crafts.register_craft({.type = qv::CraftType::Cooking, .output = "default:stone", .input = "default:cobble",
                         .cooktime = 3},
                        "recipes");
  crafts.register_craft({.type = qv::CraftType::Fuel, .input = "default:coal_lump", .burntime = 40}, "recipes");
}

class Furnace : public ::testing::Test {
 protected:
  Furnace() : w({{"recipes", {}, recipes}}) {
    w.join_near_origin();
    // The tests expect the lists, form and infotext to exist as soon as the node is set, with no
    // step in between.
    w.ts->set_node(kPos, {"default:furnace", 0, 0});
  }
  // Looks the metadata up anew on each call, so there must be a node with metadata at kPos. Once
  // the furnace is dug, the test reads the player's inventory instead.
  qv::NodeMeta& meta() { return *w.ts->map().meta(kPos); }
  qv::Inventory& inv() { return meta().inventory(); }
  // Puts a stack into a list through the player's inventory move.
  qv::ActionResult put(const std::string& list, const std::string& item) {
    auto& p = w.ts.player("alice");
    // Overwrites slot 0 on each call, so an item left there by a refused move does not get in the
    // way of the next one.
    p.inventory().set_stack("main", 0, qv::ItemStack::from_string(w.reg(), item));
    // The last 0 is the count and moves the whole stack: a stack of 2 coal lumps arrives as 2.
    return w.ts->inventory_move(p.ref(), qv::InventoryLocation::player("alice"), "main", 0,
                                qv::InventoryLocation::node(kPos), list, 0, 0);
  }
  static constexpr Vec3s kPos{1, 1, 0};
  World w;
};

TEST_F(Furnace, StartsEmptyWithItsLists) {
  EXPECT_EQ(inv().get_size("src"), 1);
  EXPECT_EQ(inv().get_size("fuel"), 1);
  EXPECT_EQ(inv().get_size("dst"), 4);
  EXPECT_EQ(meta().get_string("infotext"), "Furnace is empty");
  EXPECT_NE(meta().get_string("formspec").find("list[context;fuel;"), std::string::npos);
}

TEST_F(Furnace, AcceptsOnlyFuelInTheFuelSlotAndNothingInTheOutput) {
  EXPECT_TRUE(put("fuel", "default:coal_lump 2").ok);
  EXPECT_EQ(inv().get_stack("fuel", 0).to_string(), "default:coal_lump 2");
  // The coal must neither be replaced by the dirt nor change places with it, so the slot is
  // checked and not the result of the move.
  put("fuel", "default:dirt");
  EXPECT_EQ(inv().get_stack("fuel", 0).to_string(), "default:coal_lump 2");
  put("dst", "default:dirt");
  EXPECT_TRUE(inv().is_empty("dst"));
}

TEST_F(Furnace, CooksSwapsAndKeepsContentsUntilDone) {
  put("src", "default:cobble 3");
  put("fuel", "default:coal_lump");
  // At 3 s an item, 4 s finish one stone and leave the second cobble partly cooked.
  w.ts.step(4, 0.5f);
  EXPECT_EQ(w.ts.node(kPos), "default:furnace_active");
  EXPECT_EQ(inv().get_stack("dst", 0).to_string(), "default:stone");
  EXPECT_NE(meta().get_string("infotext").find("Furnace active"), std::string::npos);
  EXPECT_FALSE(w.ts.dig("alice", kPos).ok);  // not empty
  // Now 14 s have passed and three cobbles need 9 s, while the coal still has 26 s to burn.
  w.ts.step(10, 0.5f);
  EXPECT_EQ(inv().get_stack("dst", 0).to_string(), "default:stone 3");
  EXPECT_TRUE(inv().is_empty("src"));
  // The fire burns on until its fuel is spent, then goes out.
  EXPECT_EQ(w.ts.node(kPos), "default:furnace_active");
  // This brings the total to 44 s, past the 40 s of the single coal lump.
  w.ts.step(30, 0.5f);
  EXPECT_EQ(w.ts.node(kPos), "default:furnace");
  // The text says empty although three stones still lie in dst, and these are what makes the next
  // dig fail.
  EXPECT_EQ(meta().get_string("infotext"), "Furnace is empty");
  EXPECT_FALSE(w.ts.dig("alice", kPos).ok);
  inv().set_stack("dst", 0, {});
  w.ts.wield("alice", "default:pick_stone");
  ASSERT_TRUE(w.ts.dig("alice", kPos).ok);
  EXPECT_EQ(w.ts.player("alice").inventory().get_list("main")->count_item("default:furnace"), 1);
}

TEST_F(Furnace, CatchesUpOnALongElapsedTime) {
  put("src", "default:cobble 10");
  put("fuel", "default:coal_lump");
  // One timer run covering 31 s, as after its block was away.
  w.ts->map().set_timer(kPos, 1, 0);
  w.ts.step(0.1f, 0.1f);
  // With 30.95 s of 31 s already elapsed, the next 0.1 s step sets the timer off. Ten cobbles need
  // 10 × 3 = 30 s, which fits both into that run and into the coal's 40 s.
  w.ts->map().set_timer(kPos, 31, 30.95f);
  w.ts.step(0.1f, 0.1f);
  EXPECT_EQ(inv().get_stack("dst", 0).count, 10);
}

// Without fuel the node must not turn into its active form, even though there is something to
// cook.
TEST_F(Furnace, OutOfFuelSaysSo) {
  put("src", "default:cobble");
  w.ts.step(2, 0.5f);
  EXPECT_EQ(w.ts.node(kPos), "default:furnace");
  EXPECT_NE(meta().get_string("infotext").find("out of fuel"), std::string::npos);
}

}  // namespace
}  // namespace ashenvael::default_::test
