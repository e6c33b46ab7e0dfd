// From bare hands to a stone pick and a furnace, as a new player goes: dig a tree, craft
// planks, sticks and a wooden pick, mine stone, craft a stone pick and a furnace, and smelt an
// iron lump with coal. Every step is a player action: digging, moving items into the craft
// grid, crafting, placing, moving items into the furnace and waiting.
#include <gtest/gtest.h>

#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::default_::test {
namespace {

using qv::InventoryLocation;

class BareHands : public ::testing::Test {
 protected:
  BareHands() {
    w.join_near_origin("alice");
    // A stone floor with one coal and one iron ore, and a tree trunk standing on it.
    w.ts.set_layers({-1, 0, -3},
                    {"ssss\n"
                     "scis\n"
                     "ssss\n"
                     "ssss",
                     "....\n"
                     "....\n"
                     "....\n"
                     ".t.."},
                    {{'s', "default:stone"},
                     {'c', "default:stone_with_coal"},
                     {'i', "default:stone_with_iron"},
                     {'t', "default:tree"}});
  }
  qv::PlayerObject& alice() { return w.ts.player("alice"); }
  qv::InventoryList& main() { return *alice().inventory().get_list("main"); }
  int count(const char* item) { return main().count_item(item); }
  int slot_of(const std::string& item) {
    for (int i = 0; i < main().size(); ++i)
      if (main().get_stack(i).name == item) return i;
    return -1;
  }
  void wield(const std::string& item) {
    const int slot = slot_of(item);
    ASSERT_GE(slot, 0) << item;
    alice().set_wield_index(slot);
  }
  // Lays one item from "main" into each named cell of the 3×3 grid (row by row), then crafts.
  void craft(const std::vector<std::string>& cells, const std::string& expect) {
    for (size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].empty()) continue;
      const int from = slot_of(cells[i]);
      ASSERT_GE(from, 0) << "no " << cells[i];
      ASSERT_TRUE(w.ts->inventory_move(alice().ref(), InventoryLocation::current_player(), "main", from,
                                       InventoryLocation::current_player(), "craft", static_cast<int>(i), 1)
                      .ok);
    }
    EXPECT_EQ(w.ts->craft_preview(alice().ref()).to_string(), expect);
    ASSERT_TRUE(w.ts.craft("alice").ok) << expect;
    EXPECT_TRUE(alice().inventory().is_empty("craft"));
  }
  void to_furnace(Vec3s pos, const char* item, const char* list) {
    const int from = slot_of(item);
    ASSERT_GE(from, 0) << item;
    ASSERT_TRUE(w.ts->inventory_move(alice().ref(), InventoryLocation::current_player(), "main", from,
                                     InventoryLocation::node(pos), list, 0, 1)
                    .ok);
  }
  World w;
};

TEST_F(BareHands, ToAStonePickAndAFurnace) {
  ASSERT_TRUE(alice().inventory().is_empty("main"));
  const std::string W = "default:wood", S = "default:stick", C = "default:cobble";

  // A trunk comes off by hand; stone does not.
  EXPECT_FALSE(w.ts.dig("alice", {0, 0, -3}).ok);
  ASSERT_TRUE(w.ts.dig("alice", {0, 1, 0}).ok);
  ASSERT_EQ(count("default:tree"), 1);

  craft({"", "", "", "", "default:tree"}, "default:wood 4");
  craft({W}, "default:stick 4");
  craft({W, W, W, "", S, "", "", S, ""}, "default:pick_wood");
  EXPECT_EQ(count("default:wood"), 0);
  EXPECT_EQ(count("default:stick"), 2);

  // The wooden pick mines stone but not iron ore.
  wield("default:pick_wood");
  EXPECT_FALSE(w.ts.dig("alice", {1, 0, -2}).ok);
  for (Vec3s p : {Vec3s{-1, 0, -3}, Vec3s{0, 0, -3}, Vec3s{1, 0, -3}}) ASSERT_TRUE(w.ts.dig("alice", p).ok);
  ASSERT_EQ(count("default:cobble"), 3);
  EXPECT_GT(alice().get_wielded_item().wear, 0);

  craft({C, C, C, "", S, "", "", S, ""}, "default:pick_stone");
  wield("default:pick_stone");
  for (Vec3s p : {Vec3s{2, 0, -3}, Vec3s{-1, 0, -2}, Vec3s{2, 0, -2}, Vec3s{-1, 0, -1}, Vec3s{0, 0, -1},
                  Vec3s{1, 0, -1}, Vec3s{2, 0, -1}, Vec3s{-1, 0, 0}})
    ASSERT_TRUE(w.ts.dig("alice", p).ok) << p.x << "," << p.z;
  ASSERT_TRUE(w.ts.dig("alice", {0, 0, -2}).ok);  // coal ore
  ASSERT_TRUE(w.ts.dig("alice", {1, 0, -2}).ok);  // iron ore
  ASSERT_EQ(count("default:cobble"), 8);
  ASSERT_EQ(count("default:coal_lump"), 1);
  ASSERT_EQ(count("default:iron_lump"), 1);

  craft({C, C, C, C, "", C, C, C, C}, "default:furnace");
  wield("default:furnace");
  const Vec3s furnace{2, 1, 0};
  ASSERT_TRUE(w.ts.place("alice", {2, 0, 0}, furnace).ok);
  ASSERT_EQ(w.ts.node(furnace), "default:furnace");

  to_furnace(furnace, "default:iron_lump", "src");
  to_furnace(furnace, "default:coal_lump", "fuel");
  w.ts.step(5, 0.5f);
  const qv::Inventory& inv = w.ts->map().meta(furnace)->inventory();
  ASSERT_EQ(inv.get_stack("dst", 0).to_string(), "default:steel_ingot");
  ASSERT_TRUE(w.ts->inventory_move(alice().ref(), InventoryLocation::node(furnace), "dst", 0,
                                   InventoryLocation::current_player(), "main", 20, 0)
                  .ok);
  EXPECT_EQ(count("default:steel_ingot"), 1);
  EXPECT_EQ(count("default:pick_stone"), 1);
}

// Every recipe of the mod names registered items: the craft registry dropped none.
TEST_F(BareHands, NoRecipeNamesAnUnknownItem) {
  for (const std::string& line : w.ts.log_lines()) EXPECT_EQ(line.find("unknown"), std::string::npos) << line;
}

}  // namespace
}  // namespace ashenvael::default_::test
