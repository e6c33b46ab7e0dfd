/*
 * Exercises the example-item lookup for group keys, the filtering and sorting of the creative
 * lists, and the inventories and shell calls that init_mod sets up. The first tests call plain
 * functions on hand-made data. The later ones share a fixture whose start() writes the strings
 * file, starts a small game in which one mod calls init_mod, and joins alice. A fixture test has
 * to call start() before anything else, because app is null until then. Results are read back from
 * the shell's recorded calls, the detached inventories, alice's inventory, the log and the sounds
 * she hears.
 */
#include "builtin/orvendel/init_misc_common.h"

#include <gtest/gtest.h>

#include <fstream>

#include "builtin/orvendel/tests/app_fixture.h"
#include "testing/temp_dir.h"

namespace qv::builtin::init_misc {
namespace {

using test::app_test_mod;
using test::AppServer;
using test::make_app_server;

// Converts a list value into plain strings so that a whole shell call can be compared as one
// vector. Just the array part is read, in order.
std::vector<std::string> texts(const Value& list) {
  std::vector<std::string> out;
  for (const auto& v : list.array_part()) out.push_back(v.as_string());
  return out;
}

// ---- the group map ----

TEST(InitMiscGroupMap, EachKeyGetsItsExampleItem) {
  struct Case {
    const char* key;
    const char* item;
  };
  // A dye key is cut at its first underscore: unicolor_dark_green gives dye:dark_green, where a
  // cut at the last one would give dye:green. Flower colours lead to particular flowers, with the
  // rose standing in for dark_green. Keys without an example item come back unchanged.
  const Case kCases[] = {
      {"group:vessel", "vessels:glass_bottle"},
      {"group:wool", "wool:white"},
      {"group:dye,basecolor_black", "dye:black"},
      {"group:dye,excolor_violet", "dye:violet"},
      {"group:dye,unicolor_dark_green", "dye:dark_green"},  // further underscores stay
      {"group:dye,unicolor_darkgrey", "dye:darkgrey"},
      {"group:flower,color_red", "flowers:rose"},
      {"group:flower,color_yellow", "flowers:dandelion_yellow"},
      {"group:flower,color_white", "flowers:dandelion_white"},
      {"group:flower,color_blue", "flowers:geranium"},
      {"group:flower,color_orange", "flowers:tulip"},
      {"group:flower,color_dark_green", "flowers:rose"},  // any other colour
      {"group:book", "default:book"},
      {"group:stone", "default:stone"},
      {"group:stick", "default:stick"},
      {"group:coal", "group:coal"},  // paired with itself
      {"group:mesecon_conductor_craftable", "group:mesecon_conductor_craftable"},
      {"group:dye,plain", "group:dye,plain"},  // no colour after an underscore
  };
  for (const auto& c : kCases) EXPECT_EQ(example_item(c.key), c.item) << c.key;
}

TEST(InitMiscGroupMap, TheComputedMapPairsTheFortyThreeKeysInOrder) {
  const auto map = computed_group_map();
  // The map is flat, with keys at even indexes and their items right after them, so 43 keys make
  // 86 entries.
  ASSERT_EQ(map.size(), 86u);
  EXPECT_EQ(map[0], "group:book");
  EXPECT_EQ(map[2], "group:coal");
  // Index 4 is the third pair, and 4 + 2 * n is the key n pairs further on. The dye keys therefore
  // reach from n = 0 to n = 14 (index 32), and the flower keys start at n = 15 (index 34).
  EXPECT_EQ(map[4], "group:dye,basecolor_black");
  EXPECT_EQ(map[4 + 2 * 14], "group:dye,unicolor_light_red");
  EXPECT_EQ(map[4 + 2 * 15], "group:flower,color_black");
  EXPECT_EQ(map[4 + 2 * 30], "group:food_bowl");
  EXPECT_EQ(map[84], "group:wool");
  // Ties the map to the lookup tested above: an item must equal what example_item gives for the
  // key before it.
  for (size_t i = 0; i < map.size(); i += 2) EXPECT_EQ(map[i + 1], example_item(map[i])) << map[i];
}

// ---- the creative lists ----

TEST(InitMiscCreative, FilterKeepsDescribedItemsNotHiddenAtOne) {
  // The hiding group is compared with exactly 1, so the values 2 and 0 both leave an item visible.
  // m:nameless is dropped for its missing description, not for a group.
  std::vector<ItemDef> defs = {
      {.name = "m:plain", .description = "Plain"},
      {.name = "m:hidden", .description = "Hidden", .groups = {{"not_in_creative_inventory", 1}}},
      {.name = "m:two", .description = "Two", .groups = {{"not_in_creative_inventory", 2}}},
      {.name = "m:zero", .description = "Zero", .groups = {{"not_in_creative_inventory", 0}}},
      {.name = "m:nameless"},
  };
  // The pointers refer into defs, which must not grow or shrink while items is in use.
  std::vector<const ItemDef*> items;
  for (const auto& d : defs) items.push_back(&d);
  EXPECT_EQ(filter_creative(items), (std::vector<std::string>{"m:plain", "m:two", "m:zero"}));
}

TEST(InitMiscCreative, SortPutsTheFrontBlocksFirstAndTheBackBlocksLast) {
  std::vector<std::string> names = {"stairs:slab_wood", "dye:red",         "flowers:rose",   "default:stone",
                                    "quivratools:key",  "beds:bed",        "default:apple",  "dye:blue",
                                    "stairs:a",         "quivratools:axe", "zzz:last_middle"};
  // The front blocks are default and then quivratools, the back blocks stairs and then dye, and
  // names are alphabetical within a block. That is why zzz:last_middle comes before stairs:a and
  // default:apple before beds:bed.
  sort_items(names);
  EXPECT_EQ(names, (std::vector<std::string>{"default:apple", "default:stone", "quivratools:axe", "quivratools:key",
                                             "beds:bed", "flowers:rose", "zzz:last_middle", "stairs:a",
                                             "stairs:slab_wood", "dye:blue", "dye:red"}));
}

// ---- the server-init function on a small game ----

class InitMiscServerTest : public ::testing::Test {
 protected:
  // Starts the game in or out of creative mode. A null strings_file writes no file at all, while
  // an empty text writes an empty file; init_mod treats the two differently. The default text
  // holds a blank line and a CRLF ending to cover both.
  void start(bool creative, const char* strings_file = "one\n\nthree\r\n") {
    // Binary mode keeps the line endings exactly as given on any platform. The temporary stream
    // closes at the end of the statement, so the text is on disk before the server starts.
    if (strings_file) std::ofstream(dir.path() / kStringsFile, std::ios::binary) << strings_file;
    // One visible node, tool and craft item give the creative lists a single entry per type, and
    // m:secret checks the filter. The fixture's own "t:" items have no description and therefore
    // stay out of the lists.
    auto content = app_test_mod("m", [](ModContext& ctx) {
      Registry& reg = ctx.registry();
      reg.register_node("m:stone", {.type = ItemDef::Type::Node, .description = "Stone"});
      reg.register_node(
          "m:secret",
          {.type = ItemDef::Type::Node, .description = "Secret", .groups = {{"not_in_creative_inventory", 1}}});
      reg.register_tool("m:pick", {.type = ItemDef::Type::Tool, .description = "Pick"});
      reg.register_craftitem("m:apple", {.type = ItemDef::Type::Craft, .description = "Apple"});
    });
    // Runs the tested function as a mod of its own, loaded after the content mod. The group:tree
    // pair plays the part of a game's addition to the common overrides.
    auto startup = app_test_mod("orvendel_init_misc", [this](ModContext& ctx) {
      init_mod(ctx, {.mod_folder = dir.path(), .game_overrides = {{"group:tree", "default:tree"}}});
    });
    testing::TestServerOptions opts;
    opts.settings = {{"creative_mode", creative ? "true" : "false"}};
    app = make_app_server(opts, {}, {content, startup});
    ts().join("alice");
  }
  testing::TestServer& ts() { return *app->ts; }
  Server& server() { return ts().server(); }
  // The group map is the first argument of the recorded calls; the result keeps the order in which
  // they were made.
  std::vector<std::vector<std::string>> group_calls() {
    std::vector<std::vector<std::string>> out;
    for (const auto& c : app->shell.calls_of("set_subgame_group_item_names")) out.push_back(texts(c.args.at(0)));
    return out;
  }
  // Gives the stacks of a list as strings, one per slot, so a comparison covers the list's size as
  // well as its content. The inventory must exist; tests for a missing one ask detached().get()
  // directly.
  std::vector<std::string> list(const char* inv, const char* name) {
    std::vector<std::string> out;
    for (const auto& s : server().detached().get(inv)->inventory.get_stacks(name)) out.push_back(s.to_string());
    return out;
  }
  // Moves as alice, who must have joined. A count left at 0 moves the whole stack, as with the
  // seven apples in the trash test.
  ActionResult move(const InventoryLocation& from, const char* from_list, int i, const InventoryLocation& to,
                    const char* to_list, int j, int count = 0) {
    return server().inventory_move(ts().ref("alice"), from, from_list, i, to, to_list, j, count);
  }

  // Declared before app and so destroyed after it: the folder outlives the server whose mod was
  // given its path.
  testing::TempDir dir{"init_misc"};
  std::unique_ptr<AppServer> app;
  const InventoryLocation kMine = InventoryLocation::current_player();
  const InventoryLocation kCreative = InventoryLocation::detached(kCreativeInventory);
  const InventoryLocation kTrash = InventoryLocation::detached(kTrashInventory);
};

TEST_F(InitMiscServerTest, OutsideCreativeTheMapThenTheOverridesAreSentAndTheCraftInventoryMade) {
  start(false);
  // The blank line survives as an empty string, the carriage return is stripped, and the final
  // line break adds no fourth entry.
  EXPECT_EQ(app->shell.subgame_strings(), (std::vector<std::string>{"one", "", "three"}));
  const auto calls = group_calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], computed_group_map());
  // Rebuilds the expected second call: the common pairs flattened first, then the game's own pair
  // at the end.
  std::vector<std::string> overrides = flatten(common_overrides());
  overrides.insert(overrides.end(), {"group:tree", "default:tree"});
  EXPECT_EQ(calls[1], overrides);
  // Index 6 is the key of the fourth pair. Coal is a telling case, since the computed map pairs it
  // with itself and the override must replace that.
  EXPECT_EQ(calls[1][6], "group:coal");
  EXPECT_EQ(calls[1][7], "default:coal_lump");
  // The shell merges both calls, the overrides winning: the computed keys keep their places,
  // a key of both takes the override's item, the overrides' new keys follow.
  const auto& map = app->shell.group_item_names();
  ASSERT_EQ(map.size(), 86u + 2 * 3);  // liquid, potion and tree are the new keys
  // Looks at keys alone by stepping two at a time. "(none)" matches no expected item, so a missing
  // key makes the comparison fail.
  auto item_of = [&map](const std::string& key) {
    for (size_t i = 0; i + 1 < map.size(); i += 2)
      if (map[i] == key) return map[i + 1];
    return std::string("(none)");
  };
  EXPECT_EQ(map[0], "group:book");
  EXPECT_EQ(item_of("group:book"), "default:book");
  EXPECT_EQ(map[2], "group:coal");
  EXPECT_EQ(item_of("group:coal"), "default:coal_lump");
  EXPECT_EQ(item_of("group:food_bowl"), "food:bowl");
  EXPECT_EQ(item_of("group:horsetail"), "ferns:horsetail_01");
  EXPECT_EQ(item_of("group:dye,basecolor_red"), "dye:red");
  EXPECT_EQ(item_of("group:liquid"), "default:water_source");
  EXPECT_EQ(item_of("group:tree"), "default:tree");
  EXPECT_EQ(std::vector<std::string>(map.end() - 6, map.end()),
            (std::vector<std::string>{"group:liquid", "default:water_source", "group:potion",
                                      "witchcraft:potion_herbal", "group:tree", "default:tree"}));

  // A null answer means that the inventory was never created.
  EXPECT_EQ(server().detached().get(kCreativeInventory), nullptr);
  const DetachedInventory* craft = server().detached().get(kSurvivalCraftInventory);
  ASSERT_NE(craft, nullptr);
  for (const char* l : {"list", "recipe", "result"}) {
    ASSERT_NE(craft->inventory.get_list(l), nullptr) << l;
    // The lists must exist but have no slots, which is different from a missing list.
    EXPECT_EQ(craft->inventory.get_list(l)->size(), 0) << l;
  }
  EXPECT_EQ(list(kTrashInventory, "main"), std::vector<std::string>{""});
}

TEST_F(InitMiscServerTest, InCreativeModeNoMapIsSentAndTheCreativeListsAreBuilt) {
  start(true);
  EXPECT_TRUE(group_calls().empty());
  EXPECT_EQ(server().detached().get(kSurvivalCraftInventory), nullptr);
  EXPECT_NE(server().detached().get(kTrashInventory), nullptr);
  // m:secret must not show up here. An item appears once in the list of its type and once in
  // "all", which mixes the types in name order.
  EXPECT_EQ(list(kCreativeInventory, "nodes"), (std::vector<std::string>{"m:stone"}));
  EXPECT_EQ(list(kCreativeInventory, "tools"), (std::vector<std::string>{"m:pick"}));
  EXPECT_EQ(list(kCreativeInventory, "other"), (std::vector<std::string>{"m:apple"}));
  EXPECT_EQ(list(kCreativeInventory, "all"), (std::vector<std::string>{"m:apple", "m:pick", "m:stone"}));
}

TEST_F(InitMiscServerTest, AMissingStringsFileGivesTheConsoleLineAndTheRestStillHappens) {
  start(false, nullptr);
  EXPECT_TRUE(ts().log_contains(LogLevel::None, dir.path().string() + "/new_str.txt no exist??"));
  // Without the file the shell call is skipped altogether, not made with an empty list.
  EXPECT_TRUE(app->shell.calls_of("set_subgame_strings").empty());
  EXPECT_EQ(group_calls().size(), 2u);
  EXPECT_NE(server().detached().get(kTrashInventory), nullptr);
}

TEST_F(InitMiscServerTest, AnEmptyStringsFilePassesAnEmptyList) {
  start(false, "");
  // The call count is checked too, because the shell's strings would also be empty if nothing had
  // been sent.
  ASSERT_EQ(app->shell.calls_of("set_subgame_strings").size(), 1u);
  EXPECT_TRUE(app->shell.subgame_strings().empty());
}

TEST_F(InitMiscServerTest, CreativeTakesAreEndlessAndLogged) {
  start(true);
  // The creative stack holds one stone, so asking for 5 yields 1. The second take adds another,
  // which makes the expected 2.
  ASSERT_TRUE(move(kCreative, "nodes", 0, kMine, "main", 0, 5).ok);
  ASSERT_TRUE(move(kCreative, "nodes", 0, kMine, "main", 0).ok);
  EXPECT_EQ(ts().player("alice").inventory().get_stack("main", 0).to_string(), "m:stone 2");
  EXPECT_EQ(list(kCreativeInventory, "nodes"), (std::vector<std::string>{"m:stone"}));  // still full
  EXPECT_TRUE(ts().log_contains(LogLevel::Action, "alice takes m:stone from creative inventory"));
}

TEST_F(InitMiscServerTest, CreativeListsRefusePutsAndMovesIntoAListNamedMain) {
  start(true);
  ts().player("alice").inventory().set_stack("main", 0, ItemStack("m:apple", 3));
  const auto before = list(kCreativeInventory, "all");
  EXPECT_FALSE(move(kMine, "main", 0, kCreative, "all", 0).ok);  // put
  EXPECT_EQ(list(kCreativeInventory, "all"), before);
  EXPECT_EQ(ts().player("alice").inventory().get_stack("main", 0).to_string(), "m:apple 3");

  // Moves inside the inventory are allowed in full, unless their target list is "main".
  server().detached().get(kCreativeInventory)->inventory.set_size("main", 1);
  struct Case {
    const char* from;
    int i;
    const char* to;
    int j;
    bool allowed;
  };
  // The cases run in order and build on each other. "all" starts as apple, pick, stone; the first
  // swap makes it stone, pick, apple. The second trades its pick for the stone in "nodes", leaving
  // stone, stone, apple. The refused third move changes nothing.
  const Case kCases[] = {
      {"all", 0, "all", 2, true},     // m:apple and m:stone swap
      {"all", 1, "nodes", 0, true},   // m:pick and m:stone swap
      {"nodes", 0, "main", 0, false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(move(kCreative, c.from, c.i, kCreative, c.to, c.j).ok, c.allowed) << c.from << " to " << c.to;
  EXPECT_EQ(list(kCreativeInventory, "all"), (std::vector<std::string>{"m:stone", "m:stone", "m:apple"}));
  EXPECT_EQ(list(kCreativeInventory, "nodes"), (std::vector<std::string>{"m:pick"}));
  EXPECT_EQ(list(kCreativeInventory, "main"), (std::vector<std::string>{""}));
}

TEST_F(InitMiscServerTest, TheTrashTakesAPutInFullEmptiesAndPlaysItsSound) {
  start(false);
  Inventory& mine = ts().player("alice").inventory();
  mine.set_stack("main", 0, ItemStack("m:apple", 7));
  mine.set_stack("main", 1, ItemStack("m:stone", 2));
  // Drops the events of joining, so that the sounds counted below come from the two puts.
  ts().clear_events("alice");
  ASSERT_TRUE(move(kMine, "main", 0, kTrash, "main", 0).ok);
  EXPECT_TRUE(mine.get_stack("main", 0).empty());
  EXPECT_EQ(list(kTrashInventory, "main"), std::vector<std::string>{""});
  // Stone cannot stack onto apples, so this put would fail if the first one had left anything
  // behind.
  ASSERT_TRUE(move(kMine, "main", 1, kTrash, "main", 0).ok);  // the slot is free again
  EXPECT_EQ(list(kTrashInventory, "main"), std::vector<std::string>{""});
  const auto sounds = ts().sounds("alice");
  // One sound per put, sent to the player who made it.
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].spec.name, kTrashSound);
  EXPECT_EQ(sounds[0].params.to_player, "alice");
  EXPECT_FLOAT_EQ(sounds[0].params.gain, 1.0f);
}

TEST_F(InitMiscServerTest, TheSurvivalCraftInventoryRefusesEverything) {
  start(false);
  ts().player("alice").inventory().set_stack("main", 0, ItemStack("m:apple", 1));
  const InventoryLocation craft = InventoryLocation::detached(kSurvivalCraftInventory);
  for (const char* l : {"list", "recipe", "result"}) EXPECT_FALSE(move(kMine, "main", 0, craft, l, 0).ok) << l;
  // A refused put must leave the item with the player.
  EXPECT_EQ(ts().player("alice").inventory().get_stack("main", 0).to_string(), "m:apple");
}

}  // namespace
}  // namespace qv::builtin::init_misc
