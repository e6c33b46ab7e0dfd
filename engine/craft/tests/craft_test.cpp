/*
 * Exercises the crafting registry through its public methods, with a small set of items, two tools
 * and one alias. Each test registers its recipes, calls the fixture's finalize and then crafts
 * from small grids; the fuel query test leaves finalize out on purpose. Most tests walk a table of
 * grids and expected outputs, where an empty output means that nothing crafts. Log messages are
 * caught in a memory sink, so reports made at finalize can be checked as well.
 */
#include "engine/craft/craft.h"

#include <gtest/gtest.h>

#include <memory>

namespace qv {
namespace {

class CraftTest : public ::testing::Test {
 protected:
  // Runs anew for every test, so recipes and removals never leak from one test into the next.
  void SetUp() override {
    reg.set_current_mod("m");
    for (const char* n : {"m:stick", "m:stone", "m:torch", "m:coal", "m:ladder", "m:slab", "m:bucket", "m:bucket_lava",
                          "m:bucket_water", "m:cake", "m:sugar", "m:ingot", "m:ore"})
      ASSERT_TRUE(reg.register_craftitem(n, {}));
    // m:oak has both groups, m:pine only wood and m:plank only flammable, so a cell asking for
    // wood and flammable together can be told from one asking for either.
    ASSERT_TRUE(reg.register_craftitem("m:oak", {.groups = {{"wood", 1}, {"flammable", 2}}}));
    ASSERT_TRUE(reg.register_craftitem("m:pine", {.groups = {{"wood", 1}}}));
    ASSERT_TRUE(reg.register_craftitem("m:plank", {.groups = {{"flammable", 1}}}));
    // Fractional ratings: whole-number group matching sees 1 and 0.
    ASSERT_TRUE(reg.register_craftitem("m:birch", {.groups = {{"wood", 1.5}}}));
    ASSERT_TRUE(reg.register_craftitem("m:bark", {.groups = {{"wood", 0.5}}}));
    ASSERT_TRUE(reg.register_tool("m:pick", {}));
    // Differs from m:pick just by the group that forbids repair, so the repair test can pin the
    // refusal on it.
    ASSERT_TRUE(reg.register_tool("m:sword", {.groups = {{"disable_repair", 1}}}));
    ASSERT_TRUE(reg.register_alias("m:oldcoal", "m:coal"));
    log.add_sink(sink);
  }
  // The item registry goes first, as the recipes are checked against its items and aliases.
  void finalize() {
    reg.finalize(log);
    crafts.finalize(reg, log);
  }
  // A 3×3 grid from rows of item names ("" = empty).
  static std::vector<ItemStack> grid(std::vector<std::vector<const char*>> rows, int width = 3) {
    // Slots not named in the rows stay empty stacks, so a test can leave out trailing cells and
    // whole rows.
    std::vector<ItemStack> g(width * width);
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x)
        if (*rows[y][x]) g[y * width + x] = *ItemStack::parse(rows[y][x]);
    return g;
  }
  CraftResult craft(std::vector<std::vector<const char*>> rows) {
    return crafts.get_craft_result(reg, CraftMethod::Normal, 3, grid(std::move(rows)));
  }

  // Declared before the crafting registry, which keeps a pointer to it after finalize; members are
  // destroyed in reverse order, so the pointer never outlives its target.
  Registry reg;
  CraftRegistry crafts;
  Log log;
  std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
};

TEST_F(CraftTest, ShapedFitsAnywhereButIsNotMirrored) {
  // The two empty corners are part of the shape: the trimmed recipe stays 2 by 2, and its diagonal
  // is what makes a mirrored grid differ.
  ASSERT_TRUE(crafts.register_craft({.output = "m:torch 4", .recipe = {{"m:coal", ""}, {"", "m:stick"}}}));
  finalize();
  // The first three grids shift the same diagonal to other places. The one with an extra stick has
  // a box 3 wide and fails on size alone. Stack counts above 1 do not affect matching, and the
  // last grid is wholly empty.
  struct {
    std::vector<std::vector<const char*>> rows;
    const char* out;
  } cases[] = {
      {{{"m:coal", "", ""}, {"", "m:stick", ""}}, "m:torch 4"},
      {{{"", "m:coal", ""}, {"", "", "m:stick"}}, "m:torch 4"},
      {{{"", "", ""}, {"m:coal", "", ""}, {"", "m:stick", ""}}, "m:torch 4"},
      {{{"", "m:coal", ""}, {"m:stick", "", ""}}, ""},  // mirrored
      {{{"m:stick", ""}, {"", "m:coal"}}, ""},          // upside down
      {{{"m:coal", "", ""}, {"", "m:stick", "m:stick"}}, ""},
      {{{"m:oldcoal", "", ""}, {"", "m:stick", ""}}, "m:torch 4"},  // aliases resolve
      {{{"m:coal 5", "", ""}, {"", "m:stick 2", ""}}, "m:torch 4"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    CraftResult r = craft(c.rows);
    EXPECT_EQ(r.ok, *c.out != 0);
    EXPECT_EQ(r.output.to_string(), c.out);
  }
  CraftResult r = craft({{"m:coal 5", "", ""}, {"", "m:stick", ""}});
  // Slot 0 gives up one of its 5 coals; slot 4, the middle of the second row, held a single stick
  // and becomes empty.
  EXPECT_EQ(r.decremented[0].to_string(), "m:coal 4");
  EXPECT_TRUE(r.decremented[4].empty());
}

TEST_F(CraftTest, GroupsShapelessAndLaterRecipeWins) {
  // Registered before the slab, so two oaks fit both recipes and the slab wins by age, although
  // one sits in the group list and the other in the name list.
  ASSERT_TRUE(crafts.register_craft({.output = "m:ladder", .recipe = {{"group:wood", "group:wood"}}}));
  ASSERT_TRUE(crafts.register_craft({.output = "m:slab", .recipe = {{"m:oak", "m:oak"}}}));
  // The comma asks for both groups in one item: m:oak qualifies, m:pine does not.
  ASSERT_TRUE(crafts.register_craft(
      {.type = CraftType::Shapeless, .output = "m:cake", .items = {"m:sugar", "group:wood,flammable"}}));
  ASSERT_TRUE(crafts.register_craft({.type = CraftType::Shapeless, .output = "m:stick 4", .items = {"group:wood"}}));
  ASSERT_TRUE(crafts.register_craft({.type = CraftType::Shapeless, .output = "m:coal 2", .items = {"m:plank"}}));
  finalize();
  // A pair of planks also shows that a shapeless recipe needs the exact count: the one-plank
  // recipe for coal does not fit two. The two single-item grids reach different lists, the pine by
  // group and the plank by name.
  struct {
    std::vector<std::vector<const char*>> rows;
    const char* out;
  } cases[] = {
      {{{"m:pine", "m:oak"}}, "m:ladder"},  // any members of the group
      {{{"m:oak", "m:oak"}}, "m:slab"},     // both fit: the later recipe wins
      {{{"", ""}, {"", "m:oak", "m:pine"}}, "m:ladder"},
      {{{"m:plank", "m:plank"}}, ""},                        // plank is not wood
      {{{"m:birch", "m:oak"}}, "m:ladder"},                  // wood 1.5 has rating 1
      {{{"m:bark", "m:oak"}}, ""},                           // wood 0.5 has rating 0
      {{{"m:oak", "", ""}, {"", "", "m:sugar"}}, "m:cake"},  // shapeless, any place
      {{{"m:sugar", "m:pine"}}, ""},                         // pine lacks flammable
      {{{"", "m:pine"}}, "m:stick 4"},
      {{{"m:plank"}}, "m:coal 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(craft(c.rows).output.to_string(), c.out);
}

TEST_F(CraftTest, ReplacementsStayInTheGridOrComeBack) {
  ASSERT_TRUE(crafts.register_craft({.type = CraftType::Shapeless,
                                     .output = "m:cake",
                                     .items = {"m:bucket_water", "m:sugar"},
                                     .replacements = {{"m:bucket_water", "m:bucket"}}}));
  finalize();
  // One bucket of water is used up, so its slot is free to hold the empty bucket and nothing is
  // handed back.
  CraftResult one = craft({{"m:bucket_water", "m:sugar"}});
  ASSERT_TRUE(one.ok);
  EXPECT_EQ(one.decremented[0].to_string(), "m:bucket");
  EXPECT_TRUE(one.decremented[1].empty());
  EXPECT_TRUE(one.replacements.empty());

  // With two in the stack one stays behind and occupies the slot, so the bucket must come back in
  // the replacements list.
  CraftResult stacked = craft({{"m:bucket_water 2", "m:sugar"}});
  EXPECT_EQ(stacked.decremented[0].to_string(), "m:bucket_water");
  ASSERT_EQ(stacked.replacements.size(), 1u);
  EXPECT_EQ(stacked.replacements[0].to_string(), "m:bucket");
}

TEST_F(CraftTest, CookingAndFuel) {
  // No cook time is given, so the default is what the first case expects.
  ASSERT_TRUE(crafts.register_craft({.type = CraftType::Cooking, .output = "m:ingot", .input = "m:ore"}));
  ASSERT_TRUE(crafts.register_craft({.type = CraftType::Fuel,
                                     .input = "m:bucket_lava",
                                     .burntime = 60,
                                     .replacements = {{"m:bucket_lava", "m:bucket"}}}));
  ASSERT_TRUE(crafts.register_craft({.type = CraftType::Fuel, .input = "m:oak", .burntime = 30}));
  // Registered after the oak entry with a different time, so 30 and not 7 for oak proves that the
  // name goes before age.
  ASSERT_TRUE(crafts.register_craft({.type = CraftType::Fuel, .input = "group:wood", .burntime = 7}));
  finalize();
  // Fuel succeeds with an empty output, so `ok` is checked apart from `out`. In the failing cases
  // `left` equals the input: nothing is consumed.
  struct {
    CraftMethod method;
    const char* item;
    bool ok;
    const char* out;
    float time;
    const char* left;
  } cases[] = {
      {CraftMethod::Cooking, "m:ore 3", true, "m:ingot", kDefaultCookTime, "m:ore 2"},
      {CraftMethod::Cooking, "m:stone", false, "", 0, "m:stone"},
      {CraftMethod::Fuel, "m:bucket_lava", true, "", 60, "m:bucket"},
      {CraftMethod::Fuel, "m:oak 2", true, "", 30, "m:oak"},  // the item itself beats the later group entry
      {CraftMethod::Fuel, "m:pine", true, "", 7, ""},
      {CraftMethod::Fuel, "m:ore", false, "", 0, "m:ore"},
  };
  for (const auto& c : cases) {
    // A grid of one slot; cooking and fuel do not use the width.
    CraftResult r = crafts.get_craft_result(reg, c.method, 1, {*ItemStack::parse(c.item)});
    EXPECT_EQ(r.ok, c.ok) << c.item;
    EXPECT_EQ(r.output.to_string(), c.out) << c.item;
    EXPECT_FLOAT_EQ(r.time, c.time) << c.item;
    EXPECT_EQ(r.decremented[0].to_string(), c.left) << c.item;
  }
}

TEST_F(CraftTest, ToolRepairArithmetic) {
  // A negative value lowers the wear of the result, so it lengthens the tool's life.
  ASSERT_TRUE(crafts.register_craft({.type = CraftType::ToolRepair, .additional_wear = -0.02f}));
  finalize();
  // The stacks read name, count, wear. Two wears of 10000 give 65536 - 111072 - 1311 = -46847,
  // held at 0. Two of 65535 have one unit of life each: 65536 - 2 - 1311 = 64223.
  struct {
    const char* a;
    const char* b;
    const char* out;
  } cases[] = {
      {"m:pick 1 40000", "m:pick 1 50000", "m:pick 1 23153"},  // 65536 - (25536 + 15536) - 1311
      {"m:pick 1 10000", "m:pick 1 10000", "m:pick"},          // more than a whole life: wear 0
      {"m:pick 1 65535", "m:pick 1 65535", "m:pick 1 64223"},
      {"m:pick 1 100", "m:stick", ""},
      {"m:sword 1 40000", "m:sword 1 40000", ""},  // disable_repair
      {"m:stick", "m:stick", ""},                  // not tools
  };
  for (const auto& c : cases) {
    // The tools lie in slots 0 and 2 with a gap between them, as repair does not depend on their
    // place.
    CraftResult r = craft({{c.a, "", c.b}});
    EXPECT_EQ(r.output.to_string(), c.out) << c.a << " + " << c.b;
  }
}

// A recipe whose ingredients are not where its type reads them could never be made: it is refused
// by name, and those refused while mods load are reported at finalize.
TEST_F(CraftTest, MalformedRecipesAreRefusedByName) {
  // The second case has valid items as well as rows and is still refused, because rows are tested
  // first. The one with "" and " " shows that blank entries are not ingredients.
  struct Case {
    CraftDef def;
    const char* error;
  } cases[] = {
      {{.type = CraftType::Shapeless, .output = "m:slab 4", .recipe = {{"m:stone"}}},
       "m: shapeless recipe for 'm:slab 4' has rows (its ingredients go in items)"},
      {{.type = CraftType::Shapeless, .output = "m:slab", .recipe = {{"m:stone"}}, .items = {"m:stone"}},
       "m: shapeless recipe for 'm:slab' has rows (its ingredients go in items)"},
      {{.type = CraftType::Shapeless, .output = "m:cake"}, "m: shapeless recipe for 'm:cake' has no ingredients"},
      {{.type = CraftType::Shapeless, .output = "m:cake", .items = {"", " "}},
       "m: shapeless recipe for 'm:cake' has no ingredients"},
      {{.type = CraftType::Shaped, .output = "m:ladder", .items = {"m:stick"}},
       "m: shaped recipe for 'm:ladder' has no rows"},
  };
  for (const Case& c : cases) {
    // The mod is passed here and not in the definition; it supplies the "m: " at the start of each
    // expected message.
    RegResult r = crafts.register_craft(c.def, "m");
    EXPECT_FALSE(r.ok) << c.error;
    EXPECT_EQ(r.error, c.error);
  }
  finalize();
  EXPECT_EQ(crafts.size(), 0u);
  // The same texts that were returned at registration must appear again in the log, now at error
  // level.
  for (const Case& c : cases) EXPECT_TRUE(sink->contains(LogLevel::Error, c.error)) << c.error;
  EXPECT_FALSE(craft({{"m:stone"}}).ok);
}

TEST_F(CraftTest, UnknownNamesDroppedRecipeBooksAndClearing) {
  crafts.register_craft({.output = "m:torch", .recipe = {{"m:coal"}, {"m:stick"}}}, "m");
  crafts.register_craft(
      {.type = CraftType::Shapeless, .output = "m:torch 2", .items = {"m:coal", "m:stick", "m:stick"}}, "m");
  // Registration accepts this one, as names are not checked until finalize; its own mod name lets
  // the warning be traced to it.
  crafts.register_craft({.output = "m:torch", .recipe = {{"m:ghost"}}}, "other");
  crafts.register_craft({.type = CraftType::Cooking, .output = "m:stone", .input = "group:wood"}, "m");
  // These two break the form rules, a row of four cells and a missing output, so they fail at once
  // without waiting for finalize.
  EXPECT_FALSE(crafts.register_craft({.output = "m:x", .recipe = {{"a", "b", "c", "d"}}}).ok);
  EXPECT_FALSE(crafts.register_craft({.output = "", .recipe = {{"m:coal"}}}).ok);
  finalize();
  EXPECT_TRUE(sink->contains(LogLevel::Warning, "other: unknown item 'm:ghost'"));
  // Four recipes were stored and the one with the unknown item was dropped; the two refused ones
  // were never stored.
  EXPECT_EQ(crafts.size(), 3u);

  // Both torch recipes are found although their outputs differ in count, since only the item name
  // is compared. They come in registration order, the shaped one first.
  auto all = crafts.get_all_craft_recipes("m:torch");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].method, "normal");
  // One column and two rows, so the items read from top to bottom.
  EXPECT_EQ(all[0].width, 1);
  EXPECT_EQ(all[0].items, (std::vector<std::string>{"m:coal", "m:stick"}));
  EXPECT_EQ(all[1].width, 0);
  EXPECT_EQ(all[1].output, "m:torch 2");
  // The shapeless recipe was registered after the shaped one, so it is the one answered.
  EXPECT_EQ(crafts.get_craft_recipe("m:torch")->type, "shapeless");
  EXPECT_EQ(crafts.get_craft_recipe("m:stone")->method, "cooking");

  // The ingredients are in another order than at registration and no output is given; neither
  // matters to the comparison.
  EXPECT_EQ(crafts.clear_craft_by_recipe({.type = CraftType::Shapeless, .items = {"m:stick", "m:coal", "m:stick"}}), 1);
  EXPECT_FALSE(craft({{"m:coal", "m:stick", "m:stick"}}).ok);
  // Answers 1 and not 2, because the shapeless torch recipe is already removed and does not count
  // again.
  EXPECT_EQ(crafts.clear_craft_by_output("m:torch"), 1);
  EXPECT_FALSE(craft({{"m:coal"}, {"m:stick"}}).ok);
  EXPECT_FALSE(crafts.get_craft_recipe("m:torch"));
}

// While mods load (before finalize) the fuel query sees the recipes registered so far; the item's
// own entry beats a group entry even when the group entry came later.
TEST_F(CraftTest, FuelQueryWhileLoading) {
  // The own entry comes before the group entry here, so picking the latest fit of either kind
  // would give 7 for oak.
  ASSERT_TRUE(crafts.register_craft({.type = CraftType::Fuel, .input = "m:oak", .burntime = 30}));
  ASSERT_TRUE(crafts.register_craft({.type = CraftType::Fuel, .input = "group:wood", .burntime = 7}));
  ASSERT_TRUE(crafts.register_craft({.type = CraftType::Fuel, .input = "m:coal", .burntime = 40}));
  // The unknown item has no definition, so the group entry cannot fit it and the answer is 0, not
  // an error.
  struct Case {
    const char* item;
    float burntime;
  } cases[] = {
      {"m:oak", 30},      // own entry, registered before the group entry
      {"m:pine", 7},      // only the group fits
      {"m:oldcoal", 40},  // aliases resolve
      {"m:stone", 0},     // no fuel
      {"m:unknown", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(crafts.fuel_burn_time_so_far(reg, c.item), c.burntime) << c.item;
  EXPECT_FALSE(crafts.get_craft_result(reg, CraftMethod::Fuel, 1, {ItemStack("m:oak", 1)}).ok);  // not yet finalized
  // The answer for pine changes from the group's 7 to 3, which shows that the query reads the
  // recipes anew on each call.
  ASSERT_TRUE(crafts.register_craft({.type = CraftType::Fuel, .input = "m:pine", .burntime = 3}));
  EXPECT_EQ(crafts.fuel_burn_time_so_far(reg, "m:pine"), 3);
}

}  // namespace
}  // namespace qv
