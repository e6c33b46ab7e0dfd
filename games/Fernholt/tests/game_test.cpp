// The whole game started as players get it: its mods in load order, and a new world.
#include "games/Fernholt/game.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "builtin/game/server_layer.h"
#include "games/Fernholt/mods/braxclasses/braxclasses.h"
#include "games/Fernholt/mods/stamina/stamina.h"
#include "engine/mapgen/generation_queue.h"
#include "testing/test_server.h"

namespace fernholt {
namespace {

qv::testing::TestServerOptions full_game(std::string mg_name) {
  return {.builtin_layer = qv::builtin::server_layer_modules(), .mg_name = std::move(mg_name)};
}

// Position of a mod in the game's list; the list's end when absent.
size_t position(const std::vector<std::string>& names, const std::string& mod) {
  return static_cast<size_t>(std::find(names.begin(), names.end(), mod) - names.begin());
}

TEST(FernholtGame, ModsLoadInTheOrderTheirHandlersNeed) {
  const qv::GameSpec spec = game_spec(default_games_root());
  std::vector<std::string> names;
  for (const auto& m : spec.mods) names.push_back(m.name);
  // The creative hand and drop handling are set before any other mod's; the base mod comes next.
  ASSERT_EQ(names.front(), "creative");
  ASSERT_EQ(names.at(1), "default");
  EXPECT_LT(position(names, "stairs"), position(names, "wool"));
  // Stone and strata come after the mods whose nodes they use.
  for (const char* before : {"default", "farming", "stairs"}) {
    if (position(names, before) < names.size() && position(names, "duskrock") < names.size()) {
      EXPECT_LT(position(names, before), position(names, "duskrock")) << before;
    }
  }
  // The flower scatter runs on grass the region painter has laid.
  if (position(names, "braxmapgen") < names.size()) {
    EXPECT_LT(position(names, "braxmapgen"), position(names, "flowers"));
  }
  EXPECT_LT(position(names, "flowers"), names.size());
  // The skin record exists before the race skin is written; the creature framework asks the
  // races who helps whom, and comes before the creature catalogue.
  // The wooden sets read the woods' groups; braxother's credits and ring forging follow the blocks mod.
  for (const char* before : {"stairs", "doors", "braxplants"})
    EXPECT_LT(position(names, before), position(names, "braxblocks")) << before;
  EXPECT_LT(position(names, "braxblocks"), position(names, "braxother"));
  EXPECT_LT(position(names, "braxarmor"), position(names, "braxclothes"));
  EXPECT_LT(position(names, "braxclothes"), position(names, "braxinventory"));
  EXPECT_LT(position(names, "braxinventory"), position(names, "braxclasses"));
  // The stamina join follows the race join.
  EXPECT_LT(position(names, "braxclasses"), position(names, "stamina"));
  EXPECT_LT(position(names, "braxclasses"), position(names, "mobs"));
  if (position(names, "braxmobs") < names.size()) {
    EXPECT_LT(position(names, "mobs"), position(names, "braxmobs"));
  }
}

// Every item a starting kit names is registered, or belongs to a mod the game does not carry
// yet (the guide books come with the recipe books): a typo shows here.
TEST(FernholtGame, KitItemsAreRegisteredOrAwaitTheirMods) {
  qv::testing::TestServer ts(game_spec(default_games_root()), full_game("singlenode"));
  const std::vector<std::string> mods = ts->get_modnames();
  for (const char* race : {"dwarf", "elf", "man", "orc", "hobbit", "wizard"})
    for (const braxclasses::KitStep& step : braxclasses::kit_of(race)) {
      std::vector<braxclasses::KitItem> items = step.always;
      for (const auto& r : step.by_roll) items.insert(items.end(), r.items.begin(), r.items.end());
      for (const auto& item : items) {
        const std::string mod = item.name.substr(0, item.name.find(':'));
        const bool awaited = position(mods, mod) == mods.size() || item.name.ends_with("_book");
        EXPECT_TRUE(ts->registry().is_known(item.name) || awaited) << race << ": " << item.name;
      }
    }
}

// The old fence and ladder names name the wooden fence and ladder of the building-blocks mod,
// and the wild plants yield crops of the farming mod, and some bows and lamps need items of the
// blocks mod, and the brewing and potion books are made from the brewers of the potions' crafts; the game
// does not carry those yet: the registry warns about them until it does.
bool awaits_building_blocks(const std::string& line) {
  for (const char* name : {"'default:fence_wood'", "'default:ladder'", "'braxblocks:", "'braxfarming:", "'braxplants:",
                           "'braxclothes:", "'braxpotion:brewer'", "'braxpotion:potion_brewer'"})
    if (line.find(name) != std::string::npos) return true;
  return false;
}

// A default world leaves `enable_damage` unset, which every mod reads as the engine does: on. So
// orc food restores its 20 stamina there.
TEST(FernholtGame, OrcFoodRestoresStaminaInADefaultWorld) {
  qv::testing::TestServer ts(game_spec(default_games_root()), full_game("singlenode"));
  ASSERT_FALSE(ts.settings().get("enable_damage"));
  ts.join("alice");
  ASSERT_TRUE(stamina::exists(ts.server()));
  ASSERT_TRUE(stamina::change(ts.server(), ts.ref("alice"), -15));
  ts.wield("alice", "braxfarming:orc_food");
  ASSERT_TRUE(ts.use("alice").ok);
  ASSERT_TRUE(stamina::player_state(ts.server(), "alice"));
  EXPECT_EQ(stamina::player_state(ts.server(), "alice")->level, 20);
}

TEST(FernholtGame, ANewWorldStartsWithoutUnknownNames) {
  qv::testing::TestServer ts(game_spec(default_games_root()), full_game("v7"));
  for (const auto& line : ts.log_lines()) {
    if (awaits_building_blocks(line)) continue;
    EXPECT_EQ(line.find("unknown item"), std::string::npos) << line;
  }
  // The old names whose targets the game keeps without a definition are no warnings; their
  // aliases still stand.
  EXPECT_FALSE(ts.log_contains(qv::LogLevel::Warning, "which is not registered")) << "an alias warned about";
  EXPECT_TRUE(ts.log_contains(qv::LogLevel::Info, "alias 'firefly' names 'braxplants:firefly'"));
  EXPECT_EQ(ts->registry().resolve_alias("firefly"), "braxplants:firefly");
  EXPECT_EQ(ts->generation_queue().settings().mg_name(), "v7");
}

// The screwdriver turns the game's doors, trapdoors and the wooden sets' hatches and furniture;
// on a door only the pointed half turns.
TEST(FernholtGame, TheScrewdriverTurnsDoorsTrapdoorsAndHatches) {
  qv::GameSpec spec = game_spec(default_games_root());
  // The base mod switches an empty world to "v7"; this one stays empty around the fixture.
  spec.mods.push_back({"empty_world", {}, [](qv::ModContext& ctx) {
                         ctx.server().generation_queue().settings().set("mg_name", "singlenode", true);
                       }});
  qv::testing::TestServer ts(spec, full_game("singlenode"));
  ts.set_layers({-4, 0, -2}, {"sssssssss\nsssssssss\nsssssssss\nsssssssss"}, {{'s', "default:stone"}});
  ts.join("alice");
  ts.teleport("alice", {0.5f, 1, -1.5f});
  ts.player("alice").set_look_yaw(0);
  ts.player("alice").set_look_vertical(0);
  ts.wield("alice", "doors:door_wood");
  ts.place("alice", {0, 0, 0}, {0, 1, 0});
  ASSERT_EQ(ts.node({0, 1, 0}), "doors:door_wood_b_1");
  const qv::Vec3s cells[] = {{2, 1, 0}, {3, 1, 0}, {-2, 1, 0}};
  const char* nodes[] = {"doors:trapdoor", "braxblocks:hatch_alder", "braxblocks:alder_table"};
  for (size_t i = 0; i < std::size(cells); ++i) ts.set_layers(cells[i], {"n"}, {{'n', nodes[i]}});
  ts.wield("alice", "screwdriver:screwdriver");
  auto param2 = [&](qv::Vec3s at) { return ts->map().get_node(at).param2; };
  ts.use("alice", qv::PointedThing::node({0, 1, 0}, {0, 1, -1}));
  EXPECT_EQ(param2({0, 1, 0}), 1) << "the pointed half turns";
  EXPECT_EQ(param2({0, 2, 0}), 0) << "the other half keeps its facing";
  for (size_t i = 0; i < std::size(cells); ++i) {
    ts.place("alice", cells[i], cells[i] + qv::Vec3s{0, 1, 0});
    EXPECT_EQ(param2(cells[i]), 4) << nodes[i];
    EXPECT_EQ(ts.node(cells[i]), nodes[i]);
  }
  EXPECT_EQ(ts.player("alice").get_wielded_item().wear, 4 * 300);
}

}  // namespace
}  // namespace fernholt
