// Old names of earlier versions load: aliases (chains included, targets not registered yet kept),
// stored nodes, chest and player stacks, legacy dirt that clears itself, retired creatures.
#include <gtest/gtest.h>

#include <algorithm>

#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::default_::test {
namespace {

using qv::ModContext;
using qv::NodeDef;

TEST(Legacy, OldNamesResolve) {
  World w;
  struct Case {
    const char* old_name;
    const char* current;
  } cases[] = {
      {"stone", "default:stone"},
      {"clay_brick", "default:clay_brick"},
      {"WPick", "default:pick_wood"},
      {"SteelSword", "default:sword_steel"},
      {"MesePick", "default:pick_mese"},
      {"STAxe", "default:axe_stone"},
      {"lump_of_coal", "default:coal_lump"},
      {"rat", "default:dirt"},
      {"moreores:gold_block", "default:goldblock"},
      {"diamonds:block", "default:mese"},          // through default:diamondblock
      {"diamonds:diamond", "default:mese_crystal"}, // through default:diamond
      {"nyancat", "braxores:mithril_block"},        // through default:nyancat
      {"wooden_fence", "braxblocks:fence_wood"},    // through default:fence_wood
      {"ladder", "braxblocks:ladder_wood"},
      {"braxspecial:cake", "default:bread"},
      {"braxspecial:scarecrow_light", "braxfarming:melon"},
      {"hatches:hatch_lebethronwood", "braxblocks:hatch_lebethron"},
      {"hatches:hatch_alderwood_open", "braxblocks:hatch_alder_open"},
      {"braxmapgen:mirkgen", "air"},
      {"braxnpc:uruk_hai_guard_spawner", "default:rdirt"},
  };
  for (const Case& c : cases) EXPECT_EQ(w.reg().resolve_alias(c.old_name), c.current) << c.old_name;
  // Of the mese tools only the pick is an old name.
  EXPECT_EQ(w.reg().aliases().count("MeseAxe"), 0u);
  EXPECT_NE(w.reg().item("WPick"), nullptr);
}

TEST(Legacy, TargetsNotRegisteredAreKeptAndReportedOnce) {
  World w;
  EXPECT_EQ(w.reg().item("braxspecial:cake"), nullptr);
  EXPECT_EQ(w.reg().resolve_alias("diamonds:sword"), "default:sword_diamond");
  const auto lines = w.ts.log_lines();
  const auto reported = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("alias 'braxspecial:cake' names 'default:bread'") != std::string::npos;
  });
  EXPECT_EQ(reported, 1);
  // Every old name is free and no chain loops, so no alias was refused.
  EXPECT_FALSE(w.ts.log_contains(qv::LogLevel::Warning, "would shadow"));
  EXPECT_FALSE(w.ts.log_contains(qv::LogLevel::Warning, "makes a cycle"));
}

// An old world: bare node names, an old chest holding old items, a guard spawner, a retired
// creature, a player carrying an old stick.
qv::ModSpec old_world_content() {
  return {"oldworld", {}, [](ModContext& ctx) {
            for (const char* name : {":stone", ":chest", ":default:nyancat", ":braxnpc:orc_guard_spawner"})
              ctx.registry().register_node(name, NodeDef{});
            ctx.server().objects().register_entity("npcf:nametag", {});
          }};
}

// What a mod outside this test registers: the mithril block.
qv::ModSpec mithril_stand_in() {
  return {"standin", {}, [](ModContext& ctx) { ctx.registry().register_node(":braxores:mithril_block", NodeDef{}); }};
}

TEST(Legacy, AnOldWorldLoadsUnderCurrentNames) {
  qv::testing::TestServer ts(qv::GameSpec{"Fernholt", "Fernholt", {old_world_content(), keep_empty_world()}},
                             world_options());
  ts.load_area({-16, -16, -16}, {16, 16, 16});
  const std::map<char, std::string> legend{{'s', "stone"}, {'c', "chest"}, {'n', "default:nyancat"},
                                           {'g', "braxnpc:orc_guard_spawner"}};
  ts.set_layers({0, 0, 0}, {"scng"}, legend);
  qv::Inventory& chest = ts->map().meta({1, 0, 0})->inventory();
  chest.set_list("main", {ItemStack("WPick"), ItemStack("lump_of_coal", 7), ItemStack("braxspecial:cake", 2)});
  ts->objects().add_entity(ts.server(), {5, 1, 5}, "npcf:nametag");
  ts.join("alice");
  ts.player("alice").inventory().set_list("main", {ItemStack("Stick", 5)});
  ts.leave("alice");

  ASSERT_TRUE(ts.restart(game_with({mithril_stand_in()}).mods));
  ts.load_area({-16, -16, -16}, {16, 16, 16});
  EXPECT_EQ(ts.node({0, 0, 0}), "default:stone");
  EXPECT_EQ(ts.node({1, 0, 0}), "default:chest");
  EXPECT_EQ(ts.node({2, 0, 0}), "braxores:mithril_block");
  EXPECT_EQ(ts.node({3, 0, 0}), "default:rdirt");
  const auto stacks = ts->map().meta({1, 0, 0})->inventory().get_stacks("main");
  ASSERT_GE(stacks.size(), 3u);
  EXPECT_EQ(stacks[0].to_string(), "default:pick_wood");
  EXPECT_EQ(stacks[1].to_string(), "default:coal_lump 7");
  EXPECT_EQ(stacks[2].to_string(), "default:bread 2");
  EXPECT_EQ(stacks[2].get_definition(ts->registry()), nullptr);

  ts.join("alice");
  EXPECT_EQ(ts.player("alice").inventory().get_stack("main", 0).to_string(), "default:stick 5");
  ts.step(0.2);
  EXPECT_TRUE(ts->objects().get_objects_inside_radius({5, 1, 5}, 2).empty()) << "the retired creature is gone";
  ts.step(11);
  EXPECT_EQ(ts.node({3, 0, 0}), "air") << "legacy dirt clears within about 10 s";
}

TEST(Legacy, LegacyDirtDugBeforeItClearsDropsDirt) {
  World w;
  w.ts.load_area({-16, -16, -16}, {16, 16, 16});
  w.join_near_origin();
  w.server().set_node({0, 0, 0}, {"default:rdirt"});
  EXPECT_TRUE(w.ts.dig("alice", {0, 0, 0}).ok);
  EXPECT_EQ(w.ts.player("alice").inventory().get_stack("main", 0).to_string(), "default:dirt");
}

}  // namespace
}  // namespace fernholt::default_::test
