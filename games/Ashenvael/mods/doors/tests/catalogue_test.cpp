// The catalogue: recipes, fuel values, fence gates and trapdoors as a player meets them.
#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/doors/tests/fixture.h"

namespace ashenvael::doors::test {
namespace {

// Checks the registered pieces from two sides. Recipes and burn times are asked straight from the
// craft registry, with small helpers that lay out the grid; gates, trapdoors and one crafted door
// are then placed, clicked and dug by a simulated player. The last test loads an additional mod
// that registers doors through register_door and looks at the definitions and warnings that
// result.
constexpr Vec3s kPos{0, 1, 0};

// What the 3×3 craft grid makes from these rows ("" empty).
std::string crafted(World& w, std::vector<std::string> grid) {
  // Missing cells are filled with empty ones, so a list of six is the top two rows of the grid,
  // and {S, S, "", S, S} is a two by two square in its corner.
  grid.resize(9);
  std::vector<ItemStack> items;
  for (const auto& s : grid)
    items.push_back(s.empty() ? ItemStack() : ItemStack::from_string(w.server().registry(), s));
  const auto r = w.server().crafts().get_craft_result(w.server().registry(), qv::CraftMethod::Normal, 3, items);
  // A grid that matches no recipe gives an empty text, which then fails the comparison with the
  // expected item.
  return r.ok ? r.output.to_string() : "";
}

// Two columns of three, filled from the left. The empty third cell of each row is needed because
// the grid is read three cells to a row.
std::vector<std::string> six(const std::string& item) { return {item, item, "", item, item, "", item, item, ""}; }
// The same two by three shape with one material to a row: rows(S, J, S) is steel, then jungle
// wood, then steel.
std::vector<std::string> rows(const std::string& a, const std::string& b, const std::string& c) {
  return {a, a, "", b, b, "", c, c, ""};
}

// Several recipes differ by their middle row alone, such as six(J) and rows(J, S, J). Outputs are
// compared as item strings, in which a count appears when it is above one, as in "doors:trapdoor
// 2".
TEST(Catalogue, Recipes) {
  World w;
  const std::string J = "default:junglewood", S = "default:steel_ingot", W = "default:wood";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {six("default:wood"), "doors:door_wood"},
      {six("default:pine_wood"), "doors:door_wood"},
      {six("default:cobble"), "doors:door_stone"},
      {six(J), "doors:door_wood_2"},
      {rows(J, S, J), "doors:door_boss"},
      {rows(W, S, W), "doors:door_locked"},
      {six("default:copper_ingot"), "doors:door_retro"},
      {rows(S, J, S), "doors:door_boss_locked"},
      {six("default:ice"), "doors:door_ice"},
      {six(S), "doors:door_steel"},
      {six("default:glass"), "doors:door_glass"},
      {six("default:obsidian_glass"), "doors:door_obsidian_glass"},
      {{W, W, W, W, W, W}, "doors:trapdoor 2"},
      {{S, S, "", S, S}, "doors:trapdoor_steel"},
      {{"default:stick", W, "default:stick", "default:stick", W, "default:stick"}, "doors:gate_wood_closed"},
      {{"default:stick", "default:acacia_wood", "default:stick", "default:stick", "default:acacia_wood",
        "default:stick"},
       "doors:gate_acacia_wood_closed"},
      {{"default:stick", J, "default:stick", "default:stick", J, "default:stick"}, "doors:gate_junglewood_closed"},
      {{"default:stick", "default:pine_wood", "default:stick", "default:stick", "default:pine_wood", "default:stick"},
       "doors:gate_pine_wood_closed"},
      {{"default:stick", "default:aspen_wood", "default:stick", "default:stick", "default:aspen_wood", "default:stick"},
       "doors:gate_aspen_wood_closed"},
  };
  // The first cells of the first two rows label a failure, which is enough to tell six(W) from
  // rows(W, S, W).
  for (const auto& [grid, out] : cases) EXPECT_EQ(crafted(w, grid), out) << grid[0] << " " << grid[3];
}

// The second list holds the counterparts that must not burn: doors of other materials, the open
// forms of gates and trapdoor, and the placed form of the wooden door, although its item does.
TEST(Catalogue, OnlyTheWoodenDoorTheTrapdoorAndTheClosedGatesBurn) {
  World w;
  const std::pair<const char*, float> burning[] = {
      {"doors:trapdoor", 7},
      {"doors:door_wood", 14},
      {"doors:gate_wood_closed", 7},
      {"doors:gate_acacia_wood_closed", 8},
      {"doors:gate_junglewood_closed", 9},
      {"doors:gate_pine_wood_closed", 6},
      {"doors:gate_aspen_wood_closed", 5},
  };
  // Answers 0 for an item that is no fuel, so one helper serves both lists.
  auto burn = [&](const std::string& item) {
    const auto r =
        w.server().crafts().get_craft_result(w.server().registry(), qv::CraftMethod::Fuel, 1, {ItemStack(item, 1)});
    return r.ok ? r.time : 0.0f;
  };
  for (const auto& [item, seconds] : burning) EXPECT_EQ(burn(item), seconds) << item;
  for (const char* item :
       {"doors:door_stone", "doors:door_wood_2", "doors:door_boss", "doors:door_steel", "doors:trapdoor_steel",
        "doors:gate_wood_open", "doors:gate_pine_wood_open", "doors:door_wood_a", "doors:trapdoor_open"})
    EXPECT_EQ(burn(item), 0.0f) << item;
}

// Follows one door from the player's own craft grid to the ground and back. The second door is
// placed to the right of the first and so comes out mirrored.
TEST(Catalogue, SixPlanksMakeADoorThatStandsWithItsHiddenNodeAndDigsBackToTheItem) {
  World w;
  w.join("alice");
  auto& inv = w.ts.player("alice").inventory();
  // These slots are the two left columns of the grid, the same shape that six() lays out.
  for (int slot : {0, 1, 3, 4, 6, 7}) inv.set_stack("craft", slot, ItemStack("default:wood", 1));
  ASSERT_TRUE(w.ts.craft("alice").ok);
  ASSERT_TRUE(inv.contains_item("main", ItemStack("doors:door_wood", 1)));
  ASSERT_TRUE(w.place("alice", "doors:door_wood", kPos).ok);
  EXPECT_EQ(w.node(kPos).name, "doors:door_wood_a");
  EXPECT_EQ(w.node(kPos + Vec3s{0, 1, 0}).name, kHidden);
  EXPECT_EQ(w.state(kPos), 0);
  // With facing 0 the left neighbour of {1, 1, 0} is kPos, where the first door stands. That is
  // why this one begins as _b with state 2, which is closed, just as _a with state 0 is.
  ASSERT_TRUE(w.place("alice", "doors:door_wood", {1, 1, 0}).ok);
  EXPECT_EQ(w.node({1, 1, 0}).name, "doors:door_wood_b");
  EXPECT_EQ(w.state({1, 1, 0}), 2);
  w.ts.wield("alice", "");
  ASSERT_TRUE(w.ts.dig("alice", {1, 1, 0}).ok);
  EXPECT_EQ(w.node({1, 1, 0}).name, "air");
  EXPECT_EQ(w.node({1, 2, 0}).name, "air");
  EXPECT_TRUE(inv.contains_item("main", ItemStack("doors:door_wood", 1)));
}

TEST(FenceGates, AGateSwingsOpenAndShutWithItsSoundsAndKeepsItsFacing) {
  World w;
  w.join("alice");
  ASSERT_TRUE(w.place("alice", "doors:gate_wood_closed", kPos, 1).ok);
  // The facing is read back from the placed gate and not assumed; both forms must share it, or the
  // gate would turn as it opens.
  const int facing = w.node(kPos).param2;
  // Empties the sound record, so the checks below see one sound for one click.
  w.sounds("alice");
  // A stack in the hand shows that a gate opens whatever is held and takes nothing from it: the
  // three sticks are still there after two clicks.
  w.ts.wield("alice", "default:stick 3");
  ASSERT_TRUE(w.ts.rightclick("alice", kPos).ok);
  EXPECT_EQ(w.node(kPos).name, "doors:gate_wood_open");
  EXPECT_EQ(w.node(kPos).param2, facing);
  EXPECT_EQ(w.sounds("alice"), std::vector<std::string>{"doors_fencegate_open"});
  ASSERT_TRUE(w.ts.rightclick("alice", kPos).ok);
  EXPECT_EQ(w.node(kPos).name, "doors:gate_wood_closed");
  EXPECT_EQ(w.sounds("alice"), std::vector<std::string>{"doors_fencegate_close"});
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), "default:stick 3");
}

// The open form exists as a node of its own, so it needs its own drop and its own group; otherwise
// digging an open gate would give an item of the open form.
TEST(FenceGates, AnOpenGateDropsTheClosedOneAndHidesFromTheCreativeInventory) {
  World w;
  w.join("alice");
  ASSERT_TRUE(w.place("alice", "doors:gate_pine_wood_closed", kPos).ok);
  w.ts.rightclick("alice", kPos);
  ASSERT_EQ(w.node(kPos).name, "doors:gate_pine_wood_open");
  w.ts.wield("alice", "default:axe_diamond");
  ASSERT_TRUE(w.ts.dig("alice", kPos).ok);
  auto& inv = w.ts.player("alice").inventory();
  EXPECT_TRUE(inv.contains_item("main", ItemStack("doors:gate_pine_wood_closed", 1)));
  EXPECT_FALSE(inv.contains_item("main", ItemStack("doors:gate_pine_wood_open", 1)));
  const auto& reg = w.server().registry();
  EXPECT_EQ(reg.get_item_group("doors:gate_pine_wood_open", "not_in_creative_inventory"), 1);
  EXPECT_EQ(reg.get_item_group("doors:gate_pine_wood_closed", "not_in_creative_inventory"), 0);
  EXPECT_EQ(reg.get_item_group("doors:gate_pine_wood_closed", "fence"), 1);
  EXPECT_EQ(reg.get_item_group("doors:gate_pine_wood_closed", "choppy"), 3);
}

// The trapdoor shares the wooden door's sounds, and its open form drops the closed one, so a dug
// trapdoor returns as the item that was placed.
TEST(Trapdoors, ATrapdoorOpensAndClosesWithTheDoorSounds) {
  World w;
  w.join("alice");
  ASSERT_TRUE(w.place("alice", "doors:trapdoor", kPos).ok);
  w.sounds("alice");
  w.ts.wield("alice", "");
  w.ts.rightclick("alice", kPos);
  EXPECT_EQ(w.node(kPos).name, "doors:trapdoor_open");
  EXPECT_EQ(w.sounds("alice"), std::vector<std::string>{"doors_door_open"});
  w.ts.rightclick("alice", kPos);
  EXPECT_EQ(w.node(kPos).name, "doors:trapdoor");
  EXPECT_EQ(w.sounds("alice"), std::vector<std::string>{"doors_door_close"});
  const auto& reg = w.server().registry();
  EXPECT_EQ(reg.get_item_group("doors:trapdoor_open", "not_in_creative_inventory"), 1);
  EXPECT_EQ(reg.node_def("doors:trapdoor_open")->drop.item, std::optional<std::string>("doors:trapdoor"));
  EXPECT_EQ(reg.get_item_group("doors:trapdoor", "door"), 1);
}

}  // namespace
}  // namespace ashenvael::doors::test

namespace ashenvael::doors::test {
namespace {

// Another mod's door through the older entry point: only_placer_can_open makes it protected,
// and a missing texture gets the fallback with a warning naming the mod.
TEST(OlderEntryPoint, MendsItsDefinitionAndWarnsAboutMissingTiles) {
  // The mod's start function runs while the World is built, so both definitions and the log are
  // ready at once. The oak door gives no tiles; the pale one does and serves as the contrast.
  World w({{"furniture", {}, [](qv::ModContext& ctx) {
              register_door(ctx.server(), "furniture:door_oak",
                            {.description = "Oak Door", .groups = {{"choppy", 2}}, .only_placer_can_open = true});
              register_door(ctx.server(), "furniture:door_pale",
                            {.description = "Pale Door", .tiles = {"pale.png"}, .groups = {{"choppy", 2}}});
            }}});
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Warning,
                                "furniture registered door \"furniture:door_oak\" using deprecated API method "
                                "\"doors.register_door()\" but did not provide the \"tiles\" parameter. A fallback "
                                "tiledef will be used instead."));
  // Matching on the door's name alone rules out a warning of whatever wording about the door that
  // brought its tiles.
  EXPECT_FALSE(w.ts.log_contains(qv::LogLevel::Warning, "furniture:door_pale"));
  const qv::NodeDef* oak = w.server().registry().node_def("furniture:door_oak_a");
  ASSERT_TRUE(oak);
  EXPECT_EQ(oak->tiles.at(0).name, "doors_door_steel.png");
  EXPECT_TRUE(oak->ext.get<DoorInfo>()->protected_door);
  // Looks at the _b form while the oak check looks at _a: the given tiles must reach the mirrored
  // node too.
  EXPECT_EQ(w.server().registry().node_def("furniture:door_pale_b")->tiles.at(0).name, "pale.png");
  w.join("alice");
  ASSERT_TRUE(w.place("alice", "furniture:door_oak", kPos).ok);
  // The older flag has the full effect at run time: placing the door records its owner, and the
  // handle finds it like a door of this mod.
  EXPECT_EQ(w.meta(kPos, "doors_owner"), "alice");
  ASSERT_TRUE(get(w.server(), kPos));
}

}  // namespace
}  // namespace ashenvael::doors::test
