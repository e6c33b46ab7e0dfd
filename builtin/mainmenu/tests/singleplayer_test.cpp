// The single-player page with its world dialogs, and the skin page.
#include "builtin/mainmenu/pages.h"
#include "builtin/mainmenu/tests/menu_fixture.h"
#include "engine/storage/world_files.h"

namespace qv::builtin::mainmenu::testing {
namespace {

// Tests that need worlds create them on disk before the page is opened, so the table is checked
// against real folders under worlds.
class SinglePlayer : public MenuTest {
 protected:
  // A failed ASSERT_EQ leaves only this helper: the failure is recorded and the calling test
  // carries on.
  void open(const char* game_button = "event_telvar") {
    start();
    press(game_button);
    ASSERT_EQ(visible(), "singleplayer");
  }
  std::vector<std::string> rows() const { return table_rows("sp_worlds"); }
};

TEST_F(SinglePlayer, ListsTheWorldsOfTheChosenGameInWorldOrder) {
  ASSERT_TRUE(create_world(worlds, "beta", "Ashenvael").ok);
  ASSERT_TRUE(create_world(worlds, "Alpha", "Ashenvael").ok);
  ASSERT_TRUE(create_world(worlds, "Saga", "Fernholt").ok);
  open();
  // Creation order was beta, Alpha, so the expected order comes from sorting by name. Saga belongs
  // to Fernholt and must not show here.
  EXPECT_EQ(rows(), (std::vector<std::string>{"Alpha", "beta"}));
  EXPECT_EQ(form().named("sp_worlds")->get("selected"), "1");
  press("btn_quit");
  press("event_varn");
  EXPECT_EQ(rows(), std::vector<std::string>{"Saga"});
}

TEST_F(SinglePlayer, PlayHandsTheSelectedWorldToTheExecutable) {
  ASSERT_TRUE(create_world(worlds, "One", "Ashenvael").ok);
  ASSERT_TRUE(create_world(worlds, "Two", "Ashenvael").ok);
  open();
  select("sp_worlds", 2);
  press("play");
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].path, worlds / "Two");
  EXPECT_EQ(played[0].gameid, "Ashenvael");
  select("sp_worlds", 1, true);  // a double click plays too
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[1].path, worlds / "One");
  // The play callback now answers false, so the page must report it; back() looks at the newest
  // message only.
  play_result = false;
  press("play");
  EXPECT_EQ(args_of("showInfoMsgShort").back(), "The world could not be started.");
}

TEST_F(SinglePlayer, PlayWithoutWorldsSaysSo) {
  open();
  EXPECT_TRUE(rows().empty());
  press("play");
  EXPECT_TRUE(played.empty());
  EXPECT_EQ(args_of("showInfoMsgShort"), std::vector<std::string>{"Choose a world first."});
}

TEST_F(SinglePlayer, CreateDialogMakesTheWorldWithItsSeedAndSelectsIt) {
  // Aaa sorts before Zed, so the new world lands in row 2. The selected "2" below then shows that
  // the page moved its selection to the new world and did not stay on the first row.
  ASSERT_TRUE(create_world(worlds, "Aaa", "Ashenvael").ok);
  open();
  press("world_create");
  ASSERT_EQ(visible(), "world_create");
  EXPECT_EQ(current_values(form())["te_world_name"], "World 1") << "suggested by the shell";
  press("world_create_confirm", {{"te_world_name", "Zed"}, {"te_seed", "42"}});
  ASSERT_EQ(visible(), "singleplayer");
  EXPECT_EQ(rows(), (std::vector<std::string>{"Aaa", "Zed"}));
  EXPECT_EQ(form().named("sp_worlds")->get("selected"), "2");
  auto meta = WorldFolder(worlds / "Zed").read_world_meta();
  ASSERT_TRUE(meta.value);
  EXPECT_EQ(meta.value->game_id, "Ashenvael");
  auto map = WorldFolder(worlds / "Zed").read_mapgen_conf();
  ASSERT_TRUE(map.value);
  EXPECT_EQ(map.value->seed, 42u);
}

TEST_F(SinglePlayer, AnEmptySeedFieldGetsAFreshSeedForEachWorld) {
  uint64_t next = 1000;
  // A counter serves as the seed source, so the values can be foretold: One gets 1000, Two gets
  // 1001. One draw too many in between would shift the second number.
  new_seed = [&next] { return next++; };
  open();
  for (const char* name : {"One", "Two"}) {
    press("world_create");
    press("world_create_confirm", {{"te_world_name", name}, {"te_seed", ""}});
    ASSERT_EQ(visible(), "singleplayer") << name;
  }
  auto seed_of = [&](const char* name) { return WorldFolder(worlds / name).read_mapgen_conf().value.value().seed; };
  EXPECT_EQ(seed_of("One"), 1000u);
  EXPECT_EQ(seed_of("Two"), 1001u);
}

TEST_F(SinglePlayer, CreateRefusesBadOrTakenNamesAndStaysOpen) {
  ASSERT_TRUE(create_world(worlds, "Taken", "Ashenvael").ok);
  open();
  press("world_create");
  // An empty name, a path that climbs out of the folder, a name with a separator and a name
  // already in use; each must leave the dialog open and give one message.
  const char* bad[] = {"", "../evil", "a/b", "Taken"};
  for (const char* name : bad) {
    press("world_create_confirm", {{"te_world_name", name}});
    EXPECT_EQ(visible(), "world_create") << name;
  }
  EXPECT_EQ(args_of("showInfoMsgShort").size(), std::size(bad));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "evil"));
  press("btn_quit");
  EXPECT_EQ(rows(), std::vector<std::string>{"Taken"});
}

TEST_F(SinglePlayer, MakeWorldCallbackGetsOnlyPathsInsideTheWorldsFolder) {
  std::vector<std::filesystem::path> made;
  start();
  // The fixture's menu is ended before a second one is started on the same shell with its own
  // make_world callback.
  menu.reset();
  MainMenuEnv e = env();
  // The seed arrives already parsed, so the text "hello" must come as the number parse_seed gives
  // for it. The callback makes the folder without passing that seed on.
  e.make_world = [&](const std::filesystem::path& p, const std::string& g, std::optional<uint64_t> seed) {
    made.push_back(p);
    EXPECT_EQ(g, "Fernholt");
    EXPECT_EQ(seed, parse_seed("hello"));
    return create_world(p.parent_path(), p.filename().string(), g);
  };
  MenuUi u(&settings);
  auto m = start_main_menu(u, *shell, settings, e);
  u.handle_input({{"event_varn", "true"}});
  u.handle_input({{"world_create", "true"}});
  u.handle_input({{"world_create_confirm", "true"}, {"te_world_name", ".."}});
  u.handle_input({{"world_create_confirm", "true"}, {"te_world_name", "Saga"}, {"te_seed", "hello"}});
  // ".." was sent first, so a list holding Saga alone shows that the name was refused before the
  // callback ran.
  EXPECT_EQ(made, std::vector<std::filesystem::path>{worlds / "Saga"});
}

TEST_F(SinglePlayer, DeleteAsksFirst) {
  ASSERT_TRUE(create_world(worlds, "Keep", "Ashenvael").ok);
  ASSERT_TRUE(create_world(worlds, "Gone", "Ashenvael").ok);
  open();
  // Sorted by name, Gone stands before Keep although it was made second.
  select("sp_worlds", 1);  // "Gone"
  press("world_delete");
  ASSERT_EQ(visible(), "world_delete");
  EXPECT_NE(form().first("text")->get("text").find("\"Gone\""), std::string::npos);
  press("btn_quit");
  EXPECT_TRUE(std::filesystem::exists(worlds / "Gone"));
  // No new select here: the row chosen before the cancelled dialog must still be the selected one.
  press("world_delete");
  press("world_delete_confirm");
  EXPECT_EQ(visible(), "singleplayer");
  EXPECT_FALSE(std::filesystem::exists(worlds / "Gone"));
  EXPECT_EQ(rows(), std::vector<std::string>{"Keep"});
}

TEST(WorldSeed, NumbersAsTheyAreOtherTextHashed) {
  // No seed is a different answer from seed 0: nullopt lets the caller draw a fresh one, as
  // happens for the empty field of the create dialog.
  EXPECT_EQ(parse_seed(""), std::nullopt);
  EXPECT_EQ(parse_seed("  "), std::nullopt);
  EXPECT_EQ(parse_seed("1234567"), 1234567u);
  EXPECT_EQ(parse_seed(" 42 "), 42u);
  ASSERT_TRUE(parse_seed("hello"));
  EXPECT_EQ(parse_seed("hello"), parse_seed("hello"));
  EXPECT_NE(parse_seed("hello"), parse_seed("hellp"));
  EXPECT_TRUE(parse_seed("99999999999999999999999"));  // too long for a number: hashed
}

using SkinPage = MenuTest;

TEST_F(SkinPage, ApplyStoresTheChosenSkinAndBackLeavesIt) {
  settings.set(kSkinCurrentSetting, "2");
  start();
  press("event_skin");
  ASSERT_EQ(visible(), "skin");
  Form f = form();
  EXPECT_EQ(f.named("skin_list")->list("cells"), (std::vector<std::string>{"Skin 1", "Skin 2", "Skin 3", "Skin 4"}));
  EXPECT_EQ(f.named("skin_list")->get("selected"), "2");
  select("skin_list", 4);
  // Leaving without btn_skin_apply must drop the choice of 4, so the setting stays at 2.
  press("btn_quit");
  EXPECT_EQ(settings.get(kSkinCurrentSetting).value_or(""), "2");
  press("event_skin");
  select("skin_list", 3);
  EXPECT_EQ(form().named("skin_list")->get("selected"), "3");
  press("btn_skin_apply");
  EXPECT_EQ(settings.get(kSkinCurrentSetting).value_or(""), "3");
  // The last-skin setting takes the value being replaced, 2, and not the 4 that was picked and
  // dropped.
  EXPECT_EQ(settings.get(kSkinLastSetting).value_or(""), "2");
  EXPECT_EQ(visible(), "maintab");
}

}  // namespace
}  // namespace qv::builtin::mainmenu::testing
