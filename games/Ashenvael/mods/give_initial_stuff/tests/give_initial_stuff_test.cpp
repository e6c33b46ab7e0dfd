// The starter kit: given in order to a new player when the setting is on, only items that
// exist, with its log line; nothing when the setting is off or unset.
#include "games/Ashenvael/mods/give_initial_stuff/give_initial_stuff.h"

#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::give_initial_stuff {
namespace {

std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

// Stand-ins for the furniture mod's work table and the realm's village spawner.
void later_items(qv::ModContext& ctx) {
  ctx.registry().register_node(":cravelle:worktable", {.description = "Work Table"});
  ctx.registry().register_craftitem(":quivra_mapgen:village_spawner", {.description = "Village Spawner"});
}

std::vector<std::string> main_of(qv::testing::TestServer& ts) {
  std::vector<std::string> out;
  for (const auto& s : ts.player("singleplayer").inventory().get_list("main")->stacks())
    if (!s.empty()) out.push_back(s.to_string());
  return out;
}

TEST(StarterKit, ANewPlayerGetsTheKitInOrderWhenTheSettingIsOn) {
  struct Case {
    const char* setting;  // "" = unset
    bool stand_ins;
    std::vector<std::string> main;
  } cases[] = {
      {"true", true, {"default:torch", "cravelle:worktable", "quivra_mapgen:village_spawner"}},
      {"true", false, {"default:torch"}},
      {"false", true, {}},
      {"", true, {}},
  };
  for (const Case& c : cases) {
    std::vector<qv::ModSpec> mods = {{"give_initial_stuff", mods_dir() / "give_initial_stuff", init}};
    if (c.stand_ins) mods.push_back({"later", {}, later_items});
    qv::testing::TestServerOptions o;
    if (*c.setting) o.settings.push_back({"give_initial_stuff", c.setting});
    default_::test::World w(mods, o);
    w.ts.join("singleplayer");
    SCOPED_TRACE(std::string("setting \"") + c.setting + "\"" + (c.stand_ins ? " with the later items" : ""));
    EXPECT_EQ(main_of(w.ts), c.main);
    EXPECT_EQ(w.ts.log_contains(qv::LogLevel::Action, "Giving initial stuff to player singleplayer"), !c.main.empty());
    // A second join is no first join.
    w.ts.leave("singleplayer");
    w.ts.join("singleplayer");
    EXPECT_EQ(main_of(w.ts), c.main);
  }
}

}  // namespace
}  // namespace ashenvael::give_initial_stuff
