// Fernholt's chests and furnace through the server: the furnace's runs (lighting, burning,
// cooking, the percentages, out of fuel, empty, a full output), its inventory rules, the locked
// chest's owner test and the chests' log lines.
#include "engine/craft/craft.h"
#include "engine/world/node_meta.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::default_ {
namespace {

using qv::InventoryLocation;
using qv::ItemStack;

// The furnaces and the locked chest of these tests all stand here; FurnaceWorld::meta() reads this
// cell and no other.
constexpr Vec3s kAt{0, 1, 0};

// Runs as the init function of a mod named "test". The items are registered with a leading colon,
// which is not part of the name: recipes and stacks use "test:ore". The 3 s of cooking and 40 s of
// burning are the numbers behind the expected runs and percentages below.
void recipes(qv::ModContext& ctx) {
  ctx.registry().register_craftitem(":test:ore", {.description = "Ore"});
  ctx.registry().register_craftitem(":test:ingot", {.description = "Ingot"});
  ctx.registry().register_craftitem(":test:coal", {.description = "Coal"});
  auto& crafts = ctx.server().crafts();
  crafts.register_craft({.type = qv::CraftType::Cooking, .output = "test:ingot", .input = "test:ore", .cooktime = 3},
                        "test");
  crafts.register_craft({.type = qv::CraftType::Fuel, .input = "test:coal", .burntime = 40}, "test");
}

struct FurnaceWorld : test::World {
  FurnaceWorld() : World({{"test", {}, recipes}}) {
    join_near_origin("alice");
    join_near_origin("bob");
  }
  qv::NodeMeta& meta() { return *ts->map().meta(kAt); }
  // Writes the stacks straight into the furnace's inventory, past the rules that a player's move
  // has to meet. An empty string leaves that slot untouched.
  void furnace(const std::string& src, const std::string& fuel) {
    ts->set_node(kAt, {"default:furnace", 0, 0});
    if (!src.empty()) meta().inventory().set_stack("src", 0, ItemStack::parse(src).value());
    if (!fuel.empty()) meta().inventory().set_stack("fuel", 0, ItemStack::parse(fuel).value());
  }
  // One call is one furnace run of one second, so the tests can count runs as seconds.
  void run() { ts.step(1.0, 1.0f); }
  std::string info() { return meta().get_string("infotext"); }
  int made() { return meta().inventory().get_list("dst")->count_item("test:ingot"); }
};

// Run 1 only lights the coal, so run n has n - 1 seconds burnt. An ingot is done every 3 seconds,
// at runs 4, 7 and so on to 40, which makes 13. They use 39 of the 40 seconds, and the last second
// stays behind as src_time 1.
TEST(FernholtFurnace, OneFuelOfFortySecondsCooksThirteenItemsOfThreeSeconds) {
  FurnaceWorld w;
  w.furnace("test:ore 20", "test:coal");
  w.run();  // lights the fuel; shown from the next run
  EXPECT_EQ(w.meta().get_float("fuel_totaltime"), 40);
  // The coal leaves its slot when it is lit, not when it has burnt out.
  EXPECT_TRUE(w.meta().inventory().is_empty("fuel"));
  std::vector<int> made_at;
  std::vector<std::string> texts;
  for (int run = 2; run <= 41; ++run) {
    const int before = w.made();
    w.run();
    if (w.made() > before) made_at.push_back(run);
    texts.push_back(w.info());
  }
  EXPECT_EQ(w.made(), 13);
  EXPECT_EQ(made_at.front(), 4);
  EXPECT_EQ(made_at.back(), 40);
  // The percentage is rounded down: run 2 has 1 of 40 seconds, 2.5, shown as 2. The last but one
  // text is from run 40, with 39 of 40, 97.5, shown as 97.
  EXPECT_EQ(texts.front(), "Furnace active: 2%");
  EXPECT_EQ(texts[texts.size() - 2], "Furnace active: 97%");
  EXPECT_EQ(texts.back(), "Furnace out of fuel");
  EXPECT_EQ(w.ts.node(kAt), "default:furnace");
  EXPECT_EQ(w.meta().get_float("src_time"), 1);
}

TEST(FernholtFurnace, StatesOfANewAnEmptyAndAFullFurnace) {
  FurnaceWorld w;
  w.furnace("", "");
  EXPECT_EQ(w.info(), "Furnace");
  w.run();
  EXPECT_EQ(w.info(), "Furnace out of fuel");
  // Coal put into a furnace with nothing to cook says so at once and nothing burns.
  w.meta().inventory().set_stack("src", 0, ItemStack());
  w.ts.player("alice").inventory().get_list("main")->set_stack(0, ItemStack("test:coal", 2));
  // The coal goes in as a player's move, so the furnace can answer at once; the text is checked
  // before the next run.
  w.ts->inventory_move(w.ts.ref("alice"), InventoryLocation::current_player(), "main", 0, InventoryLocation::node(kAt),
                       "fuel", 0, 2);
  EXPECT_EQ(w.meta().inventory().get_stack("fuel", 0).count, 2);
  EXPECT_EQ(w.info(), "Furnace is empty");
  w.run();
  // A total time of 0 shows that the run lit nothing, as there was no ore to cook.
  EXPECT_EQ(w.meta().get_float("fuel_totaltime"), 0);
  // Non-fuel into "fuel" and anything into "dst" are refused.
  w.ts.player("alice").inventory().get_list("main")->set_stack(1, ItemStack("test:ore", 3));
  w.ts->inventory_move(w.ts.ref("alice"), InventoryLocation::current_player(), "main", 1, InventoryLocation::node(kAt),
                       "dst", 0, 3);
  EXPECT_TRUE(w.meta().inventory().is_empty("dst"));
  // A full "dst": the fuel burns on and the finished item stays in "src".
  FurnaceWorld full;
  full.furnace("test:ore 5", "test:coal");
  // All four output slots hold full stacks of another item, so an ingot finds neither a free slot
  // nor a stack to join.
  for (int i = 0; i < 4; ++i) full.meta().inventory().set_stack("dst", i, ItemStack("test:coal", 99));
  for (int i = 0; i < 10; ++i) full.run();
  EXPECT_EQ(full.meta().inventory().get_stack("src", 0).count, 5);
  // Ten runs are one to light and nine seconds burnt: 9 / 40 is 22.5, shown as 22.
  EXPECT_EQ(full.info(), "Furnace active: 22%");
  full.ts.wield("alice", "default:pick_stone");
  EXPECT_FALSE(full.ts.dig("alice", kAt).ok);
}

TEST(FernholtChests, TheLockedChestAnswersOnlyItsOwnerAndChestsLogWhatMoves) {
  FurnaceWorld w;
  w.ts.wield("alice", "default:chest_locked");
  w.ts->set_node({0, 0, 0}, {"default:stone", 0, 0});
  // The chest is placed by alice and not set by code, because the owner's name comes from the
  // player who places it.
  w.ts.place("alice", {0, 0, 0}, kAt);
  EXPECT_EQ(w.meta().get_string("infotext"), "Locked Chest (owned by alice)");
  // The order matters: alice's two ores go in first, then bob's two must be refused. The count is
  // therefore 2 in both passes; it would be 4 if bob's move went through.
  for (const char* who : {"alice", "bob"}) {
    const bool owner = std::string(who) == "alice";
    w.ts.player(who).inventory().get_list("main")->set_stack(5, ItemStack("test:ore", 2));
    w.ts->inventory_move(w.ts.ref(who), InventoryLocation::current_player(), "main", 5, InventoryLocation::node(kAt),
                         "main", owner ? 0 : 1, 2);
    EXPECT_EQ(w.meta().inventory().get_list("main")->count_item("test:ore"), 2) << who;
    // Old events are dropped, so the forms counted below come from this right-click.
    w.ts.clear_events(who);
    w.ts.rightclick(who, kAt);
    EXPECT_EQ(w.ts.forms(who).size(), owner ? 1u : 0u) << who;
  }
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action, "alice moves stuff to locked chest at (0,1,0)"));
  w.ts.wield("bob", "");
  // The chest is emptied first, so bob's dig fails because he is not the owner and not because of
  // the contents.
  w.meta().inventory().set_list("main", {});
  EXPECT_FALSE(w.ts.dig("bob", kAt).ok);
  EXPECT_EQ(get_chest_formspec({1, -2, 3}, "gui_elfbg.png"),
            "size[8.2,8.5]\ndialog[0,0;0,0;gui_elfbg.png;]\nlist[nodemeta:1,-2,3;main;0.15,0.2;8,4;]\n"
            "list[current_player;main;0.15,4.4;8,4;]");
  // A plain chest set by code works at once and logs each move.
  w.ts->set_node({2, 1, 0}, {"default:chest", 0, 0});
  w.ts.player("bob").inventory().get_list("main")->set_stack(0, ItemStack("test:ore", 1));
  // Slots count from 0, so 31 is the last of the 8 by 4 slots that the form above draws.
  w.ts->inventory_move(w.ts.ref("bob"), InventoryLocation::current_player(), "main", 0,
                       InventoryLocation::node({2, 1, 0}), "main", 31, 1);
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action, "bob moves stuff to chest at (2,1,0)"));
}

}  // namespace
}  // namespace fernholt::default_
