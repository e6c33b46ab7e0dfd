/*
 * Checks how takes, puts and moves on a detached inventory follow the counts that its allow
 * callbacks answer. The tests create an inventory with callbacks, act on it through detached_take,
 * detached_put and detached_move, and compare the answer with what the slots then hold. The on
 * callbacks record what was carried out.
 */
#include "engine/inventory/detached.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class DetachedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reg.set_current_mod("m");
    ASSERT_TRUE(reg.register_craftitem("m:coal", {}));
    ASSERT_TRUE(reg.register_craftitem("m:iron", {}));
  }
  // These callbacks never touch the server, so any reference serves.
  Server& server() { return *reinterpret_cast<Server*>(&server_storage_); }

  Registry reg;
  DetachedInventories all;
  alignas(16) unsigned char server_storage_[16] = {};
  ObjectHandle ann{1, 1};
};

// An allow_take answer of -1 hands out the 10 asked for without lowering the slot, and on_take is
// still told "m:coal 10".
TEST_F(DetachedTest, EndlessTakeLeavesTheSlotFull) {
  std::vector<std::string> taken;
  DetachedInventory& creative = all.create(
      "creative",
      {.allow_take = [](Server&, const InventoryAction&, ObjectHandle) { return -1; },
       .on_take = [&](Server&, const InventoryAction& a, ObjectHandle) { taken.push_back(a.stack.to_string()); }});
  creative.inventory.set_size("main", 2);
  creative.inventory.set_stack("main", 0, ItemStack("m:coal", 99));
  auto r = detached_take(server(), reg, creative, ann, "ann", "main", 0, 10);
  ASSERT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(r.stack.to_string(), "m:coal 10");
  EXPECT_EQ(creative.inventory.get_stack("main", 0).count, 99);
  EXPECT_EQ(taken, std::vector<std::string>{"m:coal 10"});
}

// With 20 in the slot, an answer of 5 to a request for 10 gives 5 and leaves 15, while an answer
// of 30 gives no more than the 10 asked for. The last case asks for 0, which stands for the whole
// stack.
TEST_F(DetachedTest, AllowCountsLimitOrRefuse) {
  struct Case {
    int allowed;
    int asked;
    bool ok;
    int got;
    int left_in_slot;
  } cases[] = {{5, 10, true, 5, 15}, {0, 10, false, 0, 20}, {30, 10, true, 10, 10}, {-1, 0, true, 20, 20}};
  for (const auto& c : cases) {
    // The same name is created again in each round, and the results hold only if the new callback
    // takes the place of the last one.
    DetachedInventory& d =
        all.create("table", {.allow_take = [&](Server&, const InventoryAction&, ObjectHandle) { return c.allowed; }});
    d.inventory.set_size("main", 1);
    d.inventory.set_stack("main", 0, ItemStack("m:coal", 20));
    auto r = detached_take(server(), reg, d, ann, "ann", "main", 0, c.asked);
    EXPECT_EQ(r.ok, c.ok) << c.allowed;
    EXPECT_EQ(r.stack.count, c.got) << c.allowed;
    EXPECT_EQ(d.inventory.get_stack("main", 0).count, c.left_in_slot) << c.allowed;
  }
}

TEST_F(DetachedTest, PutAndMoveThroughCallbacks) {
  int puts = 0, moves = 0;
  DetachedInventory& d = all.create(
      "bag",
      {.allow_move = [](Server&, const InventoryAction& a, ObjectHandle) { return a.to_list == "locked" ? 0 : a.count; },
       .allow_put = [](Server&, const InventoryAction& a, ObjectHandle) { return a.stack.name == "m:iron" ? 0 : 3; },
       .on_move = [&](Server&, const InventoryAction& a, ObjectHandle) { moves += a.count; },
       .on_put = [&](Server&, const InventoryAction& a, ObjectHandle) { puts += a.count; }},
      "ann");
  d.inventory.set_size("main", 2);
  d.inventory.set_size("locked", 1);

  auto put = detached_put(server(), reg, d, ann, "ann", "main", 0, ItemStack("m:coal", 5));
  ASSERT_TRUE(put.ok);
  EXPECT_EQ(put.count, 3);
  EXPECT_EQ(put.stack.to_string(), "m:coal 2") << "the player keeps what was not allowed";
  EXPECT_FALSE(detached_put(server(), reg, d, ann, "ann", "main", 1, ItemStack("m:iron")).ok);
  // Coal would pass allow_put, so this refusal comes from the owner name given to create.
  EXPECT_FALSE(detached_put(server(), reg, d, {2, 1}, "bob", "main", 1, ItemStack("m:coal")).ok) << "ann's only";

  EXPECT_FALSE(detached_move(server(), reg, d, ann, "ann", "main", 0, "locked", 0, 0).ok);
  auto mv = detached_move(server(), reg, d, ann, "ann", "main", 0, "main", 1, 2);
  ASSERT_TRUE(mv.ok) << mv.reason;
  EXPECT_EQ(d.inventory.get_stack("main", 1).to_string(), "m:coal 2");
  // Only what was carried out is counted: 3 of the 5 coal offered, and nothing for the refused
  // puts.
  EXPECT_EQ(puts, 3);
  EXPECT_EQ(moves, 2);

  EXPECT_TRUE(all.remove("bag"));
  EXPECT_EQ(all.get("bag"), nullptr);
  EXPECT_FALSE(all.remove("bag"));
}

}  // namespace
}  // namespace qv
