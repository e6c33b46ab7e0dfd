// The dual furnace: its tick timeline, full output, kept progress, late timer calls, its lists.
#include "games/Fernholt/mods/braxblocks/crafting.h"
#include "games/Fernholt/mods/braxblocks/tests/fixture.h"

namespace fernholt::braxblocks {
namespace {

using qv::ItemStack;
using qv::Vec3s;

// Drives one dual furnace at the origin in a real server world and reads the result from its node
// metadata. The first three tests fill the lists through put(), which also starts the machine,
// then step the server one second per furnace tick and check the counters src_time and fuel_time.
// The last test goes through the player's inventory moves and digging instead. Each test builds
// its own world, so no progress carries over between tests.
constexpr Vec3s kAt{0, 0, 0};
constexpr const char* kBronze = "default:bronze_ingot";

// The metals the furnace fuses (the metals mod's tin) and a slow test pair of 20 ticks.
qv::ModSpec metals_stand_in() {
  return {"testmetals", {}, [](qv::ModContext& ctx) {
            // The leading colon lets this mod register a name outside its own testmetals prefix;
            // the tests then use braxores:tin_ingot without it.
            for (const char* n : {":braxores:tin_ingot", "testmetals:slow_a", "testmetals:slow_b", "testmetals:slow"})
              ctx.registry().register_craftitem(n, {.description = n});
            add_craft(ctx.server(), "testmetals:slow", {.recipe = {"testmetals:slow_a", "testmetals:slow_b"}, .time = 20});
          }};
}

struct DualFurnace : ::testing::Test {
  DualFurnace() {
    w.join_near_origin("alice");
    w.set(kAt, "braxblocks:dual_furnace_inactive");
  }
  // Looked up anew on each call, because the node at kAt changes between its inactive and active
  // form while its lists and counters live on.
  qv::NodeMeta& meta() { return *w.ts->map().meta(kAt); }
  void put(const char* list, int slot, const std::string& item) {
    // Writing the list directly is not a player's move, so the machine is started by hand
    // afterwards. Starting it again while it runs must not reset src_time, which the test of the
    // changed pair relies on.
    meta().inventory().set_stack(list, slot, ItemStack::from_string(w.reg(), item));
    start_machine(w.server(), kAt);
  }
  // Sums both output slots, so a stack of 99 and a new one of 1 count as 100.
  int out(const std::string& item) { return meta().inventory().get_list("output")->count_item(item); }
  double f(const char* key) { return meta().get_float(key); }
  void tick() { w.ts.step(1.0); }
  test::BlocksWorld w{{metals_stand_in()}};
};

TEST_F(DualFurnace, FuelOnTheFirstTickProductsOnTheFourthAndSeventh) {
  put("input", 0, "braxores:tin_ingot 5");
  put("input", 1, "default:copper_ingot 5");
  put("fuel", 0, "default:coal_lump 2");
  tick();
  EXPECT_EQ(w.at(kAt), "braxblocks:dual_furnace_active");
  EXPECT_EQ(meta().inventory().get_stack("fuel", 0).count, 1);
  EXPECT_EQ(f("src_time"), 0);
  for (int t = 2; t <= 7; ++t) {
    tick();
    // The first tick only lights the coal. Ticks 2, 3 and 4 bring src_time to 3 and yield one
    // ingot, ticks 5 to 7 the second.
    EXPECT_EQ(out(kBronze), t >= 7 ? 2 : t >= 4 ? 1 : 0) << "tick " << t;
  }
  EXPECT_EQ(meta().inventory().get_stack("input", 0).count, 3);
  EXPECT_NE(meta().get_string("formspec").find("gui_furnace_arrow_bg.png^[lowpart:"), std::string::npos);
  // Copper first and tin second fuse alike.
  EXPECT_EQ(match_pair(w.server(), "default:copper_ingot", "braxores:tin_ingot")->output, kBronze);
}

TEST_F(DualFurnace, AFullOutputHoldsTheProductWhileFuelBurns) {
  put("input", 0, "braxores:tin_ingot 5");
  put("input", 1, "default:copper_ingot 5");
  put("output", 0, "default:bronze_ingot 99");
  put("output", 1, "default:dirt 99");
  put("fuel", 0, "default:coal_lump");
  for (int t = 0; t < 8; ++t) tick();
  EXPECT_GE(f("src_time"), 3);
  // Eight ticks less the lighting one: fuel burns on although nothing can be put out.
  EXPECT_EQ(f("fuel_time"), 7);
  EXPECT_EQ(meta().inventory().get_stack("input", 0).count, 5);
  // Freeing one slot is enough: the finished product is delivered on the very next tick, without
  // fusing anew.
  meta().inventory().set_stack("output", 1, ItemStack());
  tick();
  EXPECT_EQ(out(kBronze), 100);
  EXPECT_EQ(f("src_time"), 0);
}

TEST_F(DualFurnace, ChangingThePairKeepsProgressAndLateCallsAreOneTickEach) {
  put("input", 0, "testmetals:slow_a");
  put("input", 1, "testmetals:slow_b");
  put("fuel", 0, "default:coal_lump");
  for (int t = 0; t < 11; ++t) tick();
  // Eleven ticks less the lighting one, half of the 20 the slow pair needs.
  EXPECT_EQ(f("src_time"), 10);
  put("input", 0, "default:copper_ingot");
  put("input", 1, "braxores:tin_ingot");
  tick();
  EXPECT_EQ(out(kBronze), 1) << "10 kept ticks complete a 3-tick product at once";
  // A timer call arriving 30 s late still counts as one tick.
  put("input", 0, "testmetals:slow_a");
  put("input", 1, "testmetals:slow_b");
  // The 30 s step must add 1 to this value, not 30; src_time then reads 1 because the bronze had
  // set it back to 0.
  const double burnt = f("fuel_time");
  w.ts->map().set_timer(kAt, 1, 0);
  w.ts.step(30, 30.0f);
  EXPECT_EQ(f("fuel_time"), burnt + 1);
  EXPECT_EQ(f("src_time"), 1);
}

TEST_F(DualFurnace, ListsRefuseWhatDoesNotBelongAndDiggingWaitsForEmptyLists) {
  const qv::InventoryLocation me = qv::InventoryLocation::current_player();
  const qv::InventoryLocation node = qv::InventoryLocation::node(kAt);
  qv::PlayerObject& alice = w.ts.player("alice");
  const struct {
    const char* item;
    const char* to;
    bool taken;
  } cases[] = {
      {"default:dirt 3", "fuel", false},
      {"default:coal_lump 3", "fuel", true},
      {"default:dirt 3", "output", false},
      {"default:dirt 3", "input", true},
  };
  for (const auto& c : cases) {
    alice.inventory().set_stack("main", 0, ItemStack::from_string(w.reg(), c.item));
    meta().inventory().set_list(c.to, {ItemStack(), ItemStack()});
    // Set back to the list's real size, since the line above leaves two slots even in the one-slot
    // fuel list.
    meta().inventory().set_size(c.to, c.to == std::string("fuel") ? 1 : 2);
    w.ts->inventory_move(w.ts.ref("alice"), me, "main", 0, node, c.to, 0, 3);
    EXPECT_EQ(meta().inventory().get_stack(c.to, 0).count, c.taken ? 3 : 0) << c.item << " into " << c.to;
  }
  // From "input" into "output" moves; "input" into "fuel" only fuel.
  EXPECT_TRUE(w.ts->inventory_move(w.ts.ref("alice"), node, "input", 0, node, "output", 0, 3).ok);
  // The dirt just moved to the output and the coal from the second case are still inside, so
  // digging is refused.
  EXPECT_FALSE(w.ts->dig(w.ts.ref("alice"), kAt).ok);
  EXPECT_EQ(w.at(kAt), "braxblocks:dual_furnace_inactive");
}

}  // namespace
}  // namespace fernholt::braxblocks
