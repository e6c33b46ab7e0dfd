// The brewers: brewing timelines, fuel, full results, the older layout, digging.
#include "games/Fernholt/mods/braxpotion/brewing.h"
#include "games/Fernholt/mods/braxpotion/braxpotion.h"
#include "games/Fernholt/mods/braxthrowing/braxthrowing.h"
#include "games/Fernholt/mods/default/tests/fixture.h"
#include "games/Fernholt/mods/vessels/vessels.h"

namespace fernholt::braxpotion {
namespace {

using qv::ItemStack;
using qv::Vec3s;

inline std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

// The crops and the creatures' meat by name, and fuels of 1.5 s and of 1000 s.
qv::ModSpec stand_ins() {
  return {"testbrew", {}, [](qv::ModContext& ctx) {
            // The leading colon lets this mod register names under another mod's prefix; the tests
            // use the names without it.
            for (const char* n : {":braxfarming:berries", ":braxmobs:meat_raw"})
              ctx.registry().register_craftitem(n, {.description = n});
            // 1.5 s is no whole number of ticks, which the two-tick test needs, while 1000 s
            // outlasts the longest run here of 61 ticks.
            for (const auto& [name, t] : {std::pair{"testbrew:short_fuel", 1.5f}, {"testbrew:long_fuel", 1000.0f}}) {
              ctx.registry().register_craftitem(name, {.description = name});
              ctx.server().crafts().register_craft({.type = qv::CraftType::Fuel, .input = name, .burntime = t},
                                                   ctx.mod_name());
            }
          }};
}

constexpr Vec3s kAt{0, 0, 0};

struct Brewing : ::testing::Test {
  Brewing()
      : w({{"vessels", mods_dir() / "vessels", vessels::init},
           stand_ins(),
           {"braxthrowing", mods_dir() / "braxthrowing", braxthrowing::init},
           {"braxpotion", mods_dir() / "braxpotion", init}}) {
    w.join_near_origin("alice");
  }
  void place(const char* machine) { w.ts->set_node(kAt, {machine}); }
  // Dereferences the metadata directly, so a machine must already stand at kAt.
  qv::NodeMeta& meta() { return *w.ts->map().meta(kAt); }
  void put(const char* list, int slot, const std::string& item) {
    meta().inventory().set_stack(list, slot, ItemStack::from_string(w.reg(), item));
  }
  int count(const char* list, int slot) { return meta().inventory().get_stack(list, slot).count; }
  void ticks(int n) {
    // Each pass simulates one second in a single step, so n ticks are n seconds.
    for (int i = 0; i < n; ++i) w.ts.step(1.0, 1.0f);
  }
  default_::test::World w;
};

TEST_F(Brewing, TwelveBerriesAndThreeGlassesMakeAWineEverySixtyTicks) {
  place("braxpotion:brewer");
  put("src", 0, "braxpotion:drinking_glass_water 3");
  put("src", 1, "braxfarming:berries 12");
  put("fuel", 0, "testbrew:long_fuel");
  ticks(60);
  EXPECT_EQ(count("dst", 0), 0);
  // The tick that lights the fuel adds no brewing time, as the potion brewer test shows with
  // src_time, so sixty seconds of brewing end on tick 61.
  ticks(1);
  EXPECT_EQ(meta().inventory().get_stack("dst", 0).to_string(), "braxpotion:wine");
  // One wine uses five berries and one glass of water: 12 - 5 = 7 and 3 - 1 = 2.
  EXPECT_EQ(count("src", 1), 7);
  EXPECT_EQ(count("src", 0), 2);
  EXPECT_EQ(w.ts.node(kAt), "braxpotion:brewer_active");
  EXPECT_NE(meta().get_string("infotext").find("Brewer Brewing ("), std::string::npos);
}

TEST_F(Brewing, FourBerriesAreNoRecipeAndTheFuelBurnsOut) {
  place("braxpotion:brewer");
  put("src", 0, "braxfarming:berries 4");
  put("src", 1, "braxpotion:drinking_glass_water");
  put("fuel", 0, "testbrew:long_fuel");
  ticks(2);
  EXPECT_EQ(count("fuel", 0), 1) << "no fuel lit without a recipe";
  // Puts a burning fuel in place by hand, since the machine lights none without a recipe. Three
  // ticks use it up and the node returns to its inactive form.
  meta().set_float("fuel_totaltime", 3);
  ticks(3);
  // The test left both ingredients in their slots, so this text speaks of a missing recipe, not of
  // empty slots.
  EXPECT_EQ(meta().get_string("infotext"), "Brewer is empty");
  EXPECT_EQ(w.ts.node(kAt), "braxpotion:brewer");
}

TEST_F(Brewing, AFuelOfOneAndAHalfSecondsBurnsTwoTicks) {
  place("braxpotion:brewer");
  put("src", 0, "braxfarming:berries 5");
  put("src", 1, "braxpotion:drinking_glass_water");
  put("fuel", 0, "testbrew:short_fuel");
  ticks(4);
  // Tick 1 lights the fuel and ticks 2 and 3 brew, as burn times 0 and 1 are still below 1.5. Tick
  // 4 finds no heat and leaves the progress at 2.
  EXPECT_EQ(meta().get_float("src_time"), 2);
  EXPECT_EQ(meta().get_string("infotext"), "Brewer Out Of Heat");
}

TEST_F(Brewing, APotionBrewerWithAFullResultLightsNoFuel) {
  place("braxpotion:potion_brewer");
  // This potion blocks the result slot, so the brew has nowhere to go and the fuel must stay
  // unused.
  put("dst", 0, "braxpotion:orcdraught_power1");
  put("src", 0, "braxmobs:meat_raw 5");
  put("src", 1, "braxpotion:orcdraught_power1");
  put("fuel", 0, "testbrew:long_fuel");
  ticks(2);
  EXPECT_EQ(count("fuel", 0), 1);
  EXPECT_EQ(meta().get_string("infotext"), "Potion Brewer Result Full");
  put("dst", 0, "");
  ticks(1);
  EXPECT_EQ(count("fuel", 0), 0) << "lit once the result has room";
  // Lighting and brewing fall on separate ticks: the fuel is gone here but progress starts only on
  // the next one.
  EXPECT_EQ(meta().get_float("src_time"), 0);
  ticks(1);
  EXPECT_EQ(meta().get_float("src_time"), 1);
  EXPECT_EQ(w.ts.node(kAt), "braxpotion:potion_brewer_active");
}

TEST_F(Brewing, TheOlderLayoutMovesItsSecondIngredientAndFullMachinesStay) {
  place("braxpotion:brewer");
  // Rebuilds the older layout by hand, with one slot in each of two lists. A single tick must
  // merge them without losing the water.
  meta().inventory().set_size("src", 1);
  meta().inventory().set_size("src2", 1);
  put("src2", 0, "braxpotion:drinking_glass_water");
  ticks(1);
  EXPECT_EQ(meta().inventory().get_size("src"), 2);
  EXPECT_EQ(meta().inventory().get_stack("src", 1).name, "braxpotion:drinking_glass_water");
  EXPECT_EQ(meta().inventory().get_size("src2"), 0);
  // The moved glass of water is still inside, which is enough to refuse the digging.
  EXPECT_FALSE(w.ts.dig("alice", kAt).ok);
  EXPECT_EQ(w.ts.chat_lines("alice").back(), "Brewer cannot be removed because it is not empty");
  // The entdraught's second stage takes 120 s, the others 180 s.
  auto& reg = w.server().state<PotionRecipes>().registry;
  const auto time_of = [&](const char* in, const char* from) {
    auto r = get_recipe(reg, w.server(), "potionbrew",
                        {ItemStack::from_string(w.reg(), in), ItemStack::from_string(w.reg(), from)});
    // A missing recipe gives -1, which fails the comparison instead of reading an empty result.
    return r ? r->time : -1;
  };
  EXPECT_EQ(time_of("default:leaves 10", "braxpotion:entdraught_power1"), 120);
  EXPECT_EQ(time_of("braxmobs:meat_raw 5", "braxpotion:orcdraught_power1"), 180);
}

}  // namespace
}  // namespace fernholt::braxpotion
