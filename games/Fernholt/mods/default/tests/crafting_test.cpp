// Every base recipe crafted from its own grid (rebuilt from the recipe tables), tool repair, cook
// and burn times.
#include <gtest/gtest.h>

#include "games/Fernholt/mods/default/recipes.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::default_::test {
namespace {

using recipes::output_of;
using Rows = std::vector<std::vector<std::string>>;

// The wooden fence and ladder of the building-blocks mod, which the old names resolve to.
qv::ModSpec building_blocks_stand_in() {
  return {"braxblocks", {}, [](qv::ModContext& ctx) {
            for (const char* name : {"braxblocks:fence_wood", "braxblocks:ladder_wood"}) {
              ctx.server().registry().register_node(name, qv::NodeDef{});
            }
            // Recipes whose output still has an old name thus produce the new node, and expected()
            // follows the same aliases when it builds the string to compare with.
            ctx.server().registry().register_alias("default:fence_wood", "braxblocks:fence_wood");
            ctx.server().registry().register_alias("default:ladder", "braxblocks:ladder_wood");
          }};
}

// Crafts directly against the server's recipe registry, with no player or inventory involved.
// craft() lays out a grid and returns the output as a string, expected() builds the string it
// should equal, and time_of() asks for cooking or burning times.
class Crafting : public ::testing::Test {
 protected:
  Crafting() : world({building_blocks_stand_in()}) {}

  // A concrete item for each ingredient: a member stands in for a group.
  static std::string concrete(const std::string& ingredient, const std::string& stone) {
    // The stone is a parameter so that one group:stone recipe can be tried with several members.
    // Names that are not one of these three groups pass through unchanged.
    if (ingredient == "group:wood") return "default:junglewood";
    if (ingredient == "group:stick") return "default:stick";
    if (ingredient == "group:stone") return stone;
    return ingredient;
  }
  // The rows placed in the bottom-right corner of the 3 × 3 grid, so a small shape is off the origin.
  std::string craft(const Rows& rows, const std::string& stone = "default:cobble") {
    std::vector<qv::ItemStack> grid(9);
    // A shape may have at most three rows and three columns, because these unsigned subtractions
    // would wrap around otherwise. A single cell gets top 2 and left 2 and so lands in slot 8; a
    // fence of two rows of three gets top 1 and left 0.
    const size_t top = 3 - rows.size();
    for (size_t r = 0; r < rows.size(); ++r) {
      const size_t left = 3 - rows[r].size();
      for (size_t c = 0; c < rows[r].size(); ++c)
        if (!rows[r][c].empty()) grid[(top + r) * 3 + left + c] = qv::ItemStack(concrete(rows[r][c], stone));
    }
    auto res = world.server().crafts().get_craft_result(world.reg(), qv::CraftMethod::Normal, 3, grid);
    // A failed craft gives an empty string, which shows up as a mismatch against the expected
    // item.
    return res.ok ? res.output.to_string() : "";
  }
  std::string expected(const char* item, int count) {
    return output_of(world.reg().resolve_alias(item).c_str(), count);
  }
  // Returns 0 when no recipe matches, so a 0 in the tables below means the item cannot be cooked
  // or burnt.
  float time_of(const std::string& item, qv::CraftMethod m) {
    auto res = world.server().crafts().get_craft_result(world.reg(), m, 1, {qv::ItemStack(item)});
    return res.ok ? res.time : 0;
  }
  World world;
};

TEST_F(Crafting, EveryRecipeCraftsFromItsOwnGrid) {
  for (const auto& r : recipes::kShaped)
    EXPECT_EQ(craft(recipes::grid_of(r.shape)), expected(r.output, r.count)) << r.shape;
  // Every kind is crafted from every material, twice. The choice of stone matters only where the
  // ingredient is group:stone; the other tools must come out the same both times.
  for (const auto& k : recipes::kToolKinds)
    for (const auto& m : recipes::kToolMaterials)
      for (const char* stone : {"default:cobble", "default:desert_stone"})
        EXPECT_EQ(craft(recipes::grid_of(k.shape, m.ingredient), stone),
                  std::string("default:") + k.name + "_" + m.suffix)
            << k.name << " " << m.suffix << " " << stone;
  for (const auto& b : recipes::kStorageBlocks) {
    // Nine items make the block, and the block alone in the grid gives the nine items back.
    EXPECT_EQ(craft(Rows(3, std::vector<std::string>(3, b.item))), b.block);
    EXPECT_EQ(craft({{b.block}}), output_of(b.item, 9));
  }
  // A side of 2 fills slots 4, 5, 7 and 8, the lower right corner of the grid.
  for (const auto& s : recipes::kSquares)
    EXPECT_EQ(craft(Rows(static_cast<size_t>(s.side), std::vector<std::string>(static_cast<size_t>(s.side), s.input))),
              output_of(s.output, s.count));
}

TEST_F(Crafting, OldFenceAndLadderNamesYieldTheBuildingBlocks) {
  // The new names are written out here instead of coming from expected(), so a broken alias cannot
  // spoil both sides of the comparison alike.
  EXPECT_EQ(craft(recipes::grid_of("P P P / P P P")), "braxblocks:fence_wood 6");
  EXPECT_EQ(craft(recipes::grid_of("S . S / S S S / S . S")), "braxblocks:ladder_wood 7");
}

TEST_F(Crafting, ToolRepairAddsTwoPercent) {
  const auto repair = [&](uint16_t a, uint16_t b) {
    std::vector<qv::ItemStack> grid(9);
    // Slots 0 and 5 do not touch, so the repair must not depend on how the two tools are placed.
    grid[0] = qv::ItemStack("default:pick_steel", 1, a);
    grid[5] = qv::ItemStack("default:pick_steel", 1, b);
    return world.server().crafts().get_craft_result(world.reg(), qv::CraftMethod::Normal, 3, grid);
  };
  // The expected wear is 23153.28, and since wear is a whole number the tolerance of 1 covers
  // rounding either way.
  auto r = repair(50000, 40000);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.output.name, "default:pick_steel");
  // Lives 15536 + 25536 plus 2 % of 65536 (1310.72): wear 65536 - 42382.72.
  EXPECT_NEAR(r.output.wear, 65536 - (15536 + 25536 + 1310.72), 1.0);
}

TEST_F(Crafting, CookTimesAndBurnTimes) {
  struct Case {
    const char* item;
    qv::CraftMethod method;
    float time;
  } cases[] = {
      {"default:cobble", qv::CraftMethod::Cooking, qv::kDefaultCookTime},
      {"default:gravel", qv::CraftMethod::Cooking, qv::kDefaultCookTime},
      {"default:desert_sand", qv::CraftMethod::Cooking, qv::kDefaultCookTime},
      {"default:stone", qv::CraftMethod::Cooking, 0},
      {"default:tree", qv::CraftMethod::Fuel, 30},
      {"default:junglewood", qv::CraftMethod::Fuel, 7},
      {"default:coal_lump", qv::CraftMethod::Fuel, 40},
      {"default:coalblock", qv::CraftMethod::Fuel, 370},
      {"default:chest_locked", qv::CraftMethod::Fuel, 30},
      {"default:lava_source", qv::CraftMethod::Fuel, 60},
      {"default:cobble", qv::CraftMethod::Fuel, 0},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(time_of(c.item, c.method), c.time) << c.item;
  for (const auto& f : recipes::kFuels) {
    // A group is not an item that can be put in a grid, and fuels that are not registered in this
    // world are passed over.
    if (std::string(f.input).rfind("group:", 0) == 0 || !world.reg().is_known(f.input)) continue;
    EXPECT_FLOAT_EQ(time_of(f.input, qv::CraftMethod::Fuel), f.burntime) << f.input;
  }
  const auto cooked = [&](const char* item) {
    return world.server().crafts().get_craft_result(world.reg(), qv::CraftMethod::Cooking, 1, {qv::ItemStack(item)})
        .output.name;
  };
  // Gravel takes two steps to become stone, by way of cobble; stone itself cooks no further, as
  // its 0 in the table shows.
  EXPECT_EQ(cooked("default:gravel"), "default:cobble");
  EXPECT_EQ(cooked("default:cobble"), "default:stone");
  EXPECT_EQ(cooked("default:iron_lump"), "default:steel_ingot");
}

}  // namespace
}  // namespace fernholt::default_::test
