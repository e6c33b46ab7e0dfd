// Crops: planting, growth on lit wet soil, the corn's three cells, harvests and recipes.
#include "builtin/game/crops.h"

#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxfarming/tests/fixture.h"

namespace fernholt::braxfarming {
namespace {

using qv::ItemStack;
using qv::Vec3s;
using test::CropWorld;
using test::fire_handler;

// Exercises planting, growth, harvests and recipes in a CropWorld that is built anew for each
// test, with alice already joined. A test sets up a small column of nodes near the origin, usually
// steps the world so the change takes hold, and calls fire_handler to run a growth action at once,
// without the wait or the chance. fire_handler picks the handler by the node's present name, so
// repeated firings walk a plant through its stages. Results are read back from the nodes, alice's
// inventory and her health.
struct Crops : ::testing::Test {
  CropWorld w{{default_::test::guard_for_bob()}};
  qv::NodeInfo info(Vec3s p) { return w.ts->node_info(p); }
};

TEST_F(Crops, HoeSeedAndRipePotato) {
  w.set({0, 0, 0}, "default:dirt");
  w.ts.wield("alice", "farming:hoe_wood");
  w.ts.use("alice", qv::PointedThing::node({0, 0, 0}, {0, 1, 0}));
  ASSERT_EQ(w.at({0, 0, 0}), "farming:soil");
  // One hoeing costs 65535 / 29 = 2259 wear, rounded down.
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, 65535 / 29);
  w.ts.wield("alice", "braxfarming:potato_seed 2");
  w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(w.at({0, 1, 0}), "braxfarming:potato_1");
  // The shape value is compared again after each stage below, as a growth step that set the node
  // without it would change the plant's look.
  EXPECT_EQ(info({0, 1, 0}).param2, 40);
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 1);
  // Dry soil: no growth. Wet soil in daylight: a stage at every firing, the shape kept.
  w.ts.step(0.1);
  // fire_handler returns true even when the action refuses to grow, so the node is what has to be
  // checked.
  fire_handler(w.server(), {0, 1, 0});
  EXPECT_EQ(w.at({0, 1, 0}), "braxfarming:potato_1");
  w.set({0, 0, 0}, "farming:soil_wet");
  w.ts.step(0.1);
  // The second firing finds the handler of potato_2, since the name is read afresh from the world.
  for (const char* next : {"braxfarming:potato_2", "braxfarming:potato_3"}) {
    fire_handler(w.server(), {0, 1, 0});
    EXPECT_EQ(w.at({0, 1, 0}), next);
    EXPECT_EQ(info({0, 1, 0}).param2, 40);
  }
  EXPECT_FALSE(fire_handler(w.server(), {0, 1, 0})) << "the full-grown node has no handler";
}

TEST_F(Crops, SeedPlacingRefusals) {
  const struct {
    const char* what;
    const char* ground;
    Vec3s above;
    const char* player;
    bool creative;
    // The creative row leaves all 5, so the count alone cannot tell planting from refusal; that is
    // why the node is checked too.
    int left;  // seeds left of 5; -1: refused
  } cases[] = {
      {"top of dry soil", "farming:soil", {0, 1, 0}, "alice", false, 4},
      {"top of wet soil", "farming:soil_wet", {0, 1, 0}, "alice", false, 4},
      {"side", "farming:soil_wet", {1, 0, 0}, "alice", false, -1},
      {"underside", "farming:soil_wet", {0, -1, 0}, "alice", false, -1},
      {"dirt", "default:dirt", {0, 1, 0}, "alice", false, -1},
      {"stone", "default:stone", {0, 1, 0}, "alice", false, -1},
      {"creative", "farming:soil", {0, 1, 0}, "alice", true, 5},
  };
  for (const auto& c : cases) {
    w.ts->settings().set("creative_mode", c.creative ? "true" : "false");
    // Clears what the last row may have planted, so that an old tomatoes_1 is not taken for a new
    // one.
    for (Vec3s p : {Vec3s{0, 1, 0}, Vec3s{1, 0, 0}, Vec3s{0, -1, 0}}) w.set(p, "air");
    w.set({0, 0, 0}, c.ground);
    w.ts.wield(c.player, "braxfarming:tomatoes_seed 5");
    w.ts.place(c.player, {0, 0, 0}, c.above);
    const bool planted = c.left >= 0;
    // Comparing the two truth values covers both outcomes: a planted row must show the seedling
    // and a refused row must not.
    EXPECT_EQ(w.at(c.above) == "braxfarming:tomatoes_1", planted) << c.what;
    EXPECT_EQ(w.ts.player(c.player).get_wielded_item().count, planted ? c.left : 5) << c.what;
  }
  // Without this bob's seeds would stay at 5 in creative mode anyway, and the count below would
  // prove nothing.
  w.ts->settings().set("creative_mode", "false");
  // Protected: refused and reported.
  std::vector<std::string> violations;
  w.ts->protection().add_violation_callback([&](Vec3s, const std::string& n) { violations.push_back(n); });
  w.ts.join("bob");
  w.ts.teleport("bob", {3.5f, 1, -2});
  w.set({3, 0, 0}, "farming:soil");
  w.ts.wield("bob", "braxfarming:tomatoes_seed 5");
  w.ts.place("bob", {3, 0, 0}, {3, 1, 0});
  EXPECT_EQ(w.at({3, 1, 0}), "air");
  EXPECT_EQ(w.ts.player("bob").get_wielded_item().count, 5);
  // Comparing the whole list also shows that one attempt is reported exactly once.
  EXPECT_EQ(violations, std::vector<std::string>{"bob"});
}

TEST_F(Crops, LightRule) {
  // c = ⌈2(L − 13)² + 1⌉; 7 or less never, 13 or more always.
  const struct { int light, chance; } rows[] = {{8, 51}, {9, 33}, {10, 19}, {11, 9}, {12, 3}, {13, 1}};
  for (const auto& r : rows) EXPECT_EQ(qv::builtin::crops::light_growth_chance(r.light), r.chance) << r.light;
  // The two ends are certain and can be tested directly. Between 8 and 12 the answer depends on
  // chance, so those values are left out.
  for (int l = 0; l <= 7; ++l) EXPECT_FALSE(qv::builtin::crops::light_allows_growth(w.server(), l)) << l;
  for (int l = 13; l <= 15; ++l) EXPECT_TRUE(qv::builtin::crops::light_allows_growth(w.server(), l)) << l;
  // Under a roof at midnight nothing grows.
  w.set({0, 0, 0}, "farming:soil_wet");
  w.set({0, 1, 0}, "braxfarming:berries_1");
  w.set({0, 2, 0}, "default:stone");
  w.ts->set_time_of_day(0.0f);
  w.ts.step(0.1);
  // A single firing without growth could be luck, so the refusal is tried thirty times.
  for (int i = 0; i < 30; ++i) fire_handler(w.server(), {0, 1, 0});
  EXPECT_EQ(w.at({0, 1, 0}), "braxfarming:berries_1");
}

TEST_F(Crops, CornGrowsThreeCellsTall) {
  w.set({0, 0, 0}, "farming:soil_wet");
  w.set({0, 1, 0}, "braxfarming:corn_1");
  // Corn needs the cell above it free even for its first step, so this stone has to stop the very
  // first firing.
  w.set({0, 2, 0}, "default:stone");
  w.ts.step(0.1);
  fire_handler(w.server(), {0, 1, 0});
  EXPECT_EQ(w.at({0, 1, 0}), "braxfarming:corn_1") << "a ceiling above stage 1";
  w.set({0, 2, 0}, "air");
  w.ts.step(0.1);
  // Two firings with air above are enough for the middle cell to appear.
  fire_handler(w.server(), {0, 1, 0});
  fire_handler(w.server(), {0, 1, 0});
  EXPECT_EQ(w.at({0, 2, 0}), "braxfarming:corn_21");
  // A block in the top cell holds it at stage 3.
  w.set({0, 3, 0}, "default:stone");
  // Fired without a step in between: the stone in the top cell is enough to keep the bottom from
  // reaching corn_4.
  fire_handler(w.server(), {0, 1, 0});
  EXPECT_EQ(w.at({0, 1, 0}), "braxfarming:corn_3");
  w.set({0, 3, 0}, "air");
  // The middle dug at stage 3 grows again with the top.
  w.set({0, 2, 0}, "air");
  w.ts.step(0.1);
  // One firing writes three cells: the bottom becomes corn_4, the missing middle comes back as
  // corn_22, and the top appears as corn_31.
  fire_handler(w.server(), {0, 1, 0});
  EXPECT_EQ(w.at({0, 1, 0}), "braxfarming:corn_4");
  EXPECT_EQ(w.at({0, 2, 0}), "braxfarming:corn_22");
  EXPECT_EQ(w.at({0, 3, 0}), "braxfarming:corn_31");
  // The top cell has a shape value of its own, which must be set along with the node.
  EXPECT_EQ(info({0, 3, 0}).param2, 3);
  // The middle ripens by its own light with the soil gone.
  w.set({0, 0, 0}, "default:stone");
  w.ts.step(0.1);
  // Fired at the middle cell, not the bottom. Its action changes two nodes, itself to corn_23 and
  // the top to corn_32.
  fire_handler(w.server(), {0, 2, 0});
  EXPECT_EQ(w.at({0, 2, 0}), "braxfarming:corn_23");
  EXPECT_EQ(w.at({0, 3, 0}), "braxfarming:corn_32");
  // fire_handler returns false only when no handler names the node, so this shows that corn_4 has
  // none.
  EXPECT_FALSE(fire_handler(w.server(), {0, 1, 0})) << "the bottom corn_4 never changes";
}

int count_in_main(qv::PlayerObject& p, const std::string& item) {
  // Adds up the whole list, so drops that landed in separate stacks are counted together.
  return p.inventory().get_list("main")->count_item(item);
}

TEST_F(Crops, HarvestCounts) {
  const struct {
    const char* node;
    const char* seed;
    const char* food;
    // Both ends are included. The melon's food is 8 to 8, an exact number, while the other crops
    // give from 1 to 3.
    int seed_min, seed_max, food_min, food_max;
  } cases[] = {
      {"braxfarming:turnips_4", "braxfarming:turnips_seed", "braxfarming:turnips", 1, 3, 1, 3},
      {"braxfarming:cabbage_3", "braxfarming:cabbage_seed", "braxfarming:cabbage", 1, 3, 1, 3},
      {"braxfarming:melon_3", "braxfarming:melon_seed", "braxfarming:melon", 1, 2, 8, 8},
      {"braxfarming:corn_32", "braxfarming:corn_seed", "braxfarming:corn", 1, 3, 1, 3},
  };
  qv::PlayerObject& alice = w.ts.player("alice");
  for (const auto& c : cases)
    for (int i = 0; i < 20; ++i) {
      // Emptied before each dig so that the counts belong to that dig alone.
      alice.inventory().get_list("main")->clear();
      // The dig takes the node away, so it has to be set again each time.
      w.set({0, 1, 0}, c.node);
      ASSERT_TRUE(w.ts->node_dig({0, 1, 0}, info({0, 1, 0}), w.ts.ref("alice"), true).ok) << c.node;
      const int seeds = count_in_main(alice, c.seed), food = count_in_main(alice, c.food);
      EXPECT_TRUE(seeds >= c.seed_min && seeds <= c.seed_max) << c.node << " seeds " << seeds;
      EXPECT_TRUE(food >= c.food_min && food <= c.food_max) << c.node << " food " << food;
    }
  // Growing stages give nothing.
  alice.inventory().get_list("main")->clear();
  // Stage 2 is one short of the ripe melon_3 in the table above.
  w.set({0, 1, 0}, "braxfarming:melon_2");
  w.ts->node_dig({0, 1, 0}, info({0, 1, 0}), w.ts.ref("alice"), true);
  EXPECT_TRUE(alice.inventory().get_list("main")->is_empty());
}

// The recipe of nine slices, which through the alias are melons: a player's full grid of nine
// melons crafts into one.
TEST_F(Crops, NineMelonsInAFullGridMakeOne) {
  qv::PlayerObject& alice = w.ts.player("alice");
  // Each of the nine cells holds a single melon, so one craft uses up the whole grid.
  for (int i = 0; i < 9; ++i) alice.inventory().set_stack("craft", i, ItemStack("braxfarming:melon", 1));
  ASSERT_TRUE(w.ts.craft("alice").ok);
  // Counted over the whole main list, because the place where the output lands does not matter
  // here.
  int melons = 0;
  for (const auto& s : alice.inventory().get_list("main")->stacks())
    melons += s.name == "braxfarming:melon" ? s.count : 0;
  EXPECT_EQ(melons, 1);
  // The total of one would also fit a craft that left melons in the grid; this rules it out.
  EXPECT_TRUE(alice.inventory().get_list("craft")->is_empty());
}

TEST_F(Crops, RecipesAndFoods) {
  // Fills a 3 by 3 grid row by row from the given names. A short list leaves the rest empty, and a
  // failed craft gives an empty string.
  auto craft = [&](std::vector<std::string> cells) {
    std::vector<ItemStack> grid(9);
    for (size_t i = 0; i < cells.size(); ++i)
      if (!cells[i].empty()) grid[i] = ItemStack(cells[i], 1);
    auto r = w.ts->crafts().get_craft_result(w.reg(), qv::CraftMethod::Normal, 3, grid);
    return r.ok ? r.output.to_string() : "";
  };
  // The corn lies in the first cell and the cabbage in the middle one, so a lone crop is
  // recognised in either place.
  EXPECT_EQ(craft({"braxfarming:corn"}), "braxfarming:corn_seed 2");
  EXPECT_EQ(craft({"", "", "", "", "braxfarming:cabbage"}), "braxfarming:cabbage_seed 2");
  const std::string M = "braxfarming:melon";
  // The name of the slice leads to the melon itself, which is why a recipe written with slices
  // accepts melons.
  EXPECT_EQ(w.reg().resolve_alias("braxfarming:melon_slice"), M);
  auto cooked =
      w.ts->crafts().get_craft_result(w.reg(), qv::CraftMethod::Cooking, 1, {ItemStack("braxfarming:potato", 1)});
  EXPECT_EQ(cooked.output.name, "braxfarming:potato_cooked");
  EXPECT_EQ(cooked.time, 15);
  // Raw barley, pipeweed and athelas are not eaten; the cabbage block is.
  for (const char* uneaten :
       {"braxfarming:barley", "braxfarming:pipeweed", "braxfarming:pipeweed_cooked", "braxfarming:athelas"})
    EXPECT_FALSE(w.reg().item(uneaten)->on_use) << uneaten;
  w.ts->settings().set("enable_damage", "true");
  qv::PlayerObject& alice = w.ts.player("alice");
  // Starts at 10 so the gain is visible: the cabbage adds 4, giving 14, and one of the two is used
  // up.
  w.ts->objects().set_hp(w.server(), w.ts.ref("alice"), 10);
  w.ts.wield("alice", "braxfarming:cabbage 2");
  w.ts.use("alice");
  EXPECT_EQ(alice.get_hp(), 14);
  EXPECT_EQ(alice.get_wielded_item().count, 1);
  const qv::ItemDef* ripe = w.reg().item("braxfarming:cabbage_3");
  // Rating 0 means the ripe stage is not in the hiding group, while the growing stage before it
  // is.
  EXPECT_EQ(qv::group_rating(ripe->groups, "not_in_creative_inventory"), 0);
  EXPECT_EQ(qv::group_rating(w.reg().item("braxfarming:cabbage_2")->groups, "not_in_creative_inventory"), 1);
}

}  // namespace
}  // namespace fernholt::braxfarming
