// The work table through the server: the shape grid, paying for shapes, refused puts, tool
// repair with the hammer, the dig guard and the shape aliases.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/cravelle/tests/fixture.h"

namespace ashenvael::cravelle::test {
namespace {

// Drives the work table as a player would, through puts, takes, digs and server time, and checks
// the resulting stacks. TableWorld keeps one table at kTable and replaces it between cases, so
// that no stack carries over. Expected grid items are built from shapes(), so a slot number in a
// case table is also an index into that list. The repair and dig tests write stacks straight into
// the table's inventory, which skips the checks a player's put goes through.
constexpr Vec3s kTable{0, 1, 1};

// A furniture world that already has an empty table at kTable. Its accessors look the inventory up
// again on each call, so they remain usable after fresh() has replaced the node.
struct TableWorld : FurnitureWorld {
  TableWorld() { fresh(); }
  // A new empty table in place of the old one (the cases of a table share one world).
  void fresh() {
    // Removing the node first lets the new table run its construction again, and clearing alice's
    // inventory drops what the last case gave or paid out.
    ts->map().remove_node(kTable);
    main().clear();
    EXPECT_TRUE(place("alice", "cravelle:worktable", kTable).ok);
  }
  qv::Inventory& inv() { return meta(kTable).inventory(); }
  std::vector<std::string> grid() {
    std::vector<std::string> out;
    for (const auto& st : inv().get_stacks("forms")) out.push_back(st.to_string());
    return out;
  }
  // Puts the stack in through slot 5 of alice's inventory, so the put callback runs and fills the
  // grid. Writing the input slot directly would leave the grid empty.
  void load(const std::string& stack) {
    give("alice", 5, stack);
    ASSERT_TRUE(put("alice", 5, kTable, "input").ok);
  }
};

// Each slot shows yield times block count, capped at 99. With 10 blocks the first slot would be
// 160 and shows 99, while the third is 8 * 10 = 80.
TEST(Worktable, GridFollowsTheInputCount) {
  struct Case {
    int blocks;
    std::vector<int> counts;
  } cases[] = {
      {1, {16, 16, 8, 8, 4, 4, 2, 2, 2, 1, 1, 1}},
      {10, {99, 99, 80, 80, 40, 40, 20, 20, 20, 10, 10, 10}},
      {99, {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99}},
  };
  TableWorld w;
  for (const Case& c : cases) {
    w.fresh();
    w.load("default:stone " + std::to_string(c.blocks));
    const auto grid = w.grid();
    ASSERT_EQ(grid.size(), 12u);
    for (size_t i = 0; i < grid.size(); ++i)
      EXPECT_EQ(grid[i], qv::ItemStack("default:stone_" + std::string(shapes()[i].name), c.counts[i]).to_string())
          << c.blocks;
  }
}

// Slot 6 yields 2 per block, so 3 shapes cost 2 of 3 blocks and leave 1. Slot 0 yields 16, so 99
// shapes cost 7 blocks and leave 92. Slot 10 yields 1, so 99 shapes use up the whole stack.
TEST(Worktable, TakingShapesPaysWithBlocksRoundedUp) {
  struct Case {
    int blocks;
    int slot;
    int take;
    int left;
  } cases[] = {{3, 6, 3, 1}, {99, 0, 99, 92}, {99, 10, 99, 0}, {1, 6, 2, 0}};
  TableWorld w;
  for (const Case& c : cases) {
    w.fresh();
    w.load("default:stone " + std::to_string(c.blocks));
    ASSERT_TRUE(w.take("alice", kTable, "forms", c.slot, 10, c.take).ok);
    EXPECT_EQ(w.main().get_stack(10).to_string(),
              qv::ItemStack("default:stone_" + std::string(shapes()[static_cast<size_t>(c.slot)].name), c.take).to_string());
    EXPECT_EQ(w.inv().get_stack("input", 0).count, c.left) << c.blocks << " " << c.take;
    if (c.left == 0) {
      EXPECT_TRUE(w.inv().is_empty("forms"));
    } else {
      // The grid is rebuilt from the blocks left, not reduced by the amount taken: after 3 of slot
      // 6 with 1 block left, the slot holds 2.
      EXPECT_EQ(w.inv().get_stack("forms", c.slot).count,
                std::min(99, c.left * shapes()[static_cast<size_t>(c.slot)].yield));
    }
  }
}

TEST(Worktable, TakingTheInputClearsTheGrid) {
  TableWorld w;
  w.load("default:wood 4");
  ASSERT_TRUE(w.take("alice", kTable, "input", 0, 9).ok);
  EXPECT_TRUE(w.inv().is_empty("forms"));
  EXPECT_EQ(w.main().get_stack(9).to_string(), "default:wood 4");
}

// Tools are accepted only when worn, and the hammer only in its own slot even when worn. Shapes
// cannot be cut again, and nothing can be put into the grid.
TEST(Worktable, RefusedPuts) {
  struct Case {
    const char* item;
    const char* list;
    bool accepted;
  } cases[] = {
      {"default:dirt", "input", false},           {"default:stone_slab", "input", false},
      {"stairs:stair_wood", "input", false},      {"cravelle:wood_tile 5", "input", true},
      {"default:pick_steel", "tool", false},      {"default:pick_steel 1 300", "tool", true},
      {"cravelle:hammer 1 300", "tool", false},   {"cravelle:hammer 1 300", "hammer", true},
      {"default:pick_steel 1 300", "hammer", false}, {"default:stone", "forms", false},
  };
  TableWorld w;
  for (const Case& c : cases) {
    w.fresh();
    w.give("alice", 5, c.item);
    EXPECT_EQ(w.put("alice", 5, kTable, c.list).ok, c.accepted) << c.item << " into " << c.list;
  }
}

TEST(Worktable, MovesBetweenItsListsAreRefused) {
  TableWorld w;
  w.load("default:stone 2");
  EXPECT_FALSE(w.move("alice", kTable, "forms", 0, 1).ok);
  EXPECT_FALSE(w.ts->inventory_move(w.ts.ref("alice"), qv::InventoryLocation::node(kTable), "input", 0,
                                    qv::InventoryLocation::node(kTable), "tool", 0, 1)
                   .ok);
}

TEST(Worktable, ATakeNeedsRoomForOneShape) {
  TableWorld w;
  w.load("default:stone 2");
  // All 32 slots hold full stacks of another item, so not even one shape fits. The refusal must
  // leave the input unpaid.
  for (int i = 0; i < 32; ++i) w.give("alice", i, "default:dirt 99");
  EXPECT_FALSE(w.take("alice", kTable, "forms", 0, 0).ok);
  EXPECT_EQ(w.inv().get_stack("input", 0).count, 2);
}

TEST(Worktable, TheHammerRepairsEveryThreeSecondsAndBreaksOnItsEightySecondStep) {
  TableWorld w;
  w.inv().set_stack("tool", 0, qv::ItemStack("default:pick_steel", 1, 1300));
  w.inv().set_stack("hammer", 0, qv::ItemStack("cravelle:hammer", 1, 0));
  // Slightly more than one interval, so exactly one step has run and the later waits keep a small
  // margin.
  w.ts.step(3.05);
  EXPECT_EQ(w.inv().get_stack("tool", 0).wear, 800);
  EXPECT_EQ(w.inv().get_stack("hammer", 0).wear, 800);
  w.ts.step(6);
  EXPECT_EQ(w.inv().get_stack("tool", 0).wear, 0);  // 300 left went to 0, still wearing the hammer
  EXPECT_EQ(w.inv().get_stack("hammer", 0).wear, 2400);
  w.ts.step(6);
  EXPECT_EQ(w.inv().get_stack("hammer", 0).wear, 2400);  // a tool at 0 is not repaired
  // Eighty steps done: the 81st still leaves the hammer, the 82nd breaks it and still repairs.
  w.inv().set_stack("tool", 0, qv::ItemStack("default:axe_steel", 1, 5000));
  // 80 * 800 is 64000. One more step gives 64800, which still fits below the wear limit of 65535,
  // and the next would give 65600, so the hammer breaks.
  w.inv().set_stack("hammer", 0, qv::ItemStack("cravelle:hammer", 1, 80 * 800));
  w.ts.step(3);
  EXPECT_EQ(w.inv().get_stack("hammer", 0).wear, 81 * 800);
  w.ts.step(3);
  EXPECT_TRUE(w.inv().is_empty("hammer"));
  EXPECT_EQ(w.inv().get_stack("tool", 0).wear, 4000);
  w.ts.step(3);
  EXPECT_EQ(w.inv().get_stack("tool", 0).wear, 4000);
}

TEST(Worktable, DugOnlyWhenInputToolAndHammerAreEmpty) {
  TableWorld w;
  for (const char* list : {"input", "tool", "hammer", ""}) {
    w.fresh();
    // The hammer is written directly, since a put would refuse it in the input and tool slots. The
    // empty list name stands for the case with nothing stored.
    if (*list) w.inv().set_stack(list, 0, qv::ItemStack("cravelle:hammer", 1, 10));
    w.ts.wield("alice", "default:axe_steel");
    w.ts.punch_node("alice", kTable);
    w.ts.step(3);
    // Only the empty table may be dug.
    EXPECT_EQ(w.ts.dig("alice", kTable).ok, !*list) << list;
  }
}

TEST(Worktable, ShapeNodesAndAliases) {
  FurnitureWorld w;
  // Alias names put the shape before the block, while node names put it after.
  EXPECT_EQ(w.reg().resolve_alias("cravelle:stair_glass"), "default:glass_stair");
  EXPECT_EQ(w.reg().resolve_alias("cravelle:slab_stone"), "default:stone_slab");
  const qv::NodeDef* slab = w.reg().node_def("default:stone_slab");
  ASSERT_NE(slab, nullptr);
  EXPECT_EQ(slab->description, "Stone Slab");
  EXPECT_EQ(slab->drawtype, "nodebox");
  EXPECT_EQ(slab->groups.count("stone"), 0u);
  EXPECT_EQ(slab->groups.at("not_in_creative_inventory"), 1);
  const qv::NodeDef* nano = w.reg().node_def("default:wood_nanoslab");
  ASSERT_NE(nano, nullptr);
  EXPECT_EQ(nano->description, "Wooden Planks Nanoslab");
  EXPECT_EQ(nano->groups.count("wood"), 0u);
  ASSERT_NE(w.reg().node_def("cravelle:wood_tile_innerstair"), nullptr);
  int shape_nodes = 0;
  for (const std::string& block : cuttable_blocks())
    for (const Shape& s : shapes()) shape_nodes += w.reg().node_def(block + "_" + s.name) != nullptr;
  // 42 blocks times 12 shapes. A block missing from the registry would lower the sum by 12.
  EXPECT_EQ(shape_nodes, 504);
}

}  // namespace
}  // namespace ashenvael::cravelle::test
