// Wool: dyeing any wool, its stairs and slabs, and the old names.
#include "games/Fernholt/mods/wool/wool.h"

#include "engine/craft/craft.h"
#include "games/Fernholt/mods/default/tests/fixture.h"
#include "games/Fernholt/mods/dye/dye.h"
#include "games/Fernholt/mods/flowers/flowers.h"
#include "games/Fernholt/mods/stairs/stairs.h"

namespace fernholt::wool {
namespace {

using qv::ItemStack;

// The tests here share one world, built once for the suite, so a node or player that one test adds
// is still there for the next. They check crafting through craft(), names through the registry,
// and slab placing through a player in the world.
class Wool : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Stairs stands ahead of wool, whose init calls it for each colour. Dye and flowers supply the
    // items used in the recipes below.
    world_ = new default_::test::World({{"stairs", {}, stairs::init},
                                        {"dye", {}, dye::init},
                                        {"wool", {}, init},
                                        {"flowers", {}, flowers::init}});
  }
  static void TearDownTestSuite() {
    delete world_;
    // Cleared so that nothing can reach the deleted world through the pointer.
    world_ = nullptr;
  }
  static inline default_::test::World* world_ = nullptr;
  qv::Server& s() { return world_->server(); }
  // The craft result of a 3×3 grid of item strings ("" empty), "" when nothing.
  std::string craft(const std::vector<std::string>& cells) {
    // The grid has nine cells, filled row by row, and a shorter list leaves the rest empty.
    // Callers must pass no more than nine strings, as the loop below doesn't check.
    std::vector<ItemStack> grid(9);
    for (size_t i = 0; i < cells.size(); ++i)
      if (!cells[i].empty()) grid[i] = ItemStack(cells[i], 1);
    auto r = s().crafts().get_craft_result(s().registry(), qv::CraftMethod::Normal, 3, grid);
    // A single item prints without a count, as "wool:blue", and a larger stack with one, as
    // "dye:black 4".
    return r.ok ? r.output.to_string() : "";
  }
};

TEST_F(Wool, AnyWoolTakesTheDyesColourButWhiteHasNoDye) {
  EXPECT_EQ(craft({"wool:white", "dye:blue"}), "wool:blue");
  EXPECT_EQ(craft({"wool:red", "dye:blue"}), "wool:blue");
  EXPECT_EQ(craft({"wool:blue", "dye:black"}), "wool:black");
  EXPECT_EQ(craft({"wool:red", "dye:pink"}), "wool:pink");
  EXPECT_EQ(craft({"wool:red", "dye:white"}), "");
  EXPECT_EQ(craft({"stairs:slab_woolred", "dye:blue"}), "") << "pieces are no wool";
  EXPECT_EQ(s().registry().node_def("wool:dark_grey")->description, "Dark Grey Wool");
}

TEST_F(Wool, SixRedWoolMakeFourStairs) {
  const std::string R = "wool:red";
  // The rows read R, RR, RRR: six blocks in the shape of a staircase.
  EXPECT_EQ(craft({R, "", "", R, R, "", R, R, R}), "stairs:stair_woolred 4");
  EXPECT_EQ(craft({R, R, R}), "stairs:slab_woolred 6");
  const qv::NodeDef* stair = s().registry().node_def("stairs:stair_wooldark_green");
  ASSERT_TRUE(stair);
  EXPECT_EQ(stair->description, "Dark Green Wool Stair");
  // Without the "wool" group a stair can't be dyed like a block.
  EXPECT_EQ(stair->groups.count("wool"), 0u);
  EXPECT_EQ(stair->sounds.at("footstep").name, "default_wood_footstep");
}

TEST_F(Wool, OldNamesAndDyesFromFlowersAndCoal) {
  EXPECT_EQ(s().registry().resolve_alias("wool:gold"), "wool:yellow");
  EXPECT_EQ(s().registry().resolve_alias("wool:dark_blue"), "wool:blue");
  EXPECT_EQ(craft({"default:coal_lump"}), "dye:black 4");
  EXPECT_EQ(craft({"flowers:geranium"}), "dye:blue 4");
  EXPECT_EQ(craft({"flowers:dandelion_white"}), "dye:white 4");
  for (const char* d : {"black", "blue", "brown", "green", "grey", "pink", "red", "white", "yellow"})
    EXPECT_TRUE(s().registry().item(std::string("dye:") + d)) << d;
}

TEST_F(Wool, ASlabOnALikeSlabBecomesTheBlock) {
  auto& ts = world_->ts;
  ts.join("alice");
  ts.teleport("alice", {0.5f, 1, -2});
  // The lower slab is set straight into the map, so only the second one goes through the placing
  // code.
  ts->set_node({0, 0, 0}, {"stairs:slab_woolred", 0, 0});
  ts.wield("alice", "stairs:slab_woolred 3");
  ASSERT_TRUE(ts.place("alice", {0, 0, 0}, {0, 1, 0}).ok);
  EXPECT_EQ(ts.node({0, 0, 0}), "wool:red");
  // Joining the slabs uses up one of the three held.
  EXPECT_EQ(ts.player("alice").get_wielded_item().count, 2);
}

}  // namespace
}  // namespace fernholt::wool
