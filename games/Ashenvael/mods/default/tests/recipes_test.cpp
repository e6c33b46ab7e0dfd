// Every base recipe, written out here independently of the mod's own tables, matched through
// the craft registry: shaped ones at every place they fit in the grid, shapeless ones in any two
// cells, cooking and fuel by item and by group; the tool-repair arithmetic; fuel replacements.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::default_::test {
namespace {

using qv::ItemStack;

// Group members of another mod with no fuel entry of their own, and a bottled fuel.
void extras(qv::ModContext& ctx) {
  // The leading colon lets this mod register names under a prefix other than its own, "extras". It
  // is not part of the name: the tests look up test:trunk.
  qv::Registry& reg = ctx.registry();
  // The trunk, planks and sapling carry nothing but a group, so a burn time found for them can
  // only come from a fuel recipe for that group.
  reg.register_node(":test:trunk", {.groups = {{"tree", 1}}});
  reg.register_node(":test:planks", {.groups = {{"wood", 1}}});
  reg.register_node(":test:sapling", {.groups = {{"sapling", 1}}});
  reg.register_craftitem(":test:lava_bottle", {.description = "Lava Bottle"});
  reg.register_craftitem(":test:bottle", {.description = "Empty Bottle"});
  // When the lava bottle is burned, the replacement pair puts an empty bottle in its place. The
  // last test of the file follows that bottle through a furnace.
  ctx.server().crafts().register_craft({.type = qv::CraftType::Fuel,
                                        .input = "test:lava_bottle",
                                        .burntime = 60,
                                        .replacements = {{"test:lava_bottle", "test:bottle"}}},
                                       ctx.mod_name());
}

// A group ingredient is crafted with a member other than the obvious one.
const std::map<std::string, std::string> kGroupMember = {
    {"group:wood", "default:acacia_wood"},
    {"group:stone", "default:desert_cobble"},
    {"group:stick", "default:stick"},
    {"group:sand", "default:silver_sand"},
};

// Names without an entry pass through unchanged, so default:tree stays as it is while group:wood
// becomes acacia wood. A recipe with a new group needs an entry in the map, or the group's name
// itself would land in the grid as an item.
std::string member(const std::string& ingredient) {
  auto it = kGroupMember.find(ingredient);
  return it == kGroupMember.end() ? ingredient : it->second;
}

// One recipe as a drawing. All rows must be equally long, since the width is taken from the first,
// and each letter used needs a legend entry because legend.at throws on a missing one.
struct ShapedCase {
  std::string output;
  std::vector<std::string> rows;  // one letter per cell, '.' empty
  // May hold more letters than the rows use, which lets several recipes share one legend.
  std::map<char, std::string> legend;
};

// The shaped recipes, family by family.
std::vector<ShapedCase> shaped_cases() {
  std::vector<ShapedCase> out;
  // A full n×n pattern of the letter A; square(2) gives "AA", "AA". One legend entry then
  // describes the whole recipe.
  auto square = [](int n) {
    return std::vector<std::string>(static_cast<size_t>(n), std::string(static_cast<size_t>(n), 'A'));
  };
  const std::pair<const char*, const char*> singles[] = {
      {"default:tree", "default:wood 4"},
      {"default:jungletree", "default:junglewood 4"},
      {"default:pine_tree", "default:pine_wood 4"},
      {"default:acacia_tree", "default:acacia_wood 4"},
      {"default:aspen_tree", "default:aspen_wood 4"},
      {"default:bush_stem", "default:wood"},
      {"default:acacia_bush_stem", "default:acacia_wood"},
      {"group:wood", "default:stick 4"},
      {"default:gold_ingot", "default:skeleton_key"},
      {"default:coalblock", "default:coal_lump 9"},
      {"default:steelblock", "default:steel_ingot 9"},
      {"default:copperblock", "default:copper_ingot 9"},
      {"default:bronzeblock", "default:bronze_ingot 9"},
      {"default:goldblock", "default:gold_ingot 9"},
      {"default:diamondblock", "default:diamond 9"},
      {"default:sandstone", "default:sand 4"},
      {"default:clay", "default:clay_lump 4"},
      {"default:brick", "default:clay_brick 4"},
      {"default:mese", "default:mese_crystal 9"},
      {"default:mese_crystal", "default:mese_crystal_fragment 9"},
      {"default:obsidian", "default:obsidian_shard 9"},
      {"default:snowblock", "default:snow 9"},
  };
  for (auto [in, res] : singles) out.push_back({res, square(1), {{'A', in}}});
  // Some of these turn nine items into one and others give nine back. Sandstone, stone, desert
  // stone and obsidian appear here and among the 2×2 recipes too, where just the size of the
  // square decides the output.
  const std::pair<const char*, const char*> nines[] = {
      {"default:coal_lump", "default:coalblock"},         {"default:steel_ingot", "default:steelblock"},
      {"default:copper_ingot", "default:copperblock"},    {"default:bronze_ingot", "default:bronzeblock"},
      {"default:gold_ingot", "default:goldblock"},        {"default:diamond", "default:diamondblock"},
      {"default:mese_crystal", "default:mese"},           {"default:mese_crystal_fragment", "default:mese_crystal"},
      {"default:obsidian_shard", "default:obsidian"},     {"default:snow", "default:snowblock"},
      {"default:sandstone", "default:sandstone_block 9"}, {"default:obsidian", "default:obsidian_block 9"},
      {"default:stone", "default:stone_block 9"},         {"default:desert_stone", "default:desert_stone_block 9"},
  };
  for (auto [in, res] : nines) out.push_back({res, square(3), {{'A', in}}});
  const std::pair<const char*, const char*> fours[] = {
      {"group:sand", "default:sandstone"},
      {"default:clay_lump", "default:clay"},
      {"default:clay_brick", "default:brick"},
      {"default:sandstone", "default:sandstonebrick 4"},
      {"default:obsidian", "default:obsidianbrick 4"},
      {"default:stone", "default:stonebrick 4"},
      {"default:desert_stone", "default:desert_stonebrick 4"},
  };
  for (auto [in, res] : fours) out.push_back({res, square(2), {{'A', in}}});
  const std::pair<const char*, const char*> materials[] = {
      {"wood", "group:wood"},           {"stone", "group:stone"},
      {"steel", "default:steel_ingot"}, {"bronze", "default:bronze_ingot"},
      {"mese", "default:mese_crystal"}, {"diamond", "default:diamond"},
  };
  for (auto [name, m] : materials) {
    const std::map<char, std::string> legend{{'M', m}, {'S', "group:stick"}};
    const std::string suffix = std::string("_") + name;
    out.push_back({"default:pick" + suffix, {"MMM", ".S.", ".S."}, legend});
    out.push_back({"default:shovel" + suffix, {"M", "S", "S"}, legend});
    // The axe has two entries, one for each side, because the registry does not mirror patterns by
    // itself.
    out.push_back({"default:axe" + suffix, {"MM", "MS", ".S"}, legend});
    out.push_back({"default:axe" + suffix, {"MM", "SM", "S."}, legend});
  }
  for (const char* m : {"group:wood", "group:stone"}) {
    // Comparing with a std::string compares the text. Two plain character pointers would compare
    // addresses.
    const std::string name = m == std::string("group:wood") ? "wood" : "stone";
    // Swords exist for wood and stone alone, so they stay out of the loop over the six materials.
    // A later test checks that the others have none.
    out.push_back({"default:sword_" + name, {"M", "M", "S"}, {{'M', m}, {'S', "group:stick"}}});
  }
  // One legend for all the single recipes below. The letter A means paper here, unlike in the
  // square patterns, where it is whatever the pair names.
  const std::map<char, std::string> L{
      {'W', "group:wood"},           {'T', "group:stone"},     {'S', "group:stick"},   {'I', "default:steel_ingot"},
      {'K', "default:coal_lump"},    {'P', "default:papyrus"}, {'A', "default:paper"}, {'B', "default:book"},
      {'C', "default:mese_crystal"}, {'G', "default:glass"}};
  const std::pair<const char*, std::vector<std::string>> singles_of_kind[] = {
      {"default:sign_wall_wood 3", {"WWW", "WWW", ".S."}},
      {"default:sign_wall_steel 3", {"III", "III", ".S."}},
      {"default:torch 4", {"K", "S"}},
      {"default:chest", {"WWW", "W.W", "WWW"}},
      {"default:chest_locked", {"WWW", "WIW", "WWW"}},
      {"default:furnace", {"TTT", "T.T", "TTT"}},
      {"default:paper", {"PPP"}},
      {"default:book", {"A", "A", "A"}},
      {"default:bookshelf", {"WWW", "BBB", "WWW"}},
      {"default:ladder_wood 3", {"S.S", "SSS", "S.S"}},
      {"default:ladder_steel 15", {"I.I", "III", "I.I"}},
      {"default:meselamp", {".C.", "CGC"}},
  };
  for (const auto& [res, rows] : singles_of_kind) out.push_back({res, rows, L});
  return out;
}

// Shares one world among its tests, as they only ask the registry questions and change nothing in
// it. A test that sets nodes or moves items should build its own world, as the furnace test at the
// end does.
class Recipes : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the extra items and the bottled fuel are
  // there for all of them.
  static void SetUpTestSuite() { world_ = new World({{"extras", {}, extras}}); }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }
  static qv::Registry& reg() { return world_->reg(); }
  // Takes item strings, which may include a count and wear, and returns the whole result so that
  // callers can also look at the grid left over.
  static qv::CraftResult normal(const std::vector<std::string>& cells) {
    std::vector<ItemStack> grid;
    for (const auto& c : cells) grid.push_back(ItemStack::from_string(reg(), c));
    // Fills up with empty stacks, so callers may leave out the cells after the last item.
    grid.resize(9);
    return world_->server().crafts().get_craft_result(reg(), qv::CraftMethod::Normal, 3, grid);
  }
  // Takes a stack instead of a name, so a test can pass an item that carries metadata.
  static qv::CraftResult one(const ItemStack& stack, qv::CraftMethod method) {
    return world_->server().crafts().get_craft_result(reg(), method, 1, {stack});
  }
  static World* world_;
};
// The static member needs this one definition. It is null outside the suite's run, so reg and the
// two query helpers work only between set-up and tear-down.
World* Recipes::world_ = nullptr;

TEST_F(Recipes, EveryShapedRecipeCraftsWhereverItFits) {
  const auto cases = shaped_cases();
  // 22 single items, 14 of nine, 7 of four, 6 × 4 tools, 2 swords and 12 others make 81. This
  // catches a row lost from the tables; adding a recipe means raising the number.
  ASSERT_EQ(cases.size(), 81u);
  for (const ShapedCase& c : cases) {
    const int h = static_cast<int>(c.rows.size()), w = static_cast<int>(c.rows[0].size());
    // Tries each offset at which the pattern still fits: nine for a single item, four for a 2×2
    // square, six for the torch (1 wide, 2 high) and one for a 3×3 pattern.
    for (int dy = 0; dy + h <= 3; ++dy)
      for (int dx = 0; dx + w <= 3; ++dx) {
        // Starts from an empty grid at each offset. With dx 1 and dy 1 the torch's coal goes to (1
        // + 0) × 3 + 1 = 4 and its stick to (1 + 1) × 3 + 1 = 7.
        std::vector<std::string> cells(9);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            if (char ch = c.rows[static_cast<size_t>(y)][static_cast<size_t>(x)]; ch != '.')
              cells[static_cast<size_t>((dy + y) * 3 + dx + x)] = member(c.legend.at(ch));
        const qv::CraftResult r = normal(cells);
        EXPECT_TRUE(r.ok) << c.output << " at " << dx << "," << dy;
        EXPECT_EQ(r.output.to_string(), c.output) << "at " << dx << "," << dy;
        // Each filled cell held one item, so crafting once must use up all of them and leave
        // nothing behind.
        for (const ItemStack& left : r.decremented) EXPECT_TRUE(left.empty()) << c.output;
      }
  }
}

TEST_F(Recipes, RecipesAreNotMirroredAndSomeThingsHaveNone) {
  const std::string S = "default:stick", I = "default:steel_ingot", D = "default:diamond";
  // The mirrored meselamp (upside down) and a left-leaning torch are no recipes.
  EXPECT_FALSE(
      normal({"default:mese_crystal", "default:glass", "default:mese_crystal", "", "default:mese_crystal"}).ok);
  // The coal is at the top centre and the stick at the left of the row below, so they touch only
  // at a corner.
  EXPECT_FALSE(normal({"", "default:coal_lump", "", S}).ok);
  // The same column of two materials over a stick that makes the wood and stone swords.
  for (const std::string& m : {I, std::string("default:bronze_ingot"), std::string("default:mese_crystal"), D})
    EXPECT_FALSE(normal({m, "", "", m, "", "", S}).ok) << "sword of " << m;
  // Asks from the output side as well, which also rules out a recipe of another shape.
  for (const char* sword :
       {"default:sword_steel", "default:sword_bronze", "default:sword_mese", "default:sword_diamond"})
    EXPECT_TRUE(world_->server().crafts().get_all_craft_recipes(sword).empty()) << sword;
}

TEST_F(Recipes, ShapelessRecipesTakeAnyTwoCells) {
  const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
      {{"default:chest", "default:steel_ingot"}, "default:chest_locked"},
      {{"default:steel_ingot", "default:copper_ingot"}, "default:bronze_ingot"},
  };
  // Each pair of cells gives the place of the first and the second item: opposite corners in both
  // orders, two neighbours, and the other diagonal. Neither order nor distance may matter.
  for (const auto& [items, output] : cases)
    for (auto [a, b] : {std::pair{0, 8}, std::pair{8, 0}, std::pair{4, 5}, std::pair{6, 2}}) {
      std::vector<std::string> cells(9);
      cells[static_cast<size_t>(a)] = items.first;
      cells[static_cast<size_t>(b)] = items.second;
      EXPECT_EQ(normal(cells).output.to_string(), output) << a << "," << b;
    }
}

// Two tools of one kind: the sum of both remaining lives plus 2% of a full life (65536 units).
TEST_F(Recipes, ToolRepairAddsTwoPercent) {
  struct Case {
    const char* tool;
    const char* other;
    int wear_a, wear_b;
    // Wear counts damage, with 0 for a new tool. Wears of 30000 and 40000 leave 35536 + 25536 =
    // 61072 units of life; adding 2%, rounded to 1311, gives 62383, so the result has a wear of
    // 3153. Where the sum passes a full life, as with 1000 and 2000, the wear stops at 0.
    int expected;  // -1: no result
  } cases[] = {
      {"default:pick_stone", "default:pick_stone", 30000, 40000, 3153},  // 65536 - 61072 - 1311
      {"default:axe_steel", "default:axe_steel", 60000, 60000, 53153},   // 65536 - 11072 - 1311
      {"default:shovel_wood", "default:shovel_wood", 1000, 2000, 0},     // more than one life: a new tool
      {"default:pick_stone", "default:pick_wood", 30000, 40000, -1},     // different tools
  };
  for (const Case& c : cases) {
    // The tools go in as text including their wear, in cells 1 and 5, which are not neighbours, so
    // the repair must find them wherever they lie.
    const qv::CraftResult r = normal({"", ItemStack(c.tool, 1, static_cast<uint16_t>(c.wear_a)).to_string(), "", "", "",
                                      ItemStack(c.other, 1, static_cast<uint16_t>(c.wear_b)).to_string()});
    // No result is the right answer here, so the checks on the output are skipped.
    if (c.expected < 0) {
      EXPECT_FALSE(r.ok) << c.tool << " + " << c.other;
      continue;
    }
    ASSERT_TRUE(r.ok) << c.tool;
    EXPECT_EQ(r.output.name, c.tool);
    EXPECT_EQ(r.output.count, 1);
    EXPECT_EQ(r.output.wear, c.expected) << c.tool;
  }
}

TEST_F(Recipes, CookingRecipes) {
  struct Case {
    const char* input;
    const char* output;
    float time;
  } cases[] = {
      {"default:sand", "default:glass", qv::kDefaultCookTime},
      {"default:silver_sand", "default:glass", qv::kDefaultCookTime},
      {"default:obsidian_shard", "default:obsidian_glass", qv::kDefaultCookTime},
      {"default:cobble", "default:stone", qv::kDefaultCookTime},
      {"default:mossycobble", "default:stone", qv::kDefaultCookTime},
      {"default:desert_cobble", "default:desert_stone", qv::kDefaultCookTime},
      {"default:iron_lump", "default:steel_ingot", qv::kDefaultCookTime},
      {"default:copper_lump", "default:copper_ingot", qv::kDefaultCookTime},
      {"default:gold_lump", "default:gold_ingot", qv::kDefaultCookTime},
      {"default:clay_lump", "default:clay_brick", qv::kDefaultCookTime},
      {"default:skeleton_key", "default:gold_ingot", 5},
      {"default:key", "default:gold_ingot", 5},
  };
  for (const Case& c : cases) {
    const qv::CraftResult r = one(ItemStack(c.input), qv::CraftMethod::Cooking);
    EXPECT_EQ(r.output.to_string(), c.output) << c.input;
    EXPECT_FLOAT_EQ(r.time, c.time) << c.input;
  }
  // A key cut for a lock still melts down.
  ItemStack key("default:key");
  // Gives the key metadata that a fresh one lacks. Cooking has to match by name and ignore it.
  key.meta.set("secret", "abc");
  EXPECT_EQ(one(key, qv::CraftMethod::Cooking).output.to_string(), "default:gold_ingot");
  // Stone comes out of cooking cobble but has no cooking recipe of its own, so it must not match.
  EXPECT_FALSE(one(ItemStack("default:stone"), qv::CraftMethod::Cooking).ok);
}

TEST_F(Recipes, FuelBurnTimes) {
  // The three test items have no fuel entry of their own and must fall back to their groups: 30
  // for a trunk, 7 for planks and 10 for a sapling. The other woods show that an item's own entry
  // gives a different time.
  const std::pair<const char*, float> fuels[] = {
      // trunks, planks, saplings, fences: aspen, pine, apple, acacia, jungle
      {"default:aspen_tree", 22},
      {"default:pine_tree", 26},
      {"default:tree", 30},
      {"default:acacia_tree", 34},
      {"default:jungletree", 38},
      {"test:trunk", 30},
      {"default:aspen_wood", 5},
      {"default:pine_wood", 6},
      {"default:wood", 7},
      {"default:acacia_wood", 8},
      {"default:junglewood", 9},
      {"test:planks", 7},
      {"default:aspen_sapling", 8},
      {"default:pine_sapling", 9},
      {"default:sapling", 10},
      {"default:acacia_sapling", 11},
      {"default:junglesapling", 12},
      {"test:sapling", 10},
      {"default:fence_aspen_wood", 5},
      {"default:fence_pine_wood", 6},
      {"default:fence_wood", 7},
      {"default:fence_acacia_wood", 8},
      {"default:fence_junglewood", 9},
      {"default:bush_stem", 7},
      {"default:acacia_bush_stem", 8},
      // plants
      {"default:leaves", 1},
      {"default:pine_needles", 1},
      {"default:papyrus", 1},
      {"default:junglegrass", 2},
      {"default:grass_1", 2},
      {"default:dry_grass_1", 2},
      {"default:dry_shrub", 2},
      {"default:apple", 3},
      {"default:cactus", 15},
      // made of wood or paper
      {"default:stick", 1},
      {"default:paper", 1},
      {"default:ladder_wood", 2},
      {"default:book", 3},
      {"default:torch", 4},
      {"default:sign_wall_wood", 10},
      {"default:bookshelf", 30},
      {"default:chest", 30},
      {"default:chest_locked", 30},
      // wooden tools, minerals
      {"default:shovel_wood", 4},
      {"default:sword_wood", 5},
      {"default:pick_wood", 6},
      {"default:axe_wood", 6},
      {"default:coal_lump", 40},
      {"default:lava_source", 60},
      {"default:coalblock", 370},
  };
  for (auto [item, seconds] : fuels) {
    const qv::CraftResult r = one(ItemStack(item), qv::CraftMethod::Fuel);
    EXPECT_TRUE(r.ok) << item;
    EXPECT_FLOAT_EQ(r.time, seconds) << item;
  }
  // The steel sign and ladder share their shapes with wooden ones that burn, and the stone pick
  // has a stick handle, yet none of them may count as fuel.
  for (const char* not_fuel :
       {"default:stone", "default:sign_wall_steel", "default:ladder_steel", "default:pick_stone"})
    EXPECT_FALSE(one(ItemStack(not_fuel), qv::CraftMethod::Fuel).ok) << not_fuel;
}

// The furnace burns a bottled fuel and keeps the empty bottle.
TEST(FurnaceFuel, LeavesTheReplacement) {
  // Builds its own world because it sets a node, joins a player and moves items.
  World w({{"extras", {}, extras}});
  w.join_near_origin();
  const Vec3s pos{1, 1, 0};
  w.ts->set_node(pos, {"default:furnace", 0, 0});
  auto& p = w.ts.player("alice");
  // Moves an item as the player would, through slot 3 of the main list, and tells whether the
  // furnace took it. The final 0 moves the whole stack.
  auto put = [&](const char* list, const char* item) {
    p.inventory().set_stack("main", 3, ItemStack::from_string(w.reg(), item));
    return w.ts
        ->inventory_move(p.ref(), qv::InventoryLocation::player("alice"), "main", 3, qv::InventoryLocation::node(pos),
                         list, 0, 0)
        .ok;
  };
  ASSERT_TRUE(put("src", "default:cobble 2"));
  ASSERT_TRUE(put("fuel", "test:lava_bottle"));
  // Long enough to cook both cobbles but far less than the 60 s the fuel burns, so the bottle must
  // already be there while the fire is still going.
  w.ts.step(8, 0.5f);
  const qv::Inventory& inv = w.ts->map().meta(pos)->inventory();
  EXPECT_EQ(inv.get_list("dst")->count_item("default:stone"), 2);
  // The empty bottle may end up in the fuel list or in the output, so both are counted. Together
  // they must hold exactly one.
  const int bottles = inv.get_list("fuel")->count_item("test:bottle") + inv.get_list("dst")->count_item("test:bottle");
  EXPECT_EQ(bottles, 1);
  // The full bottle has to be gone too; otherwise the empty one would be an extra item.
  EXPECT_EQ(inv.get_list("fuel")->count_item("test:lava_bottle"), 0);
}

}  // namespace
}  // namespace ashenvael::default_::test
